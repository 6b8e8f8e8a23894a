// Each block's GIF tag is written at open with NLOOP 0 and patched at
// close with the vertices put; nothing here keeps state across frames but
// the open-block bookkeeping and the bound's note.
#include "common/battle/gr.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/math/matrix_stack.h"
#include "common/math/mmath.h"
#include "platform/console/display.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

extern "C" {
// Builds GS packets quadword by quadword through a caller's cursor. grGpInit aims the cursor, an
// open writes a GIF tag and notes its index, the puts append vertices and count them, the matching
// close stores the count in the tag, and grPacketSend passes the result to the bound callback.
// Index and count are kept per block kind in gs, not per cursor, so two blocks of one kind can't
// be open together, and no other write belongs between an open and its close. Projected puts also
// read the camera bound through grViewBind.
const u32 fb[4] = {112, 224, 336, 0xFFFFF};
// Each entry is the fb value times 32, as 2,048 / 64 = 32: 112 becomes 3584. The two tables must
// change together.
const u16 grFrameBaseTable[3] = {3584, 7168, 10752};
// The zero bases are filled in by grVramCopyFBtoFB; the buffer width of 8 is 512 / 64.
const sGrVramCopy grVramCopyParams = {0, 8, 0, 8, 0, 0, 0, 0, 512, 448};
}

namespace {

// Times 16 these are the 0x7000 and 0x7200 that the sub-pixel and projection code uses.
constexpr u32 GS_X0 = 1792, GS_Y0 = 1824;  // the drawing offset in pixels

// regs holds one register number per 4 bits, lowest first: 0x513 is UV (3), RGBAQ (1), XYZ2 (5).
// nreg must equal the quadwords a put writes per vertex, because the GIF reads NLOOP x NREG
// quadwords after the tag.
struct KindDef {
  u32 prim, nreg;
  u64 regs;
};
const KindDef kKinds[GR_BLOCK_KINDS] = {
    {0x141, 2, 0x51},   // line, alpha, UV addressing: RGBAQ XYZ2
    {0x144, 2, 0x51},   // strip, alpha: RGBAQ XYZ2
    {0x154, 3, 0x513},  // strip, textured, alpha, UV: UV RGBAQ XYZ2
    {0x054, 3, 0x512},  // strip, textured, alpha, STQ: ST RGBAQ XYZ2
    {0x156, 3, 0x513},  // sprite, textured, alpha, UV: UV RGBAQ XYZ2
};

struct GrState {
  GrPacketBinding binding{};
  GrViewBinding view{};
  // Starts at a value unlike frame 0, so that a drop in the very first frame is logged too.
  u32 toldFrame = 0xFFFFFFFFu;
  u32 dropped = 0;
  sGrGpSave save[GR_BLOCK_KINDS]{};  // f2GpSave ... sprGpSave
  u32 num[GR_BLOCK_KINDS]{};         // f2Num ... sprNum
};
// Constant-initialised: the programs bind it from their start-up
// constructors, which may run before any dynamic initialiser here.
constinit GrState gs;

// Without a bound counter the frame stays 0, and the full-packet message appears only once.
u32 frame_now() { return gs.binding.frame ? gs.binding.frame() : 0; }

inline void put_q(sGrGp *gp, u64 lo, u64 hi) { gp->p[gp->n++] = u128{lo, hi}; }

void open(sGrGp *gp, GrBlockKind k) {
  gs.num[k] = 0;
  if (!grGpRoom(gp, 1)) {
    // Index -1 makes the puts refuse and the close return, so no vertices land in the packet
    // without a tag.
    gs.save[k] = {gp->p, -1};
    return;
  }
  gs.save[k] = {gp->p, (s32)gp->n};
  const KindDef &d = kKinds[k];
  put_q(gp, gif_tag_lo(0, true, GIF_FLG_PACKED, d.nreg, true, d.prim), d.regs);
}

void close(GrBlockKind k) {
  const sGrGpSave &s = gs.save[k];
  if (s.idx < 0 || !s.p) return;
  // The OR works because the tag was written with a count of 0. Two textured quads give NLOOP 8,
  // which covers 24 quadwords.
  s.p[s.idx].lo |= gs.num[k] & GIF_TAG_NLOOP_MASK;
}

inline u32 fbits(f32 f) {
  u32 u;
  memcpy(&u, &f, 4);
  return u;
}
inline u32 trunc_i(f32 v) { return (u32)mmath_f2i(v); }

bool camera(GrCamera *out) { return gs.view.camera && gs.view.camera(out) && out->world; }

// A page of the view, or a value no frame buffer has.
u32 page(int i) { return gs.view.pages[i] ? *gs.view.pages[i] : 0xFFFFFFFFu; }

// XYZ2 of a 2D pixel with its sub-pixel position.
void xyz_subpixel(sGrGp *gp, const ZglVector &v) {
  // Scaling before truncation keeps the fraction: x = 10.5 gives 28840, where gr_put_xyz_pixel
  // gives 28832.
  gr_put_words(gp, trunc_i(16.0f * v.x + 0x7000), trunc_i(16.0f * v.y + 0x7200), trunc_i(v.z), 0);
}
f32 xyz_projected(sGrGp *gp, const ZglMatrix *m, const ZglVector &v, u32 *flags) {
  const ZglVector p = {v.x, v.y, v.z, 1.0f};
  return grRotTransPers(&gp->p[gp->n++], m, &p, flags);
}

template <int N, class Rec>
void put_flat(sGrGp *gp, GrBlockKind k, const Rec *r, const ZglMatrix *m) {
  // Room is tested for the whole primitive, two quadwords per vertex, so it goes in complete or
  // not at all.
  if (!r || !gr_block_may_put(gp, k, 2 * N)) return;
  // Shared by the primitive's vertices and never cleared between them: once one is outside the
  // view, it and those after it carry GR_ADC. In a strip with vertex 1 outside nothing is drawn;
  // with only vertex 3 outside the first triangle still is.
  u32 flags = 0;
  for (int i = 0; i < N; ++i) {
    gr_put_rgba(gp, r->r, r->g, r->b, r->a);
    if (m) xyz_projected(gp, m, r->v[i], &flags);
    else gr_put_xyz_pixel(gp, r->v[i]);
  }
  gs.num[k] += N;
}

}  // namespace

