// Least forms until these phases land: each turns the mat toward its
// player and ends at once.
#include "game1/cardgame/card_phase.h"

#include "game1/cardgame/card_turn.h"
#include "platform/console/services.h"

extern "C" {

void CGPDrawFaseProc(s32 player, CardGameState *state, PlayerBoard *, PlayerBoard *) {
  PC_STUB("cardgame", "CGPDrawFaseProc");
  CGPRotStageSub(state, player);
  CGPNextTurnSub(state);
}

void CGPMoveFaseProc(s32 player, CardGameState *state, PlayerBoard *) {
  PC_STUB("cardgame", "CGPMoveFaseProc");
  CGPRotStageSub(state, player);
  CGPNextTurnSub(state);
}

void CGPEndFaseProc(s32 player, CardGameState *state, CardList *) {
  PC_STUB("cardgame", "CGPEndFaseProc");
  CGPRotStageSub(state, player);
  CGPNextTurnSub(state);
}

}  // extern "C"
