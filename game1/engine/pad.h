// The engine's pad layer: both ports read once a frame by the render step.
#pragma once
#include "platform/core/types.h"

extern "C" {
void zglPadInitial(void);
s32 zglPadRead(void);
}
