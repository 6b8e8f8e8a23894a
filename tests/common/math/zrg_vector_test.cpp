// The Zrg products both games call: three lanes only, w left as it was.
#include "common/math/zrg_vector.h"

#include <gtest/gtest.h>

namespace {

TEST(ZrgVector, InnerProductIgnoresW) {
  const ZrgVector a = {1, 2, 3, 100}, b = {-4, 0.5f, 2, 1000};
  EXPECT_EQ(ZrgInnerVector(&a, &b), -4.0f + 1.0f + 6.0f);
}

TEST(ZrgVector, OuterProductIsRightHandedAndLeavesWAlone) {
  const ZrgVector x = {1, 0, 0, 5}, y = {0, 1, 0, 6};
  ZrgVector out = {9, 9, 9, 7};
  ZrgOuterVector(&out, &x, &y);
  EXPECT_EQ(out.x, 0.0f);
  EXPECT_EQ(out.y, 0.0f);
  EXPECT_EQ(out.z, 1.0f);
  EXPECT_EQ(out.w, 7.0f);
  // The output may be an operand: every lane comes from the operands as they were.
  ZrgVector a = {1, 2, 3, 4};
  const ZrgVector b = {-2, 0.5f, 4, 8};
  ZrgOuterVector(&a, &a, &b);
  EXPECT_EQ(a.x, 2 * 4 - 3 * 0.5f);
  EXPECT_EQ(a.y, 3 * -2 - 1 * 4);
  EXPECT_EQ(a.z, 1 * 0.5f - 2 * -2);
  EXPECT_EQ(a.w, 4.0f);
}

}  // namespace
