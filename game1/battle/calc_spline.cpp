// Battle motion curves. The segment a step falls in is found from the
// frame count; a step past the last whole segment, or a curve with too few
// points for its kind, gives the last point, so no point past the caller's
// array is read.
#include "game1/battle/calc_spline.h"

#include <cmath>
#include <cstdio>

#include "game1/engine/mmath.h"

namespace {

constexpr f32 TENSION = 0.5f;

const f32 *xyz(const ZglVector *v) { return &v->x; }

void put(ZglVector *out, const f32 r[3]) {
  out->x = r[0];
  out->y = r[1];
  out->z = r[2];
}

// The points a segment of the kind spans, and the segments of `count`.
s32 span(s32 kind) { return kind == CALC_CURVE_BSPLINE || kind == CALC_CURVE_BEZIER ? 4 : 2; }
s32 segments(s32 kind, s32 count) {
  if (kind == CALC_CURVE_BEZIER) return 1;
  return kind == CALC_CURVE_BSPLINE ? count - 3 : count - 1;
}

// The Hermite tangent at point k: (next - previous) x tension, the ends
// standing for their missing neighbours.
ZglVector tangent(const sCalcCurve *c, s32 k) {
  const s32 last = c->count - 1;
  const ZglVector &prev = c->points[k == 0 ? 0 : k - 1], &next = c->points[k >= last ? last : k + 1];
  return {(next.x - prev.x) * c->tension, (next.y - prev.y) * c->tension, (next.z - prev.z) * c->tension, 0.0f};
}

}  // namespace

extern "C" {

sCalcCurve *calcSplineInit(sCalcCurve *curve, const ZglVector *points, s32 count, s32 frames) {
  curve->points = points;
  curve->count = count;
  curve->frames = (f32)frames;
  curve->tension = TENSION;
  curve->step = 0;
  return curve;
}

s32 calcSpline(sCalcCurve *curve, ZglVector *out, s32 kind) {
  if (!curve || !out || !curve->points || curve->count <= 0) return 1;
  if (kind < CALC_CURVE_LINEAR || kind > CALC_CURVE_HERMITE) kind = CALC_CURVE_LINEAR;
  const ZglVector *last = &curve->points[curve->count - 1];
  if (curve->count < span(kind)) {
    printf("** calcSpline: err %d points for kind %d\n", curve->count, kind);
    put(out, xyz(last));
    return 1;
  }
  const f32 f = (f32)curve->step, F = curve->frames;
  const s32 segs = segments(kind, curve->count);
  const f32 s = (F - 1.0f) / (f32)segs;
  const ZglVector *first = nullptr;
  f32 t = 0.0f;
  // A curve of one frame or less has no segment to divide: its last point.
  if (s > 0.0f) {
    const s32 i = kind == CALC_CURVE_BEZIER ? 0 : (s32)(f / s);
    t = (f - (f32)i * s) * (1.0f / s);
    if (i < segs) first = &curve->points[i];
  }
  if (!first)
    put(out, xyz(last));
  else if (kind == CALC_CURVE_BSPLINE)
    calcSplineSub(curve, out, first, t);
  else if (kind == CALC_CURVE_BEZIER)
    calcBezierSub(curve, out, first, t);
  else if (kind == CALC_CURVE_HERMITE)
    calcHermiteSub(curve, out, first, t);
  else
    calcLinerSub(curve, out, first, t);
  if (f >= F) {
    put(out, xyz(last));
    return 1;
  }
  curve->step = (s32)(f + 1.0f);
  return 0;
}

void calcLinerSub(const sCalcCurve *, ZglVector *out, const ZglVector *first, f32 t) {
  const f32 *p0 = xyz(&first[0]), *p1 = xyz(&first[1]);
  f32 r[3];
  for (int i = 0; i < 3; ++i) r[i] = p0[i] + (p1[i] - p0[i]) * t;
  put(out, r);
}

void calcBezierSub(const sCalcCurve *, ZglVector *out, const ZglVector *first, f32 t) {
  const f32 m = 1.0f - t;
  const f32 w[4] = {m * m * m, 3.0f * t * m * m, 3.0f * t * t * m, t * t * t};
  f32 r[3] = {0, 0, 0};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) r[i] += w[k] * xyz(&first[k])[i];
  put(out, r);
}

void calcSplineSub(const sCalcCurve *, ZglVector *out, const ZglVector *first, f32 t) {
  const f32 t2 = t * t, t3 = t2 * t, m = 1.0f - t;
  const f32 w[4] = {m * m * m, 3.0f * t3 - 6.0f * t2 + 4.0f, -3.0f * t3 + 3.0f * t2 + 3.0f * t + 1.0f, t3};
  f32 r[3] = {0, 0, 0};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) r[i] += w[k] * xyz(&first[k])[i];
  for (f32 &v : r) v /= 6.0f;
  put(out, r);
}

void calcHermiteSub(const sCalcCurve *curve, ZglVector *out, const ZglVector *first, f32 t) {
  const s32 k = (s32)(first - curve->points);
  if (k < 0 || k + 1 >= curve->count) {
    put(out, xyz(&curve->points[curve->count - 1]));
    return;
  }
  const ZglVector t0 = tangent(curve, k), t1 = tangent(curve, k + 1);
  ZglVector r;
  MMathCalcHermite(&r, t, &t0, &t1, &first[0], &first[1]);
  put(out, xyz(&r));
}

void calcNormal(ZglVector *v) {
  if (!v) return;
  ZglVector r;
  MMathNormalizeVector2(&r, v);
  put(v, xyz(&r));
}

}  // extern "C"
