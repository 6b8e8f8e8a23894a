// The battle overlay's tables: run passes and their suspend bits, the step
// stacks, the command list, the motion record's entries and slides, the
// monster slots with their fades, the clears and the draw pass's packet.
#include "game2/battle/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/battle/gr.h"
#include "common/math/scalar.h"
#include "game2/motion/zorv_actor.h"
#include "support/console_memory.h"

namespace {

// The tables are global, so they are reset before and after each test. Otherwise claimed slots and
// their function pointers would still be there for the next one.
struct Tables : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());  // the draw pass writes the scratchpad
    ov01ResetAll();
  }
  void TearDown() override { ov01ResetAll(); }
};

// A slot function receives only its slot, so the call order and the choice of whom to suspend have
// to pass through these globals.
std::vector<int> g_calls;
int g_suspend_target = -1;
u32 g_suspend_bit = 0;

// The index is the distance from the start of ov01TaskTable, so it holds only for slots of that
// table.
int task_index(void *slot) { return (int)((Ov01Task *)slot - ov01TaskTable); }
void record(void *slot) { g_calls.push_back(task_index(slot)); }
// Records itself, then suspends the chosen slot for the running pass.
void record_and_suspend(void *slot) {
  record(slot);
  ov01TaskTable[g_suspend_target].head.flags |= g_suspend_bit;
}

TEST_F(Tables, ARunPassCallsASlotSuspendedInThePassOnlyWhenItCameFirst) {
  struct Case {
    bool draw;
    int suspender, target;
    bool target_called;
  };
  // When slot 5 suspends slot 2, slot 2 has already run and all seven calls are made. The other
  // way round, slot 5 is skipped and six remain.
  const Case cases[] = {
      {false, 5, 2, true},   // already run when suspended
      {false, 2, 5, false},  // suspended before its turn
      {true, 5, 2, true},
      {true, 2, 5, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.draw ? "draw" : "update") << " " << c.suspender << " -> " << c.target);
    ov01TaskClearAll();
    g_calls.clear();
    g_suspend_target = c.target;
    // Each pass has its own bit, so the bit has to match the pass being run.
    g_suspend_bit = c.draw ? OV01_SLOT_NO_DRAW : OV01_SLOT_NO_UPDATE;
    for (int i = 0; i <= 6; ++i) {
      Ov01Task *t = ov01TaskClaim();
      ASSERT_EQ(t, &ov01TaskTable[i]);
      Ov01SlotFunc f = i == c.suspender ? record_and_suspend : record;
      (c.draw ? t->head.draw : t->head.update) = f;
    }
    if (c.draw) ov01DrawAll();
    else ov01UpdateAll();
    const bool called = std::find(g_calls.begin(), g_calls.end(), c.target) != g_calls.end();
    EXPECT_EQ(called, c.target_called);
    EXPECT_EQ(g_calls.size(), c.target_called ? 7u : 6u);
    // The next pass skips it whichever way.
    g_calls.clear();
    // The bit is still set from the first pass, so now even a target that comes before its
    // suspender is left out.
    if (c.draw) ov01DrawAll();
    else ov01UpdateAll();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), c.target), 0);
  }
}

TEST_F(Tables, ClaimingTakesTheFirstFreeSlotAndRefusesWhenFull) {
  EXPECT_EQ(ov01SlotClaim(&ov01TaskTable[0]), 1);
  EXPECT_EQ(ov01TaskTable[0].head.flags, OV01_SLOT_USED);
  EXPECT_EQ(ov01SlotClaim(&ov01TaskTable[0]), 0) << "a used slot is not claimed twice";
  ov01TaskTable[1].head.flags = OV01_SLOT_NO_DRAW | 0x100;  // owner bits, but free
  EXPECT_EQ(ov01TaskClaim(), &ov01TaskTable[1]);
  EXPECT_EQ(ov01TaskTable[1].head.flags, OV01_SLOT_USED) << "a claim clears every other bit";
  for (int i = 2; i < OV01_TASKS; ++i) ASSERT_NE(ov01TaskClaim(), nullptr);
  EXPECT_EQ(ov01TaskClaim(), nullptr);
  // The task table is full here, yet these claims succeed because each table has its own slots.
  EXPECT_EQ(objSlotAlloc(), &objSlotTable[0]);
  EXPECT_EQ(unitSideClaim(), &unitSideTable[0]);
  // With every other task in use, the freed slot is the only one the next claim can return.
  ov01TaskRelease(&ov01TaskTable[7]);
  EXPECT_EQ(ov01TaskClaim(), &ov01TaskTable[7]);
}

