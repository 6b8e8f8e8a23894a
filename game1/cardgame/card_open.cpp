// Least forms until these screens land: each goes back to the title at once.
#include "game1/cardgame/card_open.h"

#include "game1/cardgame/card_game.h"
#include "platform/console/services.h"

extern "C" void CardOpenProc(CardGameState *state, s32) {
  PC_STUB("cardgame", "CardOpenProc");
  card_mode_unbuilt(state);
}

void card_view_mode(CardGameState *state) {
  PC_STUB("cardgame", "card viewer");
  card_mode_unbuilt(state);
}

void card_tutorial_mode(CardGameState *state) {
  PC_STUB("cardgame", "tutorial");
  card_mode_unbuilt(state);
}
