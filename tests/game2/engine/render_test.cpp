// The second game's frame step: pacing on a counted vertical blank, the
// frame packet's halves, the fade and line-blend packets, the hook order,
// the environments and the buffer swap.
#include "game2/engine/render.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/engine/math.h"
#include "platform/console/vu0.h"
#include "support/console_memory.h"
#include "support/live_gs.h"
#include "live_render.h"
#include "support/vif_chain.h"

namespace {

// Each sleep of the wait sees one more vertical blank.
u32 sleeps;
void blank_per_sleep(u32) {
  ++sleeps;
  __atomic_add_fetch(&VSyncCount, 1u, __ATOMIC_ACQ_REL);
}

struct PaceCase {
  s8 interval;
  u8 full_rate;
  u32 blanks_before;  // blanks counted while the frame was built
  u32 want_sleeps;    // blanks the wait still takes
  u32 want_delta;
};

TEST(Game2Render, PacingWaitsForTheIntervalAndCountsLateFrames) {
  ASSERT_TRUE(zt::console_windows());
  const PaceCase cases[] = {
      {2, 0, 0, 2, 0}, {1, 0, 0, 1, 0}, {3, 0, 0, 3, 0},  // a frame per 2, 1, 3 blanks
      {2, 0, 1, 1, 0},                                    // work took one blank
      {2, 0, 3, 0, 1},                                    // late: at once, counted
      {2, 1, 0, 1, 0},                                    // full rate: the next blank
      {2, 1, 5, 0, 1},                                    // full rate: blanks passed end the wait at once
  };
  for (const PaceCase &c : cases) {
    zglRenderVSyncInterval = c.interval;
    pxyTickScaleDouble = c.full_rate;
    __atomic_store_n(&VSyncCount, 0u, __ATOMIC_RELEASE);
    zgl_render_sync_with(blank_per_sleep);  // the full-rate mark starts at the count
    __atomic_store_n(&VSyncCount, c.full_rate ? VSyncCount + c.blanks_before : c.blanks_before, __ATOMIC_RELEASE);
    sleeps = 0;
    const u32 frames = zglRenderFrameCount;
    zgl_render_sync_with(blank_per_sleep);
    zglRenderSwapBase();
    EXPECT_EQ(sleeps, c.want_sleeps) << int(c.interval) << " " << int(c.full_rate) << " " << c.blanks_before;
    EXPECT_EQ(zglRenderFrameDelta, c.want_delta) << int(c.interval) << " " << c.blanks_before;
    EXPECT_EQ(zglRenderFrameCount - frames, c.want_delta);
    if (!c.full_rate) {
      EXPECT_EQ(VSyncCount, 0u);
    }
  }
  pxyTickScaleDouble = 0;
}

class Game2Packet : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zglRenderSetReso(1);
    for (ZglRenderHook &h : sRender.renderHooks) h = nullptr;
    pxyEntryGroupHooks = pxyFrameCopyHooks = msgFrameHooks = gifStateEffectHook = pauseDrawHook = nullptr;
  }
  // The GIF words the current packet sends directly, once closed.
  static std::vector<u32> direct() {
    zglPacketMove();
    return zt::vif_chain_direct(pSendPacket->pk.start, pSendPacket->pk.pos);
  }
};

TEST_F(Game2Packet, InitSplitsTheBufferAndClampsTheAttributeReserve) {
  struct Case {
    f32 percent;
    u32 reserve;
  };
  const u32 half = 0x200000;
  const Case cases[] = {{50.0f, half / 2}, {0.5f, 20976}, {150.0f, 2076192}};  // 1 % and 99 %, to 16 bytes
  for (const Case &c : cases) {
    zglPacketInit(0xC00000, 0x400000, c.percent);
    EXPECT_EQ(packetSourceFirst.bufferStart, (u8 *)(uintptr_t)0xC00000);
    EXPECT_EQ(packetSourceSecond.bufferStart, (u8 *)(uintptr_t)0xE00000);
    EXPECT_EQ(packetSourceFirst.bufferSize, half);
    EXPECT_EQ(packetSourceSecond.bufferStart + half - packetSourceSecond.attrStart, c.reserve) << c.percent;
    EXPECT_EQ(packetSourceFirst.attrCursor, packetSourceFirst.attrStart);
    EXPECT_EQ(pCurrentPacket, &packetSourceFirst);
    EXPECT_EQ(pSendPacket, nullptr);
  }
}

