// The game threads on the EE kernel: creation, the first turn, the rotation.
// Test threads stand in for the four system entries; the rotator runs on a
// console thread of its own, and the control row ends a test by going to
// sleep without giving its turn back, which leaves only the test's thread 1
// ready.
#include "game1/engine/thread.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/kernel.h"
#include "platform/kernel/kernel_internal.h"

namespace {

std::string log_text;
int cycles_wanted;
int control_turns;
s32 helper_id;

void note(char row, char what) {
  log_text += row;
  log_text += what;
  log_text += ' ';
}

// Row r: "r<" on its first run, "r." after each turn it is given.
template <char ROW>
void row_entry(void *) {
  note(ROW, '<');
  zglSleep();
  for (;;) {
    note(ROW, '.');
    zglSleep();
  }
}

void control_entry(void *) {
  note('3', '<');
  zglSleep();
  for (;;) {
    note('3', '.');
    if (++control_turns == cycles_wanted) SleepThread();  // the test ends here
    zglSleep();
  }
}

// During each of its turns the render row starts or wakes a more urgent
// helper, which wakes the render row back while it is ready: that wake-up
// must not give it a second turn.
void helper_entry(void *) {
  for (;;) {
    WakeupThread(asActiveThreadList[0].id);
    SleepThread();
  }
}

void render_with_wakeup(void *) {
  note('0', '<');
  zglSleep();
  for (bool started = false;; started = true) {
    note('0', '.');
    if (log_text.size() > 64) {
      ADD_FAILURE() << "the render row keeps its turn: " << log_text;
      for (;;) SleepThread();
    }
    if (started)
      WakeupThread(helper_id);
    else
      StartThread(helper_id, nullptr);
    EXPECT_EQ(pc_kernel_thread_wakeups(asActiveThreadList[0].id), 1);
    zglSleep();
  }
}

void rotator(void *) { zglThreadRotate(); }

const sSystemThread rows[4] = {
    {row_entry<'0'>, nullptr, 4096, 9, 0},
    {row_entry<'1'>, nullptr, 4096, 10, 0},
    {row_entry<'2'>, nullptr, 4096, 12, 0},
    {control_entry, nullptr, 65536, 11, 0},
};

class GameThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_kernel_init();
    zgl_thread_rows_for_tests(rows);
    log_text.clear();
    control_turns = 0;
    cycles_wanted = 0;
  }
  void TearDown() override { zgl_thread_rows_for_tests(nullptr); }
  // Runs the rotation until the control row has had `cycles` turns.
  void rotate(int cycles) {
    cycles_wanted = cycles;
    ThreadParam p{};
    p.entry = rotator;
    p.initPriority = 100;
    s32 id = CreateThread(&p);
    ASSERT_GT(id, 0);
    StartThread(id, nullptr);
  }
};

TEST_F(GameThreads, EachThreadRunsToItsFirstSleepBeforeTheRotationStarts) {
  EXPECT_GT(zglThreadInitial(), 0);
  EXPECT_EQ(log_text, "0< 1< 2< 3< ");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pc_kernel_thread_state(asActiveThreadList[i].id), (s32)PC_THREAD_SLEEP) << i;
    EXPECT_EQ(asActiveThreadList[i].priority, rows[i].priority);
    EXPECT_EQ(asActiveThreadList[i].entry, rows[i].entry);
  }
  EXPECT_EQ(iCurrentThread, 0);
  EXPECT_EQ(iRotateSignal, 0) << "no rotation semaphore yet";
}

TEST_F(GameThreads, StacksAreRecordedDownwardFromTheTop) {
  zglThreadInitial();
  const u32 ends[4] = {0x1F8000, 0x1F7000, 0x1F6000, 0x1F5000};
  for (int i = 0; i < 4; ++i) {
    u32 start = (u32)(uintptr_t)asActiveThreadList[i].stack;
    EXPECT_EQ(start + (u32)asActiveThreadList[i].stack_size, ends[i]) << i;
  }
  EXPECT_EQ(asActiveThreadList[3].stack_size, 65536);
  EXPECT_EQ((u32)(uintptr_t)asActiveThreadList[3].stack, 0x1E5000u);
}

TEST_F(GameThreads, CyclesRunRenderCdStudioControlOnceEach) {
  zglThreadInitial();
  log_text.clear();
  rotate(3);
  EXPECT_EQ(log_text, "0. 1. 2. 3. 0. 1. 2. 3. 0. 1. 2. 3. ");
  EXPECT_GT(iRotateSignal, 0);
}

TEST_F(GameThreads, AWakeUpDuringATurnGivesNoSecondTurn) {
  const sSystemThread waking[4] = {
      {render_with_wakeup, nullptr, 4096, 9, 0},
      rows[1],
      rows[2],
      rows[3],
  };
  zgl_thread_rows_for_tests(waking);
  ThreadParam p{};
  p.entry = helper_entry;
  p.initPriority = 5;
  helper_id = CreateThread(&p);
  zglThreadInitial();
  log_text.clear();
  rotate(2);
  EXPECT_EQ(log_text, "0. 1. 2. 3. 0. 1. 2. 3. ");
  EXPECT_EQ(pc_kernel_thread_wakeups(asActiveThreadList[0].id), 0);
}

TEST_F(GameThreads, SystemTableRowsAndPriorities) {
  zgl_thread_rows_for_tests(nullptr);
  const s32 sizes[4] = {4096, 4096, 4096, 65536};
  const s32 priorities[4] = {9, 10, 12, 11};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(asSystemThreadList[i].stack_size, sizes[i]);
    EXPECT_EQ(asSystemThreadList[i].priority, priorities[i]);
    EXPECT_EQ(asSystemThreadList[i].stack, nullptr);
    EXPECT_EQ(asSystemThreadList[i].id, 0);
    EXPECT_NE(asSystemThreadList[i].entry, nullptr);
  }
}

}  // namespace
