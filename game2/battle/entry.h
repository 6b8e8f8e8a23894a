// The battle entries as the loader reaches them: the party's persistent
// battle slots (key k uses record k - 1; the sixteenth is unused).
#pragma once
#include "platform/console/types.h"

constexpr u32 BATTLE_ENTRY_BYTES = 264;
constexpr s32 BATTLE_SLOTS = 16;

extern "C" {
extern u8 battleSlotTable[BATTLE_SLOTS][BATTLE_ENTRY_BYTES];
}
