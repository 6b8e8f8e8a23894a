/*
 * Collects GS register writes in gifStatePacket behind a GIF tag in slot 0 and copies them into
 * the current frame packet on gifStateFlush. The drawing functions keep one order: open a DIRECTHL
 * block, reset, add, flush, close. gifStatus carries the parameters from the setters to the draws,
 * while the mode and transition functions choose which draw a frame hook calls. The quadword count
 * given to gif_state_open has to cover the tags and writes that follow.
 */
#include "game2/render/gif_state.h"

#include "common/math/scalar.h"
#include "common/screen/gs_reg.h"
#include "game2/field/assert.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/pxy.h"
#include "game2/ui/msg_window.h"
#include "platform/console/gif_tag.h"
#include "platform/console/gs_lib.h"
#include "platform/console/vif1_packet.h"

namespace {

constexpr u32 GS_XYZF2 = 0x04;
constexpr u64 ZBUF_MASKED = 0x131000000ull;  // PSMZ24, depth writes masked
constexpr u64 REGION_CLAMP = 0x6FC007FC00Aull;  // U 0-511, V 0-447
constexpr u32 BREAK_DECREASE = 0x3C5A9004;  // 0.01334
constexpr u32 SHAKE_SWEEP_X = 0x404147AA;  // 3.02

// Packs 13 register descriptors of four bits, the first in the lowest bits. Their order has to
// match the 13 quadwords after the tag in gifStateSetupPacket: six A+D writes, the sprite's colour
// and corners, two A+D writes.
u64 setup_regs() {
  const u32 r[13] = {GIF_REG_AD, GIF_REG_AD, GIF_REG_AD, GIF_REG_AD, GIF_REG_AD, GIF_REG_AD, zgs::RGBAQ,
                     zgs::UV,    zgs::XYZ2,  zgs::UV,    zgs::XYZ2,  GIF_REG_AD, GIF_REG_AD};
  u64 v = 0;
  for (u32 i = 0; i < 13; ++i) v |= (u64)r[i] << (4 * i);
  return v;
}

u32 source_base() { return gifStatus.fbp == 1 ? sRender.sRenderFlipBase : sRender.sRenderDisplayBase; }

// ALPHA_1 of the context: the ring blends by its vertices' alpha.
u64 context_alpha(s32 fix) {
  // The other modes set bit 5, which takes the blend factor from FIX in bits 32-39 instead of the
  // source alpha: 0x44 becomes 0x64. A fix of 128 is a factor of one.
  const bool ring = gifStatus.mode == 1;
  const u64 kind = gifStatus.alphaType == 1 ? (ring ? 0x48 : 0x68)
                   : gifStatus.alphaType == 2 ? (ring ? 0x42 : 0x62)
                                              : (ring ? 0x44 : 0x64);
  return ring ? kind : kind | (u64)((u32)fix & 0xFF) << 32;
}

u128 add_packed(u32 reg, u64 v) { return zgs::ad(reg, v); }

}  // namespace

