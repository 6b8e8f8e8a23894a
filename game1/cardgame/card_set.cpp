// Least form until the Set phase lands: it ends at once.
#include "game1/cardgame/card_set.h"

#include "game1/cardgame/card_turn.h"
#include "platform/console/services.h"

extern "C" void CGPSetFaseProc(s32 player, CardGameState *state, PlayerBoard *) {
  PC_STUB("cardgame", "CGPSetFaseProc");
  CGPRotStageSub(state, player);
  CGPNextTurnSub(state);
}
