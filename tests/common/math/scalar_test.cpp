// The shared scalar routines: the integer generator's 64-bit state, the
// float generator in the VU0 random register, the arc tangent's quadrants
// and the saturating conversion.
#include "common/math/scalar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/console/vu0.h"

namespace {

// Steps both random generators beside plain reference versions and checks arc tangents and
// float-integer conversions against tables. The generators keep their state in globals, iRandSeed
// and the VU0 random register, so each random test seeds first and then compares the state as well
// as the returned value. A and C drive the integer reference.
constexpr u32 A = 0x41C64E6D, C = 0x3039;

TEST(Random, FirstShortAfterTheSeedIs2929AndTheStateIsSixtyFourBits) {
  // As each game's start-up seeds it.
  iRandSeed[0] = ZGL_RAND_SEED;
  iRandSeed[1] = 0;
  EXPECT_EQ(zglSRand(), 2929u);
  // The reference: the same generator in 64-bit arithmetic.
  u64 state = 0x12345678ull * A + C;
  for (int i = 0; i < 1000; ++i) {
    state = state * A + C;
    ASSERT_EQ(zglSRand(), (u32)(state >> 16) & 0x7FFF) << i;
    // The shorts alone cannot prove a 64-bit state: bits 16 to 30 depend only on the low word, so
    // a lost carry into the high word shows up only here.
    ASSERT_EQ(((u64)iRandSeed[1] << 32 | iRandSeed[0]), state) << i;
  }
  EXPECT_NE(iRandSeed[1], 0u) << "the high word has filled by now";
}

TEST(Random, FloatGeneratorIsTheFeedbackShiftOfTheVu0Register) {
  zglFSrand(0);
  EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_R], 0x3F800000u);
  // With all fraction bits zero the feedback bit is 0 too, so the shift never leaves this state.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(zglFRand(), 1.0f) << "a zero seed repeats 1.0";

  zglFSrand((s32)0xFFFFFFFF);
  EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_R], 0x3FFFFFFFu) << "only the 23 fraction bits of the seed";
  u32 r = 0x3FFFFFFFu;
  for (int i = 0; i < 200; ++i) {
    u32 bit = ((r >> 4) ^ (r >> 22)) & 1;
    // The fixed exponent keeps the value in [1, 2). From 0x3FFFFFFF, bits 4 and 22 are both 1, the
    // feedback is 0, and the next state is 0x3FFFFFFE.
    r = (((r << 1) ^ bit) & 0x7FFFFF) | 0x3F800000;
    f32 f = zglFRand();
    ASSERT_EQ(pc_f32_bits(f), r) << i;
    ASSERT_GE(f, 1.0f);
    ASSERT_LT(f, 2.0f);
    ASSERT_EQ(pc_vu0.vf[1][0], f) << "also left in VU0 register 1 x";
  }
}

TEST(Trigonometry, ArcTangentQuadrantsAndAxes) {
  const f32 PI = 3.1415927f;
  struct Case {
    f32 y, x, want;
    bool exact;
  };
  // The sign of a zero y picks the side of the cut, PI or -PI, when x is negative; on the y axis
  // the sign of a zero x changes nothing.
  static const Case cases[] = {
      {0.0f, 0.0f, 0.0f, true},
      {0.0f, 5.0f, 0.0f, true},
      {0.0f, -1.0f, PI, true},
      {-0.0f, -1.0f, -PI, true},
      {2.0f, 0.0f, 1.5707964f, true},
      {-2.0f, 0.0f, -1.5707964f, true},
      {-2.0f, -0.0f, -1.5707964f, true},
      {1.0f, -1.0f, PI - PI / 4, false},
      {1.0f, 1.0f, PI / 4, false},
      {-1.0f, -1.0f, -3 * PI / 4, false},
      {-1.0f, 1.0f, -PI / 4, false},
  };
  for (const Case &c : cases) {
    if (c.exact)
      EXPECT_EQ(zglAtan2(c.y, c.x), c.want) << c.y << " " << c.x;
    else
      EXPECT_NEAR(zglAtan2(c.y, c.x), c.want, 1e-6) << c.y << " " << c.x;
  }
  // These steps cover all four quadrants without landing on an axis; the table above has the axes.
  for (f32 y = -3.0f; y <= 3.0f; y += 0.37f)
    for (f32 x = -3.0f; x <= 3.0f; x += 0.41f) EXPECT_NEAR(zglAtan2(y, x), std::atan2(y, x), 2e-6) << y << " " << x;
}

TEST(Conversions, FloatToIntegerTruncatesAndSaturates) {
  struct Case {
    f32 v;
    s32 want;
  };
  static const Case cases[] = {
      {3e9f, 0x7FFFFFFF},          {-2.5f, -2},      {2.5f, 2},
      {-3e9f, (s32)0x80000000u},   {2147483648.0f, 0x7FFFFFFF},
      {-2147483648.0f, (s32)0x80000000u}, {0.99f, 0},  {std::numeric_limits<f32>::quiet_NaN(), 0},
      {std::numeric_limits<f32>::infinity(), 0x7FFFFFFF},
  };
  for (const Case &c : cases) EXPECT_EQ(F2I(c.v), c.want) << c.v;
  EXPECT_EQ(I2F(-7), -7.0f);
  // 2^24 + 1 has no exact f32, so it becomes 2^24.
  EXPECT_EQ(I2F(16777217), 16777216.0f);
}

}  // namespace
