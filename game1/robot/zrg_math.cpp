/*
 * Vector, matrix, angle and random-number helpers, plus a matrix stack. Vectors are rows
 * multiplied from the left, so a matrix holds its axes in rows 0 to 2 and its position in row 3.
 * The rotate, translate and stack functions put the new step in front of the old matrix, so it
 * acts in that matrix's own axes. The stack and the random state are shared by all callers; clear
 * the stack before building on it.
 */
#include "game1/robot/zrg_math.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "game1/robot/rg_error.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../zrg_math.euc";
constexpr f32 kPi = 3.1415927f;
constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kRayTolerance = -0.0001f;
constexpr double kRandScale = 1.0 / 2147483648.0;  // 2^-31

const ZrgVector kZero = {0, 0, 0, 0};
const ZrgVector kX = {1, 0, 0, 0};
const ZrgVector kY = {0, 1, 0, 0};
const ZrgVector kZ = {0, 0, 1, 0};

struct ZrgMathState {
  ZrgMatrix stack[ZRG_MAT_STACK_SIZE];
  s32 top;
  u64 rand;
};
PC_OVL_BSS(12) ZrgMathState s_math;

// Leaves the fourth column alone; frame relies on ZrgUnitMatrix having set it.
void set_row(ZrgMatrix *m, int r, const ZrgVector &v) {
  m->m[r][0] = v.x;
  m->m[r][1] = v.y;
  m->m[r][2] = v.z;
}

// `r` . m for the matrix of rows r.
void pre_multiply(ZrgMatrix *out, const ZrgMatrix &r, const ZrgMatrix *m) { ZrgMulMatrix(out, m, &r); }

ZrgMatrix rot_x(f32 a) {
  const f32 c = cosf(a), s = sinf(a);
  return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}
ZrgMatrix rot_y(f32 a) {
  // Row 2 is the turned z axis, (sin a, 0, cos a), which makes ZrgCalcRotY the inverse of this
  // turn.
  const f32 c = cosf(a), s = sinf(a);
  return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}
ZrgMatrix rot_z(f32 a) {
  const f32 c = cosf(a), s = sinf(a);
  return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

void frame(ZrgMatrix *out, const ZrgVector &x, const ZrgVector &y, const ZrgVector &z) {
  ZrgUnitMatrix(out);
  set_row(out, 0, x);
  set_row(out, 1, y);
  set_row(out, 2, z);
}

// -pi..pi by whole turns. An infinite angle has no such value and reads as
// a NaN; far angles are brought near first, so the loops end.
f32 wrap_angle(f32 a) {
  if (!std::isfinite(a)) return std::numeric_limits<f32>::quiet_NaN();
  // At 1e9 neighbouring floats lie 64 apart, so taking off one turn would change nothing and the
  // loops below would never finish.
  if (fabsf(a) > 64 * kPi) a = fmodf(a, kTwoPi);
  while (a > kPi) a -= kTwoPi;
  while (a < -kPi) a += kTwoPi;
  return a;
}

// The largest draws round up to 1 in f32, so the range includes both 0 and 1.
f32 rand_unit() { return (f32)(ZrgRandInt() * kRandScale); }

// Gives (cos pitch * sin yaw, -sin pitch, cos pitch * cos yaw): a positive pitch points towards
// negative y. The result has length 1 and w 0.
void direction(ZrgVector *out, f32 pitch, f32 yaw) {
  ZrgMatrix m;
  ZrgUnitMatrix(&m);
  ZrgRotMatrixY(&m, &m, yaw);
  ZrgRotMatrixX(&m, &m, pitch);
  ZrgApplyVector(out, &m, &kZ);
}

}  // namespace

void ZrgSetVector(ZrgVector *v, f32 x, f32 y, f32 z, f32 w) { *v = {x, y, z, w}; }
void ZrgSetIVector(ZrgVector *v, s32 x, s32 y, s32 z, s32 w) { *v = {(f32)x, (f32)y, (f32)z, (f32)w}; }
// With w 1 the result is a point, which ZrgApplyVector moves by row 3. The integer form below sets
// w 0, so the same call leaves out the translation.
void ZrgSetVectorXYZ(ZrgVector *v, f32 x, f32 y, f32 z) { *v = {x, y, z, 1.0f}; }
void ZrgSetIVectorXYZ(ZrgVector *v, s32 x, s32 y, s32 z) { *v = {(f32)x, (f32)y, (f32)z, 0.0f}; }
void ZrgClearVector(ZrgVector *v) { *v = kZero; }
void ZrgUnitVector(ZrgVector *v) { *v = {0, 0, 0, 1.0f}; }
void ZrgCopyVector(ZrgVector *out, const ZrgVector *v) { *out = *v; }

