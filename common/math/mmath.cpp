/*
 * Provides the vector, matrix, projection and debug print routines. Results are gathered in full
 * before the output is written, which is what lets an input double as the output. The named
 * rotation entries choose an axis list and angles and run cmn_mmath_rotate, which applies step
 * once per axis; step takes its sine and cosine from the VU0 routine, so a rotation disturbs VU0
 * registers. cmn_rot_trans_pers has a plain float path for ordinary values and a saturating path
 * for the rest.
 */
#include "common/math/mmath.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/math/scalar.h"

namespace {

constexpr s32 CLIPPED = 0x8000;

// With the sign cleared, float bit patterns compare as integers in the order of their magnitudes.
// Infinity and NaN sort above every finite value, so an upper bound on these bits rejects both.
inline u32 abs_bits(f32 v) { return pc_f32_bits(v) & 0x7FFFFFFFu; }
inline u32 max_bits(f32 a, f32 b, f32 c) { return std::max(abs_bits(a), std::max(abs_bits(b), abs_bits(c))); }

// Magnitudes within which the projection's float arithmetic cannot leave
// the float range: |p| <= 2^32 and |w| >= 2^-32 keep |n| <= 2^64, and the
// screen vectors within 2^56 keep 16 * (n * scale + offset) below 2^124.
constexpr u32 BITS_2P32 = 0x4F800000u, BITS_2M32 = 0x2F800000u, BITS_2P56 = 0x5B800000u;

// A value of exactly 1 or -1 is inside. The quiet comparisons are false for NaN, so a NaN
// component does not set the flag.
inline bool outside_unit(f32 nx, f32 ny, f32 nz) {
  return __builtin_isgreater(nx, 1.0f) || __builtin_isless(nx, -1.0f) || __builtin_isgreater(ny, 1.0f) ||
         __builtin_isless(ny, -1.0f) || __builtin_isgreater(nz, 1.0f) || __builtin_isless(nz, -1.0f);
}

constexpr f32 RAD_TO_DEG = 57.29578f;
const ZglMatrix UNIT = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// A rotation step on the rows of r, from the rows as they were before it
// (all four components). The Y step turns the other way round.
void step(ZglMatrix &r, u8 axis, f32 a) {
  // The two rows each axis mixes; the axis's own row is left as it is. The table is indexed
  // directly, so axis must be 0, 1 or 2.
  static const int rows[3][2] = {{1, 2}, {0, 2}, {0, 1}};
  const int I = rows[axis][0], J = rows[axis][1];
  const f32 c = cmn_vu0_trig(CMN_VU0_COS, a, false), sn = cmn_vu0_trig(CMN_VU0_SIN, a, false);
  // A quarter turn of the identity shows the signs: about Z, row 0 becomes about (0, 1, 0, 0) and
  // row 1 (-1, 0, 0, 0); about Y, row 0 becomes (0, 0, -1, 0) and row 2 (1, 0, 0, 0).
  const f32 s = axis == 1 ? -sn : sn;
  for (int k = 0; k < 4; ++k) {
    const f32 ri = r.m[I][k], rj = r.m[J][k];
    r.m[I][k] = c * ri + s * rj;
    r.m[J][k] = c * rj - s * ri;
  }
}

// Composes and prints one tagged line; `colour` is the escape's number.
void debug_line(const char *colour, const char *format, va_list ap) {
  char text[256];
  vsnprintf(text, sizeof text, format, ap);
  printf("\x1b[1;%smMDMSG:\x1b[m %s\n", colour, text);
  fflush(stdout);
}

}  // namespace

s32 cmn_rot_trans_pers(MIVector *out, const ZglVector &k, const ZglVector &o, const ZglMatrix *m,
                       const ZglVector *v) {
  f32 p[4];
  mmath_apply(p, *m, v->x, v->y, v->z, v->w);
  f32 n[3], sc[3];
  // Compares bit patterns, so a w of zero fails the lower bound and the plain division below never
  // sees it.
  if (max_bits(p[0], p[1], p[2]) <= BITS_2P32 && abs_bits(p[3]) >= BITS_2M32 &&
      std::max(max_bits(k.x, k.y, k.z), max_bits(o.x, o.y, o.z)) <= BITS_2P56) {
    const f32 q = 1.0f / p[3];
    for (int i = 0; i < 3; ++i) n[i] = p[i] * q;
    // For example p.x 1 with w 2 gives n.x 0.5; a scale of 320 and an offset of 2048 then give 16
    // * 2208 = 35328. Depth is not put into sixteenths.
    sc[0] = 16.0f * (n[0] * k.x + o.x), sc[1] = 16.0f * (n[1] * k.y + o.y), sc[2] = n[2] * k.z + o.z;
  } else {
    // Near the eye plane or with extreme values: every step saturates.
    const f32 q = mmath_recip(p[3]);
    for (int i = 0; i < 3; ++i) n[i] = mmath_mul(p[i], q);
    const f32 *kk = &k.x, *oo = &o.x;
    // The product is saturated first and the offset added in double, so the sum cannot become
    // infinite before it is saturated in turn.
    for (int i = 0; i < 3; ++i) sc[i] = mmath_saturate((double)mmath_mul(n[i], kk[i]) + oo[i]);
    sc[0] = mmath_mul(sc[0], 16.0f), sc[1] = mmath_mul(sc[1], 16.0f);
  }
  out->x = mmath_f2i(sc[0]);
  out->y = mmath_f2i(sc[1]);
  out->z = mmath_f2i(sc[2]);
  return outside_unit(n[0], n[1], n[2]) ? CLIPPED : 0;
}

