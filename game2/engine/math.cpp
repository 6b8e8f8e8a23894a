/*
 * Implements the second game's vector, matrix and angle routines on top of an emulated VU0
 * register file. A typical VU0 routine copies its operands into `vf`, computes there, stores the
 * result to memory and then restores VF0. Because operands are loaded before `dst` is written,
 * `dst` may be one of the inputs in those routines. The registers are shared state: what a routine
 * leaves in them is visible to the next caller, so changing which register holds a value changes
 * behaviour even if the returned result stays equal.
 */
#include "game2/engine/math.h"

#include <cmath>
#include <cstring>

#include "common/engine/dma.h"
#include "common/math/matrix_stack.h"
#include "common/math/quat_interp.h"
#include "game2/engine/studio.h"
#include "platform/console/log.h"
#include "platform/console/program.h"
#include "platform/console/vu0.h"

extern "C" {
const ZglMatrix zglIdentityMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
// Column 3 is all ones, so a row vector times this matrix keeps x, y and z and gets w = x + y + z
// + w: (2, 3, 4, 1) becomes (2, 3, 4, 10).
const ZglMatrix zglUnit4sMatrix = {{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}}};
const ZglMatrix tiVu0IdentityMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
// Quadword-aligned: it goes out by DMA from its own address.
alignas(16) u32 zglVu0ResidentMicroprogram[1824 / 4];
}

namespace {

f32 (&vf)[32][4] = pc_vu0.vf;

constexpr f32 PI = 3.1415927f, TWO_PI = 6.2831855f;
// VU0's VI01: the address the VU1 register readers point it at.
constexpr u32 VU0_VI01 = 1;
constexpr u32 VU1_CONTROL_REGS = 0x430, VU1_INTEGER_REGS = 0x420;

inline const f32 *L(const ZglVector *v) { return &v->x; }
inline void store(ZglVector *dst, const f32 *r) { memcpy(dst, r, 16); }
// On the real VU0, VF0 is a constant; here it is an ordinary array slot that can be overwritten,
// so routines put it back before they return.
inline void restore_vf0() { vf[0][0] = vf[0][1] = vf[0][2] = 0.0f, vf[0][3] = 1.0f; }

// The normalisation multiplier of a sum of squares: the largest float for 0.
inline f32 norm_q(f32 sum) {
  // For (3, 0, 4) the sum is 25, the length 5 and the multiplier 0.2. A zero sum must not divide:
  // the finite maximum times zero components leaves a zero vector instead of NaNs.
  const f32 len = std::sqrt(std::fabs(sum));
  const f32 q = len == 0.0f ? CMN_VU_MAX : 1.0f / len;
  // The control registers hold raw words, so Q is stored as the float's bit pattern, not converted
  // to an integer.
  pc_vu0.ctrl[VU0_CTRL_Q] = pc_f32_bits(q);
  return q;
}

// xyz of a and b combined lane by lane, w from a; `three` keeps a in VF02,
// b in VF03 and the result in VF04, otherwise the result replaces a in VF02.
template <typename Op>
ZglVector *vu0_xyz(ZglVector *dst, const ZglVector *a, const ZglVector *b, bool three, Op op) {
  // Both operands are loaded before anything is stored, so `dst` may be `a` or `b`. Working in
  // place in VF02 is sound because lane i of the result reads only lane i of the operands.
  memcpy(vf[2], L(a), 16);
  memcpy(vf[3], L(b), 16);
  f32 *r = three ? vf[4] : vf[2];
  // VF04 still holds an earlier value, so a's w has to be copied in; in the two-register form the
  // result already sits on top of a and its w is simply left alone.
  if (three) r[3] = vf[2][3];
  for (int i = 0; i < 3; ++i) r[i] = op(vf[2][i], vf[3][i]);
  store(dst, r);
  restore_vf0();
  return dst;
}

// The cross product as the VU forms it: left-hand products in ACC, the
// right-hand ones subtracted; VF01 a (then the result), VF02 b.
void vu0_outer(const f32 *a, const f32 *b) {
  memcpy(vf[1], a, 16);
  memcpy(vf[2], b, 16);
  pc_vu0.acc[0] = vf[1][1] * vf[2][2];
  pc_vu0.acc[1] = vf[1][2] * vf[2][0];
  pc_vu0.acc[2] = vf[1][0] * vf[2][1];
  // The result goes through a local because the lanes read each other's inputs from VF01. Example:
  // (1, 0, 0) x (0, 1, 0) gives ACC (0, 0, 1), nothing is subtracted, and the result is (0, 0, 1).
  const f32 r[3] = {pc_vu0.acc[0] - vf[2][1] * vf[1][2], pc_vu0.acc[1] - vf[2][2] * vf[1][0],
                    pc_vu0.acc[2] - vf[2][0] * vf[1][1]};
  // Only 12 bytes are copied, which is how a's w survives as the w of the cross product.
  memcpy(vf[1], r, sizeof r);
}

// VF01.xyz normalised with the squares summed as (x^2 + z^2) + y^2.
void vu0_normalise_vf1() {
  const f32 *v = vf[1];
  // Float addition is not associative, so this grouping can differ in the last bit from the (x^2 +
  // y^2) + z^2 used by `zglVectorNormal_00292E90`; keep the two apart.
  const f32 q = norm_q((v[0] * v[0] + v[2] * v[2]) + v[1] * v[1]);
  for (int i = 0; i < 3; ++i) vf[1][i] *= q;
}

// (p0 - p1) x (p2 - p1) into VF01 with w = p0.w; VF03 holds p1.
void vu0_plane(const ZglVector *p0, const ZglVector *p1, const ZglVector *p2) {
  f32 u[4], v[4];
  memcpy(vf[3], L(p1), 16);
  for (int i = 0; i < 4; ++i) {
    // p0's w travels in u[3] so that `vu0_outer` leaves it in VF01.w. With p0 = (1, 0, 0), p1 at
    // the origin and p2 = (0, 1, 0), the normal is (0, 0, 1).
    u[i] = i < 3 ? L(p0)[i] - vf[3][i] : L(p0)[3];
    v[i] = i < 3 ? L(p2)[i] - vf[3][i] : L(p2)[3];
  }
  vu0_outer(u, v);
}

}  // namespace

