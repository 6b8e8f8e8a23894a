/*
 * Checks that a fixed pool of tasks keeps its run order and its free list intact while tasks are
 * entered, removed and executed, even from inside a running task. The fixture fills a block with
 * junk, each test sets up the list in it before entering tasks, and the shared callback logs the
 * task's name and carries out the one action stored in its work bytes. Tests then compare the log
 * of names with the order left in the list. The log and the pointer to the current list are
 * globals, because the callback receives nothing but the task.
 */
#include "common/engine/task.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A list of up to 8 tasks; each task's work holds its name and what it does
// when it runs.
struct Block {
  // The head has to stand directly before the tasks: the setup call gets only the block's address
  // and a count, and finds the tasks behind the head.
  sTaskList head;
  sTask tasks[8];
  u32 after;
};

enum Action : u8 { NOTHING, REMOVE_SELF, REMOVE_NEXT, WAIT_REMOVE_SELF, ENTER_AFTER_SELF, APPEND };

struct Work {
  char name;
  Action action;
};

std::string ran;
sTaskList *running_list;

Work *work_of(sTask *t) { return (Work *)t->work; }

s32 run_task(sTask *t) {
  Work *w = work_of(t);
  // The name is logged before the action, so a task that removes itself still shows in that pass.
  ran += w->name;
  switch (w->action) {
    case REMOVE_SELF: zglTaskRemove(t); break;
    case REMOVE_NEXT: zglTaskRemove(t->next); break;
    case WAIT_REMOVE_SELF: zglTaskWaitRemove(t); break;
    case ENTER_AFTER_SELF: {
      // The new task's work bytes are not cleared by the entry, so name and action must both be
      // set before a pass can reach it.
      sTask *n = zglTaskEntryNext(running_list, run_task, t);
      *work_of(n) = {'x', NOTHING};
      break;
    }
    case APPEND: {
      // The neighbour is the current tail, so the new task lands behind all others and the running
      // pass still gets to it.
      sTask *n = zglTaskEntryNext(running_list, run_task, running_list->last);
      *work_of(n) = {'y', NOTHING};
      break;
    }
    default: break;
  }
  // Each action happens once; otherwise REMOVE_NEXT would take another task in the second pass.
  // The task may already be free here, but its storage belongs to the Block and its work bytes are
  // left alone, so the write is valid.
  w->action = NOTHING;
  return 0;
}

class Tasks : public ::testing::Test {
 protected:
  Block b;
  void SetUp() override {
    // The junk fill exposes a field that the setup leaves unwritten, which zeroed memory would
    // hide.
    memset(&b, 0xA5, sizeof b);
    ran.clear();
    running_list = &b.head;
  }
  sTask *append(char name, Action action = NOTHING) {
    // On an empty list last is null, and a null neighbour is accepted, so the first entry needs no
    // special case. A full list gives null, and nothing is written then.
    sTask *t = zglTaskEntryNext(&b.head, run_task, b.head.last);
    if (t) *work_of(t) = {name, action};
    return t;
  }
  std::string order() {
    std::string s;
    for (sTask *t = b.head.first; t; t = t->next) s += work_of(t)->name;
    return s;
  }
  // Every task is either in the run order (linked both ways) or free.
  void check_links(int n) {
    // Counting both lists against n catches a task that was lost or that sits in both. On an empty
    // list last and prev are both null.
    int seen = 0;
    sTask *prev = nullptr;
    for (sTask *t = b.head.first; t; t = t->next, ++seen) {
      EXPECT_EQ(t->prev, prev);
      EXPECT_EQ(t->owner, &b.head);
      prev = t;
    }
    EXPECT_EQ(b.head.last, prev);
    for (sTask *t = b.head.free; t; t = t->next) ++seen;
    EXPECT_EQ(seen, n);
  }
};

