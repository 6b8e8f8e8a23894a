// The screen-effect draw handlers read back from the frame packet: the
// packet handlers' register prologue and their sizes, the tunnel's cycling
// radius and disc count, the blur's enlarged copy, the dissolve's cells,
// the turning columns at their maximum angle and the ring wave's strips.
#include "game2/cutscene/screen_effect_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/cutscene/screen_effect.h"
#include "game2/effect/draw_scene.h"
#include "platform/console/gif_tag.h"
#include "screen_effect_rig.h"
#include "support/capture.h"

namespace {

using namespace fx_rig;

class ScreenEffectDraw : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(reset()); }
  // One handler's writes.
  static std::vector<Gif> draw(RecordDrawHandler h, ScreenEffectRecord r) {
    const u32 *m = mark();
    h(&r, zglPacketGetCurrent());
    return sent_since(m);
  }
};

u64 tex0_of(u32 base) { return zgs::tex0(base * 32, 8, zgs::PSMCT32, 9, 9, 0, 0, 0, 0, 0); }

TEST_F(ScreenEffectDraw, PacketHandlersBeginWithTheirRegisterPrologueAndCountTheirRegisters) {
  const struct {
    const char *what;
    RecordDrawHandler h;
    ScreenEffectRecord r;
    u32 source;
    u32 regs;
  } cases[] = {
      {"blur stage 1", screenBlurDraw, record(1, {{1, 1}, {2, 64}, {3, 0x100}}), FLIP_BASE, 13},
      {"blur stage 2", screenBlurDraw, record(1, {{1, 2}, {2, 8}, {3, 0x100}}), FLIP_BASE, 18},
      {"tunnel", tunnelFanDraw, record(3, {{1, 10}, {2, 0x100}}), FLIP_BASE, 12 + 10 * 18},
      {"spread fan", screenSpreadFanDraw, record(5, {{1, 40}, {2, 0x100}}), FRAME_BASE, 45},
      {"warp", screenWarpDraw, record(6, {{1, 0x40}, {2, 0x100}}), FLIP_BASE, 17},
      {"ring strip", ringStripDraw, record(7, {}), FLIP_BASE, 134},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    screen_effect_draw_reset_for_tests();
    const std::vector<Gif> g = draw(c.h, c.r);
    ASSERT_EQ(g.size(), 1u) << "one direct transfer";
    EXPECT_EQ(g[0].nloop, c.regs);
    ASSERT_GE(g[0].writes.size(), 7u);
    const Writes head(g[0].writes.begin(), g[0].writes.begin() + 7);
    const Writes want = {{zgs::TEXFLUSH, 0},          {zgs::TEST_1, 0x50000},  {zgs::TEX1_1, 0}, {zgs::TEXA, 0},
                         {zgs::ALPHA_1, 0x44},        {zgs::TEX0_1, tex0_of(c.source)},
                         {zgs::FRAME_1, DISPLAY_BASE | 0x80000}};
    EXPECT_EQ(head, want);
  }
}

TEST_F(ScreenEffectDraw, TheTunnelsStartRadiusCyclesAndItsDiscsStopBelow620) {
  const s32 starts[] = {390, 400, 385, 395, 405, 390};
  const size_t discs[] = {10, 9, 10, 9, 9, 10};
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    const std::vector<Gif> g = draw(tunnelFanDraw, record(3, {{1, 10}, {2, 0x200}}));
    ASSERT_EQ(g.size(), 1u);
    // Each disc begins with a point that does not draw, at angle 0.
    const std::vector<u64> firsts = g[0].values(GS_REG_XYZ3);
    ASSERT_EQ(firsts.size(), discs[f]);
    EXPECT_EQ(g[0].count(zgs::XYZ2), 1 + 8 * discs[f]);
    for (size_t i = 0; i < firsts.size(); ++i) {
      EXPECT_FLOAT_EQ(px(firsts[i]), 256.0f + float(starts[f] + 25 * int(i))) << "disc " << i;
      EXPECT_FLOAT_EQ(py(firsts[i]), 224.0f);
      EXPECT_EQ(pz(firsts[i]), 0x200u);
    }
  }
  // Paused, the radius holds.
  recordUpdatePaused = 1;
  const s32 held = recordTunnelRadius;
  draw(tunnelFanDraw, record(3, {{1, 10}, {2, 0x200}}));
  EXPECT_EQ(recordTunnelRadius, held);
}

TEST_F(ScreenEffectDraw, AShrinkingTunnelTooLargeForTheScratchpadIsSkippedWithALine) {
  recordTunnelRadius = -20000;
  zt::StderrCapture cap;
  const std::vector<Gif> g = draw(tunnelFanDraw, record(3, {{1, 0}, {2, 0x200}}));
  EXPECT_TRUE(g.empty());
  EXPECT_NE(cap.take().find("tunnelFanDraw: a packet of"), std::string::npos);
}

