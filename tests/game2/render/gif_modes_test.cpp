// The distortion modes and the glow pass, decoded from the frame packet:
// vertex counts and transfer sizes, texel and position rules, the paused
// radial blur, the jitter grid's fixed column and the modes whose
// intensity may fall below 0.
#include "game2/render/gif_modes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/screen/gs_reg.h"
#include "game2/field/game_work.h"
#include "game2/render/gif_rig.h"
#include "game2/render/gif_state.h"

namespace {

using namespace zt;

// Draws one mode at a time into the rig's packet and decodes what was sent. The pause flag is
// global and freezes the radial blur, so the flags are cleared on both sides of each test.
class GifModes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gif_rig_reset());
    gameWork.flags = 0;
  }
  void TearDown() override { gameWork.flags = 0; }
  // The tags of the transfers after the context's set-up.
  static std::vector<GifTagSpan> drawn(const std::vector<u32> &w) {
    // Set-up transfers have lower PRIM values than the effects' own strips and fans, so the value
    // alone separates them.
    std::vector<GifTagSpan> t = gif_rig_tags(w), out;
    for (const GifTagSpan &s : t)
      if (s.prim >= 0x15B) out.push_back(s);
    return out;
  }
};

// Screen pixels to GS positions: the origin is added, the unit is a sixteenth of a pixel and half
// a pixel is taken off. gx(0) is 1792 * 16 - 8 = 28664.
u32 gx(s32 x) { return (u32)((x + 1792) * 16 - 8); }
// Takes off 9 rather than 8, a sixteenth more than half a pixel, so gy(0) is 1824 * 16 - 9 =
// 29175.
u32 gy(s32 y) { return (u32)((y + 1824) * 16 - 9); }

TEST_F(GifModes, TheRadialBlurFanHasAVertexEveryFourPixelsBelowAStepOfFour) {
  // The edge of a 512 by 448 screen is 1920 pixels round. At a step of 4 that is 480 vertices,
  // plus the centre and the closing one: 482. At 8 it is 240 + 2 = 242, and steps below 4 count as
  // 4.
  struct Case {
    s32 step;
    u32 nloop;
  } cases[] = {{0, 482}, {3, 482}, {4, 482}, {8, 242}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    // Comes before the field writes, as it starts the effect afresh: the intensity is back at 1 in
    // each round, so one draw always ends at 0.9.
    gifStateSetMode(0);
    gifStatus.param[0] = c.step;
    gifStatus.centerX = 256, gifStatus.centerY = 224;
    gifStatus.decrease = 0.1f;
    const u32 *mark = pxy_rig_mark();
    gifStateDrawRadialBlur(zglPacketGetCurrent());
    const auto w = gif_rig_words(mark);
    const auto t = drawn(w);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].prim, 0x15Du);
    EXPECT_EQ(t[0].nloop, c.nloop);
    // Two quadwords a vertex and one for the tag.
    EXPECT_EQ(t[0].qwc, 2 * c.nloop + 1);
    const GifTold told = gif_rig_told(mark);
    const auto &v = told.prims.back().v;
    ASSERT_EQ(v.size(), c.nloop);
    EXPECT_EQ(v[0].x, gx(256));
    EXPECT_EQ(v[0].u, 256u * 16) << "the centre samples itself";
    EXPECT_EQ(v[1].x, v.back().x);
    EXPECT_EQ(v[1].u, v.back().u) << "closed on the first edge vertex";
    // Zoom toward the centre by 0.9 to 0.99.
    const f32 f = (f32)((s32)v[1].u - 256 * 16) / (f32)(0 - 256 * 16);
    // The first edge vertex lies at x = 0, so its distance from the centre is 4096 sixteenths. A
    // scale of 0.9 puts its texel at about 410, and the tolerance covers rounding to whole
    // sixteenths.
    EXPECT_GE(f, 0.9f - 1e-3f);
    EXPECT_LE(f, 0.99f + 1e-3f);
    EXPECT_FLOAT_EQ(gifStatus.intensity, 0.9f);
  }
}

TEST_F(GifModes, APausedRadialBlurKeepsItsScalesAndIntensity) {
  gifStateSetMode(0);
  gifStatus.decrease = 0.1f;
  gifStateDrawRadialBlur(zglPacketGetCurrent());
  const f32 first = gifBlurScales[7];
  gameWork.flags |= GAME_FLAG_PAUSE;
  const u32 *mark = pxy_rig_mark();
  gifStateDrawRadialBlur(zglPacketGetCurrent());
  gifStateDrawRadialBlur(zglPacketGetCurrent());
  EXPECT_EQ(gifBlurScales[7], first);
  // Three draws have run, but only the one before the pause took its 0.1 off.
  EXPECT_FLOAT_EQ(gifStatus.intensity, 0.9f);
  const GifTold t = gif_rig_told(mark);
  ASSERT_EQ(t.prims.size(), 4u) << "set-up and fan, twice";
  // Primitives 1 and 3 are the two fans. Equal texels in every vertex show that all the scales
  // were kept, not just the one sampled above.
  for (size_t i = 0; i < t.prims[1].v.size(); ++i) ASSERT_EQ(t.prims[1].v[i].u, t.prims[3].v[i].u) << i;
}

