/*
 * Provides the first game's vector, matrix and quaternion calls, partly on its own and partly
 * through the cmn_ routines. Vectors are rows: the translation sits in row 3, and in a product the
 * matrix applied first stands on the left. Beside plain matrices there is the 4s form, whose rows
 * 0 to 2 carry a scale in word 3 that must be multiplied in before plain use. The matrix products
 * build their result in a local array, so the output may also be an input. Three functions work
 * directly in the shared registers vf and leave their values there.
 */
#include "game1/engine/math.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/math/quat_interp.h"
#include "game1/engine/math_internal.h"
#include "game1/engine/scalar.h"

namespace {

using zgl_math::VU_MAX;

// Names the shared register file itself, not a copy: what is written here stays visible to other
// users of pc_vu0.
f32 (&vf)[32][4] = pc_vu0.vf;

inline f32 *L(ZglVector *v) { return &v->x; }
inline const f32 *L(const ZglVector *v) { return &v->x; }

inline void set4(f32 *d, f32 x, f32 y, f32 z, f32 w) {
  d[0] = x;
  d[1] = y;
  d[2] = z;
  d[3] = w;
}

inline void copy4(f32 *d, const f32 *s) { memcpy(d, s, 16); }

inline void store(ZglVector *dst, const f32 *r) { memcpy(dst, r, 16); }

// Lane-wise operations of 2 or 3 operands; `w_from` names the operand whose w
// the XYZ forms keep (-1: compute all four lanes).
template <typename Op>
ZglVector *lanes3(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c, int w_from, Op op) {
  const f32 *pa = L(a), *pb = L(b), *pc = c ? L(c) : nullptr;
  // Collected here first, so that dst may be one of the operands.
  f32 r[4];
  for (int i = 0; i < 4; ++i) r[i] = op(pa[i], pb[i], pc ? pc[i] : 0.0f);
  // The fourth lane is computed and then replaced, so an XYZ division with a zero w in b still
  // ends with a's w.
  if (w_from == 0) r[3] = pa[3];
  if (w_from == 1) r[3] = pb[3];
  store(dst, r);
  return dst;
}

// out = b x a (rows of b through a), four full rows; out may alias either.
void product(f32 (*out)[4], const f32 (*b)[4], const f32 (*a)[4]) {
  f32 r[4][4];
  for (int k = 0; k < 4; ++k) cmn_row_times(r[k], b[k], a);
  memcpy(out, r, sizeof r);
}

f32 sum3_squares(const f32 *v) { return (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]; }

// Rows a and b of src turned by the angle (sign g for row a's partner term).
ZglMatrix *rotate_rows(ZglMatrix *dst, const ZglMatrix *src, f32 angle, int a, int b, f32 g) {
  f32 s = zglSin(angle);
  f32 c = zglCos(angle);
  return cmn_rotate_rows(dst, src, angle, s, c, a, b, g);
}

// The rotation about a unit axis by the angle, rows as the library writes them.
void axis_rotation(f32 (*r)[4], f32 x, f32 y, f32 z, f32 s, f32 c) {
  // The axis is not normalised here, so callers must pass a unit one. A quarter turn about z (s =
  // 1, c = 0) makes row 0 (0, 1, 0): the x axis turns towards y.
  f32 h = 1.0f - c;
  set4(r[0], x * x * h + c, x * y * h + s * z, x * z * h - s * y, 0.0f);
  set4(r[1], x * y * h - s * z, y * y * h + c, y * z * h + s * x, 0.0f);
  set4(r[2], x * z * h + s * y, y * z * h - s * x, z * z * h + c, 0.0f);
  set4(r[3], 0.0f, 0.0f, 0.0f, 1.0f);
}

// Affine product out = b x a (rows 0-2 of a, its row 3 added to the
// translation); w column (0, 0, 0, 1).
void affine_product(f32 (*out)[4], const f32 (*b)[4], const f32 (*a)[4]) {
  f32 r[4][4];
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 3; ++i) {
      f32 s = (b[row][0] * a[0][i] + b[row][1] * a[1][i]) + b[row][2] * a[2][i];
      // Only row 3 is a point and takes a's translation; rows 0 to 2 are directions. The w columns
      // of both inputs are never read.
      r[row][i] = row == 3 ? s + a[3][i] : s;
    }
    r[row][3] = row == 3 ? 1.0f : 0.0f;
  }
  memcpy(out, r, sizeof r);
}

