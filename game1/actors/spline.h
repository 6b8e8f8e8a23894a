// Cardinal splines: knot tables in float arrays turned into linear or cubic
// curves over a parameter, evaluated per frame by the script camera, the
// character and unit sequences and the zorv/util/Spline natives.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"

constexpr int SPL_COEFFS = 96;   // floats per coefficient array
constexpr int SPL_WORK_KNOTS = 32;  // floats per work array of the cubic set-up

// One spline; also the object of a zorv/util/Spline.
struct SplineRec {
  u32 class_word;  // object header when a script owns it
  s16 type;        // SPL_LINEAR ... SPL_CUBIC_COMPUTED
  u16 mode;        // low 4 bits the easing
  s16 length;      // easing length in frames
  s16 count;       // knots
  s32 dimension;   // values per knot
  const f32 *knots;  // count x (dimension + 1) floats, the parameter first
  f32 B[SPL_COEFFS];
  f32 C[SPL_COEFFS];
  f32 D[SPL_COEFFS];
};
static_assert(sizeof(SplineRec) == 1172);
static_assert(offsetof(SplineRec, knots) == 16 && offsetof(SplineRec, B) == 20);

enum : s16 { SPL_LINEAR = 0, SPL_CUBIC = 1, SPL_LINEAR_COMPUTED = 2, SPL_CUBIC_COMPUTED = 3 };
enum : u16 { SPL_EASE_IN = 0, SPL_EASE_OUT = 1, SPL_EASE_LINEAR = 2, SPL_EASE_IN_OUT = 3, SPL_EASE_NONE = 8 };

extern "C" {
extern const f32 minCardinalInterval;

void SPL_init(SplineRec *spline, int type, const f32 *knots, int n, int dimension);
void SPL_init2(SplineRec *spline, int type, f32 *knots, int n, int dimension);
// Knot parameters as the running sum of the knots' own lengths (knots of four floats).
void setWeightLen(f32 *knots, int n);
void SPL_cardinalInit(SplineRec *spline);
// Up to three components of the spline at the time into out (x, y, z), after easing.
void SPL_getValueXYZ(ZglVector *out, const void *spline, f32 time);
// One component at a time, without easing; linear and cubic types only.
f32 SPL_getValue(const SplineRec *spline, int component, f32 time);
}

// Whether n knots of that many values fit a spline record of the type.
bool spl_fits(int type, int n, int dimension);