TEST_F(Tables, ClearingKeepsTheStepChainAndResetClearsIt) {
  Ov01Stack *s = ov01StackNew();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(ov01TaskClaim(), nullptr);
  ASSERT_NE(objSlotAlloc(), nullptr);
  ASSERT_NE(unitSideClaim(), nullptr);
  ASSERT_NE(monsSlotClaim(), nullptr);
  // This clear empties the task, object, side and monster tables but leaves the step stack in use.
  // Only ov01ResetAll frees the stack as well.
  ov01ClearTables();
  EXPECT_EQ(s->head.flags, OV01_SLOT_USED) << "the chain survives a scene release";
  EXPECT_EQ(ov01TaskTable[0].head.flags, 0u);
  EXPECT_EQ(objSlotTable[0].head.flags, 0u);
  EXPECT_EQ(unitSideTable[0].head.flags, 0u);
  EXPECT_EQ(monsSlotTable[0].head.flags, 0u);
  ov01ResetAll();
  EXPECT_EQ(s->head.flags, 0u);
}

// Each step counts for itself, so after an update the counters tell which one ran.
int g_step_a, g_step_b, g_step_c, g_step_d, g_step_e;
void step_a(void *) { ++g_step_a; }
void step_b(void *) { ++g_step_b; }
void step_c(void *) { ++g_step_c; }
void step_d(void *) { ++g_step_d; }
void step_e(void *) { ++g_step_e; }

TEST_F(Tables, StacksReachLevelThreeRefuseAFourthPushAndPopToMinusOne) {
  ASSERT_NE(ov01StackNew(), nullptr);
  Ov01Stack *s = ov01StackNew();
  ASSERT_EQ(s, &ov01CallbackSlotTable[1]);
  EXPECT_EQ(ov01StackNew(), nullptr) << "both callback slots are taken";
  // Step and word are set at level 0 before any push. The three pushes then use levels 1 to 3, the
  // deepest one allowed.
  ov01StepSetNext(s, step_a);
  ov01StackSetSlot(s, 0, 11);
  ov01StackPush(s, step_b);
  ov01StackPush(s, step_c);
  ov01StackPush(s, step_d);
  EXPECT_EQ(s->depth, 3);
  EXPECT_EQ(ov01StackGetSlot(s, 0), 0) << "each level has its own words";
  ov01StackPush(s, step_e);
  EXPECT_EQ(s->depth, 3) << "a fourth push is refused";
  EXPECT_EQ(s->head.update, (Ov01SlotFunc)step_d) << "and the step keeps running";
  g_step_d = g_step_e = 0;
  // The refused push must leave step_d installed, so one update runs it once and step_e not at
  // all.
  ov01UpdateAll();
  EXPECT_EQ(g_step_d, 1);
  EXPECT_EQ(g_step_e, 0);
  // A pop answers the level it returns to. At level 0 it answers -1 and leaves step_a and the
  // depth of 0 alone, so extra pops do no harm.
  const struct {
    s32 result;
    Ov01SlotFunc current;
  } pops[] = {{2, step_c}, {1, step_b}, {0, step_a}, {-1, step_a}, {-1, step_a}};
  for (const auto &p : pops) {
    EXPECT_EQ(ov01StackPop(s), p.result);
    EXPECT_EQ(s->head.update, p.current);
  }
  EXPECT_EQ(ov01StackGetSlot(s, 0), 11) << "level 0's words are back";
  EXPECT_EQ(s->depth, 0);
}

// The arguments follow from the code, so a stored entry can be checked from its number alone: code
// 20 carries 21 to 24.
ObjCmd cmd(s32 code) { return {code, 99, {code + 1, code + 2, code + 3, code + 4}}; }

