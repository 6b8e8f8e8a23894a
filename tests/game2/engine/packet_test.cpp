// The integer helpers and the matrix builder of the second game's engine.
#include "game2/engine/packet.h"

#include <gtest/gtest.h>

namespace {

TEST(Game2PacketHelpers, WrapIntRangeWrapsOnceIntoTheRange) {
  struct Case {
    s32 v, lo, hi, want;
  };
  const Case cases[] = {
      {10, 0, 9, 0}, {-1, 0, 9, 9}, {25, 0, 9, 15},  // one wrap only
      {5, 0, 9, 5},  {0, 0, 9, 0},  {9, 0, 9, 9},    {-3, -2, 2, 2},
  };
  for (const Case &c : cases)
    EXPECT_EQ(zglWrapIntRange(c.v, c.lo, c.hi), c.want) << c.v << " in " << c.lo << ".." << c.hi;
}

TEST(Game2PacketHelpers, ClampIntTakesTheNearerEnd) {
  EXPECT_EQ(zglClampInt(-5, 0, 10), 0);
  EXPECT_EQ(zglClampInt(15, 0, 10), 10);
  EXPECT_EQ(zglClampInt(7, 0, 10), 7);
  EXPECT_EQ(zglClampInt(7, 10, 0), 10);  // upside down: the upper bound is applied first
}

TEST(Game2PacketHelpers, MatrixFromRowsCopiesTheRowsInOrder) {
  const f32 r[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  f32 m[4][4] = {};
  zglMatrixFromRows(m, r[0], r[1], r[2], r[3]);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], r[i][j]) << i << "," << j;
}

}  // namespace
