// The battle's 2D packets: this program's puts into the shared blocks,
// its frame packet, frame buffers and camera; nothing here keeps state
// across frames.
#include "game1/battle/presentation/gr.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/mmath.h"
#include "game1/engine/camera.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "platform/console/display.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

extern "C" {
const u32 fb[4] = {112, 224, 336, 0xFFFFF};
const u16 grFrameBaseTable[3] = {3584, 7168, 10752};
const sGrVramCopy grVramCopyParams = {0, 8, 0, 8, 0, 0, 0, 0, 512, 448};
}

namespace {

constexpr u32 VIF_FLUSH = 0x11000000u;

inline u32 fbits(f32 f) {
  u32 u;
  memcpy(&u, &f, 4);
  return u;
}
inline u32 trunc_i(f32 v) { return (u32)mmath_f2i(v); }
inline void put_q(sGrGp *gp, u64 lo, u64 hi) { gp->p[gp->n++] = u128{lo, hi}; }

// XYZ2 of a 2D pixel with its sub-pixel position.
void xyz_subpixel(sGrGp *gp, const ZglVector &v) {
  gr_put_words(gp, trunc_i(16.0f * v.x + 0x7000), trunc_i(16.0f * v.y + 0x7200), trunc_i(v.z), 0);
}
f32 xyz_projected(sGrGp *gp, const ZglMatrix *m, const ZglVector &v, u32 *flags) {
  const ZglVector p = {v.x, v.y, v.z, 1.0f};
  return grRotTransPers(&gp->p[gp->n++], m, &p, flags);
}

template <int N, class Rec>
void put_flat(sGrGp *gp, GrBlockKind k, const Rec *r, const ZglMatrix *m) {
  if (!r || !gr_block_may_put(gp, k, 2 * N)) return;
  u32 flags = 0;
  for (int i = 0; i < N; ++i) {
    gr_put_rgba(gp, r->r, r->g, r->b, r->a);
    if (m) xyz_projected(gp, m, r->v[i], &flags);
    else gr_put_xyz_pixel(gp, r->v[i]);
  }
  gr_block_count(k, N);
}

const sCamera *camera0(void) {
  sCamera *c = nullptr;
  zglStudioGetCamera(&c, 0);
  return c;
}

}  // namespace