TEST_F(Tables, TheThirteenthAppendIsRefusedAndTheTwelveStay) {
  ObjCmdList list;
  objCmdClear(&list);
  EXPECT_EQ(dataLookupIsEmpty(&list), 1);
  EXPECT_EQ(objCmdPtrGet(&list), nullptr);
  for (s32 i = 0; i < OBJ_CMD_ENTRIES; ++i) {
    const ObjCmd c = cmd(10 * i);
    ObjCmd *e = dataLookupAppend(&list, &c);
    ASSERT_EQ(e, &list.entry[i]);
    EXPECT_EQ(e->cleared, 0);
    EXPECT_EQ(e->arg[3], 10 * i + 4);
  }
  // Comparing the whole list with this copy shows that a refused append changes no byte of it.
  const ObjCmdList before = list;
  const ObjCmd extra = cmd(777);
  EXPECT_EQ(dataLookupAppend(&list, &extra), nullptr);
  EXPECT_EQ(memcmp(&before, &list, sizeof list), 0);
  EXPECT_EQ(list.last, 11);
  // The cursor walks them all, then the list empties.
  EXPECT_EQ(objCmdPtrGet(&list)->code, 0);
  // A non-zero count is put in so that the first objCmdNext can be seen to set it back to 0.
  list.steps = 5;
  for (s32 i = 1; i < OBJ_CMD_ENTRIES; ++i) {
    ObjCmd *e = objCmdNext(&list);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->code, 10 * i);
    EXPECT_EQ(list.steps, 0);
  }
  // Stepping past the last entry empties the list and takes the cursor back to 0, which is why the
  // next append lands in entry 0.
  EXPECT_EQ(objCmdNext(&list), nullptr);
  EXPECT_EQ(dataLookupIsEmpty(&list), 1);
  EXPECT_EQ(list.cursor, 0);
  const ObjCmd again = cmd(5);
  EXPECT_EQ(dataLookupAppend(&list, &again), &list.entry[0]);
}

TEST_F(Tables, TheMotionRecordMovesOnItsOwnFields) {
  ObjStd o;
  objStdInit(&o);
  EXPECT_EQ(o.pos[3], 1.0f);
  for (f32 s : o.scale) EXPECT_EQ(s, 1.0f);
  EXPECT_EQ(o.heading, 0.0f);
  o.goal[0] = 10.0f, o.goal[1] = 0.25f, o.goal[2] = -4.0f;
  // Four steps to cover 10 and -4 give velocities of 2.5 and -1. The 0.25 on the second axis is
  // too small to travel and is set at once.
  objHatoVec(&o, 4);
  EXPECT_FLOAT_EQ(o.vel[0], 2.5f);
  EXPECT_EQ(o.pos[1], 0.25f) << "an axis within 0.5 is put on its goal";
  EXPECT_FLOAT_EQ(o.vel[2], -1.0f);
  int steps = 0;
  while (!objStdMove(&o) && steps < 10) ++steps;
  // Only calls that answer 0 are counted: 2.5, 5 and 7.5 are on the way, and the fourth call
  // arrives at 10 and ends the loop.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(o.pos[0], 10.0f);
  EXPECT_EQ(o.pos[2], -4.0f);
  // No velocity and no acceleration: never there.
  ObjStd still;
  objStdInit(&still);
  still.goal[0] = 1.0f;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(objStdMove(&still), 0);
}

TEST_F(Tables, SlidesMeasureLimitAndSnap) {
  ObjStd o;
  objStdInit(&o);
  o.pos[0] = 1.0f, o.pos[1] = 7.0f, o.pos[2] = 1.0f;
  o.goal[0] = 4.0f, o.goal[1] = -3.0f, o.goal[2] = 5.0f;
  // Height is left out: 3 along x and 4 along z make 5, although y differs by 10.
  EXPECT_FLOAT_EQ(slideHorizontalDistance(&o), 5.0f);
  // The goal moves along the same direction until it is 10 away, even though it was nearer before.
  // The offset (3, 4) becomes (6, 8), and from (1, 1) that is (7, 9).
  slideLimitGoalXZ(&o, 10.0f);
  EXPECT_FLOAT_EQ(o.goal[0], 7.0f);
  EXPECT_FLOAT_EQ(o.goal[2], 9.0f);
  EXPECT_FLOAT_EQ(slideHorizontalDistance(&o), 10.0f);
  // Unlike the two calls above, the snap takes in the height too, so y goes from 7 to -3.
  slideSnapPosToGoal(&o);
  EXPECT_EQ(o.pos[0], o.goal[0]);
  EXPECT_EQ(o.pos[1], -3.0f);
}

