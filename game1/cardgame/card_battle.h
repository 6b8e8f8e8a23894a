// The Battle phase and its resolution: attack power and the per-frame HP
// bookkeeping of the slots.
#pragma once
#include "game1/cardgame/card_data.h"

extern "C" {
// `power` with the bonuses of the slot's battle card.
s32 CGPCalcPowerPlus(CardGameState *state, const CardSlot *slot, s32 power);
// One slot's HP bookkeeping for this frame: the board's display counts,
// prevState, and shownHp following hp once hpDelay has run out.
void CGPHPCheckSub(const CardRecord *cards, PlayerBoard *board, CardSlot *slot, s32 area);
// One frame of `player`'s Battle phase.
void CGPBattleFaseProc(s32 player, CardGameState *state);
}
