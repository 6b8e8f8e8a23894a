// Screen effects: full-screen post effects that copy the finished picture
// between frame buffers and draw it back distorted (radial blur, ring,
// camera quad, jitter grid, sheared quad), the glow pass over the model
// renderer's glow picture and the break-shards transition into battle.
// Their shared state, the small GS register packet every effect (and the
// water and screen-record renderers) fills, the common drawing context and
// the hooks of the frame step they run from: render hook slot 1 (glow),
// slot 10 (the selected mode) and gifStateEffectHook (the transition).
#pragma once
#include "game2/engine/render.h"
#include "platform/console/types.h"
#include "platform/console/vif1_packet.h"

struct ZorvActor;

struct GifStatus {
  s32 mode;  // 0-6, index into gifStateEffectDraws; 5 also marks the transition
  s32 centerX, centerY;
  s32 alphaType;  // 1 additive, 2 subtractive, else normal blend
  s32 effectAlpha;  // 0-128
  s32 fbp;  // source of the context copy: 1 the flip base, else the display base
  s32 blur;
  s32 depth;  // Z of every effect vertex
  f32 intensity;
  f32 decrease;
  s32 param[4];  // param[0] is also the transition's release flag
  f32 floatParam[4];
  f32 effectVector[4];
};
static_assert(sizeof(GifStatus) == 88);

constexpr u32 STATEPACKET_MAX = 128;  // the tag and 127 A+D writes
constexpr u32 GIF_STATE_MODES = 7;
constexpr s32 GIF_STATE_BREAK_MODE = 5;
constexpr u32 GIF_STATE_GLOW_SLOT = 1, GIF_STATE_MODE_SLOT = 10;
// The picture's place in the GS coordinate space.
constexpr s32 gifStateOriginX = 1792, gifStateOriginY = 1824;
constexpr u32 gifCopyWidth = 204, gifCopyHeight = 179;

extern "C" {
extern GifStatus gifStatus;
extern u128 gifStatePacket[STATEPACKET_MAX];
extern s32 gifStateNumPacket;
extern u128 gifStateSetupPacket[15];
extern ZglRenderHook const gifStateEffectDraws[GIF_STATE_MODES];
extern s32 gifStateDrawHookSuppressed;

// Register packet.
void gifStateReset(void);
// Returns the bytes the writes take after the add (count x 16).
s32 gifStateAddReg(u32 reg, u32 dataLow, u32 dataHigh);
void gifStateAddRawQword(u32 w0, u32 w1, u32 w2, u32 w3);
// The tag and writes as direct data of the current frame packet, whose
// DIRECTHL block the caller has opened; nothing when empty.
void gifStateFlush(void);
void gifStateTexFlush(void);
void gifStateSetAlphaFix(u32 fix);
void gifStateSetScissor(u32 x0, u32 y0, u32 x1, u32 y1);
void gifStateSetZBufFormat(void);

// Drawing context and small copies.
void gifStateSetupContext(ZglPacket *packet, s32 fix);
void gifStateDrawQuad(ZglPacket *packet, u32 u, u32 v, s32 x, s32 y, u32 fix);
void gifStateCopyDisplayToWork(ZglPacket *packet);
void gifStateFlushEmptyPacket(ZglPacket *packet);
void gifStateClearDepthAndFlip(void);
void gifStateClearScreenAndMessages(void);

// Parameters: each stores its arguments only.
void gifStateSetEffectAlpha(s32 alphaType, s32 effectAlpha);
void gifStateSetDecrease(f32 decrease);
void gifStateSetCenter(s32 x, s32 y);
void gifStateSetDepth(s32 depth);
void gifStateSetFbp(s32 fbp);
void gifStateSetBlur(s32 blur);
void nmlModelSetMulColor(const f32 *vector);
void nmlModelUseSubWindow(s32 index, s32 value);
void nmlModelSetSubWindowValue(s32 index, f32 value);
void nmlModelEnableSubWindow0(void);

// Modes and hooks.
void gifStateSetMode(s32 mode);
void gifStateClearModeHook(void);
void gifStateEnableEffect(void);
s32 gifStateEffectReady(void);
void gifStateDisableEffect(void);
void gifStateStartWhiteShake(ZorvActor *actor);
void gifStateSuppressDrawHook(void);
// Every frame after the model flush: slot 1 holds the glow pass while the
// model renderer has a glow pending and no suppression asks otherwise.
void gifStateUpdateDrawHook(void);
void gifStateDrawNone(ZglPacket *packet);

// The draws (gif_modes.cpp, gif_break.cpp).
void gifStateDrawRadialBlur(ZglPacket *packet);
void gifStateDrawRing(ZglPacket *packet);
void gifStateDrawCameraQuad(ZglPacket *packet);
void gifStateDrawJitterGrid(ZglPacket *packet);
void gifStateDrawFadeQuad(ZglPacket *packet);
void gifStateDrawBlurFrame(ZglPacket *packet);
void gifStateDrawBreakShards(ZglPacket *packet);
}

// Helpers the draws share.
// FRAME_1 of a base (FBW 8) and TEX0_1 of a base (TBW 8, 512 x 512,
// PSMCT32), with or without the texture's alpha.
constexpr u64 gif_state_frame(u32 base) { return (u64)base | 0x80000; }
constexpr u64 gif_state_tex0(u32 base, bool alpha = true) {
  return (u64)(base * 32 | 0x64020000u) | (u64)(alpha ? 6 : 2) << 32;
}
// A screen point in GS units with its sub-pixel bias.
constexpr u32 gif_state_x(s32 x) { return (u32)((x + gifStateOriginX) * 16 - 8); }
constexpr u32 gif_state_y(s32 y) { return (u32)((y + gifStateOriginY) * 16 - 9); }
// A register-packet write of a 64-bit value.
inline void gif_state_reg(u32 reg, u64 v) { gifStateAddReg(reg, (u32)v, (u32)(v >> 32)); }
// A DMA CNT tag and an open DIRECTHL block when `qwc` more quadwords fit in
// the packet (the refusal is logged once a frame).
bool gif_state_open(ZglPacket *packet, u32 qwc);
// The quadwords built in the scratchpad sent as one direct transfer.
void gif_state_send_scratch(ZglPacket *packet, u32 qwc);
// The scratchpad where the draws build their vertex lists.
inline u128 *gif_state_scratch(void) { return (u128 *)(uintptr_t)0x70000000u; }
constexpr u32 GIF_STATE_SCRATCH_QWC = 1024;
// A rand16 of the engine generator.
u32 gif_state_rand16(void);
// A sprite through the register packet: PRIM, then for each corner its UV
// (when the primitive is textured) and XYZF2 with Z `z` (24 bits, fog 0).
void gif_state_sprite(u32 prim, s32 x0, s32 y0, s32 x1, s32 y1, s32 u0, s32 v0, s32 u1, s32 v1, u32 z);
// One DMA CNT tag and DIRECTHL block around the register writes `fill`
// makes; nothing when the packet has no room for them.
template <typename F>
void gif_state_block(ZglPacket *packet, F fill) {
  gifStateReset();
  fill();
  if (!gif_state_open(packet, (u32)gifStateNumPacket + 1)) {
    gifStateReset();
    return;
  }
  gifStateFlush();
  sceVif1PkCloseDirectHLCode(&packet->pk);
}
