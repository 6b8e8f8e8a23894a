#include "game2/render/gs_queue.h"

#include <cstdint>
#include <cstring>

#include "common/math/scalar.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/font.h"
#include "game2/engine/render.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

extern "C" {
u128 *gsQueueBase = (u128 *)(uintptr_t)GS_QUEUE_ADDRESS;
u32 gsQueueCount;
s32 gsQueueTextured;
s32 gsQueueTexAlphaExpand;
s32 gsQueueAlphaTest;
GsQueueBeginHandler gsQueueBeginHandler;
}

namespace {

// The context the running queue was begun with: a non-flushing add that
// finds the scratchpad full restarts with it.
const GsDrawContext *begun_with;

constexpr u64 TEST_POINTS = 0x71000;  // depth GREATER, a failed alpha keeps the frame only
constexpr u64 TEST_ALPHA = 0x7000D;   // alpha GREATER than 0, depth GREATER
constexpr u64 TEST_DEPTH = 0x70000;
constexpr u64 TEX1_POINTS = 0x61;  // LCM 1, bilinear
constexpr u64 TEXA_EXPAND = 0x8000;
constexpr u32 FBW_8 = 8u << 16;

enum : u32 {
  PRIM_POINTS = 0x148,
  PRIM_TRISTRIP = 0x14C,
  PRIM_TRIFAN = 0x14D,
  PRIM_LINES = 0x149,
  PRIM_SPRITES = 0x14E,
  PRIM_TEXTURED = 0x10,
};

// The base of a buffer choice; false for a choice outside the table.
bool buffer_base(s32 choice, u32 &base) {
  switch (choice) {
    case 0: base = sRender.sRenderDisplayBase; return true;
    case 1: base = sRender.sRenderFlipBase; return true;
    case 2: base = sRender.sRenderFrameBase; return true;
    default: return false;
  }
}

// One entry at the end of the queue; false (dropped, logged once) when no
// queue is begun or the scratchpad is full.
bool push(u32 reg, u64 value) {
  if (gsQueueCount == 0 || gsQueueCount >= GS_QUEUE_CAPACITY) {
    PC_LOG_ONCE("gsQueue: an entry with no begun queue or a full scratchpad: dropped");
    return false;
  }
  gsQueueBase[gsQueueCount++] = u128{value, reg};
  return true;
}

// Room for `n` more entries: a queue that would outgrow the scratchpad is
// sent first and begun again, so nothing is written past its end. False
// (logged once) when no queue is begun.
bool make_room(ZglPacket *packet, u32 n, const GsDrawContext *context) {
  if (gsQueueCount != 0 && gsQueueCount + n > GS_QUEUE_CAPACITY) {
    gsQueueFlush(packet);
    gsQueueRestart(context ? context : begun_with);
  }
  if (gsQueueCount != 0 && gsQueueCount + n <= GS_QUEUE_CAPACITY) return true;
  PC_LOG_ONCE("gsQueue: geometry with no begun queue: dropped");
  return false;
}

// An entry make_room has found room for.
inline void put(u32 reg, u64 value) { gsQueueBase[gsQueueCount++] = u128{value, reg}; }

// After a flushing add: a queue above 900 entries is sent and begun again.
void auto_flush(ZglPacket *packet, const GsDrawContext *context) {
  if (gsQueueCount <= GS_QUEUE_FLUSH_ABOVE) return;
  gsQueueFlush(packet);
  gsQueueRestart(context);
}

// A float truncated to an integer of 32 bits, negatives and NaN as 0.
u32 to_unsigned(f32 v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967296.0f) return 0xFFFFFFFFu;
  return u32(v);
}

// Screen pixels to the GS: the drawing offset, 12.4, no sub-pixel bias.
u64 xyzf(const ZglVector &p) {
  const u32 x = u32(F2I((p.x + 1792.0f) * 16.0f)), y = u32(F2I((p.y + 1824.0f) * 16.0f));
  return u64(x & 0xFFFF) | u64(y & 0xFFFF) << 16 | u64(to_unsigned(p.z)) << 32;
}

