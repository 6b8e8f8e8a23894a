// The effect objects' vector and matrix library both games share (the
// first game's battle presentation and effects, the second game's effect
// objects), the console arithmetic it is written in, and its warning line.
// Each game's own routines of the family stay with that game.
//
// Plain functions on caller records: every function reads all of its inputs
// before it writes its output, so the output may be one of the inputs. The
// arithmetic is the console vector unit's: a divisor of exactly zero gives
// the largest float (with the dividend's sign where components divide), a
// product of such a quotient saturates there too, float-to-integer
// conversion truncates and saturates (NaN gives 0), square roots are of
// absolute values. Vectors transform as rows: v.x*row0 + v.y*row1 +
// v.z*row2 + v.w*row3.
#pragma once
#include <cmath>

#include "common/math/math.h"
#include "platform/console/types.h"

// Four signed 32-bit integers laid out as a ZglVector.
struct alignas(16) MIVector {
  s32 x, y, z, w;
};
static_assert(sizeof(MIVector) == 16);

// ---- The console's arithmetic, shared with the effect helpers.
constexpr f32 MMATH_FLOAT_MAX = 3.4028235e38f;

// A float within the float range: beyond it, the largest float of its sign.
inline f32 mmath_saturate(double v) {
  if (__builtin_isgreater(std::fabs(v), (double)MMATH_FLOAT_MAX)) v = std::copysign((double)MMATH_FLOAT_MAX, v);
  return (f32)v;
}
// a * b, saturated (a float product is exact in a double).
inline f32 mmath_mul(f32 a, f32 b) { return mmath_saturate((double)a * (double)b); }
// 1 / d; the largest float when d is exactly zero.
inline f32 mmath_recip(f32 d) { return d == 0.0f ? MMATH_FLOAT_MAX : mmath_saturate(1.0 / (double)d); }
// a / b; the largest float with a's sign when b is exactly zero.
inline f32 mmath_div(f32 a, f32 b) {
  return b == 0.0f ? std::copysign(MMATH_FLOAT_MAX, a) : mmath_saturate((double)a / (double)b);
}
// Truncated toward zero and held to the 32-bit range; NaN gives 0.
inline s32 mmath_f2i(double v) {
  if (v != v) return 0;
  if (v >= 2147483648.0) return 0x7FFFFFFF;
  if (v <= -2147483648.0) return (s32)0x80000000u;
  return (s32)v;
}
inline f32 mmath_sqrt(f32 v) { return std::sqrt(std::fabs(v)); }
inline f32 mmath_length3(f32 x, f32 y, f32 z) { return mmath_sqrt(x * x + y * y + z * z); }
inline f32 mmath_length2(f32 a, f32 b) { return mmath_sqrt(a * a + b * b); }
// (x, y, z, w) transformed by m, into out (which may not be a row of m).
inline void mmath_apply(f32 *out, const ZglMatrix &m, f32 x, f32 y, f32 z, f32 w) {
  for (int i = 0; i < 4; ++i) out[i] = x * m.m[0][i] + y * m.m[1][i] + z * m.m[2][i] + w * m.m[3][i];
}