void ZrgCopyVectorXYZ(ZrgVector *out, const ZrgVector *v) {
  out->x = v->x;
  out->y = v->y;
  out->z = v->z;
}

void ZrgAddVector(ZrgVector *out, const ZrgVector *a, const ZrgVector *b) {
  *out = {a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w};
}

// The XYZ forms of add, subtract and copy leave out's w untouched.
void ZrgAddVectorXYZ(ZrgVector *out, const ZrgVector *a, const ZrgVector *b) {
  const f32 x = a->x + b->x, y = a->y + b->y, z = a->z + b->z;
  out->x = x;
  out->y = y;
  out->z = z;
}

void ZrgSubVectorXYZ(ZrgVector *out, const ZrgVector *a, const ZrgVector *b) {
  const f32 x = a->x - b->x, y = a->y - b->y, z = a->z - b->z;
  out->x = x;
  out->y = y;
  out->z = z;
}

// Writes only x, y and z, whereas ZrgAddVector also sums w.
void ZrgSubVector(ZrgVector *out, const ZrgVector *a, const ZrgVector *b) { ZrgSubVectorXYZ(out, a, b); }

void ZrgScaleVector(ZrgVector *out, const ZrgVector *v, f32 s) { *out = {v->x * s, v->y * s, v->z * s, v->w * s}; }
void ZrgScaleVectorXYZ(ZrgVector *out, const ZrgVector *v, f32 s) { *out = {v->x * s, v->y * s, v->z * s, v->w}; }
void ZrgNegateVector(ZrgVector *out, const ZrgVector *v) { *out = {-v->x, -v->y, -v->z, v->w}; }

// t is the weight of a: 1 gives a, 0 gives b, and 0.25 gives a quarter of a plus three quarters of
// b. w is set to 1.
void ZrgLinearIntpVector(ZrgVector *out, const ZrgVector *a, const ZrgVector *b, f32 t) {
  const f32 u = 1.0f - t;
  *out = {t * a->x + u * b->x, t * a->y + u * b->y, t * a->z + u * b->z, 1.0f};
}

f32 ZrgLengthVector(const ZrgVector *v) { return sqrtf(v->x * v->x + v->y * v->y + v->z * v->z); }

// Returns the length before scaling. A zero vector gives zeros and 0 instead of a division by
// zero, and out's w is not written.
f32 ZrgNormalizeVector(ZrgVector *out, const ZrgVector *v) {
  const f32 len = ZrgLengthVector(v);
  if (len > 0) {
    const f32 x = v->x / len, y = v->y / len, z = v->z / len;
    out->x = x;
    out->y = y;
    out->z = z;
  } else {
    out->x = out->y = out->z = 0;
  }
  return len;
}

f32 ZrgInnerVectorXYZW(const ZrgVector *a, const ZrgVector *b) { return ZrgInnerVector(a, b) + a->w * b->w; }

const ZrgVector &ZrgVectorZero(void) { return kZero; }
const ZrgVector &ZrgVectorX(void) { return kX; }
const ZrgVector &ZrgVectorY(void) { return kY; }
const ZrgVector &ZrgVectorZ(void) { return kZ; }

void clearRgMatrix(ZrgMatrix *m) { memset(m, 0, sizeof *m); }

void ZrgUnitMatrix(ZrgMatrix *m) {
  clearRgMatrix(m);
  for (int i = 0; i < 4; ++i) m->m[i][i] = 1.0f;
}

void ZrgCopyMatrix(ZrgMatrix *dst, const ZrgMatrix *src) { *dst = *src; }

// Computes b times a, so a vector meets b first and a second. The product is built in a local,
// which lets out be either input, as the stack functions need.
void ZrgMulMatrix(ZrgMatrix *out, const ZrgMatrix *a, const ZrgMatrix *b) {
  ZrgMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = b->m[i][0] * a->m[0][j] + b->m[i][1] * a->m[1][j] + b->m[i][2] * a->m[2][j] + b->m[i][3] * a->m[3][j];
  *out = r;
}

