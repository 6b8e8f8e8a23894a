// The battle's 2D packets. Each block's GIF tag is written at open with
// NLOOP 0 and patched at close with the vertices put; nothing here keeps
// state across frames but the open-block bookkeeping and the bound's note.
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

constexpr u32 GS_X0 = 1792, GS_Y0 = 1824;  // the drawing offset in pixels
constexpr u32 VIF_FLUSH = 0x11000000u;

enum Kind { K_F2, K_F4, K_FT4, K_FT4STQ, K_SPR, KINDS };

struct KindDef {
  u32 prim, nreg;
  u64 regs;
};
const KindDef kKinds[KINDS] = {
    {0x141, 2, 0x51},   // line, alpha, UV addressing: RGBAQ XYZ2
    {0x144, 2, 0x51},   // strip, alpha: RGBAQ XYZ2
    {0x154, 3, 0x513},  // strip, textured, alpha, UV: UV RGBAQ XYZ2
    {0x054, 3, 0x512},  // strip, textured, alpha, STQ: ST RGBAQ XYZ2
    {0x156, 3, 0x513},  // sprite, textured, alpha, UV: UV RGBAQ XYZ2
};

struct GrState {
  sGrGpSave save[KINDS];  // f2GpSave ... sprGpSave
  u32 num[KINDS];         // f2Num ... sprNum
};
GrState gs;

// Room for `qwc` more quadwords, or the put is dropped (told once a frame).
bool room(const sGrGp *gp, u32 qwc) { return grGpRoom(gp, qwc); }

inline void put_words(sGrGp *gp, u32 a, u32 b, u32 c, u32 d) {
  u32 *w = (u32 *)&gp->p[gp->n++];
  w[0] = a, w[1] = b, w[2] = c, w[3] = d;
}
inline void put_q(sGrGp *gp, u64 lo, u64 hi) { gp->p[gp->n++] = u128{lo, hi}; }
inline u32 fbits(f32 f) {
  u32 u;
  memcpy(&u, &f, 4);
  return u;
}
inline u32 trunc_i(f32 v) { return (u32)mmath_f2i(v); }

void open(sGrGp *gp, Kind k) {
  gs.num[k] = 0;
  if (!room(gp, 1)) {
    gs.save[k] = {gp->p, -1};
    return;
  }
  gs.save[k] = {gp->p, (s32)gp->n};
  const KindDef &d = kKinds[k];
  put_q(gp, gif_tag_lo(0, true, GIF_FLG_PACKED, d.nreg, true, d.prim), d.regs);
}

// A put of `qwc` quadwords into the open block of kind k.
bool may_put(sGrGp *gp, Kind k, u32 qwc) { return gs.save[k].idx >= 0 && room(gp, qwc); }

void close(Kind k) {
  const sGrGpSave &s = gs.save[k];
  if (s.idx < 0 || !s.p) return;
  s.p[s.idx].lo |= gs.num[k] & GIF_TAG_NLOOP_MASK;
}

void rgba(sGrGp *gp, u8 r, u8 g, u8 b, u8 a) { put_words(gp, r, g, b, a); }

// XYZ2 of a 2D pixel: whole pixels, plus the offset, in sixteenths.
void xyz_pixel(sGrGp *gp, const ZglVector &v) {
  put_words(gp, ((u32)mmath_f2i(v.x) + GS_X0) * 16u, ((u32)mmath_f2i(v.y) + GS_Y0) * 16u, trunc_i(v.z), 0);
}
// XYZ2 of a 2D pixel with its sub-pixel position.
void xyz_subpixel(sGrGp *gp, const ZglVector &v) {
  put_words(gp, trunc_i(16.0f * v.x + 0x7000), trunc_i(16.0f * v.y + 0x7200), trunc_i(v.z), 0);
}
f32 xyz_projected(sGrGp *gp, const ZglMatrix *m, const ZglVector &v, u32 *flags) {
  const ZglVector p = {v.x, v.y, v.z, 1.0f};
  return grRotTransPers(&gp->p[gp->n++], m, &p, flags);
}