// Plain form of a 4s matrix: axes times their scale words, w = 0.
void plain_of_4s(f32 (*out)[4], const f32 (*src)[4]) {
  // An axis (1, 0, 0) with scale word 2 becomes (2, 0, 0, 0). The products are formed before set4
  // writes, so the scale word is still intact when each lane needs it.
  for (int r = 0; r < 3; ++r) set4(out[r], src[r][0] * src[r][3], src[r][1] * src[r][3], src[r][2] * src[r][3], 0.0f);
  copy4(out[3], src[3]);
}

// Conversion of both quaternion-to-matrix forms.
void quat_rows(f32 (*m)[4], const f32 *q) {
  // Expects a unit quaternion, since nothing divides by its length. (0, 0, 0.7071, 0.7071) gives
  // row 0 as (0, 1, 0), the same quarter turn about z as in axis_rotation.
  f32 x = q[0], y = q[1], z = q[2], w = q[3];
  set4(m[0], 1.0f - 2.0f * (y * y + z * z), 2.0f * x * y + 2.0f * z * w, 2.0f * x * z - 2.0f * y * w, 0.0f);
  set4(m[1], 2.0f * x * y - 2.0f * z * w, 1.0f - 2.0f * (x * x + z * z), 2.0f * y * z + 2.0f * x * w, 0.0f);
  set4(m[2], 2.0f * x * z + 2.0f * y * w, 2.0f * y * z - 2.0f * x * w, 1.0f - 2.0f * (x * x + y * y), 0.0f);
  set4(m[3], 0.0f, 0.0f, 0.0f, 1.0f);
}

f32 dot4(const f32 *a, const f32 *b) { return ((a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]) + a[3] * b[3]; }

}  // namespace

extern "C" {

ZglVector *zglVectorDiv(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return lanes3(dst, a, b, nullptr, -1, [](f32 x, f32 y, f32) { return x / y; });
}
ZglVector *zglVectorDivXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return lanes3(dst, a, b, nullptr, 0, [](f32 x, f32 y, f32) { return x / y; });
}
ZglVector *zglVectorMulAdd(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c) {
  return lanes3(dst, a, b, c, -1, [](f32 x, f32 y, f32 z) { return x * y + z; });
}
ZglVector *zglVectorMulAddXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c) {
  return lanes3(dst, a, b, c, 0, [](f32 x, f32 y, f32 z) { return x * y + z; });
}
ZglVector *zglVectorMulSub(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c) {
  return lanes3(dst, a, b, c, -1, [](f32 x, f32 y, f32 z) { return x * y - z; });
}
ZglVector *zglVectorMulSubXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c) {
  return lanes3(dst, a, b, c, 0, [](f32 x, f32 y, f32 z) { return x * y - z; });
}
ZglVector *zglVectorDivAdd(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c) {
  return lanes3(dst, a, b, c, -1, [](f32 x, f32 y, f32 z) { return x / y + z; });
}
ZglVector *zglVectorDivAddXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c) {
  return lanes3(dst, a, b, c, 0, [](f32 x, f32 y, f32 z) { return x / y + z; });
}
ZglVector *zglVectorDivSub(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c) {
  return lanes3(dst, a, b, c, -1, [](f32 x, f32 y, f32 z) { return x / y - z; });
}
ZglVector *zglVectorDivSubXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b, const ZglVector *c) {
  return lanes3(dst, a, b, c, 0, [](f32 x, f32 y, f32 z) { return x / y - z; });
}
// The four scale forms differ only in the sign factor, 1 or -1, and in the last argument, which is
// true for the XYZ forms.
ZglVector *zglVectorScaleAdd(f32 s, ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return cmn_vector_scale_add(dst, a, s, b, 1.0f, false);
}
ZglVector *zglVectorScaleAddXYZ(f32 s, ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return cmn_vector_scale_add(dst, a, s, b, 1.0f, true);
}
ZglVector *zglVectorScaleSub(f32 s, ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return cmn_vector_scale_add(dst, a, s, b, -1.0f, false);
}
ZglVector *zglVectorScaleSubXYZ(f32 s, ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return cmn_vector_scale_add(dst, a, s, b, -1.0f, true);
}
ZglVector *zglVectorInter(f32 t, ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return cmn_vector_inter(dst, a, b, t, false);
}
ZglVector *zglVectorInterXYZ(f32 t, ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return cmn_vector_inter(dst, a, b, t, true);
}
// The lower bound is tested first and wins if the bounds cross: 5 between 8 and 2 gives 8, while 9
// gives 2. A NaN fails both tests and passes through.
ZglVector *zglVectorClamp(ZglVector *dst, const ZglVector *a, const ZglVector *lo, const ZglVector *hi) {
  return lanes3(dst, a, lo, hi, -1, [](f32 v, f32 l, f32 h) { return l > v ? l : h < v ? h : v; });
}
ZglVector *zglVectorClampXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *lo, const ZglVector *hi) {
  return lanes3(dst, a, lo, hi, 0, [](f32 v, f32 l, f32 h) { return l > v ? l : h < v ? h : v; });
}

