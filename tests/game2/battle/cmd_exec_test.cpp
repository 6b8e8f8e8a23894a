// Command execution: the events a command expands into (the approach once
// a turn, the turn toward an all-target technique's targets, the return),
// the full ring, the status aura's choice, an evade shown once a target and
// the numbers and notices a target's effect pops up.
#include "game2/battle/cmd_exec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle_turn_rig.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/event_queue.h"
#include "game2/battle/hud_panels.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/stock.h"
#include "game2/battle/tables.h"
#include "game2/effect/sef_entry.h"

namespace {

// Adds a freshly initialised command system to the rig for each test, and helpers that look at the
// queued events without running them. A test can thus check what a command expands into before a
// unit has acted on it.
struct CmdExec : zt::BattleTurnRig {
  void SetUp() override {
    zt::BattleTurnRig::SetUp();
    cmdSystemInit();
  }
  // The unit commands queued as events for `u`, in order.
  static std::vector<ObjCmd> queued_for(const BattleUnit *u) {
    std::vector<ObjCmd> out;
    for (s32 i = 0; i < eventQueueCount; ++i) {
      const BattleEvent &e = eventQueueTable[i];
      // The unit an event is for is read through event_unit; other kinds of event are passed over,
      // since their words need not hold a unit command.
      if (e.kind != EVENT_UNIT_COMMAND || event_unit(&e, 1) != u) continue;
      ObjCmd c;
      // The command lies in the event's words from word 1 on. Copying the bytes avoids reading
      // those words through a pointer of another type.
      memcpy(&c, &e.word[1], sizeof c);
      out.push_back(c);
    }
    return out;
  }
  // Tells only whether a code occurs, not where or how often.
  static bool has_code(const std::vector<ObjCmd> &cs, s32 code) {
    for (const ObjCmd &c : cs)
      if (c.code == code) return true;
    return false;
  }
  // Gives write access to the technique table's own record, so a test that changes it has to put
  // the old value back.
  static TecRecord *technique(s32 id) { return const_cast<TecRecord *>(tecRecordGet(id)); }
};

TEST_F(CmdExec, TheFirstCloseInAttackOfATurnMovesTheUnitAndTheTurnsEndBringsItBack) {
  BattleUnit *p = party(1), *e = enemy();
  ASSERT_TRUE(p && e);
  const BattleCommand attack = {CMD_TYPE_TECHNIQUE, 0, zt::G2_BATTLE_TECHNIQUE, e, 0, 0};
  const BattleCommand end = {CMD_TYPE_TURN_END, 0, 0, nullptr, 0, 0};
  struct Step {
    const char *what;
    const BattleCommand *command;
    bool moves, returns;
    u32 flags_after;
  };
  // The steps depend on their order, because the unit's flags carry over from one to the next: the
  // second attack stays put only because the first left UNIT_MOVED set, and the fourth step moves
  // again only because the third cleared it.
  const Step steps[] = {
      {"the first attack moves to the target", &attack, true, false, UNIT_MOVED},
      {"a second attack in the turn does not move again", &attack, false, false, UNIT_MOVED},
      {"the turn's end brings it back and clears the marks", &end, false, true, 0},
      {"the next turn's first attack moves again", &attack, true, false, UNIT_MOVED},
  };
  for (const Step &s : steps) {
    // Without this, the events of the step before would still be in the table and a move queued
    // earlier would count for this step.
    eventQueueClear(1);
    zt::StderrCapture quiet;
    ASSERT_EQ(cmdExecute(p, s.command), 1) << s.what;
    const std::vector<ObjCmd> q = queued_for(p);
    EXPECT_EQ(has_code(q, UNIT_CMD_MOVE_CHA), s.moves) << s.what;
    EXPECT_EQ(has_code(q, UNIT_CMD_MOVE_POS), s.returns) << s.what;
    // The flags are checked although no event has run, so it is cmdExecute itself that marks the
    // unit and not the movement.
    EXPECT_EQ(p->flags & (UNIT_MOVED | UNIT_APPROACHED), s.flags_after) << s.what;
  }
}

TEST_F(CmdExec, ARangedAllTargetTechniqueTurnsAPartyUnitTowardItsTargetsMiddle) {
  BattleUnit *p = party(1), *a = enemy(), *b = enemy();
  ASSERT_TRUE(p && a && b);
  // The middle of the two is x = (4 + 6) / 2 = 5 and z = (-2 + 4) / 2 = 1, which differs from
  // either enemy's own place, so turning toward just one of them would fail.
  a->motion.pos[0] = 4.0f, a->motion.pos[2] = -2.0f;
  b->motion.pos[0] = 6.0f, b->motion.pos[2] = 4.0f;
  TecRecord *t = technique(zt::G2_BATTLE_TECHNIQUE);
  const u8 was = t->targetFlags;
  t->targetFlags = 0x02 | 0x08 | 0x20;  // the other side, all of it, ranged
  // Only one enemy is named as the target; the other has to come in through the technique's target
  // flags.
  const BattleCommand c = {CMD_TYPE_TECHNIQUE, 0, zt::G2_BATTLE_TECHNIQUE, a, 0, 0};
  zt::StderrCapture quiet;
  ASSERT_EQ(cmdExecute(p, &c), 1);
  // Restored before the checks that follow, since a failing ASSERT leaves the test at once and
  // would leave the record changed for later tests.
  t->targetFlags = was;
  const std::vector<ObjCmd> q = queued_for(p);
  EXPECT_FALSE(has_code(q, UNIT_CMD_MOVE_CHA)) << "ranged: no approach";
  // This points into q, so q must stay alive and unchanged while it is used.
  const ObjCmd *turn = nullptr;
  for (const ObjCmd &x : q)
    if (x.code == UNIT_CMD_TURN) turn = &x;
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->arg[0], 5) << "the mean x";
  EXPECT_EQ(turn->arg[2], 1) << "the mean z";
  EXPECT_EQ(turn->arg[3], 1) << "toward a point";
  EXPECT_EQ(p->flags & UNIT_MOVED, 0u);
}

