/*
 * Projects points through the current matrix, tests boxes and spheres for visibility with state
 * held in the emulated VU0 registers, and builds the DMA list for a tiled image upload.
 * _CurSetViewScaleTrans must load S and T before a point is projected. _ModelCalcClipInitMat1 must
 * run before the sphere tests; it writes over S, T and the current matrix, so all three must be
 * loaded again before the next projection. makeGstransChain stands apart and touches no register.
 */
#include "game2/render/transform.h"

#include <cmath>
#include <cstring>

#include "common/math/scalar.h"
#include "platform/console/vu0.h"

namespace {

f32 (&vf)[32][4] = pc_vu0.vf;

// (p, 1) through C into VF31, its flags, and the screen point s with q.
u32 project(const ZglVector *p, f32 s[3], f32 *q) {
  f32 *h = vf[CMN_CUR_TRANSFORMED];
  cmn_cur_apply(h, p->x, p->y, p->z, 1.0f);
  // Taken from h before the divide: a negative w would flip the signs and make a point behind the
  // eye look like one in front.
  const u32 flags = cmn_clip_flags(h);
  *q = cmn_vu_recip(h[3]);
  for (int i = 0; i < 3; ++i)
    s[i] = cmn_vu_fin(cmn_vu_fin(cmn_vu_fin(h[i] * *q) * vf[CMN_CUR_SCALE][i]) + vf[CMN_CUR_OFFSET][i]);
  return flags;
}

// The sphere's centre through the model matrix against planes `first` to
// `last` of a group: false at the first plane whose distance d fails r > d.
bool planes_pass(const f32 *c, int group, int count, f32 r) {
  // A group is stored by coefficient, so plane k is (X[k], Y[k], Z[k], D[k]) and its distance
  // grows towards the outside.
  const f32 *X = vf[group], *Y = vf[group + 1], *Z = vf[group + 2], *D = vf[group + 3];
  for (int k = 0; k < count; ++k) {
    const f32 d = cmn_vu_fin(cmn_vu_fin(cmn_vu_fin(cmn_vu_fin(c[0] * X[k]) + c[1] * Y[k]) + c[2] * Z[k]) + D[k]);
    if (!(r > d)) return false;
  }
  return true;
}

s32 sphere_test(const ZglVector *sphere, int count, f32 r) {
  f32 c[4];
  cmn_cur_apply(c, sphere->x, sphere->y, sphere->z, 1.0f);
  return planes_pass(c, PXY_CLIP_PLANES_A, count, r) && planes_pass(c, PXY_CLIP_PLANES_B, count, r) ? 1 : 0;
}

void put_qword(u32 *q, u32 a, u32 b, u32 c, u32 d) {
  q[0] = a;
  q[1] = b;
  q[2] = c;
  q[3] = d;
}

constexpr u32 DMA_CNT = 0x10000000, DMA_REF = 0x30000000, DMA_RET = 0x60000000;
constexpr u32 VIF_DIRECTHL = 0x51000000;
constexpr u32 GIF_AD_NLOOP2_EOP = 0x8002, GIF_ONE_REG = 0x10000000, GIF_AD = 0xE;
constexpr u32 GIF_IMAGE_NLOOP64_EOP = 0x8040, GIF_IMAGE = 0x08000000;
constexpr u32 GS_BITBLTBUF = 0x50, GS_TRXPOS = 0x51, GS_TRXREG = 0x52, GS_TRXDIR = 0x53;
constexpr u32 TILE = 16, TILE_BYTES = TILE * TILE * 4, TILE_QWORDS = TILE_BYTES / 16;

}  // namespace

extern "C" {

void _CurSetViewScaleTrans(const ZglVector *scale, const ZglVector *translation) {
  memcpy(vf[CMN_CUR_SCALE], scale, 16);
  memcpy(vf[CMN_CUR_OFFSET], translation, 16);
}

void _CurMatrixScale(const ZglVector *s) {
  // Copied first, so s may lie in the rows being scaled. Row 3, the translation, is left alone.
  const f32 k[3] = {s->x, s->y, s->z};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 4; ++i) vf[CMN_CUR + r][i] = cmn_vu_fin(vf[CMN_CUR + r][i] * k[r]);
}

void _CurApplyMatrix33(ZglVector *out, const ZglVector *v) {
  f32 r[4];
  cmn_cur_apply(r, v->x, v->y, v->z, 0.0f);
  memcpy(out, r, 16);
}

void _CurMatrixMul33normXYZW(ZglVector out[3], const ZglVector *v0, const ZglVector *v1, const ZglVector *v2,
                             const ZglVector *v3) {
  const ZglVector *in[4] = {v0, v1, v2, v3};
  f32 r[4][3];
  for (int k = 0; k < 4; ++k) {
    f32 t[4];
    cmn_cur_apply(t, in[k]->x, in[k]->y, in[k]->z, 0.0f);
    const f32 sq = cmn_vu_fin(cmn_vu_fin(t[0] * t[0] + t[1] * t[1]) + t[2] * t[2]);
    // For a zero vector the largest float times 0 is still 0, so no infinity or NaN arises.
    const f32 f = sq == 0.0f ? CMN_VU_MAX : 1.0f / std::sqrt(sq);
    for (int i = 0; i < 3; ++i) r[k][i] = cmn_vu_fin(t[i] * f);
  }
  // Written after all four inputs are read, so out may overlap them.
  for (int i = 0; i < 3; ++i) out[i] = {r[0][i], r[1][i], r[2][i], r[3][i]};
  cmn_vu0_reset_vf0();
}

