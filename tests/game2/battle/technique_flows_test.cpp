// The special flows: what each technique does once its effect has hit,
// when each one's action is finished, the analysis record, and the attack
// run stepping a special action to its end.
#include "game2/battle/technique_flows.h"

#include <gtest/gtest.h>

#include <cstring>

#include "battle_turn_rig.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/script_events.h"
#include "game2/battle/steal_prayer.h"
#include "game2/battle/stock.h"
#include "game2/ui/text_markup.h"

namespace {

// Fixture for the flows: one party unit as the user, one enemy as the target, and the two queue
// events that a flow takes. run and action stay null until attack() has filled them, so a test
// calls attack() before it hands them to flowSpecProcInit or flowSpecProc.
struct Special : zt::BattleTurnRig {
  BattleUnit *user = nullptr, *target = nullptr;
  BattleEvent *run = nullptr, *action = nullptr;

  void SetUp() override {
    zt::BattleTurnRig::SetUp();
    cmdSystemInit();
    actStockInit();
    dataBoxClearAll();
    msgReset();
    analyzePanelClear();
    user = party(1);
    target = enemy();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use both units without
    // checking them again.
    ASSERT_TRUE(user && target);
  }
  void TearDown() override {
    // The panel and the message outlive the fixture, so both are closed here as well as in SetUp,
    // and a flow stopped midway leaves nothing open for the next test.
    analyzePanelClear();
    msgReset();
    zt::BattleTurnRig::TearDown();
  }
  // A hit on the target, the action and its attack run, the run current.
  void attack(s32 technique) {
    // The queue is emptied first, so a test may call this once per case and get a fresh hit,
    // action and run each time. The events are then added in that order, with the run last.
    eventQueueClear(1);
    BattleHit h = {};
    h.target = target;
    h.unitCommand = UNIT_CMD_NOOP;
    eventQueueAddAttackHit(&h);
    const BattleCalc c = {user, CALC_KIND_ACTION, technique, 0};
    action = eventQueueAddAttackAction(&c);
    const s32 w[4] = {1, 1, 0, 0};
    run = eventQueueAdd(EVENT_ATTACK_RUN, w);
    // ASSERT in a helper leaves only the helper: the calling test goes on, with the cursor and
    // attackStep not set.
    ASSERT_TRUE(action && run);
    // The run was added last, so its index is the count less one.
    eventQueueCursor = eventQueueCount - 1;
    attackStep = 0;
  }
};

TEST_F(Special, EachTechniqueStartsItsFlowOnTheHit) {
  struct Case {
    const char *what;
    s32 technique;
    s32 userHp, userStatus, targetStatus, targetLevel;
    bool panel;
  };
  // Before: user HP 400 with statuses 2/2, target statuses 2/4, level 1.
  const Case cases[] = {
      {"56 cleanses the target", 56, 400, 2, 0, 1, false},
      {"707 likewise", 707, 400, 2, 0, 1, false},
      {"676 costs the user its statuses and half its HP", 676, 200, 0, 2, 1, false},
      {"709 raises the target's level", 709, 400, 2, 2, 2, false},
      {"712 opens the analysis panel", 712, 400, 2, 2, 1, true},
      {"758 likewise", 758, 400, 2, 2, 1, true},
      {"above 758 only reports success", 759, 400, 2, 2, 1, false},
  };
  for (const Case &c : cases) {
    // The flows change the units they work on, so the whole starting state is written again for
    // each case.
    user->entry->hp = 400;
    // HP and its maximum differ to tell two halvings apart: 676 has to leave 200, half of the
    // current 400, where half of the maximum would be 250.
    user->entry->record.maxHp = 500;
    user->entry->status[0] = user->entry->status[1] = 2;
    target->entry->status[0] = 2, target->entry->status[1] = 4;
    target->entry->actionLevel = 1;
    // 712 leaves the panel open. Without this, 758 would pass on the leftover panel and 759, which
    // expects none, would fail.
    analyzePanelClear();
    attack(c.technique);
    zt::StderrCapture quiet;
    EXPECT_EQ(flowSpecProcInit(run, action), 1) << c.what;
    EXPECT_EQ(user->entry->hp, c.userHp) << c.what;
    EXPECT_EQ(user->entry->status[0], c.userStatus) << c.what;
    EXPECT_EQ(user->entry->status[1], c.userStatus) << c.what;
    EXPECT_EQ(target->entry->status[0], c.targetStatus) << c.what;
    EXPECT_EQ(target->entry->actionLevel, c.targetLevel) << c.what;
    EXPECT_EQ(analyzePanelIsActive() != 0, c.panel) << c.what;
  }
}

TEST_F(Special, TheAnalysisRecordCarriesTheTargetsNumbersRewardsAndWeaknesses) {
  // The reward record is a row of a shared table, so the test writes through the const, keeps a
  // copy and puts it back at the end. The checks below are EXPECTs, which do not return early, so
  // the restoring line is reached.
  EnemyRewardRecord *w = const_cast<EnemyRewardRecord *>(enemyRewardRecordGet(target->entry->key));
  ASSERT_NE(w, nullptr);
  const EnemyRewardRecord kept = *w;
  // Six different values, so a record field filled from the wrong source shows up: 7 must arrive
  // as sPt, 9 as cPt, 4 as rareItem, 6 as item, 2 as rareKind and 1 as itemKind.
  w->second = 7, w->third = 9, w->rareIndex = 4, w->commonIndex = 6, w->rareCategory = 2, w->commonCategory = 1;
  target->entry->hp = 321;
  target->entry->record.maxHp = 654;
  target->entry->ep = 12;
  target->entry->record.maxEp = 34;
  // A factor counts as a weakness from 21 up. Indices 1, 3 and 6 (21, 99, 21) qualify, giving the
  // mask 2 + 8 + 64 = 74, while 20 at index 0 just misses. The -5 checks that the comparison is
  // signed: read as unsigned it would be 251 and set bit 4.
  const s8 factors[8] = {20, 21, 0, 99, -5, 10, 21, 0};
  memcpy(target->entry->record.elementFactor, factors, sizeof factors);
  struct Body {
    u16 flags;
    u8 code;
  };
  // Bit 9 gives code 1 and bit 10 gives code 2. With both set bit 9 wins, and with neither the
  // code is 0.
  for (const Body b : {Body{1u << 9, 1}, Body{1u << 10, 2}, Body{(1u << 9) | (1u << 10), 1}, Body{0, 0}}) {
    target->entry->record.flags = b.flags;
    specAnalyzeProc(target);
    const AnalyzeRecord &r = analyzePanel.record;
    EXPECT_EQ(r.weakAttack, b.code) << b.flags;
    EXPECT_EQ(r.hp, 321);
    EXPECT_EQ(r.maxHp, 654);
    EXPECT_EQ(r.ep, 12);
    EXPECT_EQ(r.maxEp, 34);
    EXPECT_EQ(r.exp, kept.experience);
    EXPECT_EQ(r.sPt, 7);
    EXPECT_EQ(r.cPt, 9);
    EXPECT_EQ(r.rareItem, 4);
    EXPECT_EQ(r.item, 6);
    EXPECT_EQ(r.rareKind, 2);
    EXPECT_EQ(r.itemKind, 1);
    EXPECT_EQ(r.weakness, (1u << 1) | (1u << 3) | (1u << 6)) << "factors of 21 and more";
    EXPECT_EQ(analyzePanel.x, 20);
    EXPECT_EQ(analyzePanel.y, 100);
  }
  *w = kept;
}

TEST_F(Special, EachFlowEndsWhenItsMessagePanelOrMotionsAreDone) {
  EnemyRewardRecord *w = const_cast<EnemyRewardRecord *>(enemyRewardRecordGet(target->entry->key));
  ASSERT_NE(w, nullptr);
  const EnemyRewardRecord kept = *w;
  // Category 1, index 9 is the item that the stealing cases must leave in the data box, where
  // dataBoxChk(1, 9) looks for it.
  w->commonCategory = 1, w->commonIndex = 9, w->rareIndex = 0;
  // What happens before a step: 'm' the message goes, 'p' the panel
  // closes, 'c' the user's commands end, '.' nothing.
  struct Case {
    const char *what;
    s32 technique;
    // One character per step. The loop indexes before and finished with the same i, so the two
    // strings must be equally long.
    const char *before;
    const char *finished;  // '1' the step finished the action
    bool stole;
  };
  const Case cases[] = {
      {"prayer: the item, then the message", 708, "..m", "001", false},
      {"steal: the item, then the message", 713, "..m", "001", true},
      {"analyse: until the panel closes", 712, "..p", "001", false},
      {"analyse and steal: panel, steal, message", 758, ".p..m", "00001", true},
      {"cleansing: when its effect is over", 56, ".", "1", false},
      {"another special: once its user has no commands", 30, "..c", "001", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The same target serves all cases, so the marks left by the steal in 713 have to go before
    // 758 steals from it again.
    target->flags &= ~(UNIT_ITEM_STOLEN | UNIT_RARE_STOLEN);
    msgReset();
    analyzePanelClear();
    objCmdClear(&user->cmd);
    queue(user, UNIT_CMD_NOOP);
    attack(c.technique);
    zt::StderrCapture quiet;
    ASSERT_EQ(flowSpecProcInit(run, action), 1);
    // Only technique 30 keeps its queued command, to show that it waits for the user's list. The
    // others start with that list empty, so what they wait for is the message, the panel or the
    // effect.
    if (c.technique != 30) objCmdClear(&user->cmd);
    for (size_t i = 0; c.before[i]; ++i) {
      if (c.before[i] == 'm') msgReset();
      if (c.before[i] == 'p') analyzePanelClear();
      if (c.before[i] == 'c') objCmdClear(&user->cmd);
      EXPECT_EQ(flowSpecProc(run, action), c.finished[i] - '0') << "step " << i;
    }
    EXPECT_EQ((target->flags & UNIT_ITEM_STOLEN) != 0, c.stole);
    if (c.stole) EXPECT_EQ(dataBoxChk(1, 9), 1);
    // Empties the box so that the item stolen in one case cannot satisfy the check of a later one.
    dataBoxClearAll();
  }
  *w = kept;
}

TEST_F(Special, TheAttackRunStepsASpecialActionToItsEndAndThenAppliesItsHits) {
  constexpr s32 TECHNIQUE = 5;
  TecRecord *t = const_cast<TecRecord *>(tecRecordGet(TECHNIQUE));
  ASSERT_NE(t, nullptr);
  const TecRecord kept = *t;
  t->flags |= 1;
  target->entry->hp = 50;
  target->entry->record.maxHp = 50;
  eventQueueClear(1);
  BattleHit h = {};
  h.target = target;
  h.type = HIT_HP_DAMAGE;
  h.amount = 20;
  h.unitCommand = UNIT_CMD_NOOP;
  eventQueueAddAttackHit(&h);
  const BattleCalc c = {user, CALC_KIND_ACTION, TECHNIQUE, 0};
  eventQueueAddAttackAction(&c);
  const s32 w[4] = {1, 1, 0, 0};
  BattleEvent *e = eventQueueAdd(EVENT_ATTACK_RUN, w);
  eventQueueCursor = eventQueueCount - 1;
  objCmdClear(&user->cmd);
  // Nothing in the loop below runs the user's commands, so this one stays pending until the test
  // clears it.
  queue(user, UNIT_CMD_NOOP);
  zt::StderrCapture quiet;
  attackStartedState = 0;
  eventStepStarted = 0;
  s32 steps = 0;
  // steps counts the calls that returned 0. The body runs after such a call, so the list is
  // emptied after the sixth call and the seventh is the first to find it empty. A run that did not
  // wait would stop with steps below 5.
  for (; steps < 10 && !eventAttackRun(e); ++steps)
    if (steps == 5) objCmdClear(&user->cmd);
  EXPECT_EQ(eventStepStarted, 1) << "the flow started";
  EXPECT_GE(steps, 5) << "it waited for its user's commands";
  EXPECT_LT(steps, 10);
  // 50 HP less the hit's 20.
  EXPECT_EQ(target->entry->hp, 30) << "the hits applied at its end";
  eventStepStarted = 0;
  *t = kept;
}

}  // namespace
