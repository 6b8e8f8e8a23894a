// The picture's position on the screen: a display word moved by an offset
// in steps, up to DISPLAY_OFFSET_MAX steps each way.
#pragma once
#include "platform/console/types.h"

constexpr s32 DISPLAY_OFFSET_MAX = 20;

// `steps` within DISPLAY_OFFSET_MAX each way.
s16 display_offset_clamp(s32 steps);
// `base` with its horizontal position moved by 5 x `x` (12 bits, wrapping)
// and its vertical position by `y` (11 bits, wrapping); other bits kept.
u64 display_word_offset(u64 base, s32 x, s32 y);
