// The effect matrix M of the visual effects, kept in the emulated VU0: rows
// 0-3 are VF26-VF29 (row vectors: p maps to p.x row0 + ... + p.w row3).
// The current matrix (VF27-VF30) shares three of its rows. Sines and
// cosines are the engine's (VF1 and VF4 changed).
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

constexpr int VU0_EFFECT_M = 26;  // VF26-VF29
constexpr int VU0_EFFECT_NORMAL = 20;

extern "C" {
// M := the rotation about that axis (the unit matrix for an angle of 0).
void vu0SetCurrentRotationX(f32 a);
void vu0SetCurrentRotationY(f32 a);
void vu0SetCurrentRotationZ(f32 a);
// M := R(axis, a) x M; an angle of exactly 0 leaves M alone.
void vu0RotateCurrentX(f32 a);
void vu0RotateCurrentY(f32 a);
void vu0RotateCurrentZ(f32 a);
void vu0RotateCurrentXYZ(const ZglVector *angles);
void vu0RotateCurrentYXZ(const ZglVector *angles);
void vu0RotateCurrentZYX(const ZglVector *angles);
// M := rotation about y, then rotated about x and z.
void vu0SetCurrentRotationYXZ(const ZglVector *angles);
void vu0CurMatrixMul(const ZglMatrix *a);       // M := A x M
void vu0CurMatrixMulRight(const ZglMatrix *a);  // M := M x A
// Rows 0-2 of M through A's rows 0-2 with (0, 0, 0, 1) for the fourth.
void vu0CurMatrixMulRows3(const ZglMatrix *a);
// Row 3 of M := p x M.
void vu0TransformPoint(const ZglVector *p);
// M := M x T, T the unit matrix with row 3 = t.
void vu0TranslateCurrent(const ZglVector *t);
// M and out := the rotation looking along from - to; 0 (and the unit
// matrix) for a zero direction, else 1.
s32 vu0SetRotationFromDirection(ZglMatrix *out, const ZglVector *from, const ZglVector *to);
// M := A's rows 0-2 with row 3 = position; out := M; returns the distance
// from position to other.
f32 vu0CopyMatrixWithTranslationDist(ZglMatrix *out, const ZglMatrix *a, const ZglVector *position,
                                     const ZglVector *other);
// VF20.xyz normalised (a zero length multiplies by the largest float), w := 1.
void vu0NormalizeVf20(void);
void vu0NormalizeVector(const ZglVector *v);
ZglVector *vu0CopyVectorSetW(ZglVector *out, const ZglVector *v, f32 w);
void vu0NoOpUnused(void);
void LOG_00251F78(void);
void LOG_00251FC0(void);
}