TEST_F(Tasks, InitialBuildsTheFreeListInAddressOrder) {
  // The result is the address just past the n-th task.
  EXPECT_EQ(zglTaskInitial(&b, 4, nullptr), (void *)&b.tasks[4]);
  EXPECT_EQ(b.head.first, nullptr);
  EXPECT_EQ(b.head.last, nullptr);
  EXPECT_EQ(b.head.free, &b.tasks[0]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b.tasks[i].next, &b.tasks[i + 1]);
  EXPECT_EQ(b.tasks[3].next, nullptr);
  EXPECT_EQ(b.tasks[4].owner, (sTaskList *)0xA5A5A5A5) << "nothing written past the n-th task";

  Block untouched;
  memset(&untouched, 0xA5, sizeof untouched);
  memset(&b, 0xA5, sizeof b);
  EXPECT_EQ(zglTaskInitial(&b, 0, nullptr), nullptr);
  EXPECT_EQ(memcmp(&b, &untouched, sizeof b), 0) << "n = 0 writes nothing";
}

TEST_F(Tasks, OneTaskListIsFullAfterOneEntryAndReusesTheRemovedTask) {
  zglTaskInitial(&b, 1, nullptr);
  sTask *t = zglTaskEntryNext(&b.head, run_task, nullptr);
  ASSERT_EQ(t, &b.tasks[0]);
  EXPECT_EQ(b.head.first, t);
  EXPECT_EQ(b.head.last, t);
  EXPECT_EQ(t->next, nullptr);
  EXPECT_EQ(t->prev, nullptr);
  EXPECT_EQ(t->owner, &b.head);
  // With the only task taken, entering fails with null on either side and leaves the list as it
  // was.
  EXPECT_EQ(zglTaskEntryNext(&b.head, run_task, t), nullptr);
  EXPECT_EQ(zglTaskEntryPrev(&b.head, run_task, t), nullptr);
  memcpy(t->work, "kept", 4);
  EXPECT_EQ(zglTaskRemove(t), 0);
  EXPECT_EQ(b.head.first, nullptr);
  EXPECT_EQ(b.head.last, nullptr);
  sTask *again = zglTaskEntryPrev(&b.head, run_task, nullptr);
  EXPECT_EQ(again, t);
  EXPECT_EQ(memcmp(again->work, "kept", 4), 0) << "work bytes as they were left";
  EXPECT_EQ(zglTaskEntryNext(nullptr, run_task, nullptr), nullptr);
}

TEST_F(Tasks, EntriesLinkAfterAndBeforeTheirNeighbour) {
  zglTaskInitial(&b, 8, nullptr);
  sTask *a = append('a');
  sTask *c = append('c');
  *work_of(zglTaskEntryNext(&b.head, run_task, a)) = {'b', NOTHING};
  *work_of(zglTaskEntryPrev(&b.head, run_task, a)) = {'0', NOTHING};
  *work_of(zglTaskEntryNext(&b.head, run_task, c)) = {'d', NOTHING};
  *work_of(zglTaskEntryPrev(&b.head, run_task, c)) = {'B', NOTHING};
  // The order grows as ac, abc, 0abc, 0abcd, 0abBcd, which covers a new first task, a new last one
  // and both ways into the middle.
  EXPECT_EQ(order(), "0abBcd");
  check_links(8);
  zglTaskExecute(&b.head);
  EXPECT_EQ(ran, "0abBcd");
}

TEST_F(Tasks, NullNeighbourOnAFilledListGoesFirstOrLast) {
  zglTaskInitial(&b, 8, nullptr);
  append('m');
  append('n');
  *work_of(zglTaskEntryNext(&b.head, run_task, nullptr)) = {'f', NOTHING};
  *work_of(zglTaskEntryPrev(&b.head, run_task, nullptr)) = {'l', NOTHING};
  // With no neighbour, Next puts the task before all others and Prev puts it behind them.
  EXPECT_EQ(order(), "fmnl");
  check_links(8);
}

