// The Zrg products both games call: three lanes only, w left as it was.
#include "common/math/zrg_vector.h"

#include <gtest/gtest.h>

namespace {

TEST(ZrgVector, InnerProductIgnoresW) {
  const ZrgVector a = {1, 2, 3, 100}, b = {-4, 0.5f, 2, 1000};
  EXPECT_EQ(ZrgInnerVector(&a, &b), -4.0f + 1.0f + 6.0f);
}

// Right-handed, into a fresh record and over its first operand: every lane
// from the operands as they were, w never written.
TEST(ZrgVector, OuterProductIsRightHandedAndLeavesWAlone) {
  struct Case {
    ZrgVector a, b, want;
  };
  const Case cases[] = {
      {{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 0}},
      {{0, 1, 0, 5}, {1, 0, 0, 6}, {0, 0, -1, 0}},
      {{1, 2, 3, 4}, {-2, 0.5f, 4, 8}, {2 * 4 - 3 * 0.5f, 3 * -2 - 1 * 4, 1 * 0.5f - 2 * -2, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << "," << c.a.z);
    ZrgVector fresh = {9, 9, 9, 7}, over = c.a;
    ZrgOuterVector(&fresh, &c.a, &c.b);
    ZrgOuterVector(&over, &over, &c.b);
    for (const ZrgVector &got : {fresh, over}) {
      EXPECT_EQ(got.x, c.want.x);
      EXPECT_EQ(got.y, c.want.y);
      EXPECT_EQ(got.z, c.want.z);
    }
    EXPECT_EQ(fresh.w, 7.0f);
    EXPECT_EQ(over.w, c.a.w);
  }
}

}  // namespace