TEST_F(Game2Packet, MoveSendsThisHalfAndStartsTheOther) {
  zglRenderGlobalFade();
  packetSourceFirst.attrCursor += 64;
  zglPacketMove();
  EXPECT_EQ(pSendPacket, &packetSourceFirst);
  EXPECT_EQ(pCurrentPacket, &packetSourceSecond);
  EXPECT_EQ(packetSourceFirst.attrCursor, packetSourceFirst.attrStart);
  EXPECT_EQ(packetSourceSecond.pk.pos, packetSourceSecond.pk.start);
  // The chain read back ends in its END tag, the fade inside.
  EXPECT_EQ(zt::vif_chain_direct(packetSourceFirst.pk.start, packetSourceFirst.pk.pos).size(), 4u * ZGL_FADE_QWC);
  zglPacketMove();
  EXPECT_EQ(pCurrentPacket, &packetSourceFirst);
}

TEST_F(Game2Packet, TheFadeIsAlways87QuadwordsAndClampsItsStrength) {
  struct Case {
    u32 color;
    u64 alpha;
  };
  const Case cases[] = {
      {0x00112233, 0x68},                 // strength 0: FIX 0, nothing drawn
      {0x40112233, 0x64 | 0x40ull << 32},
      {0xC8112233, 0x64 | 0x80ull << 32},  // 200 draws as 128
  };
  for (const Case &c : cases) {
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zglRenderGlobalFadeSetPacked(c.color);
    zglRenderGlobalFade();
    const std::vector<u32> w = direct();
    ASSERT_EQ(w.size(), 4u * ZGL_FADE_QWC) << std::hex << c.color;
    EXPECT_EQ(w[0] & 0x7FFF, ZGL_FADE_QWC - 1);  // NLOOP
    EXPECT_EQ(w[4 * 1 + 2], zgs::ALPHA_1);
    EXPECT_EQ(w[4 + 0] | u64(w[4 + 1]) << 32, c.alpha) << std::hex << c.color;
    EXPECT_EQ(w[4 * 4 + 0], 0x46u);  // PRIM: blended sprite
    EXPECT_EQ(w[4 * 3 + 0], (c.color >> 24) ? (c.color & 0xFFFFFF) : 0x80808500u);
    EXPECT_EQ(w[4 * 86 + 0] | u64(w[4 * 86 + 1]) << 32, 0x68u);  // the last of the 80 FIX 0 writes
  }
  // A packet without room for it gets none of it.
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  ZglPacket *p = zglPacketGetCurrent();
  p->pk.pos = (u32 *)(p->attrStart - 16 * ZGL_FADE_QWC);
  u32 *const before = p->pk.pos;
  zglRenderGlobalFade();
  EXPECT_EQ(p->pk.pos, before);
}

