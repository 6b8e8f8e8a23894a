// The model renderer's state set from outside the renderer.
#pragma once
#include "common/math/math.h"

extern "C" {
// The colour every model's lighting is scaled by.
extern ZglVector pxyGlobalColor;
void pxySetColorScale(f32 r, f32 g, f32 b, f32 a);
}
