// The picture's position on the screen: the save record's display offsets,
// up to 20 steps each way, applied to the display.
#pragma once
#include "common/menu/display_offset.h"
#include "platform/console/types.h"

constexpr s32 DISPLAY_STEPS_MAX = DISPLAY_OFFSET_MAX;

// An offset within DISPLAY_STEPS_MAX steps each way.
s16 display_steps_clamp(s32 steps);
// The offsets clamped to their steps and set in the display environment.
void display_offsets_apply(void);
