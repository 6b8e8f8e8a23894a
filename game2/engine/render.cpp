/*
 * Ends each frame: late drawing is appended to the current frame packet, the packet is closed, the
 * vertical blank awaited, the buffers swapped and the packet sent, while the next frame is built
 * in the other half of the packet buffer. zglRenderMove runs that sequence, and its order matters.
 * sRender holds the buffer bases the GS environments are made from, and the blank callback
 * advances the counters the pacing waits on. zglPacketInit supplies the two packets; zglRenderInit
 * sets up the display, the hooks and the counters and leaves the packets alone.
 */
#include "game2/engine/render.h"

#include <cmath>
#include <cstring>
#include <unistd.h>

#include "common/engine/dma.h"
#include "common/screen/gs_reg.h"
#include "game2/effect/sef_engine.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/math.h"
#include "game2/engine/pad.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/engine/studio.h"
#include "game2/field/movie.h"
#include "game2/field/vibration.h"
#include "game2/render/gif_state.h"
#include "game2/render/pxy_flush.h"
#include "platform/console/adx.h"
#include "platform/console/gif_tag.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"
#include "platform/console/sofdec.h"

extern "C" {
sRenderRecord sRender;
static_assert(sizeof sRender == 84);

const s16 asDispReso[6][4] = {
    {0x31, 0, 640, 448}, {0x31, 0, 512, 448}, {0x31, 0, 448, 448},
    {0x31, 0, 384, 448}, {0x31, 0, 320, 448}, {0x31, 0, 256, 448},
};
// Bases are GS pages. A page holds 64 by 32 pixels of 32 bits, so a 512 by 448 buffer takes 8 * 14
// = 112 pages, the step between the first entries of row 1.
const u16 asVramBase[6][12] = {
    {0, 140, 280, 420, 140, 280, 420, 560, 700, 420, 452, 484},
    {0, 112, 224, 336, 112, 224, 336, 448, 560, 448, 480, 512},
    {0, 98, 196, 294, 98, 196, 294, 392, 490, 392, 424, 456},
    {0, 84, 168, 252, 84, 168, 252, 336, 420, 420, 452, 484},
    {0, 70, 140, 210, 70, 140, 210, 280, 350, 420, 452, 484},
    {0, 56, 112, 168, 56, 112, 168, 224, 280, 336, 368, 400},
};

sDrawEnv DrawEnv;
sDispEnv DispEnv;
sClearEnv ClearEnv;
ZglPacket packetSourceFirst, packetSourceSecond;
ZglPacket *pCurrentPacket;
ZglPacket *pSendPacket;
ZglRenderHook pxyEntryGroupHooks, pxyFrameCopyHooks, msgFrameHooks, gifStateEffectHook, pauseDrawHook;

u32 VSyncCount;
u32 zglRenderVSyncTickCount;
s8 zglRenderVSyncInterval;
u8 pxyTickScaleDouble;
u32 zglRenderFrameDelta;
// Grows only when more blanks than the interval were counted on arrival at the wait; LoopCount is
// the one that counts each frame.
u32 zglRenderFrameCount;
u32 LoopCount;
s32 ScanLineInterpolate;
u8 zglRenderClearSkip;
u8 zglRenderCpUDispFlag;
u32 zglRenderGlobalFadeColor;
u32 zglTickCounter;
}

