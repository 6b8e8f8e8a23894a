// Least form until the matches land: back to the title at once.
#include "game1/cardgame/card_match.h"

#include "game1/cardgame/card_game.h"
#include "platform/console/services.h"

void card_match_mode(CardGameState *state) {
  PC_STUB("cardgame", "matches");
  card_mode_unbuilt(state);
}
