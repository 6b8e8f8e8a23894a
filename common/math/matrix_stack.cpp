/*
 * Runs two families of matrix operations over the emulated VU0. The stack routines put their
 * operands in fixed registers, a control register or VU0 memory and then start a microprogram that
 * does the work, while the CUR_MATRIX_ routines compute on the registers directly. In the 4s form,
 * lanes x, y, z of rows 0-2 hold the axes and w holds each axis's scale, so turns and scales touch
 * separate lanes. cmn_rot_trans_pers_n strings the stack calls into one projection loop.
 */
#include "common/math/matrix_stack.h"

#include <cstring>

#include "common/math/scalar.h"
#include "platform/console/vu0.h"

namespace {

inline void vu0_run(u32 addr) { cmn_vu0_run(addr); }

// VU0 microprogram entries of the stack operations.
constexpr u32 MS_UNIT = 264, MS_MUL = 304, MS_REVERSE = 440, MS_INVERSE = 536, MS_SCALE = 744, MS_TRANS = 784,
              MS_ROT_V = 824, MS_ROT_X = 976, MS_ROT_Y = 1048, MS_ROT_Z = 1120, MS_FRUSTUM = 1192,
              MS_PUSH_UNIT = 1336, MS_PUSH = 1408, MS_POP = 1480, MS_MUL_VECTOR = 1568, MS_RTPS = 1608;

f32 (&vf)[32][4] = pc_vu0.vf;

// Rows of the stack top and of the current 4s matrix.
constexpr int TOP = 28;
// Row 1 here is the same register as row 0 of the stack top, so writing either matrix disturbs the
// other.
constexpr int CUR = 27;

inline void load_vf(int r, const void *src) { memcpy(vf[r], src, 16); }

// Rows a and b of the current matrix turned in their x, y, z lanes:
// a' = c.a + s.b, b' = c.b - s.a; the scale words stay.
void cur_turn(int a, int b, f32 angle) {
  f32 s = cmn_vu0_trig(CMN_VU0_SIN, angle, false), c = cmn_vu0_trig(CMN_VU0_COS, angle, false);
  f32 *A = vf[CUR + a], *B = vf[CUR + b];
  for (int i = 0; i < 3; ++i) {
    // Both old values are read before either row is written, since the second formula still needs
    // the old A[i].
    f32 x = A[i], y = B[i];
    A[i] = c * x + s * y;
    B[i] = c * y - s * x;
  }
  vf[CUR + 3][3] = 1.0f;
}

// Resets rows 0-2 only. Row 3 is left alone, so a translation held before the call survives it.
void cur_unit(f32 w) {
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 3; ++i) vf[CUR + r][i] = r == i ? 1.0f : 0.0f;
    vf[CUR + r][3] = w;
  }
}

}  // namespace

extern "C" {

void zglMatrixStackUnit(void) { vu0_run(MS_UNIT); }

void zglMatrixStackMul(const ZglMatrix *m) {
  // The four rows fill VF4-VF7, which overwrites operands that other stack routines place there.
  memcpy(vf[4], m->m, sizeof m->m);
  vu0_run(MS_MUL);
}

void zglMatrixStackReverse(void) { vu0_run(MS_REVERSE); }
void zglMatrixStackInverse(void) { vu0_run(MS_INVERSE); }

void zglMatrixStackScale(const ZglVector *v) {
  load_vf(4, v);
  vu0_run(MS_SCALE);
}

void zglMatrixStackTrans(const ZglVector *v) {
  load_vf(4, v);
  vu0_run(MS_TRANS);
}

void zglMatrixStackRotV(const ZglVector *axis, f32 angle) {
  load_vf(5, axis);
  vf[4][0] = angle;
  vu0_run(MS_ROT_V);
}

void zglMatrixStackRotX(f32 angle) {
  vf[4][0] = angle;
  vu0_run(MS_ROT_X);
}

void zglMatrixStackRotY(f32 angle) {
  vf[4][0] = angle;
  vu0_run(MS_ROT_Y);
}

void zglMatrixStackRotZ(f32 angle) {
  vf[4][0] = angle;
  vu0_run(MS_ROT_Z);
}

void zglMatrixStackFrustum(f32 left, f32 right, f32 bottom, f32 top, f32 near, f32 far) {
  // The address serves directly as a host pointer, so VU0 memory must be mapped there before the
  // call.
  f32 *p = (f32 *)(uintptr_t)VU0_FRUSTUM_ADDR;
  // The values go as two quadwords, (left, bottom, near) and (right, top, far), not in argument
  // order.
  const f32 q[8] = {left, bottom, near, 0.0f, right, top, far, 0.0f};
  memcpy(p, q, sizeof q);
  vu0_run(MS_FRUSTUM);
}

void zglMatrixStackPushUnit(void) { vu0_run(MS_PUSH_UNIT); }
void zglMatrixStackPush(void) { vu0_run(MS_PUSH); }

void zglMatrixStackPop(int n) {
  // Only the low 16 bits of n are passed on, so 65537 arrives as 1 and -1 as 65535.
  pc_vu0.ctrl[VU0_CTRL_POP_COUNT] = (u32)n & 0xFFFFu;
  vu0_run(MS_POP);
}

void zglMatrixStackSave(ZglMatrix *dst) { memcpy(dst->m, vf[TOP], sizeof dst->m); }
void zglMatrixStackLoad(const ZglMatrix *src) { memcpy(vf[TOP], src->m, sizeof src->m); }

ZglVector *zglMatrixStackMulVector(ZglVector *dst, const ZglVector *v) {
  load_vf(4, v);
  vu0_run(MS_MUL_VECTOR);
  memcpy(dst, vf[5], 16);
  return dst;
}

ZglScreenVertex *zglMatrixStackRTPS(ZglScreenVertex *dst, const ZglVector *point, const ZglVector *scale,
                                    const ZglVector *offset) {
  load_vf(4, point);
  load_vf(5, scale);
  load_vf(6, offset);
  vu0_run(MS_RTPS);
  memcpy(dst, vf[7], 16);
  return dst;
}

// With scale words of 0, a following CUR_MATRIX_Txyz4s adds nothing to the translation, whereas
// CUR_MATRIX_Unit4s lets it through at scale 1.
void CUR_MATRIX_Unit(void) { cur_unit(0.0f); }
void CUR_MATRIX_Unit4s(void) { cur_unit(1.0f); }

void CUR_MATRIX_Set(const ZglMatrix *m) { memcpy(vf[CUR], m->m, sizeof m->m); }
void CUR_MATRIX_Get(ZglMatrix *m) { memcpy(m->m, vf[CUR], sizeof m->m); }

void CUR_MATRIX_GetT(ZglVector *out) {
  const f32 *t = vf[CUR + 3];
  *out = {t[0], t[1], t[2], 1.0f};
}

void CUR_MATRIX_SetT(const ZglVector *v) {
  f32 *t = vf[CUR + 3];
  t[0] = v->x;
  t[1] = v->y;
  t[2] = v->z;
}

void CUR_MATRIX_SetR(const ZglMatrix *m) {
  // Three lanes per row are copied so that the scale words in w keep their values.
  for (int r = 0; r < 3; ++r) memcpy(vf[CUR + r], m->m[r], 3 * sizeof(f32));
}

void CUR_MATRIX_4s3(const ZglMatrix *m) {
  f32 old[4][4];
  // Every new row mixes several old ones, so the sums read this copy while the registers are
  // overwritten. The scale words of rows 0-2 are not written, and m's own w lanes are not used.
  memcpy(old, vf[CUR], sizeof old);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i)
      vf[CUR + r][i] = (m->m[r][0] * old[0][i] + m->m[r][1] * old[1][i]) + m->m[r][2] * old[2][i];
  for (int i = 0; i < 3; ++i)
    vf[CUR + 3][i] = old[3][i] + ((m->m[3][0] * (old[0][3] * old[0][i]) + m->m[3][1] * (old[1][3] * old[1][i])) +
                                  m->m[3][2] * (old[2][3] * old[2][i]));
  vf[CUR + 3][3] = 1.0f;
}

