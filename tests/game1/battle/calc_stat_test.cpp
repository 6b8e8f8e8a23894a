// Whether a unit can act: none, a dead one and the five statuses that stop
// a unit say no.
#include "game1/battle/calc.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game1/battle/unit.h"

namespace {

TEST(CalcStat, TheStatusesThatStopAUnitAndDeathMakeItUnableToAct) {
  struct Case {
    int group;
    u16 bits;
    bool dead;
    s32 can;
  };
  const Case cases[] = {
      {0, 0, false, 1},      {0, 0x2000, false, 0}, {1, 0x2000, false, 0}, {4, 0x2000, false, 0},
      {5, 0x4000, false, 0}, {5, 0x2000, false, 0}, {5, 0x1000, false, 1}, {2, 0x2000, false, 1},
      {0, 0x1000, false, 1}, {0, 0, true, 0},
  };
  for (const Case &c : cases) {
    UnitPara para{};
    para.ST[c.group] = c.bits;
    sObjWork unit{};
    unit.flags = OBJ_F_USE | (c.dead ? (u32)UNIT_F_DEAD : 0u);
    unit.work2[3] = (u32)(uintptr_t)&para;
    EXPECT_EQ(calcBattleChk(&unit), c.can) << c.group << " " << c.bits << " " << c.dead;
  }
  sObjWork no_para{};
  EXPECT_EQ(calcBattleChk(&no_para), 0);
  EXPECT_EQ(calcBattleChk(nullptr), 0);
}

}  // namespace
