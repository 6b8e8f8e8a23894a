// The screen effect state: the register packet and its bound, the drawing
// context's blend and buffers, modes into slot 10, the glow hook of slot 1
// with its one-frame suppression, the break transition's readiness and
// the white shake.
#include "game2/render/gif_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/screen/gs_reg.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/gif_break.h"
#include "game2/render/gif_rig.h"
#include "game2/render/pxy.h"
#include "support/capture.h"

namespace {

using namespace zt;

// Every test starts from gif_rig_reset, which gives the four buffer bases different values, so a
// register value tells which buffer was meant. It also zeroes gifStatus and clears the hooks. The
// packet tests take a mark, make the call, then decode the words after the mark.
class GifState : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gif_rig_reset()); }
};

TEST_F(GifState, OneTwentySevenWritesFlushAsOneTagAndTheNextIsReportedAndGoesIntoTheNext) {
  const u32 *mark = pxy_rig_mark();
  // The direct block opened here stays open across the writes and the flush, so the test has to
  // close it itself before gif_rig_words terminates the packet.
  ASSERT_TRUE(gif_state_open(zglPacketGetCurrent(), 130));
  gifStateReset();
  // The return value is the size so far in bytes, one quadword a write: 16 after the first, 2032
  // after the 127th.
  for (u32 i = 0; i < 127; ++i) EXPECT_EQ(gifStateAddReg(zgs::RGBAQ, i, 0x100 + i), (s32)(i + 1) * 16);
  StdoutCapture out;
  // A return of 16 shows the count began again. The write is reported but not lost, and the raw
  // quadword after it joins the same second packet.
  EXPECT_EQ(gifStateAddReg(zgs::PRIM, 0xABC, 0), 16) << "the 128th opens a new packet";
  gifStateAddRawQword(1, 2, 3, 4);
  gifStateFlush();
  sceVif1PkCloseDirectHLCode(&zglPacketGetCurrent()->pk);
  EXPECT_NE(out.take().find("ASSERTION <gifState, 37> :: numPacket < (STATEPACKET_MAX - 1)"), std::string::npos);

  const std::vector<u32> w = gif_rig_words(mark);
  const auto tags = gif_rig_tags(w);
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].nloop, 127u);
  EXPECT_TRUE(tags[0].eop);
  EXPECT_EQ(tags[1].nloop, 2u);
  // The first packet is a tag and 127 writes, the second a tag and 2, so 128 + 3 = 131 quadwords
  // of four words each.
  ASSERT_EQ(w.size(), 4u * (128 + 3));
  // Write 127 the last of the first packet; the address word sign-extended.
  EXPECT_EQ(w[4 * 127 + 0], 126u);
  // Quadword 0 is the tag, so quadword 127 holds the write of i = 126. Its two value words come
  // first, here 126 and 0x17E, then the register address.
  EXPECT_EQ(w[4 * 127 + 1], 0x100u + 126);
  EXPECT_EQ(w[4 * 127 + 2], (u32)zgs::RGBAQ);
  EXPECT_EQ(w[4 * 127 + 3], 0u);
  // Quadword 128 is the second tag, which puts the PRIM write at 129 and the raw quadword at 130.
  EXPECT_EQ(w[4 * 129], 0xABCu);
  EXPECT_EQ(w[4 * 129 + 2], (u32)zgs::PRIM);
  const u32 raw[4] = {w[4 * 130], w[4 * 130 + 1], w[4 * 130 + 2], w[4 * 130 + 3]};
  EXPECT_EQ(raw[0], 1u);
  EXPECT_EQ(raw[3], 4u);
}

TEST_F(GifState, TheRawQuadwordBeyondTheBoundIsReportedWithItsOwnLine) {
  ASSERT_TRUE(gif_state_open(zglPacketGetCurrent(), 130));
  gifStateReset();
  for (u32 i = 0; i < 127; ++i) gifStateAddRawQword(i, 0, 0, 0);
  StdoutCapture out;
  gifStateAddRawQword(9, 9, 9, 9);
  EXPECT_NE(out.take().find("ASSERTION <gifState, 50> :: numPacket < (STATEPACKET_MAX - 1)"), std::string::npos);
  // A count of 1 means the reported quadword opened the next packet and was not dropped.
  EXPECT_EQ(gifStateNumPacket, 1);
  gifStateFlush();
  sceVif1PkCloseDirectHLCode(&zglPacketGetCurrent()->pk);
}

