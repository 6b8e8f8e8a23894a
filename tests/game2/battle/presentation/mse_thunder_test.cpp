// The thunder and wave kinds: the glow quads of every age on the path, a
// quad with a corner behind the camera dropped with its angle still drawn,
// the overshooting thunder's end beyond actor C, and the wave's bases from
// A to B with the arc offset at both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "mse_kind_rig.h"

namespace {

using mse_rig::entry;
using mse_rig::near3;

class Thunders : public mse_rig::KindRig {};

TEST_F(Thunders, GlowQuadsOfEveryAgeOnThePathTwoEach) {
  MSeObj *o = fire(entry(3, actor(0, 0, 0, 0, 0), actor(1, 0.3f, 0, 3, 0)));
  ASSERT_NE(o, nullptr);
  // Fixed counts checked beside the formula in the loop, so that an error in the formula cannot
  // hide.
  const struct {
    s32 counter;
    size_t quads;
  } told[] = {{0, 2}, {1, 4}, {3, 8}, {24, 8}, {25, 6}, {27, 2}};
  size_t at = 0;
  for (s32 c = 0; c <= 27; ++c) {
    ASSERT_EQ(live(), 1);
    size_t models = 0;
    const zt::GifTold t = frame_told(&models);
    EXPECT_EQ(models, c <= 24 ? 10u : 0u) << "six and four sparks at the head";
    size_t ages = 0;
    // Four ages are drawn at once, each a frame behind the last, and each counts while it lies
    // within 0 to 24. At counter 1 the ages 1 and 0 give four quads; at 25 the ages 24, 23 and 22
    // give six; at 27 only 24 is left, giving two.
    for (s32 g = 0; g < 4; ++g) ages += (c - g >= 0 && c - g <= 24);
    ASSERT_EQ(t.prims.size(), 2 * ages) << c;
    EXPECT_EQ(zt::gif_writes(t, GS_REG_TEX0_1).size(), 2 * ages);
    if (at < std::size(told) && told[at].counter == c) EXPECT_EQ(t.prims.size(), told[at++].quads) << c;
    for (const zt::GifPrim &p : t.prims) {
      EXPECT_EQ(p.prim, MEF_PRIM_SPRITE);
      EXPECT_EQ(p.v[0].rgba[3], 64u);
    }
  }
  // The index moves on only when a listed counter is met, so this proves no row was skipped.
  EXPECT_EQ(at, std::size(told));
  EXPECT_EQ(live(), 0) << "released after frame 27";
}

TEST_F(Thunders, AQuadWithACornerBehindTheCameraIsDroppedAndItsAngleStillDrawn) {
  struct Case {
    ZglVector at;
    s32 kept;
  } cases[] = {{{0, 0.5f, -6.0f, 1}, 0}, {{0, 0, 1, 1}, 1}};
  for (const Case &c : cases) {
    // Both quad builders must keep the same rule.
    for (auto append : {MEfAppendThunderQuad25, MEfAppendThunderQuad31}) {
      std::vector<u128> buf(64);
      MGsGP gp;
      MGsGPInit(&gp, buf.data(), (u32)buf.size());
      MMathRandomSeed(99);
      // This draw stands for the angle the builder takes, so the value after it is what the
      // generator must give next. Seeding again replays the sequence with the builder in its
      // place.
      MMathMakeRandom2PI();
      const f32 next = MMathMakeRandom2PI();
      MMathRandomSeed(99);
      // The return value is the number of quads kept, and it must agree with the sprites and
      // texture writes found in the packet.
      EXPECT_EQ(append(&gp, 0x55, &c.at, 1.0f), c.kept);
      EXPECT_EQ(MMathMakeRandom2PI(), next) << "one angle drawn either way";
      const u32 *w = reinterpret_cast<const u32 *>(gp.start);
      const zt::GifTold t = zt::gif_told(std::vector<u32>(w, w + 4 * gp.written));
      EXPECT_EQ(t.prims.size(), (size_t)c.kept);
      EXPECT_EQ(zt::gif_writes(t, GS_REG_TEX0_1), std::vector<u64>(c.kept, 0x55));
    }
  }
}

TEST_F(Thunders, TheOvershootingThunderEndsFortyPercentPastCMovedSidewaysBy04To19) {
  const ZglVector b = {0.5f, 0, 0, 1}, c = {1.5f, 0, 2.5f, 1};
  ZorvActor *ab = actor(0, b.x, b.y, b.z, 0.4f), *ac = actor(1, c.x, c.y, c.z, 0);
  // The end before its sideways move: x is 0.5 + 1.4 * 1 = 1.9 and z is 1.4 * 2.5 = 3.5.
  const ZglVector over = {b.x + 1.4f * (c.x - b.x), b.y + 1.4f * (c.y - b.y), b.z + 1.4f * (c.z - b.z), 1};
  const ZglVector dir = {c.x - b.x, c.y - b.y, c.z - b.z, 0};
  // Both start outside the expected range of 0.4 to 1.9, so the first seed replaces them.
  f32 least = 9, most = 0;
  for (u32 seed = 1; seed <= 40; ++seed) {
    MSeObjInit();
    MMathRandomSeed(seed);
    MSeObj *o = fire(entry(4, ab, ac));
    ASSERT_NE(o, nullptr);
    MseThunderView v;
    ASSERT_TRUE(mse_thunder_for_tests(o, &v));
    ASSERT_EQ(v.count, 31);
    const ZglVector side = {v.end.x - over.x, v.end.y - over.y, v.end.z - over.z, 0};
    const f32 r = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
    // The dot product divided by the distance from B to C is the part of the shift along the path;
    // near 0 means the shift is purely sideways.
    const f32 along = (side.x * dir.x + side.y * dir.y + side.z * dir.z) / MMathCalcDist(&b, &c);
    EXPECT_NEAR(along, 0.0f, 5e-3) << "sideways, seed " << seed;
    least = std::min(least, r), most = std::max(most, r);
    EXPECT_TRUE(near3(v.samples[0], b)) << "from actor B";
    EXPECT_TRUE(near3(v.samples[30], v.end, 1e-3f)) << "to the end";
  }
  EXPECT_GE(least, 0.4f - 5e-3f);
  EXPECT_LE(most, 1.9f + 5e-3f);
  EXPECT_LT(least, 0.8f) << "the spread is used";
  EXPECT_GT(most, 1.5f);
}

TEST_F(Thunders, TheWavesBasesRunFromAToBWithArcOffset01AtBothEnds) {
  ZorvActor *a = actor(0, 0, 0, 0, 0), *c = actor(1, 0, 0, 4, 0);
  MSeFireEntry e = entry(7, a, c);
  // The offset moves the start to (0.5, 1, 0) although actor A stands at the origin.
  e.offset[0] = 0.5f, e.offset[1] = 1.0f;
  MSeObj *o = fire(e);
  ASSERT_NE(o, nullptr);
  MseWaveView v;
  ASSERT_TRUE(mse_wave_for_tests(o, &v));
  const ZglVector A = {0.5f, 1.0f, 0, 1}, B = {0, 0, 4, 1};
  EXPECT_TRUE(near3(v.base[0], A, 1e-5f));
  EXPECT_TRUE(near3(v.base[25], B, 1e-5f));
  EXPECT_NEAR(v.offset[0].x, 0.1f, 1e-6);
  EXPECT_NEAR(v.offset[25].x, 0.1f, 1e-5);
  // The arc's height is 0.375 of the distance: about 4.153 gives 1.557. At base 13 the sine is
  // about 0.998, so the offset is near 1.654 with the 0.1 added.
  const f32 h = 0.375f * MMathCalcDist(&A, &B);
  EXPECT_NEAR(v.offset[13].x, h * std::sin(13.0f / 25.0f * 3.1415927f) + 0.1f, 1e-4);
  // Ease in and out: the first and last steps are the shortest.
  EXPECT_LT(MMathCalcDist(&v.base[0], &v.base[1]), MMathCalcDist(&v.base[12], &v.base[13]) / 4);
  s32 frames = 0;
  // The limit of 40 ends the loop even if the wave is never released.
  while (live() && frames < 40) {
    const zt::GifTold t = frame_told();
    if (frames == 0) {
      // Ten times four ribbons is 40, so index 40 is the first line.
      ASSERT_EQ(t.prims.size(), 50u) << "ten arcs of four ribbons, then ten lines";
      EXPECT_EQ(t.prims[0].nloop, 2u) << "two samples enter a frame";
      EXPECT_EQ(t.prims[40].prim, MEF_PRIM_LINES);
    }
    ++frames;
  }
  EXPECT_EQ(frames, 24);
}

}  // namespace
