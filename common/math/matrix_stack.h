// The matrix stack and the current matrix, both held in the emulated VU0;
// both engines use them alike.
//
// The stack top is VF28-VF31 (rows 0-3); 32 saved matrices lie in VU0 data
// memory at 0x11004000 and the ring wraps silently. The current matrix of the
// CUR_MATRIX_ family is a 4s matrix in VF27-VF30, so it shares three rows with
// the stack top: each user loads its matrix before a run of operations.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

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
// F x top with F the perspective frustum; its parameters go to 0x11004800
// and 0x11004810 first. A zero width, height or depth gives the largest
// float as its reciprocal.
void zglMatrixStackFrustum(f32 left, f32 right, f32 bottom, f32 top, f32 near, f32 far);
void zglMatrixStackPushUnit(void);
void zglMatrixStackPush(void);
void zglMatrixStackPop(int n);
void zglMatrixStackSave(ZglMatrix *dst);
void zglMatrixStackLoad(const ZglMatrix *src);
ZglVector *zglMatrixStackMulVector(ZglVector *dst, const ZglVector *v);
ZglScreenVertex *zglMatrixStackRTPS(ZglScreenVertex *dst, const ZglVector *point, const ZglVector *scale,
                                    const ZglVector *offset);

// The current 4s matrix. Works in VF1, VF4, VF8, VF9 and VF19-VF26 besides
// it; the turns' sine and cosine leave VF4's y, z and w as they found them.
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

// The projection both engines' zglRotTransPersN run with their camera's
// rows: push the stack, load the world-to-clip matrix `clip`, multiply
// `model` in when given (it acts first), project `count` points into
// consecutive vertices with the scale and offset rows, pop one level.
// A count of 0 or less only pushes and pops.
void cmn_rot_trans_pers_n(ZglScreenVertex *out, const ZglMatrix *clip, const ZglMatrix *model,
                          const ZglVector *points, int count, const ZglVector *scale, const ZglVector *offset);