namespace {

constexpr s32 RESO_512 = 1;
constexpr u32 VIF0_ERR = 0x10003820, VIF1_ERR = 0x10003C20;
constexpr u32 PMODE_EN2 = 1u << 1, PMODE_AMOD = 1u << 6;
constexpr u32 VIF_FLUSH = 0x11000000;
constexpr u32 END_ROOM = 32;  // the END tag with its padding
constexpr u32 GS_XYZF2 = 0x04;
// The copies' rectangle and buffer width, whatever the resolution.
constexpr u32 COPY_W = 512, COPY_H = 448, COPY_FBW = 8;
// The clear sprite's corners and the line blend's half-pixel placement (12.4).
constexpr u32 HX0 = 28664, HY0 = 29175, HX1 = 36856, HY1 = 36343;  // (1791.5, 1823.4375), (2303.5, 2271.4375)
constexpr u64 TEST_CLEAR_FRAME = zgs::TEST_ATE | zgs::TEST_ATST_ALWAYS | zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS;
// The alpha test never passes and its failure action writes depth alone, so the sprite clears
// depth and leaves the colours. TEST_COLOUR_ONLY uses the same means the other way round.
constexpr u64 TEST_CLEAR_DEPTH =
    zgs::TEST_ATE | zgs::TEST_ATST_NEVER | zgs::TEST_AFAIL_ZB_ONLY | zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS;
constexpr u64 TEST_COLOUR_ONLY =
    zgs::TEST_ATE | zgs::TEST_ATST_NEVER | zgs::TEST_AFAIL_FB_ONLY | zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS;
constexpr u32 CLEAR_BLACK = 0x80000000u;

u128 *scratch(void) { return (u128 *)(uintptr_t)0x70000000u; }
void hw_write(u32 addr, u32 v) { __atomic_store_n((u32 *)(uintptr_t)addr, v, __ATOMIC_RELEASE); }
u32 vsyncs(void) { return __atomic_load_n(&VSyncCount, __ATOMIC_ACQUIRE); }

u32 lastVSync;
u32 clear_rgba = CLEAR_BLACK;
bool room_logged;

void sleep_host(u32 us) { usleep(us); }

ZglGsLayout layout(void) {
  return {sRender.sRenderPrevDispfbBase, sRender.sRenderDepthBase,    u32(sRender.cameraScreenWidth) / 64,
          u32(sRender.sRenderPsm),       u32(sRender.sRenderZpsm),    u32(sRender.cameraScreenWidth),
          u32(sRender.cameraScreenHeight)};
}

void clear_corners(u32 &x0, u32 &y0, u32 &x1, u32 &y1) {
  // Centred on 2048 in 12.4 fixed point: for 512 by 448, x runs from (2048 - 256) * 16 = 28672 to
  // 36864 and y from 29184 to 36352.
  const u32 hw = u32(sRender.cameraScreenWidth) / 2, hh = u32(sRender.cameraScreenHeight) / 2;
  x0 = (2048 - hw) * 16, y0 = (2048 - hh) * 16, x1 = (2048 + hw) * 16, y1 = (2048 + hh) * 16;
}

void send_copy(u32 from, u32 to) {
  u128 *q = scratch();
  zgl_gs_page_copy(q, from, to, COPY_FBW, u32(sRender.sRenderPsm), COPY_W, COPY_H);
  zglDmaDirectNormal(2, q, 6);
}

void init_packet(ZglPacket *p, u8 *start, u32 half, u32 reserve) {
  p->bufferStart = start;
  p->bufferSize = half;
  p->attrStart = p->attrCursor = start + half - reserve;
  sceVif1PkInit(&p->pk, start);
}

void call_hook(ZglRenderHook const &slot) {
  // Read at its turn: an earlier hook may have changed it.
  if (ZglRenderHook h = slot) h(zglPacketGetCurrent());
}

}  // namespace

// A null packet is refused like a full one. Six quadwords ask for 32 + 96 bytes and with END_ROOM
// need 160 free; without that margin zglPacketMove could not close the chain below the attribute
// area. The log flag is cleared at each packet change.
bool zgl_packet_room(ZglPacket *p, u32 bytes) {
  if (p && (u8 *)p->pk.pos + bytes + END_ROOM <= p->attrStart) return true;
  if (!room_logged) pc_log("zgl: the frame packet is full: GS data dropped");
  room_logged = true;
  return false;
}

ZglGifRoom zgl_packet_gif_room(ZglPacket *p, u32 most) {
  // The tag, the code's padding, the data.
  if (!zgl_packet_room(p, 32 + 16 * most)) return {nullptr, 0};
  sceVif1PkCnt(&p->pk, 0);
  sceVif1PkOpenDirectHLCode(&p->pk, 0);
  return {(u128 *)p->pk.pos, most};
}

