// Line, circle and distance tests on points; the 2D forms work in the ground
// plane X-Z and ignore y.
#pragma once
#include "game1/engine/math.h"

extern "C" {
ZglVector *OuterProduct(const ZglVector *a, const ZglVector *b, ZglVector *out);
// Perpendicular to the line a-b in the plane of a, b, c, pointing away from c.
ZglVector *CalcVerticalVector(const ZglVector *a, const ZglVector *b, const ZglVector *c, ZglVector *out);
// Distance from c to the line through a and b.
f32 CalcLength(const ZglVector *a, const ZglVector *b, const ZglVector *c);
// Where the line c->d meets the line a-b.
ZglVector *CalcCrossPoint(const ZglVector *a, const ZglVector *b, const ZglVector *c, const ZglVector *d,
                          ZglVector *out);
// 1 left of a->b, 2 right of it, 0 on it.
int CheckPointLine(const ZglVector *a, const ZglVector *b, const ZglVector *p);
int CheckCrossLine(const ZglVector *a, const ZglVector *b, const ZglVector *c, const ZglVector *d);
int CheckCrossCircle(const ZglVector *a, const ZglVector *b, const ZglVector *centre, f32 radius);
f32 CheckDist3D(const ZglVector *a, const ZglVector *b);
f32 CheckDist2D(const ZglVector *a, const ZglVector *b);
}
