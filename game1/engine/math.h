// The engine's vector, matrix and quaternion library: the routines both
// games share are common/math/math.h's, these the first game's own.
//
// Vectors are rows multiplied on the left (v x M): rows 0-2 of a matrix are
// the images of the axes, row 3 the translation, so in A x B the transform A
// acts first. The 4s form keeps unit axes in rows 0-2 with each axis's scale
// in that row's w. Routines marked VU0 work in pc_vu0 and leave the registers
// named beside them changed; the matrix stack top (VF28-VF31) and the current
// matrix (VF27-VF30) share those registers.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "platform/console/types.h"

extern "C" {

// Lane-wise arithmetic; the XYZ forms copy w from the first source (Inter: from b).
ZglVector *zglVectorDiv(ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorDivXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorMulAdd(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c);
ZglVector *zglVectorMulAddXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c);
ZglVector *zglVectorMulSub(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c);
ZglVector *zglVectorMulSubXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c);
ZglVector *zglVectorDivAdd(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c);
ZglVector *zglVectorDivAddXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c);
ZglVector *zglVectorDivSub(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c);
ZglVector *zglVectorDivSubXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c);
ZglVector *zglVectorScaleAdd(f32 s, ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorScaleAddXYZ(f32 s, ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorScaleSub(f32 s, ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorScaleSubXYZ(f32 s, ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorInter(f32 t, ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorInterXYZ(f32 t, ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorClamp(ZglVector *dst, const ZglVector *a, const ZglVector *lo, const ZglVector *hi);
ZglVector *zglVectorClampXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *lo, const ZglVector *hi);

// Products, lengths, planes.
f32 zglVectorInner4(const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorOuter(ZglVector *dst, const ZglVector *a, const ZglVector *b);
// VU0 through zglVectorNormal.
ZglVector *zglPlaneParameter(ZglVector *dst, const ZglVector *p0, const ZglVector *p1, const ZglVector *p2);

ZglMatrix *zglMatrixInverse(ZglMatrix *dst, const ZglMatrix *a);
// VU0: dst = R x a. VF1 = (cosine, sine), VF4.x the angle, VF27-VF28 the two
// source rows, VF29-VF30 the two new rows, ACC the last product.
ZglMatrix *zglMatrixRotX(ZglMatrix *dst, const ZglMatrix *a, f32 angle);
ZglMatrix *zglMatrixRotY(ZglMatrix *dst, const ZglMatrix *a, f32 angle);
ZglMatrix *zglMatrixRotZ(ZglMatrix *dst, const ZglMatrix *a, f32 angle);
// Sine and cosine as zglSin/zglCos leave them (VF1.x, VF4.x).
ZglMatrix *zglMatrixRotV(ZglMatrix *dst, const ZglMatrix *a, const ZglVector *axis, f32 angle);
ZglMatrix *zglMatrixFrustum(ZglMatrix *dst, const ZglMatrix *a, f32 left, f32 right, f32 bottom, f32 top, f32 near,
                            f32 far);

// Older routines with scaled-row (4s) matrices; m changes in place.
void MATRIX_identity(ZglMatrix *m);
void MATRIX_identity4s(ZglMatrix *m);
void MATRIX_mul3x4(ZglMatrix *out, const ZglMatrix *a, const ZglMatrix *b);
void MATRIX_mul4sx3(ZglMatrix *out, const ZglMatrix *a, const ZglMatrix *b);
void MATRIX_convert4(ZglMatrix *dst, const ZglMatrix *src);
void MATRIX_convert4s(ZglMatrix *dst, const ZglMatrix *src);
// VU0: VF27-VF30 the right-hand factor's rows, VF2-VF5 the result rows.
void MATRIX_convert4MulMatrix(ZglMatrix *dst, ZglMatrix *m, const ZglMatrix *b);
void MATRIX_convert4MulMatrixRev(ZglMatrix *dst, const ZglMatrix *m, const ZglMatrix *b);
void MATRIX_transpose4(ZglMatrix *dst, const ZglMatrix *src);
void MATRIX_transpose3(ZglMatrix *m);
// Sine and cosine as zglSin/zglCos leave them (VF1.x, VF4.x).
void MATRIX_rotate4(ZglMatrix *out, f32 angle, f32 x, f32 y, f32 z);
void MATRIX_rotX4(ZglMatrix *m, f32 angle);
void MATRIX_rotY4(ZglMatrix *m, f32 angle);
void MATRIX_rotZ4(ZglMatrix *m, f32 angle);
void MATRIX_rotX4s(ZglMatrix *m, f32 angle);
void MATRIX_rotY4s(ZglMatrix *m, f32 angle);
void MATRIX_rotZ4s(ZglMatrix *m, f32 angle);
void MATRIX_translate4(ZglMatrix *m, f32 x, f32 y, f32 z);
void MATRIX_scale4(ZglMatrix *m, f32 x, f32 y, f32 z);
void MATRIX_translate4s(ZglMatrix *m, f32 x, f32 y, f32 z);
void MATRIX_scale4s(ZglMatrix *m, f32 x, f32 y, f32 z);
void MATRIX_print(const ZglMatrix *m);
void MATRIX_rotXYZ(void);
void MATRIX_rotZYX(void);

// Quaternions (x, y, z, w: vector part first).
void MATRIX_toQuat4(const ZglMatrix *m, ZglVector *q);
void QUAT_toMatrix4(const ZglVector *q, ZglMatrix *m);
// VU0: VF31 the quaternion, VF14 = 2q, VF15-VF17 and VF20 = x, y, z, w times
// VF14, VF27-VF29 the result rows 0-2.
ZglMatrix *zglQuaternion2Matrix(ZglMatrix *m, const ZglVector *q);
void QUAT_toAxis(const ZglVector *q, ZglVector *out);
void QUAT_interpL(ZglVector *out, const ZglVector *q1, const ZglVector *q2, f32 w1, f32 w2);
// VU0: VF10/VF11 the quaternions (VF11 flipped), VF18 their lane products,
// VF19.x the dot, VF20/VF21 the weights, VF22/VF23 the weighted terms, VF24
// their sum, VF25 its squares, VF26 the result, VF1.x the squared length,
// Q the multiplier.
ZglVector *zglQuaternionInterpolateLinear(ZglVector *out, const ZglVector *q1, const ZglVector *q2, f32 w1, f32 w2);
void QUAT_interpS(f32 w1, f32 w2, ZglVector *out, const ZglVector *q1, const ZglVector *q2);
}
