// Items and the battle's rewards: amounts by the target's statuses, the
// share of the gains by the living party units, level-ups over several
// levels, the menus' whole-party use.
#include <gtest/gtest.h>

#include <cstring>

#include "game1/battle/battle_after.h"
#include "game1/battle/calc_rig.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "support/capture.h"

namespace {

using zt_calc::CalcUnit;

// The reward code works on global tables, so each test starts with an empty party, item box and
// purse and with no gains pending; otherwise one test's rewards would count in the next.
class Rewards : public zt_calc::CalcRig {
 protected:
  void SetUp() override {
    CalcRig::SetUp();
    memset(plChaData, 0, sizeof plChaData);
    memset(&SaveData.party, 0, sizeof SaveData.party);
    memset(itmBox, 0, sizeof itmBox);
    moneyBox[0] = moneyBox[1] = 0;
    monsGainInit();
  }
  // Kind `kind` in the party table, alive or fallen, with a base record.
  sObjWork *party(CalcUnit &c, s16 kind, bool fallen = false) {
    // Kinds count from 1 and the tables from 0, so kind 3 has its records at index 2.
    c.make(kind, false, kind);
    if (fallen) c.work.flags |= UNIT_F_DEAD;
    orgData[kind - 1].id = kind;
    orgData[kind - 1].LV = 1;
    plChaData[kind - 1].word8 = 100000;  // no level-up
    return place(c);
  }
  CalcUnit u[4];
};

// With two living units each gain is halved and rounded down: 1001 gives 500, 11 gives 5, 21 gives
// 10 and 31 gives 15. The money is not divided.
TEST_F(Rewards, TheGainsAreSharedByTheLivingPartyUnitsAndTheRestGetThreeQuarters) {
  d.set(zt::BAT_ITM, 5, 0, 1, 1);
  load();
  party(u[0], 1);
  party(u[1], 2);
  party(u[2], 3, true);
  PartyFriendOn(5);  // a member who did not fight
  orgData[4].LV = 1;
  plChaData[4].word8 = 100000;
  sMonsGain *g = monsGainPtrGet();
  g->exp = 1001, g->tp = 11, g->ep = 21, g->sp = 31, g->money = 250;
  g->grp[0] = 0, g->item[0] = 5;
  // The entry counts in num but names no item group, so it has to be skipped without disturbing
  // the valid entry before it.
  g->grp[1] = 7, g->item[1] = 2;  // no such group
  g->num = 2;
  sCalcResult r[3] = {};
  zt::StdoutCapture out;
  EXPECT_EQ(calcResult(r), 2);
  EXPECT_EQ(plChaData[0].exp, 500);
  EXPECT_EQ(plChaData[1].exp, 500);
  EXPECT_EQ(plChaData[2].exp, 0) << "a fallen unit takes nothing";
  // The divisions run left to right and round down each time: 1001 / 4 = 250, x 3 = 750, / 2 =
  // 375. Another order could give a different result.
  EXPECT_EQ(plChaData[4].exp, 1001 / 4 * 3 / 2) << "a member who did not fight";
  EXPECT_EQ(plChaData[4].TPts, 0);
  EXPECT_EQ(plChaData[0].TPts, 5);
  EXPECT_EQ(plChaData[1].EPts, 10);
  EXPECT_EQ(plChaData[1].SPts, 15);
  EXPECT_EQ(r[0].id, 1);
  EXPECT_EQ(r[0].exp, 500);
  EXPECT_EQ(r[1].id, 2);
  EXPECT_EQ(r[2].id, 0);
  EXPECT_EQ(dataItmBoxChk(5), 1);
  EXPECT_EQ(dataMoneyBoxChk(), 250);
}

// The number of living units divides the gains, so zero of them must end the sharing early. The
// member who did not fight gets nothing either, and a null result table is accepted.
TEST_F(Rewards, NoLivingUnitSharesNothing) {
  load();
  party(u[0], 1, true);
  PartyFriendOn(2);
  sMonsGain *g = monsGainPtrGet();
  g->exp = 900;
  EXPECT_EQ(calcResult(nullptr), 0);
  EXPECT_EQ(plChaData[0].exp, 0);
  EXPECT_EQ(plChaData[1].exp, 0);
}

TEST_F(Rewards, ALevelUpOverSeveralLevelsLearnsEachLevelsSpecialsAndGrowsOncePerLevel) {
  // Needed for levels 2, 3, 4: 100, 100, 1000.
  const s32 table[5] = {0, 0, 100, 100, 1000};
  for (s32 lv = 0; lv < 5; ++lv) d.set(zt::BAT_EXP, lv, 0, (u32)table[lv], 4);
  const s32 specials[4][2] = {{45, 2}, {46, 3}, {47, 4}, {48, 9}};
  for (s32 i = 0; i < 4; ++i) {
    d.set(zt::BAT_SPECIAL, 1, 4 * i, (u32)specials[i][0], 2);
    d.set(zt::BAT_SPECIAL, 1, 4 * i + 2, (u32)specials[i][1], 2);
  }
  d.set(zt::BAT_PARA, 1, 16, 100, 2);   // STR's target
  d.set(zt::BAT_PARA, 1, 28, 1000, 2);  // HPMAX's target
  load();
  orgData[0].LV = 1;
  orgData[0].HPMAX = 100;
  // The counter holds what is still needed: 50 - 250 = -200, then -100 at level 2, 0 at level 3
  // and 1000 at level 4. Exactly 0 still brings another level.
  plChaData[0].word8 = 50;
  sCalcResult e{};
  zt::StdoutCapture out;
  EXPECT_EQ(calcLvUp(1, 250, &e), 1);
  const std::string text = out.take();
  EXPECT_EQ(orgData[0].LV, 4);
  EXPECT_EQ((s32)plChaData[0].word8, 1000) << "-200 + 100 + 100 + 1000";
  // Per level ((t - a) x 100 / (100 - level) + 25) / 50: 2, 2, 2 and 20, 20, 20.
  EXPECT_EQ(orgData[0].STR, 6);
  // The a in the formula is the growth gained so far, not the parameter itself. The first step is
  // (1000 x 100 / 99 + 25) / 50 = 20; starting from HPMAX 100 it would be 18.
  EXPECT_EQ(orgData[0].HPMAX, 160);
  EXPECT_EQ(plChaData[0].growth[0], 6);
  EXPECT_EQ(e.attacks, 3);
  EXPECT_EQ(e.attack[0], 45);
  EXPECT_EQ(e.attack[2], 47);
  EXPECT_TRUE(dataSpecLearnGet(1, 46));
  EXPECT_FALSE(dataSpecLearnGet(1, 48)) << "level 9 not reached";
  EXPECT_NE(text.find("** Spec Learn: (1) 47\n"), std::string::npos) << text;
}

// The gain of 500 is far more than the 7 still needed, so only the level limit can stop the
// level-up here.
TEST_F(Rewards, LevelNinetyNineKeepsItsCounter) {
  load();
  orgData[0].LV = 99;
  plChaData[0].word8 = 7;
  EXPECT_EQ(calcLvUp(1, 500, nullptr), 0);
  EXPECT_EQ(plChaData[0].word8, 7u);
  EXPECT_EQ(orgData[0].LV, 99);
}

TEST_F(Rewards, AFiftyPointHpItemByTheTargetsStatuses) {
  d.set(zt::BAT_ITM, 3, 12, 0x01, 1);
  d.set(zt::BAT_ITM, 3, 10, 50, 1);
  load();
  u[0].make(1, false, 1, 3000);
  u[0].para.HP = 100;
  struct Case {
    u16 st0;
    s32 amount, atr;
  };
  // Bit 0x8 halves the amount, and 0x10 beside it turns the cure into damage, which also changes
  // the hit's kind from 2 to 1.
  const Case cases[] = {{0, 2500, 2}, {0x8, 1250, 2}, {0x8 | 0x10, -1250, 1}};
  for (const Case &c : cases) {
    u[0].para.STA[0] = c.st0;
    const sBattleAction a = {0, u[0].u(), 3, 3};
    sBattleHit h{};
    EXPECT_EQ(calcDmgItem(nullptr, &a), c.amount) << c.st0;
    EXPECT_EQ(calcHitItem(nullptr, &a, &h) & 0xFF, c.atr) << c.st0;
    EXPECT_EQ(h.infGrp, 8);
  }
  u[0].para.STA[0] = 0x8;
  EXPECT_EQ(calcUseItem(nullptr, u[0].u(), 3), 1);
  EXPECT_EQ(u[0].para.HP, 1350);
  u[0].para.STA[0] = 0x8 | 0x10;
  // The same item now takes away what it gave, 1350 - 1250 = 100. From 1000 HP it would go below
  // 0, and the call then returns 0.
  EXPECT_EQ(calcUseItem(nullptr, u[0].u(), 3), 1);
  EXPECT_EQ(u[0].para.HP, 100);
  u[0].para.HP = 1000;
  EXPECT_EQ(calcUseItem(nullptr, u[0].u(), 3), 0) << "the item felled it";
}

TEST_F(Rewards, AWholePartyMenuItemWithoutMembersChangesNothing) {
  d.set(zt::BAT_ITM, 4, 8, 0x10, 1);
  d.set(zt::BAT_ITM, 4, 12, 0x01, 1);
  d.set(zt::BAT_ITM, 4, 10, 2, 1);
  load();
  orgData[0].HPMAX = 100;
  orgData[0].HP = 10;
  // SetUp emptied the party, so the item reaches nobody: not even kind 1, whose record has HP to
  // regain. The call still returns 1.
  EXPECT_EQ(calcUseItemMenu(1, 4), 1);
  EXPECT_EQ(orgData[0].HP, 10);
}

}  // namespace