u64 uv_of(const GsTexCoord &t) { return zgs::uv(u32(F2I(t.u * 16.0f)), u32(F2I(t.v * 16.0f))); }

u32 halved(u32 color) { return (color >> 1 & 0x7F7F7F) | (color & 0xFF000000u); }

// `n` vertices, each its UV then XYZ: the first two without a kick, the
// others each drawing (a triangle, or a two-triangle strip).
void add_kicked(ZglPacket *packet, const ZglVector *p, const GsTexCoord *uvs, const GsDrawContext *c, u32 n) {
  if (!p || !make_room(packet, 2 * n, c)) return;
  for (u32 i = 0; i < n; ++i) {
    if (uvs) put(zgs::UV, uv_of(uvs[i]));
    put(i < 2 ? GS_REG_XYZF3 : GS_REG_XYZF2, xyzf(p[i]));
  }
  auto_flush(packet, c);
}

void start(GsQueueBeginHandler self, const GsDrawContext *context) {
  gsQueueBase[0] = u128{gif_tag_lo(0, true, GIF_FLG_PACKED, 1), GIF_REG_AD};
  gsQueueCount = 1;
  gsQueueBeginHandler = self;
  begun_with = context;
  gsQueueTextured = context->textured;
}

void blend_color(const GsDrawContext *c) { gsQueueSetBlendColor(c->blendType, c->color, c->textured); }

void textured_setup(const GsDrawContext *c) {
  if (!c->textured) return;
  gsQueueSetTexA();
  gsQueueSetTex0(c->textureChoice);
}

// The fan, lines and sprites: the same list with their own PRIM.
void begin_listed(GsQueueBeginHandler self, const GsDrawContext *c, u32 prim) {
  if (!c) return;
  start(self, c);
  gsQueueFlushTexture();
  gsQueueSetFrame(c->frameChoice);
  gsQueueSetTest();
  textured_setup(c);
  push(zgs::PRIM, c->textured ? prim | PRIM_TEXTURED : prim);
  blend_color(c);
}

// One axis of a scissor, `hi` inclusive: a range wholly before the frame
// would end at -1, which the register reads as 2047, and one past 2047
// would wrap into the frame: both get an empty range.
void scissor_range(s32 lo, s32 hi, u32 &a, u32 &b) {
  if (hi < 0 || lo > 2047) {
    a = 1, b = 0;
    return;
  }
  a = u32(lo), b = u32(hi);
}

s32 clamp_to(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// One A+D write of SCISSOR_1 into the font's open DIRECT transfer
// (dropped when the packet is full).
void font_scissor(FontDrawState *target, u64 value) {
  if (u128 *q = zglFontAllocGifPacket(target, 1)) *q = zgs::ad(zgs::SCISSOR_1, value);
}

// The frame operations' register lists: one direct queue each.
struct DirectList {
  DirectList() { nmlPacketGsInit(); }
  ~DirectList() { zglDirectQueueSubmitRef(); }
  DirectList(const DirectList &) = delete;
  DirectList &operator=(const DirectList &) = delete;
  const DirectList &operator()(u32 reg, u64 value) const {
    packet_gs_entry64(reg, value);
    return *this;
  }
};

constexpr u64 TEST_ALWAYS = zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS;
const u64 RGBAQ_FULL = zgs::rgbaq(0x80808080u, 1.0f);

}  // namespace

