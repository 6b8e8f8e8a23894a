/*
 * Builds distances and intersections from one perpendicular, and side tests from one 2D cross
 * product. CalcCrossPoint uses CalcLength, which itself uses CalcVerticalVector; CheckCrossLine
 * compares the sides that CheckPointLine reports.
 */
#include "common/math/lines.h"

#include <cmath>

namespace {

ZglVector sub_xyz(const ZglVector *a, const ZglVector *b, f32 w) { return {a->x - b->x, a->y - b->y, a->z - b->z, w}; }

}  // namespace

extern "C" {

ZglVector *CalcVerticalVector(const ZglVector *a, const ZglVector *b, const ZglVector *c, ZglVector *out) {
  ZglVector d = sub_xyz(b, a, b->w - a->w), e = sub_xyz(c, a, c->w - a->w), de;
  // d x (d x e) equals d (d . e) - e (d . d): at right angles to d, and with a negative share of
  // e, hence away from c. Its length is not 1, so callers normalise it.
  cmn_vector_outer(&de, &d, &e);
  cmn_vector_outer(out, &d, &de);
  return out;
}

f32 CalcLength(const ZglVector *a, const ZglVector *b, const ZglVector *c) {
  ZglVector n;
  CalcVerticalVector(a, b, c, &n);
  zglVectorNormal(&n, &n);
  ZglVector ac = sub_xyz(a, c, 0.0f);
  f32 len;
  zglVectorInner(&len, &n, &ac);
  return len;
}

ZglVector *CalcCrossPoint(const ZglVector *a, const ZglVector *b, const ZglVector *c, const ZglVector *d,
                          ZglVector *out) {
  f32 L = CalcLength(a, b, c);
  ZglVector n;
  CalcVerticalVector(a, b, c, &n);
  zglVectorNormal(&n, &n);
  ZglVector v = sub_xyz(d, c, d->w);
  f32 vn;
  zglVectorInner(&vn, &v, &n);
  // t is the share of c->d needed to reach the line: a distance of 2 with 4 covered towards it
  // gives 0.5. It is not clamped, so the result may lie beyond d.
  f32 t = L / vn;
  f32 len;
  zglVectorLength(&len, &v);
  ZglVector dir;
  zglVectorNormal(&dir, &v);
  f32 k = t * len;
  ZglVector r = {c->x + k * dir.x, c->y + k * dir.y, c->z + k * dir.z, d->w + c->w};
  *out = r;
  return out;
}

int CheckPointLine(const ZglVector *a, const ZglVector *b, const ZglVector *p) {
  const f32 s = lineSideXZ(a->x, a->z, b->x, b->z, p->x, p->z);
  if (s > 0.0f) return 1;
  if (s < 0.0f) return 2;
  return 0;
}

int CheckCrossLine(const ZglVector *a, const ZglVector *b, const ZglVector *c, const ZglVector *d) {
  // A point on the line counts as a side of its own, so an endpoint touching the other segment can
  // count as a crossing, while collinear segments give 0.
  if (CheckPointLine(a, b, c) == CheckPointLine(a, b, d)) return 0;
  return CheckPointLine(c, d, a) != CheckPointLine(c, d, b) ? 1 : 0;
}

f32 CheckDist2D(const ZglVector *a, const ZglVector *b) {
  f32 dx = a->x - b->x, dz = a->z - b->z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // extern "C"
