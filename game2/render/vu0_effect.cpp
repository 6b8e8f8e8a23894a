/*
 * Builds and changes the effect matrix M directly in the emulated VU0 registers, so each call
 * works on what the last one left there. The set functions start from the unit matrix, the rotate
 * functions multiply on the left, and the remaining ones multiply on either side or replace rows.
 * Vector normalising works in VF20, apart from M. Since M shares registers with the current
 * matrix, setting up one destroys the other.
 */
#include "game2/render/vu0_effect.h"

#include <cmath>
#include <cstring>

#include "common/math/mmath.h"
#include "game2/effect/sef_track.h"
#include "game2/engine/math.h"
#include "platform/console/program.h"
#include "platform/console/vu0.h"

namespace {

// Row 1 of M is row 0 of the current matrix, row 2 its row 1 and row 3 its row 2.
f32 (*const M)[4] = pc_vu0.vf + VU0_EFFECT_M;

void set_unit() { memcpy(M, zglIdentityMatrix.m, sizeof zglIdentityMatrix.m); }

// Rows ra and rb of M turned: ra' = c ra + g s rb, rb' = c rb - g s ra.
void turn(int ra, int rb, f32 g, f32 a) {
  const f32 s = zglSin(a), c = zglCos(a), gs = g * s;
  for (int i = 0; i < 4; ++i) {
    // Both old values are read before either is written, as each new row needs both.
    const f32 A = M[ra][i], B = M[rb][i];
    M[ra][i] = c * A + gs * B;
    M[rb][i] = c * B - gs * A;
  }
}

enum Axis { X, Y, Z };

// The two rows each axis turns, and the sign of the first row's partner.
void rotate(Axis axis, f32 a) {
  static const struct {
    // Y has the opposite sign: from the unit matrix, a quarter turn about X makes row 1 (0, 0, 1),
    // while one about Y makes row 0 (0, 0, -1).
    int ra, rb;
    f32 g;
  } rows[3] = {{1, 2, 1.0f}, {0, 2, -1.0f}, {0, 1, 1.0f}};
  if (a != 0.0f) turn(rows[axis].ra, rows[axis].rb, rows[axis].g, a);
}

void set_rotation(Axis axis, f32 a) {
  set_unit();
  rotate(axis, a);
}

// Three turns in the order given, each by its own component of v.
void rotate3(const ZglVector *v, Axis first, Axis second, Axis third) {
  // Copied before the first turn, since v may lie in M. The axis picks the component, so YXZ still
  // takes its first angle from v.y. Each later turn goes on the left and so acts on a point
  // earlier.
  const f32 a[3] = {v->x, v->y, v->z};
  rotate(first, a[first]);
  rotate(second, a[second]);
  rotate(third, a[third]);
}

}  // namespace

