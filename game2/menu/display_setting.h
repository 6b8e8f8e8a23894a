// The picture's position on the screen and the play time as the save
// screens show it.
#pragma once
#include "common/engine/clock.h"
#include "platform/console/types.h"

enum : s32 { GEF_DISPLAY_APPLY = 0, GEF_DISPLAY_RESET = 1 };

extern "C" {
// Clamps (x, y) to 20 steps each way, keeps them in the save record and
// moves the display from its base position.
void gefSetDisplayOffset(s32 x, s32 y);
// GEF_DISPLAY_APPLY: the saved offset applied; GEF_DISPLAY_RESET: the saved
// offset set to (0, 0) and applied; any other value is the setting screen's
// picture buffer.
void gefDisplaySetting(uintptr_t mode);
// A play-time record with its days folded into the hours, shown as
// 99:59:59 from 100 hours on.
sZglDate *PartyTimeDispChange(sZglDate *clock);
}
