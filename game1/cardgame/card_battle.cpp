// Least form until the Battle phase lands: no bonuses, the HP check
// keeps the display in step without destroying anything, and the phase
// ends at once.
#include "game1/cardgame/card_battle.h"

#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "platform/console/services.h"

extern "C" s32 CGPCalcPowerPlus(CardGameState *, const CardSlot *slot, s32 power) {
  PC_STUB("cardgame", "CGPCalcPowerPlus");
  return slot->entry[0].card < 0 ? 0 : power;
}

extern "C" void CGPHPCheckSub(const CardRecord *, PlayerBoard *board, CardSlot *slot, s32) {
  PC_STUB("cardgame", "CGPHPCheckSub");
  board->deckCount = (u8)CardPlayYamaCnt(board);
  board->lostCount = (u8)CardPlaySuteCnt(board);
  slot->prevState = slot->state;
  CardStackEntry &e = slot->entry[0];
  if (e.card < 0) return;
  if (e.hpDelay)
    --e.hpDelay;
  else
    e.shownHp = (u8)e.hp;
}

extern "C" void CGPBattleFaseProc(s32 player, CardGameState *state) {
  PC_STUB("cardgame", "CGPBattleFaseProc");
  CGPRotStageSub(state, player);
  CGPNextTurnSub(state);
}