TEST_F(ScreenEffectDraw, BlurStageOneIsAHalfTransparentCopyFivePixelsLargerPerSide) {
  const std::vector<Gif> g = draw(screenBlurDraw, record(1, {{1, 1}, {2, 64}, {3, 0x345}}));
  ASSERT_EQ(g.size(), 1u);
  const Writes tail(g[0].writes.begin() + 7, g[0].writes.end());
  const Writes want = {{zgs::PRIM, 0x15E},
                       {zgs::RGBAQ, 0x40808080},
                       {zgs::UV, zgs::uv(5 * 16, 5 * 16)},
                       {zgs::XYZ2, zgs::xyz2(1792 * 16, 1824 * 16, 0x345)},
                       {zgs::UV, zgs::uv(507 * 16, 443 * 16)},
                       {zgs::XYZ2, zgs::xyz2(2304 * 16, 2272 * 16, 0x345)}};
  EXPECT_EQ(tail, want);
}

TEST_F(ScreenEffectDraw, TheWarpTurnsTowardMinusOneAndStops) {
  std::vector<float> angles;
  for (int f = 0; f < 9; ++f) {
    draw(screenWarpDraw, record(6, {{1, 0x40}, {2, 0x100}}));
    angles.push_back(recordWarpAngle);
  }
  EXPECT_NEAR(angles[0], -1.30f, 1e-4);
  EXPECT_NEAR(angles[5], -0.95f, 1e-4);
  EXPECT_EQ(angles[8], angles[5]) << "stopped";
  EXPECT_EQ(recordWarpVelocity, 0.0f);
}

s32 lit() {
  s32 n = 0;
  for (u8 c : recordGridCells) n += c != 0;
  return n;
}

TEST_F(ScreenEffectDraw, TheDissolveLightsTheCellsAskedForAndCountZeroPutsAllOutInOneFrame) {
  const std::vector<Gif> some = draw(randomCellsDraw, record(4, {{2, 2}, {3, 0x40FFFFFF}, {4, 0x10}, {5, 1}, {6, 1}, {8, 50}}));
  EXPECT_EQ(lit(), 50);
  EXPECT_EQ(joined(some).count(GS_REG_XYZF2), 50u) << "one sprite a lit cell";
  // Each sprite's top left corner is the corner of a lit cell of the 15 x 15 grid.
  const auto cell_at = [](int v, int size) {
    for (int c = 0; c < 15; ++c)
      if (c * size / 15 == v) return c;
    return -1;
  };
  for (u64 v : joined(some).values(GS_REG_XYZF3)) {
    const int col = cell_at(int(px(v)), 512), row = cell_at(int(py(v)), 448);
    ASSERT_GE(col, 0) << px(v);
    ASSERT_GE(row, 0) << py(v);
    EXPECT_NE(recordGridCells[row * RECORD_GRID_MAX + col], 0) << col << ", " << row;
  }
  // More wanted than the grid holds: all of it.
  draw(randomCellsDraw, record(4, {{5, 1}, {8, 9999}}));
  EXPECT_EQ(lit(), 225);
  const std::vector<Gif> none = draw(randomCellsDraw, record(4, {{5, 1}, {8, 0}}));
  EXPECT_EQ(lit(), 0);
  EXPECT_EQ(joined(none).count(GS_REG_XYZF2), 0u);
}

// Ten columns 10 pixels wide from x 0 to 100: column i turns by 10 (i + 1).
ScreenEffectRecord columns(s32 most) {
  return record(9, {{3, 0x80FFFFFF}, {4, 0x100}, {5, 1}, {8, 0x80FF4020}, {9, 0}, {10, 0}, {11, 100}, {12, 60},
                    {13, 10}, {14, 2}, {15, 100}, {20, 0}, {23, most}});
}

TEST_F(ScreenEffectDraw, AColumnAtExactlyTheMaximumAngleIsStillDrawnJustAboveItIsGone) {
  const struct {
    s32 most;
    size_t drawn;
  } cases[] = {{50, 5}, {49, 4}, {100, 10}, {9, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.most);
    const Gif g = joined(draw(recordDrawTurnColumns, columns(c.most)));
    // Two rows a column, each a strip of four corners, two of them drawing.
    EXPECT_EQ(g.count(GS_REG_XYZF2), 2 * 2 * c.drawn);
    // Where the last column drawn turns by the most it may: the turn colour whole.
    if (c.drawn > 0 && c.most % 10 == 0) {
      EXPECT_EQ(g.values(zgs::RGBAQ).back(), 0x80FF4020u);
    }
  }
  // Below zero the whole column is drawn flat, unturned, one strip high.
  ScreenEffectRecord r = columns(90);
  words(&r)[20] = -200;
  words(&r)[15] = -100;
  const Gif flat = joined(draw(recordDrawTurnColumns, r));
  EXPECT_EQ(flat.count(GS_REG_XYZF2), 2u * 10);
}

