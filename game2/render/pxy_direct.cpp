/*
 * Builds GS register lists for passes over the frame: clears, frame and depth copies, alpha edits,
 * a shadow blur and texture draws. Rows collect in one shared queue, which zglDirectQueueSubmitRef
 * sends by reference and zglDirectQueueDefer hands to the direct-entry list. GS registers keep
 * their values between passes, so a pass first sets what it needs, and several put the frame mask
 * and depth test back at the end.
 */
#include "game2/render/pxy_direct.h"

#include <cstdint>
#include <cstring>

#include "common/math/cur_matrix.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/render.h"
#include "game2/render/pxy_batch.h"
#include "game2/render/pxy_packet.h"
#include "game2/render/transform.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

namespace {

// Both registers place a vertex, but XYZF3 does so without drawing, which
// nmlPacketMakeCircleTexture uses to leave out triangles.
constexpr u32 XYZF2 = 0x04, XYZF3 = 0x0C, ALPHA_2 = 0x43;
constexpr u32 TEST_ALWAYS = 0x30000, TEST_GEQUAL = 0x50000, TEST_FRAME_ONLY = 0x31001,
              TEST_FRAME_ONLY_GEQUAL = 0x35001, TEST_ALPHA_MSB = 0x3C000, TEST_FRAME_ONLY_GREATER = 0x71001;
constexpr u32 PRIM_SPRITE = 6, PRIM_BLENDED_SPRITE = 0x46, PRIM_UV_SPRITE = 0x116, PRIM_LINE_STRIP = 2,
              PRIM_CIRCLE = 0x5C, PRIM_BLENDED_UV_SPRITE = 0x156;
constexpr u64 BILINEAR = 0x60;
constexpr u32 GREY_80 = 0x80808080;

s32 screen_w() { return sRender.cameraScreenWidth; }
s32 screen_h() { return sRender.cameraScreenHeight; }

void put(u32 reg, u64 value) { packet_gs_entry64(reg, value); }

// A vertex at (x, y) in pixels of the primitive space, depth z.
u64 xyzf(s32 x, s32 y, u32 z = 0) { return zgs::xyz2(u32(x * 16), u32(y * 16), 0) | u64(z & 0xFFFFFF) << 32; }
u64 rgbaq(u32 colour) { return zgs::rgbaq(colour, 1.0f); }
u64 uv(s32 u, s32 v) { return zgs::uv(u32(u * 16), u32(v * 16)); }
// FRAME counts its base in pages of 2048 words and TEX0 in blocks of 64 words, hence the factor
// 32.
u64 frame_texture(u32 base) { return u64(base * 32 | 0x64020000) | u64(0x20000006) << 32; }

// Writes just the two corners, so PRIM and RGBAQ must be set before. The screen is centred on
// 2048: 640 by 448 runs from (1728, 1824) to (2368, 2272).
void fullscreen_sprite(u32 z = 0) {
  const s32 hw = screen_w() / 2, hh = screen_h() / 2;
  put(XYZF2, xyzf(2048 - hw, 2048 - hh, z));
  put(XYZF2, xyzf(2048 + hw, 2048 + hh, z));
}

void frame_copy(u32 src, u32 dst) {
  nmlPacketGsInit();
  put(zgs::BITBLTBUF, u64(src * 32 | 0x31080000) | u64(dst * 32 | 0x31080000) << 32);
  put(zgs::TRXPOS, 0);
  put(zgs::TRXREG, u64(u32(screen_w())) | u64(u32(screen_h())) << 32);
  // Writing TRXDIR starts the transfer, so it comes after the other three registers; 2 means from
  // GS memory to GS memory.
  put(zgs::TRXDIR, 2);
  nmlPacketAddGsFlush();
}

// Closes the open queue as DIRECT; its row count, 0 when there is none.
u32 close_direct() {
  const u32 count = zglDirectQueueCount;
  if (count < 2 || !zglDirectQueueBuffer) return 0;
  // Moves the heap cursor past the rows, so that the next allocation does not overwrite them
  // before they are sent.
  zglPacketGetCurrent()->attrCursor = (u8 *)(zglDirectQueueBuffer + count);
  pxy_queue_head_direct(zglDirectQueueBuffer, count);
  return count;
}

// The load-image header of a transfer, EOP set on its register tag.
void load_header(Vif1Pk *pk, u32 dbp, u32 psm, u32 w, u32 h) {
  GsLoadImage li;
  sceGsSetDefLoadImage(&li, dbp, 1, psm, 0, 0, w, h);
  u128 rows[5];
  std::memcpy(rows, &li, sizeof rows);
  rows[0].lo |= u64(1) << 15;
  sceVif1PkOpenDirectCode(pk, 0);
  sceVif1PkAddDirectDataN(pk, rows, 5);
  sceVif1PkCloseDirectCode(pk);
}

}  // namespace

