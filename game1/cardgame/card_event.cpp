// Least forms until the Event and Block phases land: no card is played,
// the phase ends at once, and no trigger starts at its end.
#include "game1/cardgame/card_event.h"

#include "game1/cardgame/card_turn.h"
#include "platform/console/services.h"

extern "C" {

void CGPCommFaseSub(s32 player, CardGameState *state, s32, s32) {
  PC_STUB("cardgame", "CGPCommFaseSub");
  CGPRotStageSub(state, player);
  CGPNextTurnSub(state);
}

void CGPCommFaseEndSub(s32, PlayerBoard *, CardGameState *) { PC_STUB("cardgame", "CGPCommFaseEndSub"); }

}  // extern "C"