// The index is tested first, so puts into a block whose open was dropped add nothing to the drop
// count.
bool gr_block_may_put(sGrGp *gp, GrBlockKind k, u32 qwc) { return gs.save[k].idx >= 0 && grGpRoom(gp, qwc); }
void gr_block_count(GrBlockKind k, u32 loops) { gs.num[k] += loops; }

// Does no bounds check; the caller must have reserved the room through gr_block_may_put or
// grGpRoom.
void gr_put_words(sGrGp *gp, u32 a, u32 b, u32 c, u32 d) {
  u32 *w = (u32 *)&gp->p[gp->n++];
  w[0] = a, w[1] = b, w[2] = c, w[3] = d;
}
void gr_put_rgba(sGrGp *gp, u8 r, u8 g, u8 b, u8 a) { gr_put_words(gp, r, g, b, a); }
void gr_put_xyz_pixel(sGrGp *gp, const ZglVector &v) {
  // The unsigned sum wraps back for pixels left of the screen: x = -1 gives 1791 * 16 = 0x6FF0.
  gr_put_words(gp, ((u32)mmath_f2i(v.x) + GS_X0) * 16u, ((u32)mmath_f2i(v.y) + GS_Y0) * 16u,
               (u32)mmath_f2i(v.z), 0);
}

void grPacketBind(const GrPacketBinding &binding) { gs.binding = binding; }
void grViewBind(const GrViewBinding &binding) { gs.view = binding; }

// A refusal counts as a drop and may log, so call this once for each intended write, not as a free
// query. Filling the packet exactly to 1,024 quadwords is allowed.
bool grGpRoom(const sGrGp *gp, u32 qwc) {
  if (gp->n + qwc <= GR_GP_QWC) return true;
  ++gs.dropped;
  const u32 now = frame_now();
  if (gs.toldFrame != now) {
    gs.toldFrame = now;
    pc_log("battle: 2D packet full at %u of %u quadwords: primitives dropped this frame", gp->n, GR_GP_QWC);
  }
  return false;
}

u32 gr_dropped_for_tests(void) { return gs.dropped; }

