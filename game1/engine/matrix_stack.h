// The matrix stack and the current matrix, both held in the emulated VU0.
//
// The stack top is VF28-VF31 (rows 0-3); 32 saved matrices lie in VU0 data
// memory at 0x11004000 and the ring wraps silently. The current matrix of the
// CUR_MATRIX_ family is a 4s matrix in VF27-VF30, so it shares three rows with
// the stack top: each user loads its matrix before a run of operations.
#pragma once
#include "game1/engine/math.h"

// One projected point: x and y in 12.4 fixed point, an integer depth, q = 1/w.
struct ZglScreenVertex {
  s32 x, y, z;
  f32 q;
};
static_assert(sizeof(ZglScreenVertex) == 16);

extern "C" {

// "R x top" below: the new top is R x top, so R acts before the old top.
void zglMatrixStackUnit(void);
void zglMatrixStackMul(const ZglMatrix *m);
void zglMatrixStackReverse(void);
void zglMatrixStackInverse(void);
void zglMatrixStackScale(const ZglVector *v);
void zglMatrixStackTrans(const ZglVector *v);
void zglMatrixStackRotV(const ZglVector *axis, f32 angle);
void zglMatrixStackRotX(f32 angle);
void zglMatrixStackRotY(f32 angle);
void zglMatrixStackRotZ(f32 angle);
void zglMatrixStackFrustum(f32 left, f32 right, f32 bottom, f32 top, f32 near, f32 far);
void zglMatrixStackPushUnit(void);
void zglMatrixStackPush(void);
void zglMatrixStackPop(int n);
void zglMatrixStackSave(ZglMatrix *dst);
void zglMatrixStackLoad(const ZglMatrix *src);
ZglVector *zglMatrixStackMulVector(ZglVector *dst, const ZglVector *v);
ZglScreenVertex *zglMatrixStackRTPS(ZglScreenVertex *dst, const ZglVector *point, const ZglVector *scale,
                                    const ZglVector *offset);

// Projection through camera `camera` of the current studio, optionally after
// `model`; the stack is pushed and popped around it. Returns q (its sign
// tells whether the point lies in front of the camera).
f32 zglRotTransPers(ZglScreenVertex *out, const ZglMatrix *model, const ZglVector *point, int camera);
void zglRotTransPersN(ZglScreenVertex *out, const ZglMatrix *model, const ZglVector *points, int count, int camera);

// The current 4s matrix. Works in VF1, VF4, VF8, VF9 and VF19-VF26 besides it.
void CUR_MATRIX_Unit(void);
void CUR_MATRIX_Unit4s(void);
void CUR_MATRIX_Set(const ZglMatrix *m);
void CUR_MATRIX_Get(ZglMatrix *m);
void CUR_MATRIX_GetT(ZglVector *out);
void CUR_MATRIX_SetT(const ZglVector *v);
void CUR_MATRIX_SetR(const ZglMatrix *m);
void CUR_MATRIX_4s3(const ZglMatrix *m);
void CUR_MATRIX_Txyz4s(const ZglVector *t);
void CUR_MATRIX_Rx4s(const f32 *angle);
void CUR_MATRIX_Ry4s(const f32 *angle);
void CUR_MATRIX_Rz4s(const f32 *angle);
void CUR_MATRIX_Rzyx4s(const f32 *angles);
void CUR_MATRIX_Sxyz4s(const ZglVector *s);
}
