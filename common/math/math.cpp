/*
 * Provides the vector, matrix and quaternion arithmetic that other math code builds on. Some
 * routines work through the emulated VU0 registers and leave their intermediate values there, so
 * calling one changes state that a later register reader sees; the rest are plain arithmetic. The
 * vector routines finish their result apart from dst and write it last, so dst may also be an
 * input.
 */
#include "common/math/math.h"

#include <cmath>
#include <cstring>

#include <xmmintrin.h>

#include "platform/console/vu0.h"

namespace {

f32 (&vf)[32][4] = pc_vu0.vf;

inline f32 *L(ZglVector *v) { return &v->x; }
inline const f32 *L(const ZglVector *v) { return &v->x; }

inline void store(ZglVector *dst, const f32 *r) { memcpy(dst, r, 16); }

// Length of VF2's x, y, z through VF3 and VF4.x into Q.
f32 vu0_length_of_vf2(bool xz_only) {
  // w is squared into VF3 as well, but neither form of the sum takes it in.
  for (int i = 0; i < 4; ++i) vf[3][i] = vf[2][i] * vf[2][i];
  vf[4][0] = xz_only ? vf[3][0] + vf[3][2] : (vf[3][0] + vf[3][1]) + vf[3][2];
  f32 len = std::sqrt(std::fabs(vf[4][0]));
  pc_vu0.ctrl[VU0_CTRL_Q] = pc_f32_bits(len);
  return len;
}

}  // namespace

ZglVector *cmn_vector_outer(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  f32 r[4] = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x, a->w};
  store(dst, r);
  return dst;
}

ZglVector *cmn_vector_scale_add(ZglVector *dst, const ZglVector *v, f32 s, const ZglVector *a, f32 sign, bool keep_w) {
  f32 r[4];
  // sign * a is exact, so s v - a rounds as s v + (-a).
  for (int i = 0; i < 4; ++i) r[i] = s * L(v)[i] + sign * L(a)[i];
  if (keep_w) r[3] = v->w;
  store(dst, r);
  return dst;
}

ZglVector *cmn_vector_inter(ZglVector *dst, const ZglVector *a, const ZglVector *b, f32 t, bool keep_w) {
  f32 r[4];
  // With t = 0 and finite inputs this gives a; with t = 1 rounding can leave it slightly off b,
  // because b - a is rounded before a is added back.
  for (int i = 0; i < 4; ++i) r[i] = (L(b)[i] - L(a)[i]) * t + L(a)[i];
  if (keep_w) r[3] = b->w;
  store(dst, r);
  return dst;
}

ZglMatrix *cmn_rotate_rows(ZglMatrix *dst, const ZglMatrix *src, f32 angle, f32 s, f32 c, int ra, int rb, f32 g) {
  vf[4][0] = angle;
  vf[1][0] = c;
  vf[1][1] = s;
  const f32 gs = g * s;
  // Both source rows are copied to registers first, so the loop and the writes to dst below work
  // from the old values even when dst is src.
  memcpy(vf[27], src->m[ra], 16);
  memcpy(vf[28], src->m[rb], 16);
  const f32 *A = vf[27], *B = vf[28];
  for (int i = 0; i < 4; ++i) {
    vf[29][i] = c * A[i] + gs * B[i];
    pc_vu0.acc[i] = c * B[i];
    vf[30][i] = pc_vu0.acc[i] - gs * A[i];
  }
  // The whole matrix is copied before the two turned rows go in; the other order would overwrite
  // them with the old ones. The test also keeps memcpy from being given the same block twice.
  if (dst != src) memcpy(dst, src, sizeof *dst);
  memcpy(dst->m[ra], vf[29], 16);
  memcpy(dst->m[rb], vf[30], 16);
  return dst;
}

ZglVector *cmn_plane_through(ZglVector *dst, ZglVector n, const ZglVector &origin) {
  // n is the function's own copy, so the caller's normal stays as it was. A normal (0, 2, 0)
  // through (5, 3, 1) becomes (0, 1, 0) with w = -3, and a point's dot product with it plus w is
  // then its signed distance.
  zglVectorNormal(&n, &n);
  f32 d;
  zglVectorInner(&d, &n, &origin);
  n.w = -d;
  *dst = n;
  return dst;
}