extern "C" {
f32 zglSin(f32 angle);
f32 zglCos(f32 angle);
}

namespace {

ZglMatrix *turn_rows(ZglMatrix *dst, const ZglMatrix *src, f32 angle, int ra, int rb, f32 g) {
  const f32 s = zglSin(angle), c = zglCos(angle);
  cmn_rotate_rows(dst, src, angle, s, c, ra, rb, g);
  restore_vf0();
  return dst;
}

}  // namespace

extern "C" {

void zglGeometryInit(void) {
  // The seed is the bit pattern of 0.1f, 0x3DCCCCCD; a plain cast of the value would give 0. Both
  // seeds are fixed, so the generators start from the same state after each call.
  zglFSrand((s32)pc_f32_bits(0.1f));
  iRandSeed[0] = ZGL_RAND_SEED;
  iRandSeed[1] = 0;
  // Channel 0 (VIF0). The resident routines themselves run as the
  // platform's native substitutes, whatever the program holds.
  zglDmaDirectSrcChain(0, zglVu0ResidentMicroprogram);
}

f32 zglSin(f32 angle) { return cmn_vu0_trig(CMN_VU0_SIN, angle, true); }
f32 zglCos(f32 angle) { return cmn_vu0_trig(CMN_VU0_COS, angle, true); }

f32 zglAtan2Angle(f32 x, f32 y) {
  // Replaces the zero divisor: y = 1 gives atan(100000), just under pi/2.
  if (x == 0.0f) return std::atan(y / 0.00001f);
  f32 a = std::atan(y / x);
  // `atan` alone cannot tell opposite directions apart, so the left half-plane is turned by pi:
  // (-1, 1) gives -0.785 + 3.142 = 2.356. To the right, negative angles wrap upwards: (1, -1)
  // gives -0.785 + 6.283 = 5.498.
  if (!(x > 0.0f)) return a + PI;
  if (a < 0.0f) a += TWO_PI;
  return a;
}

ZglVector *zglVectorScaleAdd(ZglVector *dst, const ZglVector *v, f32 s, const ZglVector *a) {
  return cmn_vector_scale_add(dst, v, s, a, 1.0f, false);
}
ZglVector *zglVectorScaleAddXYZ(ZglVector *dst, const ZglVector *v, f32 s, const ZglVector *a) {
  return cmn_vector_scale_add(dst, v, s, a, 1.0f, true);
}
ZglVector *zglVectorScaleSub(ZglVector *dst, const ZglVector *v, f32 s, const ZglVector *a) {
  return cmn_vector_scale_add(dst, v, s, a, -1.0f, false);
}
ZglVector *zglVectorScaleSubXYZ(ZglVector *dst, const ZglVector *v, f32 s, const ZglVector *a) {
  return cmn_vector_scale_add(dst, v, s, a, -1.0f, true);
}
ZglVector *zglVectorInter(ZglVector *dst, const ZglVector *a, const ZglVector *b, f32 t) {
  return cmn_vector_inter(dst, a, b, t, false);
}
ZglVector *zglVectorInterXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b, f32 t) {
  return cmn_vector_inter(dst, a, b, t, true);
}

