// The screen post-effect layers: the render hook, the presets, refusals and
// the handlers' state; and what they draw, read back from the software GS
// over a fixture frame whose left half lies far and right half near.
#include "game1/effect/defocus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <vector>

#include "game1/engine/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "platform/gs/gs_mem.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/game1_render.h"
#include "support/live_gs.h"

namespace {

class Defocus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    GameDefocusSet(-1, 0, nullptr);
  }
  void TearDown() override { GameDefocusSet(-1, 0, nullptr); }
  void frame() { DefocusMain(zglPacketGetCurrent()); }
};

TEST_F(Defocus, TheHookComesAndGoesWithTheLayers) {
  EXPECT_EQ(sRender.callback[1], nullptr);
  const s32 words[16] = {0, 1, 100, 0x40808080};
  GameDefocusSet(9, 1, words);
  EXPECT_EQ(sRender.callback[1], &DefocusMain);
  EXPECT_EQ(GameDefocusParam[9].p[2], 100);
  EXPECT_EQ(GameDefocusParam[9].index, 9);
  GameDefocusQuickSet(1, 6, 50, 0);
  GameDefocusSet(9, 0, nullptr);
  EXPECT_EQ(sRender.callback[1], &DefocusMain) << "layer 4 still has a type";
  GameDefocusQuickSet(1, 99, 0, 0);
  EXPECT_EQ(sRender.callback[1], nullptr) << "an unknown preset only clears";
}

TEST_F(Defocus, OutOfRangeLayersAndGroupsAreRefusedAndChangeNothing) {
  GameDefocusQuickSet(3, 6, 50, 0);
  sDefocusLayer before[DEFOCUS_SLOTS];
  memcpy(before, GameDefocusParam, sizeof before);
  zt::StderrCapture err;
  const s32 words[16] = {1, 2, 3};
  GameDefocusSet(16, 1, words);
  GameDefocusQuickSet(4, 1, 0, 0);
  const std::string log = err.take();
  EXPECT_EQ(memcmp(before, GameDefocusParam, sizeof before), 0);
  EXPECT_NE(log.find("GameDefocusSet: layer 16 is out of range"), std::string::npos) << log;
  EXPECT_NE(log.find("GameDefocusQuickSet: group 4 is out of range"), std::string::npos) << log;
}

TEST_F(Defocus, PresetsFillTheirGroup) {
  GameDefocusQuickSet(2, 2, 1234, 5);
  const sDefocusLayer *l = GameDefocusParam + 8;
  EXPECT_EQ(l[0].type, 2);
  EXPECT_EQ(l[0].p[1], 1234);
  const s32 offsets[3][2] = {{5, 0}, {5, 5}, {0, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l[1 + i].type, 3) << i;
    EXPECT_EQ(l[1 + i].p[0], 1) << i;
    EXPECT_EQ(l[1 + i].p[1], 0x40808080) << i;
    EXPECT_EQ(l[1 + i].p[2], offsets[i][0]) << i;
    EXPECT_EQ(l[1 + i].p[3], offsets[i][1]) << i;
  }
  GameDefocusQuickSet(0, 5, 77, 7);
  EXPECT_EQ(GameDefocusParam[0].type, 5);
  EXPECT_EQ(GameDefocusParam[0].p[4], 512);
  EXPECT_EQ(GameDefocusParam[0].p[5], 448);
  EXPECT_EQ(GameDefocusParam[0].p[6], 7);
  EXPECT_EQ(GameDefocusParam[0].p[7], 7);
  GameDefocusQuickSet(0, 4, 77, 0x30);
  EXPECT_EQ(GameDefocusParam[0].p[0], 1);
  EXPECT_EQ((u32)GameDefocusParam[0].p[3], 0x30808080u);
}

