// The battle HUD: the turn-order panel, the status windows, the key guide
// and the boost and critical indicators, as battle objects.
#pragma once
#include "platform/core/types.h"

extern "C" {
void menuStatDispCreate(void);
// The event timer's state (1 started by the encounter, 2 the boost-point
// bonus).
s32 menuTimeGet(void);
void menuTimeSet(s32 state);
}
