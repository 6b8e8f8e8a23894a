// The timed flag keeps its condition for its hold time.
#include "game1/robot/rg_dull_flag.h"

#include <gtest/gtest.h>

#include "game1/robot/rg_error.h"

namespace {

TEST(RgDullFlag, HoldsForItsTimeAfterTheLastRaise) {
  RgDullFlag f;
  InitRgDullFlag(&f);
  EXPECT_EQ(RgDullFlagGet(&f), 0);
  RgDullFlagSetDullTime(&f, 0.5f);
  RgDullFlagSetFlag(&f);
  // The raise sets 0.5, which runs 0.375, 0.25, 0.125, 0, so the flag drops exactly on the fourth
  // step. All of these are exact in binary floats, so no rounding can shift that step.
  const int want[] = {1, 1, 1, 0, 0};  // after each 0.125 s
  for (int i = 0; i < 5; ++i) {
    RgDullFlagPassTime(&f, 0.125f);
    EXPECT_EQ(RgDullFlagGet(&f), want[i]) << "after " << 0.125f * (i + 1) << " s";
  }
  EXPECT_EQ(f.m_fValue, 0.0f) << "never below 0";
  RgDullFlagSetFlag(&f);
  RgDullFlagResetFlag(&f);
  EXPECT_EQ(RgDullFlagGet(&f), 0);
  RgDullFlagSetFlag(&f);
  // A step of zero is reported and changes nothing: the flag raised just before still reads 1.
  RgDullFlagPassTime(&f, 0.0f);
  EXPECT_STREQ(rg_report_last(), "fTime > RG_FCONST(0.0)");
  EXPECT_EQ(RgDullFlagGet(&f), 1);
  RgDullFlagSetDullTime(&f, -1.0f);
  EXPECT_STREQ(rg_report_last(), "fTime >= RG_FCONST(0.0)");
  EXPECT_EQ(f.m_fDullTime, -1.0f) << "stored all the same";
}

}  // namespace
