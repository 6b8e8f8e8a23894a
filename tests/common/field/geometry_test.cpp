// The field geometry both games share: angles, distances, points along
// lines and arcs, turns, crossings, random ranges and the looped spline.
#include "common/field/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "support/capture.h"
#include "support/spline_file.h"

namespace {

constexpr f32 PI = 3.1415927f, TWO_PI = 6.2831855f;

ZglVector v(f32 x, f32 y, f32 z) { return {x, y, z, 1.0f}; }

TEST(GeometryShared, AnglesWrapIntoRange) {
  struct Case {
    f32 in, out;
  };
  // The range includes -PI and excludes PI, so PI itself comes back as -PI. Infinity and NaN have
  // no remainder and give 0.
  const Case cases[] = {
      {0.0f, 0.0f},     {4.0f, 4.0f - TWO_PI}, {-4.0f, -4.0f + TWO_PI}, {PI, -PI}, {-PI, -PI}, {10 * TWO_PI + 1, 1},
      {INFINITY, 0.0f}, {NAN, 0.0f},
  };
  for (const Case &c : cases) EXPECT_NEAR(Get_Decimal_Surplus_for_Radius(c.in), c.out, 1e-4) << c.in;
  // At 1e30 neighbouring floats lie far more than a turn apart, so taking off one turn at a time
  // would never change the value and would not end.
  const f32 far = Get_Decimal_Surplus_for_Radius(1e30f);
  EXPECT_GE(far, -PI);
  EXPECT_LT(far, PI) << "a far angle ends in range, and soon";
}

TEST(GeometryShared, AnglesDistancesAndPoints) {
  // Angles start at 0 along +z and grow towards +x: east is 2 away in x and gives PI / 2, north is
  // 3 away in z and gives 0.
  const ZglVector o = v(1, 5, 1), east = v(3, 0, 1), north = v(1, 0, 4);
  EXPECT_NEAR(Get_Angle(&o, &east), PI / 2, 1e-6);
  EXPECT_NEAR(Get_Angle(&o, &north), 0.0f, 1e-6);
  // The given yaw is subtracted before wrapping: 1.5708 + 3 = 4.5708, less one turn is -1.7124.
  EXPECT_NEAR(Get_Angle_Relative(&o, &east, -3.0f), PI / 2 + 3.0f - TWO_PI, 1e-5) << "one turn back into range";
  EXPECT_NEAR(Get_Angle_Relative(&o, &north, 3.5f), -3.5f + TWO_PI, 1e-5);
  // The ground distance uses 3 in x and 4 in z and gives 5; the height difference of 103 counts
  // only in the 3D one.
  const ZglVector a = {1, 100, 1, 1}, b = {4, -3, 5, 1};
  EXPECT_FLOAT_EQ(Get_Distance(&a, &b), 5.0f) << "on the ground";
  EXPECT_FLOAT_EQ(Get_Distance(&b, &b), 0.0f);
  EXPECT_FLOAT_EQ(Get_Distance3D(&a, &b), sqrtf(25.0f + 103.0f * 103.0f));
  ZglVector p;
  Get_Point_By_AngleLength(&o, &p, PI / 2, 2.0f);
  EXPECT_NEAR(p.x, 3.0f, 1e-6);
  EXPECT_NEAR(p.z, 1.0f, 1e-6);
  EXPECT_EQ(p.y, 5.0f);
  EXPECT_EQ(p.w, 1.0f);
  ZglVector same = o;
  // Input and output may be the same vector, so a caller can move a point without a copy.
  Get_Point_By_AngleLength(&same, &same, 0.0f, 1.0f);
  EXPECT_EQ(same.z, 2.0f) << "in place";
}

TEST(GeometryShared, MiddlePointsAndTheArc) {
  // The two w values differ on purpose: half way, the straight version sets w to 1 while the arc
  // gives 0.5.
  const ZglVector from = {0, 1, 0, 0}, to = {10, 3, -10, 1};
  ZglVector p;
  Get_MiddlePoint(&from, &to, 5, 10, &p);
  EXPECT_EQ(p.x, 5.0f);
  EXPECT_EQ(p.y, 2.0f);
  EXPECT_EQ(p.w, 1.0f);
  Get_MiddlePoint(&from, &to, 10, 10, &p);
  EXPECT_EQ(p.z, -10.0f);
  Get_MiddlePoint(&from, &to, 3, 0, &p);
  EXPECT_EQ(p.x, 10.0f) << "no count: the target";
  struct Arc {
    s32 step, count;
    f32 y;
  };
  // The arc adds height * (1 - (d / half)^2) to the straight line, d being the steps from the
  // middle. Step 2 of 10 has half 5 and d 3: 1.4 + 2 - 2 * 9 / 25 = 2.68. Half is a whole number,
  // so with a count of 3 step 1 is already the top, and a count of 1 adds no arc. A count of 0
  // gives the target.
  const Arc arcs[] = {{5, 10, 2.0f + 2.0f}, {0, 10, 1.0f}, {10, 10, 3.0f}, {2, 10, 1.4f + 2.0f - 9.0f * 2 / 25},
                      {0, 1, 1.0f},       {1, 3, 1.0f + 2.0f / 3 + 2.0f}, {2, 0, 3.0f}};
  for (const Arc &a : arcs) {
    EXPECT_EQ(Get_MiddlePoint_Parabora(&from, &to, a.step, a.count, 2.0f, &p), a.step);
    EXPECT_NEAR(p.y, a.y, 1e-5) << a.step << "/" << a.count;
  }
  Get_MiddlePoint_Parabora(&from, &to, 5, 10, 2.0f, &p);
  EXPECT_NEAR(p.w, 0.5f, 1e-6) << "w is interpolated too";
}

TEST(GeometryShared, TurnsTheShortWayRound) {
  struct Case {
    f32 current, target, divisor, want;
  };
  // In the first row the direct difference is -6, so the short way is 6.2832 - 6 = 0.2832 forward.
  // Half of that leads to 3.1416, which wraps to -3.1416.
  const Case cases[] = {
      {3.0f, -3.0f, 2, 3.0f + (TWO_PI - 6.0f) / 2 - TWO_PI},  // across +-pi, then wrapped
      {-3.0f, 3.0f, 2, -3.0f - (TWO_PI - 6.0f) / 2 + TWO_PI},
      {0.0f, 1.0f, 2, 0.5f},
      {1.0f, 1.0f, 2, 1.0f},
      {0.0f, 2.0f, 0, 2.0f},  // no divisor: all the way
  };
  for (const Case &c : cases)
    EXPECT_NEAR(Get_Cursol_by_Reduce_Speed_Angle_Loop(c.current, c.target, c.divisor), c.want, 1e-5)
        << c.current << " " << c.target;
  EXPECT_NEAR(Get_Cursol_by_Reduce_Speed_Angle_Loop(3.0f, -3.0f, 2), -3.1416f, 1e-3);
}

TEST(GeometryShared, SegmentsCross) {
  const ZglVector a = v(0, 0, 0), b = v(2, 0, 2), c = v(0, 0, 2), d = v(2, 0, 0), e = v(1, 0, 1), f = v(3, 0, 3);
  EXPECT_EQ(Check_CrossingOver(&a, &b, &c, &d), 1);
  EXPECT_EQ(Check_CrossingOver(&a, &c, &d, &b), 0) << "parallel";
  EXPECT_EQ(Check_CrossingOver(&a, &d, &e, &f), 0) << "apart";
  // e lies at (1, 1), on the line from a to b, so merely touching does not count as crossing.
  EXPECT_EQ(Check_CrossingOver(&a, &b, &e, &d), 0) << "an end on the line is on no side";
}

TEST(GeometryShared, RandomRangesAreInclusive) {
  std::set<s32> seen;
  for (int i = 0; i < 3000; ++i) {
    const s32 r = Get_Rnd(30, 50);
    ASSERT_GE(r, 30);
    ASSERT_LE(r, 50);
    seen.insert(r);
  }
  // The numbers 30 to 50 are 21 values with both ends included; in 3000 draws the chance of
  // missing one is negligible.
  EXPECT_EQ(seen.size(), 21u);
  EXPECT_EQ(Get_Rnd(7, 7), 7);
  // Here and in the next line end - start + 1 is 0, which could not serve as a divisor.
  EXPECT_EQ(Get_Rnd(5, 4), 5) << "an empty range gives its start";
  EXPECT_EQ(Get_Rnd(0, -1), 0);
  const s32 wide = Get_Rnd(-2147483647 - 1, 2147483647);
  (void)wide;  // the whole range has a span of 2^32: no overflow
}

class RouteSplines : public ::testing::Test {
 protected:
  // The weights are set for the whole process, so they are cleared to keep later tests off this
  // test's file.
  void TearDown() override { geom_set_spline_file(nullptr, 0); }
  // A square loop of 4 points.
  const ZglVector pts[4] = {v(0, 0, 0), v(4, 1, 0), v(4, 2, 4), v(0, 3, 4)};
};

TEST_F(RouteSplines, TheLoopFollowsTheWeights) {
  const std::string file = zt::spline_file();
  geom_set_spline_file(file.data(), (u32)file.size());
  ASSERT_NE(DataSpline, nullptr);
  const s32 s = 128;
  for (s32 u : {0, 32, 64, 127, 128, 300, 511, 512 + 64, -64}) {
    ZglVector out;
    GetBSplineLoop(u, 4, s, pts, &out);
    // A leg has 128 steps, so 300 is leg 2, step 44, and 576 repeats 64 after a full loop.
    // Division cuts towards zero, so -64 gives leg 0, step 64, the same place as 64 and not one on
    // leg 3.
    const s32 i = ((u / s) % 4 + 4) % 4, step = ((u % s) + s) % s;
    double w[4], want[3] = {0, 0, 0};
    zt::bspline_weights(step / (double)s, w);
    for (int j = 0; j < 4; ++j) {
      // Four points in a row shape each leg, and the index wraps: leg 3 uses points 3, 0, 1 and 2.
      const ZglVector &q = pts[(i + j) % 4];
      want[0] += w[j] * q.x, want[1] += w[j] * q.y, want[2] += w[j] * q.z;
    }
    EXPECT_NEAR(out.x, want[0], 2e-3) << u;
    EXPECT_NEAR(out.y, want[1], 2e-3) << u;
    EXPECT_NEAR(out.z, want[2], 2e-3) << u;
    EXPECT_EQ(out.w, 1.0f);
  }
  // Any step count stays inside the weights.
  for (s32 steps : {1, 3, 700, 2048, 5000}) {
    ZglVector out;
    GetBSplineLoop(steps - 1, 4, steps, pts, &out);
    EXPECT_TRUE(std::isfinite(out.x)) << steps;
  }
}

TEST_F(RouteSplines, AShortFileGivesStraightLegs) {
  // Two bytes short is enough for the whole file to be refused.
  const std::string file = zt::spline_file(zt::SPLINE_FILE_BYTES - 2);
  zt::StderrCapture err;
  geom_set_spline_file(file.data(), (u32)file.size());
  EXPECT_NE(err.take().find("field: the spline file has 6350 bytes, its weights need 6352; routes run on straight legs"),
            std::string::npos);
  EXPECT_EQ(DataSpline, nullptr);
  ZglVector out;
  // Leg 1, half way: from (4, 1, 0) to (4, 2, 4), so (4, 1.5, 2).
  GetBSplineLoop(128 + 64, 4, 128, pts, &out);
  EXPECT_NEAR(out.x, 4.0f, 1e-6);
  EXPECT_NEAR(out.z, 2.0f, 1e-6);
  EXPECT_NEAR(out.y, 1.5f, 1e-6);
  // No points or no steps: a result all the same.
  GetBSplineLoop(5, 0, 128, pts, &out);
  // x was 4 after the call above, so 0 shows that out is written even without points.
  EXPECT_EQ(out.x, 0.0f);
  EXPECT_EQ(out.w, 1.0f);
  GetBSplineLoop(5, 4, 0, pts, &out);
  EXPECT_EQ(out.y, 0.0f);
}

TEST(GeometryShared, TheNearerPointWinsAndATieGivesTheSecond) {
  // The differing heights play no part in the choice; they tell which point was returned.
  const ZglVector from = v(0, 0, 0), near = v(1, 50, 0), far = v(0, -1, 2), tie = v(0, 9, 1);
  ZglVector out;
  CheckNearPoint(&from, &near, &far, &out);
  EXPECT_EQ(out.y, 50.0f) << "heights are not compared";
  CheckNearPoint(&from, &far, &near, &out);
  EXPECT_EQ(out.y, 50.0f);
  CheckNearPoint(&from, &near, &tie, &out);
  EXPECT_EQ(out.y, 9.0f) << "p is not nearer: q";
  ZglVector in_place = far;
  CheckNearPoint(&from, &near, &in_place, &in_place);
  EXPECT_EQ(in_place.y, 50.0f);
}

}  // namespace

