// The Zrg quaternion routines of the second game.
#include "game2/engine/quat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expect_near(const ZrgVector &got, const ZrgVector &want, f32 tol, const char *what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
  EXPECT_NEAR(got.w, want.w, tol) << what;
}

TEST(Game2Quat, NormaliseReturnsItsSourceAndKeepsZeroAtZero) {
  const ZrgVector q = {0, 3, 0, 4};
  ZrgVector d;
  EXPECT_EQ(ZrgQuaternionNormalize(&d, &q), &q);
  expect_near(d, {0, 0.6f, 0, 0.8f}, 1e-7f, "unit");
  const ZrgVector zero = {0, 0, 0, 0};
  ZrgQuaternionNormalize(&d, &zero);
  expect_near(d, zero, 0, "zero");
}

TEST(Game2Quat, SlerpUsesTheVectorPartDotOnly) {
  // c = 0 (w left out), so theta = pi/2.
  ZrgVector q0 = {0, 0, 0, 1}, q1 = {0, 0, 0.6f, 0.8f}, d;
  ZrgQuaternionSlerp(&d, &q0, &q1, 0.5f);
  expect_near(d, {0, 0, 0.316228f, 0.948683f}, 1e-5f, "half way");
  // Past 0.99: q0 copied as it is, not normalised.
  ZrgVector a = {0, 0, 2, 0}, b = {0, 0, 1, 0};
  ZrgQuaternionSlerp(&d, &a, &b, 0.5f);
  expect_near(d, a, 0, "near");
}

TEST(Game2Quat, SlerpNegatesTheCallersSecondQuaternionBelowMinusOneFifth) {
  ZrgVector q0 = {0.5f, 0, 0, 0.8660254f}, q1 = {-1, 0, 0, 0}, d;
  ZrgQuaternionSlerp(&d, &q0, &q1, 0.25f);  // c = -0.5
  EXPECT_EQ(q1.x, 1.0f);
  EXPECT_TRUE(std::signbit(q1.w));
  EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w), 1.0f, 1e-6f);
  ZrgVector keep = {-0.1f, 0, 0, 0.99f};
  ZrgQuaternionSlerp(&d, &q0, &keep, 0.25f);  // c = -0.05: used unchanged
  EXPECT_EQ(keep.x, -0.1f);
}

TEST(Game2Quat, EulerConversionsRoundTrip) {
  ZrgVector q, e = {9, 9, 9, 7};
  const ZrgVector yaw = {0, 0.5f, 0, 0};
  ZrgEulerToQuaternion(&q, &yaw);
  expect_near(q, {0, -std::sin(0.25f), 0, std::cos(0.25f)}, 1e-7f, "y only");
  const ZrgVector pitch = {0.5f, 0, 0, 0};
  ZrgEulerToQuaternion(&q, &pitch);
  expect_near(q, {std::sin(0.25f), 0, 0, std::cos(0.25f)}, 1e-7f, "x only");
  ZrgQuaternionToEuler(&e, &q);
  EXPECT_NEAR(e.x, 0.5f, 1e-6f);
  EXPECT_NEAR(e.y, 0.0f, 1e-6f);
  EXPECT_NEAR(e.z, 0.0f, 1e-6f);
  EXPECT_EQ(e.w, 7.0f);
  const ZrgVector unit = {0, 0, 0, 1};
  ZrgQuaternionToEuler(&e, &unit);
  expect_near(e, {0, 0, 0, 7}, 0, "unit");
}

TEST(Game2Quat, AxisAngleBothWays) {
  const ZrgVector aa = {0, 0, 1, 1.2f};
  ZrgVector q, back;
  ZrgAxisAngleToQuaternion(&q, &aa);
  expect_near(q, {0, 0, std::sin(0.6f), std::cos(0.6f)}, 1e-7f, "to");
  ZrgQuaternionToAxisAngle(&back, &q);
  expect_near(back, aa, 1e-5f, "back");
  const ZrgVector unit = {0, 0, 0, 1};
  ZrgQuaternionToAxisAngle(&back, &unit);  // s = 0 reads as 1e-6
  expect_near(back, {0, 0, 0, 0}, 0, "unit");
}

TEST(Game2Quat, MultiplyAndCombine) {
  const ZrgVector i = {1, 0, 0, 0}, j = {0, 1, 0, 0}, unit = {0, 0, 0, 1};
  ZrgVector d;
  EXPECT_EQ(ZrgQuaternionMultiply(&d, &i, &j), &d);
  expect_near(d, {0, 0, 1, 0}, 0, "i j = k");
  ZrgQuaternionMultiply(&d, &j, &i);
  expect_near(d, {0, 0, -1, 0}, 0, "j i = -k");
  ZrgQuaternionCombine(&d, &unit, &unit);
  expect_near(d, unit, 0, "unit");
  // Each scalar scales its own vector part; the cross product is b x a.
  const ZrgVector a = {1, 0, 0, 2}, b = {0, 1, 0, 3};
  ZrgQuaternionCombine(&d, &a, &b);
  expect_near(d, {2, 3, -1, 6}, 0, "pairing");
}

TEST(Game2Quat, LaneProductSumAndNormalisedLerp) {
  ZrgVector d = {1, 2, 3, 4};
  const ZrgVector a = {2, 0.5f, -1, 0};
  ZrgMultiplyVector(&d, &d, &a);
  expect_near(d, {2, 1, -3, 0}, 0, "product");
  EXPECT_EQ(ZrgAccumulateVector(&d, &a), &d);
  expect_near(d, {4, 1.5f, -4, 0}, 0, "sum");
  const ZrgVector q0 = {0, 0, 0, 1}, q1 = {0, 0, 1, 0};
  ZrgQuaternionLerpNormalized(&d, &q0, &q1, 0.5f);
  expect_near(d, {0, 0, 0.7071068f, 0.7071068f}, 1e-7f, "lerp");
}

}  // namespace