TEST_F(Tables, AngleStepsWrapAndEndOnTheGoal) {
  const f32 TWO_PI = 6.2831855f;
  struct Case {
    f32 heading, goal, step;
    s32 steps;  // to the goal
  };
  const Case cases[] = {
      {0.0f, 1.0f, 0.3f, 3},          // 0.3, 0.6, then 0.9 is within a step
      {6.0f, 1.0f, 0.4f, 3},          // 6.4 wraps to 0.117, 0.517, then 0.917
      {0.2f, 5.5f, -0.3f, 3},         // -0.1 wraps to 6.183, 5.883, then 5.583
      {2.0f, 2.0f, 0.5f, 1},          // already there
      {1.0f, 1.0f + 5e-7f, 0.5f, 1},  // within 1e-6
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.heading << " -> " << c.goal);
    ObjStd o;
    objStdInit(&o);
    o.heading = c.heading, o.goalHeading = c.goal, o.headingStep = c.step;
    s32 n = 0, done = 0;
    // The count includes the call that reports arrival, so a heading already on its goal gives 1.
    // The limit of 50 ends the loop if the goal is never reached.
    while (!done && n < 50) {
      done = slideAngleStep(&o);
      ++n;
      EXPECT_GE(o.heading, 0.0f);
      EXPECT_LT(o.heading, TWO_PI);
    }
    EXPECT_EQ(n, c.steps);
    // The comparison is exact because the final step stores the goal itself, not the sum of the
    // steps.
    EXPECT_EQ(o.heading, c.goal);
  }
}

// Monster slots hold an actor, so the actor pool is set up before any slot is made, and on the way
// out the tables are reset before the pool.
struct MonsterSlots : Tables {
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    Tables::SetUp();
    ZorvActorPoolInitDefault();
    monsSlotReset();
  }
  void TearDown() override {
    Tables::TearDown();
    zorv_actor_reset_for_tests();
  }
};

TEST_F(MonsterSlots, TwoSlotsComeHiddenAtTheOriginAndAThirdIsRefused) {
  MonsSlot *a = monsSlotCreate(), *b = monsSlotCreate();
  ASSERT_EQ(a, &monsSlotTable[0]);
  ASSERT_EQ(b, &monsSlotTable[1]);
  EXPECT_EQ(monsSlotCreate(), nullptr);
  EXPECT_EQ(monsActiveCount, 2);
  ASSERT_NE(a->actor, nullptr);
  EXPECT_EQ(a->actor->position[0], 0.0f);
  EXPECT_TRUE(a->actor->drawFlags & ZORV_DRAW_HIDDEN);
  EXPECT_EQ(a->head.update, (Ov01SlotFunc)monsSlotEmptyUpdate);
  monsSlotShow(a);
  EXPECT_FALSE(a->actor->drawFlags & ZORV_DRAW_HIDDEN);
  monsSlotHide(a);
  EXPECT_TRUE(a->actor->drawFlags & ZORV_DRAW_HIDDEN);

  // Only the addresses of these buffers are compared, so their contents don't matter.
  u8 model[16], texture[16];
  const MonsMapFiles none = {model, nullptr}, both = {model, texture};
  EXPECT_EQ(monsSlotCopyParams(a, &none), 0);
  EXPECT_EQ(monsSlotCopyParams(a, &both), 1);
  EXPECT_EQ((void *)a->actor->model, (void *)model);
  EXPECT_EQ(a->actor->texture, (void *)texture);

  // Removing takes the slot off the active list but doesn't free it. That is why the claim at the
  // end returns b, which was released, and not a.
  EXPECT_EQ(monsSlotRemove(a), 1);
  EXPECT_EQ(monsSlotRemove(a), 0) << "not listed any more";
  EXPECT_EQ(monsActiveCount, 1);
  MonsSlot **active = nullptr;
  // The answer is the length of the list, not the number of live slots. It stays 2 with one
  // monster left, so a caller has to expect null entries.
  EXPECT_EQ(monsActiveSlotsGet(&active), 2);
  EXPECT_EQ(active[0], nullptr);
  EXPECT_EQ(active[1], b);
  monsSlotRelease(b);
  EXPECT_EQ(monsActiveCount, 0);
  EXPECT_EQ(b->head.flags, 0u);
  EXPECT_EQ(monsSlotClaim(), b);
}

