#include "game1/engine/render.h"

#include <cstring>

#include "common/engine/dma.h"
#include "game1/engine/font.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/pad.h"
#include "game1/engine/render_internal.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "platform/console/display.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"

extern "C" {
struct sRender sRender;

const sDispReso asDispReso[6] = {
    {0x31, 0, 640, 448}, {0x31, 0, 512, 448}, {0x31, 0, 448, 448},
    {0x31, 0, 384, 448}, {0x31, 0, 320, 448}, {0x31, 0, 256, 448},
};
// Only the 512 row's pages are known (the release program's table holds the
// others); the carried values of every row are not known either.
const sVramBase asVramBase[6] = {
    {},
    {0, 0, 0, 0, 112, 224, 336, 0, 0, 448, 0, 0},
    {},
    {},
    {},
    {},
};

sDrawEnv DrawEnv;
sDispEnv DispEnv;
sClearEnv ClearEnv;

u32 FrameCount;
u32 LoopCount;
u32 VSyncCount;
s32 ScanLineInterpolate;
s32 FLAG_FRAME_60;
s32 s_nClearFrame;
u32 s_nGblFade;
s32 s_nGblFadeInit;
}

namespace {

constexpr s32 RESO_512 = 1;

// The floors above: set once at start-up, before the render thread runs.
const ZglRenderModels *models;
void (*effects_3d)(void);

void models_flush_clear() {
  if (models && models->flush_clear) models->flush_clear();
}

// Status words the vertical-blank callback reads (the platform keeps them 0:
// its transfers end on the device thread before the callback runs).
constexpr u32 GIF_STAT = 0x10003020, VIF1_STAT = 0x10003C00;
constexpr u32 GIF_STAT_APATH = 3u << 10, VIF1_STAT_VPS = 3u;
constexpr u32 VIF0_ERR = 0x10003820, VIF1_ERR = 0x10003C20;

constexpr u32 PMODE_EN2 = 1u << 1;

// Corners of the screen in 12.4 fixed point: whole pixels, and the clear
// and blend sprites' half-pixel placement.
constexpr u32 X0 = (2048 - 256) * 16, Y0 = (2048 - 224) * 16, X1 = (2048 + 256) * 16, Y1 = (2048 + 224) * 16;
constexpr u32 HX0 = 28664, HY0 = 29175, HX1 = 36856, HY1 = 36343;  // (1791.5, 1823.4375), (2303.5, 2271.4375)
constexpr u32 Z_FAR = 0, Z_NEAR = 0xFFFFFF;

constexpr u64 TEST_CLEAR_FRAME = zgs::TEST_ATE | zgs::TEST_ATST_ALWAYS | zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS;
constexpr u64 TEST_CLEAR_DEPTH = zgs::TEST_ATE | zgs::TEST_ATST_NEVER | zgs::TEST_AFAIL_ZB_ONLY | zgs::TEST_ZTE |
                                 zgs::TEST_ZTST_ALWAYS;
constexpr u64 TEST_COLOUR_ONLY_GREATER = zgs::TEST_ATE | zgs::TEST_ATST_NEVER | zgs::TEST_AFAIL_FB_ONLY |
                                         zgs::TEST_ZTE | zgs::TEST_ZTST_GREATER;
constexpr u64 TEST_COLOUR_ONLY = zgs::TEST_ATE | zgs::TEST_ATST_NEVER | zgs::TEST_AFAIL_FB_ONLY | zgs::TEST_ZTE |
                                 zgs::TEST_ZTST_ALWAYS;
constexpr u64 TEST_ALWAYS = zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS;
constexpr u64 TEX1_BILINEAR = 0x60;

u128 *scratch(void) { return (u128 *)(uintptr_t)0x70000000u; }
constexpr u32 BLACK = 0x80000000u;

struct RenderState {
  u32 clear_rgba = BLACK;  // what ClearEnv draws
};
RenderState s;

u32 hw_read(u32 addr) { return __atomic_load_n((u32 *)(uintptr_t)addr, __ATOMIC_ACQUIRE); }
void hw_or(u32 addr, u32 v) { __atomic_fetch_or((u32 *)(uintptr_t)addr, v, __ATOMIC_ACQ_REL); }

u32 blocks(u32 page) { return page * zgs::PAGE_BLOCKS; }
u32 fbw(void) { return sRender.width / 64; }

// Each frame packet starts with a quadword kept for the colour clear: an
// empty CNT tag, turned into a reference to the clear sprite when a clear
// is due, so the clear comes before what the other threads drew.
void reserve_head(ZglPacket *p) {
  if (p->pk.pos != p->pk.start || !zgl_packet_fits(p, 16)) return;
  u32 *w = p->pk.pos;
  w[0] = dma_tag_w0(DMA_ID_CNT, 0);
  w[1] = w[2] = w[3] = 0;
  p->pk.pos += 4;
}

ZglGsLayout layout(void) {
  return {sRender.draw_page, sRender.z_page, fbw(), sRender.fpsm, sRender.zpsm, sRender.width, sRender.height};
}

void add_clear(void) {
  ZglPacket *p = zglPacketGetCurrent();
  sClearEnv sprite;
  zgl_gs_sprite_packet(&sprite, TEST_COLOUR_ONLY_GREATER, (s.clear_rgba & 0x00FFFFFF) | 0x80u << 24, HX0, HY0, HX1, HY1,
                Z_NEAR);
  u32 *head = p->pk.start;
  const bool has_head = p->pk.pos >= head + 4 && head[0] == dma_tag_w0(DMA_ID_CNT, 0) && !head[1] && !head[2] &&
                        !head[3];
  if (!has_head) {
    // No room was kept (the packet overran): the clear goes last instead.
    zglPrimAddGifTagDirect(p, &sprite, sizeof sprite / 16);
    return;
  }
  void *at = zgl_packet_attr_alloc(p, sizeof sprite);
  if (!at) return;
  memcpy(at, &sprite, sizeof sprite);
  head[0] = dma_tag_w0(DMA_ID_REF, sizeof sprite / 16);
  head[1] = (u32)(uintptr_t)at & DMA_TAG_ADDR_MASK;
  head[2] = vif_code(VIF_CMD_NOP);
  head[3] = vif_code(VIF_CMD_DIRECT, 0, sizeof sprite / 16);
}

void add_fade(void) {
  u128 *q = scratch();
  q[0] = zgs::ad_tag(7);
  q[1] = zgs::ad(zgs::ALPHA_1, zgs::alpha(0, 1, 2, 1, s_nGblFade >> 24));
  q[2] = zgs::ad(zgs::TEST_1, TEST_ALWAYS);
  q[3] = zgs::ad(zgs::RGBAQ, zgs::rgbaq(s_nGblFade, 1.0f));
  q[4] = zgs::ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_ABE);
  q[5] = zgs::ad(zgs::XYZ2, zgs::xyz2(X0, Y0, Z_FAR));
  q[6] = zgs::ad(zgs::XYZ2, zgs::xyz2(X1, Y1, Z_FAR));
  q[7] = zgs::ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL);
  zglPrimAddGifTagDirect(nullptr, q, 8);
}

