// The battle's objects: the pool of blocks and tasks and what a failed
// entry gives back, the list order and the draw pass that lets a callback
// remove its own task, the command stack's bounds, the standard mover and
// the index FIFO.
#include "game1/battle/battle_obj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture.h"

namespace {

// The pools behind objWork and objTaskPool are globals that outlive a test, so each test starts
// from objInit(). The command stack, mover and FIFO tests work on local objects instead. The
// callbacks report through the strings order and drawn, which a test clears before a pass it
// checks.
class BattleObjects : public ::testing::Test {
 protected:
  void SetUp() override { objInit(); }
};

s32 no_logic(sTask *) { return 0; }

TEST_F(BattleObjects, TheSixtyFirstBlockFailsAndAFreedBlockIsTheNextOneGiven) {
  std::vector<sObjWork *> taken;
  for (int i = 0; i < OBJ_WORKS; ++i) taken.push_back(objWorkGet());
  for (int i = 0; i < OBJ_WORKS; ++i) {
    // ASSERT ends the test here on a mismatch, so a null result is not dereferenced on the next
    // line.
    ASSERT_EQ(taken[i], &objWork[i]) << "the lowest free index first";
    EXPECT_EQ(taken[i]->flags, OBJ_F_USE);
  }
  zt::StdoutCapture out;
  EXPECT_EQ(objWorkGet(), nullptr);
  EXPECT_EQ(out.take(), "** objWorkGet: Error\n");
  // With the pool full, block 17 becomes the only free one, so the next get has to return it.
  objWorkFree(taken[17]);
  EXPECT_EQ(taken[17]->flags, 0u);
  EXPECT_EQ(objWorkGet(), taken[17]);
}

TEST_F(BattleObjects, FreeingAnAddressThatStartsNoBlockChangesNothing) {
  sObjWork *w = objWorkGet();
  // The extra bit makes a wrong write visible: clearing the flags or resetting them to OBJ_F_USE
  // would both lose it.
  w->flags |= 0x40;
  sObjWork outside{};
  outside.flags = OBJ_F_USE;
  struct Case {
    sObjWork *block;
  };
  // Null, a block outside the pool, an address 16 bytes into a taken block, and the address one
  // past the pool's end.
  const Case cases[] = {{nullptr}, {&outside}, {(sObjWork *)((u8 *)w + 16)}, {&objWork[OBJ_WORKS]}};
  for (const Case &c : cases) {
    zt::StdoutCapture out;
    objWorkFree(c.block);
    char want[64];
    // The message shows only the low 32 bits of the address, so 0x7f0012345678 would print as
    // 12345678.
    snprintf(want, sizeof want, "** objWorkFree: Error %x\n", (u32)(uintptr_t)c.block);
    EXPECT_EQ(out.take(), want);
  }
  EXPECT_EQ(w->flags, OBJ_F_USE | 0x40) << "the block around the inner address is still taken";
  EXPECT_EQ(outside.flags, OBJ_F_USE);
}

TEST_F(BattleObjects, AFailedEntryGivesBackWhatItTook) {
  // No block left: the task it took goes back.
  for (int i = 0; i < OBJ_WORKS; ++i) objWorkGet();
  {
    zt::StdoutCapture out;
    EXPECT_EQ(objEntry(no_logic), nullptr);
    EXPECT_EQ(objEntry2Rev(no_logic, nullptr), nullptr);
    // The inner objWorkGet message comes first, then the entry's own. objEntry2Rev reports under
    // the name objEntry too.
    EXPECT_EQ(out.take(), "** objWorkGet: Error\n** objEntry: Error\n** objWorkGet: Error\n** objEntry: Error\n");
  }
  EXPECT_EQ(objTaskPool.list.first, nullptr) << "no task left linked";
  int tasks = 0;
  while (objEntryPure(no_logic)) ++tasks;
  // Taking tasks until null counts the free ones. Had the two failed entries kept theirs, the
  // count would be two short.
  EXPECT_EQ(tasks, OBJ_TASKS);

  // No task left: no block is taken.
  objInit();
  {
    zt::StdoutCapture out;
    for (int i = 0; i < OBJ_TASKS; ++i) ASSERT_NE(objEntryPure(no_logic), nullptr);
    EXPECT_EQ(objEntryPure(no_logic), nullptr);
    EXPECT_EQ(objEntry(no_logic), nullptr);
    // No objWorkGet line appears between these two: objEntry stops at the missing task before it
    // asks for a block.
    EXPECT_EQ(out.take(), "** objEntryPure: Error\n** objEntry: Error\n");
  }
  int blocks = 0;
  while (objWorkGet()) ++blocks;
  EXPECT_EQ(blocks, OBJ_WORKS);
}

std::string order;
// The letter is a template argument, so every instance is a plain function that fits the entry
// calls and needs no data in the task.
template <char C>
s32 logic(sTask *) {
  order += C;
  return 0;
}

TEST_F(BattleObjects, EntriesGoToTheEndAndReversedOnesToTheFront) {
  sTask *a = objEntry(logic<'a'>);
  sTask *b = objEntryRev(logic<'b'>);
  sTask *c = objEntryPure(logic<'c'>);
  sTask *d = objEntry2Rev(logic<'d'>, nullptr);
  ASSERT_TRUE(a && b && c && d);
  EXPECT_NE(obj_task(a)->work, nullptr);
  EXPECT_EQ(obj_task(c)->work, nullptr) << "a plain task has no block";
  order.clear();
  objExec();
  // The list grows as a, then b a, then b a c, then d b a c.
  EXPECT_EQ(order, "dbac");
  // Removal matches entry: b came with a block and leaves through objRemove, c has none and leaves
  // through objRemovePure.
  objRemove(b);
  objRemovePure(c);
  order.clear();
  objExecSub(&objTaskPool.list);
  EXPECT_EQ(order, "da");
  zt::StdoutCapture out;
  objRemove(nullptr);
  objRemovePure(nullptr);
  EXPECT_EQ(out.take(), "** objRemove: Error\n** objRemovePure: Error\n");
}

std::string drawn;
void draw_mark(sTask *t) { drawn += (char)obj_task(t)->own[0]; }
// The mark is read before objRemove, while the task still belongs to this object. The draw pass
// must not need this task's link once the callback returns.
void draw_and_leave(sTask *t) {
  draw_mark(t);
  objRemove(t);
}

TEST_F(BattleObjects, ADrawCallbackThatRemovesItsTaskStillLetsTheNextOneDraw) {
  struct Row {
    char mark;
    ObjDrawFunc draw;
  };
  // B leaves from the middle with C still to draw, and E leaves as the last task, right after one
  // with no callback.
  const Row rows[] = {{'A', draw_mark}, {'B', draw_and_leave}, {'C', draw_mark}, {'D', nullptr}, {'E', draw_and_leave}};
  std::vector<sTask *> tasks;
  for (const Row &r : rows) {
    sTask *t = objEntry2(no_logic, r.draw);
    ASSERT_NE(t, nullptr);
    obj_task(t)->own[0] = (u32)r.mark;
    tasks.push_back(t);
  }
  // Fetched before the pass, because the task is gone afterwards while the block stays readable in
  // its static pool.
  sObjWork *b_block = obj_task(tasks[1])->work;
  drawn.clear();
  objExec2();
  EXPECT_EQ(drawn, "ABCE") << "the task without a draw callback is not drawn";
  EXPECT_EQ(b_block->flags, 0u) << "the removed object's block is free";
  drawn.clear();
  objExec2();
  EXPECT_EQ(drawn, "AC");
}

TEST_F(BattleObjects, TheCommandStackHoldsFourAndRefusesPastEitherEnd) {
  sObjWork w{};
  objStdInit(&w);
  s32 *slots[OBJ_CMDS];
  for (int i = 0; i < OBJ_CMDS; ++i) {
    // Getting the tail does not take the slot: the push that follows returns the same one.
    EXPECT_EQ(objCmdTailGet(&w), w.cmd[i]);
    slots[i] = objCmdPush(&w);
    ASSERT_EQ(slots[i], w.cmd[i]);
    slots[i][0] = 10 + i;
  }
  EXPECT_EQ(objCmdTailGet(&w), nullptr) << "a full stack has no free slot";
  {
    zt::StdoutCapture out;
    EXPECT_EQ(objCmdPush(&w), nullptr);
    EXPECT_EQ(out.take(), "** objCmdPush: buff over\n");
  }
  EXPECT_EQ(w.cmdNum, 4);

  // Pushing leaves the current command alone, so after four pushes it is still the first, marked
  // 10.
  EXPECT_EQ(objCmdPtrGet(&w)[0], 10);
  w.cmdWork[0] = 5;
  w.cmdWork[1] = 6;
  EXPECT_EQ(objCmdNext(&w), 1);
  EXPECT_EQ(objCmdPtrGet(&w)[0], 11);
  EXPECT_EQ(w.cmdWork[0], 0);
  EXPECT_EQ(w.cmdWork[1], 0);

  // Pop works from the tail whatever the current index is, here 1.
  EXPECT_EQ(objCmdPop(&w), w.cmd[3]) << "the last command pushed";
  EXPECT_EQ(w.cmdNum, 3);
  objCmdPop(&w);
  objCmdPop(&w);
  objCmdPop(&w);
  {
    zt::StdoutCapture out;
    EXPECT_EQ(objCmdPop(&w), nullptr);
    EXPECT_EQ(out.take(), "** objCmdPop: buff over\n");
  }
  EXPECT_EQ(w.cmdNum, 0);

  w.flags = OBJ_F_USE | OBJ_F_BUSY;
  objCmdPush(&w);
  // The index is set by hand to the only command, so one step takes it to 1, equal to cmdNum, and
  // the stack is emptied.
  w.cmdIdx = 0;
  EXPECT_EQ(objCmdNext(&w), 0) << "past the last command the stack is cleared";
  EXPECT_EQ(w.cmdNum, 0);
  EXPECT_EQ(w.cmdIdx, 0);
  EXPECT_EQ(w.flags, OBJ_F_USE);
}

TEST_F(BattleObjects, StdInitClearsFromThePositionAndSetsWAndScale) {
  sObjWork w;
  // A nonzero fill tells fields that objStdInit writes from those it leaves.
  memset(&w, 0x5A, sizeof w);
  objStdInit(&w);
  EXPECT_EQ(w.pos.x, 0.0f);
  EXPECT_EQ(w.pos.w, 1.0f);
  EXPECT_EQ(w.scale.x, 1.0f);
  EXPECT_EQ(w.scale.w, 1.0f);
  EXPECT_EQ(w.target.z, 0.0f);
  EXPECT_EQ(w.work3[3], 0u);
  EXPECT_EQ(w.work2[5], 0x5A5A5A5Au) << "the kind words before the position stay";
  EXPECT_EQ(w.cmdNum, 0);
  EXPECT_EQ(w.flags & OBJ_F_BUSY, 0u);
}

TEST_F(BattleObjects, AMoverAimedBehindItsVelocitySnapsAtOnce) {
  struct Case {
    f32 pos, vel, acc, target;
    s32 arrived;
    f32 pos_after;
  };
  // A step adds acceleration to velocity, then velocity to position, and compares with the target
  // by the direction of travel. In the first row 0 + 1 = 1 is already beyond -5, so the position
  // becomes -5.
  const Case cases[] = {
      {0, 1, 0, -5, 1, -5},        // behind a positive velocity
      {0, -1, 0, 5, 1, 5},         // behind a negative velocity
      {0, 1, 0, 0.5f, 1, 0.5f},    // passed in this step
      {0, 1, 0, 10, 0, 1},         // on its way
      {0, 0, 0.5f, 10, 0, 0.5f},   // the acceleration first
      {3, 0, 0, 3, 1, 3},          // standing on it
  };
  for (const Case &c : cases) {
    sObjWork w{};
    objStdInit(&w);
    for (int axis = 0; axis < 3; ++axis) {
      (&w.pos.x)[axis] = c.pos;
      (&w.vel.x)[axis] = c.vel;
      (&w.acc.x)[axis] = c.acc;
      (&w.target.x)[axis] = c.target;
    }
    EXPECT_EQ(objStdMove(&w), c.arrived) << c.target;
    EXPECT_FLOAT_EQ(w.pos.y, c.pos_after) << c.target;
    EXPECT_FLOAT_EQ(w.vel.y, c.vel + c.acc) << "the velocity is left as it is";
  }
  sObjWork w{};
  objStdInit(&w);
  w.target = {4, 4, 0, 0};
  // z steps to 1, past its target 0, and snaps back, while x and y are only at 1 of 4. The result
  // is 1 only when all three axes have arrived.
  w.vel = {1, 1, 1, 0};
  EXPECT_EQ(objStdMove(&w), 0) << "arrived only in z";
  EXPECT_EQ(w.pos.z, 0.0f);
}

TEST_F(BattleObjects, HatoVecOfTwoHalvesTheDistanceAndSnapsWithinHalfAUnit) {
  sObjWork w{};
  objStdInit(&w);
  w.target = {10, -10, 1, 0};
  const f32 want_x[] = {5, 7.5f, 8.75f, 9.375f, 9.6875f, 10};
  for (int frame = 0; frame < 6; ++frame) {
    // The velocity comes from the distance still left, so it is set anew before every move. From
    // 9.375 the gap 0.625 gives 9.6875; the next gap, 0.3125, is under half a unit and snaps to
    // 10.
    objHatoVec(&w, 2);
    const s32 arrived = objStdMove(&w);
    EXPECT_FLOAT_EQ(w.pos.x, want_x[frame]) << frame;
    EXPECT_FLOAT_EQ(w.pos.y, -want_x[frame]) << frame;
    EXPECT_EQ(arrived, frame == 5 ? 1 : 0) << frame;
  }
  EXPECT_EQ(w.pos.x, 10.0f);
  EXPECT_EQ(w.pos.z, 1.0f);
  // A distance below half a unit is there at once.
  w.target.x = 10.4f;
  objHatoVec(&w, 2);
  EXPECT_EQ(w.pos.x, 10.4f);
  // The velocity is still half the distance before the snap, 0.4 / 2, though the position is
  // already on the target. The tolerance covers float rounding in 10.4 - 10.
  EXPECT_NEAR(w.vel.x, 0.2f, 1e-5f);
}

TEST_F(BattleObjects, AFifoOfThirtyTwoTakesThirtyTwoAndWrapsItsIndexes) {
  sFifo f;
  fifoInit(&f, CMD_LIST_ENTRIES);
  EXPECT_EQ(f.lo, 0);
  EXPECT_EQ(f.hi, 31);
  for (int i = 1; i <= 32; ++i) {
    // Push advances the end index before returning it, so the first entry gets 1 and the
    // thirty-second wraps to 0. Both indexes are then 0, as in an empty FIFO, and only the count
    // tells full from empty.
    EXPECT_EQ(fifoPush(&f), i % 32) << i;
    EXPECT_EQ(fifoEdGet(&f), i % 32);
    EXPECT_EQ(fifoNumGet(&f), i);
  }
  {
    zt::StdoutCapture out;
    EXPECT_EQ(fifoPush(&f), -1);
    EXPECT_EQ(out.take(), "** fifoPush error\n");
  }
  EXPECT_EQ(fifoNumGet(&f), 32);
  for (int i = 1; i <= 32; ++i) {
    // The start index sits one before the oldest entry; pop advances it and returns the indexes in
    // the order push gave them.
    EXPECT_EQ(fifoStGet(&f), (i - 1) % 32);
    EXPECT_EQ(fifoPop(&f), i % 32) << i;
  }
  zt::StdoutCapture out;
  EXPECT_EQ(fifoPop(&f), -1);
  EXPECT_EQ(out.take(), "** fifoPop error\n");
  EXPECT_EQ(fifoNumGet(&f), 0);
}

}  // namespace
