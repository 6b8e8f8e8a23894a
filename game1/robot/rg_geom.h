// The robot game's geometry. First form: its frame time only.
#pragma once
#include "platform/core/types.h"

f32 RgGetFrameTime(void);  // 1/30 s