f32 zglVectorInner4(const ZglVector *a, const ZglVector *b) { return dot4(L(a), L(b)); }

ZglVector *zglVectorOuter(ZglVector *dst, const ZglVector *a, const ZglVector *b) { return cmn_vector_outer(dst, a, b); }

// The normal comes from the edges p0 to p1 and p1 to p2, so the order of the points decides which
// side it faces. Points on one line give a zero normal. p0 is copied first because it is needed
// again after the edges are done.
ZglVector *zglPlaneParameter(ZglVector *dst, const ZglVector *p0, const ZglVector *p1, const ZglVector *p2) {
  ZglVector origin = *p0, u, v, n;
  for (int i = 0; i < 4; ++i) {
    L(&u)[i] = L(p1)[i] - L(p0)[i];
    L(&v)[i] = L(p2)[i] - L(p1)[i];
  }
  zglVectorOuter(&n, &u, &v);
  return cmn_plane_through(dst, n, origin);
}

// Inverts the 3x3 part by cofactors, so scale and shear are handled as well as rotation; the w
// column is taken as (0, 0, 0, 1) and not read. The determinant is not tested for zero. A scale of
// 2 with translation (4, 0, 0) has determinant 8 and cofactor 4, giving 0.5 on the diagonal and -2
// as the new x translation.
ZglMatrix *zglMatrixInverse(ZglMatrix *dst, const ZglMatrix *a) {
  const f32 *m0 = a->m[0], *m1 = a->m[1], *m2 = a->m[2], *t = a->m[3];
  f32 c[3][3] = {
      {m1[1] * m2[2] - m1[2] * m2[1], m1[2] * m2[0] - m1[0] * m2[2], m1[0] * m2[1] - m1[1] * m2[0]},
      {m0[2] * m2[1] - m0[1] * m2[2], m0[0] * m2[2] - m0[2] * m2[0], m0[1] * m2[0] - m0[0] * m2[1]},
      {m0[1] * m1[2] - m0[2] * m1[1], m0[2] * m1[0] - m0[0] * m1[2], m0[0] * m1[1] - m0[1] * m1[0]},
  };
  f32 inv_det = 1.0f / ((m0[0] * c[0][0] + m0[1] * c[0][1]) + m0[2] * c[0][2]);
  f32 r[4][4];
  for (int i = 0; i < 3; ++i) {
    // The swapped indices transpose the cofactors, which the inverse requires.
    for (int j = 0; j < 3; ++j) r[i][j] = c[j][i] * inv_det;
    r[i][3] = 0.0f;
  }
  // Uses the finished inverse rows, so it has to follow the loop above.
  for (int j = 0; j < 3; ++j) r[3][j] = -((t[0] * r[0][j] + t[1] * r[1][j]) + t[2] * r[2][j]);
  r[3][3] = 1.0f;
  memcpy(dst->m, r, sizeof r);
  return dst;
}

ZglMatrix *zglMatrixRotX(ZglMatrix *dst, const ZglMatrix *a, f32 angle) { return rotate_rows(dst, a, angle, 1, 2, 1.0f); }
ZglMatrix *zglMatrixRotY(ZglMatrix *dst, const ZglMatrix *a, f32 angle) {
  // The rows are passed as 0 and 2, against the cyclic order z to x, so the sign is reversed to
  // turn the same way round as the X and Z forms.
  return rotate_rows(dst, a, angle, 0, 2, -1.0f);
}
ZglMatrix *zglMatrixRotZ(ZglMatrix *dst, const ZglMatrix *a, f32 angle) { return rotate_rows(dst, a, angle, 0, 1, 1.0f); }