TEST_F(Defocus, AnAfterimageEndsItselfOnceItsAlphaRunsDown) {
  GameDefocusQuickSet(0, 10, 0, 0x20);
  ASSERT_EQ(GameDefocusParam[0].type, 10);
  frame();
  frame();
  EXPECT_EQ(GameDefocusParam[0].type, 10);
  EXPECT_EQ((u32)GameDefocusParam[0].p[5] >> 24, 0x40u);
  frame();
  EXPECT_EQ(GameDefocusParam[0].type, 0);
  EXPECT_EQ(sRender.callback[1], nullptr);
}

TEST_F(Defocus, FinalizingTheInterlaceBlendPutsTheScanLineSettingBack) {
  ScanLineInterpolate = 1;
  DispEnv.lib.smode2 &= ~1ull;
  GameDefocusQuickSet(1, 9, 0, 0);
  frame();
  EXPECT_EQ(ScanLineInterpolate, 2);
  frame();
  GameDefocusSet(4, 0, nullptr);
  EXPECT_EQ(ScanLineInterpolate, 1);
  EXPECT_EQ(DispEnv.lib.smode2 & 1, 0u);
  EXPECT_EQ(DispEnv.lib.pmode & 1, 0u) << "the blend circuit off";
}

// A frame's words as DefocusMain appends them to a fresh packet.
std::vector<u32> frame_words() {
  zglPacketInit();
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = p->pk.pos;
  DefocusMain(p);
  return std::vector<u32>(from, (const u32 *)p->pk.pos);
}

TEST_F(Defocus, WordsSentAgainAreThoseTheLayersAndPagesBuildNow) {
  GameDefocusQuickSet(1, 2, 0x400000, 2);
  GameDefocusQuickSet(2, 6, 0x300000, 0);
  const std::vector<u32> first = frame_words();
  ASSERT_GT(first.size(), 64u);
  EXPECT_EQ(frame_words(), first);
  GameDefocusParam[8].p[0] = 0x200000;  // preset 6's depth
  const std::vector<u32> deeper = frame_words();
  EXPECT_NE(deeper, first);
  EXPECT_EQ(std::count(deeper.begin(), deeper.end(), 0x200000u), 2) << "the new depth at both corners";
  EXPECT_EQ(std::count(deeper.begin(), deeper.end(), 0x300000u), 0) << "the old one is not";
  GameDefocusParam[8].p[0] = 0x300000;
  EXPECT_EQ(frame_words(), first);
  const u16 spare = sRender.spare_page;
  sRender.spare_page = (u16)(spare + 1);
  const std::vector<u32> moved = frame_words();
  sRender.spare_page = spare;
  EXPECT_NE(moved, first) << "the spread reads another page";
  // Rain draws at random: its words are built every frame.
  const s32 rain[16] = {100, 0, 20, 30, 10, 0, 1};
  GameDefocusSet(0, 8, rain);
  EXPECT_NE(frame_words(), frame_words());
}

TEST_F(Defocus, RainKeepsItsRipplesInsideTheLayer) {
  s32 words[16] = {100, 0, 20, 30, 10, 1000, 0};
  GameDefocusSet(3, 8, words);
  memset(&GameDefocusParam[4], 0x5A, sizeof GameDefocusParam[4]);
  for (int i = 0; i < 5; ++i) frame();
  for (int k = 0; k < 16; ++k) EXPECT_EQ((u32)GameDefocusParam[4].p[k], 0x5A5A5A5Au) << k;
  const ZglPacket *p = zglPacketGetCurrent();
  EXPECT_GT(p->pk.pos, p->pk.start) << "streaks and ripples were drawn";
}

// ---- Drawn through the software GS ----

constexpr u32 W = 512, H = 448;
constexpr u32 FAR_Z = 0x100000, MID_Z = 0x800000, NEAR_Z = 0xC00000;

// Column x of the fixture: its own red, green alternating by column.
u32 fixture_rgb(u32 x) { return (x & 0xFF) | (100u + (x & 1) * 100u) << 8 | 50u << 16; }