TEST_F(GifState, AnEmptyFlushWritesNothingAndTheEmptyBlockClosesOnNoData) {
  const u32 *mark = pxy_rig_mark();
  gifStateFlushEmptyPacket(zglPacketGetCurrent());
  EXPECT_TRUE(gif_rig_words(mark).empty());
  // The direct words look the same for an empty block and for no block at all, so the VIF codes
  // themselves are searched.
  const auto ev = pxy_rig_events_since(mark);
  bool directhl = false;
  for (const VifEvent &e : ev) directhl |= e.kind == VifEvent::CODE && e.code == 0x51000000u;
  EXPECT_TRUE(directhl) << "a DIRECTHL code of 0 quadwords";
}

TEST_F(GifState, ModesOutsideTheTableChangeNothingAndTheRestInstallTheirDrawAtFullStrength) {
  struct Case {
    s32 mode;
    ZglRenderHook hook;
  } cases[] = {{7, nullptr}, {-1, nullptr}, {6, gifStateDrawNone}, {0, gifStateDrawRadialBlur},
               {3, gifStateDrawJitterGrid}, {5, gifStateDrawBreakShards}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    // Mode 2 and intensity 0.25 are values no case would set, so a rejected mode shows as both
    // left untouched. A null hook in the table marks such a mode.
    gifStatus.mode = 2;
    gifStatus.intensity = 0.25f;
    sRender.renderHooks[GIF_STATE_MODE_SLOT] = nullptr;
    gifStateSetMode(c.mode);
    EXPECT_EQ(sRender.renderHooks[GIF_STATE_MODE_SLOT], c.hook);
    EXPECT_EQ(gifStatus.mode, c.hook ? c.mode : 2);
    EXPECT_EQ(gifStatus.intensity, c.hook ? 1.0f : 0.25f);
  }
  // The last case left the shards draw in the slot, so the clear has something to remove.
  gifStateClearModeHook();
  EXPECT_EQ(sRender.renderHooks[GIF_STATE_MODE_SLOT], nullptr);
}

TEST_F(GifState, TheParameterSettersIgnoreIndicesOutsideTheirTables) {
  // Only 0 and 3 lie inside the table and are stored, as 10 and 13. The calls with -1 and 4 have
  // to be dropped.
  for (s32 i : {-1, 0, 3, 4}) nmlModelUseSubWindow(i, 10 + i);
  for (s32 i : {-1, 1, 4}) nmlModelSetSubWindowValue(i, 0.5f + (f32)i);
  EXPECT_EQ(gifStatus.param[0], 10);
  EXPECT_EQ(gifStatus.param[3], 13);
  EXPECT_EQ(gifStatus.param[1], 0);
  EXPECT_EQ(gifStatus.floatParam[1], 1.5f);
  EXPECT_EQ(gifStatus.floatParam[0], 0.0f);
  EXPECT_EQ(gifStatus.centerX, 0) << "nothing spilled past the tables";
}

// The context's blend: the ring by vertex alpha, every other mode by FIX.
TEST_F(GifState, TheContextBlendFollowsModeAndAlphaType) {
  struct Case {
    s32 mode, alphaType;
    // The low byte picks the blend and bits 32 up hold FIX. The vertex alpha and FIX forms of one
    // type differ by 0x20, as 0x42 and 0x62 do. Type 7 has no blend of its own and gives the same
    // as type 0.
    u64 alpha;
  } cases[] = {
      {1, 2, 0x42}, {1, 1, 0x48}, {1, 0, 0x44}, {0, 2, 0x62 | 96ull << 32}, {3, 1, 0x68 | 96ull << 32},
      {2, 7, 0x64 | 96ull << 32},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.alphaType);
    gifStatus.mode = c.mode;
    gifStatus.alphaType = c.alphaType;
    const u32 *mark = pxy_rig_mark();
    // The strength is cut to eight bits: 96 + 256 = 352 goes in and FIX comes out as 96.
    gifStateSetupContext(zglPacketGetCurrent(), c.mode == 1 ? 0 : 96 + 256);
    EXPECT_EQ(gif_rig_last(gif_rig_told(mark), zgs::ALPHA_1), c.alpha);
  }
}

