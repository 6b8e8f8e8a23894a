#include "game1/actors/align.h"

#include <cmath>

#include "game1/engine/matrix_stack.h"
#include "game1/engine/scalar.h"

namespace {

constexpr f32 MAX_FLOAT = 3.4028235e38f;

// The direction scaled to unit length; a zero length scales by the largest
// float, so the angles stay finite.
void unit(const ZglVector *d, f32 &x, f32 &y, f32 &z) {
  f32 len2 = d->x * d->x + d->y * d->y + d->z * d->z;
  f32 inv = len2 > 0.0f ? 1.0f / sqrtf(len2) : MAX_FLOAT;
  x = d->x * inv;
  y = d->y * inv;
  z = d->z * inv;
}

// Reciprocal-square-root form of sqrt(a^2 + b^2).
f32 hypot2(f32 a, f32 b) {
  f32 s = a * a + b * b;
  return s > 0.0f ? s * (1.0f / sqrtf(s)) : 0.0f;
}

void x_angles(const ZglVector *d, f32 &about_y, f32 &about_z) {
  f32 x, y, z;
  unit(d, x, y, z);
  about_y = zglAtan2(z, hypot2(x, y));
  about_z = zglAtan2(-y, x);
}

// The unit rotation with no translation: CUR_MATRIX_Unit keeps row 3, which
// holds whatever the last stack operation left in VF30.
void start_unit() {
  static const ZglVector origin = {0, 0, 0, 1};
  CUR_MATRIX_Unit();
  CUR_MATRIX_SetT(&origin);
}

}  // namespace

extern "C" {

// Each step turns the current matrix before what it holds (R x M), so the
// last step is the first to meet a direction: about z, then about y.
void alignXAxis(const ZglVector *d, ZglMatrix *out) {
  if (!d || !out) return;
  f32 a, b;
  x_angles(d, a, b);
  start_unit();
  CUR_MATRIX_Ry4s(&a);
  CUR_MATRIX_Rz4s(&b);
  CUR_MATRIX_Get(out);
}

void alignYAxis(const ZglVector *d, ZglMatrix *out) {
  if (!d || !out) return;
  f32 x, y, z;
  unit(d, x, y, z);
  f32 a = zglAtan2(-z, y);
  f32 b = zglAtan2(x, hypot2(y, z));
  // The turn about x must meet the direction first: it is the last step.
  start_unit();
  CUR_MATRIX_Rz4s(&b);
  CUR_MATRIX_Rx4s(&a);
  CUR_MATRIX_Get(out);
}

void alignZAxis(const ZglVector *d, ZglMatrix *out) {
  if (!d || !out) return;
  f32 x, y, z;
  unit(d, x, y, z);
  f32 a = zglAtan2(y, z);
  f32 b = zglAtan2(-x, hypot2(y, z));
  start_unit();
  CUR_MATRIX_Ry4s(&b);
  CUR_MATRIX_Rx4s(&a);
  CUR_MATRIX_Get(out);
}

void alignXAxisEuler(const ZglVector *d, ZglVector *out) {
  if (!d || !out) return;
  f32 a, b;
  x_angles(d, a, b);
  *out = {0.0f, a, b, 1.0f};
}

void alignXYAxis(void) {}

}  // extern "C"