extern "C" {

GifStatus gifStatus;
u128 gifStatePacket[STATEPACKET_MAX];
s32 gifStateNumPacket;
s32 gifStateDrawHookSuppressed;

// Copies 512 x 448 pixels with one sprite whose corners follow gif_state_x and gif_state_y: x 0 is
// (0 + 1792) * 16 - 8 = 0x6FF8, x 512 is 0x8FF8. gifStateSetupContext patches entries 6 and 7 by
// index, so nothing may be inserted before them without changing it.
u128 gifStateSetupPacket[15] = {
    {0, (u64)0x5100000E << 32},
    {gif_tag_lo(1, true, GIF_FLG_PACKED, 13, true, 0x116), setup_regs()},
    add_packed(zgs::ZBUF_1, ZBUF_MASKED),
    add_packed(zgs::TEST_1, 0x71001),
    add_packed(zgs::TEX1_1, 0),
    add_packed(zgs::FBA_1, 1),
    add_packed(zgs::FRAME_1, 0),  // patched: the frame base
    add_packed(zgs::TEX0_1, 0),   // patched: the source base
    {128 | (u64)128 << 32, 128},
    {0, 0},
    {0x6FF8 | (u64)0x71F7 << 32, 0xFFFFFFFFull},
    {0x2000 | (u64)0x1C00 << 32, 0},
    {0x8FF8 | (u64)0x8DF7 << 32, 0xFFFFFFFFull},
    add_packed(zgs::TEXFLUSH, 0),
    add_packed(zgs::FBA_1, 0),
};

ZglRenderHook const gifStateEffectDraws[GIF_STATE_MODES] = {
    gifStateDrawRadialBlur, gifStateDrawRing,        gifStateDrawCameraQuad, gifStateDrawJitterGrid,
    gifStateDrawFadeQuad,   gifStateDrawBreakShards, gifStateDrawNone,
};

// Drops writes not yet flushed. It has to run before the first add, since the flush fills in just
// the low 16 bits of the tag.
void gifStateReset(void) {
  gifStateNumPacket = 0;
  gifStatePacket[0] = {gif_tag_lo(0, true, GIF_FLG_PACKED, 1), GIF_REG_AD};
}

s32 gifStateAddReg(u32 reg, u32 dataLow, u32 dataHigh) {
  if (gifStateNumPacket >= (s32)STATEPACKET_MAX - 1) {
    assertFailed("numPacket < (STATEPACKET_MAX - 1)", "gifState", 37);
    // No room: what is written so far goes first, the write opens the next.
    gifStateFlush();
  }
  gifStatePacket[++gifStateNumPacket] = {(u64)dataLow | (u64)dataHigh << 32, (u64)(s64)(s32)reg};
  return gifStateNumPacket * 16;
}

void gifStateAddRawQword(u32 w0, u32 w1, u32 w2, u32 w3) {
  if (gifStateNumPacket >= (s32)STATEPACKET_MAX - 1) {
    assertFailed("numPacket < (STATEPACKET_MAX - 1)", "gifState", 50);
    gifStateFlush();
  }
  gifStatePacket[++gifStateNumPacket] = {(u64)w0 | (u64)w1 << 32, (u64)w2 | (u64)w3 << 32};
}

void gifStateFlush(void) {
  const s32 n = gifStateNumPacket;
  if (n <= 0) return;
  // Cleared before the room test, so writes that do not fit are dropped and do not reappear in the
  // next packet.
  gifStateNumPacket = 0;
  // The low 15 bits are the loop count and bit 15 ends the GIF packet: three writes give 0x8003.
  gifStatePacket[0].lo = (gifStatePacket[0].lo & ~(u64)0xFFFF) | (u64)n | 1u << 15;
  ZglPacket *p = zglPacketGetCurrent();
  if (!zgl_packet_room(p, 16 * (u32)(n + 1))) return;
  sceVif1PkAddDirectDataN(&p->pk, gifStatePacket, n + 1);
}

void gifStateTexFlush(void) { gifStateAddReg(zgs::TEXFLUSH, 0, 0); }
void gifStateSetAlphaFix(u32 fix) { gifStateAddReg(zgs::ALPHA_1, 0x64, fix); }
void gifStateSetScissor(u32 x0, u32 y0, u32 x1, u32 y1) { gif_state_reg(zgs::SCISSOR_1, zgs::scissor(x0, x1, y0, y1)); }
void gifStateSetZBufFormat(void) { gifStateAddReg(zgs::ZBUF_1, 0x31000000, 0); }

// The setup packet first copies the source picture to sRenderFrameBase; the registers then make
// later draws sample that copy and write to sRenderDisplayBase. The room is exact: 2 for the CLAMP
// packet, 15 for the setup packet, 10 for the tag and nine last writes.
void gifStateSetupContext(ZglPacket *packet, s32 fix) {
  gifStateSetupPacket[6].lo = gif_state_frame(sRender.sRenderFrameBase);
  gifStateSetupPacket[7].lo = gif_state_tex0(source_base());
  if (!gif_state_open(packet, 2 + 15 + 10)) return;
  gifStateReset();
  gifStateAddReg(zgs::CLAMP_1, 5, 0);
  // Flushed on its own because the setup packet goes straight into the frame packet; a CLAMP write
  // still waiting here would land behind the copy.
  gifStateFlush();
  sceVif1PkAddDirectDataN(&packet->pk, gifStateSetupPacket, 15);
  gifStateAddReg(zgs::FBA_1, 1, 0);
  gif_state_reg(zgs::FRAME_1, gif_state_frame(sRender.sRenderDisplayBase));
  gif_state_reg(zgs::ALPHA_1, context_alpha(fix));
  gif_state_reg(zgs::CLAMP_1, REGION_CLAMP);
  gifStateAddReg(zgs::TEX1_1, 0x60, 0);
  gif_state_reg(zgs::TEX0_1, gif_state_tex0(sRender.sRenderFrameBase, false));
  gifStateAddReg(zgs::TEST_1, 0x50000, 0);
  gifStateTexFlush();
  gif_state_reg(zgs::ZBUF_1, ZBUF_MASKED);
  gifStateFlush();
  sceVif1PkCloseDirectHLCode(&packet->pk);
}

// Adds the texture from (0, 0) to (u, v) onto a 256 x 224 rectangle at (x, y). ALPHA 0x68 is
// source times FIX plus destination, so a fix of 0 leaves the frame unchanged. UV counts
// sixteenths of a texel, hence the factor 16.
void gifStateDrawQuad(ZglPacket *packet, u32 u, u32 v, s32 x, s32 y, u32 fix) {
  if (!gif_state_open(packet, 11)) return;
  gifStateReset();
  gifStateTexFlush();
  gif_state_reg(zgs::ALPHA_1, 0x68 | (u64)(fix & 0xFF) << 32);
  gif_state_reg(zgs::FRAME_1, gif_state_frame(sRender.sRenderFrameBase));
  gif_state_reg(zgs::TEX0_1, gif_state_tex0(sRender.sRenderTextureBase));
  gif_state_reg(zgs::RGBAQ, zgs::rgbaq(0x7F7F7F7F, 1.0f));
  gifStateAddReg(zgs::PRIM, 0x156, 0);
  gifStateAddReg(zgs::UV, 0, 0);
  gif_state_reg(GS_XYZF2, zgs::xyz2(gif_state_x(x), gif_state_y(y), 0));
  gif_state_reg(zgs::UV, zgs::uv(u * 16, v * 16));
  gif_state_reg(GS_XYZF2, zgs::xyz2(gif_state_x(x + 256), gif_state_y(y + 224), 0));
  gifStateFlush();
  sceVif1PkCloseDirectHLCode(&packet->pk);
}

void gifStateCopyDisplayToWork(ZglPacket *packet) {
  if (!gif_state_open(packet, 9)) return;
  gifStateReset();
  // The frame mask in the high half protects the destination's alpha byte, so the copy changes
  // colour alone.
  gif_state_reg(zgs::FRAME_1, gif_state_frame(sRender.sRenderTextureBase) | 0xFF000000ull << 32);
  gif_state_reg(zgs::TEX0_1, gif_state_tex0(sRender.sRenderFrameBase));
  gif_state_reg(zgs::RGBAQ, zgs::rgbaq(0x7F7F7F7F, 1.0f));
  gifStateAddReg(zgs::PRIM, 0x116, 0);
  gifStateAddReg(zgs::UV, 0, 0);
  gif_state_reg(zgs::XYZ2, zgs::xyz2(gif_state_x(0), gif_state_y(0), 0));
  gif_state_reg(zgs::UV, zgs::uv(gifCopyWidth * 16, gifCopyHeight * 16));
  gif_state_reg(zgs::XYZ2, zgs::xyz2(gif_state_x(gifCopyWidth), gif_state_y(gifCopyHeight), 0));
  gifStateFlush();
  sceVif1PkCloseDirectHLCode(&packet->pk);
}

void gifStateFlushEmptyPacket(ZglPacket *packet) {
  if (!gif_state_open(packet, 0)) return;
  gifStateReset();
  gifStateFlush();
  sceVif1PkCloseDirectHLCode(&packet->pk);
}

void gifStateClearDepthAndFlip(void) {
  sceGsSyncPath(0, 0);
  zglRenderClearDepth();
  zglRenderCopyDisp2Flip();
}

void gifStateClearScreenAndMessages(void) {
  pxySkipOverlayDraw();
  gifStateClearDepthAndFlip();
  msgStateReset();
}

void gifStateSetEffectAlpha(s32 alphaType, s32 effectAlpha) {
  gifStatus.alphaType = alphaType;
  gifStatus.effectAlpha = effectAlpha;
}
void gifStateSetDecrease(f32 decrease) { gifStatus.decrease = decrease; }
void gifStateSetCenter(s32 x, s32 y) { gifStatus.centerX = x, gifStatus.centerY = y; }
void gifStateSetDepth(s32 depth) { gifStatus.depth = depth; }
void gifStateSetFbp(s32 fbp) { gifStatus.fbp = fbp; }
void gifStateSetBlur(s32 blur) { gifStatus.blur = blur; }
void nmlModelSetMulColor(const f32 *vector) {
  for (int i = 0; i < 4; ++i) gifStatus.effectVector[i] = vector[i];
}
void nmlModelUseSubWindow(s32 index, s32 value) {
  if (index >= 0 && index < 4) gifStatus.param[index] = value;
}
void nmlModelSetSubWindowValue(s32 index, f32 value) {
  if (index >= 0 && index < 4) gifStatus.floatParam[index] = value;
}
void nmlModelEnableSubWindow0(void) { gifStatus.param[0] = 1; }

void gifStateSetMode(s32 mode) {
  if (mode < 0 || mode >= (s32)GIF_STATE_MODES) return;
  gifStatus.mode = mode;
  sRender.renderHooks[GIF_STATE_MODE_SLOT] = gifStateEffectDraws[mode];
  gifStatus.intensity = 1.0f;
}

void gifStateClearModeHook(void) { sRender.renderHooks[GIF_STATE_MODE_SLOT] = nullptr; }

// Runs the shards from gifStateEffectHook and leaves slot 10 alone, so a mode hook set earlier
// stays there while gifStatus takes the transition's values.
void gifStateEnableEffect(void) {
  pxySkipOverlayDraw();
  gifStatus.alphaType = 0;
  gifStatus.effectAlpha = 128;
  gifStatus.decrease = pc_bits_f32(BREAK_DECREASE);
  gifStatus.fbp = 1;
  gifStatus.param[0] = 0;
  gifStatus.mode = GIF_STATE_BREAK_MODE;
  gifStatus.intensity = 1.0f;
  gifStateEffectHook = gifStateDrawBreakShards;
  msgPanelShow(337, 78);
}

// Gives 0 while the transition hook is set, the mode is 5 and the intensity is 0.5 or more, as it
// is right after gifStateEnableEffect sets it to 1.
s32 gifStateEffectReady(void) {
  return !gifStateEffectHook || gifStatus.mode != GIF_STATE_BREAK_MODE || gifStatus.intensity < 0.5f;
}

void gifStateDisableEffect(void) {
  gifStatus.intensity = 0.0f;
  gifStateEffectHook = nullptr;
}

// With a null actor the screen effect still starts and just the sweep is left out. Depth 0xFFFFFF
// is the largest 24-bit Z, and (256, 224) is the middle of a 512 x 448 picture.
void gifStateStartWhiteShake(ZorvActor *actor) {
  gifStatus.depth = 0xFFFFFF;
  gifStatus.centerX = 256, gifStatus.centerY = 224;
  gifStatus.alphaType = 0;
  gifStatus.effectAlpha = 100;
  gifStatus.decrease = 0.006f;
  gifStatus.fbp = 1;
  gifStatus.blur = 1;
  gifStatus.param[0] = gifStatus.param[1] = 0;
  gifStateSetMode(0);
  if (!actor) return;
  // The actor's clip sweep runs in its own update from these.
  actor->sweepProgress = -0.6f;
  actor->sweepSpeed = 0.6f;
  actor->sweepCount = 4;
  actor->sweepKind = 3;
  actor->sweepX = pc_bits_f32(SHAKE_SWEEP_X);
  actor->sweepZ = 1.0f;
}

void gifStateSuppressDrawHook(void) { gifStateDrawHookSuppressed = 1; }

// A suppression lasts for one update: the branch that empties slot 1 also clears the flag, so a
// glow still pending gets its hook back on the next call.
void gifStateUpdateDrawHook(void) {
  if (pxyGlowPendingGet() && !gifStateDrawHookSuppressed) {
    sRender.renderHooks[GIF_STATE_GLOW_SLOT] = gifStateDrawBlurFrame;
  } else {
    sRender.renderHooks[GIF_STATE_GLOW_SLOT] = nullptr;
    gifStateDrawHookSuppressed = 0;
  }
}

void gifStateDrawNone(ZglPacket *) {}
}