TEST_F(Tasks, RunsSurviveRemovalsAndEntriesDuringTheRun) {
  struct Case {
    const char *what;
    std::vector<Action> actions;  // of tasks a, b, c, d
    const char *first_run, *second_run, *order_after;
  };
  // Together the rows fix how a pass moves on: the successor is settled before the task's function
  // runs, so an entry right behind the running task is missed, yet removing that successor moves
  // the pass on to the one after it.
  static const Case cases[] = {
      {"a task that removes itself", {NOTHING, REMOVE_SELF, NOTHING, NOTHING}, "abcd", "acd", "acd"},
      {"removing the successor skips it", {NOTHING, REMOVE_NEXT, NOTHING, NOTHING}, "abd", "abd", "abd"},
      {"the last task removes itself", {NOTHING, NOTHING, NOTHING, REMOVE_SELF}, "abcd", "abc", "abc"},
      {"wait-remove: never called again", {NOTHING, WAIT_REMOVE_SELF, NOTHING, NOTHING}, "abcd", "acd", "acd"},
      {"an entry after the running task waits a pass", {ENTER_AFTER_SELF, NOTHING, NOTHING, NOTHING}, "abcd",
       "axbcd", "axbcd"},
      {"an entry at the tail runs in the same pass", {NOTHING, APPEND, NOTHING, NOTHING}, "abcdy", "abcdy", "abcdy"},
      {"the last task's entry after itself waits a pass", {NOTHING, NOTHING, NOTHING, ENTER_AFTER_SELF}, "abcd",
       "abcdx", "abcdx"},
  };
  for (const Case &c : cases) {
    // The fixture's own setup ran once for the whole test, so each row needs a fresh block and an
    // empty log.
    SetUp();
    zglTaskInitial(&b, 8, nullptr);
    for (int i = 0; i < 4; ++i) append((char)('a' + i), c.actions[i]);
    zglTaskExecute(&b.head);
    EXPECT_EQ(ran, c.first_run) << c.what;
    ran.clear();
    zglTaskExecute(&b.head);
    EXPECT_EQ(ran, c.second_run) << c.what;
    EXPECT_EQ(order(), c.order_after) << c.what;
    check_links(8);
  }
}

TEST_F(Tasks, WaitRemoveAheadOfTheCursorRemovesInTheSameRun) {
  zglTaskInitial(&b, 4, nullptr);
  sTask *a = append('a');
  sTask *c = append('c');
  (void)a;
  // c is marked before the pass starts; the pass meets it after a, removes it and does not call
  // it. It goes to the front of the free list, ahead of the two tasks never used.
  zglTaskWaitRemove(c);
  zglTaskExecute(&b.head);
  EXPECT_EQ(ran, "a");
  EXPECT_EQ(order(), "a");
  EXPECT_EQ(b.head.free, c) << "back in the free list at once";
}

TEST_F(Tasks, NullFunctionsAreSkippedButStayInTheList) {
  zglTaskInitial(&b, 4, nullptr);
  append('a');
  sTask *idle = zglTaskEntryNext(&b.head, nullptr, b.head.last);
  *work_of(idle) = {'i', NOTHING};
  append('c');
  zglTaskExecute(&b.head);
  EXPECT_EQ(ran, "ac");
  EXPECT_EQ(order(), "aic");
  // Neither a null list nor an empty one calls anything, so the log must still read "ac".
  zglTaskExecute(nullptr);
  Block empty;
  zglTaskInitial(&empty, 2, nullptr);
  zglTaskExecute(&empty.head);
  EXPECT_EQ(ran, "ac");
}

TEST_F(Tasks, RemovingATaskWithoutOwnerDoesNothing) {
  zglTaskInitial(&b, 4, nullptr);
  sTask *a = append('a');
  append('b');
  zglTaskRemove(a);
  EXPECT_EQ(zglTaskRemove(a), 0) << "a second removal of the same task";
  EXPECT_EQ(zglTaskRemove(&b.tasks[3]), 0) << "a task never taken";
  EXPECT_EQ(order(), "b");
  check_links(4);
  int free_tasks = 0;
  for (sTask *t = b.head.free; t; t = t->next) ++free_tasks;
  // One of four tasks is in use. Putting a back twice would corrupt this count.
  EXPECT_EQ(free_tasks, 3);
}

}  // namespace
