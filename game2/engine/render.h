// The end of every frame of the second game and the renderer behind it:
// the render record with its resolution and buffer tables, the GS
// environments, the double-buffered frame packet, the vertical-blank pacing
// and the frame hooks other modules draw through.
#pragma once
#include <cstddef>

#include "common/screen/gif_build.h"
#include "common/screen/gs_env.h"
#include "platform/console/types.h"
#include "platform/console/vif1_packet.h"

// One half of the frame-packet buffer: the VIF1 chain from its start, the
// attribute area (data the chain references) at its end.
struct ZglPacket {
  Vif1Pk pk;
  u8 *attrStart;
  u8 *attrCursor;
  u8 *bufferStart;
  u32 bufferSize;
};
static_assert(sizeof(ZglPacket) == 40);
static_assert(offsetof(ZglPacket, attrStart) == 24);
static_assert(offsetof(ZglPacket, bufferSize) == 36);

typedef void (*ZglRenderHook)(ZglPacket *packet);

struct sRenderRecord {
  s16 sRenderZpsm;
  s16 sRenderPsm;
  s16 cameraScreenWidth;
  s16 cameraScreenHeight;
  union {
    u16 vramBase[12];
    struct {
      u16 sRenderDepthBase, vram1, vram2, vram3, sRenderDispfbBase, sRenderPrevDispfbBase, sRenderFrameBase, vram7,
          vram8, sRenderTextureBase, vram10, vram11;
    };
  };
  u16 sRenderDisplayBase;  // on display (= sRenderDispfbBase)
  u16 sRenderFlipBase;     // being drawn (= sRenderPrevDispfbBase)
  ZglRenderHook renderHooks[12];
};
static_assert(offsetof(sRenderRecord, vramBase) == 8);
static_assert(offsetof(sRenderRecord, sRenderTextureBase) == 8 + 2 * 9);
static_assert(offsetof(sRenderRecord, sRenderDisplayBase) == 32);
static_assert(offsetof(sRenderRecord, renderHooks) == 36);
static_assert(sizeof(sRenderRecord) == 84);

constexpr u32 ZGL_RENDER_HOOKS = 12;
constexpr u32 ZGL_FADE_QWC = 87;

extern "C" {
extern sRenderRecord sRender;
extern const s16 asDispReso[6][4];
extern const u16 asVramBase[6][12];
extern sDrawEnv DrawEnv;
extern sDispEnv DispEnv;
extern sClearEnv ClearEnv;
extern ZglPacket packetSourceFirst, packetSourceSecond;
extern ZglPacket *pCurrentPacket;
extern ZglPacket *pSendPacket;

extern ZglRenderHook pxyEntryGroupHooks, pxyFrameCopyHooks, msgFrameHooks, gifStateEffectHook, pauseDrawHook;

// Written by the vertical-blank callback on the device thread: use the
// atomic forms.
extern u32 VSyncCount;
extern u32 zglRenderVSyncTickCount;
extern s8 zglRenderVSyncInterval;
extern u8 pxyTickScaleDouble;
extern u32 zglRenderFrameDelta;
extern u32 zglRenderFrameCount;
extern u32 LoopCount;
extern s32 ScanLineInterpolate;
extern u8 zglRenderClearSkip;
extern u8 zglRenderCpUDispFlag;
extern u32 zglRenderGlobalFadeColor;
extern u32 zglTickCounter;

void zglSleep(void);
void zglRenderFrame(void);
void zglRenderMove(void);
void zglRenderInit(void);
void zglRenderAndMovieInit(void);
void zglRenderSetReso(s32 row);
void zglRenderSyncInit(void);
int zglRenderVSyncCallback(void);
void zglRenderSyncMove(void);
void zglRenderSwapBase(void);
void zglRenderDrawEnvMove(void);
void zglRenderDispEnvInit(void);
void zglRenderDispEnvMove(void);
void zglRenderClearEnvInit(void);
void zglRenderClearEnvMove(void);
void zglRenderFinalPacket(void);
void zglRenderGlobalFade(void);

void zglRenderClearSkipOn(void);
void zglRenderClearSkipOff(void);
void zglRenderCpUDispOn(void);
void zglRenderCpUDispOff(void);
void zglRenderClearColor(u32 rgba);
void zglRenderClearFrame(void);
void zglRenderClearDepth(void);
void zglRenderDispOn(void);
void zglRenderDispOff(void);

void zglRenderGlobalFadeInit(void);
u32 zglRenderGlobalFadeGet(void);
void zglRenderGlobalFadeSetPacked(u32 color);
void zglRenderGlobalFadeSet(f32 r, f32 g, f32 b, f32 a);

void zglRenderCopyDisp2Draw(void);
void zglRenderCopyDisp2Flip(void);
void zglRenderCopyDraw2Flip(void);
void zglRenderDrawFlipPk(ZglPacket *packet);
void zglRenderDrawFlip(void);

void zglPacketInit(ps2addr base, u32 size, f32 percentage);
void zglPacketMove(void);
void zglPacketInterpolate(void);
ZglPacket *zglPacketGetCurrent(void);
void zglPacketSend(void);

void zglTickReset(void);
u32 zglTickGet(void);
u32 zglTickIncrement(void);
u32 zglTickAdvance(void);
s32 zglTickWave(f32 period, f32 amplitude);
void swapWords(u32 *p, u32 *q);
}

// Appends `qwc` quadwords of GIF data to the packet as a DIRECTHL block after
// a CNT tag; false (nothing added, logged once) when the chain would reach
// the attribute area.
bool zgl_packet_add_direct(ZglPacket *p, const void *q, u32 qwc);
// Room for `most` quadwords of GIF data in a new DIRECTHL block at the
// packet's end (`at` null, logged once, when the chain would reach the
// attribute area); zgl_packet_gif_keep then closes the block on the first
// `qwc` quadwords written there. Nothing else is added in between.
ZglGifRoom zgl_packet_gif_room(ZglPacket *p, u32 most);
void zgl_packet_gif_keep(ZglPacket *p, ZglGifRoom room, u32 qwc);
// Whether `bytes` more chain bytes fit below the packet's attribute area
// with room for the END tag; a refusal is logged once.
bool zgl_packet_room(ZglPacket *p, u32 bytes);
// Pacing with the given sleep (microseconds): the tests count blanks.
void zgl_render_sync_with(void (*sleep_us)(u32 us));
// The clear colour zglRenderClearColor set last (R, G, B, A in bytes 0-3).
u32 zgl_render_clear_rgba(void);

// A screen of its own running its frames: each frame starts from the screen
// cleared to `rgba`, so nothing of the field, the battle or a changed text
// of the last frame stays under it; the caller's clear comes back at the end.
class ZglScreenClear {
 public:
  explicit ZglScreenClear(u32 rgba) : before_(ClearEnv), skip_before_(zglRenderClearSkip) {
    zglRenderClearColor(rgba);
    zglRenderClearFrame();
    zglRenderClearSkipOff();
  }
  ~ZglScreenClear() {
    ClearEnv = before_;
    zglRenderClearSkip = skip_before_;
  }
  ZglScreenClear(const ZglScreenClear &) = delete;
  ZglScreenClear &operator=(const ZglScreenClear &) = delete;

 private:
  const sClearEnv before_;
  const u8 skip_before_;
};