extern "C" {
// The Catmull-Rom tangents of the segment p1-p2 (their w left as it was).
void MMathCalcHermitePrm(ZglVector *outTangent0, ZglVector *outTangent1, const ZglVector *p0, const ZglVector *p1,
                         const ZglVector *p2, const ZglVector *p3);

// Lengths of x, y, z; a zero vector normalises to (0, 0, 0, 1).
ZglVector *MMathNormalizeVector2(ZglVector *out, const ZglVector *in);
f32 MMathCalcLength(const ZglVector *v);
f32 MMathCalcDist(const ZglVector *a, const ZglVector *b);
f32 MMathCalcDistXZ(const ZglVector *a, const ZglVector *b);

// Arithmetic on x, y, z, w from the first vector.
ZglVector *MMathSubVectorMulS(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 s);
ZglVector *MMathDivVectorS(ZglVector *out, const ZglVector *a, f32 s);
// 1 when x, y and z are equal bit for bit (+0 is not -0).
s32 MMathIsVectorEqual(const ZglVector *a, const ZglVector *b);
f32 MMathVectorDotProduct(const ZglVector *a, const ZglVector *b);
// a x b; w = 1.
ZglVector *MMathVectorCrossProduct(ZglVector *out, const ZglVector *a, const ZglVector *b);
// t*b + (1 - t)*a.
ZglVector *MMathVectorInterpolation(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 t);

// v transformed by m, all four components.
ZglVector *MMathApplyMatrix(ZglVector *out, const ZglMatrix *m, const ZglVector *v);
// Row i times s's component i.
ZglMatrix *MMathScaleMatrix(ZglMatrix *out, const ZglMatrix *m, const ZglVector *s);
// A move by t in m's own frame.
ZglMatrix *MMathTranslateMatrix(ZglMatrix *out, const ZglMatrix *m, const ZglVector *t);

// (x, y, z) in radians to whole degrees (the float product truncated and
// saturated); w keeps its 32 bits.
MIVector *MMathRad2DegVectorI(MIVector *out, const ZglVector *in);

// Rotation steps on m (the identity when null), each pre-multiplying the
// running result, in the order of the names, by the angles' x, y and z:
// a point is turned by the last step first. Sines and cosines are the
// resident VU0 routines'.
ZglMatrix *MMathRotateMatrixX(ZglMatrix *out, const ZglMatrix *m, f32 angle);
ZglMatrix *MMathRotateMatrixY(ZglMatrix *out, const ZglMatrix *m, f32 angle);
ZglMatrix *MMathRotateMatrixZ(ZglMatrix *out, const ZglMatrix *m, f32 angle);
ZglMatrix *MMathRotateMatrixXY(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles);
ZglMatrix *MMathRotateMatrixYX(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles);
ZglMatrix *MMathRotateMatrixXYZ(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles);
ZglMatrix *MMathRotateMatrixYXZ(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles);
// b, then a.
ZglMatrix *MMathMulMatrix(ZglMatrix *out, const ZglMatrix *a, const ZglMatrix *b);

// One "MDMSG:" line on standard output, the tag in bold cyan (magenta for
// the warning); text past 255 characters is cut.
void MOutputDebugString(const char *format, ...) __attribute__((format(printf, 1, 2)));
void MOutputDebugStringWarn(const char *format, ...) __attribute__((format(printf, 1, 2)));
}

// Rotation steps in the order given (axis 0 X, 1 Y, 2 Z), for the orders
// only one game names.
ZglMatrix *cmn_mmath_rotate(ZglMatrix *out, const ZglMatrix *m, const u8 *axes, const f32 *angles, int n);

// The cubic Hermite point at t (not clamped) between p0 and p1, w = 1: the
// games' entries take the arguments in their own orders.
ZglVector *cmn_mmath_hermite(ZglVector *out, f32 t, const ZglVector *tangent0, const ZglVector *tangent1,
                             const ZglVector *p0, const ZglVector *p1);

// The point v through the world-to-screen matrix m onto a screen of the
// given viewport scale and offset (each game reads them from its own
// camera): x, y in sixteenths of a pixel, z the depth; w is left alone.
// Returns 0x8000 when the point lies outside the view volume, else 0.
s32 cmn_rot_trans_pers(MIVector *out, const ZglVector &scale, const ZglVector &offset, const ZglMatrix *m,
                       const ZglVector *v);
// The same with the outside-the-view flag also in w: the clipping
// projection both programs' MMathRotTransPersClip give with their camera's
// viewport.
s32 cmn_rot_trans_pers_clip(MIVector *out, const ZglVector &scale, const ZglVector &offset, const ZglMatrix *m,
                            const ZglVector *v);
