// The spiral, spray and sway kinds: the spray's streaks that reach the
// ground at frame 30 and creep on at a third of the speed, the sway's
// trails held at the launch point until the turn, its missiles too low to
// orbit that keep their matrix and still draw, and the spiral's empty first
// frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "mse_kind_rig.h"

namespace {

using mse_rig::entry;
using mse_rig::near3;
using mse_rig::pos_of;

// Fires the spray, sway and spiral kinds and follows them frame by frame against positions
// computed from their starting state. The views are taken once after firing and point into the
// object, so reading them again after a frame gives its new state. Values to compare with are
// therefore copied out before the frame that changes them. The sway tests turn on frame 15, the
// spray test on the landing at frame 29 and the tail's start at frame 91.
class Spirals : public mse_rig::KindRig {};

TEST_F(Spirals, SprayStreaksReachTheGroundAtFrame30AndGoOnAtAThirdOfTheSpeed) {
  MSeObj *o = fire(entry(8));
  ASSERT_NE(o, nullptr);
  MseSprayView v;
  ASSERT_TRUE(mse_spray_for_tests(o, &v));
  // The view points at streak 0, and the same vector of streak s lies s strides further on.
  auto streak = [&](const ZglVector *base, s32 s) { return base[s * v.stride]; };
  ZglVector start[20], v1[20];
  for (s32 s = 0; s < 20; ++s) {
    start[s] = streak(v.head, s), v1[s] = streak(v.v1, s);
    EXPECT_FLOAT_EQ(start[s].y, 30.0f);
    const f32 r = std::hypot(start[s].x, start[s].z);
    EXPECT_GE(r, 1.0f - 1e-4f);
    EXPECT_LE(r, 14.5f + 1e-4f);
  }
  for (s32 f = 0; f <= 120; ++f) {
    ASSERT_EQ(live(), 1) << f;
    const zt::GifTold t = frame_told();
    ASSERT_EQ(t.prims.size(), 140u) << "seven lines a streak";
    EXPECT_EQ(t.prims[0].nloop, 4u);
    // Screen coordinates are in sixteenths of a pixel, so 32 is the two pixels between the left
    // and the right copy.
    EXPECT_EQ(t.prims[1].v[0].x + 32, t.prims[2].v[0].x) << "the copies one pixel either side";
    // Distance in frames of full speed: 30 after frame 29, then 0.333 more each frame. From height
    // 30 to the ground in 30 frames means a fall of about 1 a frame.
    const f32 moved = f < 30 ? (f32)(f + 1) : 30.0f + 0.333f * (f32)(f - 29);
    for (s32 s = 0; s < 20; ++s) {
      const ZglVector h = streak(v.head, s), tl = streak(v.tail, s);
      EXPECT_NEAR(h.y, 30.0f + v1[s].y * moved, 2e-3) << "frame " << f;
      EXPECT_NEAR(h.x, start[s].x + v1[s].x * moved, 2e-3) << "frame " << f;
      if (f == 29) EXPECT_NEAR(h.y, 0.0f, 1e-3) << "on the ground";
      // The tail waits at the start through frame 90 and then moves at full speed, with no
      // slowing, reaching the ground at frame 120.
      EXPECT_NEAR(tl.y, f <= 90 ? 30.0f : 30.0f + v1[s].y * (f32)(f - 90), 2e-3) << "frame " << f;
    }
  }
  EXPECT_EQ(live(), 0) << "released after frame 120";
}

TEST_F(Spirals, SwayTrailsHoldAtTheLaunchPointUntilTheTurnThenJumpAndFollow) {
  MSeObj *o = fire(entry(10, actor(0, 0, 0, 1, 0.2f)));
  ASSERT_NE(o, nullptr);
  MseSwayView v;
  ASSERT_TRUE(mse_sway_for_tests(o, &v));
  ZglVector before[5];
  for (s32 f = 0; f <= 20; ++f) {
    // Trails take the position a missile had before the frame moved it, so both it and the old
    // trail head are saved first.
    for (int m = 0; m < 5; ++m) before[m] = pos_of(*v.missile[m]);
    ZglVector lastHead[5];
    for (int m = 0; m < 5; ++m) lastHead[m] = v.trail[m][0];
    size_t models = 0;
    frame_told(&models);
    EXPECT_EQ(models, 5u);
    for (int m = 0; m < 5; ++m)
      for (int k = 0; k < 7; ++k) {
        const ZglVector &p = v.trail[m][k];
        if (f < 15) ASSERT_TRUE(near3(p, v.launch, 0)) << "frame " << f;
        else if (f == 15) ASSERT_TRUE(near3(p, before[m], 0)) << "all seven at the missile, point " << k;
        else if (k == 0) ASSERT_TRUE(near3(p, before[m], 0)) << "frame " << f;
        else if (k == 1) ASSERT_TRUE(near3(p, lastHead[m], 0)) << "frame " << f;
      }
  }
}

TEST_F(Spirals, SwayMissilesTooLowAtTheTurnKeepTheirMatrixAndStillDraw) {
  s32 low = 0, high = 0;
  for (u32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    MSeObjInit();
    MMathRandomSeed(seed);
    MSeObj *o = fire(entry(10, actor(0, 0, 0, 1, 0)));
    ASSERT_NE(o, nullptr);
    MseSwayView v;
    ASSERT_TRUE(mse_sway_for_tests(o, &v));
    // Runs frames 0 to 14, so the matrices copied next are those the turn at frame 15 starts from.
    for (s32 f = 0; f < 15; ++f) frame();
    ZglMatrix atTurn[5];
    for (int m = 0; m < 5; ++m) atTurn[m] = *v.missile[m];
    for (s32 f = 15; f < 40; ++f) {
      size_t models = 0;
      const zt::GifTold t = frame_told(&models);
      EXPECT_EQ(models, 5u) << "every missile draws";
      EXPECT_EQ(t.prims.size(), 5u);
    }
    for (int m = 0; m < 5; ++m) {
      // The height is the matrix's y translation; at 0.02 or below the missile must stay as it is.
      const bool stays = atTurn[m].m[3][1] <= 0.02f;
      (stays ? low : high) += 1;
      // Comparing all bytes covers the rotation too: a missile turning on the spot would count as
      // changed.
      const bool same = std::memcmp(&atTurn[m], v.missile[m], sizeof atTurn[m]) == 0;
      EXPECT_EQ(same, stays) << "seed " << seed << " missile " << m;
    }
  }
  // Six seeds of five missiles give 30 heights, and both outcomes must occur or one branch was
  // never tried.
  EXPECT_GT(low, 0);
  EXPECT_GT(high, 0);
}

TEST_F(Spirals, TheSpiralDrawsNothingOnItsFirstFrameAndEndsAfterFrame34) {
  MSeObj *o = fire(entry(2, actor(0, 0, 0, 0, 0), actor(1, 0.5f, 0, 3, 0)));
  ASSERT_NE(o, nullptr);
  for (s32 f = 0; f <= 34; ++f) {
    ASSERT_EQ(live(), 1);
    const zt::GifTold t = frame_told();
    if (f == 0) {
      // The eight strips are sent even now, but each holds a single pair with both vertices on one
      // point, so nothing is covered.
      ASSERT_EQ(t.prims.size(), 8u);
      for (const zt::GifPrim &p : t.prims) {
        ASSERT_EQ(p.nloop, 1u) << "one pair makes no triangle";
        EXPECT_EQ(p.v[0].x, p.v[1].x);
        EXPECT_EQ(p.v[0].y, p.v[1].y);
      }
    } else if (f == 5) {
      ASSERT_EQ(t.prims.size(), 8u);
      // One pair is added a frame, so frame 5 has six.
      EXPECT_EQ(t.prims[0].nloop, 6u);
      // Vertices 2 and 3 are the two edges of the second pair. Packing x and y into one number
      // makes a difference in either coordinate enough.
      EXPECT_NE(t.prims[0].v[2].x * 65536 + t.prims[0].v[2].y, t.prims[0].v[3].x * 65536 + t.prims[0].v[3].y)
          << "a lit sample inside the window has its width";
      EXPECT_EQ(t.prims[0].v[2].rgba[3], 192u);
      EXPECT_EQ(t.prims[0].v[3].rgba[3], 48u);
    }
  }
  EXPECT_EQ(live(), 0);
}

}  // namespace
