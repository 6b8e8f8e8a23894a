// The render step: once per turn of the render thread the frame's drawing
// goes into the frame packet, the frame is paced on the vertical blank
// (30 frames a second), the buffers swap and the GS environments and the
// packet are sent.
#pragma once
#include <cstddef>

#include "common/screen/gs_env.h"
#include "game1/engine/packet.h"
#include "platform/console/gs_lib.h"
#include "platform/console/types.h"

typedef void (*ZglRenderCallback)(ZglPacket *packet);

// The scene the render step draws lies above the engine: the model
// renderer's list and the effects register here at start-up. Unset, the
// step draws no models and no effects.
struct ZglRenderModels {
  void (*construct)(void);             // at the render thread's start
  void (*flush)(void);                 // the frame's list into the packet
  void (*flush_clear)(void);           // the list dropped unsent
  s32 (*back_buffer_request)(void);    // 1: no frame callbacks this frame
  void (*packet_change_signal)(void);  // after the packet is sent
  void (*direct_send)(s32 kind, const void *data, s32 qwc);  // a ready packet into the list
};

// Buffer bases are GS pages (2,048 words).
struct sRender {
  u16 zpsm;
  u16 fpsm;
  u16 width;
  u16 height;
  u16 z_page;
  u16 carried6, carried7, carried8;  // further pages of the layout row, not read
  u16 disp_page;
  u16 draw_page;
  u16 spare_page;
  u16 carried12, carried13;
  u16 tex_page;
  u16 carried15, carried16;
  u16 disp_next;  // the buffer the packet being built draws into once sent
  u16 draw_next;  // the buffer the packet sent last is drawing into
  ZglRenderCallback callback[8];
  ZglRenderCallback post_text;
  u32 packet_full;
  u32 frame_dropped;
  u32 dropped_frames;
  u32 overrun;  // written by the vertical-blank callback
  u8 skip;      // non-zero: nothing of the scene is drawn
};
static_assert(offsetof(sRender, disp_page) == 16);
static_assert(offsetof(sRender, tex_page) == 26);
static_assert(offsetof(sRender, callback) == 36);
static_assert(offsetof(sRender, packet_full) == 72);
static_assert(offsetof(sRender, skip) == 88);

// A screen layout and the buffer pages that go with it, in the order of
// the render record's fields 1-4 and 5-16.
struct sDispReso {
  u16 zpsm, fpsm, width, height;
};
struct sVramBase {
  u16 z_page, carried6, carried7, carried8, disp_page, draw_page, spare_page, carried12, carried13, tex_page,
      carried15, carried16;
};
static_assert(offsetof(sRender, z_page) == offsetof(sRender, zpsm) + sizeof(sDispReso));
static_assert(offsetof(sRender, disp_next) == offsetof(sRender, z_page) + sizeof(sVramBase));
static_assert(offsetof(sVramBase, tex_page) == offsetof(sRender, tex_page) - offsetof(sRender, z_page));

extern "C" {
extern struct sRender sRender;
extern const sDispReso asDispReso[6];
extern const sVramBase asVramBase[6];
extern sDrawEnv DrawEnv;
extern sDispEnv DispEnv;
extern sClearEnv ClearEnv;

extern u32 FrameCount;  // render steps so far
extern u32 LoopCount;
extern u32 VSyncCount;  // vertical blanks since the last frame began (device thread)
extern s32 ScanLineInterpolate;  // 0 one circuit, 1 two circuits a line apart, 2 line blend
extern s32 FLAG_FRAME_60;        // 1: a frame every vertical blank
extern s32 s_nClearFrame;
extern u32 s_nGblFade;  // red 0-7, green 8-15, blue 16-23, amount 0-128 in 24-31
extern s32 s_nGblFadeInit;

void zglRenderEntry(void *arg);
void zglRenderInit(void);
void zglRenderSetReso(s32 row);
int zglRenderVSyncCallback(void);

void zglRenderClearFrame(void);
void zglRenderClearDepth(void);
void zglRenderClearColor(u32 rgba);
void zglRenderClearOn(void);
void zglRenderClearOff(void);

void zglRenderGlobalFadeInit(void);
void zglRenderGlobalFadeSet(f32 r, f32 g, f32 b, f32 amount);

void zglRenderDispOn(void);
void zglRenderDispOff(void);

void zglRenderCopyDisp2Draw(void);
void zglRenderDrawFlipPk(ZglPacket *packet);
void zglRenderDrawFlip(void);

void zglRenderSwapBase(void);
void zglRenderDrawEnvMove(void);
void zglRenderDispEnvMove(void);
void zglRenderClearEnvMove(void);

// The line-blend sprite (ScanLineInterpolate 2) into the current packet.
void zglPacketInterpolate(void);
}

// The model renderer's hooks (null: none) and the effects drawn in 3D
// before the models (null: none).
void zglRenderSetModels(const ZglRenderModels *models);
void zglRenderSetEffects(void (*draw_3d)(void));
// The model renderer's list takes a ready packet of a kind (the
// movie's frame); nothing without a model renderer.
void zgl_render_direct_send(s32 kind, const void *data, s32 qwc);

// A GS local copy of the whole picture from one buffer page to another:
// an A+D tag, TEXFLUSH and the four transfer registers.
void zgl_render_page_copy(u128 q[6], u32 from_page, u32 to_page);
