// The first game's field geometry: an enemy's route points and straight
// legs, sector tests, collision queries, straight lines, free directions,
// detours and enemy areas on fixture blocks, and the results the guarded
// divisions give.
#include "game1/field/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "game1/actors/actor.h"
#include "game1/engine/scalar.h"
#include "game1/field/enepc.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/spline_file.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

constexpr f32 PI = 3.1415927f, TWO_PI = 6.2831855f;
// No ground needs a value of its own because 0.0 is a real height: the fixture ground has a cell
// at exactly 0.0.
constexpr f32 NO = UNDU_NO_GROUND;

// Points get w = 1. Where a test wants to see that a function sets w itself, it writes the vector
// out with another w, such as 0 or 7.
ZglVector v(f32 x, f32 y, f32 z) { return {x, y, z, 1.0f}; }

class RouteSplines : public ::testing::Test {
 protected:
  // Drops any spline file set for the geometry code, which would otherwise stay for the next test.
  void TearDown() override { geom_set_spline_file(nullptr, 0); }
  // A square loop of 4 points.
  const ZglVector pts[4] = {v(0, 0, 0), v(4, 1, 0), v(4, 2, 4), v(0, 3, 4)};
};

TEST_F(RouteSplines, RoutePointsAndStraightLegsOfAnEnemy) {
  ZglVector route[8];
  BSpline_Init(route, &pts[2], 1.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(route[i].z, 4.0f);
  EXPECT_EQ(route[3].w, 1.0f);
  // The w of 0 is deliberate: route[5].w comes back as 1, so the call sets it and does not copy
  // it.
  const ZglVector p = {9, 9, 9, 0};
  // With 128 units to a leg, position 300 is in leg 2, and 3 points ahead gives 2 + 3 = 5, so p
  // lands in route[5].
  EXPECT_EQ(BSpline_Add(300, 8, 128, route, &p, 3), 0);
  EXPECT_EQ(route[5].x, 9.0f);
  EXPECT_EQ(route[5].w, 1.0f);
  // 900 / 128 is 7, and 7 + 3 = 10 passes the end of 8 points, so the point goes to 10 - 8 = 2.
  // The result 1 reports the wrap.
  EXPECT_EQ(BSpline_Add(900, 8, 128, route, &p, 3), 1) << "7 + 3 wraps once";
  EXPECT_EQ(route[2].x, 9.0f);
  // A route of no points or a leg of no units would mean dividing by zero; both calls return 0.
  EXPECT_EQ(BSpline_Add(900, 0, 128, route, &p, 3), 0);
  EXPECT_EQ(BSpline_Add(900, 8, 0, route, &p, 3), 0);

  sActor a{};
  a.slot = 3;
  // The actor's slot picks the enemy entry, where the next route position and the frames of the
  // leg are written beside the output point.
  sEnepc &e = enepc[3];
  enemy_params(&a).walk_speed = 0.5f;
  // u is the route position asked for, 128 units to a leg; x is the expected place and next the
  // position stored for the following frame.
  struct Leg {
    s32 u;
    f32 x;
    s16 next;
  };
  // Leg 0 is 4 m: 8 frames; from frame 7 on the next point's position.
  const Leg legs[] = {{3, 1.5f, 4}, {6, 3.0f, 7}, {7, 3.5f, 128}, {100, 50.0f, 128}, {511, 0.0f, 0}};
  // At 0.5 m a frame, u = 3 gives 3 * 0.5 = 1.5 and the next position 4. An offset past the leg is
  // not clamped: 100 gives 50.0 and moves on to 128. 511 is in leg 3, the last, so its next
  // position wraps to 0.
  for (const Leg &l : legs) {
    ZglVector out;
    GetBSplineLoopDummy(l.u, 4, 128, pts, &out, &a);
    EXPECT_NEAR(out.x, l.x, 1e-4) << l.u;
    EXPECT_EQ(e.spline_position, l.next) << l.u;
    // Leg 3 climbs 3 m over 4 m of ground. Its 5 m in space would take 10 frames, so a duration of
    // 8 shows that only x and z count.
    EXPECT_EQ(e.state_duration, 8);
    EXPECT_EQ(out.w, 1.0f);
  }
  // A speed of 0 cannot divide the leg's length: the duration becomes 0 and the route moves
  // straight on to the next leg at 128.
  enemy_params(&a).walk_speed = 0.0f;
  ZglVector out;
  GetBSplineLoopDummy(3, 4, 128, pts, &out, &a);
  EXPECT_EQ(out.x, 0.0f) << "a walk speed of 0: the point itself";
  EXPECT_EQ(e.state_duration, 0);
  EXPECT_EQ(e.spline_position, 128);
  // enepc is global and this fixture does not clear it.
  memset(&e, 0, sizeof e);
}

// ---- The first game's tests and queries.
TEST(Geometry, AnglesInARangeAndSteps) {
  EXPECT_EQ(Check_Angle(PI - 0.1f, 3.0f, -3.0f), 1) << "the range wraps through +-pi";
  EXPECT_EQ(Check_Angle(0.0f, 3.0f, -3.0f), 0);
  EXPECT_EQ(Check_Angle(0.5f, 0.0f, 1.0f), 1);
  // Full turns are removed first, so 6.78 is treated as 0.5.
  EXPECT_EQ(Check_Angle(0.5f + TWO_PI, 0.0f, 1.0f), 1);
  EXPECT_EQ(Check_Angle(1.5f, 0.0f, 1.0f), 0);
  struct Case {
    f32 a, step, limit, want;
  };
  // From 0.3, steps of 1 stop at 4.3 because 5.3 would pass the limit. A start above the limit
  // comes down below it (7.5 to 3.5), and one exactly on it moves to 4.0. With a step of 0 or less
  // the start is returned unchanged.
  const Case cases[] = {{0.3f, 1, 5, 4.3f}, {7.5f, 1, 5, 3.5f}, {4.5f, 1, 5, 4.5f}, {5.0f, 1, 5, 4.0f},
                        {2.0f, 0, 5, 2.0f}, {2.0f, -1, 5, 2.0f}};
  for (const Case &c : cases) EXPECT_NEAR(Get_Multi_Max_Under(c.a, c.step, c.limit), c.want, 1e-5) << c.a;
  // Near 1e9 neighbouring f32 values are 64 apart, so adding 1.0 again and again would never move
  // the value. The result is checked as a range because that coarse start has no exact offset to
  // keep.
  const f32 far = Get_Multi_Max_Under(-1e9f, 1.0f, 5.0f);
  EXPECT_GT(far, 3.0f);
  EXPECT_LE(far, 5.0f) << "a far start comes near in few steps";
  ZglVector step;
  const ZglVector p = v(1, 7, 1), q = v(4, 0, 5);
  // The way from p to q is 3 in x and 4 in z, 5 in all, so a step of 0.5 is (0.3, 0.4). The 7 m
  // drop in y neither counts in the length nor shows in the step.
  Get_One_Step(0.5f, &p, &q, &step);
  EXPECT_NEAR(step.x, 0.3f, 1e-6);
  EXPECT_NEAR(step.z, 0.4f, 1e-6);
  EXPECT_EQ(step.y, 0.0f);
  // The distance is 0 here, so the division is skipped and the step is zero.
  Get_One_Step(0.5f, &p, &p, &step);
  EXPECT_EQ(step.x, 0.0f) << "toward its own point: no step";
  EXPECT_EQ(step.z, 0.0f);
  EXPECT_EQ(step.w, 1.0f);
}

TEST(Geometry, FansByRangeAndView) {
  const ZglVector from = v(0, 0, 0);
  struct Case {
    ZglVector to;
    f32 direction, range, view;
    s32 want;
  };
  // Direction 0 looks along +z, and the view is the whole opening in degrees, half to each side: a
  // point at 90 degrees is outside a view of 90 but inside 181. Range includes height: (0, 3, 0.5)
  // is 3.04 away, out at 3 and in at 3.1. The last case lies just across the wrap at pi.
  const Case cases[] = {
      {v(0, 0, 3), 0, 4, 90, 1},       {v(0, 0, 5), 0, 4, 90, 0},  {v(3, 0, 0), 0, 4, 90, 0},
      {v(3, 0, 0), 0, 4, 181, 1},      {v(2, 0, 2.1f), 0, 4, 90, 1}, {v(0, 3, 0.5f), 0, 3, 90, 0}, {v(0, 3, 0.5f), 0, 3.1f, 90, 1},
      {v(0, 0, -3), PI, 4, 60, 1},     {v(-0.1f, 0, -3), PI, 4, 10, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Check_InsideFan_Wooo(&from, &c.to, c.direction, c.range, c.view), c.want) << c.to.x << " " << c.to.z;
  // Ground code -1 skips the line of sight, so this test needs no map.
  EXPECT_EQ(Check_InsideFan(0, 4, 90, 0.3f, &from, &cases[0].to, -1), 1) << "no line of sight asked";
}

TEST(Geometry, CheckActorReportsTouchingActorsOnly) {
  memset(actor, 0, sizeof actor);
  memset(enepc, 0, sizeof enepc);
  for (int i : {0, 1, 2}) {
    actor[i].id = (u16)(0x100 + i);
    actor[i].radius = 1.0f;
    actor[i].position = {0, 0, 0, 1};
  }
  // Actor 1 is 1.5 away, less than the two radii of 1.0 together. Actor 2 is just as near in x and
  // z but 1.0 higher.
  actor[1].position = {1.5f, 0, 0, 1};
  actor[2].position = {1.5f, 1.0f, 0, 1};
  const ZglVector p = {0, 0, 0, 1};
  // The second argument is the slot that asks. It stands on p itself and is not reported; the
  // result is the slot found, or -1 for none.
  EXPECT_EQ(Check_Actor(&p, 0), 1);
  actor[1].radius = 0;
  EXPECT_EQ(Check_Actor(&p, 0), -1) << "radius 0 and one 1.0 above are never reported";
  actor[1].radius = 1.0f;
  GameLoopState.player = &actor[1];
  // The flag makes slot 0 an enemy and actor 1 is now the player, so the pair that touched above
  // no longer counts.
  enepc[0].flags = 1;
  EXPECT_EQ(Check_Actor(&p, 0), -1) << "an enemy and the player do not block each other";
  enepc[0].flags = 0;
  GameLoopState.player = nullptr;
  memset(actor, 0, sizeof actor);
}

// Each test builds its ground with ur::Current and asserts map.ok before any query. The queries
// share UnduTemp, so SetUp resets it; TearDown removes actors, player and ground again.
class GeometryOnGround : public ::testing::Test {
 protected:
  void SetUp() override {
    // With mesh code 0 a player would redirect queries to his own mesh, so the tests start without
    // one.
    GameLoopState.player = nullptr;
    GameLoopState.flags = 0;
    UnduParamInit(&UnduTemp);
  }
  void TearDown() override {
    memset(actor, 0, sizeof actor);
    GameLoopState.player = nullptr;
    UnduInit(nullptr);
  }
};

// Ground 0: a floor at 1.0 over x, z 0-8 with attribute 0x2500 and a cell
// at exactly 0.0 in it (x 6-7, z 3-4); ground 1 (id 1): a floor at 2.0.
// Mesh group 4 (the enemy areas): x, z 0-4 at 0.
zt::CollisionData ground_block() {
  zt::ColMesh g;
  g.attributes = {{{0x2500, 0x1}}};
  // Five pieces tile the 8 by 8 floor around the cell at x 6-7, z 3-4 without overlap, so that
  // cell has no height but 0.0.
  zt::add_flat(g, 0, 0, 1, 6, 8, 1.0f);
  zt::add_flat(g, 6, 0, 1, 2, 3, 1.0f);
  zt::add_flat(g, 6, 3, 1, 1, 1, 0.0f);
  zt::add_flat(g, 7, 3, 1, 1, 1, 1.0f);
  zt::add_flat(g, 6, 4, 1, 2, 4, 1.0f);
  zt::ColMesh high = ur::flat(0, 0, 1, 8, 8, 2.0f);
  high.id = 1;
  zt::CollisionData d;
  d.ground = {g, high};
  d.mesh_groups = {{g}, {}, {}, {}, {ur::flat(0, 0, 1, 4, 4, 0.0f)}};
  return d;
}

TEST_F(GeometryOnGround, HeightsAndAttributes) {
  ur::Current map(ground_block());
  ASSERT_TRUE(map.ok);
  // The point low is 1.5 under the floor, too far to step up; on stands exactly at its height.
  const ZglVector low = v(2.5f, -0.5f, 2.5f), on = v(2.5f, 1.0f, 2.5f);
  EXPECT_EQ(Get_Height(&low, 0x000, 0), NO) << "below only: a floor over the step height is refused";
  EXPECT_EQ(Get_Height(&on, 0x000, 0), 1.0f);
  EXPECT_EQ(Get_Attr(&on, 0x000, 0), 0x2500u);
  // UnduTest holds the result of the latest query, so it is read before the next one replaces it.
  EXPECT_EQ(UnduTest.attr[1], 1u);
  EXPECT_EQ(Get_Attr(&low, 0x000, 0), 0u);
  EXPECT_EQ(Get_Attr_NU(&low, 0x000, 0), 0x2500u) << "without below-only";
  // With a parameter block of its own the caller finds attributes and flags there and does not
  // depend on the shared one.
  sUnduParam mine;
  EXPECT_EQ(Get_HeightAttr(&on, 0x000, 0, &mine), 1.0f);
  EXPECT_EQ(mine.attr[0], 0x2500u);
  EXPECT_NE(mine.flags & UNDU_BELOW_ONLY, 0);
  // Mesh code 0: the player's mesh.
  actor[0].ground.mesh = (const UnduMesh *)UnduDataGetHeader(0, 1);
  GameLoopState.player = &actor[0];
  // At 2.0 the point is above or on both floors, so the mesh chosen by the code alone decides
  // between 2.0 and 1.0.
  const ZglVector high = v(2.5f, 2.0f, 2.5f);
  EXPECT_EQ(Get_Height(&high, 0, 0), 2.0f);
  GameLoopState.player = nullptr;
  EXPECT_EQ(Get_Height(&high, 0, 0), 1.0f) << "no player: the default ground";
  EXPECT_EQ(Get_Height(&low, 0x304, 0), 0.0f) << "the enemy areas";
}

TEST_F(GeometryOnGround, WalkableLines) {
  ur::Current map(ground_block());
  ASSERT_TRUE(map.ok);
  const ZglVector from = v(1.5f, 1, 1.5f), to = v(4.5f, 1, 1.5f), off = v(12, 1, 1.5f);
  ZglVector out;
  EXPECT_EQ(Check_Undu(&from, &to, 0x000, &out, 1, 0, 0), 1);
  EXPECT_EQ(out.x, 4.5f);
  // The target at x 12 is past the 8 m floor. The result is 0 and out holds the last place
  // reached, 0.001 inside the edge.
  EXPECT_EQ(Check_Undu(&from, &off, 0x000, &out, 1, 0, 0), 0);
  EXPECT_NEAR(out.x, 8.0f - 0.001f, 1e-4) << "clamped at the mesh's edge";
  EXPECT_EQ(out.y, 1.0f);
  // A wall rule of value 0, mask 0 makes every triangle a wall.
  EXPECT_EQ(Check_Undu(&from, &to, 0x000, &out, 0, 0, 0), 0);
  // The line starts at 1.5 in the cell x 1-2 and cannot leave it.
  EXPECT_LT(out.x, 2.0f);

  // Straight lines by points.
  EXPECT_EQ(Check_Straight_ID(&from, &to, 6, &out, 0x000, 0.3f), 6);
  EXPECT_EQ(out.x, 4.5f);
  const ZglVector nowhere = v(-3, 1, 1.5f);
  EXPECT_EQ(Check_Straight_ID(&nowhere, &to, 6, &out, 0x000, 0.3f), -1) << "no ground at the first point";
  EXPECT_EQ(out.x, -3.0f) << "left at the start";
  // The points are 10.5 / 7 = 1.5 apart: point 4 is at 7.5 on the floor, point 5 at 9.0 beyond it.
  EXPECT_EQ(Check_Straight_ID(&from, &off, 7, &out, 0x000, 0.3f), 4) << "points 0-4 of 7 have ground";
  EXPECT_NEAR(out.x, 1.5f + 4 * (10.5f / 7), 1e-4);
  EXPECT_EQ(Check_Straight_ID(&from, &to, 0, &out, 0x000, 0.3f), 0) << "no steps: the end alone";
  EXPECT_EQ(Check_Straight_ID(&from, &off, 0, &out, 0x000, 0.3f), -1);

  EXPECT_EQ(Check_Straight(&from, &to, 6, &out, 0.3f, 0x000, 0, 0), 6);
  // The walkable line is checked before the points, so a line that leaves the floor gives 0 and
  // not the index of the last good point.
  EXPECT_EQ(Check_Straight(&from, &off, 6, &out, 0.3f, 0x000, 0, 0), 0) << "not walkable";
  EXPECT_NEAR(out.x, 8.0f - 0.001f, 1e-4);
  // Another actor on the line.
  actor[5].id = 9;
  // The points are 0.5 apart. Point 2 at x 2.5 is 0.5 from the actor, outside its radius of 0.4,
  // and point 3 at 3.0 is its centre.
  actor[5].radius = 0.4f;
  actor[5].position = v(3.0f, 1, 1.5f);
  EXPECT_EQ(Check_Straight(&from, &to, 6, &out, 0.3f, 0x000, 0, 0), 2) << "point 3 touches it";
  EXPECT_EQ(out.x, 2.5f);
  EXPECT_EQ(Check_Straight(&from, &to, 0, &out, 0.3f, 0x000, 0, 0), 0);
  // An id of 0 takes the actor out of the checks, so the territory calls below get the full 6
  // again.
  actor[5].id = 0;
  // A territory without values restricts nothing, said once in a run (an
  // earlier test in the same process may have said it already).
  const std::string line = "field: territory 4 has no attribute values; it restricts nothing";
  zt::StderrCapture first;
  EXPECT_EQ(Check_Straight(&from, &to, 6, &out, 0.3f, 0x000, 0, 4), 6);
  const std::string said = first.take();
  // Either 0 or 1 is right here because the message may already be spent; the second capture is
  // the strict one.
  EXPECT_LE(zt::occurrences(said, line), 1u) << said;
  zt::StderrCapture second;
  EXPECT_EQ(Check_Straight(&from, &to, 6, &out, 0.3f, 0x000, 0, 4), 6);
  EXPECT_EQ(zt::occurrences(second.take(), line), 0u) << "said again";
}

TEST_F(GeometryOnGround, LineOfSight) {
  ur::Current map(ground_block());
  ASSERT_TRUE(map.ok);
  const ZglVector from = v(1.5f, 1, 1.5f);
  // All three points are within range 10 and straight ahead, so only the ground or the height can
  // refuse them: beyond is 8 m away but past the edge at z 8, and over is 5 m away but 4 m up.
  const ZglVector seen = v(1.5f, 1, 4.5f), beyond = v(1.5f, 1, 9.5f), over = v(1.5f, 5, 4.5f);
  EXPECT_EQ(Check_InsideFan(0, 10, 90, 0.3f, &from, &seen, 0x000), 1);
  EXPECT_EQ(Check_InsideFan(0, 10, 90, 0.3f, &from, &beyond, 0x000), 0) << "off the mesh";
  EXPECT_EQ(Check_InsideFan(0, 10, 90, 0.3f, &from, &beyond, -1), 1);
  EXPECT_EQ(Check_InsideFan(0, 10, 90, 0.3f, &from, &over, 0x000), 0) << "too high above";
}

TEST_F(GeometryOnGround, FreeDirections) {
  ur::Current map(ground_block());
  ASSERT_TRUE(map.ok);
  // From (5.5, 3.5): east (1 m) is the cell at exactly 0.0, which counts as
  // blocked; north and the rest are floor at 1.0.
  const ZglVector at = v(5.5f, 1, 3.5f);
  u8 flags[16];
  // 7 is neither free (0) nor blocked (1), so an entry the call leaves alone can be told apart.
  memset(flags, 7, sizeof flags);
  EXPECT_EQ(Check_Wall(1.0f, 0.3f, &at, flags, 4, 0x000, 0, 0), 4);
  EXPECT_EQ(flags[0], 0) << "north";
  EXPECT_EQ(flags[1], 1) << "east: height 0.0";
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(flags[3], 0);
  EXPECT_EQ(flags[4], 7) << "only n flags";
  memset(flags, 7, sizeof flags);
  // A negative count probes one of the 16 directions per call and clears the other flags. The
  // result is the probed index plus 1.
  const s32 next = Check_Wall(1.0f, 0.3f, &at, flags, -16, 0x000, 0, 0);
  ASSERT_GE(next, 1);
  ASSERT_LE(next, 16);
  int probed = 0;
  for (int i = 0; i < 16; ++i) {
    // Whether the probed direction is blocked depends on which one it is, so its flag is only
    // bounded.
    EXPECT_LE(flags[i], 1) << i;
    if (i == next - 1) {
      ++probed;
    } else {
      EXPECT_EQ(flags[i], 0) << i;
    }
  }
  EXPECT_EQ(probed, 1) << "one direction of 16";
  memset(flags, 7, sizeof flags);
  EXPECT_EQ(Check_Wall(1.0f, 0.3f, &at, flags, 0, 0x000, 0, 0), 0);
  EXPECT_EQ(flags[0], 7) << "no directions, nothing probed";

  // Free directions nearest an angle.
  const u8 ring[8] = {1, 1, 0, 1, 1, 1, 1, 0};
  // Entries 2 and 7 are free. The search order reaches 2 before 7, so the answer is 2 of 8 parts
  // of a full turn.
  EXPECT_NEAR(Get_WallSpace(0, ring, 8, 0.0f), 2 * TWO_PI / 8, 1e-5) << "k = 4: 4, 4, 5, 3, 6, then 2";
  const u8 two[8] = {1, 1, 1, 1, 1, 0, 1, 1};
  EXPECT_NEAR(Get_WallSpace(0, two, 8, 0.0f), 5 * TWO_PI / 8, 1e-5);
  const u8 none[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  // With no free entry, or a count of 1 or less, the result is 0.0 and not the angle asked for.
  EXPECT_EQ(Get_WallSpace(0, none, 8, 1.0f), 0.0f);
  EXPECT_EQ(Get_WallSpace(0, ring, 1, 1.0f), 0.0f);
  EXPECT_EQ(Get_WallSpace(0, ring, 0, 1.0f), 0.0f);
  EXPECT_EQ(Get_WallSpace(0, ring, -3, 1.0f), 0.0f);

  // The farthest of one direction is where its straight line got.
  ZglVector out;
  const ZglVector corner = v(1.5f, 1, 1.5f);
  Check_Octpus(20.0f, 0.3f, &corner, &out, 1, 0x000, 0, 0);
  EXPECT_NEAR(out.z, 8.0f - 0.001f, 1e-3) << "north to the mesh's edge";
  Check_Octpus(20.0f, 0.3f, &corner, &out, 0, 0x000, 0, 0);
  EXPECT_EQ(out.x, corner.x) << "no directions: where it stands";
  // Which of the 8 directions wins is left open; none may lead farther than the 2 m asked for,
  // apart from rounding.
  Check_Octpus(2.0f, 0.3f, &corner, &out, 8, 0x000, 0, 0);
  EXPECT_LE(Get_Distance(&corner, &out), 2.0f + 1e-4f);
}

TEST_F(GeometryOnGround, DetoursRoundACorner) {
  // An L of floor: the strip z 0-2 and the column x 6-8.
  zt::ColMesh l = ur::flat(0, 0, 1, 8, 2, 0.0f);
  zt::add_flat(l, 6, 2, 1, 2, 6, 0.0f);
  ur::Current map(ur::one_mesh(l));
  ASSERT_TRUE(map.ok);
  const ZglVector start = v(1.5f, 0, 1.0f), target = v(7.0f, 0, 6.5f);
  // Filled with a place far off the floor, so a call that wrote nothing would fail the checks.
  ZglVector out = v(99, 99, 99);
  // The corner (7.1, 1.0) lies on the strip and leads up the column. The other one, (1.5, 6.6),
  // has no floor in the L.
  EXPECT_EQ(Check_MoveSquare(&target, &start, &out, 0x000, 0.3f), 1);
  EXPECT_NEAR(out.x, 7.1f, 1e-4) << "along x first, 0.1 beyond the target's x";
  EXPECT_EQ(out.z, 1.0f);
  // In the open both corners are there; the second (along z first) wins.
  ur::Current open(ur::one_mesh(ur::flat(0, 0, 1, 8, 8, 0.0f)));
  // The new ground replaces the L as the current one although map is still in scope.
  ASSERT_TRUE(open.ok);
  EXPECT_EQ(Check_MoveSquare(&target, &start, &out, 0x000, 0.3f), 1);
  EXPECT_EQ(out.x, 1.5f);
  // Here it is z that goes 0.1 beyond the target: 6.5 + 0.1 = 6.6, while x stays at the start's
  // 1.5.
  EXPECT_NEAR(out.z, 6.6f, 1e-4);
  // A target straight ahead has no corner.
  const ZglVector ahead = v(1.5f, 0, 6.5f);
  // With the same x as the start there is no turn to make, and the result is 0.
  EXPECT_EQ(Check_MoveSquare(&ahead, &start, &out, 0x000, 0.3f), 0);
}

TEST_F(GeometryOnGround, TheEnemyAreaOfAPosition) {
  ur::Current map(ground_block());
  ASSERT_TRUE(map.ok);
  ZglVector out;
  // The w of 7 shows that the output gets w = 1 and not the input's.
  const ZglVector inside = {2.5f, 0, 2.5f, 7};
  EXPECT_EQ(Get_EnemyIDPos(&inside, &out), &out);
  EXPECT_EQ(out.x, 2.5f);
  EXPECT_EQ(out.w, 1.0f);
  // The lookup leaves edge clamping on in the shared UnduTemp, one reason why SetUp resets it for
  // each test.
  EXPECT_EQ(UnduTemp.flags & UNDU_EDGE_MASK, UNDU_EDGE_CLAMP);
  // A metre west of the areas: brought onto their edge.
  const ZglVector west = {-1.0f, 0, 2.5f, 7};
  Get_EnemyIDPos(&west, &out);
  // The areas begin at x 0, and a clamped point stays 0.001 inside, as on the walkable lines.
  EXPECT_NEAR(out.x, 0.001f, 1e-4);
  EXPECT_NEAR(out.z, 2.5f, 1e-4);
  EXPECT_EQ(out.w, 1.0f);
  // Far from them no walk gets anywhere: the nearest of the eight starts.
  const ZglVector far = {-10.0f, 0, 2.5f, 7};
  Get_EnemyIDPos(&far, &out);
  // The eight starts lie 2.0 around the position. From x -10 even the nearest is at -8, still far
  // from the areas, so the result is exactly that far away.
  EXPECT_NEAR(Get_Distance(&far, &out), 2.0f, 1e-5);
}

}  // namespace