void zgl_packet_gif_keep(ZglPacket *p, ZglGifRoom room, u32 qwc) {
  if (!p || !room.at) return;
  // pos steps in 32-bit words, four to a quadword. A count above the room asked for is cut to it.
  p->pk.pos += 4 * (qwc < room.limit ? qwc : room.limit);
  sceVif1PkCloseDirectHLCode(&p->pk);
}

bool zgl_packet_add_direct(ZglPacket *p, const void *q, u32 qwc) {
  const ZglGifRoom room = zgl_packet_gif_room(p, qwc);
  if (!room.at) return false;
  memcpy(room.at, q, 16 * (size_t)qwc);
  zgl_packet_gif_keep(p, room, qwc);
  return true;
}

u32 zgl_render_clear_rgba(void) { return clear_rgba; }

void zgl_render_sync_with(void (*sleep_us)(u32)) {
  const s32 interval = zglRenderVSyncInterval;
  // Taken before any waiting: with an interval of 2, arriving after 3 blanks gives 1 and after 2
  // gives 0.
  zglRenderFrameDelta = s64(vsyncs()) > interval ? 1 : 0;
  // This mode waits for one blank later than the last one seen and leaves VSyncCount running; if a
  // blank has already passed, there is no wait.
  if (pxyTickScaleDouble == 1) {
    mwPlyExecServer();
    sceGsSyncPath(0, 0);
    while (vsyncs() == lastVSync) sleep_us(500);
    lastVSync = vsyncs();
    return;
  }
  // The GS has to finish the packet sent last frame before its buffer is put on display.
  sceGsSyncPath(0, 0);
  while (s64(vsyncs()) < interval) {
    mwPlyExecServer();
    sleep_us(500);
  }
  // A blank counted between the test and the store is lost: it only
  // lengthens the next wait.
  __atomic_store_n(&VSyncCount, 0u, __ATOMIC_RELEASE);
}