TEST_F(GifModes, TheRingDrawsTwoStripsOfNinetyPairsWithTheEdgesAlphaByParameterZero) {
  for (s32 inner : {0, 1}) {
    SCOPED_TRACE(inner);
    gifStateSetMode(1);
    gifStatus.effectAlpha = 100;
    gifStatus.decrease = 0.5f;
    gifStatus.centerX = 256, gifStatus.centerY = 224;
    // Word 0 chooses which edge carries the alpha, word 1 is the inner radius and word 2 the width
    // of the first band.
    gifStatus.param[0] = inner, gifStatus.param[1] = 40, gifStatus.param[2] = 20, gifStatus.param[3] = 30;
    gifStatus.blur = 6;
    const u32 *mark = pxy_rig_mark();
    gifStateDrawRing(zglPacketGetCurrent());
    const auto t = drawn(gif_rig_words(mark));
    ASSERT_EQ(t.size(), 2u);
    for (const GifTagSpan &s : t) {
      // Ninety pairs and the first one repeated to close the ring: 91 * 2 = 182 vertices, at three
      // quadwords each plus the tag 547.
      EXPECT_EQ(s.nloop, 182u);
      EXPECT_EQ(s.qwc, 547u);
    }
    const GifTold told = gif_rig_told(mark);
    const auto &a = told.prims[1].v, &b = told.prims[2].v;
    EXPECT_EQ(a[0].rgba[3], inner ? 100u : 0u);
    EXPECT_EQ(a[1].rgba[3], inner ? 0u : 100u);
    // Angle 0: inner at radius 40, outer at 60 sampling 6 pixels nearer.
    EXPECT_EQ(a[0].x, gx(296));
    EXPECT_EQ(a[1].x, gx(316));
    // The texel lies 6 pixels, the blur, nearer the centre than the vertex: 316 is 256 + 40 + 20,
    // sampled at 310. Texels do not get the half pixel that gx takes off.
    EXPECT_EQ(a[1].u, (316u - 6) * 16);
    EXPECT_EQ(a[180].x, a[0].x) << "the first pair repeated";
    EXPECT_EQ(b[0].x, a[1].x) << "the second band starts on the first's outer edge";
    EXPECT_EQ(b[0].u, a[1].u);
    // The outermost edge has the alpha of the innermost, so across the two bands it runs 0, 100, 0
    // or 100, 0, 100.
    EXPECT_EQ(b[1].rgba[3], a[0].rgba[3]);
    // Both strips belong to one draw, so the decrease is taken once.
    EXPECT_EQ(gifStatus.intensity, 0.5f);
  }
}

TEST_F(GifModes, TheJitterGridHasFiftyTwoColumnsAndFortyFiveRowsAndNeverMovesTheLeftEdge) {
  gifStateSetMode(3);
  gifStatus.blur = 8;
  gifStatus.decrease = 0.25f;
  const u32 *mark = pxy_rig_mark();
  gifStateDrawJitterGrid(zglPacketGetCurrent());
  const auto t = drawn(gif_rig_words(mark));
  ASSERT_EQ(t.size(), 45u);
  for (const GifTagSpan &s : t) ASSERT_EQ(s.nloop, 104u);
  const GifTold told = gif_rig_told(mark);
  bool jittered = false;
  // Starts at 1 because primitive 0 belongs to the set-up.
  for (size_t r = 1; r < told.prims.size(); ++r) {
    const auto &v = told.prims[r].v;
    EXPECT_EQ(v[0].u, 0u) << "row " << r;
    EXPECT_EQ(v[1].u, 0u) << "row " << r;
    for (size_t k = 0; k < v.size(); ++k) {
      // Vertices come in pairs, one pair a column and 10 pixels between columns, so the last pair,
      // k = 102, is at x = 510.
      const u32 x = (u32)((k / 2) * 10);
      ASSERT_EQ(v[k].x, gx((s32)x));
      ASSERT_GE(v[k].u, x * 16);
      // A blur of 8 moves a texel right by less than 8 pixels and never left; the position itself
      // stays on the grid.
      ASSERT_LT(v[k].u, (x + 8) * 16);
      jittered |= v[k].u != x * 16;
    }
  }
  // The range checks alone would pass a grid without any jitter, so at least one texel has to have
  // moved.
  EXPECT_TRUE(jittered);
  for (const GifVertex &v : told.prims[1].v) EXPECT_TRUE(v.v == 0 || v.v == 160) << v.v;
  EXPECT_EQ(gifStatus.intensity, 0.75f);
}