ZglVector *zglVectorSubXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return vu0_xyz(dst, a, b, false, [](f32 x, f32 y) { return x - y; });
}
PC_CODE_MAP(0, 0x1B20E8, zglVectorSubXYZ);

ZglVector *zglVectorAddXYZ_001B20B0(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return vu0_xyz(dst, a, b, false, [](f32 x, f32 y) { return x + y; });
}
PC_CODE_MAP(0, 0x1B20B0, zglVectorAddXYZ_001B20B0);

ZglVector *zglVectorMul(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  memcpy(vf[20], L(a), 16);
  memcpy(vf[21], L(b), 16);
  // All four lanes are multiplied, w included, unlike the XYZ routines that carry a's w through.
  for (int i = 0; i < 4; ++i) vf[20][i] *= vf[21][i];
  store(dst, vf[20]);
  restore_vf0();
  return dst;
}

ZglVector *zglVectorCopy_001B2008(ZglVector *dst, const ZglVector *src) {
  // Touches no VU0 register, unlike `zglVectorCopy_00292E28`, which leaves the copy in VF02;
  // `memmove` allows overlapping operands.
  memmove(dst, src, 16);
  return dst;
}
PC_CODE_MAP(0, 0x1B2008, zglVectorCopy_001B2008);

ZglVector *zglVectorCopy_00292E28(ZglVector *dst, const ZglVector *src) {
  memcpy(vf[2], L(src), 16);
  store(dst, vf[2]);
  restore_vf0();
  return dst;
}
PC_CODE_MAP(0, 0x292E28, zglVectorCopy_00292E28);

ZglVector *zglVectorAddXYZ_00292E38(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return vu0_xyz(dst, a, b, true, [](f32 x, f32 y) { return x + y; });
}
PC_CODE_MAP(0, 0x292E38, zglVectorAddXYZ_00292E38);

ZglVector *zglVectorSubXYZ_00292E58(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return vu0_xyz(dst, a, b, true, [](f32 x, f32 y) { return x - y; });
}
PC_CODE_MAP(0, 0x292E58, zglVectorSubXYZ_00292E58);

ZglVector *zglVectorMul_00292E78(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  vu0_xyz(dst, a, b, true, [](f32 x, f32 y) { return x * y; });
  // The helper has already stored a's w, so the w product is formed here and the whole vector
  // stored again. It reads the registers, not `a` and `b`, because that first store may have
  // overwritten either one when `dst` is the same vector.
  vf[4][3] = vf[2][3] * vf[3][3];
  store(dst, vf[4]);
  return dst;
}
PC_CODE_MAP(0, 0x292E78, zglVectorMul_00292E78);

ZglVector *zglVectorNormal_00292E90(ZglVector *dst, const ZglVector *src) {
  memcpy(vf[2], L(src), 16);
  for (int i = 0; i < 4; ++i) vf[3][i] = vf[2][i] * vf[2][i];
  // VF03 receives all four squares, but w's is left out of the length: (3, 4, 0, w) becomes (0.6,
  // 0.8, 0, w).
  const f32 q = norm_q((vf[3][0] + vf[3][1]) + vf[3][2]);
  for (int i = 0; i < 3; ++i) vf[2][i] *= q;
  store(dst, vf[2]);
  restore_vf0();
  return dst;
}
PC_CODE_MAP(0, 0x292E90, zglVectorNormal_00292E90);

ZglVector *zglVectorOuter(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  vu0_outer(L(a), L(b));
  store(dst, vf[1]);
  restore_vf0();
  return dst;
}

ZglVector *zglVectorOuterNormal(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  vu0_outer(L(a), L(b));
  // Works on the cross product left in VF01, so it must follow `vu0_outer`. A vector crossed with
  // itself gives zero and stays zero.
  vu0_normalise_vf1();
  store(dst, vf[1]);
  restore_vf0();
  return dst;
}

ZglVector *zglPlaneOuter(ZglVector *dst, const ZglVector *p0, const ZglVector *p1, const ZglVector *p2) {
  vu0_plane(p0, p1, p2);
  store(dst, vf[1]);
  restore_vf0();
  return dst;
}