extern "C" {

void zglSleep(void) {
  zglRenderFrame();
  zglCdControlThread();
  zglStudioUpdate();
}

void zglRenderFrame(void) {
  zglRenderMove();
  soundApplySettings();
  // The pad is read after the wait inside zglRenderMove, so the next frame works with input taken
  // after the blank.
  zglPadRead();
}

void zglRenderMove(void) {
  zglRenderFrameBeginFlushEIrq();
  sefDrawEffect();
  pxyFlush();
  gifStateUpdateDrawHook();
  zglRenderFinalPacket();
  zglFontFlush();
  // Packet order is drawing order: the fade follows the hooks and the font flush and so also
  // covers what they added.
  zglRenderGlobalFade();
  if (ScanLineInterpolate == 2) zglPacketInterpolate();
  zglRenderFrameEndFlushEIrq();
  zglPacketMove();
  zglRenderSyncMove();
  ++LoopCount;
  // Mode 1 cancels drawing in progress, so it has to come after the wait for the paths in
  // zglRenderSyncMove.
  sceGsResetGraph(1, 0, 0, 0);
  // The swap comes before the two environments, which read the new bases; the clear then wipes the
  // new drawing buffer ahead of the packet's own drawing.
  zglRenderSwapBase();
  zglRenderDrawEnvMove();
  zglRenderDispEnvMove();
  if (!zglRenderClearSkip) zglRenderClearEnvMove();
  zglPacketSend();
  __atomic_store_n(&zglRenderVSyncTickCount, 0u, __ATOMIC_RELEASE);
  pxyBeginFrame();
}

void zglRenderInit(void) {
  sceGsResetPath();
  hw_write(VIF0_ERR, 0);
  hw_write(VIF1_ERR, 0);
  sceGsSyncV(0);
  sceGsResetGraph(0, 1, 2, 0);
  zglRenderSyncInit();
  zglRenderSetReso(RESO_512);
  LoopCount = 0;
  zglRenderVSyncInterval = 2;
  ScanLineInterpolate = 1;
  __atomic_store_n(&zglRenderVSyncTickCount, 0u, __ATOMIC_RELEASE);
  lastVSync = 0;
  zglRenderFrameDelta = 0;
  zglRenderFrameCount = 0;
  for (ZglRenderHook &h : sRender.renderHooks) h = nullptr;
  pxyEntryGroupHooks = pxyFrameCopyHooks = msgFrameHooks = gifStateEffectHook = pauseDrawHook = nullptr;
  zglRenderGlobalFadeInit();
  nmlModelConstruct();  // installs its hooks: after the emptying
  zglRenderCpUDispFlag = 0;
  // Cause 5 is VIF1. zglIntcEnable looks it up in the map zglIntrInit fills, so without that call
  // first this enables nothing.
  zglIntcEnable(5);
  zglRenderClearSkip = 0;
}

void zglRenderAndMovieInit(void) {
  zglRenderInit();
  moviePlayerLibraryInit();
}

void zglRenderSetReso(s32 row) {
  if (row < 0 || row > 5) {
    pc_log("zgl: no resolution row %d: row %d is used", row, RESO_512);
    row = RESO_512;
  }
  sRender.sRenderZpsm = asDispReso[row][0];
  sRender.sRenderPsm = asDispReso[row][1];
  sRender.cameraScreenWidth = asDispReso[row][2];
  sRender.cameraScreenHeight = asDispReso[row][3];
  // vramBase shares its storage with the named bases, so this sets them all; the calls below read
  // them.
  memcpy(sRender.vramBase, asVramBase[row], sizeof sRender.vramBase);
  sRender.sRenderDisplayBase = sRender.sRenderDispfbBase;
  sRender.sRenderFlipBase = sRender.sRenderPrevDispfbBase;
  zgl_gs_draw_env(&DrawEnv, layout());
  zglRenderDispEnvInit();
  zglRenderClearEnvInit();
  zglStudioInit();
  zglStudioMainCameraInit();
}

void zglRenderSyncInit(void) {
  sceGsSyncVCallback(zglRenderVSyncCallback);
  __atomic_store_n(&VSyncCount, 0u, __ATOMIC_RELEASE);
}

int zglRenderVSyncCallback(void) {
  __atomic_add_fetch(&VSyncCount, 1u, __ATOMIC_ACQ_REL);
  __atomic_add_fetch(&zglRenderVSyncTickCount, 1u, __ATOMIC_ACQ_REL);
  ADXM_ExecVint(0);
  return 0;
}

void zglRenderSyncMove(void) { zgl_render_sync_with(sleep_host); }

// Resolution row 1 starts with display 112 and flip 224. The first swap shows 224 and draws to
// 112, the next shows 112 and draws to 224; sRenderDispfbBase and sRenderPrevDispfbBase follow as
// the same pair.
void zglRenderSwapBase(void) {
  const u16 display = sRender.sRenderDisplayBase;
  sRender.sRenderPrevDispfbBase = sRender.sRenderDispfbBase;
  sRender.sRenderDispfbBase = sRender.sRenderFlipBase;
  sRender.sRenderDisplayBase = sRender.sRenderFlipBase;
  sRender.sRenderFlipBase = display;
  zglRenderFrameCount += zglRenderFrameDelta;
}

void zglRenderDrawEnvMove(void) {
  zgl_gs_draw_env_pages(&DrawEnv, sRender.sRenderPrevDispfbBase, sRender.sRenderDepthBase);
  sceGsPutDrawEnv(&DrawEnv);
}

void zglRenderDispEnvInit(void) {
  zgl_gs_disp_env(&DispEnv, u32(sRender.sRenderPsm), u32(sRender.cameraScreenWidth),
                  u32(sRender.cameraScreenHeight), sRender.sRenderDispfbBase, PMODE_EN2 | PMODE_AMOD);
}

void zglRenderDispEnvMove(void) { zgl_gs_disp_env_move(&DispEnv, sRender.sRenderDispfbBase, ScanLineInterpolate); }

void zglRenderClearEnvInit(void) {
  u32 x0, y0, x1, y1;
  clear_corners(x0, y0, x1, y1);
  clear_rgba = CLEAR_BLACK;
  zgl_gs_sprite_packet(&ClearEnv, TEST_CLEAR_FRAME, clear_rgba, x0, y0, x1, y1, 0);
}

void zglRenderClearEnvMove(void) { zglDmaDirectNormal(2, &ClearEnv, sizeof ClearEnv / 16); }

// An empty slot is skipped. The hooks are handed the same packet in turn, so a later one draws
// over an earlier one, and pauseDrawHook comes last.
void zglRenderFinalPacket(void) {
  for (u32 i = 0; i < ZGL_RENDER_HOOKS; ++i) call_hook(sRender.renderHooks[i]);
  call_hook(pxyEntryGroupHooks);
  call_hook(pxyFrameCopyHooks);
  call_hook(msgFrameHooks);
  call_hook(gifStateEffectHook);
  call_hook(pauseDrawHook);
}

void zglRenderGlobalFade(void) {
  const u32 color = zglRenderGlobalFadeColor;
  u32 s = color >> 24;
  // FIX counts 128 as 1.0, so 64 mixes half the fade colour with half the picture and 128 hides
  // the picture.
  if (s > 128) s = 128;
  // Built in place at the packet's end.
  ZglPacket *p = zglPacketGetCurrent();
  const ZglGifRoom room = zgl_packet_gif_room(p, ZGL_FADE_QWC);
  ZglGifBuild b(room, nullptr, ZGL_FADE_QWC);
  // One tag and six register writes do the work; the loop below fills up the other 80 quadwords,
  // so the block has the same size whatever the strength.
  b.ad_tag(ZGL_FADE_QWC - 1);
  // Strength 0: the same size, drawing nothing (FIX 0 keeps the destination).
  b.ad(zgs::ALPHA_1, s ? zgs::alpha(0, 1, 2, 1, s) : zgs::alpha(0, 2, 2, 1, 0));
  b.ad(zgs::TEST_1, zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS);
  b.ad(zgs::RGBAQ, s ? zgs::rgbaq(color & 0xFFFFFF, 1.0f) : 0x80808500ull);
  b.ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_ABE);
  // The rectangle is fixed, whatever the resolution: 0x7000 / 16 = 1792 = 2048 - 256 and 0x7200 /
  // 16 = 1824 = 2048 - 224, the corner of a 512 by 448 picture.
  b.ad(GS_XYZF2, zgs::xyz2(0x7000, 0x7200, 0));
  b.ad(GS_XYZF2, zgs::xyz2(0x9000, 0x8E00, 0));
  while (b.size() < ZGL_FADE_QWC) b.ad(zgs::ALPHA_1, zgs::alpha(0, 2, 2, 1, 0));
  zgl_packet_gif_keep(p, room, b.kept());
}