// The full four-component product: row 3 is weighted by w, so directions with w 0 are turned but
// not moved.
void ZrgApplyVector(ZrgVector *out, const ZrgMatrix *m, const ZrgVector *v) {
  f32 r[4];
  for (int j = 0; j < 4; ++j) r[j] = v->x * m->m[0][j] + v->y * m->m[1][j] + v->z * m->m[2][j] + v->w * m->m[3][j];
  *out = {r[0], r[1], r[2], r[3]};
}

// Adds the position whatever w holds, and passes w through unchanged.
void ZrgRotVector(ZrgVector *out, const ZrgMatrix *m, const ZrgVector *v) {
  f32 r[3];
  for (int j = 0; j < 3; ++j) r[j] = v->x * m->m[0][j] + v->y * m->m[1][j] + v->z * m->m[2][j] + m->m[3][j];
  *out = {r[0], r[1], r[2], v->w};
}

// Moves along the matrix's own axes. After a quarter turn by rot_y, row 2 is (1, 0, 0), so v = (0,
// 0, 1) moves the position by 1 in x.
void ZrgTransMatrix(ZrgMatrix *out, const ZrgMatrix *m, const ZrgVector *v) {
  ZrgMatrix r = *m;
  for (int j = 0; j < 3; ++j) r.m[3][j] += v->x * m->m[0][j] + v->y * m->m[1][j] + v->z * m->m[2][j];
  *out = r;
}

void ZrgRotMatrixX(ZrgMatrix *out, const ZrgMatrix *m, f32 a) { pre_multiply(out, rot_x(a), m); }
void ZrgRotMatrixY(ZrgMatrix *out, const ZrgMatrix *m, f32 a) { pre_multiply(out, rot_y(a), m); }
void ZrgRotMatrixZ(ZrgMatrix *out, const ZrgMatrix *m, f32 a) { pre_multiply(out, rot_z(a), m); }

// Valid only for a rotation plus a translation, because the transpose stands in for the inverse;
// scaled axes would not cancel. The product takes the position off first and then turns back.
void ZrgInvMatrix(ZrgMatrix *out, const ZrgMatrix *m) {
  ZrgMatrix rt, t;
  ZrgUnitMatrix(&rt);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rt.m[i][j] = m->m[j][i];
  ZrgUnitMatrix(&t);
  t.m[3][0] = -m->m[3][0];
  t.m[3][1] = -m->m[3][1];
  t.m[3][2] = -m->m[3][2];
  t.m[3][3] = m->m[3][3];
  ZrgMulMatrix(out, &rt, &t);
}

// (0, 0, 1) gives 0 and (1, 0, 0) gives pi/2. The height is ignored, and a vector with no x or z
// gives 0.
f32 ZrgCalcRotY(const ZrgVector *v) { return atan2f(v->x, v->z); }

// The z axis keeps its direction exactly, and up only settles the turn about it. The second outer
// product rebuilds y at right angles to both. If up is parallel to z, or either is zero, the x and
// y rows come out zero.
void ZrgCalcMatrixYtoZ(ZrgMatrix *out, const ZrgVector *z, const ZrgVector *up) {
  ZrgVector Z, X, Y;
  ZrgNormalizeVector(&Z, z);
  ZrgOuterVector(&X, up, &Z);
  ZrgNormalizeVector(&X, &X);
  ZrgOuterVector(&Y, &Z, &X);
  frame(out, X, Y, Z);
}

// Here y is the exact axis and hint only steers z. As in the other three builders, a hint parallel
// to the exact axis leaves two zero rows.
void ZrgCalcMatrixZtoY(ZrgMatrix *out, const ZrgVector *hint, const ZrgVector *y) {
  ZrgVector Z, X, Y;
  ZrgNormalizeVector(&Y, y);
  ZrgOuterVector(&X, &Y, hint);
  ZrgNormalizeVector(&X, &X);
  ZrgOuterVector(&Z, &X, &Y);
  frame(out, X, Y, Z);
}

void ZrgCalcMatrixXtoY(ZrgMatrix *out, const ZrgVector *x, const ZrgVector *hint) {
  ZrgVector Z, X, Y;
  ZrgNormalizeVector(&X, x);
  ZrgOuterVector(&Z, x, hint);
  ZrgNormalizeVector(&Z, &Z);
  ZrgOuterVector(&Y, &Z, &X);
  frame(out, X, Y, Z);
}

void ZrgCalcMatrixXtoZ(ZrgMatrix *out, const ZrgVector *x, const ZrgVector *hint) {
  ZrgVector Z, X, Y;
  ZrgNormalizeVector(&X, x);
  ZrgOuterVector(&Y, hint, x);
  ZrgNormalizeVector(&Y, &Y);
  ZrgOuterVector(&Z, &X, &Y);
  frame(out, X, Y, Z);
}

