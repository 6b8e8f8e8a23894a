// The occluder core both games' culling runs on: a map chosen from a given
// table, the volumes placed from their records, and the occlusion test
// against a world-to-view matrix.
#include "common/math/occluder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/capture.h"

namespace {

const ZglVector C0 = {-1, -1, 0, 1}, C1 = {1, -1, 0, 1}, C2 = {1, 1, 0, 1}, C3 = {-1, 1, 0, 1};
const ZglVector *const CORNERS[4] = {&C0, &C1, &C2, &C3};

// A wall x -5..5, y -4..4 at z = 0; the eye at z = 20 looking down -z.
const sCullingSource WALL[] = {
    {{0, 0, 0}, {0, 0, 0}, {5, 4, 1}},
    {{30, 0, -10}, {0, 0.5f, 0}, {2, 2, 1}},
    {{-30, 0, -10}, {0, -0.5f, 0}, {2, 2, 1}},
    {{0, 0, 0}, {0, 0, 0}, {-1, 0, 0}},  // ends the list
    {{0, 0, 5}, {0, 0, 0}, {9, 9, 1}},   // never read
};
sCullingSource MANY[13];

const sCullingMapRow TABLE[] = {
    {"MC_WALL", WALL, nullptr, 0},
    {"MC_MANY", MANY, nullptr, 0},
    {"MC_LAST", nullptr, nullptr, 0},  // the end row: both lists null
    {"MC_AFTER", WALL, nullptr, 0},
};

ZglMatrix view_from(f32 ex, f32 ey, f32 ez) {
  ZglMatrix v = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-ex, -ey, -ez, 1}}};
  return v;
}

class Occluder : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 13; ++i) MANY[i] = {{(f32)i, 0, 0}, {0, 0, 0}, {1, 1, 1}};
    MANY[12].half[0] = -1;
    occluder::reset();
  }
  void select(const std::string &field, u32 skip = 0) {
    char text[48] = {};
    memcpy(text, field.data(), field.size() < sizeof text ? field.size() : sizeof text);
    occluder::select_map(text, sizeof text, skip, TABLE, this, CORNERS);
  }
};

TEST_F(Occluder, TheTableIsSearchedExactlyUpToItsEndRow) {
  EXPECT_EQ(occluder::check_culling_map(TABLE, "MC_WALL"), 0);
  EXPECT_EQ(occluder::check_culling_map(TABLE, "MC_MANY"), 1);
  EXPECT_EQ(occluder::check_culling_map(TABLE, "mc_wall"), -1) << "case matters";
  EXPECT_EQ(occluder::check_culling_map(TABLE, "MC_WAL"), -1);
  EXPECT_EQ(occluder::check_culling_map(TABLE, "MC_AFTER"), -1) << "past the end row";
}

TEST_F(Occluder, AListEndsAtANegativeScaleAndHoldsTenAtMost) {
  select("MC_WALL");
  EXPECT_EQ(zglCullingExist(), 3) << "three records, then the negative scale";
  EXPECT_STREQ(occluder::s_inCulling.name, "MC_WALL");
  EXPECT_EQ(occluder::s_inCulling.model, this);
  select("MC_MANY");
  EXPECT_EQ(zglCullingExist(), CULLING_SLOTS) << "twelve records, ten taken";
  select("MC_NONE");
  EXPECT_EQ(zglCullingExist(), 0);
  EXPECT_EQ(occluder::s_inCulling.model, nullptr);
  select("xMC_WALL", 1);
  EXPECT_EQ(zglCullingExist(), 3) << "the name taken from one character in";
  for (int i = 0; i < 20; ++i) occluder::create_default(CORNERS);
  EXPECT_EQ(zglCullingExist(), CULLING_SLOTS);
}

TEST_F(Occluder, ALongNameSelectsNothingNotThePreviousMap) {
  select("MC_WALL");
  ASSERT_EQ(zglCullingExist(), 3);
  zt::StderrCapture cap;
  select(std::string(32, 'A'));
  select(std::string(40, 'B'));
  const std::string said = cap.take();
  EXPECT_EQ(zglCullingExist(), 0);
  EXPECT_STREQ(occluder::s_inCulling.name, "");
  EXPECT_LE(zt::occurrences(said, "too long for the culling map"), 1u) << said;
  select(std::string(31, 'C'));
  EXPECT_EQ(strlen(occluder::s_inCulling.name), 31u) << "31 characters are short enough";
}

