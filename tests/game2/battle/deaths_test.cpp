// The end of a turn: statuses that hold or revive a unit at 0 HP, the
// acting unit's status toll, the fallen leaving the fight and the stock,
// and fallen units getting up.
#include "game2/battle/deaths.h"

#include <gtest/gtest.h>

#include "battle_turn_rig.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/stock.h"

namespace {

// Each test starts with an empty stock, command list and event queue. The helpers set a unit's HP,
// count its waiting commands and play the end of a turn in the order the tests rely on: statuses
// first, then deaths.
struct Deaths : zt::BattleTurnRig {
  void SetUp() override {
    zt::BattleTurnRig::SetUp();
    cmdSystemInit();
    actStockInit();
    eventQueueClear(1);
  }
  static void hp(BattleUnit *u, s32 now, s32 max) {
    u->entry->hp = now;
    u->entry->record.maxHp = max;
  }
  // Counts from the cursor to the last entry, so commands already run are left out. With arg it
  // also hands back the first argument of the last match, and it leaves arg untouched when there
  // is none.
  static s32 queued(BattleUnit *u, s32 code, s32 *arg = nullptr) {
    s32 n = 0;
    for (s32 i = u->cmd.cursor; i <= u->cmd.last; ++i) {
      const ObjCmd &c = u->cmd.entry[i];
      if (c.code != code) continue;
      if (arg) *arg = c.arg[0];
      ++n;
    }
    return n;
  }
  static void turn_end() {
    // battleResolveStatus gives 0 while the last commanding unit still has commands, and nothing
    // here runs them, so the loop clears them by hand until it can finish. Deaths come afterwards,
    // when the statuses have had their effect on HP.
    zt::StderrCapture quiet;
    while (!battleResolveStatus(nullptr)) objCmdClear(&tgtSelectState.lastCommandUnit->cmd);
    battleExecDead(nullptr);
  }
};

TEST_F(Deaths, AtTheTurnsEndAUnitAtZeroHpFallsUnlessAGroupThreeStatusHoldsIt) {
  struct Case {
    const char *what;
    bool party;
    u32 status3;
    s32 hpAfter;
    bool out;
    s32 levelGain;
  };
  const Case cases[] = {
      {"a party unit with 1024 keeps 1 HP and loses the status", true, 1024, 1, false, 0},
      {"an enemy with 1024 likewise", false, 1024, 1, false, 0},
      {"0x4000 revives it with 1 HP and 3 action-point levels", true, 0x4000, 1, false, 3},
      {"without either a party unit falls", true, 0, 0, true, 0},
      {"and an enemy falls", false, 0, 0, true, 0},
  };
  BattleUnit *p = party(1), *e = enemy();
  ASSERT_TRUE(p && e);
  for (const Case &c : cases) {
    // The other side's unit is kept at 100 HP, so only the unit under test can fall.
    BattleUnit *u = c.party ? p : e, *other = c.party ? e : p;
    hp(u, 0, 400);
    hp(other, 100, 400);
    u->flags &= ~UNIT_OUT;
    u->entry->actionLevel = 0;
    u->entry->status[2] = (u16)c.status3;
    objCmdClear(&u->cmd);
    turn_end();
    EXPECT_EQ(u->entry->hp, c.hpAfter) << c.what;
    EXPECT_EQ((u->flags & UNIT_OUT) != 0, c.out) << c.what;
    EXPECT_EQ(queued(u, UNIT_CMD_DEAD), c.out ? 1 : 0) << c.what;
    // The status is spent once it has saved the unit. calcStatGet takes the group number 3, while
    // the array above is indexed with 2 for the same group.
    if (c.status3) EXPECT_EQ(calcStatGet(u->entry, 3, c.status3), 0) << c.what;
    EXPECT_EQ(u->entry->actionLevel, c.levelGain) << c.what;
  }
}

TEST_F(Deaths, ALethalHitLeavesTheTargetInTheFightUntilTheTurnsEnd) {
  BattleUnit *p = party(1), *e = enemy();
  ASSERT_TRUE(p && e);
  // The hit of 50 is larger than the 30 HP left, so HP has to stop at 0 and not reach -20.
  hp(e, 30, 400);
  const BattleCalc calc = {p, CALC_KIND_ACTION, zt::G2_BATTLE_TECHNIQUE, 0};
  BattleHit hit{};
  hit.target = e;
  hit.type = HIT_HP_DAMAGE;
  hit.amount = 50;
  {
    // The inner block ends this capture before the next one begins, whose text is checked for the
    // fall.
    zt::StderrCapture quiet;
    attackHitApply(&calc, &hit);
  }
  EXPECT_EQ(e->entry->hp, 0);
  EXPECT_EQ(e->flags & UNIT_OUT, 0u) << "the hit itself does not take it out";
  EXPECT_EQ(queued(e, UNIT_CMD_DEAD), 0);
  zt::StderrCapture said;
  battleExecDead(nullptr);
  EXPECT_NE(e->flags & UNIT_OUT, 0u);
  EXPECT_EQ(queued(e, UNIT_CMD_DEAD), 1);
  EXPECT_EQ(zt::occurrences(said.take(), "battle: unit 3 falls"), 1u);
  battleExecDead(nullptr);
  EXPECT_EQ(queued(e, UNIT_CMD_DEAD), 1) << "a fallen unit falls once";

  // A protected party unit keeps 1 HP in the hit already.
  hp(p, 30, 400);
  // The same hit of 50 on 30 HP as before, now with the group-3 status set: HP stops at 1 instead
  // of 0, and the status is used up.
  calcStatSet(p->entry, 3, 1024);
  hit.target = p;
  {
    zt::StderrCapture quiet;
    attackHitApply(&calc, &hit);
  }
  EXPECT_EQ(p->entry->hp, 1);
  EXPECT_EQ(calcStatGet(p->entry, 3, 1024), 0);
}

TEST_F(Deaths, TheFallenLeaveTheStockButTheExecutingUnitKeepsItsEntries) {
  BattleUnit *p = party(1), *a = enemy(), *b = enemy();
  ASSERT_TRUE(p && a && b);
  ActStock *s = actStockGet();
  // One enemy stands in two places of the order and in the boost list, so removal has to look at
  // each place and not stop at the first. Emptied places are not closed up: the entries at 1 and 3
  // stay where they are.
  s->order[0] = a, s->order[1] = b, s->order[2] = a, s->boost[0] = a, s->order[3] = p;
  hp(a, 0, 100);
  hp(b, 0, 100);
  hp(p, 100, 100);
  a->flags |= UNIT_ACTING | UNIT_BOOSTED | UNIT_CHARGED;
  // Both enemies are at 0 HP; being the executing unit is what separates the one that keeps its
  // place from the one that loses it.
  tgtSelectState.executing = b;
  {
    zt::StderrCapture quiet;
    battleExecDead(nullptr);
  }
  EXPECT_EQ(s->order[0], nullptr);
  EXPECT_EQ(s->order[2], nullptr);
  EXPECT_EQ(s->boost[0], nullptr);
  EXPECT_EQ(a->flags & (UNIT_ACTING | UNIT_BOOSTED | UNIT_CHARGED), 0u);
  EXPECT_EQ(s->order[1], b) << "the executing unit keeps its place until its turn has ended";
  EXPECT_NE(b->flags & UNIT_OUT, 0u) << "but it falls";
  EXPECT_EQ(s->order[3], p);
}

TEST_F(Deaths, TheActingUnitsStatusesTakeTheirTollInOneNumberEach) {
  struct Case {
    const char *what;
    u16 g1, g2, g3;
    s32 hitFlags, hitValue;
    s32 hpLoss, epChange, boostLoss;
  };
  // The losses are taken from the maximum, not the current value: 10 % and 25 % of 400 HP are 40
  // and 100, which leaves 160 of 300. For boost, a quarter and a half of 120 are 30 and 60, which
  // leaves 10 of 100. The EP changes add up: -5 + 2 = -3.
  const Case cases[] = {
      {"poison of both groups: 10 % + 25 % in one number", 2, 2, 0, 0, 0, 40 + 100, 0, 0},
      {"group-1 poison alone", 2, 0, 0, 0, 0, 40, 0, 0},
      {"group-2 4096 repeats an HP-damage hit", 0, 4096, 0, HIT_HP_DAMAGE, 33, 33, 0, 0},
      {"but not a heal", 0, 4096, 0, HIT_HP_HEAL, 33, 0, 0, 0},
      {"256 costs 5 EP", 256, 0, 0, 0, 0, 0, -5, 0},
      {"4096 of group 3 gives 2 EP", 0, 0, 4096, 0, 0, 0, 2, 0},
      {"both cost 3", 256, 0, 4096, 0, 0, 0, -3, 0},
      {"boost: a quarter and a half of its maximum", 0x4000, 0x4000, 0, 0, 0, 0, 0, 30 + 60},
  };
  BattleUnit *p = party(1), *e = enemy();
  ASSERT_TRUE(p && e);
  BattleEntry *pe = p->entry;
  for (const Case &c : cases) {
    hp(p, 300, 400);
    pe->record.maxEp = 50;
    pe->ep = 20;
    pe->boostMax = 120;
    pe->boost = 100;
    // The field holds 32 bits, so the pointer is cut down to fit, and the check below makes the
    // same cut before it compares.
    pe->lastHitBy = (u32)(uintptr_t)e;
    pe->status[0] = c.g1, pe->status[1] = c.g2, pe->status[2] = c.g3;
    objCmdClear(&p->cmd);
    // The toll falls on the last unit that had a command. The value and flags of the last hit are
    // set with it, because group-2 4096 repeats that hit.
    tgtSelectState.lastCommandUnit = p;
    tgtSelectState.lastHitValue = c.hitValue;
    tgtSelectState.lastHitFlags = c.hitFlags;
    zt::StderrCapture quiet;
    ASSERT_EQ(battleResolveStatus(nullptr), 1) << c.what;
    EXPECT_EQ(pe->hp, 300 - c.hpLoss) << c.what;
    EXPECT_EQ(pe->ep, 20 + c.epChange) << c.what;
    EXPECT_EQ(pe->boost, 100 - c.boostLoss) << c.what;
    s32 arg = -1;
    // HP, EP and boost losses each queue a damage command of their own, while two poisons share
    // one. A gain of EP queues a recovery command instead.
    EXPECT_EQ(queued(p, UNIT_CMD_DMG, &arg), (c.hpLoss ? 1 : 0) + (c.epChange < 0 ? 1 : 0) + (c.boostLoss ? 1 : 0))
        << c.what;
    // With several losses arg would hold the argument of the last command, so the amount is
    // compared only when HP is the sole change.
    if (c.hpLoss && !c.epChange && !c.boostLoss) EXPECT_EQ(arg, c.hpLoss) << c.what << ": one number";
    EXPECT_EQ(queued(p, UNIT_CMD_REC), c.epChange > 0 ? 1 : 0) << c.what;
    const bool applied = c.hpLoss || c.epChange || c.boostLoss;
    // Where no status took effect, as with the heal, the last attacker has to stay recorded.
    EXPECT_EQ(pe->lastHitBy, applied ? 0u : (u32)(uintptr_t)e) << c.what << ": the last attacker is forgotten";
  }
}

TEST_F(Deaths, TheTollWaitsForTheUnitsCommandsToRunOut) {
  BattleUnit *p = party(1);
  ASSERT_NE(p, nullptr);
  hp(p, 300, 400);
  p->entry->status[0] = 2;
  tgtSelectState.lastCommandUnit = p;
  // Any waiting command will do to hold the toll back; HP is still 300 after the first call. Once
  // the list is cleared, poison takes 10 % of 400, which leaves 260.
  queue(p, UNIT_CMD_NOOP);
  zt::StderrCapture quiet;
  EXPECT_EQ(battleResolveStatus(nullptr), 0);
  EXPECT_EQ(p->entry->hp, 300);
  objCmdClear(&p->cmd);
  EXPECT_EQ(battleResolveStatus(nullptr), 1);
  EXPECT_EQ(p->entry->hp, 260);
}

TEST_F(Deaths, FallenUnitsWithAReviveStatusGetUpWhenTheirCommandsHaveRun) {
  struct Case {
    const char *what;
    u32 status3;
    s32 hpAfter;
  };
  const Case cases[] = {
      {"2048 gives back the whole maximum", 2048, 400},
      {"8192 half of it", 8192, 200},
      {"no revive status: it stays down", 0, 0},
  };
  BattleUnit *p = party(1);
  ASSERT_NE(p, nullptr);
  for (const Case &c : cases) {
    hp(p, 0, 400);
    p->flags |= UNIT_OUT;
    objCmdClear(&p->cmd);
    p->entry->status[2] = (u16)c.status3;
    // The fall is still waiting to run, so a unit with a revive status makes the first call give
    // 0. Without such a status there is nothing to wait for, and the call gives 1 at once.
    queue(p, UNIT_CMD_DEAD);
    zt::StderrCapture quiet;
    EXPECT_EQ(battleStatusQueueWait(nullptr), c.status3 ? 0 : 1) << c.what << ": waits for its commands";
    // Clearing the list stands for the fall having run, and it leaves the wake-up as the only
    // command that can be found afterwards.
    objCmdClear(&p->cmd);
    EXPECT_EQ(battleStatusQueueWait(nullptr), 1) << c.what;
    EXPECT_EQ(p->entry->hp, c.hpAfter) << c.what;
    EXPECT_EQ((p->flags & UNIT_OUT) != 0, c.status3 == 0) << c.what;
    EXPECT_EQ(queued(p, UNIT_CMD_WAKE), c.status3 ? 1 : 0) << c.what;
    if (c.status3) EXPECT_EQ(calcStatGet(p->entry, 3, c.status3), 0) << c.what;
  }
}

}  // namespace
