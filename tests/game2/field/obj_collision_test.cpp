// Field objects as obstacles: the overlap window and the approach test of
// boxes, the slide at a box face with its half-speed nudge, the return to
// the frame's start when a second obstacle is met, the push out of a
// circle, the fall of loose objects, and the step lists' bound. Without a
// collision block the ground query lets every move through at height 0.
#include "game2/field/obj_collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game2/field/game_work.h"
#include "game2/field/undu.h"

namespace {

struct ObjCollision : testing::Test {
  void SetUp() override {
    uwamono_reset_for_tests();
    uwamonoResetRecords(-1, 0);
    mapLoadBlock(nullptr, 0);
    gameWork.flags = 0;
    gameWork.gravity.current = 0.02f;
    gameWork.fallLimit.current = 1.5f;
  }
  void TearDown() override { uwamono_reset_for_tests(); }
};

// A solid map object of that shape, centred at (x, y, z), unturned.
UwamonoRecord &obstacle(s32 i, u8 shape, f32 x, f32 y, f32 z, f32 half_x, f32 height, f32 half_z) {
  UwamonoRecord &r = uwamonoRecords[i];
  r.state = UWAMONO_MAP_OBJECT;
  r.collisionShape = shape;
  r.position = {x, y, z, 1};
  r.collisionSize = {half_x, height, half_z, 1};
  zglMatrixUnit(&r.matrix);
  r.matrix.m[3][0] = x, r.matrix.m[3][1] = y, r.matrix.m[3][2] = z;
  r.worldMatrix = r.matrix;
  r.matrixSource = &r.matrix;
  return r;
}

UwamonoBody body_at(f32 x, f32 y, f32 z, f32 mx, f32 mz, f32 radius = 0.5f) {
  UwamonoBody b = {};
  b.position = {x, y, z, 1};
  b.move = {mx, 0, mz, 0};
  b.radius = radius;
  b.height = 1.8f;
  UnduParamInit(&b.ground);
  b.ground.flags = UNDU_MODE_SLIDE;
  return b;
}

// The slide's cases, each a scene of obstacles and one body's frame.
TEST_F(ObjCollision, TheCasesOfBodiesAgainstObstacles) {
  struct Case {
    const char *what;
    std::function<void()> scene;
    UwamonoBody body;
    s32 answer;               // of HitCheckMapUnitWithNyuru
    f32 x, z, move_x, move_z; // the body after it
  };
  const std::vector<Case> cases = {
      // A box of height 2 from y 0 at the origin, half 1 x 1.
      {"feet at 0.9 of the height still collide: the body slides off the face",
       [] { obstacle(0, 1, 0, 0, 0, 1, 2, 1); }, body_at(0.3f, 1.8f, -1.4f, 0, 0.2f), 1, 0.3f, -1.6f, 0, 0},
      {"feet above 0.9 of the height pass over", [] { obstacle(0, 1, 0, 0, 0, 1, 2, 1); },
       body_at(0.3f, 1.81f, -1.4f, 0, 0.2f), 0, 0.3f, -1.4f, 0, 0.2f},
      // Half 1 x 0.5: moving away passes while cos > 1 - 0.3 x 0.5.
      {"moving straight away from the centre passes", [] { obstacle(0, 1, 0, 0, 0, 1, 2, 0.5f); },
       body_at(1.2f, 0, 0, 0.2f, 0), 0, 1.2f, 0, 0.2f, 0},
      // From (1.2, 0.9) the centre lies along (-0.8, -0.6).
      {"moving away at cos 0.9 passes", [] { obstacle(0, 1, 0, 0, 0, 1, 2, 0.5f); },
       body_at(1.2f, 0, 0.9f, 0.19631f, 0.03827f), 0, 1.2f, 0.9f, 0.19631f, 0.03827f},
      {"moving away at cos 0.8 is stopped and put back", [] { obstacle(0, 1, 0, 0, 0, 1, 2, 0.5f); },
       body_at(1.2f, 0, 0.9f, 0.2f, 0), 0, 1.0f, 0.9f, 0, 0},
      // Head-on into the -z face beyond its end: half the speed along x.
      {"a head-on push at the face's end becomes a half-speed slide", [] { obstacle(0, 1, 0, 0, 0, 1, 2, 1); },
       body_at(1.2f, 0, -1.4f, 0, 0.2f), 1, 1.3f, -1.6f, 0.1f, 0},
      {"a slide into a second obstacle goes back to the frame's start, still",
       [] {
         obstacle(0, 1, 0, 0, 0, 1, 2, 1);
         obstacle(1, 1, 1.9f, 0, -1.6f, 0.1f, 2, 0.1f);
       },
       body_at(1.2f, 0, -1.4f, 0, 0.2f), 0, 1.2f, -1.6f, 0, 0},
      {"with two boxes overlapped there is no nudge: the body stays at its start",
       [] {
         obstacle(0, 1, 0, 0, 0, 1, 2, 1);
         obstacle(1, 1, 1.9f, 0, -0.8f, 0.3f, 2, 0.3f);
       },
       body_at(1.2f, 0, -1.4f, 0, 0.2f), 1, 1.2f, -1.6f, 0, 0},
      {"a circle pushes the body out to the summed radii and a hundredth",
       [] { obstacle(0, 2, 0, 0, 0, 1, 2, 0); }, body_at(0, 0, -1.2f, 0, 0.2f), 1, 0, -1.51f, 0, -0.11f},
      {"a dormant box is no candidate",
       [] { obstacle(0, 1, 0, 0, 0, 1, 2, 1).flags |= UWAMONO_DORMANT; }, body_at(0.3f, 0, -1.4f, 0, 0.2f), 0,
       0.3f, -1.4f, 0, 0.2f},
  };
  for (const Case &c : cases) {
    uwamonoResetRecords(-1, 0);
    c.scene();
    UwamonoBody b = c.body;
    EXPECT_EQ(HitCheckMapUnitWithNyuru(&b), c.answer) << c.what;
    EXPECT_NEAR(b.position.x, c.x, 1e-4f) << c.what;
    EXPECT_NEAR(b.position.z, c.z, 1e-4f) << c.what;
    EXPECT_NEAR(b.move.x, c.move_x, 1e-4f) << c.what;
    EXPECT_NEAR(b.move.z, c.move_z, 1e-4f) << c.what;
  }
}

// The slide of a box keeps only the move along the face it meets; without
// the nudge a head-on push stays a push of nothing.
TEST_F(ObjCollision, TheBoxSlideKeepsTheMoveAlongTheFace) {
  const UwamonoRecord &r = obstacle(0, 1, 0, 0, 0, 1, 2, 1);
  UwamonoBody slant = body_at(0.3f, 0, -1.4f, 0.1f, 0.2f);
  EXPECT_EQ(NyuruMatrix(&slant, &r, 0), 1);
  EXPECT_NEAR(slant.move.x, 0.1f, 1e-5f);
  EXPECT_NEAR(slant.move.z, 0.0f, 1e-5f);
  EXPECT_NEAR(slant.position.x, 0.3f, 1e-5f) << "from the start at x 0.2, along x by 0.1";
  EXPECT_NEAR(slant.position.z, -1.6f, 1e-5f);
  UwamonoBody push = body_at(1.2f, 0, -1.4f, 0, 0.2f);
  EXPECT_EQ(NyuruMatrix(&push, &r, 1), 1);
  EXPECT_NEAR(push.move.x, 0.0f, 1e-6f);
  EXPECT_NEAR(push.position.x, 1.2f, 1e-6f);
  UwamonoBody still = body_at(1.2f, 0, -1.4f, 0, 0);
  EXPECT_EQ(NyuruMatrix(&still, &r, 0), 0) << "no move, no slide";
}

TEST_F(ObjCollision, PointProbesAndSegments) {
  obstacle(3, 1, 0, 0, 0, 1, 2, 1);
  obstacle(4, 2, 5, 0, 0, 0.5f, 1, 0);
  const struct {
    ZglVector p;
    f32 radius;
    s32 hit;
  } probes[] = {
      {{0.9f, 1.8f, 0.9f, 1}, 0, 3},   // inside, at 0.9 of the height
      {{0.9f, 1.81f, 0.9f, 1}, 0, -1}, // above it
      {{0.9f, -1.8f, 0.9f, 1}, 0, 3},  // 1.8 below the base
      {{0.9f, -1.81f, 0.9f, 1}, 0, -1},
      {{1.15f, 0, 0, 1}, 0.2f, 3},     // within the margin
      {{1.15f, 0, 0, 1}, 0.1f, -1},
      {{5.4f, 0, 0, 1}, 0, 4},
      {{5.6f, 0, 0, 1}, 0, -1},
  };
  for (const auto &c : probes)
    EXPECT_EQ(HitCheckMapUnitPosSize(&c.p, c.radius), c.hit) << c.p.x << ", " << c.p.y << " r " << c.radius;
  const ZglVector from = {-3, 0, 0.5f, 1}, to = {3, 0, 0.5f, 1}, high = {-3, 0.7f, 0.5f, 1};
  EXPECT_EQ(CrossCheckMapUnitAt(&from, &to, &uwamonoRecords[3]), 1);
  EXPECT_EQ(CrossCheckMapUnitAt(&high, &to, &uwamonoRecords[3]), 0) << "0.7 above its base";
  const ZglVector past = {-3, 0, 1.2f, 1}, past_to = {3, 0, 1.2f, 1};
  EXPECT_EQ(CrossCheckMapUnitAt(&past, &past_to, &uwamonoRecords[3]), 0) << "beyond the 0.1 margin";
  const ZglVector c0 = {5, 0, -3, 1}, c1 = {5, 0, 3, 1}, c2 = {5.6f, 0, -3, 1}, c3 = {5.6f, 0, 3, 1};
  EXPECT_EQ(CrossCheckMapUnitCircle(&c0, &c1, &uwamonoRecords[4]), 1);
  EXPECT_EQ(CrossCheckMapUnitCircle(&c2, &c3, &uwamonoRecords[4]), 0);
}

// A swept circle stops its radius short of the first obstacle on its way.
TEST_F(ObjCollision, TheSweptCircleStopsShortOfTheBox) {
  obstacle(0, 1, 0, 0, 0, 1, 2, 1);
  const ZglVector from = {-4, 0, 0, 1}, to = {4, 0, 0, 1};
  ZglVector out;
  EXPECT_EQ(CrossPointUwamono(&from, &to, 0.5f, &out), 1);
  EXPECT_NEAR(out.x, -1.5f, 1e-4f);
  EXPECT_NEAR(out.z, 0.0f, 1e-4f);
  const ZglVector aside = {-4, 0, 3, 1}, aside_to = {4, 0, 3, 1};
  EXPECT_EQ(CrossPointUwamono(&aside, &aside_to, 0.5f, &out), 0);
  EXPECT_EQ(out.x, 4.0f);
}

// Falls: bit 4 settles within one frame; bit 28 lands at the first contact
// and stays; without either the object bounces off the ground.
TEST_F(ObjCollision, LooseObjectsFallAndSettle) {
  const struct {
    u32 flags;
    bool within_a_frame, bounces;
  } cases[] = {
      {UWAMONO_SOLID | UWAMONO_FALLS | UWAMONO_SETTLES, true, false},
      {UWAMONO_SOLID | UWAMONO_FALLS | UWAMONO_NO_BOUNCE, false, false},
      {UWAMONO_SOLID | UWAMONO_FALLS, false, true},
  };
  for (const auto &c : cases) {
    uwamonoResetRecords(-1, 0);
    UwamonoRecord &r = obstacle(0, 0, 0, 2, 0, 0, 0, 0);
    r.flags = c.flags;
    r.velocity = {0, 0, 0, 1};
    uwamonoUpdateTransform(&r);
    EXPECT_EQ((r.status & UWAMONO_LANDED) != 0, c.within_a_frame) << c.flags;
    s32 frames = 1;
    while (r.position.y > 0.5f && frames < 1000) uwamonoUpdateTransform(&r), ++frames;
    while (r.position.y > 0.01f && frames < 1000) uwamonoUpdateTransform(&r), ++frames;
    ASSERT_LT(frames, 1000) << c.flags;
    EXPECT_NEAR(r.position.y, 0.001f, 1e-5f) << c.flags;
    EXPECT_EQ(r.matrix.m[3][1], r.position.y) << "the transform follows";
    uwamonoUpdateTransform(&r);
    EXPECT_EQ(r.position.y > 0.01f, c.bounces) << c.flags;
  }
}

TEST_F(ObjCollision, AnObjectLandsOnTheOneBelowIt) {
  obstacle(1, 1, 0, 0, 0, 1, 1, 1).source = 7;
  UwamonoRecord &r = obstacle(0, 0, 0.5f, 1.5f, 0.5f, 0, 0, 0);
  r.source = 8;
  r.flags = UWAMONO_SOLID | UWAMONO_FALLS | UWAMONO_SETTLES;
  r.velocity = {0, -0.5f, 0, 1};
  uwamonoUpdateTransform(&r);
  EXPECT_NEAR(r.position.y, 1.001f, 1e-5f) << "on top of the box, not the ground";
  EXPECT_EQ(r.velocity.y, 0.0f);
}

TEST_F(ObjCollision, TheThirtyThirdStepIsRefused) {
  for (s32 i = 0; i < UWAMONO_STEPS; ++i) {
    ASSERT_EQ(uwamonoAddMoveStep(5, (f32)i, 1.0f), 1);
    ASSERT_EQ(uwamonoAddRotateStep(5, (f32)i, 2.0f), 1);
  }
  EXPECT_EQ(uwamonoAddMoveStep(5, 99, 1), 0);
  EXPECT_EQ(uwamonoAddRotateStep(5, 99, 1), 0);
  EXPECT_EQ(uwamonoRecords[5].moveStepCount, UWAMONO_STEPS);
  EXPECT_EQ(uwamonoRecords[5].rotateStepCount, UWAMONO_STEPS);
  EXPECT_EQ(uwamonoRecords[5].moveStepFrames[31], 31.0f);
  EXPECT_EQ(uwamonoAddMoveStep(UWAMONO_RECORDS, 1, 1), 0) << "no such record";
  uwamonoClearMoveResetWord(5);
  uwamonoClearRotateResetWord(5);
  EXPECT_EQ(uwamonoRecords[5].moveStepCount, 0);
  EXPECT_EQ(uwamonoAddMoveStep(5, 1, 1), 1);
}

}  // namespace