s32 cmn_rot_trans_pers_clip(MIVector *out, const ZglVector &scale, const ZglVector &offset, const ZglMatrix *m,
                            const ZglVector *v) {
  const s32 flag = cmn_rot_trans_pers(out, scale, offset, m, v);
  out->w = flag;
  return flag;
}

ZglMatrix *cmn_mmath_rotate(ZglMatrix *out, const ZglMatrix *m, const u8 *axes, const f32 *angles, int n) {
  ZglMatrix r = m ? *m : UNIT;
  for (int i = 0; i < n; ++i) step(r, axes[i], angles[i]);
  *out = r;
  return out;
}

ZglVector *cmn_mmath_hermite(ZglVector *out, f32 t, const ZglVector *tangent0, const ZglVector *tangent1,
                             const ZglVector *p0, const ZglVector *p1) {
  const f32 t2 = t * t, t3 = t2 * t;
  // The weights at t 0 leave just p0 and at t 1 just p1. At t 0.5 the points weigh 0.5 each and
  // the tangents 0.125 and -0.125.
  const f32 h00 = 2.0f * t3 - 3.0f * t2 + 1.0f, h01 = 3.0f * t2 - 2.0f * t3;
  const f32 h10 = t3 - 2.0f * t2 + t, h11 = t3 - t2;
  const f32 *a = &tangent0->x, *b = &tangent1->x, *c = &p0->x, *d = &p1->x;
  f32 r[3];
  for (int i = 0; i < 3; ++i) r[i] = h10 * a[i] + h11 * b[i] + h00 * c[i] + h01 * d[i];
  *out = {r[0], r[1], r[2], 1.0f};
  return out;
}

