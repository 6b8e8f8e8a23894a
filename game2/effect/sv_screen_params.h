// The effect system's default screen parameters: the first two words are
// the two sides (+1, -1) the fan tests of the battle techniques turn by.
#pragma once
#include "platform/console/types.h"

extern "C" {
extern const f32 svDefaultScreenParams[2];
}
