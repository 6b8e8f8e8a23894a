// The battle's event queue: events that finish at once run in one step,
// the searches back from the running event, the countdown, the waits on a
// unit and their bound, and the refusals of kinds outside the table and of
// a full queue.
#include "game2/battle/event_queue.h"

#include <gtest/gtest.h>

#include "battle_turn_rig.h"

namespace {

using EventQueue = zt::BattleTurnRig;

TEST_F(EventQueue, EventsThatFinishAtOnceRunInOneStep) {
  for (s32 kind : {EVENT_NONE, EVENT_ATTACK_ACTION, EVENT_ATTACK_HIT, EVENT_COMBINED_ETHER_BEGIN})
    ASSERT_NE(eventQueueAdd(kind, nullptr), nullptr);
  // A result of 1 means the queue has run to its end, and 0 that an event is still waiting. The
  // cursor then stands one past the last event, at 4.
  EXPECT_EQ(eventQueueRun(), 1);
  EXPECT_EQ(eventQueueCursor, 4);
  EXPECT_EQ(eventQueueNext(), nullptr);

  // A waiting event in the middle stops the step there.
  eventQueueClear(1);
  // An event carries four words; the countdown reads its count from the first.
  const s32 wait[4] = {2, 0, 0, 0};
  eventQueueAdd(EVENT_NONE, nullptr);
  eventQueueAdd(EVENT_WAIT_COUNTDOWN, wait);
  eventQueueAdd(EVENT_NONE, nullptr);
  // The step passes the first event, stops at the countdown in place 1 and never reaches the
  // third. The retry count holds how many times the event at the cursor has run without finishing.
  EXPECT_EQ(eventQueueRun(), 0);
  EXPECT_EQ(eventQueueCursor, 1);
  EXPECT_EQ(eventRetryCount, 1);
}

TEST_F(EventQueue, TheSearchesGoBackFromTheEventBeforeTheRunningOne) {
  for (s32 kind : {EVENT_ATTACK_HIT, EVENT_ATTACK_ACTION, EVENT_ATTACK_HIT, EVENT_ATTACK_HIT})
    eventQueueAdd(kind, nullptr);
  eventQueueCursor = 3;  // the last hit runs
  // The search starts at place 2, leaving out the running event, and its argument is the number of
  // matches to pass over: 0 gives place 2, 1 goes past the attack action to place 0, and 2 finds
  // nothing.
  EXPECT_EQ(eventQueueFindAttackHit(0), &eventQueueTable[2]);
  EXPECT_EQ(eventQueueFindAttackHit(1), &eventQueueTable[0]);
  EXPECT_EQ(eventQueueFindAttackHit(2), nullptr);
  EXPECT_EQ(eventQueueFindAttackAction(0), &eventQueueTable[1]);
  EXPECT_EQ(eventQueueFindAttackAction(1), nullptr);
  // With the first event running there is nothing before it, and the search must not step to place
  // -1.
  eventQueueCursor = 0;
  EXPECT_EQ(eventQueueFindAttackHit(0), nullptr);
}

TEST_F(EventQueue, ACountdownOfNFinishesOnCallNPlusOne) {
  struct Case {
    s32 count, calls;
  };
  // A count of 3 gives 0 on three calls and 1 on the fourth. A negative count ends on the first
  // call, as 0 does.
  static const Case kCases[] = {{0, 1}, {1, 2}, {3, 4}, {-2, 1}};
  for (const Case &c : kCases) {
    eventQueueClear(1);
    const s32 data[4] = {c.count, 0, 0, 0};
    eventQueueAdd(EVENT_WAIT_COUNTDOWN, data);
    // Starts at 1 because the loop body does not count the call that finishes; the limit of 10
    // keeps a countdown that never ends from hanging the test.
    s32 calls = 1;
    while (!eventQueueRun() && calls < 10) ++calls;
    EXPECT_EQ(calls, c.calls) << "count " << c.count;
  }
}

TEST_F(EventQueue, AWaitOnAUnitEndsWhenItsListRunsOutOrAtOnceWhenItLeftTheFight) {
  BattleUnit *u = enemy(), *gone = enemy();
  queue(u, UNIT_CMD_MOT, 3, 1);
  // Event data is plain s32 words, so a unit goes in as the word made for it. The word for the
  // second unit is made while that unit is still in the fight.
  const s32 on_u[4] = {event_word_of(u), 0, 0, 0}, on_gone[4] = {event_word_of(gone), 0, 0, 0};
  eventQueueAdd(EVENT_WAIT_UNIT_QUEUE, on_u);
  EXPECT_EQ(eventQueueRun(), 0);
  EXPECT_EQ(eventQueueRun(), 0);
  // The unit's own commands are never run here, so clearing them plays the part of the list
  // running out.
  unitCmdClear(u);
  EXPECT_EQ(eventQueueRun(), 1);

  eventQueueClear(1);
  // Its list is filled before it is removed, so the wait cannot end through an empty list, only
  // through the unit being gone.
  queue(gone, UNIT_CMD_MOT, 3, 1);
  unitTblRemove(gone);
  eventQueueAdd(EVENT_WAIT_UNIT_QUEUE, on_gone);
  zt::StderrCapture said;
  EXPECT_EQ(eventQueueRun(), 1);
  EXPECT_EQ(zt::occurrences(said.take(), "battle: event 2 waits on a unit that left the fight: going on"), 1u);
}

TEST_F(EventQueue, AnEventThatNeverFinishesIsEndedAfterItsBoundWithItsLine) {
  BattleUnit *u = enemy();
  queue(u, UNIT_CMD_MOT, 3, 1);  // never run here: the list stays
  const s32 on_u[4] = {event_word_of(u), 0, 0, 0};
  eventQueueAdd(EVENT_WAIT_UNIT_QUEUE, on_u);
  // An event behind the stuck one shows that the queue moves on: the call that ends the wait also
  // runs this one and returns 1.
  eventQueueAdd(EVENT_NONE, nullptr);
  zt::StderrCapture said;
  // Stops one call short of the bound: with 1800 steps, 1799 calls give 0 and the next one gives
  // up the wait and sets the retry count back to 0.
  for (s32 i = 1; i < EVENT_WAIT_STEPS; ++i) ASSERT_EQ(eventQueueRun(), 0) << "call " << i;
  EXPECT_EQ(eventRetryCount, EVENT_WAIT_STEPS - 1);
  EXPECT_EQ(eventQueueRun(), 1);
  EXPECT_EQ(eventRetryCount, 0);
  EXPECT_EQ(zt::occurrences(said.take(), "battle: event 2 waited 1800 steps: going on"), 1u);
}

TEST_F(EventQueue, KindsOutsideTheTableAndAFullQueueAreDroppedWithTheirLines) {
  zt::StderrCapture said;
  // EVENT_KINDS is the first number past the table, 21 in the message, and -1 lies before its
  // start. A refused event must leave the count alone.
  EXPECT_EQ(eventQueueAdd(EVENT_KINDS, nullptr), nullptr);
  EXPECT_EQ(eventQueueAdd(-1, nullptr), nullptr);
  EXPECT_EQ(eventQueueCount, 0);
  for (s32 i = 0; i < EVENT_QUEUE_EVENTS; ++i) ASSERT_NE(eventQueueAdd(EVENT_NONE, nullptr), nullptr) << i;
  // Refused twice, yet the text below must hold the line about the full queue only once.
  EXPECT_EQ(eventQueueAdd(EVENT_NONE, nullptr), nullptr);
  EXPECT_EQ(eventQueueAdd(EVENT_NONE, nullptr), nullptr);
  EXPECT_EQ(eventQueueCount, EVENT_QUEUE_EVENTS);
  // A kind written over in the table is skipped when it comes up.
  eventQueueTable[1].kind = 30;
  // Kind 30 was written straight into the table, past the check made on adding, so the run has to
  // check again; it skips that event and still finishes the rest.
  EXPECT_EQ(eventQueueRun(), 1);
  const std::string text = said.take();
  EXPECT_EQ(zt::occurrences(text, "battle: event kind 21 is not in the table: dropped"), 1u) << text;
  EXPECT_EQ(zt::occurrences(text, "battle: event kind -1 is not in the table: dropped"), 1u) << text;
  EXPECT_EQ(zt::occurrences(text, "the event queue is full"), 1u) << text;
  EXPECT_EQ(zt::occurrences(text, "battle: event kind 30 is not in the table: skipped"), 1u) << text;
}

TEST_F(EventQueue, AUnitCommandEventQueuesItAndRemembersTheActingCodes) {
  struct Case {
    s32 code;
    bool remembered;
  };
  // Codes 1, 3, 4 and 6 are remembered as the last command; 5, 8 and 9 are queued on the unit just
  // the same but leave that memory untouched.
  static const Case kCases[] = {{1, true}, {3, true}, {4, true}, {6, true}, {5, false}, {8, false}, {9, false}};
  for (const Case &c : kCases) {
    BattleUnit *u = enemy();
    // Reset for each row, or a code remembered in an earlier row could hide a wrong result in this
    // one.
    tgtSelectState.lastCommandUnit = nullptr;
    tgtSelectState.lastCommandCode = 0;
    eventQueueClear(1);
    const ObjCmd cmd = unit_cmd(c.code, 7);
    eventQueueAddUnitCommand(u, &cmd);
    zt::StderrCapture quiet;
    EXPECT_EQ(eventQueueRun(), 1);
    EXPECT_EQ(running_code(u), c.code) << c.code;
    EXPECT_EQ(objCmdPtrGet(&u->cmd)->arg[0], 7);
    EXPECT_EQ(tgtSelectState.lastCommandUnit == u, c.remembered) << c.code;
    EXPECT_EQ(tgtSelectState.lastCommandCode, c.remembered ? c.code : 0) << c.code;
    unitRemove(u);
  }
}

}  // namespace