TEST_F(Game2Packet, InterpolationAddsTheLineBlendSprite) {
  sRender.sRenderDisplayBase = 112;
  zglPacketInterpolate();
  const std::vector<u32> w = direct();
  ASSERT_EQ(w.size(), 4u * 12);
  const u64 tag = w[0] | u64(w[1]) << 32;
  EXPECT_EQ(tag & 0x7FFF, 1u);                   // NLOOP
  EXPECT_EQ((tag >> 46) & 1, 1u);               // PRE
  EXPECT_EQ((tag >> 47) & 0x7FF, 0x156u);       // PRIM
  EXPECT_EQ(tag >> 60, 11u);                     // registers
  EXPECT_EQ(w[4 * 4 + 2], zgs::TEX0_1);
  EXPECT_EQ(w[4 * 4] & 0x3FFF, 112u * 32);       // TBP0: the buffer on display
  EXPECT_EQ(w[4 * 5 + 0], 0x31001u);             // TEST_1
  EXPECT_EQ(w[4 * 9 + 0], 28664u);               // XYZ2 (1791.5, 1823.4375)
  EXPECT_EQ(w[4 * 9 + 1], 29175u);
  EXPECT_EQ(w[4 * 10 + 0], 8192u);               // UV (512, 449)
  EXPECT_EQ(w[4 * 10 + 1], 7184u);
  // The chain's FLUSH comes before the block.
  EXPECT_EQ(pSendPacket->pk.start[2], 0x11000000u);
}

std::vector<int> order;
template <int N>
void hook(ZglPacket *) {
  order.push_back(N);
}
void fills_slot_11(ZglPacket *) {
  order.push_back(3);
  sRender.renderHooks[11] = hook<11>;
}

TEST_F(Game2Packet, HooksRunInSlotOrderThenTheNamedOnesAndSeeLaterChanges) {
  order.clear();
  sRender.renderHooks[0] = hook<0>;
  sRender.renderHooks[3] = fills_slot_11;
  sRender.renderHooks[9] = hook<9>;
  pxyEntryGroupHooks = hook<12>;
  pxyFrameCopyHooks = hook<13>;
  msgFrameHooks = hook<14>;
  gifStateEffectHook = hook<15>;
  pauseDrawHook = hook<16>;
  zglRenderFinalPacket();
  EXPECT_EQ(order, (std::vector<int>{0, 3, 9, 11, 12, 13, 14, 15, 16}));
}

TEST_F(Game2Packet, AllHooksEmptyStillGiveAValidPacket) {
  zglRenderFinalPacket();
  zglRenderGlobalFade();
  zglPacketMove();
  const std::vector<zt::VifEvent> ev = zt::vif_chain_events(pSendPacket->pk.start, pSendPacket->pk.pos);
  EXPECT_FALSE(ev.empty());
  EXPECT_EQ(zt::vif_chain_direct(pSendPacket->pk.start, pSendPacket->pk.pos).size(), 4u * ZGL_FADE_QWC);
}