void zglRenderClearSkipOn(void) { zglRenderClearSkip = 1; }
void zglRenderClearSkipOff(void) { zglRenderClearSkip = 0; }
void zglRenderCpUDispOn(void) { zglRenderCpUDispFlag = 1; }
void zglRenderCpUDispOff(void) { zglRenderCpUDispFlag = 0; }

void zglRenderClearColor(u32 rgba) {
  clear_rgba = rgba;
  ClearEnv.rgbaq = zgl_gs_packed_rgba(rgba);
}
void zglRenderClearFrame(void) { ClearEnv.test = zgs::ad(zgs::TEST_1, TEST_CLEAR_FRAME); }
void zglRenderClearDepth(void) { ClearEnv.test = zgs::ad(zgs::TEST_1, TEST_CLEAR_DEPTH); }
void zglRenderDispOn(void) { DispEnv.lib.pmode |= PMODE_EN2; }
// Without the 64-bit cast the inverted mask would be widened with zeros and clear the upper 32
// bits as well.
void zglRenderDispOff(void) { DispEnv.lib.pmode &= ~(u64)PMODE_EN2; }

void zglRenderGlobalFadeInit(void) { zglRenderGlobalFadeColor = 0; }
u32 zglRenderGlobalFadeGet(void) { return zglRenderGlobalFadeColor; }
void zglRenderGlobalFadeSetPacked(u32 color) { zglRenderGlobalFadeColor = color; }
void zglRenderGlobalFadeSet(f32 r, f32 g, f32 b, f32 a) {
  // NaN counts as 0.
  auto unit = [](f32 v) { return !(v > 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v; };
  // Colours scale to 255 and strength to 128, the GS's 1.0; (1, 0.5, 0, 0.5) packs to 0x40007FFF.
  zglRenderGlobalFadeColor = u32(unit(r) * 255.0f) | u32(unit(g) * 255.0f) << 8 | u32(unit(b) * 255.0f) << 16 |
                             u32(unit(a) * 128.0f) << 24;
}

// In these three names Draw stands for sRenderFlipBase and Flip for sRenderFrameBase, the third
// buffer.
void zglRenderCopyDisp2Draw(void) { send_copy(sRender.sRenderDisplayBase, sRender.sRenderFlipBase); }
void zglRenderCopyDisp2Flip(void) { send_copy(sRender.sRenderDisplayBase, sRender.sRenderFrameBase); }
void zglRenderCopyDraw2Flip(void) { send_copy(sRender.sRenderFlipBase, sRender.sRenderFrameBase); }

void zglRenderDrawFlipPk(ZglPacket *packet) {
  u128 q[6];
  zgl_gs_page_copy(q, sRender.sRenderFlipBase, sRender.sRenderFrameBase, COPY_FBW, u32(sRender.sRenderPsm), COPY_W,
                   COPY_H);
  zgl_packet_add_direct(packet, q, 6);
}

// Exchanges sRenderDisplayBase with the third buffer and at once points both GS drawing contexts
// at the buffer that came in; sRenderDispfbBase and sRenderPrevDispfbBase keep their values.
void zglRenderDrawFlip(void) {
  const u16 display = sRender.sRenderDisplayBase;
  sRender.sRenderDisplayBase = sRender.sRenderFrameBase;
  sRender.sRenderFrameBase = display;
  const u64 frame = zgs::frame(sRender.sRenderDisplayBase, u32(sRender.cameraScreenWidth) / 64,
                               u32(sRender.sRenderPsm));
  u128 *q = scratch();
  q[0] = zgs::ad_tag(2);
  q[1] = zgs::ad(zgs::FRAME_1, frame);
  q[2] = zgs::ad(zgs::FRAME_2, frame);
  zglDmaDirectNormal(2, q, 3);
}

void zglPacketInit(ps2addr base, u32 size, f32 percentage) {
  f32 p = percentage;
  if (!(p >= 1.0f)) p = 1.0f;  // NaN too
  if (p > 99.0f) p = 99.0f;
  const u32 half = size / 2;
  // With size 65536 and 10 percent, each half is 32768 bytes and the reserve 3276, rounded up to
  // 3280 to keep whole quadwords.
  u32 reserve = u32(f64(half) * p / 100.0);
  reserve = (reserve + 15) & ~15u;
  u8 *start = (u8 *)(uintptr_t)base;
  init_packet(&packetSourceFirst, start, half, reserve);
  init_packet(&packetSourceSecond, start + half, half, reserve);
  pCurrentPacket = &packetSourceFirst;
  pSendPacket = nullptr;
  room_logged = false;
}

void zglPacketMove(void) {
  ZglPacket *p = pCurrentPacket;
  if (!p) return;
  sceVif1PkEnd(&p->pk, 0);
  sceVif1PkTerminate(&p->pk);
  p->attrCursor = p->attrStart;
  pSendPacket = p;
  // The half taken up here is the one sent a frame ago, and its transfer may still be running
  // until zglRenderSyncMove has waited, so nothing is to be added between those two calls.
  pCurrentPacket = p == &packetSourceFirst ? &packetSourceSecond : &packetSourceFirst;
  sceVif1PkReset(&pCurrentPacket->pk);
  room_logged = false;
}

// Draws the displayed picture as a texture over the new one with FIX 64: (source - destination) *
// 64 / 128 + destination, which is their average.
void zglPacketInterpolate(void) {
  ZglPacket *p = zglPacketGetCurrent();
  const u64 regs = u64(GIF_REG_AD) | u64(GIF_REG_AD) << 4 | u64(GIF_REG_AD) << 8 | u64(GIF_REG_AD) << 12 |
                   u64(GIF_REG_AD) << 16 | u64(GIF_REG_AD) << 20 | u64(zgs::RGBAQ) << 24 | u64(zgs::UV) << 28 |
                   u64(zgs::XYZ2) << 32 | u64(zgs::UV) << 36 | u64(zgs::XYZ2) << 40;
  const u32 prim = zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST;  // 0x156
  const u128 q[12] = {
      {gif_tag_lo(1, true, GIF_FLG_PACKED, 11, true, prim), regs},
      zgs::ad(zgs::TEXFLUSH, 0),
      zgs::ad(zgs::CLAMP_1, zgs::clamp(2, 2, 0, 511, 0, 447)),
      zgs::ad(zgs::TEX1_1, 0x60),
      zgs::ad(zgs::TEX0_1, zgs::tex0(u32(sRender.sRenderDisplayBase) * zgs::PAGE_BLOCKS, 8, zgs::PSMCT32, 9, 9, 1, 0,
                                     0, 0, 0)),
      zgs::ad(zgs::TEST_1, TEST_COLOUR_ONLY),
      zgs::ad(zgs::ALPHA_1, zgs::alpha(0, 1, 2, 1, 64)),
      zgl_gs_packed_rgba(0x80808080u),
      {u64(0) | u64(16) << 32, 0},
      {u64(HX0) | u64(HY0) << 32, 0},
      {u64(512 * 16) | u64(449 * 16) << 32, 0},
      {u64(HX1) | u64(HY1) << 32, 0},
  };
  if (!zgl_packet_room(p, 32 + 16 * 12)) return;
  sceVif1PkCnt(&p->pk, 0);
  // The FLUSH has to sit between the CNT tag and the DIRECTHL code, which zgl_packet_gif_room
  // leaves no place for. It holds the blend back until VU1 and the earlier PATH1 and PATH2
  // transfers have ended.
  sceVif1PkAddCode(&p->pk, VIF_FLUSH);
  sceVif1PkOpenDirectHLCode(&p->pk, 0);
  sceVif1PkAddDirectDataN(&p->pk, q, 12);
  sceVif1PkCloseDirectHLCode(&p->pk);
}

ZglPacket *zglPacketGetCurrent(void) { return pCurrentPacket; }

void zglPacketSend(void) {
  if (pSendPacket) zglDmaDirectSrcChain(1, pSendPacket->pk.start);
}

void zglTickReset(void) { zglTickCounter = 0; }
u32 zglTickGet(void) { return zglTickCounter; }
u32 zglTickIncrement(void) { return zglTickCounter = (zglTickCounter + 1) & 0xFFFF; }
u32 zglTickAdvance(void) {
  zglTickCounter = (zglTickCounter + 1) & 0xFFFF;
  VibrationEngine();
  return zglTickCounter;
}
s32 zglTickWave(f32 period, f32 amplitude) {
  // `period` is half a cycle: with 30, tick 15 is the peak, tick 30 the zero crossing and tick 45
  // the trough. The cast drops the fraction.
  return s32(zglSin(f32(zglTickCounter) * 3.14159265f / period) * amplitude);
}
void swapWords(u32 *p, u32 *q) {
  const u32 t = *p;
  *p = *q;
  *q = t;
}

}  // extern "C"
