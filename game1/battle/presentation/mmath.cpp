/*
 * Computes the vectors, angles, matrices and screen projections that battle effects use, and
 * prints tagged debug lines. The public functions are thin layers over a few local helpers: named
 * rotations become lists of row steps run by one routine, matrix products and point transforms
 * share one row-vector multiply, and both projection forms share one body that differs only in
 * what is done with the clip flag. Results are built in temporaries and stored last, which is what
 * lets an output be one of the inputs. Divisions go through the saturating helpers, apart from the
 * projection's range-checked fast path.
 */
#include "game1/battle/presentation/mmath.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/effect/sef_math.h"
#include "game1/engine/camera.h"
#include "game1/engine/scalar.h"

extern "C" {
const ZglVector McMathUnitVector = {0.0f, 0.0f, 0.0f, 1.0f};
const ZglMatrix McMathUnitMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

namespace {

constexpr f32 PI = 3.1415927f;
constexpr f32 TWO_PI = 6.283185f;  // 0x40C90FDA, a step below 2 pi
static_assert(std::bit_cast<u32>(TWO_PI) == 0x40C90FDAu);
constexpr f32 RAND_UNIT = 3.0518509e-05f;  // 1 / 32767
constexpr f32 RAND_2PI = 1.9175344e-04f;   // 2 pi / 32767
constexpr f32 DEG_TO_RAD = 0.017453292f;
constexpr f32 RAD_TO_DEG = 57.29578f;
constexpr f32 SPECIAL_SUB_SCALE = 0.001953125f;  // 1 / 512
constexpr s32 CLIPPED = 0x8000;

// Row i of a matrix as a vector-sized array.
using Row = f32[4];

inline f32 length3(f32 x, f32 y, f32 z) { return mmath_sqrt(x * x + y * y + z * z); }
inline f32 length2(f32 a, f32 b) { return mmath_sqrt(a * a + b * b); }

// A rotation step on a matrix held in `r`: rows I and J, all four
// components, from the rows as they were before the step. The Y step turns
// the other way round.
template <int I, int J, bool BACK>
void step(ZglMatrix &r, f32 a) {
  // Both old rows are read before either is written, since each new row mixes the two. On the
  // identity, step_z by pi/2 makes row 0 (0, 1, 0, 0) and row 1 (-1, 0, 0, 0).
  const f32 c = zglCos(a), s = BACK ? -zglSin(a) : zglSin(a);
  for (int k = 0; k < 4; ++k) {
    const f32 ri = r.m[I][k], rj = r.m[J][k];
    r.m[I][k] = c * ri + s * rj;
    r.m[J][k] = c * rj - s * ri;
  }
}
constexpr auto step_x = step<1, 2, false>;
// The reversed sign makes a positive yaw carry Z toward +X: on the identity, pi/2 turns row 2 into
// (1, 0, 0, 0), in agreement with the yaw that angle_of returns.
constexpr auto step_y = step<0, 2, true>;
constexpr auto step_z = step<0, 1, false>;

using Step = void (*)(ZglMatrix &, f32);

// Runs `n` steps on m (the identity when null) by the angle components the
// steps name, into out.
ZglMatrix *rotate(ZglMatrix *out, const ZglMatrix *m, const Step *steps, const f32 *angles, int n) {
  // Working on a copy allows out to be m. Each step combines rows, so it acts in the frame the
  // earlier steps have already turned; a row vector put through the result therefore meets the
  // last step first.
  ZglMatrix r = m ? *m : McMathUnitMatrix;
  for (int i = 0; i < n; ++i) steps[i](r, angles[i]);
  *out = r;
  return out;
}

inline void apply(f32 *out, const ZglMatrix &m, f32 x, f32 y, f32 z, f32 w) {
  for (int i = 0; i < 4; ++i) out[i] = x * m.m[0][i] + y * m.m[1][i] + z * m.m[2][i] + w * m.m[3][i];
}

// Pitch and yaw of a direction.
inline f32 pitch_of(f32 x, f32 y, f32 z) { return srsAtan2(y, length2(x, z)); }

ZglVector angle_of(f32 x, f32 y, f32 z) { return {pitch_of(x, y, z), srsAtan2(x, z), 0.0f, 1.0f}; }

f32 wrap_turn(f32 from, f32 to, bool near) {
  // fmodf keeps the sign of its argument, so each term lies within one turn of zero and the
  // difference can approach two turns. From -6 to 6 the difference is 12, and the single
  // correction leaves about 5.717, still more than pi.
  f32 d = fmodf(to, TWO_PI) - fmodf(from, TWO_PI);
  const f32 a = std::fabs(d);
  // Near from 0.1 to 6.2 gives 6.1, which becomes about -0.183; far from 0 to 1 gives about
  // -5.283. A difference of exactly pi is left alone by both forms. Equal angles taken the far way
  // give a full turn of -2 pi, because zero counts as positive here.
  if (near ? __builtin_isgreater(a, PI) : __builtin_isless(a, PI)) d += __builtin_isless(d, 0.0f) ? TWO_PI : -TWO_PI;
  return d;
}

// With the sign bit cleared, float bit patterns compare as integers in the order of their
// magnitudes. Infinities and NaN sort above every finite number, so they fail an upper-limit test
// without a check of their own.
inline u32 abs_bits(f32 v) { return pc_f32_bits(v) & 0x7FFFFFFFu; }
inline u32 max_bits(f32 a, f32 b, f32 c) { return std::max(abs_bits(a), std::max(abs_bits(b), abs_bits(c))); }

// Magnitudes within which the projection's float arithmetic cannot leave
// the float range: |p| <= 2^32 and |w| >= 2^-32 keep |n| <= 2^64, and the
// screen vectors within 2^56 keep 16 * (n * scale + offset) below 2^124.
constexpr u32 BITS_2P32 = 0x4F800000u, BITS_2M32 = 0x2F800000u, BITS_2P56 = 0x5B800000u;

// The bounds themselves count as inside. These comparisons are false for NaN, so a NaN component
// does not set the clip flag.
inline bool outside_unit(f32 nx, f32 ny, f32 nz) {
  return __builtin_isgreater(nx, 1.0f) || __builtin_isless(nx, -1.0f) || __builtin_isgreater(ny, 1.0f) ||
         __builtin_isless(ny, -1.0f) || __builtin_isgreater(nz, 1.0f) || __builtin_isless(nz, -1.0f);
}

// The projection of both forms: x, y, z of out, and the clip flag.
inline s32 project(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *v) {
  // The point goes through m to clip space, is divided by its w, then scaled and offset to the
  // screen. out->w is left to the callers.
  f32 p[4];
  apply(p, *m, v->x, v->y, v->z, v->w);
  const ZglVector &k = camera->screen_scale, &o = camera->screen_offset;
  f32 n[3], sc[3];
  // The common case can use plain float arithmetic once the ranges are known. A w of zero fails
  // the lower limit and takes the saturating branch.
  if (max_bits(p[0], p[1], p[2]) <= BITS_2P32 && abs_bits(p[3]) >= BITS_2M32 &&
      std::max(max_bits(k.x, k.y, k.z), max_bits(o.x, o.y, o.z)) <= BITS_2P56) {
    const f32 q = 1.0f / p[3];
    for (int i = 0; i < 3; ++i) n[i] = p[i] * q;
    // Multiplying x and y by 16 before truncation keeps four fraction bits: 100.25 pixels becomes
    // 1604. Depth is not scaled this way.
    sc[0] = 16.0f * (n[0] * k.x + o.x), sc[1] = 16.0f * (n[1] * k.y + o.y), sc[2] = n[2] * k.z + o.z;
  } else {
    // Near the eye plane or with extreme values: every step saturates.
    const f32 q = mmath_recip(p[3]);
    for (int i = 0; i < 3; ++i) n[i] = mmath_mul(p[i], q);
    const f32 *kk = &k.x, *oo = &o.x;
    // The sum is formed in double, so adding the offset cannot overflow before it is saturated.
    for (int i = 0; i < 3; ++i) sc[i] = mmath_saturate((double)mmath_mul(n[i], kk[i]) + oo[i]);
    sc[0] = mmath_mul(sc[0], 16.0f), sc[1] = mmath_mul(sc[1], 16.0f);
  }
  out->x = mmath_f2i(sc[0]);
  out->y = mmath_f2i(sc[1]);
  out->z = mmath_f2i(sc[2]);
  // The test uses the divided coordinates before screen scaling, so it does not depend on the size
  // of the screen.
  return outside_unit(n[0], n[1], n[2]) ? CLIPPED : 0;
}

// Composes and prints one tagged line; `colour` is the escape's number.
void debug_line(const char *colour, const char *format, va_list ap) {
  // The newline is added below, so callers' formats need none.
  char text[256];
  vsnprintf(text, sizeof text, format, ap);
  // The composed text is passed as an argument, not as the format, so percent signs in it print as
  // they are.
  printf("\x1b[1;%smMDMSG:\x1b[m %s\n", colour, text);
  fflush(stdout);
}

}  // namespace

extern "C" {

f32 MMathMakeRandom(void) { return (f32)zglSRand() * RAND_UNIT; }
f32 MMathMakeRandom2PI(void) { return (f32)zglSRand() * RAND_2PI; }

f32 MMathCalcRotNear(f32 from, f32 to) { return wrap_turn(from, to, true); }
f32 MMathCalcRotFar(f32 from, f32 to) { return wrap_turn(from, to, false); }

ZglVector *MMathCalcHermite(ZglVector *out, f32 t, const ZglVector *tangent0, const ZglVector *tangent1,
                            const ZglVector *p0, const ZglVector *p1) {
  const f32 t2 = t * t, t3 = t2 * t;
  // At t = 0 only h00 is 1 and at t = 1 only h01 is, so the curve meets p0 and p1 exactly. At t =
  // 0.5 the points weigh 0.5 each and the tangents 0.125 and -0.125.
  const f32 h00 = 2.0f * t3 - 3.0f * t2 + 1.0f, h01 = 3.0f * t2 - 2.0f * t3;
  const f32 h10 = t3 - 2.0f * t2 + t, h11 = t3 - t2;
  const f32 *a = &tangent0->x, *b = &tangent1->x, *c = &p0->x, *d = &p1->x;
  f32 r[3];
  for (int i = 0; i < 3; ++i) r[i] = h10 * a[i] + h11 * b[i] + h00 * c[i] + h01 * d[i];
  *out = {r[0], r[1], r[2], 1.0f};
  return out;
}

void MMathCalcHermitePrm(ZglVector *outTangent0, ZglVector *outTangent1, const ZglVector *p0, const ZglVector *p1,
                         const ZglVector *p2, const ZglVector *p3) {
  // Each tangent is half the chord between a point's two neighbours. For x values 0, 1, 3, 4 both
  // tangents are 1.5. They suit MMathCalcHermite with p1 and p2 as its end points.
  const f32 t0[3] = {(p2->x - p0->x) * 0.5f, (p2->y - p0->y) * 0.5f, (p2->z - p0->z) * 0.5f};
  const f32 t1[3] = {(p3->x - p1->x) * 0.5f, (p3->y - p1->y) * 0.5f, (p3->z - p1->z) * 0.5f};
  outTangent0->x = t0[0], outTangent0->y = t0[1], outTangent0->z = t0[2];
  outTangent1->x = t1[0], outTangent1->y = t1[1], outTangent1->z = t1[2];
}

ZglVector *MMathDeg2RadVector(ZglVector *out, const ZglVector *in) {
  *out = {in->x * DEG_TO_RAD, in->y * DEG_TO_RAD, in->z * DEG_TO_RAD, in->w};
  return out;
}

ZglVector *MMathDeg2RadVectorI(ZglVector *out, const MIVector *in) {
  // w is carried over as a bit pattern, not converted to a number; MMathRad2DegVectorI does the
  // reverse, so w survives a round trip through both.
  const ZglVector r = {(f32)in->x * DEG_TO_RAD, (f32)in->y * DEG_TO_RAD, (f32)in->z * DEG_TO_RAD,
                       pc_bits_f32((u32)in->w)};
  *out = r;
  return out;
}

ZglVector *MMathRad2DegVector(ZglVector *out, const ZglVector *in) {
  *out = {mmath_mul(in->x, RAD_TO_DEG), mmath_mul(in->y, RAD_TO_DEG), mmath_mul(in->z, RAD_TO_DEG), in->w};
  return out;
}

MIVector *MMathRad2DegVectorI(MIVector *out, const ZglVector *in) {
  // The conversion truncates instead of rounding: 89.99 degrees becomes 89, and -89.99 becomes
  // -89.
  const MIVector r = {mmath_f2i((double)in->x * RAD_TO_DEG), mmath_f2i((double)in->y * RAD_TO_DEG),
                      mmath_f2i((double)in->z * RAD_TO_DEG), (s32)pc_f32_bits(in->w)};
  *out = r;
  return out;
}

ZglVector *MMathNormalizeVector2(ZglVector *out, const ZglVector *in) {
  // For a zero vector k is the largest float, and zero times it is still zero, so no NaN appears.
  const f32 k = mmath_recip(length3(in->x, in->y, in->z));
  *out = {mmath_mul(in->x, k), mmath_mul(in->y, k), mmath_mul(in->z, k), 1.0f};
  return out;
}

f32 MMathCalcLength(const ZglVector *v) { return length3(v->x, v->y, v->z); }
f32 MMathCalcLengthXY(const ZglVector *v) { return length2(v->x, v->y); }
f32 MMathCalcLengthXZ(const ZglVector *v) { return length2(v->x, v->z); }
f32 MMathCalcLengthYZ(const ZglVector *v) { return length2(v->y, v->z); }
f32 MMathCalcDist(const ZglVector *a, const ZglVector *b) { return length3(b->x - a->x, b->y - a->y, b->z - a->z); }
f32 MMathCalcDistXZ(const ZglVector *a, const ZglVector *b) { return length2(b->x - a->x, b->z - a->z); }

void MMathCalcDirVector(ZglVector *out, const ZglVector *from, const ZglVector *to) {
  // The difference is taken into a local first, so out may be either point.
  const ZglVector d = {to->x - from->x, to->y - from->y, to->z - from->z, 0.0f};
  MMathNormalizeVector2(out, &d);
}

f32 MMathCalcDir(const ZglVector *from, const ZglVector *to) { return srsAtan2(to->x - from->x, to->z - from->z); }

ZglVector *MMathCalcAngle(ZglVector *out, const ZglVector *from, const ZglVector *to) {
  const ZglVector &a = from ? *from : McMathUnitVector, &b = to ? *to : McMathUnitVector;
  *out = angle_of(b.x - a.x, b.y - a.y, b.z - a.z);
  return out;
}

ZglVector *MMathCalcAngleCam(ZglVector *out, const ZglVector *from, const ZglVector *to) {
  // Only x and z are reversed. That turns the yaw by half a circle while the pitch stays that of
  // to - from, because the horizontal length ignores signs. A target straight ahead on +Z gives
  // yaw pi here and 0 in MMathCalcAngle.
  const ZglVector &a = from ? *from : McMathUnitVector, &b = to ? *to : McMathUnitVector;
  *out = angle_of(a.x - b.x, b.y - a.y, a.z - b.z);
  return out;
}

ZglVector *MMathAddRotateVectorY(ZglVector *out, f32 angle, const ZglVector *base, const ZglVector *v) {
  // The turn has the same sense as step_y: v = (0, 0, 1) at pi/2 lands on base + (1, 0, 0).
  const f32 c = zglCos(angle), s = zglSin(angle);
  const ZglVector r = {base->x + v->x * c + v->z * s, base->y + v->y, base->z - v->x * s + v->z * c, base->w};
  *out = r;
  return out;
}

ZglVector *MMathCalcOffset(ZglVector *out, const ZglVector *base, const ZglVector *polar) {
  // The yaw is relative to the heading in base->w, and polar->z is not read. With a heading of
  // pi/2, polar (0, 0, 0, 5) moves the point 5 along +X.
  const f32 h = polar->y + base->w, d = polar->w;
  const f32 cp = zglCos(polar->x), sp = zglSin(polar->x), ch = zglCos(h), sh = zglSin(h);
  const ZglVector r = {base->x + d * cp * sh, base->y + d * sp, base->z + d * cp * ch, base->w};
  *out = r;
  return out;
}

ZglVector *MMathCalcOffsetXYZ(ZglVector *out, const ZglVector *base, const ZglVector *offset) {
  // base->w serves as the heading here too, so an offset along Z moves the point the way base
  // faces.
  return MMathAddRotateVectorY(out, base->w, base, offset);
}

ZglVector *MMathSubVectorMulS(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 s) {
  *out = {(a->x - b->x) * s, (a->y - b->y) * s, (a->z - b->z) * s, a->w};
  return out;
}

ZglVector *MMathSubVectorDivS(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 s) {
  // One reciprocal serves all three components. With s zero, a difference of zero stays 0, and a
  // non-zero one becomes a very large number of its own sign, saturated if it goes past the range.
  const f32 k = mmath_recip(s);
  *out = {mmath_mul(a->x - b->x, k), mmath_mul(a->y - b->y, k), mmath_mul(a->z - b->z, k), a->w};
  return out;
}

// Each component has its own divisor, and a zero divisor gives the largest float even when the
// dividend is zero. MMathDivVectorS gives 0 for that dividend, so the two are not interchangeable
// at zero.
ZglVector *MMathDivVector(ZglVector *out, const ZglVector *a, const ZglVector *b) {
  *out = {mmath_div(a->x, b->x), mmath_div(a->y, b->y), mmath_div(a->z, b->z), a->w};
  return out;
}

ZglVector *MMathDivVectorS(ZglVector *out, const ZglVector *a, f32 s) {
  const f32 k = mmath_recip(s);
  *out = {mmath_mul(a->x, k), mmath_mul(a->y, k), mmath_mul(a->z, k), a->w};
  return out;
}

ZglVector *MMathDivVector4(ZglVector *out, const ZglVector *a, const ZglVector *b) {
  *out = {mmath_div(a->x, b->x), mmath_div(a->y, b->y), mmath_div(a->z, b->z), mmath_div(a->w, b->w)};
  return out;
}

ZglVector *MMathDivVectorS4(ZglVector *out, const ZglVector *a, f32 s) {
  const f32 k = mmath_recip(s);
  *out = {mmath_mul(a->x, k), mmath_mul(a->y, k), mmath_mul(a->z, k), mmath_mul(a->w, k)};
  return out;
}

// The first 12 bytes are x, y and z; w is ignored. Two NaNs with the same bits count as equal,
// unlike with the == operator.
s32 MMathIsVectorEqual(const ZglVector *a, const ZglVector *b) { return memcmp(a, b, 12) == 0; }
s32 MMathIsVectorEqual4(const ZglVector *a, const ZglVector *b) { return memcmp(a, b, 16) == 0; }

f32 MMathVectorDotProduct(const ZglVector *a, const ZglVector *b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// The order of the operands sets the sign: X crossed with Y gives +Z, and swapping them gives -Z.
ZglVector *MMathVectorCrossProduct(ZglVector *out, const ZglVector *a, const ZglVector *b) {
  *out = {a->y * b->z - b->y * a->z, b->x * a->z - a->x * b->z, a->x * b->y - b->x * a->y, 1.0f};
  return out;
}

ZglVector *MMathVectorInterpolation(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 t) {
  // t is not clamped, so values outside 0 to 1 extrapolate along the line through a and b.
  const f32 u = 1.0f - t;
  *out = {t * b->x + u * a->x, t * b->y + u * a->y, t * b->z + u * a->z, a->w};
  return out;
}

ZglVector *MMathSpecialVectorSub(ZglVector *out, const ZglVector *v, const ZglVector *base, f32 s) {
  // s counts in 512ths, so 512 applies the whole difference: with a null base and a zero v the
  // result is (0, 0, 1).
  const f32 k = s * SPECIAL_SUB_SCALE;
  const f32 bx = base ? base->x : 0.0f, by = base ? base->y : 0.0f, bz = base ? base->z : 0.0f;
  *out = {bx + k * (0.0f - v->x), by + k * (0.0f - v->y), bz + k * (1.0f - v->z), v->w};
  return out;
}

ZglMatrix *MMathRotateMatrixX(ZglMatrix *out, const ZglMatrix *m, f32 angle) {
  static const Step steps[] = {step_x};
  // The address of the single angle stands in for an array of one.
  return rotate(out, m, steps, &angle, 1);
}

ZglMatrix *MMathRotateMatrixY(ZglMatrix *out, const ZglMatrix *m, f32 angle) {
  static const Step steps[] = {step_y};
  return rotate(out, m, steps, &angle, 1);
}

ZglMatrix *MMathRotateMatrixZ(ZglMatrix *out, const ZglMatrix *m, f32 angle) {
  static const Step steps[] = {step_z};
  return rotate(out, m, steps, &angle, 1);
}

ZglMatrix *MMathRotateMatrixXY(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles) {
  static const Step steps[] = {step_x, step_y};
  // The angles must be listed in the same order as the steps, since rotate pairs them by index.
  const f32 a[] = {angles->x, angles->y};
  return rotate(out, m, steps, a, 2);
}

ZglMatrix *MMathRotateMatrixYX(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles) {
  static const Step steps[] = {step_y, step_x};
  const f32 a[] = {angles->y, angles->x};
  return rotate(out, m, steps, a, 2);
}

ZglMatrix *MMathRotateMatrixXYZ(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles) {
  static const Step steps[] = {step_x, step_y, step_z};
  const f32 a[] = {angles->x, angles->y, angles->z};
  return rotate(out, m, steps, a, 3);
}

ZglMatrix *MMathRotateMatrixYXZ(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles) {
  static const Step steps[] = {step_y, step_x, step_z};
  // The order is yaw, pitch, roll, so the angles are not in x, y, z order. The effect pool builds
  // its billboard matrix from the camera angles through this function.
  const f32 a[] = {angles->y, angles->x, angles->z};
  return rotate(out, m, steps, a, 3);
}

ZglVector *MMathApplyMatrix(ZglVector *out, const ZglMatrix *m, const ZglVector *v) {
  f32 r[4];
  apply(r, *m, v->x, v->y, v->z, v->w);
  *out = {r[0], r[1], r[2], r[3]};
  return out;
}

ZglMatrix *MMathMulMatrix(ZglMatrix *out, const ZglMatrix *a, const ZglMatrix *b) {
  ZglMatrix r;
  // Row i of the result is row i of b put through a, so a vector meets b first. The rows go to a
  // local because every one of them needs the whole of a.
  for (int i = 0; i < 4; ++i) apply(r.m[i], *a, b->m[i][0], b->m[i][1], b->m[i][2], b->m[i][3]);
  *out = r;
  return out;
}

ZglMatrix *MMathScaleMatrix(ZglMatrix *out, const ZglMatrix *m, const ZglVector *s) {
  const f32 k[4] = {s->x, s->y, s->z, s->w};
  ZglMatrix r;
  // Scaling by rows acts before m's own transform. Row 3 holds the translation, so s->w must be 1
  // for it to stay unchanged.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[i][j] * k[i];
  *out = r;
  return out;
}

ZglMatrix *MMathScaleMatrixS(ZglMatrix *out, const ZglMatrix *m, f32 s) {
  ZglMatrix r;
  // The w column is scaled as well: the identity times 2 takes (1, 0, 0, 1) to (2, 0, 0, 2).
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[i][j] * s;
  *out = r;
  return out;
}

ZglMatrix *MMathTranslateMatrix(ZglMatrix *out, const ZglMatrix *m, const ZglVector *t) {
  ZglMatrix r = *m;
  // Only row 3 changes. t passes through m as a point, so under a matrix that doubles x, a t of
  // (1, 0, 0) moves the origin by 2.
  apply(r.m[3], *m, t->x, t->y, t->z, 1.0f);
  *out = r;
  return out;
}

ZglMatrix *MMathCalcMatrixVector(ZglMatrix *out, const ZglVector *dir) {
  ZglMatrix r = McMathUnitMatrix;
  f32 h = 0.0f;
  // A vertical or zero direction has no heading, so the yaw step is skipped and h stays 0.
  if (!(dir->x == 0.0f && dir->z == 0.0f)) {
    step_y(r, srsAtan2(dir->x, dir->z));
    h = length2(dir->x, dir->z);
  }
  // With h zero, a dir of (0, 1, 0) pitches by pi/2 and takes Z onto (0, -1, 0).
  step_x(r, srsAtan2(dir->y, h));
  *out = r;
  return out;
}

ZglVector *MMathCalcVectorMatrix(ZglVector *out, const ZglMatrix *m) {
  // Row 2 is where m sends the Z axis; the x, y and z stored are its opposite.
  const Row &r2 = m->m[2];
  *out = {0.0f - r2[0], 0.0f - r2[1], 0.0f - r2[2], 1.0f - r2[3]};
  return out;
}

ZglVector *MMathCalcAngleMatrix(ZglVector *out, const ZglMatrix *m) {
  // Subtracting from 0.0f gives +0 for a zero element, where negation would give -0, and the sign
  // of a zero can matter to an arctangent. For the identity the direction is (0, 0, -1), a yaw of
  // pi.
  const Row &r2 = m->m[2];
  *out = angle_of(0.0f - r2[0], 0.0f - r2[1], 0.0f - r2[2]);
  return out;
}

MIVector *MMathRotTransPers(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *v) {
  // The clip flag is dropped, so a point outside the view still yields coordinates, with nothing
  // in out to mark it.
  project(out, camera, m, v);
  out->w = 0;
  return out;
}

s32 MMathRotTransPersClip(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *v) {
  const s32 flag = project(out, camera, m, v);
  out->w = flag;
  return flag;
}

void MOutputDebugString(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  debug_line("36", format, ap);
  va_end(ap);
}

void MOutputDebugStringWarn(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  debug_line("35", format, ap);
  // ap has been used up by the formatting in debug_line, so all that may follow is va_end.
  va_end(ap);
}

}  // extern "C"
