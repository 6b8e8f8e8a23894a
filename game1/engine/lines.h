// Line, circle and distance tests on points; the 2D forms work in the ground
// plane X-Z and ignore y. The tests both games share are common/math/lines.h's.
#pragma once
#include "common/math/lines.h"
#include "game1/engine/math.h"

extern "C" {
ZglVector *OuterProduct(const ZglVector *a, const ZglVector *b, ZglVector *out);
int CheckCrossCircle(const ZglVector *a, const ZglVector *b, const ZglVector *centre, f32 radius);
f32 CheckDist3D(const ZglVector *a, const ZglVector *b);
}