ZglVector *zglPlaneNormal(ZglVector *dst, const ZglVector *p0, const ZglVector *p1, const ZglVector *p2) {
  vu0_plane(p0, p1, p2);
  vu0_normalise_vf1();
  store(dst, vf[1]);
  restore_vf0();
  return dst;
}

ZglVector *zglPlaneParameter(ZglVector *dst, const ZglVector *p0, const ZglVector *p1, const ZglVector *p2) {
  // Copied so that writing `dst` cannot disturb the point when `dst` is `p0`.
  const ZglVector origin = *p0;
  ZglVector u, v, n;
  zglVectorSubXYZ(&u, p1, p0);
  zglVectorSubXYZ(&v, p2, p1);
  // This is (p1 - p0) x (p2 - p1), the opposite direction to `zglPlaneOuter` for the same points:
  // p0 = (1, 0, 0), p1 = origin, p2 = (0, 1, 0) gives (0, 0, -1) here and (0, 0, 1) there.
  zglVectorOuter(&n, &u, &v);
  return cmn_plane_through(dst, n, origin);
}

ZglMatrix *zglMatrixCopy(ZglMatrix *dst, const ZglMatrix *src) {
  memmove(dst, src, sizeof *dst);
  return dst;
}
PC_CODE_MAP(0, 0x1B2034, zglMatrixCopy);

ZglMatrix *zglMatrixCopy_00292EB8(ZglMatrix *dst, const ZglMatrix *src) {
  // The 64 bytes run on from VF02 through VF05, which relies on the registers being contiguous.
  memcpy(vf[2], src->m, sizeof src->m);
  memcpy(dst->m, vf[2], sizeof dst->m);
  restore_vf0();
  return dst;
}
PC_CODE_MAP(0, 0x292EB8, zglMatrixCopy_00292EB8);

ZglMatrix *zglMatrixInverse(ZglMatrix *dst, const ZglMatrix *src) {
  // Only the upper 3x3 and the translation row are read; column 3 is taken to be (0, 0, 0, 1) and
  // is written so. The determinant must not be zero.
  const f32(*a)[4] = src->m;
  const f32 c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const f32 c01 = a[1][2] * a[2][0] - a[2][2] * a[1][0];
  const f32 c02 = a[2][1] * a[1][0] - a[1][1] * a[2][0];
  const f32 det = a[0][2] * c02 + (a[0][1] * c01 + a[0][0] * c00);
  const f32 k = 1.0f / det;
  // The entries before scaling; row 3 is taken from these.
  const f32 C[3][3] = {
      {c00, a[2][1] * a[0][2] - a[0][1] * a[2][2], a[0][1] * a[1][2] - a[1][1] * a[0][2]},
      {c01, a[2][2] * a[0][0] - a[0][2] * a[2][0], a[0][2] * a[1][0] - a[1][2] * a[0][0]},
      {c02, a[2][0] * a[0][1] - a[2][1] * a[0][0], a[1][1] * a[0][0] - a[1][0] * a[0][1]},
  };
  const f32 *t = a[3];
  f32 r[4][4];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = C[i][j] * k;
    r[i][3] = 0.0f;
  }
  // The new translation is the old one taken through the inverse 3x3 and negated. For a scale of 2
  // with translation (4, 0, 0): C[0][0] = 4, the determinant is 8 and k = 0.125, so the scale
  // becomes 0.5 and the translation x is -0.125 * 16 = -2.
  for (int j = 0; j < 3; ++j) r[3][j] = -k * ((t[0] * C[0][j] + t[1] * C[1][j]) + t[2] * C[2][j]);
  r[3][3] = 1.0f;
  // Written last, from a local, so `dst` may be `src`.
  memcpy(dst->m, r, sizeof r);
  return dst;
}

ZglMatrix *zglMatrixRotX(ZglMatrix *dst, const ZglMatrix *src, f32 angle) { return turn_rows(dst, src, angle, 1, 2, 1); }
// The pair (0, 2) runs against the cyclic order X, Y, Z, hence -1 where the other two pass 1.
// `zglMatrixRotV` has the same flip: -S.y at [0][2], but +S.z at [0][1] and +S.x at [1][2].
ZglMatrix *zglMatrixRotY(ZglMatrix *dst, const ZglMatrix *src, f32 angle) { return turn_rows(dst, src, angle, 0, 2, -1); }
ZglMatrix *zglMatrixRotZ(ZglMatrix *dst, const ZglMatrix *src, f32 angle) { return turn_rows(dst, src, angle, 0, 1, 1); }