// The rotation stands on the left and so acts before a. The axis must already have unit length,
// unlike the one given to MATRIX_rotate4.
ZglMatrix *zglMatrixRotV(ZglMatrix *dst, const ZglMatrix *a, const ZglVector *axis, f32 angle) {
  f32 s = zglSin(angle), c = zglCos(angle);
  f32 rot[4][4];
  axis_rotation(rot, axis->x, axis->y, axis->z, s, c);
  product(dst->m, rot, a->m);
  return dst;
}

// The view looks along -z, and w becomes -z. With n = 1 and f = 3, row 2 holds -2 and row 3 holds
// -3 for z: a point at z = -1 gives -1 / 1 = -1, and one at z = -3 gives 3 / 3 = 1. Opposite
// planes must differ, as their differences are divisors.
ZglMatrix *zglMatrixFrustum(ZglMatrix *dst, const ZglMatrix *a, f32 l, f32 r, f32 b, f32 t, f32 n, f32 f) {
  f32 F[4][4] = {
      {2.0f * n / (r - l), 0.0f, 0.0f, 0.0f},
      {0.0f, 2.0f * n / (t - b), 0.0f, 0.0f},
      {(r + l) / (r - l), (t + b) / (t - b), -(f + n) / (f - n), -1.0f},
      {0.0f, 0.0f, -(2.0f * f * n) / (f - n), 0.0f},
  };
  product(dst->m, F, a->m);
  return dst;
}

void MATRIX_identity(ZglMatrix *m) { zglMatrixUnit(m); }
void MATRIX_identity4s(ZglMatrix *m) { zglMatrixUnit4s(m); }

// The operands change places in the call: b is applied first, then a.
void MATRIX_mul3x4(ZglMatrix *out, const ZglMatrix *a, const ZglMatrix *b) { affine_product(out->m, b->m, a->m); }

void MATRIX_mul4sx3(ZglMatrix *out, const ZglMatrix *a, const ZglMatrix *b) {
  f32 r[4][4];
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 3; ++i) r[row][i] = (b->m[row][0] * a->m[0][i] + b->m[row][1] * a->m[1][i]) + b->m[row][2] * a->m[2][i];
    // a's scale word stays with its row. A scale inside b would end up in the axis lengths
    // instead, so b should be a pure rotation where the axes are to stay unit.
    r[row][3] = a->m[row][3];
  }
  // The scale word of row i multiplies column i of the translation.
  for (int i = 0; i < 3; ++i)
    r[3][i] = a->m[i][3] * ((b->m[3][0] * a->m[0][i] + b->m[3][1] * a->m[1][i]) + b->m[3][2] * a->m[2][i]) + a->m[3][i];
  r[3][3] = 1.0f;
  memcpy(out->m, r, sizeof r);
}

void MATRIX_convert4(ZglMatrix *dst, const ZglMatrix *src) { plain_of_4s(dst->m, src->m); }

void MATRIX_convert4s(ZglMatrix *dst, const ZglMatrix *src) {
  for (int r = 0; r < 3; ++r) {
    const f32 *s = src->m[r];
    set4(dst->m[r], s[0], s[1], s[2], std::sqrt(sum3_squares(s)));
  }
  copy4(dst->m[3], src->m[3]);
}

// m is converted in place, so the caller's matrix is left in plain form with its scale words gone.
// The result applies b first, then m.
void MATRIX_convert4MulMatrix(ZglMatrix *dst, ZglMatrix *m, const ZglMatrix *b) {
  plain_of_4s(m->m, m->m);
  memcpy(vf[27], m->m, sizeof m->m);
  memcpy(vf[2], b->m, sizeof b->m);
  product(vf + 2, vf + 2, vf + 27);
  memcpy(dst->m, vf[2], sizeof dst->m);
}

// The opposite order: m first, then b. The plain form is made in the registers, so m keeps its 4s
// form.
void MATRIX_convert4MulMatrixRev(ZglMatrix *dst, const ZglMatrix *m, const ZglMatrix *b) {
  memcpy(vf[27], b->m, sizeof b->m);
  plain_of_4s(vf + 2, m->m);
  product(vf + 2, vf + 2, vf + 27);
  memcpy(dst->m, vf[2], sizeof dst->m);
}

void MATRIX_transpose4(ZglMatrix *dst, const ZglMatrix *src) { zglMatrixReverse(dst, src); }

// Starting at r + 1 swaps each pair once; visiting both halves would swap everything back. Row 3
// and the w column stay, so for a pure rotation this inverts the turning part but not the
// translation.
void MATRIX_transpose3(ZglMatrix *m) {
  for (int r = 0; r < 3; ++r)
    for (int c = r + 1; c < 3; ++c) {
      f32 t = m->m[r][c];
      m->m[r][c] = m->m[c][r];
      m->m[c][r] = t;
    }
}