u32 gx(u32 x) { return (2048 - W / 2 + x) * 16; }
u32 gy(u32 y) { return (2048 - H / 2 + y) * 16; }

// Every column a one-pixel sprite at the depth of its half, depth written;
// into the spare page instead of the drawn one when asked.
void draw_fixture(bool spare = false) {
  std::vector<u128> q(10 + 3 * W);
  ZglGifPacketBuild b(q.data(), (u32)q.size());
  if (spare) {
    b.ad_tag(1, false);
    b.ad(zgs::FRAME_1, zgs::frame(sRender.spare_page, W / 64, sRender.fpsm));
  }
  b.ad_tag(3, false);
  b.ad(zgs::TEST_1, zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS);
  b.ad(zgs::ZBUF_1, zgs::zbuf(sRender.z_page, 1));
  b.ad(zgs::PRMODECONT, 1);
  b.tag(W, zgs::PRIM_SPRITE, 3, (u64)GIF_REG_RGBAQ | (u64)GIF_REG_XYZ2 << 4 | (u64)GIF_REG_XYZ2 << 8, false);
  for (u32 x = 0; x < W; ++x) {
    const u32 c = fixture_rgb(x), z = x < W / 2 ? FAR_Z : NEAR_Z;
    b.rgba((u8)c, (u8)(c >> 8), (u8)(c >> 16), 0x80);
    b.xyz(gx(x), gy(0), z);
    b.xyz(gx(x + 1), gy(H), z);
  }
  b.ad_tag(spare ? 2 : 1);
  b.ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL);
  if (spare) b.ad(zgs::FRAME_1, zgs::frame(sRender.disp_page, W / 64, sRender.fpsm));
  ASSERT_TRUE(b.send(zglPacketGetCurrent()));
}

class DefocusLive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    zglPacketInit();
    zt::game1_render_start(0x80000000);
    GameDefocusSet(-1, 0, nullptr);
    // The picture shown while the layers draw is the fixture too.
    draw_fixture();
    zt::game1_render_step();
  }
  void TearDown() override {
    GameDefocusSet(-1, 0, nullptr);
    zt::game1_render_stop();
  }
  // One frame of the fixture with the layers set; the drawn page read back.
  std::vector<u32> frame_with_layers(bool spare_too = false) {
    if (spare_too) draw_fixture(true);
    draw_fixture();
    zt::game1_render_step();
    const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
    std::vector<u32> px = zt::frame_pixels(mem, (u32)sRender.draw_page * 32, W / 64, PSMCT32, 0, 0, W, H);
    for (u32 &p : px) p &= 0xFFFFFF;
    return px;
  }
  // Pixels of one half (x from x0, 256 wide) equal to the fixture.
  static int unchanged(const std::vector<u32> &px, u32 x0) {
    int n = 0;
    for (u32 y = 0; y < H; y += 7)
      for (u32 x = x0; x < x0 + W / 2; ++x) n += px[y * W + x] == fixture_rgb(x);
    return n;
  }
  static constexpr int HALF_SAMPLES = (H + 6) / 7 * (W / 2);
};

TEST_F(DefocusLive, TheFixtureIsDrawnAsItIsWithoutLayers) {
  const std::vector<u32> px = frame_with_layers();
  EXPECT_EQ(unchanged(px, 0), HALF_SAMPLES);
  EXPECT_EQ(unchanged(px, W / 2), HALF_SAMPLES);
}

// Preset 6 draws white minus the picture where its depth lies nearer.
TEST_F(DefocusLive, PresetSixInvertsWhatLiesFartherThanItsDepth) {
  GameDefocusQuickSet(0, 6, (s32)MID_Z, 0);
  const std::vector<u32> px = frame_with_layers();
  int inverted = 0;
  for (u32 y = 0; y < H; y += 7)
    for (u32 x = 0; x < W / 2; ++x) inverted += px[y * W + x] == (0xFFFFFF - fixture_rgb(x));
  EXPECT_EQ(inverted, HALF_SAMPLES);
  EXPECT_EQ(unchanged(px, W / 2), HALF_SAMPLES) << "the near half is kept";
}