extern "C" {

MIVector *MMathRad2DegVectorI(MIVector *out, const ZglVector *in) {
  // 1.0 radian gives 57 and -1.0 gives -57, as truncation is toward zero. w is moved as raw bits,
  // so 1.0f arrives as 0x3F800000.
  const MIVector r = {mmath_f2i(mmath_mul(in->x, RAD_TO_DEG)), mmath_f2i(mmath_mul(in->y, RAD_TO_DEG)),
                      mmath_f2i(mmath_mul(in->z, RAD_TO_DEG)), (s32)pc_f32_bits(in->w)};
  *out = r;
  return out;
}

ZglMatrix *MMathRotateMatrixX(ZglMatrix *out, const ZglMatrix *m, f32 angle) {
  static const u8 axes[] = {0};
  return cmn_mmath_rotate(out, m, axes, &angle, 1);
}

ZglMatrix *MMathRotateMatrixY(ZglMatrix *out, const ZglMatrix *m, f32 angle) {
  static const u8 axes[] = {1};
  return cmn_mmath_rotate(out, m, axes, &angle, 1);
}

ZglMatrix *MMathRotateMatrixZ(ZglMatrix *out, const ZglMatrix *m, f32 angle) {
  static const u8 axes[] = {2};
  return cmn_mmath_rotate(out, m, axes, &angle, 1);
}

ZglMatrix *MMathRotateMatrixXY(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles) {
  static const u8 axes[] = {0, 1};
  const f32 a[] = {angles->x, angles->y};
  return cmn_mmath_rotate(out, m, axes, a, 2);
}

ZglMatrix *MMathRotateMatrixYX(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles) {
  static const u8 axes[] = {1, 0};
  // Angles are matched to axes by position, so this list must keep the same order as the axis
  // list.
  const f32 a[] = {angles->y, angles->x};
  return cmn_mmath_rotate(out, m, axes, a, 2);
}

ZglMatrix *MMathRotateMatrixXYZ(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles) {
  static const u8 axes[] = {0, 1, 2};
  const f32 a[] = {angles->x, angles->y, angles->z};
  return cmn_mmath_rotate(out, m, axes, a, 3);
}

ZglMatrix *MMathRotateMatrixYXZ(ZglMatrix *out, const ZglMatrix *m, const ZglVector *angles) {
  static const u8 axes[] = {1, 0, 2};
  const f32 a[] = {angles->y, angles->x, angles->z};
  return cmn_mmath_rotate(out, m, axes, a, 3);
}

ZglMatrix *MMathMulMatrix(ZglMatrix *out, const ZglMatrix *a, const ZglMatrix *b) {
  ZglMatrix r;
  // Row i of the result is row i of b carried through a. The rows are collected in r because a is
  // read again for each one and out may be a.
  for (int i = 0; i < 4; ++i) mmath_apply(r.m[i], *a, b->m[i][0], b->m[i][1], b->m[i][2], b->m[i][3]);
  *out = r;
  return out;
}

void MMathCalcHermitePrm(ZglVector *outTangent0, ZglVector *outTangent1, const ZglVector *p0, const ZglVector *p1,
                         const ZglVector *p2, const ZglVector *p3) {
  // Each tangent is half the step between a point's two neighbours: p0.x 0 and p2.x 4 give 2.
  const f32 t0[3] = {(p2->x - p0->x) * 0.5f, (p2->y - p0->y) * 0.5f, (p2->z - p0->z) * 0.5f};
  const f32 t1[3] = {(p3->x - p1->x) * 0.5f, (p3->y - p1->y) * 0.5f, (p3->z - p1->z) * 0.5f};
  outTangent0->x = t0[0], outTangent0->y = t0[1], outTangent0->z = t0[2];
  outTangent1->x = t1[0], outTangent1->y = t1[1], outTangent1->z = t1[2];
}

ZglVector *MMathNormalizeVector2(ZglVector *out, const ZglVector *in) {
  const f32 k = mmath_recip(mmath_length3(in->x, in->y, in->z));
  *out = {mmath_mul(in->x, k), mmath_mul(in->y, k), mmath_mul(in->z, k), 1.0f};
  return out;
}

f32 MMathCalcLength(const ZglVector *v) { return mmath_length3(v->x, v->y, v->z); }
f32 MMathCalcDist(const ZglVector *a, const ZglVector *b) {
  return mmath_length3(b->x - a->x, b->y - a->y, b->z - a->z);
}
f32 MMathCalcDistXZ(const ZglVector *a, const ZglVector *b) { return mmath_length2(b->x - a->x, b->z - a->z); }

ZglVector *MMathSubVectorMulS(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 s) {
  *out = {(a->x - b->x) * s, (a->y - b->y) * s, (a->z - b->z) * s, a->w};
  return out;
}

ZglVector *MMathDivVectorS(ZglVector *out, const ZglVector *a, f32 s) {
  const f32 k = mmath_recip(s);
  *out = {mmath_mul(a->x, k), mmath_mul(a->y, k), mmath_mul(a->z, k), a->w};
  return out;
}

// The 12 bytes are x, y and z, so w is ignored; NaNs with the same bits count as equal.
s32 MMathIsVectorEqual(const ZglVector *a, const ZglVector *b) { return memcmp(a, b, 12) == 0; }

f32 MMathVectorDotProduct(const ZglVector *a, const ZglVector *b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

ZglVector *MMathVectorCrossProduct(ZglVector *out, const ZglVector *a, const ZglVector *b) {
  *out = {a->y * b->z - b->y * a->z, b->x * a->z - a->x * b->z, a->x * b->y - b->x * a->y, 1.0f};
  return out;
}

ZglVector *MMathVectorInterpolation(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 t) {
  const f32 u = 1.0f - t;
  *out = {t * b->x + u * a->x, t * b->y + u * a->y, t * b->z + u * a->z, a->w};
  return out;
}

ZglVector *MMathApplyMatrix(ZglVector *out, const ZglMatrix *m, const ZglVector *v) {
  f32 r[4];
  mmath_apply(r, *m, v->x, v->y, v->z, v->w);
  *out = {r[0], r[1], r[2], r[3]};
  return out;
}

ZglMatrix *MMathScaleMatrix(ZglMatrix *out, const ZglMatrix *m, const ZglVector *s) {
  // w scales row 3, the translation, so 1 there leaves the origin where m puts it.
  const f32 k[4] = {s->x, s->y, s->z, s->w};
  ZglMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[i][j] * k[i];
  *out = r;
  return out;
}

ZglMatrix *MMathTranslateMatrix(ZglMatrix *out, const ZglMatrix *m, const ZglVector *t) {
  ZglMatrix r = *m;
  // Replaces row 3 with t carried through m; t's own w is not read. r is a separate copy because
  // mmath_apply must not write into the matrix it reads.
  mmath_apply(r.m[3], *m, t->x, t->y, t->z, 1.0f);
  *out = r;
  return out;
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
  va_end(ap);
}

}  // extern "C"