TEST_F(Occluder, VolumesArePlacedFromTheirRecords) {
  select("MC_WALL");
  const sOccluder &w = occluder::s_inCulling.slot[0];
  const f32 want[4][2] = {{-5, -4}, {5, -4}, {5, 4}, {-5, 4}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(w.corner[i].x, want[i][0], 1e-5) << i;
    EXPECT_NEAR(w.corner[i].y, want[i][1], 1e-5) << i;
    EXPECT_NEAR(w.corner[i].z, 0, 1e-5) << i;
  }
  EXPECT_NEAR(w.axis.z, 1, 1e-6);
  const sOccluder &t = occluder::s_inCulling.slot[1];  // turned 0.5 about y
  EXPECT_NEAR(t.axis.x, std::sin(0.5f), 1e-6);
  EXPECT_NEAR(t.axis.z, std::cos(0.5f), 1e-6);
}

TEST_F(Occluder, ASphereIsHiddenOnlyWhollyBehindTheWall) {
  select("MC_WALL");
  const ZglMatrix view = view_from(0, 0, 20);
  // The wall's right edge seen from the eye: x = 5 x depth / 20.
  const f32 edge_at_30 = 5.0f * 30.0f / 20.0f;
  struct Case {
    const char *what;
    ZglVector sphere;
    int hidden;
  };
  const Case cases[] = {
      {"wholly behind", {0, 0, -10, 1}, 1},
      {"straddling the wall's plane", {0, 0, -0.5f, 1}, 0},
      {"nearer than the wall", {0, 0, 5, 1}, 0},
      {"poking past the right edge", {edge_at_30 - 0.5f, 0, -10, 1}, 0},
      {"beside the shadow", {edge_at_30 + 3, 0, -10, 1}, 0},
      {"just inside the edge", {edge_at_30 - 2, 0, -10, 1}, 1},
      {"above the shadow", {0, 20, -10, 1}, 0},
      {"large, far behind", {0, 0, -200, 30}, 1},
      {"too large for the shadow", {0, 0, -10, 12}, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(occluder::check_each(view, c.sphere), c.hidden) << c.what;
  // The same answers prepared once for the view.
  occluder::prepare_all(view);
  for (const Case &c : cases) EXPECT_EQ(occluder::test_prepared(view, c.sphere), c.hidden) << c.what;
}

TEST_F(Occluder, TheRadiusDoesNotMoveTheCentre) {
  // Taken through the view as (x, y, z, r), a sphere of radius 3 would
  // have the view's translation counted three times: the one in front of
  // the wall would land behind it.
  select("MC_WALL");
  const ZglMatrix view = view_from(0, 0, 40);
  EXPECT_EQ(occluder::check_each(view, {0, 0, -60, 3}), 1);
  EXPECT_EQ(occluder::check_each(view, {0, 0, 30, 3}), 0) << "in front of the wall";
}

TEST_F(Occluder, SeenFromBehindThePlanesTurnAround) {
  select("MC_WALL");
  // The eye at z = -20 looking back along +z: turned half a turn about y.
  const ZglMatrix view = {{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, -20, 1}}};
  occluder::setup_occlusion(&occluder::s_inCulling.slot[0], view);
  EXPECT_GT(occluder::s_inCulling.slot[0].plane[0].w, 0.0f) << "the eye on the plane's positive side";
  EXPECT_NEAR(occluder::s_inCulling.slot[0].nearest, 20.0f, 1e-4);
  EXPECT_EQ(occluder::check_each(view, {0, 0, 10, 1}), 1);
  EXPECT_EQ(occluder::check_each(view, {0, 0, -10, 1}), 0);
}

TEST_F(Occluder, IgnoringHidesNothingAndAResetClearsIt) {
  select("MC_WALL");
  const ZglMatrix view = view_from(0, 0, 20);
  const ZglVector behind = {0, 0, -10, 1};
  zglCullingIgnore();
  EXPECT_EQ(occluder::check_each(view, behind), 0);
  zglCullingIgnoreOff();
  EXPECT_EQ(occluder::check_each(view, behind), 1);
  zglCullingIgnore();
  occluder::reset();
  EXPECT_EQ(occluder::s_nIgnoreCulling, 0);
  EXPECT_EQ(zglCullingExist(), 0);
}

TEST_F(Occluder, PlanesFromPointsAreUnitWithTheirOffset) {
  const ZglVector p = occluder::plane_from_points({0, 0, 2, 1}, {1, 0, 2, 1}, {0, 1, 2, 1});
  EXPECT_FLOAT_EQ(p.z, 1.0f);
  EXPECT_FLOAT_EQ(p.w, -2.0f);
  const ZglVector q = occluder::plane_from_points({0, 0, 0, 1}, {0, 3, 0, 1}, {3, 0, 0, 1});
  EXPECT_FLOAT_EQ(q.z, -1.0f);
}

}  // namespace