ZglMatrix *zglMatrixRotV(ZglMatrix *dst, const ZglMatrix *src, const ZglVector *axis, f32 angle) {
  const ZglVector a = *axis;
  ZglVector K, S;
  // K and S are the axis scaled by 1 - cos and by sin, the two parts of the axis-angle formula,
  // which holds only for a unit axis. For Z and a quarter turn, row 0 becomes (0, 1, 0): +x turns
  // to +y.
  zglVectorScaleXYZ(&K, &a, 1.0f - zglCos(angle));
  zglVectorScaleXYZ(&S, &a, zglSin(angle));
  ZglMatrix R;
  R.m[0][0] = K.x * a.x + zglCos(angle);
  R.m[0][1] = K.y * a.x + S.z;
  R.m[0][2] = a.x * K.z - S.y;
  R.m[0][3] = 0.0f;
  R.m[1][0] = K.x * a.y - S.z;
  R.m[1][1] = a.y * K.y + zglCos(angle);
  R.m[1][2] = K.z * a.y + S.x;
  R.m[1][3] = 0.0f;
  R.m[2][0] = K.x * a.z + S.y;
  R.m[2][1] = K.y * a.z - S.x;
  R.m[2][2] = a.z * K.z + zglCos(angle);
  R.m[2][3] = 0.0f;
  R.m[3][0] = R.m[3][1] = R.m[3][2] = 0.0f;
  R.m[3][3] = 1.0f;
  zglMatrixMul(dst, src, &R);
  restore_vf0();
  return dst;
}

ZglVector *zglEulerFromRotation(ZglVector *dst, const ZglVector *src) {
  const ZglVector in = *src;
  // M = R_X R_Y R_Z, built on the stack top (the caller's top is lost).
  ZglMatrix M;
  // Each stack rotation multiplies on the left, so Z, Y, X are issued in reverse to arrive at R_X
  // R_Y R_Z.
  zglMatrixStackUnit();
  zglMatrixStackRotZ(in.z);
  zglMatrixStackRotY(in.y);
  zglMatrixStackRotX(in.x);
  zglMatrixStackSave(&M);
  // In the target order these entries are cos x sin y and cos x cos y. When both vanish, x is a
  // quarter turn and y and z can no longer be separated, so the input is returned unchanged, w
  // included; the normal path leaves `dst->w` as it was.
  if (M.m[2][0] > -0.0001f && M.m[2][0] < 0.0001f && M.m[2][2] > -0.0001f && M.m[2][2] < 0.0001f) {
    *dst = in;
    return dst;
  }
  dst->x = -std::asin(M.m[2][1]);
  dst->y = std::atan2(M.m[2][0], M.m[2][2]);
  dst->z = std::atan2(M.m[0][1], M.m[1][1]);
  return dst;
}

void zglRotTransPersN(void *dst, const ZglMatrix *mtx, const ZglVector *src, s32 count, s32 cameraNumber) {
  // The clip matrix and both viewport vectors must come from the same camera. The pointer is used
  // as returned, so `cameraNumber` has to name an existing one.
  const sCamera *cam = zglStudioGetCamera2(cameraNumber);
  cmn_rot_trans_pers_n((ZglScreenVertex *)dst, &cam->clipMatrix, mtx, src, count, &cam->viewportScale,
                       &cam->viewportOffset);
}

// Fills four registers from VF27 on, so it replaces the current matrix and also the first three
// rows of the matrix stack top.
void tiVu0LoadIdentityMatrix(void) { memcpy(vf[27], tiVu0IdentityMatrix.m, sizeof tiVu0IdentityMatrix.m); }

ZglVector *zglQuaternionInterpolateLinear(ZglVector *dst, const ZglVector *q0, const ZglVector *q1, f32 w0, f32 w1) {
  cmn_quat_interp_linear(dst, q0, q1, w0, w1, true);
  restore_vf0();
  return dst;
}

void zglVu1ReadControlRegisters(void) {
  // Pointing VI01 at the register block is the only register change here; the loop just logs one
  // entry per register and yields no values.
  pc_vu0.ctrl[VU0_VI01] = VU1_CONTROL_REGS;
  for (int i = 0; i < 16; ++i) pc_ps2_untranslated("src/main/zgl_vu1_regs", 49);
}

void zglVu1ReadIntegerRegisters(void) {
  pc_vu0.ctrl[VU0_VI01] = VU1_INTEGER_REGS;
  for (int i = 0; i < 16; ++i) pc_ps2_untranslated("src/main/zgl_vu1_regs", 66);
}

}  // extern "C"
