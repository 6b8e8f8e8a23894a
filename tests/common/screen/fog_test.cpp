// The fog parameters both renderers share: the near and far levels and the
// z + w / depth curve that runs from one to the other.
#include "common/screen/fog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CommonFog, TheCurveGivesTheNearLevelAtNearAndTheFarLevelAtFar) {
  struct Case {
    f32 near, far, near_amount, far_amount;
    f32 want_near, want_far;  // levels
  } cases[] = {
      {100, 1100, 0, 1, 255, 0},
      {10, 90, 0.25f, 1, 191.25f, 0},
      {1, 50, 0.5f, 0.75f, 127.5f, 63.75f},
      {5, 20, -1, 2, 255, 0},  // amounts outside 0..1: the levels are kept to 0..255
      {5, 20, 1, 0, 0, 255},   // fog that clears with distance
  };
  for (const Case &c : cases) {
    ZglVector fog;
    nmlModelFogPara(&fog, c.near, c.far, c.near_amount, c.far_amount);
    EXPECT_FLOAT_EQ(fog.x, c.want_far) << c.near << " " << c.far;
    EXPECT_FLOAT_EQ(fog.y, c.want_near) << c.near << " " << c.far;
    EXPECT_NEAR(fog.z + fog.w / c.near, c.want_near, 1e-3f) << c.near << " " << c.far;
    EXPECT_NEAR(fog.z + fog.w / c.far, c.want_far, 1e-3f) << c.near << " " << c.far;
  }
}

TEST(CommonFog, EqualDistancesGiveFiniteParameters) {
  ZglVector fog;
  nmlModelFogPara(&fog, 50, 50, 0, 1);
  EXPECT_FALSE(std::isinf(fog.z) || std::isnan(fog.z));
  EXPECT_FALSE(std::isinf(fog.w) || std::isnan(fog.w));
}

}  // namespace