TEST_F(Game2Packet, RowOnesDrawEnvironmentHoldsItsFifteenWrites) {
  zglRenderDrawEnvMove();
  const u32 regs[15] = {zgs::FRAME_1, zgs::ZBUF_1, zgs::XYOFFSET_1, zgs::SCISSOR_1, zgs::TEST_1,
                        zgs::FRAME_2, zgs::ZBUF_2, zgs::XYOFFSET_2, zgs::SCISSOR_2, zgs::TEST_2,
                        zgs::PRMODECONT, zgs::TEXA, zgs::COLCLAMP, zgs::DTHE, zgs::DIMX};
  EXPECT_EQ(DrawEnv.tag.lo & 0x7FFF, 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(DrawEnv.ad[i].hi, regs[i]) << i;
  EXPECT_EQ(DrawEnv.ad[0].lo, zgs::frame(224, 8, 0));     // the buffer drawn, 512 wide
  EXPECT_EQ(DrawEnv.ad[1].lo, zgs::zbuf(0, 0x31));
  EXPECT_EQ(DrawEnv.ad[2].lo, zgs::xyoffset((2048 - 256) * 16, (2048 - 224) * 16));
  EXPECT_EQ(DrawEnv.ad[3].lo, zgs::scissor(0, 511, 0, 447));
  EXPECT_EQ(DrawEnv.ad[4].lo, 0x50000u);
  EXPECT_EQ(DrawEnv.ad[11].lo, 0x80 | 0x80ull << 32);
  EXPECT_EQ(DrawEnv.ad[14].lo, 0x6071243571603524ull);
}

TEST_F(Game2Packet, TheBuffersAlternateBetweenElementsFourAndFive) {
  for (int frame = 0; frame < 4; ++frame) {
    zglRenderSwapBase();
    const bool even = frame % 2 == 0;
    EXPECT_EQ(sRender.sRenderDispfbBase, even ? 224 : 112) << frame;
    EXPECT_EQ(sRender.sRenderPrevDispfbBase, even ? 112 : 224) << frame;
    EXPECT_EQ(sRender.sRenderDisplayBase, sRender.sRenderDispfbBase);
    EXPECT_EQ(sRender.sRenderFlipBase, sRender.sRenderPrevDispfbBase);
  }
}

// The wave is the engine's sine of tick x pi / period: its answer and the
// registers the sine routine leaves.
TEST(Game2Render, TheTickWaveIsTheEngineSineOfTheTick) {
  const struct {
    u32 tick;
    f32 period, amplitude;
  } cases[] = {{0, 30, 100}, {15, 30, 100}, {45, 30, -1000}, {7, 60, 65536}, {65535, 30, 1e6f}};
  for (const auto &c : cases) {
    zglTickCounter = c.tick;
    const f32 angle = f32(c.tick) * 3.14159265f / c.period;
    const s32 want = s32(zglSin(angle) * c.amplitude);
    pc_vu0.vf[4][0] = pc_vu0.vf[1][0] = -7.0f;
    EXPECT_EQ(zglTickWave(c.period, c.amplitude), want) << c.tick;
    EXPECT_EQ(pc_vu0.vf[4][0], angle) << "the sine routine's argument register, tick " << c.tick;
    EXPECT_EQ(pc_vu0.vf[1][0], zglSin(angle)) << c.tick;
  }
  zglTickCounter = 15;
  EXPECT_EQ(zglTickWave(30, 100), 100) << "a quarter turn";
  zglTickReset();
}

TEST(Game2Render, TheTickWrapsAtSixteenBits) {
  zglTickCounter = 65535;
  EXPECT_EQ(zglTickIncrement(), 0u);
  EXPECT_EQ(zglTickIncrement(), 1u);
  zglTickReset();
  EXPECT_EQ(zglTickGet(), 0u);
}

TEST(Game2Render, FadeSetClampsEachComponent) {
  zglRenderGlobalFadeSet(-1.0f, 2.0f, 0.5f, 3.0f);
  EXPECT_EQ(zglRenderGlobalFadeGet(), 0u | 255u << 8 | 127u << 16 | 128u << 24);
}

// With the device thread and the GS: the pictures the frame step leaves.
class Game2RenderLive : public ::testing::Test {
 protected:
  // Each test: the reset before it stops the device thread.
  void SetUp() override { game2_live_render(); }
  static void step() {
    zglRenderMove();
    sceGsSyncPath(0, 0);
  }
  // The two buffers the steps draw into and show.
  static u32 page(int i) { return i ? sRender.sRenderDispfbBase : sRender.sRenderPrevDispfbBase; }
  static constexpr u32 W = 512, H = 448;
};

TEST_F(Game2RenderLive, ClearSkipKeepsTheBufferUntilSwitchedOff) {
  const u32 old = 0x00090909u, clear = 0x80A05020u;
  zglRenderClearColor(clear);
  step();
  step();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(zt::live_gs_only_colour(page(i), W, H), clear & 0xFFFFFF) << i;
  for (int i = 0; i < 2; ++i) zt::live_gs_fill(page(i), W, H, old);
  zglRenderClearSkipOn();
  step();
  step();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(zt::live_gs_only_colour(page(i), W, H), old) << "skipped " << i;
  zglRenderClearSkipOff();
  step();
  step();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(zt::live_gs_only_colour(page(i), W, H), clear & 0xFFFFFF) << i;
}

}  // namespace
