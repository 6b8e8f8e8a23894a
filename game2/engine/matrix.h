// The current matrix of the second game's engine: four rows in VU0's VF27
// to VF30, set, multiplied by elementary transforms and applied to vectors.
// The registers are left as the console's macro code leaves them: VF2-VF5
// the rows computed last, ACC the last partial sum.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

// The engine's matrix record: rows of four floats, as the shared stack's.
using ZglCurMatrix = ZglMatrix;
struct alignas(16) ZglCurVector {
  f32 v[4];
};

extern "C" {
extern ZglCurMatrix zglRotMatrixX, zglRotMatrixY, zglRotMatrixZ, zglTranslateMatrix, zglScaleMatrix,
    zglScaleXYZMatrix, zglMulRotMatrixX, zglMulRotMatrixY, zglMulRotMatrixZ, zglMulTranslateMatrix,
    zglMulScaleMatrix, zglMulScaleXYZMatrix, zglMulInvScaleMatrix;

void zglCurMatrixSet(const ZglCurMatrix *m);
ZglCurMatrix *zglCurMatrixGet(ZglCurMatrix *out);
// current = m x current.
void zglCurMatrixMul(const ZglCurMatrix *m);
ZglCurVector *zglCurApplyVector(ZglCurVector *out, const ZglCurVector *v);
void zglCurSetRotateX(f32 a);
void zglCurSetRotateY(f32 a);
void zglCurSetRotateZ(f32 a);
void zglCurSetTranslate(const ZglCurVector *v);
void zglCurSetScale(f32 k);
void zglCurSetScaleXYZ(const ZglCurVector *v);
void zglCurMulRotateX(f32 a);
void zglCurMulRotateY(f32 a);
void zglCurMulRotateZ(f32 a);
void zglCurMulTranslate(const ZglCurVector *v);
void zglCurMulScale(f32 k);
void zglCurMulScaleXYZ(const ZglCurVector *v);
void zglCurMulInvScaleXYZ(const ZglCurVector *v);
void zglCurDummy(void);
}
