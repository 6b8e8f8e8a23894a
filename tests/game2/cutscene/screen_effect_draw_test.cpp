// The screen-effect draw handlers read back from the frame packet: the
// packet handlers' register prologue and their sizes, the tunnel's cycling
// radius and disc count, the blur's enlarged copy, the dissolve's cells,
// the turning columns at their maximum angle and the ring wave's strips,
// the handlers' small routines and the additive fade band.
#include "game2/cutscene/screen_effect_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/cutscene/screen_effect.h"
#include "game2/effect/draw_scene.h"
#include "platform/console/gif_tag.h"
#include "screen_effect_rig.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/live_gs.h"
#include "platform/console/gs_lib.h"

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
  // A record's count is script data: one queue's batch at most.
  const Gif many = joined(draw(spriteBatchDraw, record(20, {{5, 0x7FFFFFFF}, {6, 1}, {8, 10}, {10, 30}})));
  EXPECT_EQ(many.count(GS_REG_XYZF2), 256u);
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

// The field menus' direct sprites: one register packet each, into buffer
// 0 from the texture area, at the far depth with the sub-pixel bias.
TEST_F(ScreenEffectDraw, TheDirectSpritesBlendTheTextureAreaIntoBufferZero) {
  sRender.sRenderTextureBase = 0x1A0;
  const u32 clut = (3 + 0x3800) * 32 / 64;
  const struct {
    const char *what;
    void (*draw)();
    u64 tex0, alpha;
    u32 rgba;
  } cases[] = {
      {"fixed alpha", [] { renderSprite(10, 20, 64, 32, 0x30); },
       zgs::tex0(0x1A0 * 32, 8, zgs::PSMCT32, 9, 9, 1, 0, 0, 0, 0), 0x64 | u64(0x30) << 32, 0x80808080},
      {"paletted, destination alpha", [] { renderSpriteClut(10, 20, 64, 32, 3); },
       zgs::tex0(0x1A0 * 32, 8, zgs::PSMT8, 9, 9, 1, 0, clut, 0, 1), 0x54, 0x80808080},
      {"paletted, vertex alpha", [] { renderSpriteClutAlpha(10, 20, 64, 32, 3, 0x40); },
       zgs::tex0(0x1A0 * 32, 8, zgs::PSMT8, 9, 9, 1, 0, clut, 0, 1), 0x44, 0x40808080},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const u32 *m = mark();
    c.draw();
    const std::vector<Gif> g = sent_since(m);
    ASSERT_EQ(g.size(), 1u);
    const Writes want = {{zgs::TEXFLUSH, 0},
                         {zgs::FRAME_1, DISPLAY_BASE | 0x80000},
                         {zgs::TEX0_1, c.tex0},
                         {zgs::ALPHA_1, c.alpha},
                         {zgs::RGBAQ, c.rgba},
                         {zgs::PRIM, 0x156},
                         {zgs::UV, 0},
                         {GS_REG_XYZF2, zgs::xyz2((10 + 1792) * 16 - 8, (20 + 1824) * 16 - 9, 0xFFFFFF)},
                         {zgs::UV, zgs::uv(64 * 16, 32 * 16)},
                         {GS_REG_XYZF2, zgs::xyz2((74 + 1792) * 16 - 8, (52 + 1824) * 16 - 9, 0xFFFFFF)}};
    EXPECT_EQ(g[0].writes, want);
  }
}

TEST_F(ScreenEffectDraw, TheLerpsGoFromAToBByT) {
  const struct {
    f32 a, b, t, want;
  } cases[] = {{0, 10, 0, 0}, {0, 10, 1, 10}, {2, 10, 0.25f, 4}, {10, 0, 0.5f, 5}, {-90, 90, 0.5f, 0}, {0, 180, 2, 360}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.t);
    EXPECT_FLOAT_EQ(recordLerp(c.a, c.b, c.t), c.want);
    EXPECT_FLOAT_EQ(angleLerp(c.a, c.b, c.t), c.want);
  }
}

TEST_F(ScreenEffectDraw, TheAngleWrapTakesOneTurnOffOrOn) {
  // One wrap only: a value more than a turn out stays outside 0-360.
  const struct {
    f32 in, want;
  } cases[] = {{0, 0}, {180, 180}, {360, 360}, {370, 10}, {-10, 350}, {725, 365}, {-400, -40}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_FLOAT_EQ(angleWrap360Copy(c.in), c.want);
    f32 v = c.in;
    angleWrap360(&v);
    EXPECT_FLOAT_EQ(v, c.want);
  }
  // The ring wave's phase goes through it: 30 a call from 350 is 20.
  ringWaveAngle = 350;
  draw(ringWaveGridDraw, ring_wave(300));
  EXPECT_FLOAT_EQ(ringWaveAngle, 20);
  quadOrbitPhaseA = 300, quadOrbitPhaseB = -5;
  draw(quadOrbitGridDraw, record(18, {{4, 0x100}, {5, 1}, {6, 1}, {11, 400}, {12, 400}, {15, 100}, {18, -20}, {19, 2}}));
  EXPECT_FLOAT_EQ(quadOrbitPhaseA, 40);
  EXPECT_FLOAT_EQ(quadOrbitPhaseB, 335);
}

