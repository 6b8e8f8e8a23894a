// Battle motion curves: a path through a few control points walked one
// step a frame, linear, B-spline, Bezier or Hermite, ending exactly on the
// last point.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "platform/console/types.h"

// Curve kinds of calcSpline; any other value walks linearly.
enum : s32 {
  CALC_CURVE_LINEAR = 0,
  CALC_CURVE_BSPLINE = 1,
  CALC_CURVE_BEZIER = 2,
  CALC_CURVE_HERMITE = 3,
};

// The caller's curve; the points' w is not read.
struct sCalcCurve {
  const ZglVector *points;
  s32 count;
  f32 frames;
  f32 tension;  // the Hermite tangents' factor
  s32 step;     // the current frame, from 0
};
static_assert(offsetof(sCalcCurve, count) == 4);
static_assert(offsetof(sCalcCurve, frames) == 8);
static_assert(offsetof(sCalcCurve, tension) == 12);
static_assert(offsetof(sCalcCurve, step) == 16);

extern "C" {
sCalcCurve *calcSplineInit(sCalcCurve *curve, const ZglVector *points, s32 count, s32 frames);
// The current step's point into out's x, y and z, and on to the next step:
// 1 when the end is reached (out the last point), else 0.
s32 calcSpline(sCalcCurve *curve, ZglVector *out, s32 kind);
// One segment at t, from `first` on.
void calcLinerSub(const sCalcCurve *curve, ZglVector *out, const ZglVector *first, f32 t);
void calcBezierSub(const sCalcCurve *curve, ZglVector *out, const ZglVector *first, f32 t);
void calcSplineSub(const sCalcCurve *curve, ZglVector *out, const ZglVector *first, f32 t);
void calcHermiteSub(const sCalcCurve *curve, ZglVector *out, const ZglVector *first, f32 t);
// x, y and z scaled to length 1; a zero vector becomes (0, 0, 0).
void calcNormal(ZglVector *v);
}