TEST_F(GifModes, AJitterGridBlurOfZeroBecomesOneAndAddsNoJitter) {
  gifStateSetMode(3);
  gifStatus.blur = 0;
  const u32 *mark = pxy_rig_mark();
  gifStateDrawJitterGrid(zglPacketGetCurrent());
  // The corrected value is written back to the shared state, not just used for this draw.
  EXPECT_EQ(gifStatus.blur, 1);
  const GifTold told = gif_rig_told(mark);
  for (size_t r = 1; r < told.prims.size(); ++r)
    for (size_t k = 0; k < told.prims[r].v.size(); ++k) {
      const GifVertex &v = told.prims[r].v[k];
      ASSERT_EQ(v.u, (u32)(k / 2) * 160);
      // Strip r joins rows r - 1 and r, 160 sixteenths apart: for r = 3 the odd vertices are at 3
      // * 160 = 480.
      ASSERT_EQ(v.v, (u32)(r - 1 + k % 2) * 160);
    }
}

// Both may take the intensity below 0: one more draw, then none.
TEST_F(GifModes, TheCameraAndShearedQuadsDrawOnceMoreWhenTheDecreaseExceedsTheIntensity) {
  for (s32 mode : {2, 4}) {
    SCOPED_TRACE(mode);
    gifStateSetMode(mode);
    gifStatus.intensity = 0.3f;
    gifStatus.decrease = 0.5f;
    gifStatus.param[0] = 10, gifStatus.param[1] = -20, gifStatus.param[2] = 30, gifStatus.param[3] = 0;
    const u32 *mark = pxy_rig_mark();
    // Called through the mode table, so the test also ties each mode number to its draw function.
    gifStateEffectDraws[mode](zglPacketGetCurrent());
    const auto t = drawn(gif_rig_words(mark));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].qwc, 9u);
    // 0.3 - 0.5 is not held at 0, and a negative intensity is what makes the next call send no
    // words at all.
    EXPECT_FLOAT_EQ(gifStatus.intensity, -0.2f);
    const u32 *again = pxy_rig_mark();
    gifStateEffectDraws[mode](zglPacketGetCurrent());
    EXPECT_TRUE(gif_rig_words(again).empty());
  }
}

TEST_F(GifModes, TheShearedQuadMovesItsCornersByTheParametersTimesIntensity) {
  gifStateSetMode(4);
  // Set after the mode, which would otherwise put its own starting intensity in place of this one.
  gifStatus.intensity = 0.5f;
  gifStatus.param[0] = 10, gifStatus.param[1] = -20, gifStatus.param[2] = 30, gifStatus.param[3] = 4;
  const u32 *mark = pxy_rig_mark();
  gifStateDrawFadeQuad(zglPacketGetCurrent());
  const GifTold told = gif_rig_told(mark);
  const auto &v = told.prims.back().v;
  ASSERT_EQ(v.size(), 4u);
  // Parameters 0 and 1 shift the top corners and 2 and 3 the bottom ones, each times 0.5: 10 gives
  // 5, -20 gives -10, so the right corner is at 511 + 5 = 516 and the lowest row at 447 + 2 = 449.
  EXPECT_EQ(v[0].x, gx(5));
  EXPECT_EQ(v[0].y, gy(-10));
  EXPECT_EQ(v[1].x, gx(516));
  EXPECT_EQ(v[2].x, gx(15));
  EXPECT_EQ(v[3].y, gy(449));
  // Only positions move; the texels stay on the picture's corners, which is what shears it.
  EXPECT_EQ(v[3].u, 511u * 16);
}

TEST_F(GifModes, TheGlowPassBlursInThreeSizesWithStrengthsFromItsDivisor) {
  const u32 *mark = pxy_rig_mark();
  gifStateDrawBlurFrame(zglPacketGetCurrent());
  const GifTold t = gif_rig_told(mark);
  std::vector<u64> fixes;
  // The fixed blend factor sits in the upper half of the GS ALPHA register.
  for (u64 a : gif_writes(t, zgs::ALPHA_1)) fixes.push_back(a >> 32);
  // Steps 1, 3, 4 (8 quads), 6, 7 (8), 9, 10 (4), 11.
  std::vector<u64> want = {127, 13};
  want.insert(want.end(), 8, 13);
  want.push_back(128);
  want.insert(want.end(), 8, 19);
  want.push_back(128);
  want.insert(want.end(), 4, 26);
  want.push_back(127);
  // The whole list is compared, so the order of the steps and the number of quads in each are
  // checked along with the strengths.
  EXPECT_EQ(fixes, want);
  const auto frames = gif_writes(t, zgs::FRAME_1);
  EXPECT_EQ(frames.front(), (RIG_DISPLAY | 0x80000ull) | 0xFF000000ull << 32) << "alpha kept";
  // The upper half is the write mask. Left set, it would keep later drawing from changing the
  // alpha.
  EXPECT_EQ(frames.back(), RIG_DISPLAY | 0x80000ull) << "left unmasked";
  // The last blur's four quads, two pixels out on the diagonals.
  const auto xy = gif_writes(t, 0x04);
  // The index below counts back from an unsigned size, so a short list has to stop the test here.
  ASSERT_GE(xy.size(), 12u);
  EXPECT_EQ(xy[xy.size() - 4], zgs::xyz2(gx(-2), gy(-2), 0));
}

}  // namespace