TEST_F(GifState, TheContextCopiesTheChosenSourceIntoTheFrameBaseAndTargetsTheDisplay) {
  for (s32 fbp : {1, 0}) {
    SCOPED_TRACE(fbp);
    gifStatus.fbp = fbp;
    const u32 *mark = pxy_rig_mark();
    gifStateSetupContext(zglPacketGetCurrent(), 0);
    const GifTold t = gif_rig_told(mark);
    // The setup writes two pairs of target and texture: the first for the copy, the second left
    // standing for the effect that draws next.
    const auto frames = gif_writes(t, zgs::FRAME_1), tex = gif_writes(t, zgs::TEX0_1);
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(tex.size(), 2u);
    EXPECT_EQ(frames[0], RIG_FRAME | 0x80000ull) << "the copy draws into the frame base";
    // FRAME counts its base in units of 2048 words and TEX0 in units of 64, hence the factor 32:
    // RIG_FLIP 0xA8 becomes 0x1500. The 6 in the upper word includes bit 34, which takes the
    // texture's alpha; the 2 of the second texture lacks it.
    EXPECT_EQ(tex[0], (u64)((fbp == 1 ? RIG_FLIP : RIG_DISPLAY) * 32 | 0x64020000u) | 6ull << 32);
    EXPECT_EQ(frames[1], RIG_DISPLAY | 0x80000ull);
    EXPECT_EQ(tex[1], (u64)(RIG_FRAME * 32 | 0x64020000u) | 2ull << 32) << "no texture alpha";
    ASSERT_EQ(t.prims.size(), 1u);
    // 0x116 is a sprite (6) with texture (0x10) and UV coordinates (0x100), and without the blend
    // bit, so the copy replaces what was there.
    EXPECT_EQ(t.prims[0].prim, 0x116u);
    ASSERT_EQ(t.prims[0].v.size(), 2u);
    // Positions are in sixteenths around 2048: 0x6FF8 is 1792 * 16 - 8, the left edge of a 512
    // wide frame, and 0x8DF7 is 2272 * 16 - 9, the bottom of a 448 high one. The u of 0x2000 is
    // 512 texels.
    EXPECT_EQ(t.prims[0].v[0].x, 0x6FF8u);
    EXPECT_EQ(t.prims[0].v[1].y, 0x8DF7u);
    EXPECT_EQ(t.prims[0].v[1].u, 0x2000u);
  }
}

TEST_F(GifState, OneSuppressionRemovesThePendingGlowForOneFrame) {
  pxyState.pxyFlags |= PXY_FRAME_GLOW_PENDING;
  gifStateUpdateDrawHook();
  EXPECT_EQ(sRender.renderHooks[GIF_STATE_GLOW_SLOT], gifStateDrawBlurFrame);
  gifStateSuppressDrawHook();
  // The pending flag is still set here, so the null hook comes from the suppression alone. This
  // update uses it up, and the next one installs the draw again.
  gifStateUpdateDrawHook();
  EXPECT_EQ(sRender.renderHooks[GIF_STATE_GLOW_SLOT], nullptr);
  gifStateUpdateDrawHook();
  EXPECT_EQ(sRender.renderHooks[GIF_STATE_GLOW_SLOT], gifStateDrawBlurFrame) << "back the frame after";
  pxyState.pxyFlags &= ~(u32)PXY_FRAME_GLOW_PENDING;
  gifStateUpdateDrawHook();
  EXPECT_EQ(sRender.renderHooks[GIF_STATE_GLOW_SLOT], nullptr);
}

