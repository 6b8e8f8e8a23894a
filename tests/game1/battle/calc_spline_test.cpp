// Battle motion curves: the frame stepping of each kind, the exact end on
// the last point, the segments' formulas and the refusals of curves with
// too few points.
#include "game1/battle/calc_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/capture.h"

namespace {

// Every point a curve gives until it reports its end, the end's included.
struct Walk {
  std::vector<ZglVector> points;
  int calls = 0;  // the calls, the one that reported the end counted
};
Walk walk(const std::vector<ZglVector> &pts, s32 frames, s32 kind, int limit = 200) {
  sCalcCurve c;
  calcSplineInit(&c, pts.data(), (s32)pts.size(), frames);
  Walk w;
  for (; w.calls < limit;) {
    ZglVector out = {-99, -99, -99, 7};
    const s32 end = calcSpline(&c, &out, kind);
    ++w.calls;
    w.points.push_back(out);
    if (end) break;
  }
  return w;
}

void expect_exact(const ZglVector &got, const ZglVector &want, const std::string &what) {
  EXPECT_EQ(got.x, want.x) << what;
  EXPECT_EQ(got.y, want.y) << what;
  EXPECT_EQ(got.z, want.z) << what;
}

const std::vector<ZglVector> kFour = {{0, 0, 0, 1}, {3, 6, 0, 1}, {7, -2, 1, 1}, {10.3f, 4.1f, -2.7f, 1}};

TEST(CalcSpline, InitFillsTheRecord) {
  sCalcCurve c = {nullptr, 9, 9, 9, 9};
  EXPECT_EQ(calcSplineInit(&c, kFour.data(), 4, 25), &c);
  EXPECT_EQ(c.points, kFour.data());
  EXPECT_EQ(c.count, 4);
  EXPECT_EQ(c.frames, 25.0f);
  EXPECT_EQ(c.tension, 0.5f);
  EXPECT_EQ(c.step, 0);
}

TEST(CalcSpline, ALinearCurveOverTwoPointsTakesTenEqualStepsAndEndsOnCallEleven) {
  const std::vector<ZglVector> two = {{0, 0, 0, 1}, {10, -20, 5, 1}};
  const Walk w = walk(two, 11, CALC_CURVE_LINEAR);
  ASSERT_EQ(w.calls, 12) << "steps 0-10, then the end on the call with step 11";
  for (int i = 0; i <= 10; ++i) {
    EXPECT_NEAR(w.points[i].x, i * 1.0f, 1e-5f) << i;
    EXPECT_NEAR(w.points[i].y, i * -2.0f, 1e-5f) << i;
    EXPECT_NEAR(w.points[i].z, i * 0.5f, 1e-5f) << i;
    EXPECT_EQ(w.points[i].w, 7.0f) << "w is not written";
  }
  expect_exact(w.points[10], two[1], "step 10");
  expect_exact(w.points[11], two[1], "the end");
}

TEST(CalcSpline, AnUnlistedKindWalksLinearly) {
  const Walk lin = walk(kFour, 13, CALC_CURVE_LINEAR), odd = walk(kFour, 13, 9), neg = walk(kFour, 13, -1);
  ASSERT_EQ(lin.calls, odd.calls);
  ASSERT_EQ(lin.calls, neg.calls);
  for (int i = 0; i < lin.calls; ++i) {
    expect_exact(odd.points[i], lin.points[i], "kind 9 step " + std::to_string(i));
    expect_exact(neg.points[i], lin.points[i], "kind -1 step " + std::to_string(i));
  }
}

// Each kind from its first point to its last, the end exact whatever the
// formula gave, and no call past the end.
TEST(CalcSpline, EveryKindStartsOnItsFirstPointAndEndsExactlyOnTheLast) {
  struct Case {
    s32 kind;
    s32 frames;
    bool starts_on_p0;  // the B-spline starts between its points
  };
  const Case cases[] = {
      {CALC_CURVE_LINEAR, 10, true},
      {CALC_CURVE_BEZIER, 10, true},
      {CALC_CURVE_HERMITE, 10, true},
      {CALC_CURVE_BSPLINE, 10, false},
      {CALC_CURVE_HERMITE, 31, true},
      {CALC_CURVE_BEZIER, 7, true},
  };
  for (const Case &c : cases) {
    const std::string what = "kind " + std::to_string(c.kind) + ", " + std::to_string(c.frames) + " frames";
    const Walk w = walk(kFour, c.frames, c.kind);
    ASSERT_EQ(w.calls, c.frames + 1) << what;
    if (c.starts_on_p0) expect_exact(w.points[0], kFour[0], what + " start");
    expect_exact(w.points.back(), kFour.back(), what + " end");
    for (const ZglVector &p : w.points) {
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << what;
      EXPECT_NE(p.x, -99.0f) << what << ": every call writes its point";
    }
  }
}

TEST(CalcSpline, SegmentsFollowTheirFormulas) {
  sCalcCurve c;
  calcSplineInit(&c, kFour.data(), 4, 10);
  const f32 t = 0.25f, m = 0.75f;
  ZglVector out;
  calcLinerSub(&c, &out, &kFour[1], t);
  EXPECT_NEAR(out.x, 3 + 4 * t, 1e-5f);
  EXPECT_NEAR(out.y, 6 - 8 * t, 1e-5f);
  calcBezierSub(&c, &out, kFour.data(), t);
  EXPECT_NEAR(out.x, 3 * t * m * m * 3 + 3 * t * t * m * 7 + t * t * t * 10.3f, 1e-5f);
  EXPECT_NEAR(out.z, 3 * t * t * m * 1 + t * t * t * -2.7f, 1e-5f);
  calcSplineSub(&c, &out, kFour.data(), t);
  const f32 b1 = 3 * t * t * t - 6 * t * t + 4, b2 = -3 * t * t * t + 3 * t * t + 3 * t + 1, b3 = t * t * t;
  EXPECT_NEAR(out.x, (b1 * 3 + b2 * 7 + b3 * 10.3f) / 6, 1e-5f);
  EXPECT_NEAR(out.y, (b1 * 6 + b2 * -2 + b3 * 4.1f) / 6, 1e-5f);
  // Hermite between points 1 and 2: the tangents (p2 - p0) / 2 and (p3 - p1) / 2.
  calcHermiteSub(&c, &out, &kFour[1], t);
  const f32 h00 = 2 * t * t * t - 3 * t * t + 1, h01 = 3 * t * t - 2 * t * t * t;
  const f32 h10 = t * t * t - 2 * t * t + t, h11 = t * t * t - t * t;
  EXPECT_NEAR(out.x, h00 * 3 + h01 * 7 + h10 * (7 * 0.5f) + h11 * ((10.3f - 3) * 0.5f), 1e-5f);
  EXPECT_NEAR(out.y, h00 * 6 + h01 * -2 + h10 * (-2 * 0.5f) + h11 * ((4.1f - 6) * 0.5f), 1e-5f);
  // At the first point the previous point is the point itself.
  calcHermiteSub(&c, &out, &kFour[0], t);
  EXPECT_NEAR(out.x, h01 * 3 + h10 * (3 * 0.5f) + h11 * (7 * 0.5f), 1e-5f);
  // The last segment's end tangent: the last point stands for its next.
  calcHermiteSub(&c, &out, &kFour[2], t);
  EXPECT_NEAR(out.x, h00 * 7 + h01 * 10.3f + h10 * ((10.3f - 3) * 0.5f) + h11 * ((10.3f - 7) * 0.5f), 1e-5f);
}

// The B-spline's step length spreads its frames over count - 3 segments: a
// five-point curve crosses into its second segment half way.
TEST(CalcSpline, TheBSplineSpreadsItsFramesOverCountLessThreeSegments) {
  const std::vector<ZglVector> five = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1}};
  const Walk w = walk(five, 21, CALC_CURVE_BSPLINE);
  ASSERT_EQ(w.calls, 22);
  // Evenly spaced points make the B-spline walk from 1 to 3 evenly.
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(w.points[i].x, 1.0f + i * 0.1f, 1e-5f) << i;
  expect_exact(w.points.back(), five.back(), "end");
}

