// The battle's turns and their outcome.
#pragma once
#include "platform/console/types.h"

enum : s32 { BATTLE_WON = 1, BATTLE_LOST = 2, BATTLE_ESCAPED = 3, BATTLE_OTHER = 4, BATTLE_TIME_OUT = 5 };

extern "C" {
// The last battle's outcome: BATTLE_*.
s32 battleRetCodeGet(void);
}
