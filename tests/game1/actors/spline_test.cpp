// Cardinal splines: parameter rules, easing, linear and cubic evaluation
// against a double-precision reference, refusals of tables too long for the
// record.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game1/actors/spline.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// A fresh fixture object is built for every test, so sp starts zeroed each time and nothing set up
// by one test reaches the next. The console memory windows have to be there first; if that
// assertion fails, the test body is skipped.
class Splines : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zt::console_windows()); }
  SplineRec sp{};
};

// Reads a one-component spline. The vector is filled with -1 beforehand, so an evaluation that
// writes nothing shows up as -1 instead of passing for a 0.
f32 at(const SplineRec &sp, f32 t) {
  ZglVector v{-1, -1, -1, -1};
  SPL_getValueXYZ(&v, &sp, t);
  return v.x;
}

TEST_F(Splines, EqualParametersTakeTheSmallestIntervalInTheCubicSetUp) {
  // A table is a run of knots, each a parameter followed by its values. Here both parameters are
  // 0, so the interval of 0 must be raised to minCardinalInterval before the slope (1 - 0) /
  // interval is taken.
  f32 knots[] = {0, 0, 0, 1};
  sp.mode = SPL_EASE_NONE;
  SPL_init(&sp, SPL_CUBIC, knots, 2, 1);
  EXPECT_EQ(minCardinalInterval, 9.999999974752427e-07f);
  EXPECT_FLOAT_EQ(sp.B[0], 1.0f * (1.0f / minCardinalInterval));
  EXPECT_EQ(sp.C[0], 0.0f);
  EXPECT_EQ(sp.D[0], 0.0f);
}

TEST_F(Splines, TwoKnotsAreAStraightLineInTheCubicTypes) {
  f32 knots[] = {0, 0, 10, 100, 10, 20, 30, 200};
  sp.mode = SPL_EASE_NONE;
  SPL_init(&sp, SPL_CUBIC, knots, 2, 3);
  ZglVector v{};
  // 2.5 is a quarter of the way from parameter 0 to 10, so x = 0 + 20/4 = 5, y = 10 + 20/4 = 15
  // and z = 100 + 100/4 = 125.
  SPL_getValueXYZ(&v, &sp, 2.5f);
  EXPECT_FLOAT_EQ(v.x, 5.0f);
  EXPECT_FLOAT_EQ(v.y, 15.0f);
  EXPECT_FLOAT_EQ(v.z, 125.0f);
  EXPECT_FLOAT_EQ(SPL_getValue(&sp, 1, 2.5f), 15.0f);
}

TEST_F(Splines, ParameterRules) {
  struct Case {
    u16 mode;
    s16 length;
    f32 expect[3];
  };
  // The high digit of the mode picks how parameters are made, the low digit the easing. The points
  // are (0,0,0), (3,4,0) and (6,8,0), with lengths 0, 5 and 10. Summing the lengths before each
  // knot gives 0, 0, 5, while the chords between them, 5 and 5, give 0, 5, 10.
  static const Case cases[] = {
      {0x00 | SPL_EASE_LINEAR, 10, {0, 0, 5}},   // each knot's own length, summed before it
      {0x20 | SPL_EASE_LINEAR, 10, {0, 5, 10}},  // chord lengths
      {0x30 | SPL_EASE_LINEAR, 10, {0, 1, 2}},   // the index
      {0x40 | SPL_EASE_LINEAR, 10, {0, 5, 10}},  // uniform over the length
      {0x50 | SPL_EASE_LINEAR, 10, {7, 8, 9}},   // left as given
      {0x20 | SPL_EASE_NONE, 10, {7, 8, 9}},     // easing 8: the table's own
  };
  for (const Case &c : cases) {
    // SPL_init2 writes the new parameters into the caller's table, so each case needs its own copy
    // starting from 7, 8, 9.
    f32 knots[] = {7, 0, 0, 0, 8, 3, 4, 0, 9, 6, 8, 0};
    SplineRec s{};
    s.mode = c.mode;
    s.length = c.length;
    SPL_init2(&s, SPL_LINEAR, knots, 3, 3);
    for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(knots[k * 4], c.expect[k]) << c.mode << " knot " << k;
    EXPECT_EQ(s.type, (c.mode & 0xF) == SPL_EASE_NONE ? SPL_LINEAR : SPL_LINEAR_COMPUTED) << c.mode;
    // The parameter rule is used up by the set-up; just the easing digit stays in the record.
    EXPECT_EQ(s.mode, c.mode & 0xF);
  }
  f32 knots[] = {9, 0, 0, 0, 9, 3, 4, 0, 9, 6, 8, 0};
  setWeightLen(knots, 3);
  EXPECT_EQ(knots[8], 5.0f);
}