TEST(CalcSpline, TooFewPointsForTheKindGiveTheLastPointAtOnce) {
  struct Case {
    s32 kind;
    size_t points;
  };
  const Case cases[] = {
      {CALC_CURVE_BSPLINE, 3}, {CALC_CURVE_BEZIER, 3}, {CALC_CURVE_LINEAR, 1}, {CALC_CURVE_HERMITE, 1},
  };
  for (const Case &c : cases) {
    const std::vector<ZglVector> pts(kFour.begin(), kFour.begin() + c.points);
    zt::StdoutCapture out;
    const Walk w = walk(pts, 10, c.kind);
    const std::string text = out.take();
    EXPECT_EQ(w.calls, 1) << c.kind;
    expect_exact(w.points[0], pts.back(), "kind " + std::to_string(c.kind));
    EXPECT_NE(text.find("** calcSpline: err " + std::to_string(c.points) + " points"), std::string::npos) << text;
  }
  // No points at all, or no record: the end at once, nothing written.
  sCalcCurve none;
  calcSplineInit(&none, nullptr, 0, 10);
  ZglVector out = {5, 5, 5, 5};
  EXPECT_EQ(calcSpline(&none, &out, CALC_CURVE_LINEAR), 1);
  EXPECT_EQ(calcSpline(nullptr, &out, CALC_CURVE_LINEAR), 1);
  EXPECT_EQ(out.x, 5.0f);
}

TEST(CalcSpline, ACurveOfOneFrameGivesItsLastPoint) {
  const Walk w = walk(kFour, 1, CALC_CURVE_HERMITE);
  ASSERT_EQ(w.calls, 2);
  for (const ZglVector &p : w.points) expect_exact(p, kFour.back(), "one frame");
}

TEST(CalcSpline, NormalScalesToLengthOneAndZeroStaysZero) {
  ZglVector v = {3, 0, -4, 9};
  calcNormal(&v);
  EXPECT_NEAR(v.x, 0.6f, 1e-6f);
  EXPECT_NEAR(v.z, -0.8f, 1e-6f);
  EXPECT_EQ(v.w, 9.0f) << "only x, y and z";
  ZglVector z = {0, 0, 0, 2};
  calcNormal(&z);
  EXPECT_EQ(z.x, 0.0f);
  EXPECT_EQ(z.y, 0.0f);
  EXPECT_EQ(z.z, 0.0f);
}

}  // namespace
