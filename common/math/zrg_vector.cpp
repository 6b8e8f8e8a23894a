/*
 * Dot and cross products that ignore w; the cross product is complete before out is written, so
 * out may be a or b.
 */
#include "common/math/zrg_vector.h"

f32 ZrgInnerVector(const ZrgVector *a, const ZrgVector *b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

void ZrgOuterVector(ZrgVector *out, const ZrgVector *a, const ZrgVector *b) {
  const f32 x = a->y * b->z - a->z * b->y, y = a->z * b->x - a->x * b->z, z = a->x * b->y - a->y * b->x;
  out->x = x;
  out->y = y;
  out->z = z;
}
