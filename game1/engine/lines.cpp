/*
 * Offers a vector product, a segment-against-circle test on the ground plane and a 3D distance, as
 * functions without state of their own.
 */
#include "game1/engine/lines.h"

#include <cmath>

extern "C" {

ZglVector *OuterProduct(const ZglVector *a, const ZglVector *b, ZglVector *out) {
  zglVectorOuter(out, a, b);
  out->w = 0.0f;
  return out;
}

int CheckCrossCircle(const ZglVector *a, const ZglVector *b, const ZglVector *centre, f32 radius) {
  ZglVector ab = {b->x - a->x, 0.0f, b->z - a->z, 0.0f}, dir;
  zglVectorNormal(&dir, &ab);
  ZglVector m = {ab.x * 0.5f + a->x, 0.0f, ab.z * 0.5f + a->z, 0.0f};
  ZglVector cm = {centre->x - m.x, 0.0f, centre->z - m.z, 0.0f};
  f32 h;
  zglVectorInner(&h, &cm, &dir);
  f32 ex = centre->x - (m.x + h * dir.x), ez = centre->z - (m.z + h * dir.z);
  f32 len;
  zglVectorLength(&len, &ab);
  // h runs along the segment from its midpoint. A length of 10 and a radius of 2 allow up to 7, so
  // the reach past the ends is square, not round.
  if (std::fabs(h) > len / 2.0f + radius) return 0;
  return radius * radius > ex * ex + ez * ez ? 1 : 0;
}

f32 CheckDist3D(const ZglVector *a, const ZglVector *b) {
  f32 dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
  return std::sqrt((dx * dx + dy * dy) + dz * dz);
}

}  // extern "C"
