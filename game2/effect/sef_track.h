// The effect system's track helpers.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The angle of (x, y) from +x towards +y in (-pi, pi]; (0, 0) gives 0.
f32 srsAtan2(f32 y, f32 x);
}