// A 4 x 4 mesh over 400 x 400 about the origin, the band between radii 100
// and `outer`: its strips' vertices and their places.
ScreenEffectRecord ring_wave(s32 outer) {
  return record(19, {{3, 0x80808080}, {4, 0x100}, {5, 1}, {6, 1}, {9, 0}, {10, 0}, {11, 400}, {12, 400}, {13, 0},
                     {14, 0}, {15, 100}, {16, outer}, {17, 1}, {18, 6}, {19, 30}, {20, 4}});
}

TEST_F(ScreenEffectDraw, EqualRadiiKeepTheRingWavesStripsWholeAndTheirPointsInPlace) {
  const std::vector<Gif> wide = draw(ringWaveGridDraw, ring_wave(300));
  const std::vector<Gif> none = draw(ringWaveGridDraw, ring_wave(100));
  ASSERT_EQ(wide.size(), 4u) << "a strip a row";
  ASSERT_EQ(none.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(none[k].count(GS_REG_XYZF3) + none[k].count(GS_REG_XYZF2), 10u);
    EXPECT_EQ(none[k].count(zgs::UV), 10u);
    EXPECT_EQ(wide[k].count(GS_REG_XYZF3) + wide[k].count(GS_REG_XYZF2), 10u);
  }
  // With no band every point is where its texture coordinate is.
  bool moved = false;
  for (const Gif &g : none) {
    const std::vector<u64> uv = g.values(zgs::UV);
    size_t i = 0;
    for (const auto &[reg, v] : g.writes) {
      if (reg != GS_REG_XYZF2 && reg != GS_REG_XYZF3) continue;
      ASSERT_LT(i, uv.size());
      EXPECT_FLOAT_EQ(py(v), float((uv[i] >> 16) & 0x3FFF) / 16.0f);
      ++i;
    }
  }
  // With one, the points inside it move.
  for (const Gif &g : wide) {
    const std::vector<u64> uv = g.values(zgs::UV);
    size_t i = 0;
    for (const auto &[reg, v] : g.writes)
      if (reg == GS_REG_XYZF2 || reg == GS_REG_XYZF3) moved |= py(v) != float((uv[i++] >> 16) & 0x3FFF) / 16.0f;
  }
  EXPECT_TRUE(moved);
}

TEST_F(ScreenEffectDraw, TheGradientIsOneFlatStripFromColourAToColourB) {
  for (s32 orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    const Gif g = joined(draw(recordDrawStrip, record(8, {{4, 0x100}, {5, 1}, {8, 0x10FFFFFF}, {9, 0x70FFFFFF},
                                                           {10, 0}, {11, 0}, {12, 512}, {13, 448}, {14, orientation}})));
    std::vector<std::pair<u32, std::pair<float, float>>> seen;  // colour, then each vertex
    u32 colour = 0;
    for (const auto &[reg, v] : g.writes) {
      if (reg == zgs::RGBAQ) colour = u32(v);
      if (reg == GS_REG_XYZF2 || reg == GS_REG_XYZF3) seen.push_back({colour, {px(v), py(v)}});
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, 0x10FFFFFFu);
    EXPECT_EQ(seen[1].first, 0x10FFFFFFu);
    EXPECT_EQ(seen[2].first, 0x70FFFFFFu);
    EXPECT_EQ(seen[3].first, 0x70FFFFFFu);
    // The colour A side: the left edge across, the top edge down.
    const auto a1 = seen[1].second;
    EXPECT_EQ(a1, orientation == 0 ? std::pair(0.0f, 448.0f) : std::pair(512.0f, 0.0f));
    EXPECT_EQ(seen[3].second, std::pair(512.0f, 448.0f));
  }
}