void CUR_MATRIX_Txyz4s(const ZglVector *t) {
  const f32 *a0 = vf[CUR], *a1 = vf[CUR + 1], *a2 = vf[CUR + 2];
  // Each component is scaled by its axis's w before it moves along that axis: with row 0 = (1, 0,
  // 0) and scale 2, a t.x of 3 adds 6 to the translation's x.
  const f32 k[3] = {t->x * a0[3], t->y * a1[3], t->z * a2[3]};
  for (int i = 0; i < 3; ++i) vf[CUR + 3][i] += (k[0] * a0[i] + k[1] * a1[i]) + k[2] * a2[i];
}

void CUR_MATRIX_Rx4s(const f32 *angle) { cur_turn(1, 2, *angle); }
// Ry: a0' = c.a0 - s.a2, a2' = c.a2 + s.a0, which is the turn of rows 2 and 0.
void CUR_MATRIX_Ry4s(const f32 *angle) { cur_turn(2, 0, *angle); }
void CUR_MATRIX_Rz4s(const f32 *angle) { cur_turn(0, 1, *angle); }

void CUR_MATRIX_Rzyx4s(const f32 *angles) {
  // Each turn multiplies from the left, so the last one called acts first on a point: x, then y,
  // then z. The angles are stored in the order z, y, x.
  CUR_MATRIX_Rz4s(&angles[0]);
  CUR_MATRIX_Ry4s(&angles[1]);
  CUR_MATRIX_Rx4s(&angles[2]);
}

void CUR_MATRIX_Sxyz4s(const ZglVector *s) {
  // The scale gathers in w and the axes keep their length. The translation already held does not
  // change; later ones through CUR_MATRIX_Txyz4s or CUR_MATRIX_4s3 are scaled.
  vf[CUR][3] *= s->x;
  vf[CUR + 1][3] *= s->y;
  vf[CUR + 2][3] *= s->z;
}

}  // extern "C"

void cmn_rot_trans_pers_n(ZglScreenVertex *out, const ZglMatrix *clip, const ZglMatrix *model,
                          const ZglVector *points, int count, const ZglVector *scale, const ZglVector *offset) {
  // The push saves the caller's top, which the load then overwrites; the pop at the end brings it
  // back.
  zglMatrixStackPush();
  zglMatrixStackLoad(clip);
  // This must come before VF5 and VF6 are loaded, because zglMatrixStackMul puts the model's rows
  // in VF4-VF7 and would destroy the scale and offset.
  if (model) zglMatrixStackMul(model);
  // Scale and offset stay in VF5 and VF6 for the whole run; RTPS reads them only.
  load_vf(5, scale);
  load_vf(6, offset);
  for (int i = 0; i < count; ++i) {
    load_vf(4, &points[i]);
    vu0_run(MS_RTPS);
    // VF7 holds one vertex only, so it is copied out before the next pass replaces it.
    memcpy(&out[i], vf[7], 16);
  }
  zglMatrixStackPop(1);
}