extern "C" {

void grGpInit(sGrGp *gp) {
  // Each cursor starts at the same scratchpad address, so a packet must be sent before another
  // grGpInit starts the next one over it.
  gp->p = (u128 *)(uintptr_t)GR_SCRATCHPAD;
  gp->n = 0;
}

void grGsRegSet(sGrGp *gp, u32 reg, u64 value) {
  if (!grGpRoom(gp, 2)) return;
  put_q(gp, gif_tag_lo(1, true, GIF_FLG_PACKED, 1), GIF_REG_AD);
  put_q(gp, value, reg);
}

void grOpenF2(sGrGp *gp) { open(gp, GR_BLOCK_F2); }
void grOpenF4(sGrGp *gp) { open(gp, GR_BLOCK_F4); }
void grOpenFT4(sGrGp *gp) { open(gp, GR_BLOCK_FT4); }
void grOpenFT4STQ(sGrGp *gp) { open(gp, GR_BLOCK_FT4STQ); }
void grOpenSpr(sGrGp *gp) { open(gp, GR_BLOCK_SPR); }

void grPutSpr(sGrGp *gp, const sGrSprt *s, s32 raw) {
  if (!s || !gr_block_may_put(gp, GR_BLOCK_SPR, 6)) return;
  // Two corners of three quadwords each. The shift turns whole texels into the sixteenths that UV
  // takes: 16 becomes 256.
  for (int i = 0; i < 2; ++i) {
    gr_put_words(gp, (u32)(s32)s->u[i] << 4, (u32)(s32)s->w[i] << 4, 0, 0);
    gr_put_rgba(gp, s->r, s->g, s->b, s->a);
    if (raw)
      gr_put_words(gp, (u32)mmath_f2i(s->v[i].x), (u32)mmath_f2i(s->v[i].y), (u32)mmath_f2i(s->v[i].z), 0);
    else
      gr_put_xyz_pixel(gp, s->v[i]);
  }
  gs.num[GR_BLOCK_SPR] += 2;
}

void grCloseF2(sGrGp *) { close(GR_BLOCK_F2); }
void grCloseF4(sGrGp *) { close(GR_BLOCK_F4); }
void grCloseFT4(sGrGp *) { close(GR_BLOCK_FT4); }
void grCloseFT4STQ(sGrGp *) { close(GR_BLOCK_FT4STQ); }
void grCloseSpr(sGrGp *) { close(GR_BLOCK_SPR); }

void GS_REG_SET(sGrGp *gp, u32 reg, u64 value) {
  // Writes only the data row; an A+D tag whose count includes this row must come before it.
  if (grGpRoom(gp, 1)) put_q(gp, value, reg);
}

void grGsRegListSet(sGrGp *gp, const sGrGsReg *list) {
  if (!list) return;
  u32 rows = 0;
  while ((u32)list[rows].reg != 0xFFFFFFFFu) ++rows;
  // The list goes in whole or not at all, with one extra quadword for the tag.
  if (!grGpRoom(gp, rows + 1)) return;
  put_q(gp, gif_tag_lo(rows, true, GIF_FLG_PACKED, 1), GIF_REG_AD);
  for (u32 i = 0; i < rows; ++i) put_q(gp, list[i].value, (u32)list[i].reg);
}

void grPacketSend(sGrGp *gp) {
  if (!gp || !gp->n || !gs.binding.send) return;
  // The cursor is not reset, so a second send without grGpInit sends the same quadwords again.
  gs.binding.send(gp->p, gp->n);
}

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
  gs.num[GR_BLOCK_FT4] += 4;
}

void grPutFT4STQ(sGrGp *gp, const sGrPolyFT4 *q, const ZglMatrix *m) {
  if (!q || !m || !gr_block_may_put(gp, GR_BLOCK_FT4STQ, 12)) return;
  u32 flags = 0;
  for (int i = 0; i < 4; ++i) {
    // The position first: its 1/w is the vertex's Q.
    const u32 at = gp->n;
    // Leaves two slots for ST and colour: from 10, the position goes to 12, the cursor returns to
    // 10 for the other two and ends at 13.
    gp->n += 2;
    const f32 r = xyz_projected(gp, m, q->v[i], &flags);
    const u32 end = gp->n;
    gp->n = at;
    // The GS divides S and T by Q, which undoes the factor r per pixel and makes the texture
    // perspective-correct. In packed mode the Q given here is taken up by the RGBAQ write that
    // follows, so the order matters.
    gr_put_words(gp, fbits(q->u[i] * r), fbits(q->w[i] * r), fbits(r), 0);
    gr_put_rgba(gp, q->r, q->g, q->b, q->a);
    gp->n = end;
  }
  gs.num[GR_BLOCK_FT4STQ] += 4;
}

void grVramCopy(const sGrVramCopy *r) {
  if (!r) return;
  alignas(16) u128 q[5];
  sGrGp gp = {q, 0};
  put_q(&gp, gif_tag_lo(4, true, GIF_FLG_PACKED, 1), GIF_REG_AD);
  put_q(&gp, (u64)r->sbp | (u64)r->sbw << 16 | (u64)r->dbp << 32 | (u64)r->dbw << 48, GS_REG_BITBLTBUF);
  put_q(&gp, (u64)r->sx | (u64)r->sy << 16 | (u64)r->dx << 32 | (u64)r->dy << 48, GS_REG_TRXPOS);
  put_q(&gp, (u64)r->w | (u64)r->h << 32, GS_REG_TRXREG);
  // Writing TRXDIR starts the copy, so it must come after the three registers that describe it.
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
  // With 112 and 224 in use this answers 2. An unbound page matches no entry, so with no view
  // bound the answer is 0.
  for (s32 i = 0; fb[i] != 0xFFFFF; ++i)
    if (fb[i] != page(0) && fb[i] != page(1)) return i;
  return -1;
}