// A width of 640 is stored as 10, in units of 64 pixels. Bits set in mask are protected from
// drawing: 0x00FFFFFF leaves just alpha writable.
u64 pxy_frame(u32 base, u32 mask) {
  return u64(base) | u64(u32(screen_w()) / 64) << 16 | u64(u32(sRender.sRenderPsm)) << 24 | u64(mask) << 32;
}

extern "C" {

u32 zglDirectQueueSubmitRef(void) {
  Vif1Pk *pk = zglDirectQueueCount >= 2 && zglDirectQueueBuffer ? pxy_packet_room(16) : nullptr;
  const u32 count = pk ? close_direct() : 0;
  // An empty queue (NLOOP 0) still goes: the GS takes it as nothing.
  if (count) sceVif1PkRef(pk, zglDirectQueueBuffer, count, 0, zglDirectQueueRefOffset, 0);
  // The queue is forgotten even when there was no packet room, so the next pass starts a new one;
  // the result is then 0.
  pxy_queue_forget();
  return count * 16;
}

// Closes the queue to be played later. Setting bit 0 of key asks for no copy and leaves group and
// kind alone: 10 and 11 are both group 5, kind 0. order lands in the entry's camera field. The
// size is returned even when the list refuses the entry.
u32 zglDirectQueueDefer(s32 order, u32 key) {
  const u32 count = close_direct();
  // The rows stay in the heap: the entry refers to them (an odd code).
  if (count && !nmlModelDirectSendFull(s32(key | 1), zglDirectQueueBuffer, s32(count), order,
                                       (void *)uintptr_t(zglDirectQueueRefOffset)))
    pxy_packet_skip();
  pxy_queue_forget();
  return count * 16;
}

void zglDirectQueueSetRefOffset(u32 code) { zglDirectQueueRefOffset = code; }

void zglDirectQueuePushCopy(const void *quadword) {
  if (!quadword) return;
  u128 row;
  std::memcpy(&row, quadword, 16);
  pxy_queue_append(row);
}

void zglDirectQueueAppendFlushWide(const u128 *entries, s32 n) {
  nmlPacketGsInit();
  // Row 0 is left out. A later row holds the value in its low half and the register number in its
  // high half.
  for (s32 i = 1; entries && i < n; ++i) put(u32(entries[i].hi), entries[i].lo);
  nmlPacketAddGsFlushWide();
}

void nmlPacketAddScreenClear(u32 base, u32 flags) {
  const u32 *c = (const u32 *)&ClearEnv.rgbaq;
  u32 colour = flags & PXY_CLEAR_BLACK ? 0 : (c[0] & 0xFF) | (c[1] & 0xFF) << 8 | (c[2] & 0xFF) << 16 | c[3] << 24;
  const bool alpha = flags & PXY_CLEAR_ALPHA, rgb = flags & PXY_CLEAR_COLOUR;
  // The bits to protect: clearing alpha alone keeps the colour, colour alone keeps alpha, and with
  // neither the frame stays as it is while depth can still be cleared.
  const u32 keep = alpha && rgb ? 0 : alpha ? 0x00FFFFFF : rgb ? 0xFF000000 : 0xFFFFFFFF;
  if (alpha) colour &= 0x00FFFFFF;
  const s32 w = screen_w(), h = screen_h();
  nmlPacketGsInit();
  put(zgs::FBA_1, 0);
  put(zgs::ZBUF_1, pxy_zbuf(flags & PXY_CLEAR_DEPTH));
  put(zgs::TEST_1, TEST_ALWAYS);
  put(zgs::FRAME_1, pxy_frame(base, keep));
  put(zgs::RGBAQ, rgbaq(colour));
  put(zgs::PRIM, PRIM_SPRITE);
  // Twice the screen each way: whatever the offset, all of it.
  put(XYZF2, xyzf(2048 - w, 2048 - h, 1));
  put(XYZF2, xyzf(2048 + w, 2048 + h, 1));
  put(zgs::FRAME_1, pxy_frame(base, 0));
  nmlPacketAddGsFlushWide();
}

void zglCopyZBufferToRenderFrame(void) { frame_copy(sRender.sRenderDepthBase, sRender.sRenderFrameBase); }
void zglCopyRenderFrameToZBuffer(void) { frame_copy(sRender.sRenderFrameBase, sRender.sRenderDepthBase); }

// The mask 0x7FFFFFFF leaves only bit 31 writable, and the sprite's alpha is 0, so that one bit is
// cleared and the rest of the frame stays. The caller's mask and the depth test follow in a last
// flush.
void pxyClearFrameAlphaMsb(u32 mask, u32 base) {
  nmlPacketGsInit();
  put(zgs::FBA_1, 0);
  put(zgs::ZBUF_1, pxy_zbuf(false));
  put(zgs::FRAME_1, pxy_frame(base, 0x7FFFFFFF));
  put(zgs::TEST_1, TEST_ALWAYS);
  nmlPacketAddGsFlush();
  nmlPacketGsInit();
  put(zgs::RGBAQ, rgbaq(0x00808080));
  put(zgs::PRIM, PRIM_SPRITE);
  fullscreen_sprite();
  nmlPacketAddGsFlush();
  nmlPacketGsInit();
  put(zgs::FRAME_1, pxy_frame(base, mask));
  put(zgs::TEST_1, TEST_GEQUAL);
  nmlPacketAddGsFlush();
}

// Only alpha is writable while the sprite is drawn, so its colour 0x80000000 sets alpha to 0x80
// and leaves RGB alone.
void pxyFillFrameAlpha80(u32 mask, u32 base) {
  nmlPacketGsInit();
  put(zgs::ZBUF_1, pxy_zbuf(false));
  put(zgs::FRAME_1, pxy_frame(base, 0x00FFFFFF));
  put(zgs::TEST_1, TEST_ALWAYS);
  put(zgs::RGBAQ, rgbaq(0x80000000));
  put(zgs::PRIM, PRIM_SPRITE);
  fullscreen_sprite();
  put(zgs::FRAME_1, pxy_frame(base, mask));
  put(zgs::TEST_1, TEST_GEQUAL);
  nmlPacketAddGsFlushWide();
}

void pxyFillFrameAlphaMsbStrip(void) {
  const s32 hw = screen_w() / 2, hh = screen_h() / 2;
  nmlPacketGsInit();
  // FBA forces the top alpha bit on, so the zero colour is written with alpha 0x80. It has to be
  // switched off again below, or later draws would get the bit too.
  put(zgs::FBA_1, 1);
  put(zgs::TEST_1, TEST_ALWAYS);
  put(zgs::RGBAQ, rgbaq(0));
  put(zgs::PRIM, PRIM_SPRITE);
  put(XYZF2, xyzf(2048 - hw, 2048 - hh));
  put(XYZF2, xyzf(2048 + hw, 2303 - hh));
  put(zgs::FBA_1, 0);
  nmlPacketAddGsFlushWide();
}

void pxyModulateFrameByAlpha(void) {
  nmlPacketGsInit();
  put(zgs::ALPHA_1, 0x99);
  put(zgs::ZBUF_1, pxy_zbuf(false));
  put(zgs::TEST_1, TEST_ALWAYS);
  put(zgs::RGBAQ, rgbaq(GREY_80));
  // The primitive has to be the blended one: a plain sprite would overwrite the frame with grey.
  put(zgs::PRIM, PRIM_BLENDED_SPRITE);
  fullscreen_sprite();
  put(zgs::TEST_1, TEST_GEQUAL);
  nmlPacketAddGsFlushWide();
}

void pxyClearDepthByFrameAlpha(u32 mask, u32 base) {
  nmlPacketGsInit();
  put(zgs::ZBUF_1, pxy_zbuf(true));
  // Protects the whole frame, so the sprite changes depth alone: z becomes 0 where the alpha test
  // passes.
  put(zgs::FRAME_1, pxy_frame(base, 0xFFFFFFFF));
  put(zgs::TEST_1, TEST_ALPHA_MSB);
  put(zgs::RGBAQ, rgbaq(0));
  nmlPacketAddGsFlush();
  nmlPacketGsInit();
  put(zgs::PRIM, PRIM_SPRITE);
  fullscreen_sprite(0);
  nmlPacketAddGsFlush();
  nmlPacketGsInit();
  put(zgs::FRAME_1, pxy_frame(base, mask));
  put(zgs::TEST_1, TEST_GEQUAL);
  nmlPacketAddGsFlush();
}

void pxySoftenShadow(u32 base, const PxyDrawRecord *r) {
  if (!r) return;
  const s32 cam = zglStudioSelectedIndex;
  const s32 level = cam >= 0 && cam < PXY_CAMERAS ? (&r->pxyColorLimitR)[cam] : PXY_NO_FOG;
  // With a level of 4080 the divisor cancels: alpha 0.5 at scale 1 gives v = 64. Mode 4 uses that
  // as grey, 0x80404040; other modes as alpha 128 - 64, 0x40808080. v has to stay within 0 to 128,
  // or it spills into neighbouring bits.
  const s32 v = s32(128.0f * r->pxyShadowAlpha * r->pxyCircleShadowScale * f32(level) / 4080.0f);
  const u32 colour = r->pxyShadowMode == 4 ? u32(v) | u32(v) << 8 | u32(v) << 16 | 0x80000000u
                                           : 0x808080u | u32(128 - v) << 24;
  const s32 hw = screen_w() / 2, hh = screen_h() / 2;
  nmlPacketGsInit();
  put(zgs::TEST_1, TEST_FRAME_ONLY_GEQUAL);
  put(zgs::RGBAQ, rgbaq(colour));
  put(zgs::PRIM, PRIM_SPRITE);
  put(XYZF2, xyzf(2048 - hw, 2048 - hh));
  put(XYZF2, xyzf(2048, 2303 - hh));
  put(zgs::FRAME_1, pxy_frame(base, 0));
  put(zgs::TEX0_1, frame_texture(base));
  put(zgs::TEX1_1, BILINEAR);
  put(zgs::TEST_1, TEST_FRAME_ONLY);
  put(zgs::CLAMP_1, 0);
  put(zgs::RGBAQ, rgbaq(GREY_80));
  nmlPacketAddGsFlushWide();
  // Each round copies the square to the right half and back, bilinear:
  // a blur.
  for (int round = 0; round < 3; ++round) {
    nmlPacketGsInit();
    // The texture is the frame being drawn, so without this flush the copy could read old pixels
    // from the texture cache.
    put(zgs::TEXFLUSH, 0);
    put(zgs::PRIM, PRIM_UV_SPRITE);
    // Whole-number UVs fall on texel corners, so the filter mixes four neighbours in each copy.
    // Screen widths of 512 or more keep the two squares apart.
    put(zgs::UV, uv(1, 1));
    put(XYZF2, xyzf(2049, 2049 - hh));
    put(zgs::UV, uv(255, 255));
    put(XYZF2, xyzf(2303, 2303 - hh));
    put(zgs::TEXFLUSH, 0);
    put(zgs::PRIM, PRIM_UV_SPRITE);
    put(zgs::UV, uv(hw + 1, 1));
    put(XYZF2, xyzf(2049 - hw, 2049 - hh));
    put(zgs::UV, uv(hw + 255, 255));
    put(XYZF2, xyzf(2303 - hw, 2303 - hh));
    nmlPacketAddGsFlushWide();
  }
  // A border of alpha 0x80 and colour 0: the clamp never reads shadow.
  nmlPacketGsInit();
  put(zgs::TEXFLUSH, 0);
  put(zgs::TEST_1, TEST_FRAME_ONLY);
  put(zgs::RGBAQ, rgbaq(0x80000000));
  put(zgs::PRIM, PRIM_LINE_STRIP);
  put(XYZF2, xyzf(2303 - hw, 2048 - hh));
  put(XYZF2, xyzf(2048 - hw, 2048 - hh));
  put(XYZF2, xyzf(2048 - hw, 2303 - hh));
  put(XYZF2, xyzf(2303 - hw, 2303 - hh));
  put(XYZF2, xyzf(2303 - hw, 2048 - hh));
  nmlPacketAddGsFlushWide();
}

// Returns 0 just for a missing camera; a missing record or model draws nothing but still gives 1.
s32 nmlPacketMakeCircleTexture(const PxyDrawRecord *r) {
  const sCamera *cam = zglStudioSelectedCamera;
  if (!cam) return 0;
  if (!r || !r->pxyCurrentHeader) return 1;
  const PxyModel *m = r->pxyCurrentHeader;
  const f32 size = (m->boxMax[0] - m->boxMin[0]) + (m->boxMax[2] - m->boxMin[2]);
  _CurMatrixSet(&cam->clipMatrix);
  _CurSetViewScaleTrans(&cam->viewportScale, &cam->viewportOffset);
  static constexpr f32 corner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  s32 screen[4][4];
  u32 reg[4];
  for (int i = 0; i < 4; ++i) {
    // size is the box's width plus depth: a 2 by 2 box gives 4, so corners lie 1.4 from the
    // position. The quad sits slightly above the shadow plane, not in it.
    const ZglVector p = {size * corner[i][0] * 0.35f + r->pxyModelPosition.x, r->pxyShadowPlaneHeight + 0.005f,
                         size * corner[i][1] * 0.35f + r->pxyModelPosition.z, 1.0f};
    reg[i] = _CurRotTransPersClipScreen(screen[i], &p) ? XYZF3 : XYZF2;
  }
  // A failed corner silences the triangles that end at the corners after it.
  if (reg[2] == XYZF3) reg[3] = XYZF3;
  // The triangles end at corners 2 and 3. Corner 1 belongs to both, corner 0 just to the first.
  // Testing corner 0 last matters: it marks reg[1], and if the corner 1 test ran after that, it
  // would silence the second triangle too.
  if (reg[1] == XYZF3) reg[2] = reg[3] = XYZF3;
  if (reg[0] == XYZF3) reg[1] = reg[2] = XYZF3;
  const u32 tbp = u32(sRender.sRenderTextureBase) * 32;
  nmlPacketGsInit();
  put(zgs::TEXFLUSH, 0);
  put(zgs::TEX0_1, u64(tbp | 0x99304000) | u64((tbp + 128) << 5 | 0x20000005) << 32);
  put(zgs::TEX1_1, BILINEAR);
  put(zgs::TEST_1, TEST_FRAME_ONLY_GREATER);
  put(zgs::CLAMP_1, 0);
  put(zgs::ALPHA_1, 0x89);
  put(zgs::PRIM, PRIM_CIRCLE);
  for (int i = 0; i < 4; ++i) {
    f32 q;
    std::memcpy(&q, &screen[i][3], 4);
    put(zgs::RGBAQ, zgs::rgbaq(GREY_80, q));
    // The GS divides S and T by Q, so both are multiplied by q to keep the texture correct in
    // perspective.
    put(zgs::ST, u64(pc_f32_bits((corner[i][0] > 0 ? 1.0f : 0.0f) * q)) |
                     u64(pc_f32_bits((corner[i][1] > 0 ? 1.0f : 0.0f) * q)) << 32);
    // Depth is raised by 1 percent so that the quad passes the greater test against a surface at
    // its own depth.
    put(reg[i], u64(u32(screen[i][0]) & 0xFFFF) | u64(u32(screen[i][1]) & 0xFFFF) << 16 |
                    u64(u32(s32(f32(screen[i][2]) * 1.01f)) & 0xFFFFFF) << 32);
  }
  zglDirectQueueSubmitRef();
  return 1;
}

void nmlPacketSendCircleTexture(const u128 *image, const u128 *clut) {
  if (!image || !clut) return;
  const u32 tbp = u32(sRender.sRenderTextureBase) * 32;
  // The CLUT is copied into the packet heap, but the image is sent by reference and must stay
  // valid until the transfer is over.
  const void *copy = nmlPacketSetAttributeData16N(clut, s32(PXY_CIRCLE_CLUT_QWC));
  Vif1Pk *pk = copy ? pxy_packet_room(2 * (16 + 16 + 5 * 16 + 16)) : nullptr;
  if (!pk) return;
  sceVif1PkCnt(pk, 0);
  // Holds the upload until earlier drawing data has gone through, since it overwrites texture
  // memory that data may still use.
  sceVif1PkAddCode(pk, PXY_VIF_FLUSH);
  load_header(pk, tbp, zgs::PSMT8, 64, 64);
  sceVif1PkRef(pk, image, PXY_CIRCLE_IMAGE_QWC, 0, 0, 0);
  sceVif1PkCnt(pk, 0);
  load_header(pk, tbp + 128, zgs::PSMCT32, 16, 16);
  sceVif1PkRef(pk, copy, PXY_CIRCLE_CLUT_QWC, 0, 0, 0);
}

void pxyDrawTextureRect(u32 texture, const PxyRect *src, u32 base, const PxyRect *dst) {
  if (!src || !dst) return;
  const s32 hw = screen_w() / 2, hh = screen_h() / 2;
  nmlPacketGsInit();
  put(zgs::FRAME_1, pxy_frame(base, 0));
  put(zgs::TEXFLUSH, 0);
  put(zgs::ZBUF_1, pxy_zbuf(false));
  put(zgs::CLAMP_1, 0);
  put(zgs::TEST_1, TEST_ALWAYS);
  put(zgs::RGBAQ, rgbaq(GREY_80));
  put(zgs::TEX0_1, frame_texture(texture));
  put(zgs::TEX1_1, BILINEAR);
  put(zgs::PRIM, PRIM_UV_SPRITE);
  put(zgs::UV, uv(s32(src->x0) + 1, s32(src->y0) + 1));
  // Always from the top-left corner: only the far edges are read.
  put(XYZF2, xyzf(2048 - hw, 2048 - hh));
  put(zgs::UV, uv(s32(src->x1), s32(src->y1)));
  put(XYZF2, xyzf(2048 - hw + s32(dst->x1), 2048 - hh + s32(dst->y1)));
  zglDirectQueueSubmitRef();
}

void pxyDrawTextureFullscreen(u32 texture, u32 base) {
  const s32 w = screen_w(), h = screen_h(), hw = w / 2, hh = h / 2;
  nmlPacketGsInit();
  put(zgs::FRAME_1, pxy_frame(base, 0));
  put(zgs::TEXFLUSH, 0);
  put(zgs::CLAMP_1, 0);
  put(zgs::TEST_1, TEST_ALWAYS);
  put(ALPHA_2, 0x68 | u64(0x80) << 32);
  put(zgs::RGBAQ, rgbaq(GREY_80));
  put(zgs::TEX0_1, frame_texture(texture));
  // Texels map one to one onto pixels here, so no bilinear filter is set.
  put(zgs::TEX1_1, 0);
  put(zgs::PRIM, PRIM_BLENDED_UV_SPRITE);
  put(zgs::UV, uv(0, 0));
  put(XYZF2, xyzf(2048 - hw, 2048 - hh));
  put(zgs::UV, uv(w, h));
  put(XYZF2, xyzf(2048 + hw, 2048 + hh));
  zglDirectQueueSubmitRef();
}

void pxyResetSubmitCount(void) { pxySubmitCount = 0; }
s32 pxyGetSubmitCount(void) { return pxySubmitCount; }

// Share of the area before attrStart taken by the packet: 100 quadwords, 1600 bytes, of 16000 give
// 10. An area of no size gives 0 instead of a division by zero.
f32 zglPacketQueuedPercent(void) {
  ZglPacket *p = zglPacketGetCurrent();
  if (!p || p->attrStart <= p->bufferStart) return 0.0f;
  return f32(sceVif1PkSize(&p->pk) * 16) / f32(p->attrStart - p->bufferStart) * 100.0f;
}

// The same measure for the attribute heap, which runs from attrStart to the end of the buffer.
f32 zglPacketBufferUsedPercent(void) {
  const ZglPacket *p = zglPacketGetCurrent();
  if (!p || !p->attrCursor) return 0.0f;
  const u8 *end = p->bufferStart + p->bufferSize;
  if (end <= p->attrStart) return 0.0f;
  return f32(p->attrCursor - p->attrStart) / f32(end - p->attrStart) * 100.0f;
}

}  // extern "C"
