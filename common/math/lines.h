// Line tests and constructions on points both games' field code uses; the
// 2D forms work in the ground plane X-Z and ignore y.
#pragma once
#include "common/math/math.h"

// The 2D cross product of a->b with a->p: positive left of the line, negative
// right of it; the ground queries use the value itself.
inline f32 lineSideXZ(f32 ax, f32 az, f32 bx, f32 bz, f32 px, f32 pz) {
  return (bx - ax) * (pz - az) - (px - ax) * (bz - az);
}

extern "C" {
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
f32 CheckDist2D(const ZglVector *a, const ZglVector *b);
}
