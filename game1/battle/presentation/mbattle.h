// The battle presentation's frame: its effect objects, the battle camera and
// the in-battle movies, set up once and stepped from the battle's draw.
#pragma once
#include "platform/console/types.h"

// batFlags bits.
constexpr u32 MBATTLE_INIT = 0x1, MBATTLE_PAUSED = 0x2;

extern "C" {
extern u32 batFlags;
// Once when the game starts: 1, or 0 when it was set up already.
s32 MBattleInit(void);
// At every battle: set up when it was not, the effect objects cleared and
// enabled; their flags.
u32 MBattleCreate(void);
void MBattleExec(void);
// Non-zero (of 16 bits) pauses; the new flags.
u32 MBattlePause(u32 flag);
s32 MBattleIsInPause(void);
void MBattleDestroy(void);
}

// Tests: the flags as a fresh load of the battle overlay leaves them.
void mbattle_overlay_loaded_for_tests(void);