u32 _CurRotTransPersClipScreen(s32 out[4], const ZglVector *p) {
  f32 s[3], q;
  const u32 flags = project(p, s, &q);
  // Four fraction bits: a screen x of 100.5 gives 1608. The depth below gets no such factor.
  out[0] = F2I(cmn_vu_fin(s[0] * 16.0f));
  out[1] = F2I(cmn_vu_fin(s[1] * 16.0f));
  out[2] = F2I(s[2]);
  out[3] = (s32)pc_f32_bits(q);
  cmn_vu0_reset_vf0();
  return flags;
}

u32 _CurRotTransPersClipFloat(ZglVector *out, const ZglVector *p) {
  f32 s[3], q;
  const u32 flags = project(p, s, &q);
  *out = {s[0], s[1], s[2], q};
  cmn_vu0_reset_vf0();
  return flags;
}

s32 _CurBoxVisible(const ZglVector *min, const ZglVector *max) {
  f32 lo[3], hi[3];
  for (int corner = 0; corner < 8; ++corner) {
    f32 h[4];
    cmn_cur_apply(h, corner & 1 ? max->x : min->x, corner & 2 ? max->y : min->y, corner & 4 ? max->z : min->z,
                  1.0f);
    const f32 q = cmn_vu_recip(h[3]);
    for (int i = 0; i < 3; ++i) {
      const f32 v = cmn_vu_fin(h[i] * q);
      // Corner 0 seeds both bounds; bits 0, 1 and 2 of the number pick max over min for x, y and
      // z.
      if (corner == 0 || v < lo[i]) lo[i] = v;
      if (corner == 0 || v > hi[i]) hi[i] = v;
    }
  }
  cmn_vu0_reset_vf0();
  // Tested after the divide by w but before S and T: a box with x from 0.2 to 0.5 is rejected, one
  // from 0.1 to 0.5 is kept.
  if (lo[0] > 0.125f || lo[1] > 0.125f || hi[0] < -0.125f || hi[1] < -0.125f) return 0;
  return hi[2] >= 0.0f ? 1 : 0;
}

void _ModelCalcClipInitMat1(const ZglVector block[8], const ZglMatrix *m) {
  const ZglMatrix model = *m;  // the block or matrix may sit in the registers
  ZglVector planes[8];
  memcpy(planes, block, sizeof planes);
  memcpy(vf[PXY_CLIP_PLANES_B], planes, 4 * 16);
  memcpy(vf[PXY_CLIP_PLANES_A], planes + 4, 4 * 16);
  memcpy(vf[PXY_CLIP_MATRIX], model.m, sizeof model.m);
}

// With r = 2 a distance of 1.5 passes and 2 fails, so a sphere that just touches a plane from
// outside counts as out.
s32 _ModelCalcClipMat1(const ZglVector *sphere) { return sphere_test(sphere, 3, sphere->w); }

// The negated radius turns the test round: with r = 2 a distance of -3 passes and -1 fails.
s32 _ModelCalcClipMat1Xy(const ZglVector *sphere) { return sphere_test(sphere, 2, -sphere->w); }

s32 makeGstransChain(u32 *buffer, s32 capacity, u32 source, s32 width, s32 height) {
  if (width <= 0 || height <= 0) return 0;
  // Partial tiles count as whole ones: 20 x 16 needs 2 tiles, so 4 + 12 + 1 = 17 quadwords.
  const s64 tiles = (s64)((width + TILE - 1) / TILE) * (s64)((height + TILE - 1) / TILE);
  const s64 qwords = 4 + 6 * tiles + 1;
  if (qwords > 0x7FFFFFFF) return -1;
  if (!buffer) return (s32)qwords;
  if (qwords > capacity) return -1;
  u32 *q = buffer;
  // The tag's last word carries the VIF code for the quadwords that follow, so both counts must
  // agree.
  put_qword(q, DMA_CNT | 3, 0, 0, VIF_DIRECTHL | 3);
  put_qword(q + 4, GIF_AD_NLOOP2_EOP, GIF_ONE_REG, GIF_AD, 0);
  put_qword(q + 8, 0, 0x000E0000, GS_BITBLTBUF, 0);
  put_qword(q + 12, TILE, TILE, GS_TRXREG, 0);
  q += 16;
  u32 address = source;
  // Tiles run down each column before the next column starts, and the source must hold its
  // 1024-byte tiles in that order.
  for (s32 x = 0; x < width; x += TILE)
    for (s32 y = 0; y < height; y += TILE) {
      put_qword(q, DMA_CNT | 4, 0, 0, VIF_DIRECTHL | 4);
      put_qword(q + 4, GIF_AD_NLOOP2_EOP, GIF_ONE_REG, GIF_AD, 0);
      put_qword(q + 8, 0, (u32)x | (u32)y << 16, GS_TRXPOS, 0);
      put_qword(q + 12, 0, 0, GS_TRXDIR, 0);
      put_qword(q + 16, GIF_IMAGE_NLOOP64_EOP, GIF_IMAGE, 0, 0);
      // The pixels are referenced, not copied, so the source must stay in place until the transfer
      // is over.
      put_qword(q + 20, DMA_REF | TILE_QWORDS, address, 0, VIF_DIRECTHL | TILE_QWORDS);
      q += 24;
      address += TILE_BYTES;
    }
  put_qword(q, DMA_RET, 0, 0, 0);
  return (s32)qwords;
}

}  // extern "C"