TEST_F(CmdExec, AFullRingRefusesTheThirtyThirdCommandAndKeepsTheWaitingOnes) {
  BattleUnit *p = party(1);
  ASSERT_NE(p, nullptr);
  for (s32 i = 0; i < CMD_LIST_ENTRIES; ++i) {
    // Each command gets its own technique number, from 1 up, so that a lost, moved or overwritten
    // entry can be recognised at the end.
    const BattleCommand c = {CMD_TYPE_TECHNIQUE, 0, i + 1, nullptr, 0, 0};
    ASSERT_EQ(cmdListSet(p, &c), 0) << i;
  }
  const BattleCommand extra = {CMD_TYPE_ITEM, 0, 99, nullptr, 0, 0};
  zt::StderrCapture said;
  // A refused command gives -1 where an accepted one gives 0.
  EXPECT_EQ(cmdListSet(p, &extra), -1);
  EXPECT_EQ(zt::occurrences(said.take(), "the command ring is full"), 1u);
  sFifo *ring = nullptr;
  CmdListEntry *list = nullptr;
  cmdListPtrGet(&ring, &list);
  ASSERT_EQ(fifoNumGet(ring), CMD_LIST_ENTRIES);
  // The oldest entry is at the ring's start index, which need not be 0, so the index wraps: with
  // 32 places and a start of 30, i = 3 reads place 33 % 32 = 1 and expects technique 4.
  for (s32 i = 0; i < CMD_LIST_ENTRIES; ++i) EXPECT_EQ(list[(fifoStGet(ring) + i) % CMD_LIST_ENTRIES].command.technique, i + 1);
}

TEST_F(CmdExec, TheAuraFollowsTheMostSeriousStatusGroup) {
  BattleUnit *p = party(1);
  ASSERT_NE(p, nullptr);
  struct Case {
    const char *what;
    u16 group1, group2;
    s32 aura;
  };
  // The values are bit masks: 0x11 is 0x10 with 0x01 added, and that one bit raises the aura from
  // 2 to 3.
  const Case cases[] = {
      {"no status", 0, 0, 0},
      {"group 1 alone", 0x40, 0, 1},
      {"group 2 over group 1", 0x40, 0x10, 2},
      {"group-2 bit 1 over other group-2 statuses", 0x40, 0x11, 3},
      {"group-2 bit 1 alone", 0, 0x01, 3},
  };
  for (const Case &c : cases) {
    // Both groups are written for each case, so nothing is left over from the case before.
    p->entry->status[0] = c.group1;
    p->entry->status[1] = c.group2;
    EXPECT_EQ(statAuraOf(p), c.aura) << c.what;
  }
}

TEST_F(CmdExec, AnEvadeOnATargetAlreadyHandledInTheAttackQueuesNoSecondEvade) {
  BattleUnit *p = party(1), *e = enemy();
  ASSERT_TRUE(p && e);
  BattleHit h = {};
  h.target = e;
  h.unitCommand = UNIT_CMD_EVA;
  battle_hit_flags_set(&h, HIT_MISSED);
  const BattleCalc calc = {p, CALC_KIND_ACTION, zt::G2_BATTLE_TECHNIQUE, 0};
  // The same hit goes in twice, and the run event added last names one action and two hits. The
  // hits and the action have to be queued before the run that uses them.
  eventQueueAddAttackHit(&h);
  eventQueueAddAttackHit(&h);
  eventQueueAddAttackAction(&calc);
  const s32 run[4] = {1, 2, 0, 0};
  eventQueueAdd(EVENT_ATTACK_RUN, run);
  zt::StderrCapture said;
  s32 steps = 0;
  // eventQueueRun gives a true value once the queue is done. The limit of ten turns an event that
  // never finishes into a failed check instead of an endless loop.
  while (!eventQueueRun() && ++steps < 10) {
  }
  ASSERT_LT(steps, 10);
  s32 evades = 0;
  // A negative last means the unit has no commands, so nothing is counted then, whatever the
  // entries hold.
  for (s32 i = 0; i < OBJ_CMD_ENTRIES && e->cmd.last >= 0; ++i) evades += e->cmd.entry[i].code == UNIT_CMD_EVA;
  EXPECT_EQ(evades, 1);
  // Both hits were applied (the log says a line once, then how often it
  // came again): a miss takes nothing.
  const std::string text = said.take();
  const std::string line = "hits unit " + std::to_string(unitNoGet(e)) + " for 0, HP 1020\n";
  EXPECT_EQ(zt::occurrences(text, line), 1u) << text;
  EXPECT_NE(text.find(line + "[pc] (repeated 1 time)"), std::string::npos) << text;
}