ZrgMatrix *ZrgClearMatStack(void) {
  // Entry 0 must become the unit matrix before use, since products with a zeroed matrix stay zero.
  s_math.top = 0;
  ZrgUnitMatrix(&s_math.stack[0]);
  return &s_math.stack[0];
}

ZrgMatrix *ZrgTopMatStack(void) { return &s_math.stack[s_math.top]; }

ZrgMatrix *ZrgPushMatStack(void) {
  if (s_math.top + 1 >= ZRG_MAT_STACK_SIZE) {
    assert_prog("matrix stack overflow", kFile, __LINE__);
    return ZrgTopMatStack();
  }
  // The new top starts as a copy, so later steps build on the parent and a pop brings the parent
  // back unchanged.
  s_math.stack[s_math.top + 1] = s_math.stack[s_math.top];
  ++s_math.top;
  return ZrgTopMatStack();
}

ZrgMatrix *ZrgPopMatStack(void) {
  if (s_math.top <= 0) {
    assert_prog("matrix stack underflow", kFile, __LINE__);
    return ZrgTopMatStack();
  }
  --s_math.top;
  return ZrgTopMatStack();
}

ZrgMatrix *ZrgSetTopMatStack(const ZrgMatrix *m) {
  *ZrgTopMatStack() = *m;
  return ZrgTopMatStack();
}

void ZrgCopyMatStack(ZrgMatrix *out) { *out = *ZrgTopMatStack(); }

ZrgMatrix *ZrgMulMatStack(const ZrgMatrix *m) {
  ZrgMatrix *top = ZrgTopMatStack();
  ZrgMulMatrix(top, top, m);
  return top;
}

// Sends the point through the current top and stores the result as the new position, leaving the
// axis rows alone.
ZrgMatrix *ZrgTransMatStack(f32 x, f32 y, f32 z) {
  ZrgMatrix *top = ZrgTopMatStack();
  const ZrgVector p = {x, y, z, 1.0f};
  ZrgVector r;
  ZrgApplyVector(&r, top, &p);
  top->m[3][0] = r.x;
  top->m[3][1] = r.y;
  top->m[3][2] = r.z;
  top->m[3][3] = r.w;
  return top;
}

ZrgMatrix *ZrgRotMatStack(f32 ax, f32 ay, f32 az) {
  ZrgMatrix *top = ZrgTopMatStack();
  // Each step goes in front of the last, so a vector is turned about z first, then x, then y, and
  // then by the old top.
  ZrgRotMatrixY(top, top, ay);
  ZrgRotMatrixX(top, top, ax);
  ZrgRotMatrixZ(top, top, az);
  return top;
}

int zrg_mat_stack_depth(void) { return s_math.top; }

// The order of the points decides which way the normal faces. Points on one line give a zero
// normal.
void ZrgCalcPlaneNorm(ZrgVector *out, const ZrgVector *p0, const ZrgVector *p1, const ZrgVector *p2) {
  ZrgVector e0, e1;
  ZrgSubVectorXYZ(&e0, p1, p0);
  ZrgSubVectorXYZ(&e1, p2, p1);
  ZrgOuterVector(out, &e0, &e1);
  ZrgNormalizeVector(out, out);
  out->w = 1.0f;
}

void ZrgCalcPlane(ZrgVector *out, const ZrgVector *p0, const ZrgVector *p1, const ZrgVector *p2) {
  ZrgCalcPlaneNorm(out, p0, p1, p2);
  // Makes normal . p + w zero for points on the plane: with normal (0, 1, 0) and p0 at height 5, w
  // is -5.
  out->w = -ZrgInnerVector(out, p0);
}