namespace {

TEST(GeometryShared, FacingSectorsEndAt70And150DegreesEitherWay) {
  const f32 deg = 3.14159265f / 180.0f;
  const struct {
    f32 degrees;
    s32 sector;
  } cases[] = {{0, 0}, {70, 0}, {-70, 0}, {70.1f, 1}, {-70.1f, 1}, {150, 1}, {-150, 1}, {150.1f, 2}, {180, 2}};
  // The sign is ignored and each limit belongs to the sector below it: 70 is still 0 and 150 still
  // 1.
  for (const auto &c : cases) EXPECT_EQ(geom_facing_sector(c.degrees * deg), c.sector) << c.degrees;
}

TEST(GeometryShared, EncounterSideIsThePlayersSectorWhileTheEnemyFacesHimElseSideOrBehind) {
  const f32 pi = 3.14159265f, deg = pi / 180.0f;
  const ZglVector player{0, 0, 0, 1};
  // The player stands at the origin facing +z. From an enemy at z = 2 he lies at angle pi, so a
  // yaw of pi - 70 degrees just keeps him in its front sector and the result is his own sector, 0.
  // At 71 degrees he is at its side, 3, and at a yaw of 0 he is behind it, 4.
  const struct {
    ZglVector enemy;
    f32 enemyYaw;
    s32 side;
  } cases[] = {
      {{0, 0, 2, 1}, pi, 0},                // ahead, facing him
      {{2, 0, 0, 1}, -pi / 2, 1},           // at his side, facing him
      {{0, 0, -2, 1}, 0, 2},                // behind him, facing him
      {{0, 0, 2, 1}, pi - 70 * deg, 0},     // he is exactly 70 degrees off its facing
      {{0, 0, 2, 1}, pi - 71 * deg, 3},     // just beyond: at its side
      {{0, 0, 2, 1}, pi / 2, 3},            // it faces across him
      {{0, 0, 2, 1}, 0, 4},                 // it faces away: he is behind it
      {{0, 0, -2, 1}, pi, 4},               // behind him and facing away from him
  };
  for (const auto &c : cases)
    EXPECT_EQ(geom_encounter_side(&player, 0.0f, &c.enemy, c.enemyYaw), c.side)
        << c.enemy.x << "," << c.enemy.z << " yaw " << c.enemyYaw;
}

}  // namespace
