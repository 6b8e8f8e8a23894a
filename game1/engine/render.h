// The engine's render step, as far as the platform reaches it.
#pragma once
#include "platform/core/types.h"

extern "C" {
extern u32 FrameCount;  // game frames so far
extern u32 VSyncCount;  // vertical blanks seen by the render callback
int zglRenderVSyncCallback(void);
}