// Sends a GS packet at once on the GIF channel from where DMA can read it.
void send_now(const u128 *q, u32 qwc) {
  if (void *copy = zgl_packet_dma_copy(q, qwc)) zglDmaDirectNormal(2, copy, qwc);
}

}  // namespace

void zgl_render_page_copy(u128 q[6], u32 from_page, u32 to_page) {
  zgl_gs_page_copy(q, from_page, to_page, fbw(), sRender.fpsm, sRender.width, sRender.height);
}

void zgl_render_pace(int (*sync_v)(int)) {
  if (FLAG_FRAME_60 == 1) {
    sync_v(0);
    return;
  }
  // Even blanks only, until two have passed since the last frame began: so
  // a frame starts on an even blank also when the first one began on an odd.
  do {
    while (sync_v(0) != 0) {
    }
  } while (__atomic_load_n(&VSyncCount, __ATOMIC_ACQUIRE) <= 1);
  if (__atomic_load_n(&VSyncCount, __ATOMIC_ACQUIRE) > 2) sRender.frame_dropped = 1;
  __atomic_store_n(&VSyncCount, 0u, __ATOMIC_RELEASE);
}

void zgl_render_step(void) {
  // 1. The colour clear, from the second step after zglRenderClearOn.
  if (s_nClearFrame > 1)
    --s_nClearFrame;
  else if (s_nClearFrame == 1 && !sRender.skip)
    add_clear();
  // 2. The scene.
  if (sRender.skip) {
    models_flush_clear();
  } else {
    if (effects_3d) effects_3d();
    // Skipping set meanwhile: the list is reset all the same.
    if (sRender.skip)
      models_flush_clear();
    else if (models && models->flush)
      models->flush();
  }
  // 3. The frame callbacks.
  if (!sRender.skip && !(models && models->back_buffer_request && models->back_buffer_request())) {
    for (ZglRenderCallback cb : sRender.callback)
      if (cb) cb(zglPacketGetCurrent());
  }
  // 4. Text, also while skipping (debug printing).
  zglFontFlush();
  // 5. Post-text callback, fade, line blend.
  if (!sRender.skip) {
    if (sRender.post_text) sRender.post_text(zglPacketGetCurrent());
    if (s_nGblFadeInit && (s_nGblFade >> 24)) add_fade();
    if (ScanLineInterpolate == 2) zglPacketInterpolate();
  }
  // 6. Close the packet; the next one keeps its head for the clear.
  zglPacketMove();
  reserve_head(zglPacketGetCurrent());
  // 7. Pacing.
  zgl_render_pace(sceGsSyncV);
  // 8.
  __atomic_store_n(&FrameCount, FrameCount + 1, __ATOMIC_RELAXED);
  ++LoopCount;
  sceGsSyncPath(0, 0);
  sceGsResetGraph(1, 1, 2, 0);
  // 9-10.
  zglRenderSwapBase();
  zglRenderDrawEnvMove();
  zglRenderDispEnvMove();
  zglRenderClearEnvMove();
  zglPacketSend();
  // 11.
  if (models && models->packet_change_signal) models->packet_change_signal();
  zglSendSePacket();
  zglPadRead();
}