extern "C" {

void grPutF2(sGrGp *gp, const sGrPolyF2 *line, const ZglMatrix *m) { put_flat<2>(gp, GR_BLOCK_F2, line, m); }
void grPutF4(sGrGp *gp, const sGrPolyF4 *quad, const ZglMatrix *m) { put_flat<4>(gp, GR_BLOCK_F4, quad, m); }

void grPutFT4(sGrGp *gp, const sGrPolyFT4 *q, const ZglMatrix *m) {
  if (!q || !gr_block_may_put(gp, GR_BLOCK_FT4, 12)) return;
  u32 flags = 0;
  for (int i = 0; i < 4; ++i) {
    gr_put_words(gp, trunc_i(16.0f * q->u[i]), trunc_i(16.0f * q->w[i]), 0, 0);
    gr_put_rgba(gp, q->r, q->g, q->b, q->a);
    if (m) xyz_projected(gp, m, q->v[i], &flags);
    else xyz_subpixel(gp, q->v[i]);
  }
  gr_block_count(GR_BLOCK_FT4, 4);
}

void grPutFT4STQ(sGrGp *gp, const sGrPolyFT4 *q, const ZglMatrix *m) {
  if (!q || !m || !gr_block_may_put(gp, GR_BLOCK_FT4STQ, 12)) return;
  u32 flags = 0;
  for (int i = 0; i < 4; ++i) {
    // The position first: its 1/w is the vertex's Q.
    const u32 at = gp->n;
    gp->n += 2;
    const f32 r = xyz_projected(gp, m, q->v[i], &flags);
    const u32 end = gp->n;
    gp->n = at;
    gr_put_words(gp, fbits(q->u[i] * r), fbits(q->w[i] * r), fbits(r), 0);
    gr_put_rgba(gp, q->r, q->g, q->b, q->a);
    gp->n = end;
  }
  gr_block_count(GR_BLOCK_FT4STQ, 4);
}

void grPacketSendFrame(const u128 *q, u32 qwc) {
  ZglPacket *f = zglPacketGetCurrent();
  // CNT tag, FLUSH and the DIRECTHL code with their padding take at most two quadwords.
  if (!f || !zgl_packet_fits(f, 16 * (qwc + 2))) return;
  sceVif1PkCnt(&f->pk, 0);
  sceVif1PkAddCode(&f->pk, VIF_FLUSH);
  sceVif1PkOpenDirectHLCode(&f->pk, 0);
  sceVif1PkAddDirectDataN(&f->pk, q, (int)qwc);
  sceVif1PkCloseDirectHLCode(&f->pk);
  sceVif1PkTerminate(&f->pk);
}

void grVramCopy(const sGrVramCopy *r) {
  if (!r) return;
  alignas(16) u128 q[5];
  sGrGp gp = {q, 0};
  put_q(&gp, gif_tag_lo(4, true, GIF_FLG_PACKED, 1), GIF_REG_AD);
  put_q(&gp, (u64)r->sbp | (u64)r->sbw << 16 | (u64)r->dbp << 32 | (u64)r->dbw << 48, GS_REG_BITBLTBUF);
  put_q(&gp, (u64)r->sx | (u64)r->sy << 16 | (u64)r->dx << 32 | (u64)r->dy << 48, GS_REG_TRXPOS);
  put_q(&gp, (u64)r->w | (u64)r->h << 32, GS_REG_TRXREG);
  put_q(&gp, 2, GS_REG_TRXDIR);  // local to local
  grPacketSend(&gp);
}

void grVramCopyFBtoFB(s32 src, s32 dst) {
  if (src < 0 || dst < 0 || src > 2 || dst > 2 || src == dst) {
    printf("** grVramCopyFBtoFB: err %d %d\n", src, dst);
    return;
  }
  sGrVramCopy r = grVramCopyParams;
  r.sbp = grFrameBaseTable[src];
  r.dbp = grFrameBaseTable[dst];
  grVramCopy(&r);
}

u32 grFBAdrGet(s32 i) { return i >= 0 && i <= 2 ? fb[i] : 0; }

s32 grBBIdxGet(void) {
  for (s32 i = 0; fb[i] != 0xFFFFF; ++i)
    if (fb[i] != sRender.draw_page && fb[i] != sRender.disp_page) return i;
  return -1;
}

s32 grDBIdxGet(s32 *other, s32 *draw) {
  for (s32 i = 0; fb[i] != 0xFFFFF; ++i) {
    if (other && fb[i] == sRender.disp_page) *other = i;
    if (draw && fb[i] == sRender.draw_page) *draw = i;
  }
  return 1;
}

const ZglMatrix *grWorldMatGet(void) {
  const sCamera *c = camera0();
  return c ? &c->world_to_clip : nullptr;
}

void grRotMatrix(ZglMatrix *result, const ZglMatrix *src, const ZglVector *a) {
  zglMatrixStackLoad(src);
  zglMatrixStackRotY(a->y);
  zglMatrixStackRotX(a->x);
  zglMatrixStackRotZ(a->z);
  zglMatrixStackSave(result);
}

void grCalcMatrix(const sObjWork *o, ZglMatrix *result) {
  ZglMatrix model;
  zglMatrixUnit(&model);
  const ZglVector t = {o->pos.x + o->posOfs.x, o->pos.y + o->posOfs.y, o->pos.z + o->posOfs.z, 1.0f};
  zglMatrixTrans(&model, &model, &t);
  grRotMatrix(&model, &model, &o->rot);
  zglMatrixScale(&model, &model, &o->scale);
  const ZglMatrix *pv = grWorldMatGet();
  if (pv) zglMatrixMul(result, pv, &model);
  else *result = model;
}

f32 grRotTransPers(u128 *xyz, const ZglMatrix *m, const ZglVector *p, u32 *flags) {
  ZglVector v;
  zglVectorMulMat(&v, m, p);
  const f32 r = mmath_recip(v.w);
  v = {mmath_mul(v.x, r), mmath_mul(v.y, r), mmath_mul(v.z, r), 1.0f};
  const sCamera *c = camera0();
  if (__builtin_isgreater(v.x, 1.0f) || __builtin_isless(v.x, -1.0f) || __builtin_isgreater(v.y, 1.0f) ||
      __builtin_isless(v.y, -1.0f) || __builtin_isgreater(v.z, 1.0f) || __builtin_isless(v.z, -1.0f) || !c) {
    *flags |= GR_ADC;
  } else {
    zglVectorMulAdd(&v, &v, &c->screen_scale, &c->screen_offset);
  }
  u32 *w = (u32 *)xyz;
  w[0] = (u32)mmath_f2i((double)v.x * 16.0);
  w[1] = (u32)mmath_f2i((double)v.y * 16.0);
  w[2] = (u32)mmath_f2i(v.z);
  w[3] = *flags & GR_ADC;
  return r;
}

s32 grBBCalc(const sObjWork *o, s32 *x, s32 *y) {
  if (!o) return 0;
  ZglMatrix m;
  grCalcMatrix(o, &m);
  const ZglVector origin = {0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) u128 q;
  u32 flags = 0;
  grRotTransPers(&q, &m, &origin, &flags);
  if (flags & GR_ADC) return 0;
  const s32 *w = (const s32 *)&q;
  s32 sx = (w[0] - 0x7000) / 16;
  const s32 sy = (w[1] - 0x7200) / 16;
  if (pc_widescreen) sx = (4 * sx - 1024) / 3 + 256;
  if (x) *x = sx;
  if (y) *y = sy;
  return 1;
}

}  // extern "C"