TEST_F(MonsterSlots, FadesStepAlphaByATenthAndReleaseTheirTask) {
  struct Case {
    bool in;
    f32 end_alpha;
    bool translucent_after;
  };
  for (const Case &c : {Case{true, 1.0f, false}, Case{false, 0.0f, true}}) {
    SCOPED_TRACE(c.in ? "in" : "out");
    // The second case needs the first task and the first monster slot free again, so everything is
    // set up anew.
    ov01ResetAll();
    ZorvActorPoolInitDefault();
    monsSlotReset();
    MonsSlot *m = monsSlotCreate();
    ASSERT_NE(m, nullptr);
    (c.in ? monsSlotFadeInStart : monsSlotFadeOutStart)(m);
    ASSERT_EQ(m->fade, &ov01TaskTable[0]);
    EXPECT_TRUE(m->actor->drawFlags & ZORV_DRAW_ALPHA);
    ov01UpdateAll();
    EXPECT_NEAR(m->actor->alpha, c.in ? 0.1f : 0.9f, 1e-6f);
    int steps = 1;
    while (m->fade && steps < 20) {
      ov01UpdateAll();
      ++steps;
    }
    // A tenth has no exact float value, so ten steps may end just short of the goal and need an
    // eleventh.
    EXPECT_GE(steps, 10);
    EXPECT_LE(steps, 11);
    EXPECT_EQ(m->fade, nullptr);
    EXPECT_EQ(ov01TaskTable[0].head.flags, 0u) << "the task is released";
    // A finished fade-in turns blending off again, while a fade-out keeps it on with alpha at 0.
    EXPECT_EQ((m->actor->drawFlags & ZORV_DRAW_ALPHA) != 0, c.translucent_after);
    if (!c.in) EXPECT_EQ(m->actor->alpha, 0.0f);
    else EXPECT_NEAR(m->actor->alpha, c.end_alpha, 1e-5f);
  }
}

TEST_F(MonsterSlots, AFadeWithoutAFreeTaskDoesNothing) {
  MonsSlot *m = monsSlotCreate();
  ASSERT_NE(m, nullptr);
  // A fade runs in a task slot of its own, so filling the table makes the start fail. It must then
  // leave the actor's draw flags as they were.
  for (int i = 0; i < OV01_TASKS; ++i) ASSERT_NE(ov01TaskClaim(), nullptr);
  monsSlotFadeInStart(m);
  EXPECT_EQ(m->fade, nullptr);
  EXPECT_FALSE(m->actor->drawFlags & ZORV_DRAW_ALPHA);
}

std::vector<u128> g_sent;
int g_sends;

TEST_F(Tables, TheDrawPassFirstSendsTheZBufferWriteThenDrawsInItsOrder) {
  ASSERT_TRUE(zt::console_windows());
  g_sent.clear();
  g_sends = 0;
  // The sender copies the packet and also logs -1 in the list the draw functions use, so one
  // comparison covers the packet's place in the order as well.
  grPacketBind({[](const u128 *q, u32 n) {
                  ++g_sends;
                  g_sent.assign(q, q + n);
                  g_calls.push_back(-1);
                },
                [] { return 0u; }});
  g_calls.clear();
  // The slots are claimed in the reverse of the expected draw order, which shows that the order
  // comes from the tables and not from the time of the claim.
  Ov01Task *t = ov01TaskClaim();
  t->head.draw = [](void *) { g_calls.push_back(100); };
  ObjSlot *o = objSlotAlloc();
  o->head.draw = [](void *) { g_calls.push_back(50); };
  UnitSideSlot *u = unitSideClaim();
  u->head.draw = [](void *) { g_calls.push_back(20); };
  MonsSlot *m = monsSlotClaim();
  m->head.draw = [](void *) { g_calls.push_back(10); };
  Ov01Stack *s = ov01StackNew();
  s->head.draw = [](void *) { g_calls.push_back(0); };  // callback slots are not drawn
  ov01DrawAll();
  // The test's sender is taken out before the checks, so it can't record a packet sent later.
  grPacketBind({});
  EXPECT_EQ(g_calls, (std::vector<int>{-1, 10, 20, 50, 100}));
  ASSERT_EQ(g_sends, 1);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].hi, 0xEull) << "one A+D write";
  EXPECT_EQ(g_sent[0].lo & 0x7FFF, 1u) << "of one loop";
  // In an A+D write the low half holds the data and the high half the register it goes to.
  EXPECT_EQ(g_sent[1].lo, 0x131000000ull);
  EXPECT_EQ(g_sent[1].hi, 0x4Eull);
}

TEST_F(Tables, PercentRollsNeverAtZeroAlwaysAtAHundredAndAboutHalfAtFifty) {
  // A fixed seed gives the same rolls on every run, so the bounds of 400 and 600 around the
  // expected 500 can't fail by chance.
  iRandSeed[0] = ZGL_RAND_SEED, iRandSeed[1] = 0;
  int zero = 0, hundred = 0, half = 0;
  for (int i = 0; i < 1000; ++i) {
    zero += ov01RollPercent(0);
    hundred += ov01RollPercent(100);
    half += ov01RollPercent(50);
  }
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(hundred, 1000);
  EXPECT_GT(half, 400);
  EXPECT_LT(half, 600);
}

}  // namespace