// Tests the stretch from origin to origin + d, not an endless ray, and only from the side the
// normal faces. t is the fraction of d travelled. It is left unwritten when an edge or facing test
// fails, but is written when the plane is met outside the stretch.
int ZrgIsTriIntersectedByRay(const ZrgVector *origin, const ZrgVector *d, const ZrgVector tri[3], f32 *t) {
  ZrgVector edge[3];
  ZrgSubVectorXYZ(&edge[0], &tri[1], &tri[0]);
  ZrgSubVectorXYZ(&edge[1], &tri[2], &tri[1]);
  ZrgSubVectorXYZ(&edge[2], &tri[0], &tri[2]);
  for (int i = 0; i < 3; ++i) {
    ZrgVector rel, side;
    ZrgSubVectorXYZ(&rel, origin, &tri[i]);
    ZrgOuterVector(&side, &edge[i], d);
    // The origin must lie on the inner side of the plane through each edge along d. The small
    // negative limit still accepts a ray that runs exactly through an edge.
    if (ZrgInnerVector(&rel, &side) <= kRayTolerance) return 0;
  }
  ZrgVector n;
  ZrgOuterVector(&n, &edge[0], &edge[1]);
  const f32 k = ZrgInnerVector(&n, d);
  // Rejects rays that run along the plane or come from behind, so k is never zero in the division
  // below.
  if (k >= kRayTolerance) return 0;
  // From height 4 with d = (0, -8, 0), onto a plane at height 0 with n = (0, 1, 0), k is -8 and
  // hit is 0.5.
  const f32 hit = -(ZrgInnerVector(&n, origin) - ZrgInnerVector(&n, &tri[0])) / k;
  *t = hit;
  return hit >= 0 && hit < 1 ? 1 : 0;
}

// Eight sectors, each pi/4 wide and centred on its direction, so 0 covers -pi/8 to pi/8; 0.5 gives
// 1 and -0.5 gives 7. A NaN fails every comparison and also ends at 7.
int ZrgQuantAngle(f32 a) {
  a = wrap_angle(a);
  const f32 s = kPi / 8;
  if (a >= -s && a < s) return 0;
  if (a >= s && a < 3 * s) return 1;
  if (a >= 3 * s && a < 5 * s) return 2;
  if (a >= 5 * s && a < 7 * s) return 3;
  if (a >= 7 * s || a < -7 * s) return 4;
  if (a >= -7 * s && a < -5 * s) return 5;
  if (a >= -5 * s && a < -3 * s) return 6;
  return 7;
}

f32 zrg_wrap_angle(f32 a) { return wrap_angle(a); }

int ZrgQuantAngle4(f32 a) {
  a = wrap_angle(a);
  if (std::isnan(a)) return -1;
  const f32 q = kPi / 4;
  if (a >= -q && a < q) return 0;
  if (a >= q && a < 3 * q) return 1;
  // This sector lies across the seam at pi and -pi, so it needs a test at each end. 3 gives 2, and
  // so does -3.
  if (a >= 3 * q || a < -3 * q) return 2;
  return 3;
}

// The same seed repeats the same sequence, as long as the callers draw in the same order.
void zrg_rand_seed(u32 seed) { s_math.rand = seed; }

// A 64-bit linear congruential step; the high 31 bits are the draw.
s32 ZrgRandInt(void) {
  s_math.rand = s_math.rand * 6364136223846793005ull + 1442695040888963407ull;
  // The shift leaves 31 bits, so the result is 0 to 2147483647 and never negative.
  return (s32)(s_math.rand >> 33);
}

// The result stays below hi when hi is above lo; a draw that rounds up to hi is moved to the next
// float down. Equal bounds give lo.
f32 ZrgRand(f32 lo, f32 hi) {
  const f32 x = lo + (f32)(ZrgRandInt() * kRandScale * (double)(hi - lo));
  // Float rounding can reach hi itself.
  return x < hi || !(hi > lo) ? x : nextafterf(hi, lo);
}

s32 ZrgRandIntRange(s32 lo, s32 hi) {
  if (hi <= lo) return lo;
  // hi is excluded: lo = -3 and hi = 4 span 7 values, -3 to 3. The 64-bit subtraction keeps a wide
  // range such as -2000000000 to 2000000000 from overflowing.
  return (s32)(lo + (s64)((u32)ZrgRandInt() % (u32)((s64)hi - lo)));
}

void ZrgRandVector(ZrgVector *out) {
  // Separate statements fix which draw becomes the pitch. Inside one argument list the order would
  // be up to the compiler, and a seed could give different vectors.
  const f32 u1 = rand_unit();
  const f32 u2 = rand_unit();
  direction(out, kPi * u1 - kPi / 2, kTwoPi * u2 - kPi);
}

// rx and ry are full widths centred on the z axis: rx = pi/2 allows a pitch from -pi/4 to pi/4,
// and zero for both gives the z axis itself.
void ZrgRandVectorRange(ZrgVector *out, f32 rx, f32 ry) {
  const f32 u1 = rand_unit();
  const f32 u2 = rand_unit();
  direction(out, u1 * rx - rx / 2, u2 * ry - ry / 2);
}
