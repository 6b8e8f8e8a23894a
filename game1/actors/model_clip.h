// Clip tests of a bounding sphere {x, y, z, radius} against the view: 0 when
// it may be visible, nonzero when it certainly is not.
#pragma once
#include "game1/engine/math.h"

extern "C" {
int nmlModelCalcClip(const ZglVector *sphere);
}
