/*
 * Transforms points and matrices by the matrix held in emulated VU0 registers. cmn_cur_apply is
 * the core: the matrix product runs it once per row, and the point routines leave its result in
 * VF31 before copying it out. _ApplyMatrix and _ApplyMatrix33 take their matrix as an argument,
 * touch no registers and do not saturate.
 */
#include "common/math/cur_matrix.h"

#include <xmmintrin.h>

#include <cstring>

namespace {

f32 (&vf)[32][4] = pc_vu0.vf;

// cmn_vu_fin() of four lanes at once.
inline __m128 fin4(__m128 v) {
  const __m128 sign = _mm_set1_ps(-0.0f);
  // The compare ignores the sign and is false for a NaN, so a NaN lane passes through unchanged.
  const __m128 inf = _mm_cmpeq_ps(_mm_andnot_ps(sign, v), _mm_set1_ps(HUGE_VALF));
  const __m128 big = _mm_or_ps(_mm_and_ps(v, sign), _mm_set1_ps(CMN_VU_MAX));
  return _mm_or_ps(_mm_and_ps(inf, big), _mm_andnot_ps(inf, v));
}

inline void carry(ZglVector *out, const ZglMatrix *m, const ZglVector *v, bool translate) {
  const f32 x = v->x, y = v->y, z = v->z, w = v->w;
  f32 r[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = x * m->m[0][i] + y * m->m[1][i] + z * m->m[2][i];
    if (translate) r[i] += m->m[3][i];
  }
  *out = {r[0], r[1], r[2], w};
}

}  // namespace

void cmn_cur_apply(f32 out[4], f32 x, f32 y, f32 z, f32 w) {
  __m128 t = fin4(_mm_mul_ps(_mm_loadu_ps(vf[CMN_CUR]), _mm_set1_ps(x)));
  t = fin4(_mm_add_ps(t, _mm_mul_ps(_mm_loadu_ps(vf[CMN_CUR + 1]), _mm_set1_ps(y))));
  t = fin4(_mm_add_ps(t, _mm_mul_ps(_mm_loadu_ps(vf[CMN_CUR + 2]), _mm_set1_ps(z))));
  t = fin4(_mm_add_ps(t, _mm_mul_ps(_mm_loadu_ps(vf[CMN_CUR + 3]), _mm_set1_ps(w))));
  _mm_storeu_ps(out, t);
}

u32 cmn_clip_flags(const f32 h[4]) {
  const f32 aw = std::fabs(h[3]);
  u32 flags = 0;
  // The point (3, -5, 0, 2) sets bit 0 for x and bit 3 for y, giving 9; a value equal to |w| sets
  // nothing.
  for (int i = 0; i < 3; ++i) {
    if (h[i] > aw) flags |= 1u << (2 * i);
    if (h[i] < -aw) flags |= 2u << (2 * i);
  }
  return flags;
}

extern "C" {

void _CurMatrixSet(const ZglMatrix *m) { memcpy(vf[CMN_CUR], m->m, sizeof m->m); }

void _CurMatrixMul(const ZglMatrix *m) {
  // Each new row needs all four old rows, so the results wait here until the last is done.
  f32 rows[4][4];
  for (int r = 0; r < 4; ++r) cmn_cur_apply(rows[r], m->m[r][0], m->m[r][1], m->m[r][2], m->m[r][3]);
  memcpy(vf[CMN_CUR], rows, sizeof rows);
}

void _CurApplyMatrix(ZglVector *out, const ZglVector *p) {
  cmn_cur_apply(vf[CMN_CUR_TRANSFORMED], p->x, p->y, p->z, 1.0f);
  memcpy(out, vf[CMN_CUR_TRANSFORMED], 16);
}

void _CurRotTransPersFog(ZglVector *out, const ZglVector *p, const ZglVector *fog) {
  f32 *c = vf[CMN_CUR_TRANSFORMED];
  cmn_cur_apply(c, p->x, p->y, p->z, 1.0f);
  // With fog (0, 255, 300, -1000), a c.w of 10 gives 200. A c.w of 0 gives the largest negative
  // float, which the clamp raises to 0.
  f32 f = cmn_vu_fin(fog->z + cmn_vu_divide(fog->w, c[3]));
  if (f < fog->x) f = fog->x;
  if (f > fog->y) f = fog->y;
  *out = {c[0], c[1], c[2], f};
  cmn_vu0_reset_vf0();
}

void _ApplyMatrix(ZglVector *out, const ZglMatrix *m, const ZglVector *v) { carry(out, m, v, true); }
void _ApplyMatrix33(ZglVector *out, const ZglMatrix *m, const ZglVector *v) { carry(out, m, v, false); }

}  // extern "C"