TEST_F(ScreenEffectDraw, TheSpriteBatchDrawsItsCountOfSpritesWithItsTextureRectangle) {
  const Gif g = joined(draw(spriteBatchDraw, record(20, {{1, 0}, {2, 1}, {3, 0x80FFFFFF}, {4, 0x77}, {5, 3}, {6, 1},
                                                         {8, 10}, {9, 20}, {10, 30}, {11, 40}, {12, 1}, {13, 2},
                                                         {14, 3}, {15, 4}})));
  EXPECT_EQ(g.count(GS_REG_XYZF2), 3u);
  EXPECT_EQ(g.count(GS_REG_XYZF3), 3u);
  const std::vector<u64> uv = g.values(zgs::UV);
  ASSERT_EQ(uv.size(), 6u);
  EXPECT_EQ(uv[0], zgs::uv(2 * 16, 1 * 16));
  EXPECT_EQ(uv[1], zgs::uv(3 * 16, 4 * 16));
  const u64 first = g.values(GS_REG_XYZF3)[0];
  EXPECT_EQ(px(first), 20.0f);
  EXPECT_EQ(py(first), 10.0f);
  EXPECT_EQ(pz(first), 0x77u);
  EXPECT_TRUE(draw(spriteBatchDraw, record(20, {{5, 0}})).empty()) << "count 0";
  EXPECT_TRUE(draw(recordDrawNone, record(21, {{5, 4}})).empty());
}

TEST_F(ScreenEffectDraw, TheAlphaFlagsRecordSetsTheQueuesTestAndExpansion) {
  draw(recordSetAlphaFlags, record(15, {{1, 1}, {2, 1}, {3, 0}}));
  EXPECT_EQ(gsQueueAlphaTest, 1);
  EXPECT_EQ(gsQueueTexAlphaExpand, 0);
  draw(recordSetAlphaFlags, record(15, {{1, 1}, {2, 0}, {3, 1}}));
  EXPECT_EQ(gsQueueAlphaTest, 0);
  EXPECT_EQ(gsQueueTexAlphaExpand, 1);
  draw(recordSetAlphaFlags, record(15, {{1, 0}, {2, 1}, {3, 1}}));
  EXPECT_EQ(gsQueueAlphaTest, 0);
  EXPECT_EQ(gsQueueTexAlphaExpand, 0);
}

// The handlers no request reaches, and the meshes: what each sends.
TEST_F(ScreenEffectDraw, TheOtherHandlersDrawTheirVertexCounts) {
  const struct {
    const char *what;
    RecordDrawHandler h;
    ScreenEffectRecord r;
    size_t kicks;  // drawing vertices
  } cases[] = {
      {"diamond", quadDrawPreset, record(11, {{5, 1}, {6, 1}, {8, 1}, {12, 0}, {13, 0}, {14, 512}, {15, 448}}), 2},
      {"diamond as texture", quadDrawPresetUv, record(12, {{4, 5}, {6, 1}, {8, 0}, {9, 0}, {10, 512}, {11, 448}}), 2},
      {"circles: origin and 2 x 6", circleDrawSegments,
       record(13, {{5, 1}, {6, 1}, {16, 40}, {17, 2}, {20, 6}, {10, 8}, {11, 8}}), 13},
      {"circles: more than 14 angles", circleDrawSegments, record(13, {{5, 1}, {16, 40}, {17, 2}, {20, 15}}), 0},
      {"turning cells: 9 x 6", gridDrawCells,
       record(14, {{5, 1}, {9, 0}, {10, 0}, {11, 512}, {12, 448}, {13, 9}, {14, 6}, {15, 228}, {16, 187}, {17, 350},
                   {18, -100}, {19, -100}, {20, -100}, {21, -100}, {22, -100}, {23, -100}, {26, 0}, {27, 90}}),
       2 * 54},
      {"turning cells: all past the maximum", gridDrawCells,
       record(14, {{5, 1}, {11, 512}, {12, 448}, {13, 9}, {14, 6}, {17, 350}, {18, 200}, {21, 200}, {27, 90}}), 0},
      {"rotating quad twice", quadDrawRotating, record(16, {{5, 2}, {6, 1}, {9, 0}, {10, 100}, {11, 100}}), 4},
      {"jitter mesh 8 x 8", pointGridDraw,
       record(17, {{5, 1}, {6, 1}, {8, 0}, {9, 0}, {10, 512}, {11, 448}, {12, 17}, {14, 17}, {16, 8}}), 8 * 16},
      {"wave mesh 7 x 7", quadOrbitGridDraw,
       record(18, {{5, 1}, {6, 1}, {9, 0}, {10, 0}, {11, 512}, {12, 448}, {13, 4}, {14, 20}, {16, 4}, {17, 20}, {19, 7}}),
       7 * 14},
      {"wavy ring of 35 segments", orbitDrawRing,
       record(10, {{5, 1}, {9, 256}, {10, 224}, {11, 100}, {12, 350}, {13, 184}, {14, 35}, {15, 22}}), 2 * 35},
      {"mesh larger than the grid table", pointGridDraw, record(17, {{5, 1}, {10, 512}, {11, 448}, {16, 51}}), 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const Gif g = joined(draw(c.h, c.r));
    EXPECT_EQ(g.count(GS_REG_XYZF2), c.kicks);
  }
}

}  // namespace