// Overwrites out rather than turning it further. The axis may have any length except zero, which
// is its divisor.
void MATRIX_rotate4(ZglMatrix *out, f32 angle, f32 x, f32 y, f32 z) {
  f32 len = std::sqrt((x * x + y * y) + z * z);
  f32 s = zglSin(angle), c = zglCos(angle);
  axis_rotation(out->m, x / len, y / len, z / len, s, c);
}

// Turns about the matrix's own axis, since the new rotation is applied before m.
void MATRIX_rotX4(ZglMatrix *m, f32 angle) {
  ZglMatrix r;
  MATRIX_rotate4(&r, angle, 1.0f, 0.0f, 0.0f);
  MATRIX_mul3x4(m, m, &r);
}
void MATRIX_rotY4(ZglMatrix *m, f32 angle) {
  ZglMatrix r;
  MATRIX_rotate4(&r, angle, 0.0f, 1.0f, 0.0f);
  MATRIX_mul3x4(m, m, &r);
}
void MATRIX_rotZ4(ZglMatrix *m, f32 angle) {
  ZglMatrix r;
  MATRIX_rotate4(&r, angle, 0.0f, 0.0f, 1.0f);
  MATRIX_mul3x4(m, m, &r);
}
// The 4s forms go through MATRIX_mul4sx3, because MATRIX_mul3x4 would write 0 over the scale words
// in rows 0 to 2.
void MATRIX_rotX4s(ZglMatrix *m, f32 angle) {
  ZglMatrix r;
  MATRIX_rotate4(&r, angle, 1.0f, 0.0f, 0.0f);
  MATRIX_mul4sx3(m, m, &r);
}
void MATRIX_rotY4s(ZglMatrix *m, f32 angle) {
  ZglMatrix r;
  MATRIX_rotate4(&r, angle, 0.0f, 1.0f, 0.0f);
  MATRIX_mul4sx3(m, m, &r);
}
void MATRIX_rotZ4s(ZglMatrix *m, f32 angle) {
  ZglMatrix r;
  MATRIX_rotate4(&r, angle, 0.0f, 0.0f, 1.0f);
  MATRIX_mul4sx3(m, m, &r);
}

// Moves along the matrix's own axes, so their length counts: with an x axis of length 2, x = 3
// moves by 6.
void MATRIX_translate4(ZglMatrix *m, f32 x, f32 y, f32 z) {
  for (int i = 0; i < 4; ++i) m->m[3][i] += (x * m->m[0][i] + y * m->m[1][i]) + z * m->m[2][i];
}

// Scales columns, row 3 included, so the scale acts after the matrix: a translation of 5 in x
// becomes 10 for x = 2.
void MATRIX_scale4(ZglMatrix *m, f32 x, f32 y, f32 z) {
  for (int r = 0; r < 4; ++r) {
    m->m[r][0] *= x;
    m->m[r][1] *= y;
    m->m[r][2] *= z;
  }
}

void MATRIX_translate4s(ZglMatrix *m, f32 x, f32 y, f32 z) {
  // 4s axes are stored without their scale, so each distance takes it from the row's word 3 first.
  const f32 k[3] = {m->m[0][3] * x, m->m[1][3] * y, m->m[2][3] * z};
  for (int i = 0; i < 3; ++i) m->m[3][i] += (m->m[0][i] * k[0] + m->m[1][i] * k[1]) + m->m[2][i] * k[2];
}

// Touches only the scale words, so unlike MATRIX_scale4 it scales along the matrix's own axes and
// leaves the translation alone.
void MATRIX_scale4s(ZglMatrix *m, f32 x, f32 y, f32 z) {
  m->m[0][3] *= x;
  m->m[1][3] *= y;
  m->m[2][3] *= z;
}

void MATRIX_print(const ZglMatrix *m) {
  for (int r = 0; r < 4; ++r) printf("\t%8.3f %8.3f %8.3f %8.3f\n", m->m[r][0], m->m[r][1], m->m[r][2], m->m[r][3]);
}

void MATRIX_rotXYZ(void) {}
void MATRIX_rotZYX(void) {}

void MATRIX_toQuat4(const ZglMatrix *m, ZglVector *q) {
  f32 r[4];
  cmn_matrix_to_quat(m->m, r, true);
  store(q, r);
}

