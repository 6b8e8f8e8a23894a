// Touch, slide and line tests against map objects: circles and boxes in
// the ground plane, rounded corners of the point tests, the line padding,
// stopping points in front of objects, slides along sides and round ends
// and corners, scan order, and blocking actors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/field/uwamono.h"
#include "support/console_memory.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

// Puts map objects straight into MapUnit slots, sets a character beside them and checks what the
// touch, point, line and slide functions answer. object() fills a slot with all that the checks
// read, and stand() and walk() give the character a place and a step already taken. A slide test
// then asks the slide to correct that step. Scans answer with a slot number, so slot 0 is a real
// hit and -1 means none.
sMapUnit &object(int i, s8 shape, f32 hw, f32 h, f32 hd, ZglVector at = {0, 0, 0, 1}, f32 yaw = 0) {
  sMapUnit &u = MapUnit[i];
  u.id = (s16)(0x7001 + i);
  u.index = (u8)i;
  u.flags = UNIT_F_OBJECT;
  u.uwa.shape = shape;
  u.half_size = {hw, h, hd, 0};
  u.position = at;
  u.rotation[0] = u.rotation[2] = 0;
  u.rotation[1] = yaw;
  // The matrix is built from the position and rotation set above, so it has to come after them.
  // The collision pointer then refers to the unit's own matrix, which stays valid as long as the
  // slot does.
  map_unit_matrix(&u, &u.world, false);
  u.collision = &u.world;
  return u;
}

class MapObjectHits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    MAP_initUnit();
    chr = sActor{};
    chr.radius = 0.3f;
    chr.position = {0, 0, 0, 1};
    UnduParamInit(&chr.ground);
  }
  void TearDown() override { MAP_initUnit(); }
  void stand(f32 x, f32 z, f32 y = 0) { chr.position = {x, y, z, 1}; }
  // Moves the character by (dx, dz) as the player's step does.
  void walk(f32 dx, f32 dz) {
    // The slides need both the new position and the step that led there: with frame_move they can
    // work out where the character came from and take the step back.
    chr.frame_move = {dx, 0, dz, 0};
    chr.position.x += dx;
    chr.position.z += dz;
  }
  sActor chr;
};

