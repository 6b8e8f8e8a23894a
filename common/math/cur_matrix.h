// The current-matrix operations both renderers share, kept in the emulated
// VU0 as their callers expect: VF27-VF30 the current matrix (rows 0-3), VF25
// the screen scale and VF26 the screen offset, VF31 the last transformed
// point. VF0 reads (0, 0, 0, 1) afterwards. Points are rows: p maps to
// p.x row0 + p.y row1 + p.z row2 + row3. The VU's arithmetic has no
// infinities: an overflow gives the largest float with its sign, and a zero
// divisor gives the largest float as reciprocal.
#pragma once
#include <cmath>

#include "common/math/math.h"
#include "platform/console/types.h"
#include "platform/console/vu0.h"

constexpr int CMN_CUR = 27;          // VF27-VF30
constexpr int CMN_CUR_SCALE = 25;    // screen scale
constexpr int CMN_CUR_OFFSET = 26;   // screen offset
constexpr int CMN_CUR_TRANSFORMED = 31;

inline f32 cmn_vu_fin(f32 x) { return std::isinf(x) ? std::copysign(CMN_VU_MAX, x) : x; }
inline f32 cmn_vu_recip(f32 d) { return d == 0.0f ? CMN_VU_MAX : 1.0f / d; }
inline f32 cmn_vu_divide(f32 a, f32 b) { return b == 0.0f ? cmn_vu_fin(a * CMN_VU_MAX) : cmn_vu_fin(a / b); }
inline void cmn_vu0_reset_vf0() {
  pc_vu0.vf[0][0] = pc_vu0.vf[0][1] = pc_vu0.vf[0][2] = 0.0f;
  pc_vu0.vf[0][3] = 1.0f;
}

// (x, y, z, w) x the current matrix, accumulated row by row as MULA/MADDA
// do: each lane rounds and saturates after every product and sum.
void cmn_cur_apply(f32 out[4], f32 x, f32 y, f32 z, f32 w);

// The six clip flags of a homogeneous point before division: bit 0
// x > |w|, bit 1 x < -|w|, bits 2-3 the same for y, bits 4-5 for z.
u32 cmn_clip_flags(const f32 h[4]);

extern "C" {
void _CurMatrixSet(const ZglMatrix *m);
// current := m x current: m acts before the transform already held.
void _CurMatrixMul(const ZglMatrix *m);
// out := (p.x, p.y, p.z, 1) x current (p.w is not used).
void _CurApplyMatrix(ZglVector *out, const ZglVector *p);
// out = (c.x, c.y, c.z, clamp(fog.z + fog.w / c.w, fog.x, fog.y)).
void _CurRotTransPersFog(ZglVector *out, const ZglVector *p, const ZglVector *fog);

// x row0 + y row1 + z row2 (+ row3), summed in that order; w passes through.
void _ApplyMatrix(ZglVector *out, const ZglMatrix *m, const ZglVector *v);
void _ApplyMatrix33(ZglVector *out, const ZglMatrix *m, const ZglVector *v);
}