TEST_F(ScreenEffectDraw, ThePointTakesTheRecordsDepthAndTheRingStepChangesNothing) {
  ScreenEffectRecord r = record(10, {{4, 0x1234}});
  ZglVector v{9, 9, 9, 9};
  setPointFromRecord(&v, 12.5f, -3, &r);
  EXPECT_FLOAT_EQ(v.x, 12.5f);
  EXPECT_FLOAT_EQ(v.y, -3);
  EXPECT_FLOAT_EQ(v.z, f32(0x1234));
  EXPECT_FLOAT_EQ(v.w, 1);
  const ScreenEffectRecord before = r;
  orbitRingPhase = 17;
  recordStepRing(&r);
  EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
  EXPECT_FLOAT_EQ(orbitRingPhase, 17);
  // The ring strip's inner and outer points take the two ring colours.
  EXPECT_EQ(recordRingInnerColor(), 0x40808080u);
  EXPECT_EQ(recordRingOuterColor(), 0x40808080u);
  const std::vector<Gif> g = draw(ringStripDraw, ScreenEffectRecord{});
  ASSERT_EQ(g.size(), 1u);
  const std::vector<u64> colours = g[0].values(zgs::RGBAQ);
  EXPECT_EQ(colours.size(), 42u);
  for (u64 c : colours) EXPECT_EQ(c, 0x40808080u);
}

TEST_F(ScreenEffectDraw, TheFadeBandRisesFromTheMiddleLess25AndFallsToTheRightEdge) {
  const u32 colour = 0x80204060;
  const u32 *m = mark();
  renderFadeBand(100, 20, 300, 40, colour);
  const std::vector<Gif> g = sent_since(m);
  ASSERT_EQ(g.size(), 1u);
  // Middle 200: stops at 174.5, 196.5, 202.5 and 299.5, the outer two clear.
  const struct {
    f32 x;
    u32 rgba;
  } stops[] = {{174.5f, 0x204060}, {196.5f, colour}, {202.5f, colour}, {299.5f, 0x204060}};
  Writes want = {{zgs::FRAME_1, DISPLAY_BASE | 0x80000}, {zgs::ALPHA_1, 0x48}};
  for (int i = 0; i < 3; ++i) {
    want.push_back({zgs::PRIM, 0x4C});
    for (int k = i; k <= i + 1; ++k)
      for (int y : {20, 40}) {
        want.push_back({zgs::RGBAQ, stops[k].rgba});
        want.push_back({GS_REG_XYZF2, zgs::xyz2(u32((stops[k].x + 1792) * 16), u32((y + 1824) * 16 - 9), 0xFFFFFF)});
      }
  }
  EXPECT_EQ(g[0].writes, want);
}

// ---- pictures through DMA, VIF1 and the software GS

// A fixture frame of our own: colour bands across, a brightness ramp down.
std::vector<u8> fixture_frame() {
  std::vector<u8> rgb(512 * 448 * 3);
  static const u8 bands[4][3] = {{200, 40, 40}, {40, 180, 60}, {30, 60, 220}, {230, 230, 90}};
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 512; ++x) {
      const u8 *b = bands[(x / 64) % 4];
      for (int c = 0; c < 3; ++c) rgb[(size_t(y) * 512 + x) * 3 + c] = u8(b[c] * (64 + y * 192 / 448) / 256);
    }
  return rgb;
}

u32 rgb_at(const std::vector<u8> &rgb, int x, int y) {
  const u8 *p = &rgb[(size_t(y) * 512 + x) * 3];
  return p[0] | p[1] << 8 | p[2] << 16;
}

class ScreenEffectPicture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    zglRenderInit();
    zglRenderVSyncInterval = 1;
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zglRenderClearSkipOn();  // the frame drawn over is the fixture
    gsQueueCount = 0;
    gsQueueBeginHandler = nullptr;
    gsQueueSetAlphaFlags(0, 0);
    screen_effect_reset_for_tests();
    frame = fixture_frame();
  }
  void TearDown() override { zglRenderClearSkipOff(); }
  // The fixture in the buffer the frame draws into and in the last shown
  // one, then one frame with the requests made; the picture drawn.
  std::vector<u32> step() {
    // In strips: one image transfer holds less than a whole frame.
    constexpr int STRIP = 112;
    for (u32 base : {u32(sRender.sRenderDisplayBase), u32(sRender.sRenderFlipBase)})
      for (int y = 0; y < 448; y += STRIP) {
        const std::vector<u8> strip(frame.begin() + size_t(y) * 512 * 3, frame.begin() + size_t(y + STRIP) * 512 * 3);
        zt::live_gs_upload_rgb(base * 32, 8, strip, 512, STRIP, 0, y);
      }
    zglRenderMove();
    sceGsSyncPath(0, 0);
    const std::vector<u8> rgb = zt::live_gs_read_rgb(sRender.sRenderPrevDispfbBase * 32u, 8, 512, 448, 0, 0);
    std::vector<u32> pic(512 * 448);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = rgb[3 * i] | rgb[3 * i + 1] << 8 | rgb[3 * i + 2] << 16;
    return pic;
  }
  std::vector<u8> frame;
};