TEST_F(MapObjectHits, TouchPointAndLineTests) {
  enum Test { TOUCH, POINT, CROSS };
  struct Case {
    const char *what;
    Test test;
    s8 shape;
    f32 hw, hd;
    // For POINT the radius travels in b.x, and for TOUCH b is unused.
    ZglVector a, b;  // the character or point (radius in b.x), or the segment
    s32 want;
  };
  const Case cases[] = {
      {"a circle 1.0 away", TOUCH, UWA_SHAPE_CIRCLE, 0.5f, 0, {1.0f, 0, 0, 1}, {0, 0, 0, 0}, 0},
      {"a circle 0.7 away", TOUCH, UWA_SHAPE_CIRCLE, 0.5f, 0, {0.7f, 0, 0, 1}, {0, 0, 0, 0}, 1},
      {"2.0 below the base", TOUCH, UWA_SHAPE_BOX, 1, 0.5f, {0, -2.0f, 0, 1}, {0, 0, 0, 0}, 0},
      {"above 0.9 of the height", TOUCH, UWA_SHAPE_BOX, 1, 0.5f, {0, 0.95f, 0, 1}, {0, 0, 0, 0}, 0},
      {"past the end within 1.5 r", TOUCH, UWA_SHAPE_BOX, 1, 0.5f, {1.4f, 0, 0, 1}, {0, 0, 0, 0}, 1},
      {"beside the long side", TOUCH, UWA_SHAPE_BOX, 1, 0.5f, {0, 0, 1.0f, 1}, {0, 0, 0, 0}, 0},
      {"a box's square corner", TOUCH, UWA_SHAPE_BOX, 1, 0.5f, {1.3f, 0, 0.8f, 1}, {0, 0, 0, 0}, 1},
      {"a point off the rounded corner", POINT, UWA_SHAPE_BOX, 1, 0.5f, {1.25f, 0, 0.75f, 1}, {0.2f, 0, 0, 0}, 0},
      {"a point at the rounded corner", POINT, UWA_SHAPE_BOX, 1, 0.5f, {1.15f, 0, 0.6f, 1}, {0.2f, 0, 0, 0}, 1},
      {"a point in the box", POINT, UWA_SHAPE_BOX, 1, 0.5f, {0.5f, 0, 0.2f, 1}, {0, 0, 0, 0}, 1},
      {"a point with no shape", POINT, UWA_SHAPE_NONE, 1, 0.5f, {0, 0, 0, 1}, {0, 0, 0, 0}, 0},
      {"0.05 outside a corner", CROSS, UWA_SHAPE_BOX, 1, 0.5f, {1.05f, 0, -2, 1}, {1.05f, 0, 2, 1}, 1},
      {"0.15 outside a corner", CROSS, UWA_SHAPE_BOX, 1, 0.5f, {1.15f, 0, -2, 1}, {1.15f, 0, 2, 1}, 0},
      {"across a circle", CROSS, UWA_SHAPE_CIRCLE, 0.5f, 0, {-2, 0, 0.4f, 1}, {2, 0, 0.4f, 1}, 1},
      {"beside a circle", CROSS, UWA_SHAPE_CIRCLE, 0.5f, 0, {-2, 0, 0.6f, 1}, {2, 0, 0.6f, 1}, 0},
      {"short of a circle", CROSS, UWA_SHAPE_CIRCLE, 0.5f, 0, {-2, 0, 0, 1}, {-1, 0, 0, 1}, 0},
      {"0.7 above", CROSS, UWA_SHAPE_BOX, 1, 0.5f, {0, 0.7f, -2, 1}, {0, 0.7f, 2, 1}, 0},
  };
  for (const Case &c : cases) {
    // Slot 0 is filled again for each case, so just one object stands in the world at a time.
    sMapUnit &o = object(0, c.shape, c.hw, 1.0f, c.hd);
    s32 got = -1;
    switch (c.test) {
      case TOUCH:
        chr.position = c.a;
        // This one answers 1 or 0 for a given object. The two scans below answer with a slot, and
        // as the object is in slot 0, their 0 is turned into 1 for a hit and any other answer into
        // 0.
        got = HitCheckMapUnitAt(&chr, &o);
        break;
      case POINT: got = HitCheckMapUnitPosSize(&c.a, c.b.x) == 0 ? 1 : 0; break;
      case CROSS: got = CrossCheckMapUnit(&c.a, &c.b) == 0 ? 1 : 0; break;
    }
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST_F(MapObjectHits, BoxAxesTurnWithTheObject) {
  // A quarter turn brings the half width of 2 onto z and leaves the half depth of 0.25 on x. So
  // 1.8 along z is inside the box, while 1.8 along x is far beyond 0.25 plus 1.5 times the radius,
  // 0.7.
  sMapUnit &o = object(0, UWA_SHAPE_BOX, 2, 1, 0.25f, {0, 0, 0, 1}, 1.5707964f);  // long axis along z
  stand(0, 1.8f);
  EXPECT_EQ(HitCheckMapUnitAt(&chr, &o), 1);
  stand(1.8f, 0);
  EXPECT_EQ(HitCheckMapUnitAt(&chr, &o), 0);
}

TEST_F(MapObjectHits, StoppingPointsInFrontOfObjects) {
  object(0, UWA_SHAPE_BOX, 1, 1, 0.5f);
  const ZglVector from = {0, 0, -5, 1}, behind = {0, 0, 5, 1}, short_of = {0, 0, -3, 1};
  ZglVector r;
  EXPECT_EQ(CrossPointUwamono(&from, &behind, 0.4f, &r), 1);
  // The path runs along z from -5 and the near face is at -0.5, so with a radius of 0.4 the stop
  // is at -0.5 - 0.6 = -1.1.
  EXPECT_NEAR(r.z, -0.5f - 1.5f * 0.4f, 1e-4f) << "1.5 r short of the near face";
  EXPECT_NEAR(r.x, 0.0f, 1e-5f);
  EXPECT_EQ(CrossPointUwamono(&from, &short_of, 0.4f, &r), 0);
  // When nothing is in the way the result is still written: it holds the end of the path, here -3.
  EXPECT_EQ(r.z, -3.0f);
  EXPECT_EQ(CrossPointUwamono(&from, &from, 0.4f, &r), 0) << "a zero path";
  EXPECT_EQ(r.z, -5.0f);
  object(1, UWA_SHAPE_CIRCLE, 0.5f, 1, 0, {3, 0, 3, 1});
  const ZglVector start = {-2, 0, 3, 1}, beyond = {8, 0, 3, 1};
  ASSERT_EQ(CrossPointUwamono(&start, &beyond, 0.3f, &r), 1);
  // The path runs through the centre at x 3, so the stop is at 3.0 - 0.5 - 0.45 = 2.05.
  EXPECT_NEAR(r.x, 3.0f - 0.5f - 0.45f, 0.01f) << "1.5 r short of the circle";
  EXPECT_NEAR(r.z, 3.0f, 1e-5f);
  // This path passes 1.5 from the centre, more than the 0.95 that the circle and 1.5 r take up
  // together.
  const ZglVector aside = {-2, 0, 4.5f, 1}, past = {8, 0, 4.5f, 1};
  EXPECT_EQ(CrossPointUwamono(&aside, &past, 0.3f, &r), 0) << "clear of it";
  EXPECT_EQ(r.x, 8.0f);
}

TEST_F(MapObjectHits, ScansFindTheFirstFromEitherEnd) {
  // Both circles cover the origin where the character stands, so only the scan direction decides
  // which slot is reported.
  object(3, UWA_SHAPE_CIRCLE, 1, 1, 0);
  object(40, UWA_SHAPE_CIRCLE, 1, 1, 0);
  EXPECT_EQ(HitCheckMapUnit(&chr), 3);
  EXPECT_EQ(HitCheckMapUnitReverse(&chr), 40);
  EXPECT_EQ(HitCheckMapUnitPosReverse(&chr.position), 40);
  MapUnit[40].flags |= UNIT_F_NO_HIT;
  EXPECT_EQ(HitCheckMapUnitReverse(&chr), 3) << "hidden objects do not block";
  EXPECT_EQ(HitCheckMapUnitPosReverse(&chr.position), 40) << "the point scan does not look at hiding";
  MAP_initUnit();
  object(0, UWA_SHAPE_BOX, 1, 1, 1);
  // A hit in slot 0 returns 0, so callers have to compare with -1 and not test the answer as true
  // or false.
  EXPECT_EQ(HitCheckMapUnit(&chr), 0);
  EXPECT_EQ(HitCheckMapUnitReverse(&chr), 0);
}

class MapObjectSlides : public MapObjectHits {
 protected:
  void SetUp() override {
    MapObjectHits::SetUp();
    ASSERT_TRUE(ground.ok);
  }
  // The slides look for ground under the new place and fail without it, so this fixture keeps a
  // flat mesh in place for the whole test.
  ur::Current ground{ur::one_mesh(ur::flat(-10, -10, 1, 20, 20, 0.0f))};
};

TEST_F(MapObjectSlides, IntoALongSideStopsAtAnAngleSlidesPastTheEndEasesRound) {
  struct Case {
    const char *what;
    f32 x, z, dx, dz;
    f32 want_x, want_z;
  };
  // The box face is at z -0.5 and 1.5 r is 0.45, so the character may come as near as -0.95. Each
  // step ends at -0.8 and is put back to -1. The sideways part of the second step survives, and in
  // the third x moves from 2.2 to 2.3 although dx is 0.
  const Case cases[] = {
      {"straight in", 0, -1, 0, 0.2f, 0, -1},
      {"at an angle", 0, -1, 0.1f, 0.2f, 0.1f, -1},
      {"just past the end", 2.2f, -1, 0, 0.2f, 2.3f, -1},
  };
  for (const Case &c : cases) {
    object(0, UWA_SHAPE_BOX, 2, 1, 0.5f);
    stand(c.x, c.z);
    walk(c.dx, c.dz);
    EXPECT_EQ(HitCheckMapUnitWithNyuru(&chr), 1) << c.what;
    EXPECT_NEAR(chr.position.x, c.want_x, 1e-4f) << c.what;
    EXPECT_NEAR(chr.position.z, c.want_z, 1e-4f) << c.what;
    // The corrected place must be clear of the object, or the character would start its next step
    // already touching it.
    EXPECT_EQ(HitCheckMapUnit(&chr), -1) << c.what << ": never inside";
  }
}

TEST_F(MapObjectSlides, RoundACircleTheCharacterKeepsOutside) {
  object(0, UWA_SHAPE_CIRCLE, 1, 1, 0);
  stand(0.2f, -1.35f);
  // The step goes from 1.365 from the centre to 1.266, which is inside 1.0 + 0.3, so the slide has
  // to push the character out again.
  walk(0, 0.1f);
  EXPECT_EQ(HitCheckMapUnitWithNyuru(&chr), 1);
  const f32 d = std::hypot(chr.position.x, chr.position.z);
  EXPECT_NEAR(d, 1.0f + 0.3f + 0.01f, 1e-3f) << "on the circle, margin included";
  EXPECT_GT(chr.position.x, 0.2f) << "round the side it came from";
  MapUnit[0].half_size.x = 0;
  stand(0.2f, -1.35f);
  walk(0, 0.1f);
  EXPECT_EQ(NyuruCircle(&chr, &MapUnit[0]), 0) << "a circle of no size gives no slide";
}

TEST_F(MapObjectSlides, IntoAnInsideCornerNeitherSlideFreesItSoTheMoveIsTakenBack) {
  object(0, UWA_SHAPE_BOX, 2, 1, 0.5f);                     // a wall along x
  object(1, UWA_SHAPE_BOX, 0.5f, 1, 2, {2.5f, 0, -2, 1});  // one along z, meeting it
  stand(1.5f, -1.0f);
  // The step ends at (1.6, -0.9), past both limits: x 2 - 0.45 = 1.55 for the second wall and z
  // -0.95 for the first. Sliding along the first gives (1.6, -1.0), still in the second; sliding
  // along the second gives (1.5, -0.9), still in the first.
  walk(0.1f, 0.1f);
  ASSERT_EQ(HitCheckMapUnit(&chr), 0);
  ASSERT_EQ(HitCheckMapUnitReverse(&chr), 1);
  EXPECT_EQ(HitCheckMapUnitWithNyuru(&chr), 0);
  EXPECT_NEAR(chr.position.x, 1.5f, 1e-5f);
  EXPECT_NEAR(chr.position.z, -1.0f, 1e-5f);
  // The step is cleared together with the position, so later code doesn't see a move that never
  // took place.
  EXPECT_EQ(chr.frame_move.x, 0.0f);
  EXPECT_EQ(chr.frame_move.z, 0.0f);
  EXPECT_EQ(HitCheckMapUnit(&chr), -1);
  // An id of -1 marks the slot as free, and the scans then pass over it.
  MapUnit[1].id = -1;  // one wall: the slide along it frees the character
  stand(1.5f, -1.0f);
  walk(0.1f, 0.1f);
  EXPECT_EQ(HitCheckMapUnitWithNyuru(&chr), 1);
  EXPECT_NEAR(chr.position.x, 1.6f, 1e-5f);
  EXPECT_NEAR(chr.position.z, -1.0f, 1e-5f);
}

TEST_F(MapObjectSlides, NearACornerTheBoxSlideGoesRoundItAsRoundACircle) {
  object(0, UWA_SHAPE_BOX, 1, 1, 0.5f);
  // Moving k along both axes puts the character 0.2 from the corner at (1, 0.5), on its diagonal.
  const f32 k = 0.2f / std::sqrt(2.0f);
  stand(1 + k, 0.5f + k);
  walk(-0.05f, 0);
  const s32 r = NyuruBox(&chr, &MapUnit[0], 0);
  EXPECT_EQ(r, 1);
  EXPECT_FLOAT_EQ(chr.radius, 0.3f) << "the radius comes back";
  const f32 d = std::hypot(chr.position.x - 1, chr.position.z - 0.5f);
  // The 0.45 is 1.5 times the radius of 0.3, then comes the corner circle's own 0.01 and the same
  // 0.01 margin as in the circle test.
  EXPECT_NEAR(d, 0.45f + 0.01f + 0.01f, 1e-3f) << "a circle of 1.5 r, radius 0.01";
  stand(1 + k, 0.5f + k);
  walk(-0.05f, 0);
  // With 1 as the last argument the corner isn't rounded: x takes the whole step of -0.05 and z
  // stays where it was.
  EXPECT_EQ(NyuruBox(&chr, &MapUnit[0], 1), 1);
  EXPECT_NEAR(chr.position.z, 0.5f + k, 1e-5f) << "along the side instead";
  EXPECT_NEAR(chr.position.x, 1 + k - 0.05f, 1e-5f);
}

TEST_F(MapObjectHits, ACornerSlideReportsSuccessEvenWhenItFails) {
  ur::Current far_away(ur::one_mesh(ur::flat(50, 50, 1, 2, 2, 0.0f)));  // no ground here
  object(0, UWA_SHAPE_BOX, 1, 1, 0.5f);
  const f32 k = 0.2f / std::sqrt(2.0f);
  stand(1 + k, 0.5f + k);
  walk(-0.05f, 0);
  EXPECT_EQ(NyuruBox(&chr, &MapUnit[0], 0), 1) << "no ground anywhere";
  // Close to a corner the answer 1 from NyuruBox doesn't tell whether there was ground to slide
  // on; the answer from NyuruMatrix does.
  EXPECT_EQ(NyuruMatrix(&chr, &MapUnit[0], 0), 0);
}

TEST_F(MapObjectHits, CornerDistancesForAiming) {
  object(0, UWA_SHAPE_BOX, 1, 1, 0.5f);
  object(1, UWA_SHAPE_CIRCLE, 0.5f, 1, 0);
  const ZglVector p = {3, 0, 0, 1}, q = {3, 0, 4, 1};
  EXPECT_NEAR(CheckCornerDist(&p, &MapUnit[0]), 2.0f, 1e-5f);
  // The point (3, 4) is 5 from the centre, and the box's half diagonal is taken off that. Straight
  // along x only the half width goes, 3 - 1 = 2, and for the circle its radius, 3 - 0.5 = 2.5.
  EXPECT_NEAR(CheckCornerDist(&q, &MapUnit[0]), 5.0f - std::hypot(1.0f, 0.5f), 1e-5f);
  EXPECT_NEAR(CheckCornerDist(&p, &MapUnit[1]), 2.5f, 1e-5f);
}

TEST_F(MapObjectHits, ActorsBlockALineUnlessAboveBelowHiddenOrTheCharacter) {
  // The actor table is global, so actors left from another test could stand on the line.
  memset(actor, 0, sizeof actor);
  LexModel model{};
  auto place = [&](int i, ZglVector at) {
    actor[i].slot = (u8)i;
    actor[i].id = 1;
    actor[i].model = &model;
    actor[i].radius = 0.5f;
    actor[i].position = at;
  };
  place(0, {0, 0, 0, 1});
  place(1, {0, 0.5f, 4, 1});
  place(2, {0, -0.5f, 5, 1});
  place(3, {0, 0, 7, 1});
  const ZglVector to = {0, 0, 10, 1};
  // The line starts at actor 0, which must not block itself. Actors 1 and 2 are nearer but 0.5
  // above and below, so the answer is 3, the first at the line's own height.
  EXPECT_EQ(CrossCheckActor(&actor[0], &to), 3);
  actor[3].flags |= ACT_F_HIDDEN;
  EXPECT_EQ(CrossCheckActor(&actor[0], &to), -1);
  // The actors point to the local model, so they are cleared before it goes out of scope.
  memset(actor, 0, sizeof actor);
}

}  // namespace
