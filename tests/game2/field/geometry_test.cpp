// The second program's field geometry: angle ranges with a whole turn,
// compass sectors, record heights, quads, the weighted interpolation, the
// straight lines, walls, fans and detours on a fixture floor, the
// territories, the right stick's turns, and each guarded division run with
// floating-point traps on.
#include "game2/field/geometry.h"

#include <fenv.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "common/math/scalar.h"
#include "game2/engine/pad.h"
#include "game2/field/uwamono.h"
#include "support/capture.h"
#include "support/game2_collision.h"

namespace {

constexpr f32 PI = 3.1415927f, TWO_PI = 6.2831855f, DEG = PI / 180.0f;

ZglVector v(f32 x, f32 y, f32 z) { return {x, y, z, 1.0f}; }

TEST(Geometry2, AnglesInARange) {
  struct Case {
    f32 a, lo, hi;
    s32 want;
  };
  const Case cases[] = {
      {3.0f, 2.0f, -2.0f, 1},  {-3.0f, 2.0f, -2.0f, 1}, {0.0f, 2.0f, -2.0f, 0},
      {0.5f, 0.0f, 1.0f, 1},   {1.5f, 0.0f, 1.0f, 0},   {0.5f + TWO_PI, 0.0f, 1.0f, 1},
      {0.0f, -PI, PI, 1},      {3.0f, -1.0f, -1.0f + TWO_PI, 1},  // a whole turn holds every angle
      {2.0f, 5.0f, 5.0f + 7.0f, 1},
  };
  for (const Case &c : cases) EXPECT_EQ(Check_Angle(c.a, c.lo, c.hi), c.want) << c.a << " " << c.lo << " " << c.hi;
  // The same span through the shared test without the whole-turn rule
  // keeps the wrap's answer: lo and hi wrap onto one angle.
  EXPECT_EQ(geom_angle_within(3.0f, -1.0f, -1.0f + TWO_PI, 0), 0);
  EXPECT_EQ(geom_angle_within(3.0f, -1.0f, -1.0f + TWO_PI, 1), 1);
}

TEST(Geometry2, CompassSectors) {
  struct Case {
    f32 degrees;
    s32 want;
  };
  const Case cases[] = {{45, 1}, {0, 2}, {90, 1}, {135, 0}, {180, 0}, {-180, 0}, {-90, 3}, {-45, 2}, {-136, 0}, {44, 2}};
  for (const Case &c : cases) EXPECT_EQ(uwamonoCompassSector(c.degrees * DEG), c.want) << c.degrees;
}

TEST(Geometry2, RecordsOverlapInHeight) {
  UwamonoRecord a{}, b{};
  a.position = v(0, 1, 0), a.collisionSize = v(0.3f, 2.0f, 0.3f);
  b.collisionSize = v(0.3f, 1.0f, 0.3f);
  struct Case {
    f32 by;
    s32 want;
  };
  const Case cases[] = {{1.0f, 1}, {3.0f, 1}, {3.01f, 0}, {0.0f, 1}, {-0.01f, 0}, {0.5f, 1}};
  for (const Case &c : cases) {
    b.position = v(0, c.by, 0);
    EXPECT_EQ(uwamonoRecordsOverlap(&a, &b), c.want) << c.by;
  }
}

TEST(Geometry2, QuadEdgesSeenFromAPoint) {
  const ZglVector a = v(0, 0, 0), b = v(2, 0, 0), c = v(2, 0, 2), d = v(0, 0, 2);
  const ZglVector inside = v(1, 0, 1), outside = v(5, 0, 1), beside = v(1, 0, -3);
  EXPECT_EQ(uwamonoQuadEdgesVisible(&inside, &a, &b, &c, &d), 1);
  EXPECT_EQ(uwamonoQuadEdgesVisible(&outside, &a, &b, &c, &d), 0);
  EXPECT_EQ(uwamonoQuadEdgesVisible(&beside, &a, &b, &c, &d), 0);
}

TEST(Geometry2, TheWeightedProfile) {
  const ZglVector a = v(0, 0, 0), b = v(10, 20, -30);
  ZglVector out;
  // Equal weights and factors: a straight line at an even pace.
  const f32 w[4] = {1, 1, 1, 1}, f[4] = {2, 2, 2, 2};
  for (s32 s = 0; s <= 40; s += 3) {
    Get_MiddlePoint_Curve(&a, &b, s, 40, w, f, 4, &out);
    EXPECT_NEAR(out.x, 10.0f * s / 40, 1e-4f) << s;
    EXPECT_NEAR(out.z, -30.0f * s / 40, 1e-4f) << s;
    EXPECT_EQ(out.w, 1.0f);
  }
  Get_MiddlePoint_Curve(&a, &b, 40, 40, w, f, 4, &out);
  EXPECT_EQ(out.x, 10.0f);
  // A slow first half: a quarter of the way at half the frames.
  const f32 w2[2] = {1, 1}, f2[2] = {1, 3};
  Get_MiddlePoint_Curve(&a, &b, 20, 40, w2, f2, 2, &out);
  EXPECT_NEAR(out.x, 2.5f, 1e-4f);
  Get_MiddlePoint_Curve(&a, &b, 30, 40, w2, f2, 2, &out);
  EXPECT_NEAR(out.x, 2.5f + 7.5f / 2, 1e-4f);
}

// Every helper that divides, with what would divide by zero, under traps:
// a missed guard ends the test with a floating-point exception.
TEST(Geometry2, GuardedDivisionsUnderTraps) {
  const ZglVector a = v(1, 2, 3), b = v(4, 5, 6);
  ZglVector out;
  feclearexcept(FE_ALL_EXCEPT);
  ASSERT_EQ(feenableexcept(FE_DIVBYZERO | FE_INVALID), 0);
  const f32 small[2] = {0.3f, 0.4f}, f[2] = {1, 1}, zero[2] = {0, 0};
  Get_MiddlePoint_Curve(&a, &b, 5, 10, small, f, 2, &out);  // weights sum below 1
  const ZglVector first = out;
  Get_MiddlePoint_Curve(&a, &b, 5, 10, f, f, 0, &out);  // no segments
  const ZglVector none = out;
  Get_MiddlePoint_Curve(&a, &b, 5, 0, f, f, 2, &out);  // no frames
  const ZglVector noFrames = out;
  Get_MiddlePoint_Curve(&a, &b, 5, 10, f, zero, 2, &out);  // no speed
  const ZglVector noSpeed = out;
  ZglVector mid;
  Get_MiddlePoint(&a, &b, 3, 0, &mid);
  const ZglVector zeroLength = a;
  ZglVector straight;
  const s32 reached = Check_Straight_ID(0, &zeroLength, &zeroLength, 0, &straight, UNDU_KIND_GROUND);
  const s32 turns = padRightStickRotate(1) + padRightStickRotate(0);
  fedisableexcept(FE_ALL_EXCEPT);
  for (const ZglVector &p : {first, none, noFrames, noSpeed}) {
    EXPECT_EQ(p.x, a.x);
    EXPECT_EQ(p.z, a.z);
  }
  EXPECT_EQ(mid.x, b.x);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(turns, 0);
}

TEST(Geometry2, ValuesAndPoints) {
  const f32 seed = 0.1f;
  s32 bits;
  memcpy(&bits, &seed, 4);
  zglFSrand(bits);
  for (int i = 0; i < 200; ++i) {
    const f32 r = Get_RndFloatRange(-2.0f, 3.0f);
    EXPECT_GE(r, -2.0f);
    EXPECT_LT(r, 3.0f);
  }
  ZglVector d{9, 9, 9, 9};
  const ZglVector src = {1, 2, 3, 7};
  vectorCopyPoint(&d, &src);
  EXPECT_EQ(d.x, 1.0f);
  EXPECT_EQ(d.z, 3.0f);
  EXPECT_EQ(d.w, 1.0f);
  EXPECT_NEAR(Get_Multi_Max_Under(0.3f, 1, 5), 4.3f, 1e-5f);
  EXPECT_NEAR(Get_Multi_Max_Under(7.5f, 1, 5), 3.5f, 1e-5f);
}

TEST(Geometry2, TheRightStickCountsTurns) {
  geom2_reset_for_tests();
  memset(PadData, 0, sizeof PadData);
  // Round the stick clockwise in twelve steps, twice: angle pi - atan2(x, y).
  s32 count = 0;
  for (int lap = 0; lap < 2; ++lap)
    for (int k = 0; k < 12; ++k) {
      const f32 a = ((f32)k + 0.5f) * TWO_PI / 12;
      const f32 t = PI - a;  // atan2(x, y) for that angle
      PadData[0].rx = (s8)std::lround(100 * std::sin(t));
      PadData[0].ry = (s8)std::lround(100 * std::cos(t));
      count = padRightStickRotate(12);
    }
  EXPECT_GE(count, 1);
  // Held still: no more turns.
  const s32 held = count;
  for (int i = 0; i < 30; ++i) count = padRightStickRotate(12);
  EXPECT_EQ(count, held);
}

TEST(Geometry2, TerritoriesOutsideTheTableRestrictNothing) {
  zt::StderrCapture err;
  EXPECT_TRUE(geom2_territory_holds(0, 123));
  EXPECT_TRUE(geom2_territory_holds(1, 0x08000000));
  EXPECT_FALSE(geom2_territory_holds(1, 0x09000000));
  EXPECT_TRUE(geom2_territory_holds(11, 0x18000000));
  EXPECT_TRUE(geom2_territory_holds(20, 5));
  EXPECT_TRUE(geom2_territory_holds(-1, 5));
  const std::string out = err.take();
  EXPECT_EQ(zt::occurrences(out, "restricts nothing"), 1u) << out;
}

// ---- On the walking fixture: 8 x 8 floor cells, walls at x 6.
struct GeometryOnGround : testing::Test {
  std::unique_ptr<u32[]> block;
  void SetUp() override {
    uwamono_reset_for_tests();
    const std::string bytes = zt::undu2_block(zt::undu2_fixture());
    block.reset(new u32[(bytes.size() + 3) / 4]);
    memcpy(block.get(), bytes.data(), bytes.size());
    mapLoadBlock(block.get(), (u32)bytes.size());
  }
  void TearDown() override {
    mapLoadBlock(nullptr, 0);
    uwamono_reset_for_tests();
  }
};

TEST_F(GeometryOnGround, StraightLines) {
  ZglVector out;
  const ZglVector inside = v(2.5f, 0, 2.5f), far = v(2.5f, 0, 20.0f), off = v(20, 0, 20);
  EXPECT_EQ(Check_Straight_ID(0, &inside, &inside, 4, &out, UNDU_KIND_GROUND), 4);
  // Blocked at the start: -1 and the start point.
  EXPECT_EQ(Check_Straight_ID(0, &off, &inside, 4, &out, UNDU_KIND_GROUND), -1);
  EXPECT_EQ(out.x, off.x);
  EXPECT_EQ(out.z, off.z);
  // Off the floor part way: the last sample on it.
  const s32 reached = Check_Straight_ID(0, &inside, &far, 10, &out, UNDU_KIND_GROUND);
  EXPECT_GE(reached, 1);
  EXPECT_LT(reached, 10);
  EXPECT_LE(out.z, 8.0f);
  EXPECT_NEAR(out.z, 2.5f + (20.0f - 2.5f) * reached / 10, 1e-4f);
  // A map unit on the line stops it there.
  const s32 box = uwamono_take_record();
  UwamonoRecord &r = uwamonoRecords[box];
  r.state = UWAMONO_MAP_OBJECT;
  r.collisionShape = 2;
  r.flags = UWAMONO_SOLID;
  r.position = v(2.5f, 0, 4.0f);
  r.collisionSize = v(0.5f, 2, 0.5f);
  const ZglVector beyond = v(2.5f, 0, 6.0f);
  const s32 stopped = Check_Straight_ID(0, &inside, &beyond, 7, &out, UNDU_KIND_GROUND);
  EXPECT_GE(stopped, 0);
  EXPECT_LT(stopped, 7);
  EXPECT_LE(out.z, 3.5f);
}

TEST_F(GeometryOnGround, WalksAndWalls) {
  ZglVector out;
  const ZglVector from = v(2.5f, 0, 2.5f), to = v(4.5f, 0, 2.5f), past = v(7.5f, 0, 2.5f);
  EXPECT_EQ(Check_Undu(-1, &from, &to, UNDU_KIND_GROUND, -1, &out, 0), 1);
  EXPECT_EQ(Check_Undu(-1, &from, &past, UNDU_KIND_GROUND, -1, &out, 0), 0) << "the wall cells at x 6";
  EXPECT_LT(out.x, 6.0f);
  EXPECT_EQ(Check_Straight(&from, &past, 4, &out, UNDU_KIND_GROUND, -1, 0, 0.3f), 0);
  EXPECT_EQ(Check_Straight(&from, &to, 4, &out, UNDU_KIND_GROUND, -1, 0, 0.3f), 4);
  EXPECT_EQ(Check_Straight(&from, &to, -3, &out, UNDU_KIND_GROUND, -1, 0, 0.3f), -3);
  EXPECT_EQ(out.x, to.x);
  // Territory 1 wants faces of attribute 0x08000000: the floor has none.
  EXPECT_EQ(Check_Straight(&from, &to, 4, &out, UNDU_KIND_GROUND, -1, 1, 0.3f), -1);
  EXPECT_EQ(Get_Attr(&from, 0, 0), 0);
  const ZglVector step = v(0.5f, 0.5f, 6.5f);
  EXPECT_EQ(Get_Attr(&step, 0, 0), zt::undu2::STEP);
  EXPECT_FLOAT_EQ(Get_HeightAttr(&step, 0, 0, nullptr), zt::undu2::STEP_Y);
  EXPECT_EQ(unduTest.attribute, zt::undu2::STEP);
}

TEST_F(GeometryOnGround, FreeDirectionsRoundAPoint) {
  // On the step (height 0.5) near its edge: a probe that finds ground at
  // exactly 0.0 (the floor below the step) is blocked, one on the step free.
  u8 flags[8];
  const ZglVector c = v(1.0f, 0.5f, 6.3f);
  EXPECT_EQ(Check_Wall(&c, flags, 8, 0, 0, 0, 0.5f, 0.1f), 8);
  EXPECT_EQ(flags[0], 0) << "north: on the step";
  EXPECT_EQ(flags[4], 1) << "south: the floor at 0.0";
  u8 one[6];
  memset(one, 7, sizeof one);
  const s32 e = Check_Wall(&c, one, -6, 0, 0, 0, 0.5f, 0.1f);
  ASSERT_GE(e, 1);
  ASSERT_LE(e, 6);
  for (int i = 0; i < 6; ++i)
    if (i != e - 1) EXPECT_EQ(one[i], 0);
}

TEST_F(GeometryOnGround, FansAndSight) {
  const ZglVector eye = v(2.5f, 0, 2.5f), ahead = v(2.5f, 0, 4.5f), behind = v(2.5f, 0, 0.5f);
  EXPECT_EQ(Check_InsideFan(0, &eye, 0.0f, 3.0f, &ahead, PI / 2, 0.3f, UNDU_KIND_GROUND), 1);
  EXPECT_EQ(Check_InsideFan(0, &eye, 0.0f, 3.0f, &behind, PI / 2, 0.3f, UNDU_KIND_GROUND), 0);
  EXPECT_EQ(Check_InsideFan(0, &eye, 0.0f, 1.5f, &ahead, PI / 2, 0.3f, UNDU_KIND_GROUND), 0) << "out of range";
  const ZglVector lifted = v(2.5f, 1.0f, 4.5f);
  EXPECT_EQ(Check_InsideFan(0, &eye, 0.0f, 3.0f, &lifted, PI / 2, 0.3f, UNDU_KIND_GROUND), 0)
      << "the target is not at the ground's height";
  EXPECT_EQ(Check_InsideFan(-1, &eye, 0.0f, 3.0f, &lifted, PI / 2, 0.3f, UNDU_KIND_GROUND), 1)
      << "no sight test asked";
}

}  // namespace
