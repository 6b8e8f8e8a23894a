// The vector and matrix routines both engines share: the types, and the
// products, lengths, scales and transforms each game's math calls as they
// stand here. Each game's own routines (its rotations, interpolations and
// the older forms) stay with that game.
//
// Vectors are rows multiplied on the left (v x M): rows 0-2 of a matrix are
// the images of the axes, row 3 the translation, so in A x B the transform A
// acts first. Routines marked VU0 work in pc_vu0 and leave the registers
// named beside them changed; the matrix stack top (VF28-VF31) and the current
// matrix (VF27-VF30) share those registers.
#pragma once
#include <cstring>

#include "platform/console/types.h"

struct alignas(16) ZglVector {
  f32 x, y, z, w;
};
static_assert(sizeof(ZglVector) == 16);

struct alignas(16) ZglMatrix {
  f32 m[4][4];  // row-major: m[row][lane]
};
static_assert(sizeof(ZglMatrix) == 64);

// The largest float: the VU's quotient of a division by zero.
constexpr f32 CMN_VU_MAX = 3.4028235e38f;

extern "C" {

// All four lanes times s; the XYZ form copies w from a.
ZglVector *zglVectorScale(ZglVector *dst, const ZglVector *a, f32 s);
ZglVector *zglVectorScaleXYZ(ZglVector *dst, const ZglVector *a, f32 s);
// a.x b.x + a.y b.y + a.z b.z, summed in that order.
f32 *zglVectorInner(f32 *out, const ZglVector *a, const ZglVector *b);
// VU0: VF2 the vector (or a - b), VF3 its squares, VF4.x their sum, Q the result.
f32 *zglVectorLength(f32 *out, const ZglVector *v);
f32 zglPointLength(const ZglVector *a, const ZglVector *b);
f32 zglPointLengthXZ(const ZglVector *a, const ZglVector *b);
// VU0: as zglVectorLength with Q = the multiplier 1 / length (the largest
// float for a zero length, so a zero vector stays zero).
ZglVector *zglVectorNormal(ZglVector *dst, const ZglVector *v);
// VU0: VF1 the vector, VF27-VF30 the matrix rows, VF31 the result.
ZglVector *zglVectorMulMat(ZglVector *dst, const ZglMatrix *m, const ZglVector *v);

ZglMatrix *zglMatrixUnit(ZglMatrix *dst);
// The identity with unit axes and scale 1 in rows 0-2's w.
ZglMatrix *zglMatrixUnit4s(ZglMatrix *dst);
// VU0: dst = b x a. VF2-VF4 result rows 0-2, VF5 b's row 3, VF27-VF29 a's
// rows 0-2, VF30 result row 3, ACC the last partial sum.
ZglMatrix *zglMatrixMul(ZglMatrix *dst, const ZglMatrix *a, const ZglMatrix *b);
// Full 4 x 4 transpose; dst may be a.
ZglMatrix *zglMatrixReverse(ZglMatrix *dst, const ZglMatrix *a);
// Row i of a times v's lane i.
ZglMatrix *zglMatrixScale(ZglMatrix *dst, const ZglMatrix *a, const ZglVector *v);
// Rows 0-2 copied, row 3 = v x a: a translation applied before a.
ZglMatrix *zglMatrixTrans(ZglMatrix *dst, const ZglMatrix *a, const ZglVector *v);
// The quaternion (x, y, z, w) of m's rotation part.
ZglVector *zglMatrix2Quaternion(ZglVector *q, const ZglMatrix *m);
}

// v x M over four lanes, summed in the VU's accumulate order; out may be v.
inline void cmn_row_times(f32 *out, const f32 *v, const f32 (*m)[4]) {
  f32 r[4];
  for (int i = 0; i < 4; ++i) r[i] = ((v[0] * m[0][i] + v[1] * m[1][i]) + v[2] * m[2][i]) + v[3] * m[3][i];
  memcpy(out, r, sizeof r);
}

// s v + sign a over four lanes (sign 1 or -1); with `keep_w` w is v's.
ZglVector *cmn_vector_scale_add(ZglVector *dst, const ZglVector *v, f32 s, const ZglVector *a, f32 sign, bool keep_w);
// (b - a) t + a over four lanes; with `keep_w` w is b's.
ZglVector *cmn_vector_inter(ZglVector *dst, const ZglVector *a, const ZglVector *b, f32 t, bool keep_w);
// VU0: dst = src with rows ra and rb turned by the angle whose sine s and
// cosine c are given: row ra' = c ra + g s rb, row rb' = c rb - g s ra (g = 1
// or -1). VF1 = (c, s), VF4.x the angle, VF27/VF28 the two source rows,
// VF29/VF30 the new rows, ACC = c rb. dst may be src.
ZglMatrix *cmn_rotate_rows(ZglMatrix *dst, const ZglMatrix *src, f32 angle, f32 s, f32 c, int ra, int rb, f32 g);
// cmn_quat_interp_linear is common/math/quat_interp.h's (inline: it runs per joint).

// The plane with normal n (normalised here with zglVectorNormal) through
// origin: (n, -n . origin).
ZglVector *cmn_plane_through(ZglVector *dst, ZglVector n, const ZglVector &origin);

// a x b without VU0 registers, w from a.
ZglVector *cmn_vector_outer(ZglVector *dst, const ZglVector *a, const ZglVector *b);
// Matrix to quaternion: with `zero_guard`, a zero root in the second branch
// gives a factor 0 rather than 0.5 / 0.
void cmn_matrix_to_quat(const f32 (*m)[4], f32 *q, bool zero_guard);
