// The battle's turns and their outcome.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

enum : s32 { BATTLE_WON = 1, BATTLE_LOST = 2, BATTLE_ESCAPED = 3, BATTLE_OTHER = 4, BATTLE_TIME_OUT = 5 };

// Phase flag bits of turn control.
enum : u32 {
  TGT_PHASE_BEGIN = 1u << 0,
  TGT_PHASE_ACTIVATE = 1u << 1,
  TGT_PHASE_CHOOSING = 1u << 2,
  TGT_PHASE_EXECUTING = 1u << 3,
};

// Turn control's record (25 words); the fields turn control alone reads
// are kept as words until it is built.
struct TgtSelectState {
  u32 phaseFlags;
  u32 before[11];
  s32 resultCode;  // BATTLE_*, 0 while the battle runs
  u32 after[12];
};
static_assert(offsetof(TgtSelectState, resultCode) == 48);
static_assert(sizeof(TgtSelectState) == 100);

extern "C" {
extern TgtSelectState tgtSelectState;

TgtSelectState *manWorkGet(void);
// Clears the record and puts the party's spawn rows back to their places.
void tgtSelectInit(void);
// One battle step of turn control: 1 when the battle is over.
s32 tgtSelectStep(void);
// The victory sequence: non-zero once it is over.
s32 battleAfter(void);
// The last battle's outcome: BATTLE_*.
s32 battleRetCodeGet(void);
}