extern "C" {

void vu0SetCurrentRotationX(f32 a) { set_rotation(X, a); }
void vu0SetCurrentRotationY(f32 a) { set_rotation(Y, a); }
void vu0SetCurrentRotationZ(f32 a) { set_rotation(Z, a); }

void vu0RotateCurrentX(f32 a) { rotate(X, a); }
void vu0RotateCurrentY(f32 a) { rotate(Y, a); }
void vu0RotateCurrentZ(f32 a) { rotate(Z, a); }

void vu0RotateCurrentXYZ(const ZglVector *v) { rotate3(v, X, Y, Z); }
void vu0RotateCurrentYXZ(const ZglVector *v) { rotate3(v, Y, X, Z); }
void vu0RotateCurrentZYX(const ZglVector *v) { rotate3(v, Z, Y, X); }
void vu0SetCurrentRotationYXZ(const ZglVector *v) {
  // M is reset before v is read, so v must not lie in VF26-VF29.
  set_unit();
  rotate3(v, Y, X, Z);
}

void vu0CurMatrixMul(const ZglMatrix *a) {
  f32 r[4][4];
  // Each row of A x M needs all the old rows of M, hence the separate result.
  for (int i = 0; i < 4; ++i) cmn_row_times(r[i], a->m[i], M);
  memcpy(M, r, sizeof r);
}

void vu0CurMatrixMulRight(const ZglMatrix *a) {
  const ZglMatrix A = *a;  // a may be read from the registers themselves
  // Row i of M x A depends on no other row of M, so the rows can be replaced one by one.
  for (int i = 0; i < 4; ++i) cmn_row_times(M[i], M[i], A.m);
}

void vu0CurMatrixMulRows3(const ZglMatrix *a) {
  ZglMatrix A = *a;
  // Dropping A's translation and leaving out row 3 turns the axes while M's position stays put.
  A.m[3][0] = A.m[3][1] = A.m[3][2] = 0.0f;
  A.m[3][3] = 1.0f;
  for (int i = 0; i < 3; ++i) cmn_row_times(M[i], M[i], A.m);
}

void vu0TransformPoint(const ZglVector *p) {
  // p may be row 3 itself. With p.w = 1 the old position is added in; with 0 it is dropped.
  const ZglVector v = *p;
  cmn_row_times(M[3], &v.x, M);
}

void vu0TranslateCurrent(const ZglVector *t) {
  ZglMatrix T = zglIdentityMatrix;
  memcpy(T.m[3], t, 16);
  // Each row gains its own w times t: with t = (10, 0, 0, 1), a row 3 of (1, 2, 3, 1) becomes (11,
  // 2, 3, 1), and rows with w = 0 do not change.
  for (int i = 0; i < 4; ++i) cmn_row_times(M[i], M[i], T.m);
}

s32 vu0SetRotationFromDirection(ZglMatrix *out, const ZglVector *from, const ZglVector *to) {
  const ZglVector d = {from->x - to->x, from->y - to->y, from->z - to->z, from->w};
  memcpy(out->m[3], &d, 16);
  // Bit patterns: a -0.0 counts as a direction.
  if ((pc_f32_bits(d.x) | pc_f32_bits(d.y) | pc_f32_bits(d.z)) == 0) {
    set_unit();
    memcpy(out->m, M, sizeof out->m);
    return 0;
  }
  const f32 h = std::sqrt(std::fabs(d.x * d.x + d.z * d.z));
  const f32 pitch = srsAtan2(-d.y, h);
  const f32 yaw = srsAtan2(d.x, d.z);
  // Yaw first, then pitch on the left, which makes row 2 the unit vector along d: d = (3, 0, 0)
  // gives (1, 0, 0).
  vu0SetCurrentRotationY(yaw);
  vu0RotateCurrentX(pitch);
  memcpy(out->m, M, sizeof out->m);
  return 1;
}

f32 vu0CopyMatrixWithTranslationDist(ZglMatrix *out, const ZglMatrix *a, const ZglVector *position,
                                     const ZglVector *other) {
  // Saved first, because position may lie in the rows that A is about to overwrite.
  const ZglVector p = *position;
  memcpy(M, a->m, 3 * sizeof a->m[0]);
  memcpy(M[3], &p, 16);
  memcpy(out->m, M, sizeof out->m);
  return MMathCalcDist(&p, other);
}

void vu0NormalizeVf20(void) {
  f32 *v = pc_vu0.vf[VU0_EFFECT_NORMAL];
  const f32 len = std::sqrt(std::fabs((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]));
  const f32 k = len == 0.0f ? CMN_VU_MAX : 1.0f / len;
  for (int i = 0; i < 3; ++i) v[i] *= k;
  v[3] = 1.0f;
}

void vu0NormalizeVector(const ZglVector *v) {
  // The result stays in VF20; v itself is not changed.
  memcpy(pc_vu0.vf[VU0_EFFECT_NORMAL], v, 16);
  vu0NormalizeVf20();
}

ZglVector *vu0CopyVectorSetW(ZglVector *out, const ZglVector *v, f32 w) {
  *out = {v->x, v->y, v->z, w};
  return out;
}

void vu0NoOpUnused(void) {}
void LOG_00251F78(void) {}
void LOG_00251FC0(void) {}
PC_CODE_MAP(0, 0x251F78, LOG_00251F78);
PC_CODE_MAP(0, 0x251FC0, LOG_00251FC0);

}  // extern "C"