TEST_F(GifState, TheTransitionIsReadyBeforeItStartsNotWhileItBreaksAndAgainFromItsHold) {
  EXPECT_EQ(gifStateEffectReady(), 1);
  gifStateEnableEffect();
  EXPECT_EQ(gifStateEffectHook, gifStateDrawBreakShards);
  EXPECT_EQ(sRender.renderHooks[GIF_STATE_MODE_SLOT], nullptr) << "slot 10 left alone";
  // The step is about 0.01334. Taken from a full 1.0, 37 draws leave about 0.506 and the 38th
  // about 0.493, which gives the count expected below.
  EXPECT_EQ(pc_f32_bits(gifStatus.decrease), 0x3C5A9004u);
  s32 frames = 0;
  while (gifStateEffectReady() == 0 && frames < 100) {
    EXPECT_GE(gifStatus.intensity, 0.5f);
    // Each draw gets a fresh packet through pxy_rig_reset. The fuller gif_rig_reset would zero
    // gifStatus and with it the intensity being counted down.
    pxy_rig_reset();
    gifStateDrawBreakShards(zglPacketGetCurrent());
    ++frames;
  }
  EXPECT_EQ(frames, 38) << "the first intensity below 0.5";
  EXPECT_LT(gifStatus.intensity, 0.5f);
  gifStateDisableEffect();
  EXPECT_EQ(gifStateEffectHook, nullptr);
  EXPECT_EQ(gifStatus.intensity, 0.0f);
}

TEST_F(GifState, TheWhiteShakeFlashesARadialBlurAndStartsTheActorsSweep) {
  // The actor is zeroed storage, aligned to 16 and never constructed, so a sweep field that is not
  // zero afterwards was set by the call.
  alignas(16) static u8 bytes[sizeof(ZorvActor)];
  memset(bytes, 0, sizeof bytes);
  ZorvActor *a = (ZorvActor *)(void *)bytes;
  gifStatus.param[1] = 5;
  gifStateStartWhiteShake(a);
  EXPECT_EQ(sRender.renderHooks[GIF_STATE_MODE_SLOT], gifStateDrawRadialBlur);
  EXPECT_EQ(gifStatus.intensity, 1.0f);
  EXPECT_EQ(gifStatus.effectAlpha, 100);
  EXPECT_EQ(gifStatus.depth, 0xFFFFFF);
  EXPECT_EQ(gifStatus.param[1], 0);
  EXPECT_EQ(a->sweepCount, 4);
  EXPECT_EQ(a->sweepKind, 3u);
  EXPECT_FLOAT_EQ(a->sweepProgress, -0.6f);
  EXPECT_FLOAT_EQ(a->sweepSpeed, 0.6f);
  // The value lies just under 3.02 and is not the float nearest to it, so the bits are compared.
  EXPECT_EQ(pc_f32_bits(a->sweepX), 0x404147AAu);
  gifStateStartWhiteShake(nullptr);  // no actor: the flash alone
  EXPECT_EQ(gifStatus.intensity, 1.0f);
}

TEST_F(GifState, TheQuadAddsTheTextureBaseStretchedOntoTheFrameBase) {
  const u32 *mark = pxy_rig_mark();
  gifStateDrawQuad(zglPacketGetCurrent(), 128, 112, -2, 2, 19);
  const GifTold t = gif_rig_told(mark);
  // 0x68 adds the source times FIX / 128 to what is there, so 19 adds about 15 percent of the
  // texture.
  EXPECT_EQ(gif_rig_last(t, zgs::ALPHA_1), 0x68 | 19ull << 32);
  EXPECT_EQ(gif_rig_last(t, zgs::FRAME_1), RIG_FRAME | 0x80000ull);
  EXPECT_EQ(gif_rig_last(t, zgs::TEX0_1), (u64)(RIG_TEXTURE * 32 | 0x64020000u) | 6ull << 32);
  // Address 0x04 is XYZF2. With depth and fog both 0 its bits equal those the xyz2 maker gives.
  const auto xy = gif_writes(t, 0x04);
  ASSERT_EQ(xy.size(), 2u);
  // The frame's corner is 1792, 1824 and the offset -2, 2 moves it to 1790, 1826. The far corner
  // is 256 by 224 further on, twice the 128 by 112 texels read.
  EXPECT_EQ(xy[0], zgs::xyz2((1790 * 16 - 8), (1826 * 16 - 9), 0));
  EXPECT_EQ(xy[1], zgs::xyz2((2046 * 16 - 8), (2050 * 16 - 9), 0));
  EXPECT_EQ(gif_writes(t, zgs::UV).back(), zgs::uv(128 * 16, 112 * 16));
}

}  // namespace
