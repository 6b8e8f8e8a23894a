// The CPU's Move phase: card combinations first, then the rules of the
// situation cards in play, the card-14 plan, and ten general passes in
// which each own card is placed by the routine of its move type. Every
// move is an exchange of two own slots, all in one frame. Slots are named
// by slot references (battle slot i 0xF0000 + i, standby slot i i);
// routines taking a battle index say so.
#pragma once
#include "game1/cardgame/card_data.h"

constexpr s32 CPU_MOVE_PASSES = 10;

extern "C" {
s32 CheckComboMove(s32 a, CardGameState *state);
s32 HulvarCheck(s32 a, CardGameState *state);
s32 CC_Dovek_MoveFase_2(s32 a, CardGameState *state);
s32 CC_Dovek_MoveFase_Type0(s32 a, CardGameState *state, s32 slotRef);
s32 CC_Dovek_MoveFase_Type1(s32 a, CardGameState *state, s32 slotRef);
s32 CC_Dovek_MoveFase_Type2(s32 a, CardGameState *state, s32 slotRef);
s32 CC_Dovek_MoveFase_Type3(s32 a, CardGameState *state, s32 slotRef);
s32 CC_Dovek_MoveFase_Type4(s32 a, CardGameState *state, s32 slotRef);

s32 EscapeMove(s32 a, CardGameState *state, s32 slotRef);
s32 CC_Dovek_SensiMove(s32 a, CardGameState *state, s32 slotRef);
s32 CC_Dovek_KabeMove(s32 a, CardGameState *state, s32 battle);
s32 CC_Dovek_HaibiKabeMove(s32 a, CardGameState *state, s32 slotRef);
s32 CC_Dovek_TodomeMove(s32 a, CardGameState *state, s32 battle);
s32 CC_Dovek_AttackMove(s32 a, CardGameState *state, s32 battle);
s32 CC_Dovek_BackTodomeMove(s32 a, CardGameState *state, s32 battle);
s32 CC_Dovek_BackAttackMove(s32 a, CardGameState *state, s32 battle);
s32 CC_Dovek_FrontTodomeMove(s32 a, CardGameState *state, s32 battle);
s32 TibbeMove(s32 a, CardGameState *state, s32 slotRef);
s32 OrsolanMove(s32 a, CardGameState *state, s32 slotRef);
}

// The number of general passes the last Move phase ran (for tests).
s32 card_cpu_move_passes();
