/*
 * Keeps one current 4 x 4 matrix in pc_vu0.vf rows 27 to 30 and replaces it, multiplies it or
 * applies it to a vector. Each elementary transform writes its parameters into a global template,
 * then passes that to zglCurMatrixSet or zglCurMatrixMul. The templates start as identities and
 * the helpers rewrite just the elements that vary, so the others must keep their identity values.
 * Vectors are rows, so the transform multiplied last acts on a vector first.
 */
#include "game2/engine/matrix.h"

#include <cmath>
#include <cstring>

#include "common/math/matrix_stack.h"
#include "platform/console/vu0.h"

#define ZGL_IDENTITY {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}

extern "C" {
ZglCurMatrix zglRotMatrixX = ZGL_IDENTITY, zglRotMatrixY = ZGL_IDENTITY, zglRotMatrixZ = ZGL_IDENTITY,
             zglTranslateMatrix = ZGL_IDENTITY, zglScaleMatrix = ZGL_IDENTITY, zglScaleXYZMatrix = ZGL_IDENTITY,
             zglMulRotMatrixX = ZGL_IDENTITY, zglMulRotMatrixY = ZGL_IDENTITY, zglMulRotMatrixZ = ZGL_IDENTITY,
             zglMulTranslateMatrix = ZGL_IDENTITY, zglMulScaleMatrix = ZGL_IDENTITY,
             zglMulScaleXYZMatrix = ZGL_IDENTITY, zglMulInvScaleMatrix = ZGL_IDENTITY;
}

namespace {

constexpr int CUR = 27;  // VF27-VF30

// VF[dst] = v applied to the current matrix, in the macro code's order:
// ACC = C0 x, += C1 y, += C2 z, then VF = ACC + C3 w.
void apply_to(int dst, const f32 v[4]) {
  f32(*vf)[4] = pc_vu0.vf;
  f32 *acc = pc_vu0.acc;
  for (int c = 0; c < 4; ++c) acc[c] = vf[CUR][c] * v[0];
  for (int c = 0; c < 4; ++c) acc[c] = acc[c] + vf[CUR + 1][c] * v[1];
  for (int c = 0; c < 4; ++c) acc[c] = acc[c] + vf[CUR + 2][c] * v[2];
  // Row 3 holds the translation, so v[3] = 1 moves a point and v[3] = 0 leaves a direction
  // unmoved.
  for (int c = 0; c < 4; ++c) vf[dst][c] = acc[c] + vf[CUR + 3][c] * v[3];
}

// The angle is in radians. A quarter turn takes the y axis (0, 1, 0) to row 1, about (0, 0, 1).
void rot_x(ZglCurMatrix &t, f32 a) {
  const f32 c = cosf(a), s = sinf(a);
  t.m[1][1] = c, t.m[1][2] = s, t.m[2][1] = -s, t.m[2][2] = c;
}
void rot_y(ZglCurMatrix &t, f32 a) {
  const f32 c = cosf(a), s = sinf(a);
  t.m[0][0] = c, t.m[2][0] = s, t.m[0][2] = -s, t.m[2][2] = c;
}
void rot_z(ZglCurMatrix &t, f32 a) {
  const f32 c = cosf(a), s = sinf(a);
  t.m[0][0] = c, t.m[0][1] = s, t.m[1][0] = -s, t.m[1][1] = c;
}
void translate(ZglCurMatrix &t, const ZglCurVector *v) {
  t.m[3][0] = v->v[0], t.m[3][1] = v->v[1], t.m[3][2] = v->v[2];
}
void scale(ZglCurMatrix &t, f32 x, f32 y, f32 z) { t.m[0][0] = x, t.m[1][1] = y, t.m[2][2] = z; }

}  // namespace

extern "C" {

void zglCurMatrixSet(const ZglCurMatrix *m) { CUR_MATRIX_Set(m); }

ZglCurMatrix *zglCurMatrixGet(ZglCurMatrix *out) {
  CUR_MATRIX_Get(out);
  return out;
}

// After zglCurSetTranslate with (5, 0, 0), zglCurMulScale(2) sends the point (1, 0, 0, 1) to x = 2
// + 5 = 7, not 12.
void zglCurMatrixMul(const ZglCurMatrix *m) {
  // Every new row needs all four old ones, so the product is built in VF2 to VF5 before it
  // replaces the current matrix.
  for (int i = 0; i < 4; ++i) apply_to(2 + i, m->m[i]);
  memcpy(pc_vu0.vf[CUR], pc_vu0.vf[2], 4 * sizeof pc_vu0.vf[2]);
}

ZglCurVector *zglCurApplyVector(ZglCurVector *out, const ZglCurVector *v) {
  apply_to(2, v->v);
  memcpy(out->v, pc_vu0.vf[2], sizeof out->v);
  return out;
}

void zglCurSetRotateX(f32 a) { rot_x(zglRotMatrixX, a), zglCurMatrixSet(&zglRotMatrixX); }
void zglCurSetRotateY(f32 a) { rot_y(zglRotMatrixY, a), zglCurMatrixSet(&zglRotMatrixY); }
void zglCurSetRotateZ(f32 a) { rot_z(zglRotMatrixZ, a), zglCurMatrixSet(&zglRotMatrixZ); }
void zglCurSetTranslate(const ZglCurVector *v) { translate(zglTranslateMatrix, v), zglCurMatrixSet(&zglTranslateMatrix); }
void zglCurSetScale(f32 k) { scale(zglScaleMatrix, k, k, k), zglCurMatrixSet(&zglScaleMatrix); }
void zglCurSetScaleXYZ(const ZglCurVector *v) {
  scale(zglScaleXYZMatrix, v->v[0], v->v[1], v->v[2]);
  zglCurMatrixSet(&zglScaleXYZMatrix);
}

void zglCurMulRotateX(f32 a) { rot_x(zglMulRotMatrixX, a), zglCurMatrixMul(&zglMulRotMatrixX); }
void zglCurMulRotateY(f32 a) { rot_y(zglMulRotMatrixY, a), zglCurMatrixMul(&zglMulRotMatrixY); }
void zglCurMulRotateZ(f32 a) { rot_z(zglMulRotMatrixZ, a), zglCurMatrixMul(&zglMulRotMatrixZ); }
void zglCurMulTranslate(const ZglCurVector *v) {
  translate(zglMulTranslateMatrix, v);
  zglCurMatrixMul(&zglMulTranslateMatrix);
}
void zglCurMulScale(f32 k) { scale(zglMulScaleMatrix, k, k, k), zglCurMatrixMul(&zglMulScaleMatrix); }
void zglCurMulScaleXYZ(const ZglCurVector *v) {
  scale(zglMulScaleXYZMatrix, v->v[0], v->v[1], v->v[2]);
  zglCurMatrixMul(&zglMulScaleXYZMatrix);
}

// (2, 4, 5) puts 0.5, 0.25 and 0.2 on the diagonal, which cancels a zglCurMulScaleXYZ by the same
// vector made just before, up to rounding.
void zglCurMulInvScaleXYZ(const ZglCurVector *v) {
  // A zero component keeps the template's earlier value.
  for (int i = 0; i < 3; ++i)
    if (v->v[i] != 0.0f) zglMulInvScaleMatrix.m[i][i] = 1.0f / v->v[i];
  zglCurMatrixMul(&zglMulInvScaleMatrix);
}

void zglCurDummy(void) {}

}  // extern "C"
