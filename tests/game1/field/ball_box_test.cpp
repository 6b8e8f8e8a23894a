// A moving ball against a box on the ground: hits from each side and each
// corner region, the slide, the square corners, and the misses.
#include "game1/field/ball_box.h"

#include <gtest/gtest.h>

namespace {

// Checks the sweep of a moving ball against a box in the x-z plane, first through its two segment
// helpers and then through a table of throws. This helper builds the points: y is fixed at 0.5,
// and w carries the ball's radius in a start point. The collision test grows the box by that
// radius and treats the ball as a point moving from start to end.
ZglVector v(f32 x, f32 z, f32 w = 1.0f) { return {x, 0.5f, z, w}; }

TEST(BallBox, SlopeSignsAndSegmentIntersection) {
  const ZglVector a = v(0, 0), b = v(2, 0), c = v(1, 1), d = v(1, -1), e = v(3, 1), f = v(3, -1);
  // The sign is that of the cross product: (2, 0) with (1, 1) gives 2, so 1, and with (1, -1) it
  // gives -2, so -1. A segment of no length gives 0.
  EXPECT_EQ(CheckSlope(&a, &b, &a, &c), 1);
  EXPECT_EQ(CheckSlope(&a, &b, &a, &d), -1);
  EXPECT_EQ(CheckSlope(&a, &b, &c, &c), 0);
  EXPECT_EQ(CheckIntersect(&a, &b, &c, &d), 1);
  EXPECT_EQ(CheckIntersect(&a, &b, &d, &c), 1) << "either sign of d";
  EXPECT_EQ(CheckIntersect(&a, &b, &e, &f), 0) << "beyond the end";
  EXPECT_EQ(CheckIntersect(&a, &b, &b, &e), 1) << "touching at an end";
  const ZglVector g = v(0, 1), h = v(2, 1);
  EXPECT_EQ(CheckIntersect(&a, &b, &g, &h), 0) << "parallel";
  EXPECT_EQ(CheckIntersect(&a, &b, &a, &b), 0) << "the same line";
}

struct Throw {
  const char *what;
  ZglVector start, end;
  // 0 stops the ball at the contact point; 1 lets it slide, so the coordinate along the side is
  // taken from the end point instead.
  s32 mode;
  s32 hit;
  f32 x, z;  // out
};

// The box (0, 0)-(2, 2), a ball of radius 0.5: the box grows to -0.5..2.5.
const Throw kThrows[] = {
    {"starting inside", v(2.2f, 1, 0.5f), v(9, 9), 0, 1, 2.2f, 1},
    {"from the left", v(-2, 1, 0.5f), v(1, 1), 0, 1, -2 + 3 * (1.5f / 3 - 0.001f), 1},
    {"from the left, sliding: the end's z", v(-2, 1, 0.5f), v(1, 2), 1, 1, -2 + 3 * (1.5f / 3 - 0.001f), 2},
    {"from below, sliding: the end's x", v(1, -2, 0.5f), v(1.5f, 0), 1, 1, 1.5f, -2 + 2 * (0.75f - 0.001f)},
    {"from above", v(1, 5, 0.5f), v(1, 1), 0, 1, 1, 5 - 4 * (2.5f / 4 - 0.001f)},
    {"from the right", v(4, 1, 0.5f), v(0, 1), 0, 1, 4 - 4 * (1.5f / 4 - 0.001f), 1},
    {"below-left corner, through the bottom", v(-2, -2, 0.5f), v(1, 0), 0, 1, -2 + 3 * (0.75f - 0.001f), -2 + 2 * (0.75f - 0.001f)},
    {"below-left corner, through the left", v(-2, -2, 0.5f), v(0, 1), 0, 1, -2 + 2 * (0.75f - 0.001f), -2 + 3 * (0.75f - 0.001f)},
    {"above-right corner, through the top", v(4, 4, 0.5f), v(1, 2), 0, 1, 4 - 3 * (0.75f - 0.001f), 4 - 2 * (0.75f - 0.001f)},
    {"below-right corner, through the bottom", v(4, -2, 0.5f), v(1, 0), 0, 1, 4 - 3 * (0.75f - 0.001f), -2 + 2 * (0.75f - 0.001f)},
    {"above-left corner, through the left", v(-2, 4, 0.5f), v(0, 1), 0, 1, -2 + 2 * (0.75f - 0.001f), 4 - 3 * (0.75f - 0.001f)},
    {"past a corner, outside the rounded one: the square corner hits", v(-1.45f, 0.55f, 0.5f), v(0.55f, -1.45f), 0, 1,
     -1.45f + 2 * (0.475f - 0.001f), 0.55f - 2 * (0.475f - 0.001f)},
    {"well past the corner", v(-1.45f, -0.2f, 0.5f), v(0.55f, -2.2f), 0, 0, 0, 0},
    {"stopping short", v(-3, 1, 0.5f), v(-1, 1), 0, 0, 0, 0},
    {"along the side it would meet", v(-0.5f, 1, 0.5f), v(-0.5f, 3), 0, 0, 0, 0},
    {"beside the box", v(-1, -1, 0.5f), v(3, -1), 0, 0, 0, 0},
};

TEST(BallBox, ThrowsAsATable) {
  // Each corner mixes a smallest and a largest coordinate, so the box has to be sorted out of the
  // pair and not read as minimum and maximum.
  const ZglVector c0 = v(2, 0), c1 = v(0, 2);
  for (const Throw &t : kThrows) {
    SCOPED_TRACE(t.what);
    const BallBoxRecord rec = {{&c0, &c1}, &t.start, &t.end};
    // A null result pointer is allowed and must not change the answer, so each throw is run
    // without and then with one.
    EXPECT_EQ(CheckBallBoxCollision(nullptr, &rec, t.mode), t.hit);
    // 77 lies outside the expected values, so a write on a miss would show.
    ZglVector out = {77, 77, 77, 77};
    EXPECT_EQ(CheckBallBoxCollision(&out, &rec, t.mode), t.hit);
    if (!t.hit) {
      EXPECT_EQ(out.x, 77.0f) << "out untouched";
      continue;
    }
    EXPECT_NEAR(out.x, t.x, 1e-5);
    EXPECT_NEAR(out.z, t.z, 1e-5);
    EXPECT_NEAR(out.y, 0.5f, 1e-6);
  }
}

}  // namespace
