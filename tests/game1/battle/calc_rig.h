// The calculations' tests: a battle data file of their own records, the
// unit table cleared, units outside the pool placed in it by hand, the turn
// stock, the debug switches and the event word cleared.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_debug.h"
#include "game1/battle/calc.h"
#include "game1/battle/test_unit.h"
#include "game1/battle/unit.h"
#include "game1/world/battle_data.h"
#include "game1/world/field_log.h"
#include "support/battle_data.h"

namespace zt_calc {

// A unit of the table: `kind`, enemy or party, at a position.
struct CalcUnit : zt_battle::TestUnit {
  void make(s16 kind, bool enemy, s16 pos = 1, s16 hp = 100) {
    zt_battle::TestUnit::make(kind, enemy ? (u32)UNIT_F_ENEMY : 0u);
    para.pos = enemy ? (s16)-pos : pos;
    para.HP = para.HPMAX = hp;
    para.EP = para.EPMAX = 50;
    para.BCMAX = 3;
  }
  sObjWork *u() { return &work; }
};

class CalcRig : public ::testing::Test {
 protected:
  void SetUp() override {
    unitInit();
    memset(orgData, 0, sizeof orgData);
    memset(actStockGet(), 0, sizeof(sActStock));
    battle_ctrl_act_for_tests(nullptr);
    battle_debug_muteki_for_tests(0, 0);
    cfEventSet(0);
    field_calls_clear_for_tests();
  }
  void TearDown() override {
    unitInit();
    bat_data_set_for_tests(nullptr, 0);
  }
  void load() {
    bytes = d.bytes();
    bat_data_set_for_tests(bytes.data(), (u32)bytes.size());
  }
  // Places the unit in the table of its side.
  static sObjWork *place(CalcUnit &c) {
    EXPECT_EQ(unitTblSet((c.work.flags & UNIT_F_ENEMY) ? 1 : 0, &c.work), 1);
    return &c.work;
  }
  zt::BatDat d;
  std::string bytes;
};

}  // namespace zt_calc