s32 grDBIdxGet(s32 *first, s32 *second) {
  for (s32 i = 0; fb[i] != 0xFFFFF; ++i) {
    if (first && fb[i] == page(0)) *first = i;
    if (second && fb[i] == page(1)) *second = i;
  }
  return 1;
}

const ZglMatrix *grWorldMatGet(void) {
  GrCamera c{};
  return camera(&c) ? c.world : nullptr;
}

void grRotMatrix(ZglMatrix *result, const ZglMatrix *src, const ZglVector *a) {
  // Going through the matrix stack lets result and src be the same matrix, as grCalcMatrix passes
  // them. The angles apply in the order Y, X, Z.
  zglMatrixStackLoad(src);
  zglMatrixStackRotY(a->y);
  zglMatrixStackRotX(a->x);
  zglMatrixStackRotZ(a->z);
  zglMatrixStackSave(result);
}

void grCalcMatrix(const GrTransform *o, ZglMatrix *result) {
  ZglMatrix model;
  zglMatrixUnit(&model);
  const ZglVector t = {o->pos.x + o->posOfs.x, o->pos.y + o->posOfs.y, o->pos.z + o->posOfs.z, 1.0f};
  zglMatrixTrans(&model, &model, &t);
  grRotMatrix(&model, &model, &o->rot);
  zglMatrixScale(&model, &model, &o->scale);
  const ZglMatrix *pv = grWorldMatGet();
  // Without a camera the result is the bare model matrix; grRotTransPers then marks each point as
  // outside, since it needs the camera too.
  if (pv) zglMatrixMul(result, pv, &model);
  else *result = model;
}

f32 grRotTransPers(u128 *xyz, const ZglMatrix *m, const ZglVector *p, u32 *flags) {
  ZglVector v;
  zglVectorMulMat(&v, m, p);
  const f32 r = mmath_recip(v.w);
  v = {mmath_mul(v.x, r), mmath_mul(v.y, r), mmath_mul(v.z, r), 1.0f};
  GrCamera c{};
  // After the division by w the view is -1..1 on each axis. A point outside, or a missing camera,
  // scale or offset, skips the screen mapping: the coordinates written are then not screen
  // positions, and GR_ADC keeps the vertex from drawing.
  if (__builtin_isgreater(v.x, 1.0f) || __builtin_isless(v.x, -1.0f) || __builtin_isgreater(v.y, 1.0f) ||
      __builtin_isless(v.y, -1.0f) || __builtin_isgreater(v.z, 1.0f) || __builtin_isless(v.z, -1.0f) ||
      !camera(&c) || !c.scale || !c.offset) {
    *flags |= GR_ADC;
  } else {
    v = {v.x * c.scale->x + c.offset->x, v.y * c.scale->y + c.offset->y, v.z * c.scale->z + c.offset->z,
         v.w * c.scale->w + c.offset->w};
  }
  u32 *w = (u32 *)xyz;
  w[0] = (u32)mmath_f2i((double)v.x * 16.0);
  w[1] = (u32)mmath_f2i((double)v.y * 16.0);
  w[2] = (u32)mmath_f2i(v.z);
  w[3] = *flags & GR_ADC;
  return r;
}

s32 grBBCalc(const GrTransform *o, s32 *x, s32 *y) {
  if (!o) return 0;
  ZglMatrix m;
  grCalcMatrix(o, &m);
  const ZglVector origin = {0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) u128 q;
  u32 flags = 0;
  grRotTransPers(&q, &m, &origin, &flags);
  if (flags & GR_ADC) return 0;
  const s32 *w = (const s32 *)&q;
  // Undoes the GS offset and sixteenths: 28832 gives 160 / 16 = 10.
  s32 sx = (w[0] - 0x7000) / 16;
  const s32 sy = (w[1] - 0x7200) / 16;
  // Stretches x by 4/3 about the centre: 256 stays 256, 0 becomes -85 and 512 becomes 597, so
  // results may lie outside 0..512.
  if (pc_widescreen) sx = (4 * sx - 1024) / 3 + 256;
  if (x) *x = sx;
  if (y) *y = sy;
  return 1;
}

}  // extern "C"