// Each channel of the reference: `f` of the fixture's channel and the pixel's x.
template <typename F>
std::vector<u32> reference(const std::vector<u8> &frame, F f) {
  std::vector<u32> want(512 * 448);
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 512; ++x) {
      u32 v = 0;
      for (int c = 0; c < 3; ++c) v |= u32(f(int(frame[(size_t(y) * 512 + x) * 3 + c]), x)) << (8 * c);
      want[size_t(y) * 512 + x] = v;
    }
  return want;
}

TEST_F(ScreenEffectPicture, AFadeToBlackDarkensEveryPixelByItsParameter) {
  const struct {
    s32 parameter;
    int keep;  // of 128
  } cases[] = {{32, 96}, {64, 64}, {128, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.parameter);
    effectRequestToCommand(0, 2, RECORD_FULL_DEPTH, c.parameter);
    const std::vector<u32> got = step();
    const std::vector<u32> want = reference(frame, [&](int v, int) { return v * c.keep / 128; });
    const zt::FrameDiff d = zt::frame_compare(want, got, 512, 448, 2);
    EXPECT_TRUE(d.within()) << zt::frame_report(d);
  }
}

TEST_F(ScreenEffectPicture, AWhiteGradientWipeBrightensFromTheLeftEdgeDown) {
  // Kind 8 with 64: alpha 124 at the left edge to 74 at the right.
  effectRequestToCommand(0, 8, RECORD_FULL_DEPTH, 64);
  const std::vector<u32> got = step();
  const std::vector<u32> want = reference(frame, [](int v, int x) {
    const float a = 124.0f + (74.0f - 124.0f) * (float(x) + 0.5f) / 512.0f;
    return int(float(v) + float(255 - v) * a / 128.0f);
  });
  const zt::FrameDiff d = zt::frame_compare(want, got, 512, 448, 3);
  EXPECT_TRUE(d.within()) << zt::frame_report(d);
}

TEST_F(ScreenEffectPicture, TheTunnelLaysTheLastFrameShrunkTowardItsMiddleOverTheScreen) {
  // Each disc is a fan from the middle: transparent there, alpha 0x23 at
  // its rim, where it shows the last frame's ring of radius 224: the
  // middle stays as it was, and away from it the picture is drawn over.
  effectRequestToCommand(0, 30, RECORD_FULL_DEPTH, 160);  // advance 128 >> 4
  const std::vector<u32> got = step();
  EXPECT_EQ(got[224 * 512 + 256], rgb_at(frame, 256, 224)) << "the middle stays";
  size_t far = 0, changed = 0;
  for (int y = 0; y < 448; y += 5)
    for (int x = 0; x < 512; x += 5) {
      const float dx = float(x) - 256, dy = float(y) - 224;
      if (dx * dx + dy * dy < 150.0f * 150.0f) continue;
      ++far;
      const u32 g = got[size_t(y) * 512 + x], f = rgb_at(frame, x, y);
      changed += g != f;
    }
  EXPECT_GT(changed, far * 3 / 4);
}

TEST_F(ScreenEffectPicture, TheFadeBandAddsItsColourOverTheMiddleOfItsRows) {
  // Added at full alpha between 197 and 202, ramping off toward 175 and
  // 299; the rows outside 20-39 and the band's left, as they were.
  renderFadeBand(100, 20, 300, 40, 0x80203040);
  const std::vector<u32> got = step();
  const auto at = [&](int x, int y) { return got[size_t(y) * 512 + x]; };
  for (int y : {10, 19, 40, 60})
    for (int x : {150, 200, 250}) EXPECT_EQ(at(x, y), rgb_at(frame, x, y)) << x << "," << y;
  for (int x : {120, 173, 300, 400}) EXPECT_EQ(at(x, 30), rgb_at(frame, x, 30)) << x;
  const auto added = [&](int x, int y, int c) {
    return int((at(x, y) >> (8 * c)) & 0xFF) - int((rgb_at(frame, x, y) >> (8 * c)) & 0xFF);
  };
  const int full[3] = {0x40, 0x30, 0x20};
  for (int x : {198, 200, 201})
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(added(x, 30, c), full[c], 2) << x << " " << c;
  // Half way up the left ramp, half way down the right one, near its end.
  EXPECT_NEAR(added(186, 30, 0), 0x40 / 2, 4);
  EXPECT_NEAR(added(251, 30, 0), 0x40 / 2, 4);
  EXPECT_LT(added(292, 30, 0), 0x40 / 4);
}
