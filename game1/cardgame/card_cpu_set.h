// The CPU's Set phase: one card set per attempt, an attempt every 16
// frames, through the same placement checks and operations a human's Set
// phase uses. CC_Dovek_SetFase itself is declared with the hooks.
#pragma once
#include "game1/cardgame/card_data.h"

constexpr s32 CPU_SET_ATTEMPTS = 39;
constexpr s32 CPU_SET_FRAMES = 16;  // frames between two attempts

extern "C" {
// One attempt; 1 when a card was set.
s32 CC_Dovek_SetFase_1(s32 a, CardGameState *state);
// At most one situation card; 1 when one was set.
s32 CC_Dovek_SetOpe(s32 a, CardGameState *state);
// The weapon, the Zovuru card or the advanced form at `handIndex`; 1 (the
// advanced form: 0) when it was placed. An advanced form that is not
// placed answers why: 12 allowance, 9 its base in standby, 5 itself in
// standby, another placement refusal, or -1.
s32 CC_Dovek_SetWeapon(s32 a, CardGameState *state, s32 handIndex);
s32 CC_Dovek_SetZovu(s32 a, CardGameState *state, s32 handIndex);
s32 SetZovuFinish(s32 a, CardGameState *state, s32 handIndex);
s32 CGPEnemyLv10SetSub(s32 a, CardGameState *state, s32 handIndex);
// Card 7 over card 0 through the human's Set phase (step 20); not used by
// the attempts above.
s32 CC_Dovek_SetLv10(s32 a, CardGameState *state, s32 handIndex);
}