extern "C" {

// ---- register values

u64 gsMakeFrame(s32 choice) {
  u32 base;
  return buffer_base(choice, base) ? u64(base | FBW_8) : 0;
}

u64 gsMakeAlpha(s32 type) {
  switch (type) {
    case 1: return 0x48;
    case 2: return 0x42;
    case 3: return 0x84;
    default: return 0x44;
  }
}

u64 gsMakeTex0(s32 choice, s32 tcc) {
  u32 base;
  if (!buffer_base(choice, base)) return 0;
  // CBP is unused by a 32-bit texture; the display choice carries the texture base in it.
  const u32 cbp = choice == 0 ? u32(sRender.sRenderTextureBase) * 32 : 0;
  return zgs::tex0(base * 32, 8, zgs::PSMCT32, 9, 9, u32(tcc), 0, cbp, 0, 0);
}

u64 gsQueueTex0Value(s32 choice) { return gsMakeTex0(choice, gsQueueAlphaTest == 1); }

// ---- begins

void gsQueueBeginPoints(const GsDrawContext *c) {
  if (!c) return;
  start(gsQueueBeginPoints, c);
  gsQueueSetFrame(c->frameChoice);
  push(zgs::TEST_1, TEST_POINTS);
  if (c->textured) {
    gsQueueSetTex0(c->textureChoice);
    push(zgs::TEX1_1, TEX1_POINTS);
  }
  push(zgs::PRIM, c->textured ? PRIM_POINTS | PRIM_TEXTURED : PRIM_POINTS);
  blend_color(c);
}

void gsQueueBeginTriStrip(const GsDrawContext *c) {
  if (!c) return;
  start(gsQueueBeginTriStrip, c);
  gsQueueFlushTexture();
  gsQueueSetFrame(c->frameChoice);
  gsQueueSetTest();
  textured_setup(c);
  blend_color(c);
  gsQueueAddPrimTriStrip(c->textured);
  gsQueueFlushTexture();
}

void gsQueueBeginTriFan(const GsDrawContext *c) { begin_listed(gsQueueBeginTriFan, c, PRIM_TRIFAN); }
void gsQueueBeginLines(const GsDrawContext *c) { begin_listed(gsQueueBeginLines, c, PRIM_LINES); }
void gsQueueBeginSprites(const GsDrawContext *c) { begin_listed(gsQueueBeginSprites, c, PRIM_SPRITES); }

// ---- single entries

void gsQueueSetFrame(s32 choice) { push(zgs::FRAME_1, gsMakeFrame(choice)); }
void gsQueueSetTex0(s32 choice) { push(zgs::TEX0_1, gsQueueTex0Value(choice)); }
void gsQueueSetTest(void) { push(zgs::TEST_1, gsQueueAlphaTest == 1 ? TEST_ALPHA : TEST_DEPTH); }
void gsQueueSetTexA(void) { push(zgs::TEXA, gsQueueTexAlphaExpand == 1 ? TEXA_EXPAND : 0); }
void gsQueueFlushTexture(void) { push(zgs::TEXFLUSH, 0); }

void gsQueueSetTexFilter(s32 f) {
  const u64 b = u64(f) & 1;
  push(zgs::TEX1_1, 1 | b << 5 | b << 6);
}

void gsQueueAddPrimTriStrip(s32 textured) { push(zgs::PRIM, textured ? PRIM_TRISTRIP | PRIM_TEXTURED : PRIM_TRISTRIP); }

void gsQueueSetBlendColor(s32 type, u32 color, s32 halve) {
  push(zgs::ALPHA_1, gsMakeAlpha(type));
  gsQueueAddRgbaq(color, halve);
}

void gsQueueAddRgbaq(u32 color, s32 halve) { push(zgs::RGBAQ, halve ? halved(color) : color); }

void gsQueueSetClamp(s32, s32 vertical, s32 mask) {
  const u64 m = u64(s64(mask ^ 0x3FF));
  push(zgs::CLAMP_1, vertical ? 0x1C0F | m << 24 : 0x20000000Full | m << 4);
}

void gsQueueSetAlphaFlags(s32 alphaExpand, s32 alphaTest) {
  gsQueueTexAlphaExpand = alphaExpand;
  gsQueueAlphaTest = alphaTest;
}

// ---- geometry

void gsQueueAddVertex(ZglPacket *packet, const ZglVector *p) {
  if (!p || !make_room(packet, 1, nullptr)) return;
  put(GS_REG_XYZF3, xyzf(*p));
}

void gsQueueAddKickVertex(ZglPacket *packet, const ZglVector *p, const GsDrawContext *c) {
  if (!p || !make_room(packet, 1, c)) return;
  put(GS_REG_XYZF2, xyzf(*p));
  auto_flush(packet, c);
}

void gsQueueAddTexturedVertex(ZglPacket *packet, const ZglVector *p, const GsTexCoord *uv) {
  if (!p || !make_room(packet, 2, nullptr)) return;
  if (gsQueueTextured && uv) put(zgs::UV, uv_of(*uv));
  put(GS_REG_XYZF3, xyzf(*p));
}

void gsQueueAddTexturedKickVertex(ZglPacket *packet, const ZglVector *p, const GsTexCoord *uv,
                                  const GsDrawContext *c) {
  if (!p || !make_room(packet, 2, c)) return;
  if (gsQueueTextured && uv) put(zgs::UV, uv_of(*uv));
  put(GS_REG_XYZF2, xyzf(*p));
  auto_flush(packet, c);
}

void gsQueueAddTriangle(ZglPacket *packet, const ZglVector *p, const GsTexCoord *uvs, const GsDrawContext *c) {
  add_kicked(packet, p, uvs, c, 3);
}

void gsQueueAddTexturedQuad(ZglPacket *packet, const ZglVector *p, const GsTexCoord *uvs, const GsDrawContext *c) {
  add_kicked(packet, p, uvs, c, 4);
}

void gsQueueAddColor(ZglPacket *packet, u32 color, const GsDrawContext *c) {
  if (!make_room(packet, 1, c)) return;
  put(zgs::RGBAQ, c && c->textured ? halved(color) : color);
  auto_flush(packet, c);
}

void gsQueueAddContextColor(ZglPacket *packet, const GsDrawContext *c) {
  if (!c) return;
  gsQueueAddColor(packet, c->color, c);
}

void gsQueueFlush(ZglPacket *packet) {
  const u32 count = gsQueueCount;
  if (count == 0 || count > GS_QUEUE_CAPACITY) return;
  // NLOOP is set, not added to: a second flush of the same queue sends the
  // same packet again instead of a tag that claims more than follows.
  u64 &tag = gsQueueBase[0].lo;
  tag = (tag & ~GIF_TAG_NLOOP_MASK) | (count - 1);
  if (!packet) {
    PC_LOG_ONCE("gsQueue: a flush with no packet: the queue is not sent");
    return;
  }
  zgl_packet_add_direct(packet, gsQueueBase, count);
}

void gsQueueRestart(const GsDrawContext *context) {
  if (gsQueueBeginHandler && context) gsQueueBeginHandler(context);
}

// ---- utilities

void gsQuadHalfScreenFill(s32 half, ZglVector *out) {
  static const f32 diamonds[2][4][2] = {
      {{0, 224}, {128, 0}, {128, 448}, {256, 224}},
      {{384, 0}, {512, 224}, {256, 224}, {384, 448}},
  };
  if (!out || half < 0 || half > 1) return;
  for (u32 i = 0; i < 4; ++i) {
    out[i].x = diamonds[half][i][0];
    out[i].y = diamonds[half][i][1];
    out[i].z = 16777215.0f;
  }
}

u32 zglColorLerp(u64 a, u64 b, f32 t) {
  u32 out = 0;
  for (u32 shift = 0; shift < 32; shift += 8) {
    const u32 mask = 0xFFu << shift;
    const f32 from = f32(u32(a) & mask), to = f32(u32(b) & mask);
    const f32 v = from + (to - from) * t;
    // Out of range only for t far outside 0-1; the byte is then 0.
    const s64 i = v > -9.0e18f && v < 9.0e18f ? s64(v) : 0;
    out |= u32(u64(i)) & mask;
  }
  return out;
}

f32 zglWrapDegrees(f32 d) {
  if (d > 360.0f) return d - 360.0f;
  if (d < 0.0f) return d + 360.0f;
  return d;
}

void zglVectorNormalInPlace(ZglVector *v) {
  if (!v) return;
  const ZglVector copy = *v;
  zglVectorNormal(v, &copy);
}

// ---- frame operations

void grSetFrameBase(void) { DirectList()(zgs::FRAME_1, u64(sRender.sRenderFrameBase) | FBW_8); }

void grSetRenderFrame(void) {
  DirectList()(zgs::FRAME_1, u64(sRender.sRenderDisplayBase) | u64(u32(sRender.cameraScreenWidth) / 64) << 16 |
                                 u64(u32(sRender.sRenderPsm)) << 24);
}

void grResetRenderState(void) {
  zglPacketInitVuState();
  nmlPacketAddScreenClear(sRender.sRenderFrameBase, PXY_CLEAR_ALPHA | PXY_CLEAR_COLOUR | PXY_CLEAR_BLACK | PXY_CLEAR_DEPTH);
}

void grDrawScreenSprite(s32 a, s32 fix) {
  DirectList()(zgs::TEST_1, TEST_ALWAYS)(zgs::TEX0_1, gsMakeTex0(2, 1))(zgs::CLAMP_1, 5)(zgs::TEX1_1, 0x60)(
      zgs::ALPHA_1, 0x68 | u64(u32(fix) & 0xFF) << 32)(zgs::RGBAQ, RGBAQ_FULL)(zgs::PRIM, 0x156)(
      zgs::UV, zgs::uv(16, 16))(zgs::XYZ2, zgs::xyz2(u32(28688 - a), u32(29200 - a), 0))(
      zgs::UV, zgs::uv(511 * 16, 447 * 16))(zgs::XYZ2, zgs::xyz2(u32(36848 + a), u32(36336 + a), 0));
}

void grDrawScreenFade(s32 s) {
  s = clamp_to(s, -128, 128);
  const s32 a = 16777216 / (2048 - s) - 8192;
  const s32 m = 128 - (s < 0 ? -s : s);
  grDrawScreenSprite(a, (m * m) >> 7);
}

void grCopyFrame(u32 destination, u32 source) {
  const u32 psm = u32(sRender.sRenderPsm);
  DirectList()(zgs::BITBLTBUF, zgs::bitbltbuf(source * 32, 8, psm, destination * 32, 8, psm))(zgs::TRXPOS, 0)(
      zgs::TRXREG, zgs::trxreg(512, 448))(zgs::TRXDIR, zgs::TRXDIR_LOCAL_TO_LOCAL)(zgs::TEXFLUSH, 0);
}

void grFillFrame(void) {
  grSetFrameBase();
  {
    DirectList()(zgs::TEST_1, TEST_ALWAYS)(zgs::ALPHA_1, 0x62 | u64(17) << 32)(zgs::RGBAQ, RGBAQ_FULL)(
        zgs::PRIM, 0x46)(zgs::XYZ2, 0x72007000)(zgs::XYZ2, 0x8E009000)(zgs::TEXFLUSH, 0);
  }
  grSetRenderFrame();
}

void grResetScissor(void) { DirectList()(zgs::SCISSOR_1, zgs::scissor(0, 511, 0, 447)); }

void grSetScissor(s32 x0, s32 y0, s32 x1, s32 y1) {
  u32 ax, bx, ay, by;
  scissor_range(clamp_to(x0 < x1 ? x0 : x1, 0, 2048), x0 > x1 ? x0 : x1, ax, bx);
  scissor_range(clamp_to(y0 < y1 ? y0 : y1, 0, 2048), y0 > y1 ? y0 : y1, ay, by);
  DirectList()(zgs::SCISSOR_1, zgs::scissor(ax, bx > 511 ? 511 : bx, ay, by > 447 ? 447 : by));
}

// ---- the font stream's scissor callbacks

void ScissorSet(FontDrawState *target, u32 rectangle) {
  const GsScissorRect *r = (const GsScissorRect *)(uintptr_t)rectangle;
  if (!r) return;
  const s32 w = sRender.cameraScreenWidth, h = sRender.cameraScreenHeight;
  u32 x0, x1, y0, y1;
  scissor_range(clamp_to(r->x0, 0, w), clamp_to(r->x0 > r->x1 ? r->x0 : r->x1, 0, w) - 1, x0, x1);
  scissor_range(clamp_to(r->y0, 0, h), clamp_to(r->y0 > r->y1 ? r->y0 : r->y1, 0, h) - 1, y0, y1);
  font_scissor(target, zgs::scissor(x0, x1, y0, y1));
}

void ScissorReset(FontDrawState *target, u32) {
  font_scissor(target, zgs::scissor(0, u32(sRender.cameraScreenWidth - 1), 0, u32(sRender.cameraScreenHeight - 1)));
}

}  // extern "C"
