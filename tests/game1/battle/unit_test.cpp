// The unit table: the two halves and their counters, the sides the queries
// take, and the live count.
#include "game1/battle/unit.h"

#include <gtest/gtest.h>

namespace {

TEST(UnitTable, HalvesFillUpToTheirSizeAndTheSidesCountApart) {
  unitInit();
  sObjWork units[9] = {};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(unitTblSet(0, &units[i]), 1);
  EXPECT_EQ(unitTblSet(0, &units[3]), 0) << "the party half is full";
  EXPECT_EQ(unitPlNum, 3);
  EXPECT_EQ(unitTblSet(2, &units[3]), 0) << "side 2 is neither half";
  for (int i = 3; i < 8; ++i) EXPECT_EQ(unitTblSet(1, &units[i]), 1);
  EXPECT_EQ(unitTblSet(1, &units[8]), 0);
  EXPECT_EQ(unitEnNum, 5);
  EXPECT_EQ(unitNumGet(0), 3);
  EXPECT_EQ(unitNumGet(1), 5);
  EXPECT_EQ(unitNumGet(5), 8);
  sObjWork **p = nullptr;
  EXPECT_EQ(unitTblGet(7, &p), 8);
  EXPECT_EQ(p, &unitTbl[0]);
  EXPECT_EQ(unitTblGet(1, &p), 5);
  EXPECT_EQ(p, &unitTbl[3]);
  EXPECT_EQ(p[0], &units[3]);
  units[1].flags = UNIT_F_DEAD;
  units[4].flags = UNIT_F_DEAD;
  EXPECT_EQ(unitLiveNumGet(0), 2);
  EXPECT_EQ(unitLiveNumGet(1), 4);
  EXPECT_EQ(unitLiveNumGet(9), 6);
  unitInit();
  EXPECT_EQ(unitNumGet(2), 0);
  EXPECT_EQ(unitTbl[0], nullptr);
}

}  // namespace
