// The Event and Block phases.
#pragma once
#include "game1/cardgame/card_data.h"

extern "C" {
// The phase of `player`; the flags say whether it and its opponent are CPU.
void CGPCommFaseSub(s32 player, CardGameState *state, s32 cpu, s32 opponentCpu);
// The end-of-phase triggers of `board`'s standby cards.
void CGPCommFaseEndSub(s32 player, PlayerBoard *board, CardGameState *state);
}