// Preset 5 with k low bits: every pixel shows the first column of its
// block of 2^k.
TEST_F(DefocusLive, PresetFiveShowsBlocksOfTwoToTheK) {
  for (s32 k : {2, 3}) {
    SCOPED_TRACE(k);
    GameDefocusQuickSet(0, 5, (s32)MID_Z, (1 << k) - 1);
    const std::vector<u32> px = frame_with_layers();
    int blocks = 0;
    const u32 mask = ~((1u << k) - 1);
    for (u32 y = 0; y < H; y += 7)
      for (u32 x = 0; x < W / 2; ++x) blocks += px[y * W + x] == fixture_rgb(x & mask);
    EXPECT_EQ(blocks, HALF_SAMPLES);
    EXPECT_EQ(unchanged(px, W / 2), HALF_SAMPLES);
  }
}

// Preset 2 (type 2 with three of type 3) spreads what lies nearer than its
// depth; preset 1 (two of type 1) what lies farther.
TEST_F(DefocusLive, TypeTwoWithThreeBlursTheNearAndTypeOneTheFar) {
  GameDefocusQuickSet(0, 2, (s32)MID_Z, 1);
  std::vector<u32> px = frame_with_layers();
  EXPECT_EQ(unchanged(px, 0), HALF_SAMPLES) << "the far half is kept";
  EXPECT_LT(unchanged(px, W / 2), HALF_SAMPLES / 10) << "the near half is spread";

  GameDefocusQuickSet(0, 1, (s32)MID_Z, 1);
  px = frame_with_layers();
  EXPECT_LT(unchanged(px, 0), HALF_SAMPLES / 10) << "the far half is spread";
  EXPECT_EQ(unchanged(px, W / 2), HALF_SAMPLES) << "the near half is kept";
}

// Type 11 with only the x wave, a quarter turn every 32 rows: each row
// shows the spare page's columns moved by 8 x the sine of its row, the
// rows between two cell edges moved in proportion (the fixture's red is
// its column). It draws only over what lies farther than its depth.
TEST_F(DefocusLive, TypeElevenShiftsColumnsByTheSineOfTheirRow) {
  constexpr s32 kAmp = 8, kQuarterPer32Rows = 1024 / 32;
  const s32 words[16] = {(s32)MID_Z, (s32)0x80808080u, kAmp, kQuarterPer32Rows, 0, 0, 0, 0};
  GameDefocusSet(0, 11, words);
  const std::vector<u32> px = frame_with_layers(true);
  auto vertex_shift = [](s32 edge_row) {
    static const s32 quarter_sine[4] = {0, 1, 0, -1};
    return kAmp * quarter_sine[(edge_row / 32) % 4];
  };
  int rows = 0, shifted = 0;
  for (s32 y = 2; y < (s32)H; y += 6) {
    const s32 top = y / 32 * 32;
    const f32 t = (f32)(y - top) / 32.0f;
    const f32 want = (1 - t) * (f32)vertex_shift(top) + t * (f32)vertex_shift(top + 32);
    int ok = 0, n = 0;
    for (u32 x = 40; x < W / 2 - 40; ++x, ++n) {
      const s32 seen = (s32)(px[y * W + x] & 0xFF) - (s32)x;
      ok += std::fabs((f32)seen - want) <= 1.0f;
    }
    ++rows;
    shifted += ok > n * 9 / 10;
  }
  EXPECT_EQ(shifted, rows);
  EXPECT_EQ(unchanged(px, W / 2), HALF_SAMPLES) << "the near half is kept";
  int moved = 0;
  for (u32 x = 40; x < W / 2 - 40; ++x) moved += (px[40 * W + x] & 0xFF) != (x & 0xFF);
  EXPECT_GT(moved, 100) << "row 40 lies a quarter of the way to the crest";
}

}  // namespace
