// The robot game's four-float vector and the two products both games'
// Zrg code takes from it.
#pragma once
#include "platform/console/types.h"

struct alignas(16) ZrgVector {
  f32 x, y, z, w;
};
static_assert(sizeof(ZrgVector) == 16);

// a.x b.x + a.y b.y + a.z b.z.
f32 ZrgInnerVector(const ZrgVector *a, const ZrgVector *b);
// out.xyz = a x b; out.w is not written.
void ZrgOuterVector(ZrgVector *out, const ZrgVector *a, const ZrgVector *b);
