#include "game1/engine/lines.h"

#include <cmath>

namespace {

ZglVector sub_xyz(const ZglVector *a, const ZglVector *b, f32 w) { return {a->x - b->x, a->y - b->y, a->z - b->z, w}; }

}  // namespace

extern "C" {

ZglVector *OuterProduct(const ZglVector *a, const ZglVector *b, ZglVector *out) {
  zglVectorOuter(out, a, b);
  out->w = 0.0f;
  return out;
}

ZglVector *CalcVerticalVector(const ZglVector *a, const ZglVector *b, const ZglVector *c, ZglVector *out) {
  ZglVector d = sub_xyz(b, a, b->w - a->w), e = sub_xyz(c, a, c->w - a->w), de;
  zglVectorOuter(&de, &d, &e);
  zglVectorOuter(out, &d, &de);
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
  f32 s = (b->x - a->x) * (p->z - a->z) - (p->x - a->x) * (b->z - a->z);
  if (s > 0.0f) return 1;
  if (s < 0.0f) return 2;
  return 0;
}

int CheckCrossLine(const ZglVector *a, const ZglVector *b, const ZglVector *c, const ZglVector *d) {
  if (CheckPointLine(a, b, c) == CheckPointLine(a, b, d)) return 0;
  return CheckPointLine(c, d, a) != CheckPointLine(c, d, b) ? 1 : 0;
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
  if (std::fabs(h) > len / 2.0f + radius) return 0;
  return radius * radius > ex * ex + ez * ez ? 1 : 0;
}

f32 CheckDist3D(const ZglVector *a, const ZglVector *b) {
  f32 dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
  return std::sqrt((dx * dx + dy * dy) + dz * dz);
}

f32 CheckDist2D(const ZglVector *a, const ZglVector *b) {
  f32 dx = a->x - b->x, dz = a->z - b->z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // extern "C"
