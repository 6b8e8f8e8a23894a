// Each block's GIF tag is written at open with NLOOP 0 and patched at
// close with the vertices put; nothing here keeps state across frames but
// the open-block bookkeeping and the bound's note.
#include "common/battle/gr.h"

#include <cstdint>

#include "common/math/mmath.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

namespace {

constexpr u32 GS_X0 = 1792, GS_Y0 = 1824;  // the drawing offset in pixels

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
  u32 toldFrame = 0xFFFFFFFFu;
  u32 dropped = 0;
  sGrGpSave save[GR_BLOCK_KINDS]{};  // f2GpSave ... sprGpSave
  u32 num[GR_BLOCK_KINDS]{};         // f2Num ... sprNum
};
// Constant-initialised: the programs bind it from their start-up
// constructors, which may run before any dynamic initialiser here.
constinit GrState gs;

u32 frame_now() { return gs.binding.frame ? gs.binding.frame() : 0; }

inline void put_q(sGrGp *gp, u64 lo, u64 hi) { gp->p[gp->n++] = u128{lo, hi}; }

void open(sGrGp *gp, GrBlockKind k) {
  gs.num[k] = 0;
  if (!grGpRoom(gp, 1)) {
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
  s.p[s.idx].lo |= gs.num[k] & GIF_TAG_NLOOP_MASK;
}

}  // namespace

bool gr_block_may_put(sGrGp *gp, GrBlockKind k, u32 qwc) { return gs.save[k].idx >= 0 && grGpRoom(gp, qwc); }
void gr_block_count(GrBlockKind k, u32 loops) { gs.num[k] += loops; }

void gr_put_words(sGrGp *gp, u32 a, u32 b, u32 c, u32 d) {
  u32 *w = (u32 *)&gp->p[gp->n++];
  w[0] = a, w[1] = b, w[2] = c, w[3] = d;
}
void gr_put_rgba(sGrGp *gp, u8 r, u8 g, u8 b, u8 a) { gr_put_words(gp, r, g, b, a); }
void gr_put_xyz_pixel(sGrGp *gp, const ZglVector &v) {
  gr_put_words(gp, ((u32)mmath_f2i(v.x) + GS_X0) * 16u, ((u32)mmath_f2i(v.y) + GS_Y0) * 16u,
               (u32)mmath_f2i(v.z), 0);
}

void grPacketBind(const GrPacketBinding &binding) { gs.binding = binding; }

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
  if (grGpRoom(gp, 1)) put_q(gp, value, reg);
}

void grGsRegListSet(sGrGp *gp, const sGrGsReg *list) {
  if (!list) return;
  u32 rows = 0;
  while ((u32)list[rows].reg != 0xFFFFFFFFu) ++rows;
  if (!grGpRoom(gp, rows + 1)) return;
  put_q(gp, gif_tag_lo(rows, true, GIF_FLG_PACKED, 1), GIF_REG_AD);
  for (u32 i = 0; i < rows; ++i) put_q(gp, list[i].value, (u32)list[i].reg);
}

void grPacketSend(sGrGp *gp) {
  if (!gp || !gp->n || !gs.binding.send) return;
  gs.binding.send(gp->p, gp->n);
}

}  // extern "C"
