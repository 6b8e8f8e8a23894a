// The second game's own vector, matrix and quaternion routines: what both
// games compute alike is common/math/math.h's and scalar.h's; these are the
// ones whose argument order, arithmetic or VU0 leftovers are this game's.
//
// Vectors are rows multiplied on the left; routines marked VU0 work in
// pc_vu0, leave the registers named beside them changed and VF0 reading
// (0, 0, 0, 1). The current matrix (VF27-VF30) and the matrix stack top
// (VF28-VF31) share those registers.
#pragma once
#include "common/math/math.h"
#include "common/math/scalar.h"
#include "platform/console/types.h"

extern "C" {
extern const ZglMatrix zglIdentityMatrix;
extern const ZglMatrix zglUnit4sMatrix;
extern const ZglMatrix tiVu0IdentityMatrix;
// The resident VU0 microprogram, filled from the disc at start-up.
extern u32 zglVu0ResidentMicroprogram[1824 / 4];

// Seeds both generators and sends the resident microprogram to VU0.
void zglGeometryInit(void);
// VU0 routines 0x20 and 0xE8: the angle in VF4.x (VF4's other words
// zeroed), the result in VF1.x.
f32 zglSin(f32 angle);
f32 zglCos(f32 angle);
// Direction of (x, y) from +x towards +y in [0, 2 pi); x = 0 reads as 0.00001.
f32 zglAtan2Angle(f32 x, f32 y);

// dst = s v +- a; the XYZ forms keep v.w. Inter: (b - a) t + a, XYZ keeps b.w.
ZglVector *zglVectorScaleAdd(ZglVector *dst, const ZglVector *v, f32 s, const ZglVector *a);
ZglVector *zglVectorScaleAddXYZ(ZglVector *dst, const ZglVector *v, f32 s, const ZglVector *a);
ZglVector *zglVectorScaleSub(ZglVector *dst, const ZglVector *v, f32 s, const ZglVector *a);
ZglVector *zglVectorScaleSubXYZ(ZglVector *dst, const ZglVector *v, f32 s, const ZglVector *a);
ZglVector *zglVectorInter(ZglVector *dst, const ZglVector *a, const ZglVector *b, f32 t);
ZglVector *zglVectorInterXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b, f32 t);

// VU0: xyz = a -+ b, w = a.w. VF02 the result, VF03 b (also at 0x1B20E8 and 0x1B20B0).
ZglVector *zglVectorSubXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorAddXYZ_001B20B0(ZglVector *dst, const ZglVector *a, const ZglVector *b);
// VU0: four-lane product; VF20 the result, VF21 b.
ZglVector *zglVectorMul(ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorCopy_001B2008(ZglVector *dst, const ZglVector *src);
// VU0: VF02 the copy.
ZglVector *zglVectorCopy_00292E28(ZglVector *dst, const ZglVector *src);
// VU0: VF02 a, VF03 b, VF04 the result.
ZglVector *zglVectorAddXYZ_00292E38(ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorSubXYZ_00292E58(ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorMul_00292E78(ZglVector *dst, const ZglVector *a, const ZglVector *b);
// VU0: VF02 the result, VF03 the squares, Q the multiplier; w kept.
ZglVector *zglVectorNormal_00292E90(ZglVector *dst, const ZglVector *src);
// VU0: a x b, w = a.w. VF01 a, VF02 b, ACC the left-hand products.
ZglVector *zglVectorOuter(ZglVector *dst, const ZglVector *a, const ZglVector *b);
// VU0: as zglVectorOuter, normalised; Q the multiplier.
ZglVector *zglVectorOuterNormal(ZglVector *dst, const ZglVector *a, const ZglVector *b);
// VU0: (p0 - p1) x (p2 - p1), w = p0.w; VF03 p1 as well.
ZglVector *zglPlaneOuter(ZglVector *dst, const ZglVector *p0, const ZglVector *p1, const ZglVector *p2);
ZglVector *zglPlaneNormal(ZglVector *dst, const ZglVector *p0, const ZglVector *p1, const ZglVector *p2);
// The plane (n, -n.p0) through three points.
ZglVector *zglPlaneParameter(ZglVector *dst, const ZglVector *p0, const ZglVector *p1, const ZglVector *p2);

ZglMatrix *zglMatrixCopy(ZglMatrix *dst, const ZglMatrix *src);
// VU0: VF02-VF05 the rows.
ZglMatrix *zglMatrixCopy_00292EB8(ZglMatrix *dst, const ZglMatrix *src);
// The inverse of an affine matrix (no test for a zero determinant).
ZglMatrix *zglMatrixInverse(ZglMatrix *dst, const ZglMatrix *src);
// VU0: dst = R src; VF1, VF4, VF27-VF30, ACC.
ZglMatrix *zglMatrixRotX(ZglMatrix *dst, const ZglMatrix *src, f32 angle);
ZglMatrix *zglMatrixRotY(ZglMatrix *dst, const ZglMatrix *src, f32 angle);
ZglMatrix *zglMatrixRotZ(ZglMatrix *dst, const ZglMatrix *src, f32 angle);
// dst = R src about a unit axis; the registers of zglMatrixMul.
ZglMatrix *zglMatrixRotV(ZglMatrix *dst, const ZglMatrix *src, const ZglVector *axis, f32 angle);
// Angles turning about X, then Y, then Z into the camera's order (Z, X, Y);
// the matrix stack top (VF28-VF31) is lost.
ZglVector *zglEulerFromRotation(ZglVector *dst, const ZglVector *src);
// Projects count points through camera cameraNumber's world-to-clip matrix
// of the current studio (times mtx unless null) onto 16-byte screen
// vertices, keeping the matrix stack by a push and pop.
void zglRotTransPersN(void *dst, const ZglMatrix *mtx, const ZglVector *src, s32 count, s32 cameraNumber);
// VU0: VF27-VF30 := tiVu0IdentityMatrix.
void tiVu0LoadIdentityMatrix(void);
// VU0: the normalised weighted sum (cmn_quat_interp_linear), ACC = w0 q0.
ZglVector *zglQuaternionInterpolateLinear(ZglVector *dst, const ZglVector *q0, const ZglVector *q1, f32 w0, f32 w1);

// VU1's registers through VU0's mapping: not translated; each logs 16 lines.
void zglVu1ReadControlRegisters(void);
void zglVu1ReadIntegerRegisters(void);
}
