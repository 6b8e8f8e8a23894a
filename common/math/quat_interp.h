// The quaternion blend both engines' zglQuaternionInterpolateLinear run,
// inline in their entries: it runs per joint and per frame.
#pragma once
#include <xmmintrin.h>

#include "common/math/math.h"
#include "platform/console/vu0.h"

// ((v.x + v.y) + v.z) + v.w, in that order, in lane 0.
inline __m128 cmn_sum4_in_order(__m128 v) {
  __m128 s = _mm_add_ss(v, _mm_shuffle_ps(v, v, 1));
  s = _mm_add_ss(s, _mm_movehl_ps(v, v));
  return _mm_add_ss(s, _mm_shuffle_ps(v, v, 3));
}

// VU0: the normalised weighted sum w0 q0 + w1 q1, q1 flipped first when the
// four-lane dot is not above 0. VF10/VF11 the quaternions (VF11 flipped),
// VF18 the lane products, VF19.x the dot, VF20/VF21 the weights, VF22/VF23
// the weighted terms, VF24 their sum, VF25 its squares, VF26 the result,
// VF1.x the squared length, Q the multiplier; with `leave_acc` ACC holds
// w0 q0 as the multiply-accumulate leaves it.
inline ZglVector *cmn_quat_interp_linear(ZglVector *out, const ZglVector *q0, const ZglVector *q1, f32 w0, f32 w1,
                                         bool leave_acc) {
  // Four lanes at once: each lane's products and sums round as the scalar
  // ones do; only the two dot sums are taken lane by lane in order. The
  // flip and the zero rule are branches: nearly always taken the same way,
  // and predicted they keep the weighted sum off the dot product's path.
  // Each leftover is stored as soon as it is known: fewer live registers,
  // none spilled (32-bit code has eight).
  f32(&vf)[32][4] = pc_vu0.vf;
  const __m128 a = _mm_loadu_ps(&q0->x);
  __m128 b = _mm_loadu_ps(&q1->x);
  const __m128 prod = _mm_mul_ps(a, b);
  const __m128 d = cmn_sum4_in_order(prod);
  _mm_storeu_ps(vf[10], a);
  _mm_storeu_ps(vf[18], prod);
  _mm_store_ss(&vf[19][0], d);
  // Not below zero but at or below: orthogonal quaternions flip as well.
  if (_mm_cvtss_f32(d) <= 0.0f) b = _mm_xor_ps(b, _mm_set1_ps(-0.0f));
  _mm_storeu_ps(vf[11], b);
  const __m128 wa = _mm_set1_ps(w0), wb = _mm_set1_ps(w1);
  _mm_storeu_ps(vf[20], wa);
  _mm_storeu_ps(vf[21], wb);
  const __m128 ta = _mm_mul_ps(wa, a), tb = _mm_mul_ps(wb, b);
  _mm_storeu_ps(vf[22], ta);
  _mm_storeu_ps(vf[23], tb);
  if (leave_acc) _mm_storeu_ps(pc_vu0.acc, ta);
  const __m128 sum = _mm_add_ps(ta, tb), sq = _mm_mul_ps(sum, sum);
  _mm_storeu_ps(vf[24], sum);
  _mm_storeu_ps(vf[25], sq);
  const __m128 len2 = cmn_sum4_in_order(sq);
  _mm_store_ss(&vf[1][0], len2);
  const __m128 len = _mm_sqrt_ss(_mm_andnot_ps(_mm_set_ss(-0.0f), len2));
  const __m128 k = _mm_cvtss_f32(len) == 0.0f ? _mm_set_ss(CMN_VU_MAX) : _mm_div_ss(_mm_set_ss(1.0f), len);
  _mm_store_ss((f32 *)&pc_vu0.ctrl[VU0_CTRL_Q], k);
  const __m128 r = _mm_mul_ps(sum, _mm_shuffle_ps(k, k, 0));
  _mm_storeu_ps(vf[26], r);
  _mm_storeu_ps(&out->x, r);
  return out;
}