void cmn_matrix_to_quat(const f32 (*m)[4], f32 *q, bool zero_guard) {
  f32 t = m[0][0] + m[1][1] + m[2][2];
  // A positive trace makes the root greater than 1, so the division by s cannot fail here. A
  // quarter turn with m[0][1] = 1, m[1][0] = -1 and m[2][2] = 1 has trace 1, and both q[2] and
  // q[3] come to about 0.707.
  if (t > 0.0f) {
    f32 s = std::sqrt(t + 1.0f);
    f32 f = 0.5f / s;
    q[3] = s / 2.0f;
    q[0] = (m[1][2] - m[2][1]) * f;
    q[1] = (m[2][0] - m[0][2]) * f;
    q[2] = (m[0][1] - m[1][0]) * f;
    return;
  }
  static const int next[3] = {1, 2, 0};
  // Otherwise the largest diagonal entry picks the component to take from the root, which keeps s
  // away from zero for a proper rotation. The diagonal (1, -1, -1) picks i = 0, so s = 2, q[0] = 1
  // and the factor is 0.25.
  int i = m[1][1] > m[0][0] ? 1 : 0;
  if (m[2][2] > m[i][i]) i = 2;
  // j and k follow i in cyclic order, which gives the difference for q[3] the right sign for each
  // choice of i.
  int j = next[i], k = next[j];
  f32 s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1.0f);
  q[i] = s / 2.0f;
  f32 f = zero_guard && s == 0.0f ? 0.0f : 0.5f / s;
  q[3] = (m[j][k] - m[k][j]) * f;
  q[j] = (m[i][j] + m[j][i]) * f;
  q[k] = (m[i][k] + m[k][i]) * f;
}

extern "C" {

ZglVector *zglVectorScale(ZglVector *dst, const ZglVector *a, f32 s) {
  f32 r[4] = {s * a->x, s * a->y, s * a->z, s * a->w};
  store(dst, r);
  return dst;
}

ZglVector *zglVectorScaleXYZ(ZglVector *dst, const ZglVector *a, f32 s) {
  f32 r[4] = {s * a->x, s * a->y, s * a->z, a->w};
  store(dst, r);
  return dst;
}

f32 *zglVectorInner(f32 *out, const ZglVector *a, const ZglVector *b) {
  *out = (a->x * b->x + a->y * b->y) + a->z * b->z;
  return out;
}

f32 *zglVectorLength(f32 *out, const ZglVector *v) {
  memcpy(vf[2], L(v), 16);
  *out = vu0_length_of_vf2(false);
  return out;
}

f32 zglPointLength(const ZglVector *a, const ZglVector *b) {
  // w is subtracted along with the rest, so VF2 holds the full difference even though the length
  // leaves w out.
  for (int i = 0; i < 4; ++i) vf[2][i] = L(a)[i] - L(b)[i];
  return vu0_length_of_vf2(false);
}

f32 zglPointLengthXZ(const ZglVector *a, const ZglVector *b) {
  for (int i = 0; i < 4; ++i) vf[2][i] = L(a)[i] - L(b)[i];
  return vu0_length_of_vf2(true);
}

ZglVector *zglVectorNormal(ZglVector *dst, const ZglVector *v) {
  memcpy(vf[2], L(v), 16);
  f32 len = vu0_length_of_vf2(false);
  // A zero length multiplies by the largest float, so a zero vector stays zero.
  f32 k = len == 0.0f ? CMN_VU_MAX : 1.0f / len;
  pc_vu0.ctrl[VU0_CTRL_Q] = pc_f32_bits(k);
  // w is passed through unscaled: (3, 0, 4, 1) has length 5 and becomes (0.6, 0, 0.8, 1).
  f32 r[4] = {vf[2][0] * k, vf[2][1] * k, vf[2][2] * k, vf[2][3]};
  store(dst, r);
  return dst;
}

ZglVector *zglVectorMulMat(ZglVector *dst, const ZglMatrix *m, const ZglVector *v) {
  memcpy(vf[1], L(v), 16);
  memcpy(vf[27], m->m, sizeof m->m);
  cmn_row_times(vf[31], vf[1], vf + 27);
  store(dst, vf[31]);
  return dst;
}

ZglMatrix *zglMatrixUnit(ZglMatrix *dst) {
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i) dst->m[r][i] = r == i ? 1.0f : 0.0f;
  return dst;
}

