// Steal and prayer: the rare item first, then the normal one, then nothing
// (string 3); the prayer's rows by roll; the items reach the item box.
#include "game2/battle/steal_prayer.h"

#include <gtest/gtest.h>

#include "battle_turn_rig.h"
#include "game2/battle/script_events.h"

namespace {

// The rig's own SetUp has to run first because it builds the battle. Emptying the item box then
// gives every count a known start of 0, which the sweep over the whole box in the first test
// depends on.
struct StealPrayer : zt::BattleTurnRig {
  void SetUp() override {
    zt::BattleTurnRig::SetUp();
    dataBoxClearAll();
    msgReset();
  }
};

TEST_F(StealPrayer, AStealTakesTheRareItemThenFallsBackToTheNormalOneThenFindsNothing) {
  BattleUnit *e = enemy();
  ASSERT_NE(e, nullptr);
  EnemyRewardRecord *r = const_cast<EnemyRewardRecord *>(enemyRewardRecordGet(e->entry->key));
  ASSERT_NE(r, nullptr);
  // The rewards are changed in place in the table's own record, so a copy is kept and written back
  // at the end.
  const EnemyRewardRecord kept = *r;
  r->rareCategory = 2, r->rareIndex = 7;      // an item
  r->commonCategory = 1, r->commonIndex = 9;  // a usable one
  struct Step {
    const char *what;
    s32 chance, taken, category, item;
    u32 flagsAfter;
  };
  // The rows run in order on the same enemy, and each one starts from the flags the row before
  // left set.
  const Step steps[] = {
      {"a sure steal takes the rare item", 100, 2, 2, 7, UNIT_RARE_STOLEN},
      {"with the rare one gone it falls back to the normal one", 100, 1, 1, 9, UNIT_RARE_STOLEN | UNIT_ITEM_STOLEN},
      {"then there is nothing left", 100, 0, 0, 0, UNIT_RARE_STOLEN | UNIT_ITEM_STOLEN},
  };
  for (const Step &s : steps) {
    const s32 before = s.item ? dataBoxChk(s.category, s.item) : 0;
    msgReset();
    zt::StderrCapture said;
    EXPECT_EQ(specNusumuProc(e, s.chance), s.taken) << s.what;
    const std::string text = said.take();
    EXPECT_EQ(e->flags & (UNIT_RARE_STOLEN | UNIT_ITEM_STOLEN), s.flagsAfter) << s.what;
    if (s.item) EXPECT_EQ(dataBoxChk(s.category, s.item), before + 1) << s.what;
    EXPECT_EQ(battleMsgEndChk(), 0) << s.what << ": a message is up";
    EXPECT_EQ(zt::occurrences(text, "battle: message \"" + std::string(itemPickText) + "\" for 45 steps"), 1u)
        << text;
    if (!s.taken) EXPECT_EQ(std::string(itemPickText), std::string(tableStringGet(3, 1) ? tableStringGet(3, 1) : ""))
        << "string 3 alone";
  }
  for (s32 c = 1; c <= 4; ++c)
    for (s32 i = 1; i <= 255; ++i)
      if (!((c == 2 && i == 7) || (c == 1 && i == 9))) ASSERT_EQ(dataBoxChk(c, i), 0) << c << "/" << i;

  // A failed roll leaves the rare item and takes the normal one.
  e->flags &= ~(UNIT_RARE_STOLEN | UNIT_ITEM_STOLEN);
  zt::StderrCapture quiet;
  // At chance 0 the rare item can't be won, yet the call still answers 1: the normal item doesn't
  // depend on this roll.
  EXPECT_EQ(specNusumuProc(e, 0), 1);
  EXPECT_EQ(e->flags & UNIT_RARE_STOLEN, 0u);
  *r = kept;
}

TEST_F(StealPrayer, APrayerRollPicksItsRow) {
  struct Case {
    s32 roll, row;
  };
  // The rolls sit on both sides of each row's edge: 2 and 3, 11 and 12, 49 and 50. Row 1 thus
  // covers 3 to 11.
  const Case cases[] = {{0, 0}, {2, 0}, {3, 1}, {11, 1}, {12, 2}, {49, 2}, {50, 3}, {99, 3}};
  for (const Case &c : cases) EXPECT_EQ(prayerRowGet(c.roll), c.row) << c.roll;
  EXPECT_EQ(itemPickGroups[PRAYER_ROWS - 1].threshold, 100) << "every roll of 0-99 has a row";

  // The prayed item is one of the lists' and reaches category 1.
  zt::StderrCapture quiet;
  // The draw is random, so each pass checks only that the item is listed and was stored, not which
  // item came.
  for (s32 i = 0; i < 40; ++i) {
    const s32 item = specInoriProc();
    bool listed = false;
    for (const ItemPickGroup &g : itemPickGroups)
      for (s32 k = 0; k < g.count; ++k) listed |= g.items[k] == item;
    EXPECT_TRUE(listed) << item;
    EXPECT_GE(dataBoxChk(1, item), 1) << item;
    msgReset();
  }
}

}  // namespace