// The 32 bytes beyond the data are for the DMA tag and VIF codes. On false nothing is opened and
// the caller must not close; on true it has to.
bool gif_state_open(ZglPacket *packet, u32 qwc) {
  if (!zgl_packet_room(packet, 32 + 16 * qwc)) return false;
  sceVif1PkCnt(&packet->pk, 0);
  sceVif1PkOpenDirectHLCode(&packet->pk, 0);
  return true;
}

void gif_state_send_scratch(ZglPacket *packet, u32 qwc) {
  if (!gif_state_open(packet, qwc)) return;
  sceVif1PkAddDirectDataN(&packet->pk, gif_state_scratch(), (int)qwc);
  sceVif1PkCloseDirectHLCode(&packet->pk);
}

u32 gif_state_rand16(void) { return zglSRand() & 0xFFFF; }

void gif_state_sprite(u32 prim, s32 x0, s32 y0, s32 x1, s32 y1, s32 u0, s32 v0, s32 u1, s32 v1, u32 z) {
  const bool textured = prim & zgs::PRIM_TME;
  gifStateAddReg(zgs::PRIM, prim, 0);
  if (textured) gif_state_reg(zgs::UV, zgs::uv((u32)u0 * 16, (u32)v0 * 16));
  // XYZF2 holds the fog in the eight bits above Z, so a wider z would spill into it.
  gif_state_reg(GS_XYZF2, zgs::xyz2(gif_state_x(x0), gif_state_y(y0), z & 0xFFFFFF));
  if (textured) gif_state_reg(zgs::UV, zgs::uv((u32)u1 * 16, (u32)v1 * 16));
  gif_state_reg(GS_XYZF2, zgs::xyz2(gif_state_x(x1), gif_state_y(y1), z & 0xFFFFFF));
}