TEST_F(Splines, EasingMapsTheFrameOntoTheParameter) {
  struct Case {
    u16 mode;
    f32 frame, expect;
  };
  // Last parameter 10, length 30; the values equal the parameters.
  static const Case cases[] = {
      {SPL_EASE_IN, 15, 2.5f},       {SPL_EASE_OUT, 15, 7.5f}, {SPL_EASE_LINEAR, 15, 5.0f},
      {SPL_EASE_IN_OUT, 15, 5.0f},   {SPL_EASE_IN_OUT, 10, 10.0f * (7.0f / 27.0f)},
      {SPL_EASE_NONE, 4, 4.0f},      {SPL_EASE_LINEAR, 60, 10.0f},  // clamped at the last knot
  };
  // With u = frame / 30, easing in at frame 15 gives 0.5 * 0.5 * 10 = 2.5. Easing both ways at
  // frame 10 has u = 1/3, and 3u^2 - 2u^3 = 7/27. Without easing the frame is itself the
  // parameter, so 4 stays 4.
  for (const Case &c : cases) {
    f32 knots[] = {0, 0, 4, 4, 10, 10};
    SplineRec s{};
    s.mode = c.mode;
    s.length = 30;
    SPL_init(&s, SPL_LINEAR, knots, 3, 1);
    EXPECT_NEAR(at(s, c.frame), c.expect, 1e-5) << c.mode << " at " << c.frame;
  }
}

TEST_F(Splines, LinearTypesGiveAKnotsValuesExactlyAtItsParameter) {
  f32 knots[] = {0, 0, 1, 10, 2, 5};
  sp.mode = SPL_EASE_NONE;
  SPL_init(&sp, SPL_LINEAR, knots, 3, 1);
  EXPECT_EQ(at(sp, 1.0f), 10.0f);
  EXPECT_EQ(at(sp, 0.5f), 5.0f);
  EXPECT_EQ(at(sp, 1.5f), 7.5f);
  // Outside the table the nearest end knot's value holds: 0 before the first, 5 after the last.
  EXPECT_EQ(at(sp, -3.0f), 0.0f);
  EXPECT_EQ(at(sp, 9.0f), 5.0f);
  EXPECT_EQ(SPL_getValue(&sp, 0, 1.0f), 10.0f);
  sp.type = SPL_LINEAR_COMPUTED;
  EXPECT_EQ(SPL_getValue(&sp, 0, 1.0f), 0.0f) << "computed types are not read one by one";
}

// The game's cubic set-up in double precision: its elimination starts from
// a first row equal to the second (so the curve is not quite the natural
// spline), then the segment polynomial.
double reference(const std::vector<double> &t, const std::vector<double> &y, double x) {
  const size_t n = t.size();
  // h holds the intervals, s the slopes and m the second derivatives. m starts as zeros and its
  // two ends are never assigned, so the curvature is 0 at both ends.
  std::vector<double> h(n - 1), s(n - 1), diag(n, 0), rhs(n, 0), m(n, 0);
  for (size_t k = 0; k + 1 < n; k++) {
    h[k] = t[k + 1] - t[k];
    s[k] = (y[k + 1] - y[k]) / h[k];
  }
  // Reads h[1] and s[1], so at least three knots are needed. For the parameters 0, 2, 3, 7, 10
  // this row is 2 * (2 + 1) = 6, and row 1 then becomes 6 - 2 * 2 / 6 = 5.33 where a natural
  // spline would keep 6.
  diag[0] = 2 * (h[0] + h[1]);
  rhs[0] = 6 * (s[1] - s[0]);
  for (size_t k = 1; k + 1 < n; k++) {
    diag[k] = 2 * (h[k - 1] + h[k]) - h[k - 1] * h[k - 1] / diag[k - 1];
    rhs[k] = 6 * (s[k] - s[k - 1]) - h[k - 1] * rhs[k - 1] / diag[k - 1];
  }
  // Back substitution from the last inner knot. The loop stops at k = 0 before the unsigned index
  // could wrap.
  for (size_t k = n - 2; k >= 1; k--) m[k] = (rhs[k] - h[k] * m[k + 1]) / diag[k];
  size_t k = n - 2;
  while (k > 0 && t[k] > x) k--;
  // The cubic is evaluated from the offset into the segment, with B as the slope at its first
  // knot. An x before the first knot stays in segment 0 and is extrapolated.
  const double f = x - t[k];
  const double B = s[k] - h[k] * (2 * m[k] + m[k + 1]) / 6;
  return y[k] + f * (B + f * (m[k] / 2 + f * (m[k + 1] - m[k]) / (6 * h[k])));
}

