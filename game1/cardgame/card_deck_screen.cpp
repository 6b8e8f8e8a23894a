// Least form until deck building lands: back to the title at once.
#include "game1/cardgame/card_deck_screen.h"

#include "game1/cardgame/card_game.h"
#include "platform/console/services.h"

void card_deck_mode(CardGameState *state) {
  PC_STUB("cardgame", "deck building");
  card_mode_unbuilt(state);
}
