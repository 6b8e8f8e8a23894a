// The robot game's math: four-float vectors, 4 x 4 matrices used with row
// vectors (v' = v . M; rows 0-2 the axes' images, row 3 the translation), a
// matrix stack, planes and the ray-triangle test, angle sectors and its own
// random numbers. "XYZ" operations leave the output's w alone unless said.
#pragma once
#include "common/math/zrg_vector.h"
#include "platform/console/types.h"

struct alignas(16) ZrgMatrix {
  f32 m[4][4];
};
static_assert(sizeof(ZrgMatrix) == 64);

enum : int { ZRG_MAT_STACK_SIZE = 16 };

// Vectors.
void ZrgSetVector(ZrgVector *v, f32 x, f32 y, f32 z, f32 w);
void ZrgSetIVector(ZrgVector *v, s32 x, s32 y, s32 z, s32 w);
void ZrgSetVectorXYZ(ZrgVector *v, f32 x, f32 y, f32 z);   // w = 1
void ZrgSetIVectorXYZ(ZrgVector *v, s32 x, s32 y, s32 z);  // w = 0
void ZrgClearVector(ZrgVector *v);
void ZrgUnitVector(ZrgVector *v);  // (0, 0, 0, 1)
void ZrgCopyVector(ZrgVector *out, const ZrgVector *v);
void ZrgCopyVectorXYZ(ZrgVector *out, const ZrgVector *v);
void ZrgAddVector(ZrgVector *out, const ZrgVector *a, const ZrgVector *b);
void ZrgAddVectorXYZ(ZrgVector *out, const ZrgVector *a, const ZrgVector *b);
void ZrgSubVector(ZrgVector *out, const ZrgVector *a, const ZrgVector *b);  // xyz, as the XYZ form
void ZrgSubVectorXYZ(ZrgVector *out, const ZrgVector *a, const ZrgVector *b);
void ZrgScaleVector(ZrgVector *out, const ZrgVector *v, f32 s);
void ZrgScaleVectorXYZ(ZrgVector *out, const ZrgVector *v, f32 s);  // w copied
void ZrgNegateVector(ZrgVector *out, const ZrgVector *v);           // w copied
// t.a + (1 - t).b in xyz, w = 1.
void ZrgLinearIntpVector(ZrgVector *out, const ZrgVector *a, const ZrgVector *b, f32 t);
f32 ZrgLengthVector(const ZrgVector *v);
// xyz over the length (zero for a length <= 0); returns the length.
f32 ZrgNormalizeVector(ZrgVector *out, const ZrgVector *v);
f32 ZrgInnerVectorXYZW(const ZrgVector *a, const ZrgVector *b);
const ZrgVector &ZrgVectorZero(void);
const ZrgVector &ZrgVectorX(void);
const ZrgVector &ZrgVectorY(void);
const ZrgVector &ZrgVectorZ(void);

// Matrices (outputs may be inputs).
void clearRgMatrix(ZrgMatrix *m);
void ZrgUnitMatrix(ZrgMatrix *m);
void ZrgCopyMatrix(ZrgMatrix *dst, const ZrgMatrix *src);
// out = B . A: v . out applies B first, then A.
void ZrgMulMatrix(ZrgMatrix *out, const ZrgMatrix *a, const ZrgMatrix *b);
void ZrgApplyVector(ZrgVector *out, const ZrgMatrix *m, const ZrgVector *v);
// v as a point (row 3 added) in xyz, w copied.
void ZrgRotVector(ZrgVector *out, const ZrgMatrix *m, const ZrgVector *v);
// A translation by v applied before m.
void ZrgTransMatrix(ZrgMatrix *out, const ZrgMatrix *m, const ZrgVector *v);
// out = R(a) . m.
void ZrgRotMatrixX(ZrgMatrix *out, const ZrgMatrix *m, f32 a);
void ZrgRotMatrixY(ZrgMatrix *out, const ZrgMatrix *m, f32 a);
void ZrgRotMatrixZ(ZrgMatrix *out, const ZrgMatrix *m, f32 a);
// Inverse of a rigid transform.
void ZrgInvMatrix(ZrgMatrix *out, const ZrgMatrix *m);
f32 ZrgCalcRotY(const ZrgVector *v);  // atan2(x, z)
// Orthonormal frames (rows X, Y, Z; row 3 (0, 0, 0, 1)).
void ZrgCalcMatrixYtoZ(ZrgMatrix *out, const ZrgVector *z, const ZrgVector *up);
void ZrgCalcMatrixZtoY(ZrgMatrix *out, const ZrgVector *hint, const ZrgVector *y);
void ZrgCalcMatrixXtoY(ZrgMatrix *out, const ZrgVector *x, const ZrgVector *hint);
void ZrgCalcMatrixXtoZ(ZrgMatrix *out, const ZrgVector *x, const ZrgVector *hint);

// The matrix stack (16 entries with the first). Each call returns the top; a
// push when full or a pop of the first entry is reported and refused.
ZrgMatrix *ZrgClearMatStack(void);
ZrgMatrix *ZrgPushMatStack(void);
ZrgMatrix *ZrgPopMatStack(void);
ZrgMatrix *ZrgSetTopMatStack(const ZrgMatrix *m);
void ZrgCopyMatStack(ZrgMatrix *out);
ZrgMatrix *ZrgTopMatStack(void);
ZrgMatrix *ZrgMulMatStack(const ZrgMatrix *m);               // top = m . top
ZrgMatrix *ZrgTransMatStack(f32 x, f32 y, f32 z);            // row 3 = (x, y, z, 1) . top
ZrgMatrix *ZrgRotMatStack(f32 ax, f32 ay, f32 az);           // Y, then X, then Z
int zrg_mat_stack_depth(void);                                // entries above the first

// Planes and rays.
void ZrgCalcPlaneNorm(ZrgVector *out, const ZrgVector *p0, const ZrgVector *p1, const ZrgVector *p2);
void ZrgCalcPlane(ZrgVector *out, const ZrgVector *p0, const ZrgVector *p1, const ZrgVector *p2);
// 1 when origin + t.d, 0 <= t < 1, meets the triangle's front; t written
// once the ray is found to face it.
int ZrgIsTriIntersectedByRay(const ZrgVector *origin, const ZrgVector *d, const ZrgVector tri[3], f32 *t);

// Sectors of an angle (wrapped to -pi..pi first): eight (7 for a NaN) and
// four (-1 for a NaN).
int ZrgQuantAngle(f32 a);
int ZrgQuantAngle4(f32 a);
// -pi..pi by whole turns; a NaN for an angle that is not finite.
f32 zrg_wrap_angle(f32 a);

// Random numbers from the robot game's own generator (0 to 2^31 - 1).
void zrg_rand_seed(u32 seed);
s32 ZrgRandInt(void);
f32 ZrgRand(f32 lo, f32 hi);           // lo <= x < hi
s32 ZrgRandIntRange(s32 lo, s32 hi);   // lo <= n < hi; lo when hi <= lo
void ZrgRandVector(ZrgVector *out);
void ZrgRandVectorRange(ZrgVector *out, f32 rx, f32 ry);