ZglMatrix *zglMatrixUnit4s(ZglMatrix *dst) {
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i) dst->m[r][i] = i == 3 || r == i ? 1.0f : 0.0f;
  return dst;
}

ZglMatrix *zglMatrixMul(ZglMatrix *dst, const ZglMatrix *a, const ZglMatrix *b) {
  // Four lanes at once, each summed in the VU's accumulate order with the
  // products rounded apart, so the result equals the scalar one bit for bit.
  const __m128 a0 = _mm_loadu_ps(a->m[0]), a1 = _mm_loadu_ps(a->m[1]), a2 = _mm_loadu_ps(a->m[2]),
               a3 = _mm_loadu_ps(a->m[3]);
  // b3 and acc start as a3 only to have a value; the pass with k = 3 replaces both before they are
  // stored.
  __m128 r[4], b3 = a3, acc = a3;
  for (int k = 0; k < 4; ++k) {
    const __m128 bk = _mm_loadu_ps(b->m[k]);
    // Each shuffle spreads one lane of b's row k over all four lanes, so that row weights a's rows
    // and b is the left factor of the product.
    __m128 sum = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(bk, bk, 0x00), a0), _mm_mul_ps(_mm_shuffle_ps(bk, bk, 0x55), a1));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(bk, bk, 0xAA), a2));
    r[k] = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(bk, bk, 0xFF), a3));
    if (k == 3) {
      b3 = bk;
      acc = sum;
    }
  }
  // Registers as the VU code leaves them: a's rows 0-2, b's row 3, the
  // result rows, and the accumulator short of row 3's last term.
  _mm_store_ps(vf[27], a0);
  _mm_store_ps(vf[28], a1);
  _mm_store_ps(vf[29], a2);
  _mm_store_ps(vf[5], b3);
  _mm_store_ps(pc_vu0.acc, acc);
  for (int k = 0; k < 3; ++k) _mm_store_ps(vf[2 + k], r[k]);
  _mm_store_ps(vf[30], r[3]);
  // dst is written only after both inputs have been read in full, so it may be a or b.
  for (int k = 0; k < 4; ++k) _mm_storeu_ps(dst->m[k], r[k]);
  return dst;
}

ZglMatrix *zglMatrixReverse(ZglMatrix *dst, const ZglMatrix *a) {
  // The transpose is built aside because writing it straight into dst would destroy entries still
  // to be read when dst is a.
  f32 t[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[r][c] = a->m[c][r];
  memcpy(dst->m, t, sizeof t);
  return dst;
}

ZglMatrix *zglMatrixScale(ZglMatrix *dst, const ZglMatrix *a, const ZglVector *v) {
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i) dst->m[r][i] = a->m[r][i] * L(v)[r];
  return dst;
}

ZglMatrix *zglMatrixTrans(ZglMatrix *dst, const ZglMatrix *a, const ZglVector *v) {
  f32 t[4];
  // v.w weights the old row 3: 1 keeps the translation already in a, 0 drops it. The row is
  // computed before dst is touched, so dst may be a.
  cmn_row_times(t, L(v), a->m);
  if (dst != a) memcpy(dst->m, a->m, 3 * sizeof a->m[0]);
  memcpy(dst->m[3], t, sizeof t);
  return dst;
}

ZglVector *zglMatrix2Quaternion(ZglVector *q, const ZglMatrix *m) {
  f32 r[4];
  cmn_matrix_to_quat(m->m, r, false);
  store(q, r);
  return q;
}

}  // extern "C"