void zglRenderSetModels(const ZglRenderModels *m) { models = m; }
void zglRenderSetEffects(void (*draw_3d)(void)) { effects_3d = draw_3d; }

void zgl_render_direct_send(s32 kind, const void *data, s32 qwc) {
  if (models && models->direct_send) models->direct_send(kind, data, qwc);
}

extern "C" {

void zglRenderEntry(void *) {
  zglSleep();
  zglRenderInit();
  for (;;) {
    zgl_render_step();
    zglSleep();
  }
}

void zglRenderInit(void) {
  sceGsResetPath();
  sceGsResetGraph(0, 1, 2, 0);
  hw_or(VIF0_ERR, 1);
  hw_or(VIF1_ERR, 1);
  sceGsSyncVCallback(zglRenderVSyncCallback);
  pc_video_count_game_frames(&FrameCount);
  zglRenderSetReso(RESO_512);
  __atomic_store_n(&VSyncCount, 0u, __ATOMIC_RELEASE);
  __atomic_store_n(&FrameCount, 0u, __ATOMIC_RELAXED);
  LoopCount = 0;
  ScanLineInterpolate = 1;
  for (ZglRenderCallback &cb : sRender.callback) cb = nullptr;
  sRender.post_text = nullptr;
  sRender.packet_full = sRender.frame_dropped = sRender.dropped_frames = 0;
  __atomic_store_n(&sRender.overrun, 0u, __ATOMIC_RELAXED);
  sRender.skip = 0;
  zglRenderGlobalFadeInit();
  s_nClearFrame = 0;
  if (models && models->construct) models->construct();
  if (ZglPacket *p = zglPacketGetCurrent()) reserve_head(p);
}

void zglRenderSetReso(s32 row) {
  if (row < 0 || row > 5 || (!asVramBase[row].disp_page && !asVramBase[row].draw_page)) {
    pc_log("zgl: screen layout %d has no buffer pages in this build: the 512 layout is used", row);
    row = RESO_512;
  }
  // The record's layout fields are the two table rows, field for field.
  memcpy(&sRender.zpsm, &asDispReso[row], sizeof(sDispReso));
  memcpy(&sRender.z_page, &asVramBase[row], sizeof(sVramBase));
  sRender.disp_next = sRender.disp_page;
  sRender.draw_next = sRender.draw_page;
  zgl_gs_draw_env(&DrawEnv, layout());
  zgl_gs_disp_env(&DispEnv, sRender.fpsm, sRender.width, sRender.height, sRender.disp_page, PMODE_EN2);
  s.clear_rgba = BLACK;
  zgl_gs_sprite_packet(&ClearEnv, TEST_CLEAR_FRAME, s.clear_rgba, X0, Y0, X1, Y1, Z_FAR);
  zglStudioInit();
  zglStudioMainCameraInit();
}

int zglRenderVSyncCallback(void) {
  if (__atomic_add_fetch(&VSyncCount, 1u, __ATOMIC_ACQ_REL) == 2) {
    if ((hw_read(GIF_STAT) & GIF_STAT_APATH) || (hw_read(VIF1_STAT) & VIF1_STAT_VPS))
      __atomic_store_n(&sRender.overrun, 1u, __ATOMIC_RELEASE);
  }
  return 0;
}

void zglRenderClearFrame(void) { ClearEnv.test = zgs::ad(zgs::TEST_1, TEST_CLEAR_FRAME); }
void zglRenderClearDepth(void) { ClearEnv.test = zgs::ad(zgs::TEST_1, TEST_CLEAR_DEPTH); }
void zglRenderClearColor(u32 rgba) {
  s.clear_rgba = rgba;
  ClearEnv.rgbaq = zgl_gs_packed_rgba(rgba);
}
void zglRenderClearOn(void) { s_nClearFrame = 2; }
void zglRenderClearOff(void) { s_nClearFrame = 0; }

void zglRenderGlobalFadeInit(void) {
  s_nGblFadeInit = 1;
  sRender.post_text = nullptr;
  s_nGblFade &= 0x00FFFFFF;
}

void zglRenderGlobalFadeSet(f32 r, f32 g, f32 b, f32 amount) {
  // NaN counts as 0.
  auto unit = [](f32 v) { return !(v > 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v; };
  s_nGblFade = (u32)(unit(r) * 255.0f) | (u32)(unit(g) * 255.0f) << 8 | (u32)(unit(b) * 255.0f) << 16 |
               (u32)(unit(amount) * 128.0f) << 24;
}

void zglRenderDispOn(void) { DispEnv.lib.pmode |= PMODE_EN2; }
void zglRenderDispOff(void) { DispEnv.lib.pmode &= ~(u64)PMODE_EN2; }

void zglRenderCopyDisp2Draw(void) {
  u128 q[6];
  zgl_render_page_copy(q, sRender.disp_next, sRender.draw_next);
  send_now(q, 6);
}

void zglRenderDrawFlipPk(ZglPacket *packet) {
  u128 q[6];
  zgl_render_page_copy(q, sRender.draw_next, sRender.spare_page);
  zglPrimAddGifTagDirect(packet, q, 6);
}

void zglRenderDrawFlip(void) {
  u16 spare = sRender.spare_page;
  sRender.spare_page = sRender.disp_next;
  sRender.disp_next = spare;
  const u64 frame = zgs::frame(spare, fbw(), sRender.fpsm);
  const u128 q[3] = {zgs::ad_tag(2), zgs::ad(zgs::FRAME_1, frame), zgs::ad(zgs::FRAME_2, frame)};
  send_now(q, 3);
}

void zglRenderSwapBase(void) {
  const u16 disp = sRender.disp_page, disp_next = sRender.disp_next, draw_next = sRender.draw_next;
  sRender.disp_page = draw_next;
  sRender.draw_page = disp;
  sRender.disp_next = draw_next;
  sRender.draw_next = disp_next;
  sRender.dropped_frames += sRender.frame_dropped;
  sRender.packet_full = 0;
  sRender.frame_dropped = 0;
  __atomic_store_n(&sRender.overrun, 0u, __ATOMIC_RELEASE);
}

void zglRenderDrawEnvMove(void) {
  zgl_gs_draw_env_pages(&DrawEnv, sRender.draw_page, sRender.z_page);
  if (void *copy = zgl_packet_dma_copy(&DrawEnv, sizeof DrawEnv / 16)) sceGsPutDrawEnv(copy);
}

void zglRenderDispEnvMove(void) { zgl_gs_disp_env_move(&DispEnv, sRender.disp_page, ScanLineInterpolate); }

void zglRenderClearEnvMove(void) { send_now((const u128 *)&ClearEnv, sizeof ClearEnv / 16); }

void zglPacketInterpolate(void) {
  const u64 tex0 = (u64)blocks(sRender.disp_next) | (u64)fbw() << 14 | (u64)sRender.fpsm << 20 | 9ull << 26 |
                   9ull << 30 | 1ull << 35;  // 512 x 512, decal
  const u64 clamp = 2 | 2 << 2 | (u64)(sRender.width - 1) << 14 | (u64)(sRender.height - 1) << 34;
  u128 *q = scratch();
  q[0] = zgs::ad_tag(12);
  q[1] = zgs::ad(zgs::TEXFLUSH, 0);
  q[2] = zgs::ad(zgs::TEX0_1, tex0);
  q[3] = zgs::ad(zgs::TEX1_1, TEX1_BILINEAR);
  q[4] = zgs::ad(zgs::CLAMP_1, clamp);
  q[5] = zgs::ad(zgs::ALPHA_1, zgs::alpha(0, 1, 2, 1, 0x40));
  q[6] = zgs::ad(zgs::TEST_1, TEST_COLOUR_ONLY);
  q[7] = zgs::ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST);
  q[8] = zgs::ad(zgs::UV, zgs::uv(0, 16));
  q[9] = zgs::ad(zgs::XYZ2, zgs::xyz2(HX0, HY0, Z_FAR));
  q[10] = zgs::ad(zgs::UV, zgs::uv(512 * 16, 449 * 16));
  q[11] = zgs::ad(zgs::XYZ2, zgs::xyz2(HX1, HY1, Z_FAR));
  q[12] = zgs::ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL);
  zglPrimAddGifTagDirect(nullptr, q, 13);
}

}  // extern "C"