template <int N, class Rec>
void put_flat(sGrGp *gp, Kind k, const Rec *r, const ZglMatrix *m) {
  if (!r || !may_put(gp, k, 2 * N)) return;
  u32 flags = 0;
  for (int i = 0; i < N; ++i) {
    rgba(gp, r->r, r->g, r->b, r->a);
    if (m) xyz_projected(gp, m, r->v[i], &flags);
    else xyz_pixel(gp, r->v[i]);
  }
  gs.num[k] += N;
}

const sCamera *camera0(void) {
  sCamera *c = nullptr;
  zglStudioGetCamera(&c, 0);
  return c;
}

}  // namespace

extern "C" {

void grOpenF2(sGrGp *gp) { open(gp, K_F2); }
void grOpenF4(sGrGp *gp) { open(gp, K_F4); }
void grOpenFT4(sGrGp *gp) { open(gp, K_FT4); }
void grOpenFT4STQ(sGrGp *gp) { open(gp, K_FT4STQ); }
void grOpenSpr(sGrGp *gp) { open(gp, K_SPR); }

void grPutF2(sGrGp *gp, const sGrPolyF2 *line, const ZglMatrix *m) { put_flat<2>(gp, K_F2, line, m); }
void grPutF4(sGrGp *gp, const sGrPolyF4 *quad, const ZglMatrix *m) { put_flat<4>(gp, K_F4, quad, m); }

void grPutFT4(sGrGp *gp, const sGrPolyFT4 *q, const ZglMatrix *m) {
  if (!q || !may_put(gp, K_FT4, 12)) return;
  u32 flags = 0;
  for (int i = 0; i < 4; ++i) {
    put_words(gp, trunc_i(16.0f * q->u[i]), trunc_i(16.0f * q->w[i]), 0, 0);
    rgba(gp, q->r, q->g, q->b, q->a);
    if (m) xyz_projected(gp, m, q->v[i], &flags);
    else xyz_subpixel(gp, q->v[i]);
  }
  gs.num[K_FT4] += 4;
}

void grPutFT4STQ(sGrGp *gp, const sGrPolyFT4 *q, const ZglMatrix *m) {
  if (!q || !m || !may_put(gp, K_FT4STQ, 12)) return;
  u32 flags = 0;
  for (int i = 0; i < 4; ++i) {
    // The position first: its 1/w is the vertex's Q.
    const u32 at = gp->n;
    gp->n += 2;
    const f32 r = xyz_projected(gp, m, q->v[i], &flags);
    const u32 end = gp->n;
    gp->n = at;
    put_words(gp, fbits(q->u[i] * r), fbits(q->w[i] * r), fbits(r), 0);
    rgba(gp, q->r, q->g, q->b, q->a);
    gp->n = end;
  }
  gs.num[K_FT4STQ] += 4;
}

void grPutSpr(sGrGp *gp, const sGrSprt *s, s32 raw) {
  if (!s || !may_put(gp, K_SPR, 6)) return;
  for (int i = 0; i < 2; ++i) {
    put_words(gp, (u32)(s32)s->u[i] << 4, (u32)(s32)s->w[i] << 4, 0, 0);
    rgba(gp, s->r, s->g, s->b, s->a);
    if (raw) put_words(gp, trunc_i(s->v[i].x), trunc_i(s->v[i].y), trunc_i(s->v[i].z), 0);
    else xyz_pixel(gp, s->v[i]);
  }
  gs.num[K_SPR] += 2;
}

void grCloseF2(sGrGp *) { close(K_F2); }
void grCloseF4(sGrGp *) { close(K_F4); }
void grCloseFT4(sGrGp *) { close(K_FT4); }
void grCloseFT4STQ(sGrGp *) { close(K_FT4STQ); }
void grCloseSpr(sGrGp *) { close(K_SPR); }

void GS_REG_SET(sGrGp *gp, u32 reg, u64 value) {
  if (room(gp, 1)) put_q(gp, value, reg);
}

void grGsRegListSet(sGrGp *gp, const sGrGsReg *list) {
  if (!list) return;
  u32 rows = 0;
  while ((u32)list[rows].reg != 0xFFFFFFFFu) ++rows;
  if (!room(gp, rows + 1)) return;
  put_q(gp, gif_tag_lo(rows, true, GIF_FLG_PACKED, 1), GIF_REG_AD);
  for (u32 i = 0; i < rows; ++i) put_q(gp, list[i].value, (u32)list[i].reg);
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