void QUAT_toMatrix4(const ZglVector *q, ZglMatrix *m) {
  f32 v[4];
  copy4(v, L(q));
  quat_rows(m->m, v);
}

ZglMatrix *zglQuaternion2Matrix(ZglMatrix *m, const ZglVector *q) {
  copy4(vf[31], L(q));
  const f32 *Q = vf[31];
  // With the doubled quaternion here, each product below is already one of the 2xy or 2zw terms of
  // quat_rows: X[1] is 2xy and W[2] is 2zw.
  for (int i = 0; i < 4; ++i) vf[14][i] = Q[i] + Q[i];
  for (int i = 0; i < 4; ++i) {
    vf[15][i] = Q[0] * vf[14][i];
    vf[16][i] = Q[1] * vf[14][i];
    vf[17][i] = Q[2] * vf[14][i];
    vf[20][i] = Q[3] * vf[14][i];
  }
  // Doubling is exact, so these terms equal the plain form's bit for bit.
  const f32 *X = vf[15], *Y = vf[16], *Z = vf[17], *W = vf[20];
  set4(vf[27], 1.0f - (Y[1] + Z[2]), X[1] + W[2], X[2] - W[1], 0.0f);
  set4(vf[28], X[1] - W[2], 1.0f - (X[0] + Z[2]), Y[2] + W[0], 0.0f);
  set4(vf[29], X[2] + W[1], Y[2] - W[0], 1.0f - (X[0] + Y[1]), 0.0f);
  // Copies registers 27 to 29 in one go, which relies on the three rows being neighbours.
  memcpy(m->m, vf[27], 3 * sizeof m->m[0]);
  set4(m->m[3], 0.0f, 0.0f, 0.0f, 1.0f);
  return m;
}

// acos(w) is half the turn, and out's w receives the whole turn negated. For (0, 0, 0.7071,
// 0.7071) the half angle is 0.7854, the axis (0, 0, 1) and w -1.5708. w must lie within -1 to 1,
// or acos gives NaN.
void QUAT_toAxis(const ZglVector *q, ZglVector *out) {
  f32 angle = (f32)std::acos((f64)q->w);
  f32 s = std::sin(angle);
  // Starts from out's old x, y and z: with almost no turn the sine is too small to divide by, and
  // the previous axis is kept.
  f32 r[4] = {out->x, out->y, out->z, -2.0f * angle};
  if (std::fabs(s) > 1e-6f) {
    r[0] = q->x / s;
    r[1] = q->y / s;
    r[2] = q->z / s;
  }
  store(out, r);
}

void QUAT_interpL(ZglVector *out, const ZglVector *q1, const ZglVector *q2, f32 w1, f32 w2) {
  f32 a[4], b[4];
  copy4(a, L(q1));
  copy4(b, L(q2));
  // q and -q are the same rotation, so a negative dot product flips the second weight to take the
  // shorter way. The result is not normalised.
  f32 k = dot4(a, b) < 0.0f ? -w2 : w2;
  f32 r[4];
  for (int i = 0; i < 4; ++i) r[i] = w1 * a[i] + k * b[i];
  store(out, r);
}

ZglVector *zglQuaternionInterpolateLinear(ZglVector *out, const ZglVector *q1, const ZglVector *q2, f32 w1, f32 w2) {
  return cmn_quat_interp_linear(out, q1, q2, w1, w2, false);
}

void QUAT_interpS(f32 w1, f32 w2, ZglVector *out, const ZglVector *q1, const ZglVector *q2) {
  f32 a[4], b[4];
  copy4(a, L(q1));
  copy4(b, L(q2));
  f32 d = dot4(a, b);
  f32 k1 = w1, k2 = w2;
  bool spherical = true;
  if (d < 0.0f) {
    for (f32 &v : b) v = -v;
    d = -d;
  } else if (!(1.0f - d > 1e-6f)) {
    spherical = false;
  }
  if (spherical) {
    // For quaternions at right angles d is 0 and theta 1.5708; weights of 0.5 each become 0.7071,
    // so the blend keeps unit length.
    f32 theta = (f32)std::acos((f64)d);
    f32 st = std::sin(theta);
    k1 = std::sin(theta * w1) / st;
    k2 = std::sin(theta * w2) / st;
  }
  f32 r[4];
  for (int i = 0; i < 4; ++i) r[i] = k1 * a[i] + k2 * b[i];
  store(out, r);
}

}  // extern "C"
