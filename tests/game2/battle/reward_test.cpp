// Rewards: the sharing among the living and the reserve, level-ups and the
// growth toward the targets, the drops (eight at most, the rare roll before
// the common one, only item-box categories), and 0 HP back to 1.
#include "game2/battle/reward.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battle_turn_rig.h"
#include "game2/battle/entry.h"

namespace {

struct Rewards : zt::BattleTurnRig {
  // Stands in for the party status block; only the member mask at bytes 4 and 5 is filled.
  u8 block[8] = {};
  void SetUp() override {
    zt::BattleTurnRig::SetUp();
    memset(slotRecordTable, 0, sizeof slotRecordTable);
    monsGainInit();
    battlePartyStatusBlock = nullptr;
  }
  void TearDown() override {
    // The global points into this fixture, so it must be cleared before the fixture is gone.
    battlePartyStatusBlock = nullptr;
    memset(slotRecordTable, 0, sizeof slotRecordTable);
    zt::BattleTurnRig::TearDown();
  }
  // Reward-sharing members: keys 1 to `last`.
  void members(s32 last) {
    // One bit for each key, lowest first: a last key of 4 gives binary 1111.
    const u16 mask = (u16)((1u << last) - 1);
    memcpy(block + 4, &mask, 2);
    battlePartyStatusBlock = block;
  }
  // Keys start at 1 and the tables at 0.
  static BattleEntry &slot(s32 key) { return battleSlotTable[key - 1]; }
  static SlotRecord &record(s32 key) { return slotRecordTable[key - 1]; }
  static EnemyRewardRecord *reward(s32 key) { return const_cast<EnemyRewardRecord *>(enemyRewardRecordGet(key)); }
};

TEST_F(Rewards, ExperienceIsSharedAmongTheLivingAndAReserveGetsThreeQuartersOfIt) {
  struct Case {
    const char *what;
    s32 fallen;  // snapshot place with 0 HP, -1 none
    s32 each, reserve;
  };
  const Case cases[] = {
      {"three living share 300", -1, 100, 75},
      {"two living share it, the fallen one gets nothing", 1, 150, 112},
  };
  for (const Case &c : cases) {
    // Each case needs fresh units and records, so the fixture is taken down and set up again
    // within the one test.
    TearDown();
    SetUp();
    members(4);  // key 4 sits out
    BattleUnit *u[3] = {party(1), party(2), party(3)};
    for (BattleUnit *x : u) {
      ASSERT_NE(x, nullptr);
      x->entry->hp = 100;
    }
    // The fall has to come before partySnapshotBuild, since the sharing goes by the HP in the
    // snapshot.
    if (c.fallen >= 0) u[c.fallen]->entry->hp = 0;
    {
      zt::StderrCapture quiet;
      partySnapshotBuild();
    }
    // A need this large keeps levels from rising, so the experience fields show only the shares.
    for (s32 k = 1; k <= 4; ++k) record(k).experienceNeeded = 1000000;
    // Three living members get 300 / 3 = 100 and the reserve 75. With two living each gets 150,
    // and three quarters of that, 112.5, is cut to 112.
    battleResult.experience = 300;
    BattleResultRow rows[3] = {};
    zt::StderrCapture said;
    EXPECT_EQ(calcResult(rows), 3) << c.what;
    EXPECT_NE(said.take().find("battle: rewards: 300 experience, 0, 0 points, 0 drops\n"), std::string::npos) << c.what;
    for (s32 i = 0; i < 3; ++i) {
      EXPECT_EQ(rows[i].key, i + 1) << c.what;
      const s32 want = i == c.fallen ? 0 : c.each;
      EXPECT_EQ(rows[i].experience, want) << c.what << ", place " << i;
      EXPECT_EQ(record(i + 1).experience, want) << c.what << ", place " << i;
    }
    EXPECT_EQ(record(4).experience, c.reserve) << c.what;
  }
}

TEST_F(Rewards, LevelsRiseWhileTheNeedIsMetAndGrowthStopsAtItsCap) {
  struct Case {
    const char *what;
    s32 level, need, gain;
    // An attack_after of -1 means the attack is not checked for that case.
    s32 levels, need_after, attack_after;
  };
  // The fixture's table: level n needs 10 n more.
  const Case cases[] = {
      {"too little: no level", 1, 50, 49, 0, 1, 100},
      {"500 raises nine levels, each adding the next entry", 1, 50, 500, 9, 90, -1},
      {"98 to 99 with target 999 and accumulator 399: d 1200, the attack stops at 999", 98, 1, 1, 1, 990, 999},
      {"at 99 nothing rises", 99, 1, 500, 0, 1, 100},
  };
  GrowthRecord *g = const_cast<GrowthRecord *>(growthRecordGet(1));
  ASSERT_NE(g, nullptr);
  g->target[0] = 999;
  // The 500 case traced: the first level takes the 50 needed, and levels 2 to 9 take 20 + 30 + ...
  // + 90 = 440, which is 490 in all. The 10 left over lower level 10's need of 100 to 90.
  for (const Case &c : cases) {
    slot(1).record.level = (s8)c.level;
    slot(1).record.physAttack = 100;
    record(1).experienceNeeded = c.need;
    record(1).growth[0] = 399;
    // Filling the output with -1 shows that the level count was really written when a level rises.
    s32 out[3] = {-1, -1, -1};
    EXPECT_EQ(calcLvUp(1, c.gain, out), c.levels > 0 ? 1 : 0) << c.what;
    EXPECT_EQ(slot(1).record.level, c.level + c.levels) << c.what;
    if (c.levels > 0) EXPECT_EQ(out[0], c.levels) << c.what;
    EXPECT_EQ(record(1).experienceNeeded, c.need_after) << c.what;
    if (c.attack_after >= 0) EXPECT_EQ(slot(1).record.physAttack, c.attack_after) << c.what;
  }
  // The accumulator took the whole step.
  EXPECT_EQ((u16)record(1).growth[0], 399u);
  // The last case raised no level, so the accumulator is still the 399 it was given. This run does
  // not reset it, and one level must bring it to 399 + 1200 = 1599.
  slot(1).record.level = 98;
  record(1).experienceNeeded = 1;
  // The output array is optional: null is passed when only the stored values matter.
  calcLvUp(1, 1, nullptr);
  EXPECT_EQ((u16)record(1).growth[0], 399u + 1200u);
}

TEST_F(Rewards, EachEnemyDropsAtMostOneItemAndTheTotalHoldsEight) {
  BattleUnit *e = enemy();
  ASSERT_NE(e, nullptr);
  EnemyRewardRecord *r = reward(ENEMY);
  ASSERT_NE(r, nullptr);
  struct Case {
    const char *what;
    u8 rare, common;
    u32 flags;
    s32 category;  // of the drop, 0 none
    s32 index;
  };
  const Case cases[] = {
      {"the rare roll wins", 100, 100, 0, 2, 7},
      {"the rare one stolen: the common roll", 100, 100, UNIT_RARE_STOLEN, 1, 5},
      {"both rolls fail: no drop", 0, 0, 0, 0, 0},
      {"both stolen: no drop", 100, 100, UNIT_RARE_STOLEN | UNIT_ITEM_STOLEN, 0, 0},
  };
  for (const Case &c : cases) {
    monsGainInit();
    // A chance of 100 always succeeds and 0 never does, so the outcome does not depend on the
    // random generator.
    r->rareChance = c.rare, r->commonChance = c.common;
    r->rareCategory = 2, r->rareIndex = 7, r->commonCategory = 1, r->commonIndex = 5;
    // Both stolen flags are cleared first, because the same unit serves every case and would keep
    // the previous case's flags.
    e->flags = (e->flags & ~(UNIT_RARE_STOLEN | UNIT_ITEM_STOLEN)) | c.flags;
    e->entry->lastHitBy = 0;
    monsGainSet(e);
    const BattleRewards *t = monsGainPtrGet();
    EXPECT_EQ(t->experience, 100 * ENEMY) << c.what;
    // With both chances at 100 there is still one drop: a successful rare roll ends the matter
    // before the common one.
    ASSERT_EQ(t->drops, c.category ? 1 : 0) << c.what;
    if (c.category) {
      EXPECT_EQ(t->category[0], c.category) << c.what;
      EXPECT_EQ(t->index[0], c.index) << c.what;
    }
  }
  // Nine defeats: eight drops kept.
  monsGainInit();
  e->flags &= ~(UNIT_RARE_STOLEN | UNIT_ITEM_STOLEN);
  r->rareChance = 100;
  // The limit applies to the drops alone; experience is still added for the ninth defeat.
  for (s32 i = 0; i < 9; ++i) monsGainSet(e);
  EXPECT_EQ(monsGainPtrGet()->drops, BATTLE_DROPS);
  EXPECT_EQ(monsGainPtrGet()->experience, 9 * 100 * ENEMY);
  // A category outside the item box is not gained, and said once.
  monsGainInit();
  r->rareCategory = 7;
  zt::StderrCapture said;
  monsGainSet(e);
  // The second defeat drops the same bad category, and the message must not appear again.
  monsGainSet(e);
  EXPECT_EQ(monsGainPtrGet()->drops, 0);
  EXPECT_EQ(zt::occurrences(said.take(), "is not an item: not gained"), 1u);
}

TEST_F(Rewards, AMemberWhoEndedAtZeroHpIsBackAtOne) {
  BattleUnit *a = party(1), *b = party(2);
  ASSERT_TRUE(a && b);
  a->entry->hp = 0;
  b->entry->hp = 40;
  {
    zt::StderrCapture quiet;
    partySnapshotBuild();
  }
  // The slots are set separately from the units' entries, and it is the slot's HP that
  // calcDeadReset has to raise; a member above 0 keeps its value.
  slot(1).hp = 0;
  slot(2).hp = 40;
  calcDeadReset();
  EXPECT_EQ(slot(1).hp, 1);
  EXPECT_EQ(slot(2).hp, 40);
}

}  // namespace
