// The effect drawing passes.
#pragma once
#include "platform/core/types.h"

extern "C" {
// The normal pass, during the model flush.
void svDrawScheduler(void);
// The effect models, from the render entry.
void svDrawScheduler3D(void);
// The 2D layer, from the mode's render callback.
void svDrawScheduler2D(void);
}
