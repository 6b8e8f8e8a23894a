/*
 * Checks the segment and circle test, the outer product and the 3D distance on points small enough
 * to work by hand.
 */
#include "game1/engine/lines.h"

#include <gtest/gtest.h>

#include "support/math_support.h"

namespace {

using zt::expect_vector_eq;

ZglVector P(f32 x, f32 y, f32 z) { return {x, y, z, 1.0f}; }

TEST(EngineLines, SegmentAndCircle) {
  const ZglVector a = P(-1, 0, 0), b = P(1, 0, 0);
  struct Case {
    const char *what;
    ZglVector centre;
    f32 r;
    // The first centre is 3 away in y yet crosses with r 1, so y does not count. A distance of
    // exactly r is no crossing.
    int cross;
  } cases[] = {
      {"crossing the middle", P(0, 3, 0.5f), 1, 1},
      {"just touching", P(0, 0, 2), 2, 0},
      {"beyond the end by more than r, close to the line", P(3.5f, 0, 0.1f), 2, 0},
      {"past the end, within r of it", P(1.5f, 0, 0.1f), 1, 1},
      {"far from the line", P(0, 0, 5), 1, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(CheckCrossCircle(&a, &b, &c.centre, c.r), c.cross) << c.what;
}

TEST(EngineLines, OuterProductAndDistances) {
  const ZglVector x = {1, 0, 0, 5}, y = {0, 1, 0, 5};
  ZglVector z;
  OuterProduct(&x, &y, &z);
  expect_vector_eq(z, {0, 0, 1, 0});
  // The differences are 3, 4 and 12, so the distance is the root of 169.
  const ZglVector p = P(1, 2, 3), q = P(4, 6, 15);
  EXPECT_EQ(CheckDist3D(&p, &q), 13.0f);
}

}  // namespace
