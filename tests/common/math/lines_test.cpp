// The shared line tests in the ground plane: sides, crossings, the
// perpendicular distance and the crossing point.
#include "common/math/lines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// w is 1 for every point built here, which is why the crossing point below ends with a w of 2.
ZglVector P(f32 x, f32 y, f32 z) { return {x, y, z, 1.0f}; }

// For a line running towards +z, side 2 is +x, side 1 is -x and 0 is on the line.
TEST(Lines, PointSidesInTheGroundPlane) {
  struct Case {
    ZglVector a, b, p;
    int side;
  } cases[] = {
      {P(0, 0, 0), P(0, 0, 1), P(1, 0, 0), 2},
      {P(0, 0, 0), P(0, 0, 1), P(-1, 0, 0), 1},
      {P(0, 0, 0), P(0, 0, 1), P(0, 5, 7), 0},    // on the line; y is ignored
      {P(0, 0, 1), P(0, 0, 0), P(1, 9, 0.5f), 1},  // reversed direction swaps the sides
      {P(1, 0, 1), P(3, 0, 3), P(2, 0, 2), 0},
  };
  for (const Case &c : cases) EXPECT_EQ(CheckPointLine(&c.a, &c.b, &c.p), c.side) << c.p.x << " " << c.p.z;
}

// Touching counts as crossing, at an end or in the middle, while parallel segments and separate
// ones on the same line do not.
TEST(Lines, SegmentCrossings) {
  struct Case {
    const char *what;
    ZglVector a, b, c, d;
    int cross;
  } cases[] = {
      {"an X", P(-1, 0, 0), P(1, 0, 0), P(0, 0, -1), P(0, 0, 1), 1},
      {"short of the other segment", P(-1, 0, 0), P(1, 0, 0), P(3, 0, -1), P(3, 0, 1), 0},
      {"both ends on one side", P(-1, 0, 0), P(1, 0, 0), P(0, 0, 1), P(1, 0, 2), 0},
      {"parallel", P(0, 0, 0), P(2, 0, 0), P(0, 0, 1), P(2, 0, 1), 0},
      {"a shared endpoint", P(0, 0, 0), P(1, 0, 1), P(1, 0, 1), P(2, 0, 0), 1},
      {"an end touching the middle", P(-1, 0, 0), P(1, 0, 0), P(0, 0, 0), P(0, 0, 2), 1},
      {"on one line but apart", P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(3, 0, 0), 0},
  };
  for (const Case &c : cases) EXPECT_EQ(CheckCrossLine(&c.a, &c.b, &c.c, &c.d), c.cross) << c.what;
}

TEST(Lines, PerpendicularDistanceAndCrossPoint) {
  const ZglVector a = P(0, 0, 0), b = P(2, 0, 0), c = P(1, 0, 3);
  ZglVector v;
  EXPECT_EQ(CalcVerticalVector(&a, &b, &c, &v), &v);
  // Perpendicular to a-b and pointing away from c.
  EXPECT_EQ(v.x, 0.0f);
  // The foot of the perpendicular from c is (1, 0, 0), so the vector runs from z 3 towards -z.
  EXPECT_LT(v.z, 0.0f);
  EXPECT_FLOAT_EQ(CalcLength(&a, &b, &c), 3.0f);
  // x 5 lies past b, so the distance is measured to the endless line and not to the segment.
  const ZglVector on = P(5, 0, 0);
  EXPECT_EQ(CalcLength(&a, &b, &on), 0.0f) << "a zero length normalises to zero";

  const ZglVector d = P(2, 0, -1);
  ZglVector x;
  CalcCrossPoint(&a, &b, &c, &d, &x);
  // From c to d, z falls by 4 while x grows by 1; z reaches 0 after 3/4 of the way, at x = 1 +
  // 0.75.
  EXPECT_NEAR(x.x, 1.75, 1e-5);
  EXPECT_NEAR(x.y, 0, 1e-6);
  EXPECT_NEAR(x.z, 0, 1e-5);
  EXPECT_EQ(x.w, 2.0f) << "w is the sum of the two points' w";
}

TEST(Lines, GroundDistanceIgnoresY) {
  const ZglVector p = P(1, 2, 3), q = P(4, 6, 15);
  // The differences are 3, 4 and 12; counting the 4 in y would give 13 and not the root of 153.
  EXPECT_EQ(CheckDist2D(&p, &q), std::sqrt(9.0f + 144.0f));
}

}  // namespace