// The number pops up over a target when its effect entry says so (flag
// bit 2), as the hit's amount in its hit type's colour, with the notice of
// a miss, a guard or a critical the first time only.
TEST_F(CmdExec, ATargetsEffectPopsItsHitsNumberAndTheFirstNotice) {
  struct Case {
    const char *what;
    bool marked, shownBefore;
    u32 flags;
    s32 amount, bigCrit;
    s32 notice;  // -1 none
  } cases[] = {
      {"damage", true, false, HIT_HP_DAMAGE, 321, 0, -1},
      {"no mark from the effect", false, false, HIT_HP_DAMAGE, 321, 0, -1},
      {"a miss", true, false, HIT_MISSED, 0, 0, 1},
      {"a guard", true, false, HIT_HP_DAMAGE | HIT_GUARDED, 40, 0, 2},
      {"a critical", true, false, HIT_HP_DAMAGE | HIT_CRITICAL, 900, 0, 3},
      {"a big critical", true, false, HIT_HP_DAMAGE | HIT_CRITICAL, 1800, 1, 4},
      {"a critical on a target shown already", true, true, HIT_HP_DAMAGE | HIT_CRITICAL, 900, 0, -1},
  };
  BattleUnit *p = party(1), *e = enemy();
  ASSERT_TRUE(p && e && e->actor && e->entry);
  // The cases share one enemy, so each begins by undoing the last: the object slots are emptied so
  // that old numbers and notices are not counted, HP is full again, and the marks for a hit
  // already shown or handled are cleared.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    cmdSystemInit();
    objSlotClearAll();
    e->entry->hp = e->entry->record.maxHp;
    e->flags &= ~(UNIT_HIT_SHOWN | UNIT_HIT_HANDLED);
    if (c.shownBefore) e->flags |= UNIT_HIT_SHOWN;
    sefRebuildEntryTable();
    // The actor is registered before its flags are set, and the bit is read back below to prove
    // that the mark reached the entry. The value 4 is bit 2.
    sefRegisterEntry(e->actor, SEF_ENTRY_ATTACHMENT);
    if (c.marked) sefOrEntryFlags(e->actor, 4);
    ASSERT_EQ((sefGetEntryFlags(e->actor) & 4) != 0, c.marked) << "the target has an effect entry";
    actStepCounter.bigCritFlag = c.bigCrit;
    BattleHit h = {};
    h.target = e;
    h.unitCommand = UNIT_CMD_DMG;
    h.amount = c.amount;
    battle_hit_flags_set(&h, c.flags);
    const BattleCalc calc = {p, CALC_KIND_ACTION, zt::G2_BATTLE_TECHNIQUE, 0};
    eventQueueAddAttackHit(&h);
    eventQueueAddAttackAction(&calc);
    // One action and one hit this time, against one and two in the evade test.
    const s32 run[4] = {1, 1, 0, 0};
    eventQueueAdd(EVENT_ATTACK_RUN, run);
    zt::StderrCapture said;
    s32 steps = 0;
    while (!eventQueueRun() && ++steps < 10) {
    }
    ASSERT_LT(steps, 10);
    std::vector<const DmgNumObj *> numbers;
    std::vector<const StatPanel *> notices;
    for (ObjSlot &o : objSlotTable) {
      // A slot is plain storage for different kinds of object, and its update function tells which
      // kind it holds. The used flag is tested first, and the cast to the full type comes only
      // after the function matches.
      const Ov01SlotHead *head = (const Ov01SlotHead *)&o;
      if (!(head->flags & OV01_SLOT_USED)) continue;
      if (head->update == objDmgNum) numbers.push_back((const DmgNumObj *)&o);
      if (head->update == menuStatPanelStep) notices.push_back((const StatPanel *)&o);
    }
    ASSERT_EQ(numbers.size(), c.marked ? 1u : 0u);
    if (c.marked) {
      EXPECT_EQ(numbers[0]->unit, e);
      EXPECT_EQ(numbers[0]->value, c.amount);
      // The number's kind is the low eight bits of the hit's flags; flags above them do not reach
      // it.
      EXPECT_EQ(numbers[0]->kind, (s32)(c.flags & 0xFF));
    }
    // The number and the notice are separate: a target shown already still gets its number but no
    // notice, while an unmarked one gets neither.
    ASSERT_EQ(notices.size(), c.notice >= 0 ? 1u : 0u);
    if (c.notice >= 0) EXPECT_EQ(notices[0]->index, c.notice);
  }
  // The flag is global, so it is cleared for the tests that run later.
  actStepCounter.bigCritFlag = 0;
}

}  // namespace