TEST_F(Splines, AFiveKnotCubicFollowsTheDoublePrecisionCurve) {
  const std::vector<double> t = {0, 2, 3, 7, 10}, y0 = {1, 4, -2, 5, 3}, y1 = {0, -1, 2, 2, 8}, y2 = {10, 9, 7, 4, 0};
  f32 knots[5 * 4];
  for (int k = 0; k < 5; k++) {
    knots[k * 4] = (f32)t[k];
    knots[k * 4 + 1] = (f32)y0[k];
    knots[k * 4 + 2] = (f32)y1[k];
    knots[k * 4 + 3] = (f32)y2[k];
  }
  sp.mode = SPL_EASE_NONE;
  SPL_init(&sp, SPL_CUBIC, knots, 5, 3);
  // The knots lie on whole numbers and the samples on quarters, so no sample falls on a knot. The
  // tolerance is relative for values above 1 and absolute below that.
  for (double x = 0.25; x < 10.0; x += 0.5) {
    ZglVector v{};
    SPL_getValueXYZ(&v, &sp, (f32)x);
    const double want[3] = {reference(t, y0, x), reference(t, y1, x), reference(t, y2, x)};
    const f32 got[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; i++)
      EXPECT_NEAR(got[i], want[i], 1e-5 * std::max(1.0, std::fabs(want[i]))) << "x " << x << " component " << i;
    EXPECT_NEAR(SPL_getValue(&sp, 0, (f32)x), want[0], 1e-5 * std::max(1.0, std::fabs(want[0])));
  }
  // Each segment ends on the next knot.
  for (int k = 1; k < 4; k++) {
    ZglVector v{};
    // Just short of the knot the earlier segment is still in use, so this checks where that
    // segment ends rather than where the next begins. The wider tolerance leaves room for the
    // slope over the last 1e-4.
    SPL_getValueXYZ(&v, &sp, (f32)t[k] - 1e-4f);
    EXPECT_NEAR(v.x, y0[k], 2e-3) << "knot " << k;
  }
}

TEST_F(Splines, TablesLongerThanTheRecordsArraysAreRefusedAndLeaveTheSplineEmpty) {
  struct Case {
    int n, dimension;
  };
  // 26 knots of three components are one more than the 25 accepted below; the second case exceeds
  // the limit with a single component.
  static const Case cases[] = {{26, 3}, {33, 1}};
  for (const Case &c : cases) {
    std::vector<f32> knots((size_t)c.n * (c.dimension + 1), 1.0f);
    SplineRec s{};
    s.mode = SPL_EASE_NONE;
    zt::StderrCapture err;
    SPL_init(&s, SPL_CUBIC, knots.data(), c.n, c.dimension);
    const std::string log = err.take();
    EXPECT_NE(log.find("is more than its arrays hold; it stays empty"), std::string::npos) << log;
    EXPECT_EQ(s.count, 0);
    // The 7s must survive, since a spline with count 0 may not write to the output.
    ZglVector v{7, 7, 7, 7};
    SPL_getValueXYZ(&v, &s, 1.0f);
    EXPECT_EQ(v.x, 7.0f) << "nothing evaluated";
  }
  // The largest tables that fit are kept.
  std::vector<f32> knots(25 * 4, 1.0f);
  SPL_init(&sp, SPL_CUBIC, knots.data(), 25, 3);
  EXPECT_EQ(sp.count, 25);
}

}  // namespace
