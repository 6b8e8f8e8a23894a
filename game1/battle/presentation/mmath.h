// The battle presentation's vector and matrix library, which the effect
// system shares, and its two debug print functions.
//
// Plain functions on caller records: every function reads all of its inputs
// before it writes its output, so the output may be one of the inputs. The
// arithmetic is the console vector unit's: a divisor of exactly zero gives
// the largest float (with the dividend's sign where components divide), a
// product of such a quotient saturates there too, float-to-integer
// conversion truncates and saturates (NaN gives 0), square roots are of
// absolute values. Vectors transform as rows: v.x*row0 + v.y*row1 +
// v.z*row2 + v.w*row3. Angles are radians; yaw 0 faces +Z, yaw pi/2 faces +X.
#pragma once
#include <cmath>
#include <cstddef>

#include "game1/engine/math.h"
#include "platform/console/types.h"

struct sCamera;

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

extern "C" {
// (0, 0, 0, 1) and the identity: what a null vector or matrix stands for.
extern const ZglVector McMathUnitVector;
extern const ZglMatrix McMathUnitMatrix;

// Scalars. The random pair draws from zglSRand: [0, 1] and [0, 2 pi], both
// ends included.
f32 MMathMakeRandom(void);
f32 MMathMakeRandom2PI(void);
// The turn from one angle to another, the short way and the long way (one
// correction by 2 pi only).
f32 MMathCalcRotNear(f32 from, f32 to);
f32 MMathCalcRotFar(f32 from, f32 to);

// The cubic Hermite point at t (not clamped) between p0 and p1; w = 1.
ZglVector *MMathCalcHermite(ZglVector *out, f32 t, const ZglVector *tangent0, const ZglVector *tangent1,
                            const ZglVector *p0, const ZglVector *p1);
// The Catmull-Rom tangents of the segment p1-p2 (their w left as it was).
void MMathCalcHermitePrm(ZglVector *outTangent0, ZglVector *outTangent1, const ZglVector *p0, const ZglVector *p1,
                         const ZglVector *p2, const ZglVector *p3);

// Degrees and radians of x, y, z. The integer forms keep w's 32 bits.
ZglVector *MMathDeg2RadVector(ZglVector *out, const ZglVector *in);
ZglVector *MMathDeg2RadVectorI(ZglVector *out, const MIVector *in);
ZglVector *MMathRad2DegVector(ZglVector *out, const ZglVector *in);
MIVector *MMathRad2DegVectorI(MIVector *out, const ZglVector *in);

// Lengths of x, y, z; a zero vector normalises to (0, 0, 0, 1).
ZglVector *MMathNormalizeVector2(ZglVector *out, const ZglVector *in);
f32 MMathCalcLength(const ZglVector *v);
f32 MMathCalcLengthXY(const ZglVector *v);
f32 MMathCalcLengthXZ(const ZglVector *v);
f32 MMathCalcLengthYZ(const ZglVector *v);
f32 MMathCalcDist(const ZglVector *a, const ZglVector *b);
f32 MMathCalcDistXZ(const ZglVector *a, const ZglVector *b);
// The unit vector from one point to another (w = 1), and its yaw.
void MMathCalcDirVector(ZglVector *out, const ZglVector *from, const ZglVector *to);
f32 MMathCalcDir(const ZglVector *from, const ZglVector *to);

// (pitch, yaw, 0, 1) of to - from; null points are (0, 0, 0, 1). The camera
// form takes the yaw from `to` back toward `from`.
ZglVector *MMathCalcAngle(ZglVector *out, const ZglVector *from, const ZglVector *to);
ZglVector *MMathCalcAngleCam(ZglVector *out, const ZglVector *from, const ZglVector *to);
// base + v turned about Y by angle; w = base.w.
ZglVector *MMathAddRotateVectorY(ZglVector *out, f32 angle, const ZglVector *base, const ZglVector *v);
// base (its w a heading) + polar (pitch, yaw, -, distance) turned by the
// heading: the inverse of MMathCalcAngle. w = base.w.
ZglVector *MMathCalcOffset(ZglVector *out, const ZglVector *base, const ZglVector *polar);
ZglVector *MMathCalcOffsetXYZ(ZglVector *out, const ZglVector *base, const ZglVector *offset);

// Arithmetic on x, y, z (the 4 forms on all four), w from the first vector.
ZglVector *MMathSubVectorMulS(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 s);
ZglVector *MMathSubVectorDivS(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 s);
ZglVector *MMathDivVector(ZglVector *out, const ZglVector *a, const ZglVector *b);
ZglVector *MMathDivVectorS(ZglVector *out, const ZglVector *a, f32 s);
ZglVector *MMathDivVector4(ZglVector *out, const ZglVector *a, const ZglVector *b);
ZglVector *MMathDivVectorS4(ZglVector *out, const ZglVector *a, f32 s);
// 1 when the components are equal bit for bit (+0 is not -0).
s32 MMathIsVectorEqual(const ZglVector *a, const ZglVector *b);
s32 MMathIsVectorEqual4(const ZglVector *a, const ZglVector *b);
f32 MMathVectorDotProduct(const ZglVector *a, const ZglVector *b);
// a x b; w = 1.
ZglVector *MMathVectorCrossProduct(ZglVector *out, const ZglVector *a, const ZglVector *b);
// t*b + (1 - t)*a.
ZglVector *MMathVectorInterpolation(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 t);
// base + s/512 * ((0, 0, 1) - v); a null base is the origin; w = v.w.
ZglVector *MMathSpecialVectorSub(ZglVector *out, const ZglVector *v, const ZglVector *base, f32 s);

// Rotation steps in m's own frame (null m: the identity), in the order of
// the names, by the angles' x, y and z.
ZglMatrix *MMathRotateMatrixX(ZglMatrix *out, const ZglMatrix *m, f32 angle);
ZglMatrix *MMathRotateMatrixY(ZglMatrix *out, const ZglMatrix *m, f32 angle);
ZglMatrix *MMathRotateMatrixZ(ZglMatrix *out, const ZglMatrix *m, f32 angle);
ZglMatrix *MMathRotateMatrixXY(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles);
ZglMatrix *MMathRotateMatrixYX(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles);
ZglMatrix *MMathRotateMatrixXYZ(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles);
ZglMatrix *MMathRotateMatrixYXZ(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles);
// v transformed by m, all four components.
ZglVector *MMathApplyMatrix(ZglVector *out, const ZglMatrix *m, const ZglVector *v);
// b, then a.
ZglMatrix *MMathMulMatrix(ZglMatrix *out, const ZglMatrix *a, const ZglMatrix *b);
// Row i times s's component i; every element times s.
ZglMatrix *MMathScaleMatrix(ZglMatrix *out, const ZglMatrix *m, const ZglVector *s);
ZglMatrix *MMathScaleMatrixS(ZglMatrix *out, const ZglMatrix *m, f32 s);
// A move by t in m's own frame.
ZglMatrix *MMathTranslateMatrix(ZglMatrix *out, const ZglMatrix *m, const ZglVector *t);
// A rotation taking Z onto (dir.x, -dir.y, dir.z) / |dir|.
ZglMatrix *MMathCalcMatrixVector(ZglMatrix *out, const ZglVector *dir);
// (0, 0, 0, 1) - row 2, and its (pitch, yaw, 0, 1).
ZglVector *MMathCalcVectorMatrix(ZglVector *out, const ZglMatrix *m);
ZglVector *MMathCalcAngleMatrix(ZglVector *out, const ZglMatrix *m);

// A point through the world-to-screen matrix m onto the camera's screen:
// x, y in sixteenths of a pixel, z the depth, w 0. The clip form sets w to
// 0x8000 (and returns it) when the point lies outside the view volume.
MIVector *MMathRotTransPers(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *v);
s32 MMathRotTransPersClip(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *v);

// One "MDMSG:" line on standard output (tag in bold cyan; magenta for the
// warning); text past 255 characters is cut.
void MOutputDebugString(const char *format, ...) __attribute__((format(printf, 1, 2)));
void MOutputDebugStringWarn(const char *format, ...) __attribute__((format(printf, 1, 2)));
}
