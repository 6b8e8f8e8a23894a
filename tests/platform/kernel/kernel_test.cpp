#include "platform/kernel/kernel.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "platform/core/core.h"
#include "platform/kernel/kernel_internal.h"
#include "support/capture.h"
#include "support/sanitize.h"
#include "support/process.h"

namespace {

// What the EE threads did, in order; reset by each test.
int events[256];
int nevents;
void note(int v) {
  if (nevents < 256) events[nevents++] = v;
}
std::string event_text() {
  std::string s;
  for (int i = 0; i < nevents; ++i) s += (i ? "," : "") + std::to_string(events[i]);
  return s;
}

s32 make_thread(void (*entry)(void *), s32 prio) {
  ThreadParam p{};
  p.entry = entry;
  p.initPriority = prio;
  return CreateThread(&p);
}

s32 make_sema(s32 max, s32 init) {
  SemaParam p{};
  p.maxCount = max;
  p.initCount = init;
  return CreateSema(&p);
}

double now_s() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

class Kernel : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_kernel_init();
    nevents = 0;
  }
};

void note_id(void *) { note(GetThreadId()); }

TEST_F(Kernel, ReadyOrderByPriorityThenByReadyOrder) {
  struct Case {
    s32 prio[3];
    const char *order;  // thread ids 2, 3, 4 as they ran
  };
  static const Case cases[] = {
      {{50, 50, 50}, "2,3,4"},
      {{60, 50, 40}, "4,3,2"},
      {{50, 40, 50}, "3,2,4"},
      {{40, 60, 40}, "2,4,3"},
  };
  for (const Case &c : cases) {
    pc_kernel_init();
    nevents = 0;
    ASSERT_EQ(ChangeThreadPriority(0, 1), 0);  // start all before any runs
    for (int i = 0; i < 3; ++i) {
      s32 id = make_thread(note_id, c.prio[i]);
      ASSERT_EQ(id, 2 + i);
      ASSERT_EQ(StartThread(id, nullptr), id);
    }
    EXPECT_EQ(nevents, 0);
    zt::StderrCapture cap;
    ASSERT_EQ(ChangeThreadPriority(0, 127), 0);
    cap.take();
    EXPECT_EQ(event_text(), c.order) << c.prio[0] << " " << c.prio[1] << " " << c.prio[2];
  }
}

s32 sema_for_waiter;
void wait_then_note(void *arg) {
  EXPECT_EQ(WaitSema(sema_for_waiter), sema_for_waiter);
  note((int)(intptr_t)arg);
}

TEST_F(Kernel, SignalSwitchesOnlyToAMoreUrgentWaiter) {
  struct Case {
    s32 prio;
    bool at_once;
  };
  static const Case cases[] = {{127, false}, {200, false}, {50, true}};
  for (const Case &c : cases) {
    pc_kernel_init();
    nevents = 0;
    sema_for_waiter = make_sema(0, 0);
    s32 t = make_thread(wait_then_note, c.prio);
    StartThread(t, (void *)7);
    if (c.prio >= 127) ChangeThreadPriority(0, 255);  // let it reach its wait
    ChangeThreadPriority(0, 127);
    ASSERT_EQ(pc_kernel_thread_state(t), (s32)PC_THREAD_WAIT_SEMA) << c.prio;
    EXPECT_EQ(SignalSema(sema_for_waiter), sema_for_waiter);
    EXPECT_EQ(nevents, c.at_once ? 1 : 0) << c.prio;
    zt::StderrCapture cap;
    ChangeThreadPriority(0, 255);  // now every other thread goes first
    cap.take();
    EXPECT_EQ(event_text(), "7") << c.prio;
  }
}

void note_and_rotate(void *arg) {
  int tag = (int)(intptr_t)arg;
  note(tag);
  RotateThreadReadyQueue(127);
  note(tag + 1);
  SleepThread();
}

TEST_F(Kernel, RotateThreadReadyQueue) {
  struct Case {
    s32 other_prio;  // 0: no other thread
    const char *events;
  };
  // Main notes 1 before and 9 after its rotation.
  static const Case cases[] = {
      {127, "1,10,1,11,9"},  // equal priority: each rotation hands over
      {200, "1,9"},          // less urgent: no switch
      {0, "1,9"},            // alone: returns at once
  };
  for (const Case &c : cases) {
    pc_kernel_init();
    nevents = 0;
    if (c.other_prio) StartThread(make_thread(note_and_rotate, c.other_prio), (void *)10);
    note(1);
    EXPECT_EQ(RotateThreadReadyQueue(127), 0);
    if (c.other_prio == 127) {
      note(1);
      RotateThreadReadyQueue(127);
    }
    note(9);
    EXPECT_EQ(event_text(), c.events) << c.other_prio;
  }
}

s32 sleep_results[4];
void sleep_three_times(void *) {
  for (int i = 0; i < 3; ++i) sleep_results[i] = SleepThread();
  note(GetThreadId());
}

TEST_F(Kernel, WakeupsBeforeSleepAreCountedAndConsumed) {
  s32 t = make_thread(sleep_three_times, 127);
  StartThread(t, nullptr);
  EXPECT_EQ(WakeupThread(t), t);
  EXPECT_EQ(WakeupThread(t), t);
  EXPECT_EQ(pc_kernel_thread_wakeups(t), 2);
  RotateThreadReadyQueue(0);
  // Two sleeps returned at once with the count left; the third one sleeps.
  EXPECT_EQ(sleep_results[0], 1);
  EXPECT_EQ(sleep_results[1], 0);
  EXPECT_EQ(pc_kernel_thread_state(t), (s32)PC_THREAD_SLEEP);
  EXPECT_EQ(nevents, 0);
  EXPECT_EQ(WakeupThread(t), t);
  EXPECT_EQ(pc_kernel_thread_state(t), (s32)PC_THREAD_READY);
  EXPECT_EQ(pc_kernel_thread_wakeups(t), 0);
  zt::StderrCapture cap;
  RotateThreadReadyQueue(0);
  cap.take();
  EXPECT_EQ(event_text(), std::to_string(t));
}

s32 slept_result;
void sleep_once(void *) { slept_result = SleepThread(); }

TEST_F(Kernel, SleepThreadWokenByAnotherThreadReturnsItsOwnId) {
  static const bool from_interrupt_side[] = {false, true};
  for (bool intr : from_interrupt_side) {
    pc_kernel_init();
    make_thread(note_id, 200);  // never started: the sleeper is thread 3
    const s32 t = make_thread(sleep_once, 50);
    ASSERT_EQ(t, 3);
    slept_result = -99;
    StartThread(t, nullptr);  // more urgent than main: runs and sleeps
    ASSERT_EQ(pc_kernel_thread_state(t), (s32)PC_THREAD_SLEEP);
    EXPECT_EQ(slept_result, -99);
    zt::StderrCapture cap;
    if (intr) {
      iWakeupThread(t);
      pc_kernel_yield();
    } else {
      EXPECT_EQ(WakeupThread(t), t);
    }
    cap.take();
    EXPECT_EQ(slept_result, t) << (intr ? "iWakeupThread" : "WakeupThread");
    EXPECT_EQ(pc_kernel_thread_state(t), (s32)PC_THREAD_DORMANT);
  }
}

TEST_F(Kernel, CancelWakeupThreadReturnsAndClearsTheCount) {
  s32 t = make_thread(note_id, 127);
  StartThread(t, nullptr);
  WakeupThread(t);
  WakeupThread(t);
  WakeupThread(t);
  EXPECT_EQ(CancelWakeupThread(t), 3);
  EXPECT_EQ(CancelWakeupThread(t), 0);
  // Id 0 is the running thread; a pending wake-up makes SleepThread return.
  WakeupThread(t);
  EXPECT_EQ(CancelWakeupThread(0), 0);
  EXPECT_EQ(CancelWakeupThread(t), 1);
  // The running thread's own count, raised from the interrupt side.
  iWakeupThread(1);
  iWakeupThread(1);
  pc_kernel_poll_interrupts();
  ASSERT_EQ(pc_kernel_thread_wakeups(1), 2);
  EXPECT_EQ(CancelWakeupThread(0), 2);
  EXPECT_EQ(pc_kernel_thread_wakeups(1), 0);
  EXPECT_EQ(CancelWakeupThread(0), 0);
}

void sleep_then_note(void *arg) {
  SleepThread();
  note((int)(intptr_t)arg);
}

TEST_F(Kernel, WakeupSwitchesOnlyToAMoreUrgentSleeper) {
  struct Case {
    s32 prio;
    bool at_once;
  };
  static const Case cases[] = {{127, false}, {200, false}, {50, true}};
  for (const Case &c : cases) {
    pc_kernel_init();
    nevents = 0;
    s32 t = make_thread(sleep_then_note, c.prio);
    StartThread(t, (void *)4);
    if (c.prio >= 127) ChangeThreadPriority(0, 255);  // let it reach its sleep
    ChangeThreadPriority(0, 127);
    ASSERT_EQ(pc_kernel_thread_state(t), (s32)PC_THREAD_SLEEP) << c.prio;
    EXPECT_EQ(WakeupThread(t), t);
    EXPECT_EQ(nevents, c.at_once ? 1 : 0) << c.prio;
    zt::StderrCapture cap;
    ChangeThreadPriority(0, 255);
    cap.take();
    EXPECT_EQ(event_text(), "4") << c.prio;
  }
}

TEST_F(Kernel, SemaphoreCountsStopAtTheirMaximum) {
  struct Case {
    s32 max, init, signals, count;
  };
  static const Case cases[] = {
      {0, 0, 5, 5},     // 0: no limit
      {-4, 1, 3, 4},    // negative: no limit
      {2, 0, 5, 2},
      {3, 3, 1, 3},     // at its maximum: the signal is lost
      {1, 0, 1, 1},
  };
  for (const Case &c : cases) {
    s32 s = make_sema(c.max, c.init);
    ASSERT_GT(s, 0);
    for (int i = 0; i < c.signals; ++i) EXPECT_EQ(SignalSema(s), s);
    EXPECT_EQ(pc_kernel_sema_count(s), c.count) << c.max << "/" << c.init;
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(PollSema(s), s);
    EXPECT_EQ(PollSema(s), PC_KERNEL_SEMA_ZERO);
    EXPECT_EQ(DeleteSema(s), s);
  }
  s32 s = CreateSema(nullptr);  // null record: count 0, no limit
  EXPECT_EQ(PollSema(s), -419);
  for (int i = 0; i < 1000; ++i) SignalSema(s);
  EXPECT_EQ(pc_kernel_sema_count(s), 1000);
}

s32 order_sema;
void wait_on_order_sema(void *) {
  EXPECT_EQ(WaitSema(order_sema), order_sema);
  note(GetThreadId());
}

TEST_F(Kernel, SignalsReleaseInWaitOrderAndDeleteInSlotOrder) {
  order_sema = make_sema(0, 0);
  s32 a = make_thread(wait_on_order_sema, 50);
  s32 b = make_thread(wait_on_order_sema, 50);
  s32 c = make_thread(wait_on_order_sema, 50);
  // They begin to wait in the order c, a, b; each signal releases the one
  // that has waited longest, which runs at once (more urgent than main).
  StartThread(c, nullptr);
  StartThread(a, nullptr);
  StartThread(b, nullptr);
  ASSERT_EQ(nevents, 0);
  zt::StderrCapture cap;
  SignalSema(order_sema);
  EXPECT_EQ(event_text(), std::to_string(c));
  SignalSema(order_sema);
  EXPECT_EQ(event_text(), std::to_string(c) + "," + std::to_string(a));
  EXPECT_EQ(PollSema(order_sema), PC_KERNEL_SEMA_ZERO);

  // Now b (slot 3) waits longer than a (slot 2). DeleteSema readies both in
  // slot order and switches to neither before it returns.
  nevents = 0;
  StartThread(a, nullptr);
  ChangeThreadPriority(a, 60);
  ChangeThreadPriority(b, 60);
  EXPECT_EQ(DeleteSema(order_sema), order_sema);
  EXPECT_EQ(nevents, 0);
  EXPECT_EQ(pc_kernel_thread_state(a), (s32)PC_THREAD_READY);
  EXPECT_EQ(pc_kernel_thread_state(b), (s32)PC_THREAD_READY);
  pc_kernel_yield();  // a preemption check lets them run
  cap.take();
  EXPECT_EQ(event_text(), std::to_string(a) + "," + std::to_string(b));
}

struct Poke {
  int delay_ms;
  bool wakeup;
  s32 id;
};
void *poke_later(void *arg) {
  const Poke *p = (const Poke *)arg;
  usleep((useconds_t)p->delay_ms * 1000);
  if (p->wakeup)
    iWakeupThread(p->id);
  else
    iSignalSema(p->id);
  return nullptr;
}

TEST_F(Kernel, InterruptSideCallFromAnotherHostThreadWakesTheIdleScheduler) {
  s32 s = make_sema(0, 0);
  static const Poke cases[] = {{60, false, 0}, {60, true, 1}};
  for (Poke p : cases) {
    if (!p.wakeup) p.id = s;
    pthread_t th;
    double t0 = now_s();
    pthread_create(&th, nullptr, poke_later, &p);
    if (p.wakeup)
      SleepThread();
    else
      EXPECT_EQ(WaitSema(s), s);
    double waited = now_s() - t0;
    pthread_join(th, nullptr);
    EXPECT_GE(waited, 0.05);
    EXPECT_LT(waited, 2.0) << "the queued entry should end the idle wait";
    EXPECT_EQ(pc_kernel_thread_state(1), (s32)PC_THREAD_READY);
  }
}

// The bounded wait: a more urgent thread woken from another host thread
// runs inside it and ends it; without that, it ends when its time is up.
int wait_polls;
bool waited_for;
s32 count_polls(void *) {
  ++wait_polls;
  return waited_for ? 1 : 0;
}
void set_waited_for(void *) {
  SleepThread();
  note(GetThreadId());
  waited_for = true;
}

TEST_F(Kernel, BoundedWaitEndsWhenDoneOrWhenItsTimeIsUp) {
  waited_for = true;
  wait_polls = 0;
  EXPECT_EQ(pc_kernel_wait_for(count_polls, nullptr, 1000), 1);
  EXPECT_EQ(wait_polls, 1);

  waited_for = false;
  wait_polls = 0;
  s32 helper = make_thread(set_waited_for, 10);
  StartThread(helper, nullptr);  // runs to its sleep
  Poke p{30, true, helper};
  pthread_t th;
  pthread_create(&th, nullptr, poke_later, &p);
  EXPECT_EQ(pc_kernel_wait_for(count_polls, nullptr, 5000), 1);
  pthread_join(th, nullptr);
  EXPECT_EQ(event_text(), std::to_string(helper));
  EXPECT_GE(wait_polls, 2);

  waited_for = false;
  wait_polls = 0;
  double t0 = now_s();
  EXPECT_EQ(pc_kernel_wait_for(count_polls, nullptr, 100), 0);
  EXPECT_GE(now_s() - t0, 0.1);
  EXPECT_GE(wait_polls, 2);
  EXPECT_EQ(pc_kernel_thread_state(1), (s32)PC_THREAD_READY);
}

s32 yield_sema;
void wait_yield_sema(void *) {
  WaitSema(yield_sema);
  note(1);
}

TEST_F(Kernel, QueueIsAppliedInOrderAndDropsPastSixtyFour) {
  s32 s = CreateSema(nullptr);
  for (int i = 0; i < 70; ++i) EXPECT_EQ(iSignalSema(s), s);
  iSignalSema(0);    // out of range: skipped
  iSignalSema(99);   // not in use: skipped
  iWakeupThread(77);
  EXPECT_EQ(pc_kernel_sema_count(s), 0);  // nothing before the next apply
  pc_kernel_poll_interrupts();
  EXPECT_EQ(pc_kernel_sema_count(s), 64);

  // pc_kernel_yield applies the queue and lets the released waiter run.
  yield_sema = make_sema(0, 0);
  StartThread(make_thread(wait_yield_sema, 10), nullptr);
  iSignalSema(yield_sema);
  EXPECT_EQ(nevents, 0);
  zt::StderrCapture cap;
  pc_kernel_yield();
  cap.take();
  EXPECT_EQ(nevents, 1);
}

TEST_F(Kernel, PollAndWaitSeeSignalsQueuedBeforeThem) {
  s32 s = make_sema(0, 0);
  iSignalSema(s);
  EXPECT_EQ(PollSema(s), s);  // the queue is applied before the count is read
  EXPECT_EQ(pc_kernel_sema_count(s), 0);
  iSignalSema(s);
  iSignalSema(s);
  EXPECT_EQ(WaitSema(s), s);  // taken at once, no wait
  EXPECT_EQ(pc_kernel_sema_count(s), 1);
  EXPECT_EQ(pc_kernel_thread_state(1), (s32)PC_THREAD_READY);
}

int return_runs;
void return_at_once(void *arg) { return_runs += (int)(intptr_t)arg; }

TEST_F(Kernel, ReturnedThreadIsLoggedAndCanBeStartedAgain) {
  ZT_SKIP_UNDER_SANITIZERS("AddressSanitizer warns on standard error at the first ucontext switch, and this test "
                           "compares that output");
  s32 t = make_thread(return_at_once, 10);
  return_runs = 0;
  zt::StderrCapture cap;
  StartThread(t, (void *)1);
  StartThread(t, (void *)2);
  std::string err = cap.take();
  EXPECT_EQ(return_runs, 3);
  EXPECT_EQ(pc_kernel_thread_state(t), (s32)PC_THREAD_DORMANT);
  char want[96];
  snprintf(want, sizeof want, "[pc] thread %d returned from its entry %p\n", t, (void *)return_at_once);
  EXPECT_EQ(err, std::string(want) + "[pc] (repeated 1 time)\n");  // said for each return
  EXPECT_EQ(DeleteThread(t), t);
  EXPECT_EQ(pc_kernel_thread_state(t), (s32)PC_THREAD_FREE);
}

void exit_early(void *) {
  note(1);
  ExitThread();
  note(2);
}

TEST_F(Kernel, ExitAndTerminateMakeThreadsDormant) {
  s32 e = make_thread(exit_early, 10);
  StartThread(e, nullptr);
  EXPECT_EQ(event_text(), "1");
  EXPECT_EQ(pc_kernel_thread_state(e), (s32)PC_THREAD_DORMANT);

  // A terminated waiter is no longer released: the signal goes to the count.
  sema_for_waiter = make_sema(0, 0);
  s32 w = make_thread(wait_then_note, 10);
  StartThread(w, (void *)5);
  EXPECT_EQ(TerminateThread(w), w);
  EXPECT_EQ(pc_kernel_thread_state(w), (s32)PC_THREAD_DORMANT);
  SignalSema(sema_for_waiter);
  EXPECT_EQ(pc_kernel_sema_count(sema_for_waiter), 1);
  EXPECT_EQ(event_text(), "1");
  // Started again, it begins its entry anew and takes the count.
  StartThread(w, (void *)6);
  EXPECT_EQ(event_text(), "1,6");
}

void park(void *) {
  for (;;) SleepThread();
}

// Ends with ExitDeleteThread; started with an argument, it first creates a
// thread while it runs (its slot still marked from its earlier end) and
// notes the slot it got.
void exit_delete(void *arg) {
  if (arg) note(make_thread(park, 50));
  ExitDeleteThread();
  note(-1);  // never: the thread does not run again
}

TEST_F(Kernel, ExitDeleteThreadLeavesItsSlotToTheNextCreateThread) {
  const s32 a = make_thread(exit_delete, 10), b = make_thread(exit_delete, 10), kept = make_thread(park, 10);
  ASSERT_EQ(a, 2);
  ASSERT_EQ(b, 3);
  StartThread(b, nullptr);
  StartThread(a, nullptr);
  // Both ended: dormant, their slots kept until a thread is created.
  EXPECT_EQ(event_text(), "");
  EXPECT_EQ(pc_kernel_thread_state(a), (s32)PC_THREAD_DORMANT);
  EXPECT_EQ(pc_kernel_thread_state(b), (s32)PC_THREAD_DORMANT);
  // The next creation frees both and takes the lowest; a plain dormant
  // thread keeps its slot.
  EXPECT_EQ(make_thread(park, 20), a);
  EXPECT_EQ(pc_kernel_thread_state(b), (s32)PC_THREAD_FREE);
  EXPECT_EQ(pc_kernel_thread_state(kept), (s32)PC_THREAD_DORMANT);
  EXPECT_EQ(make_thread(park, 20), b);
  EXPECT_EQ(make_thread(park, 20), 5);

  // A marked thread started again is not reclaimed while it runs: the
  // thread it creates gets another slot.
  nevents = 0;
  const s32 again = make_thread(exit_delete, 10);  // 6
  StartThread(again, nullptr);
  StartThread(again, (void *)1);
  EXPECT_EQ(event_text(), "7");
  EXPECT_EQ(pc_kernel_thread_state(again), (s32)PC_THREAD_DORMANT);
  // Deleted by hand, a marked slot is plainly free.
  EXPECT_EQ(DeleteThread(again), again);
  EXPECT_EQ(make_thread(park, 20), again);
}

TEST_F(Kernel, EndedThreadsAreReclaimedBeforeTheSlotsRunOut) {
  // All created first: each creation would reclaim the threads ended so far.
  for (s32 i = 2; i < 64; ++i) ASSERT_EQ(make_thread(exit_delete, 10), i);
  for (s32 i = 2; i < 64; ++i) StartThread(i, nullptr);
  // Sixty-three live threads (the main thread and 62 ended ones): the next
  // creation frees the ended ones and takes slot 2.
  for (s32 i = 2; i < 64; ++i) ASSERT_EQ(make_thread(park, 10), i);
  zt::StderrCapture cap;
  EXPECT_EQ(make_thread(park, 10), -1);
  EXPECT_EQ(cap.take(), "[pc] CreateThread: out of threads\n");
}

TEST_F(Kernel, AStackThatCannotBeMappedLeavesTheSlotFree) {
  const s32 ended = make_thread(exit_delete, 10);
  StartThread(ended, nullptr);
  pc_kernel_fail_stacks_for_tests(1);
  EXPECT_EQ(make_thread(park, 10), -1);
  // The ended thread was reclaimed, and no slot was taken.
  EXPECT_EQ(pc_kernel_thread_state(ended), (s32)PC_THREAD_FREE);
  EXPECT_EQ(make_thread(park, 10), ended);
  EXPECT_EQ(pc_kernel_thread_state(ended), (s32)PC_THREAD_DORMANT);
}

// The deadlock rule's clock, one second further at each look; at the
// second `wake_after` of the wait an interrupt-side signal comes.
struct FakeClock {
  time_t now, first;
  int looks;
  int wake_after;
  s32 sema;
} fake;

time_t fake_clock() {
  const time_t t = fake.now++;
  if (fake.looks++ == 0) fake.first = t;
  if (t - fake.first == fake.wake_after) iSignalSema(fake.sema);
  return t;
}

TEST_F(Kernel, NineBlockedSecondsAreNoDeadlockTenAre) {
  struct Case {
    int wake_after;
    bool deadlock;
  };
  static const Case cases[] = {{9, false}, {10, true}};
  for (const Case &c : cases) {
    pc_kernel_init();
    fake = {1000, 0, 0, c.wake_after, make_sema(0, 0)};
    pc_kernel_set_clock_for_tests(fake_clock);
    if (c.deadlock) {
      EXPECT_EXIT(WaitSema(fake.sema), testing::ExitedWithCode(PC_EXIT_FATAL),
                  "scheduler: every thread is blocked and no interrupt woke one: deadlock\n");
    } else {
      EXPECT_EQ(WaitSema(fake.sema), fake.sema);
      EXPECT_EQ(fake.looks, 10);  // seconds 0 to 9 of the wait
    }
    pc_kernel_set_clock_for_tests(nullptr);
  }
}

// First run: park, or exit at once; later runs note the id and exit.
enum : intptr_t { RUN_PARK, RUN_EXIT, RUN_NOTE };
void priority_subject(void *arg) {
  if ((intptr_t)arg == RUN_PARK) park(nullptr);
  if ((intptr_t)arg == RUN_NOTE) note(GetThreadId());
  ExitThread();
}
void note_and_exit(void *) {
  note(GetThreadId());
  ExitThread();
}

// The dump line of a thread, as the dump prints it.
std::string dump_line(s32 id, s32 prio, const char *state, void (*entry)(void *)) {
  char l[160];
  snprintf(l, sizeof l, "[pc]   thread %2d prio %2d %-9s entry %p sema 0 wakeups 0\n", id, prio, state, (void *)entry);
  return l;
}

TEST_F(Kernel, DormantThreadTakesBackItsCreationPriority) {
  struct Case {
    s32 created, changed, between;
    bool terminate;  // else the thread exits by itself
  };
  static const Case cases[] = {
      {50, 60, 55, true},
      {30, 20, 25, false},
      {50, 60, 55, false},
      {30, 20, 25, true},
  };
  for (const Case &c : cases) {
    pc_kernel_init();
    nevents = 0;
    ASSERT_EQ(ChangeThreadPriority(0, 1), 0);  // nothing else runs until main lets go
    const s32 t = make_thread(priority_subject, c.created);
    StartThread(t, (void *)(c.terminate ? RUN_PARK : RUN_EXIT));
    ASSERT_EQ(ChangeThreadPriority(t, c.changed), 0);
    ChangeThreadPriority(0, 255);  // it runs: parks or exits
    ChangeThreadPriority(0, 1);
    if (c.terminate) {
      ASSERT_EQ(pc_kernel_thread_state(t), (s32)PC_THREAD_SLEEP);
      EXPECT_EQ(TerminateThread(t), t);
    }
    ASSERT_EQ(pc_kernel_thread_state(t), (s32)PC_THREAD_DORMANT) << c.created;
    zt::StderrCapture cap;
    pc_kernel_dump();
    const std::string dump = cap.take();
    EXPECT_NE(dump.find(dump_line(t, c.created, "dormant", priority_subject)), std::string::npos) << dump;

    // Against a thread whose priority lies between the two, the restarted
    // thread runs by the priority it was created with.
    const s32 m = make_thread(note_and_exit, c.between);
    StartThread(m, nullptr);
    StartThread(t, (void *)RUN_NOTE);
    ChangeThreadPriority(0, 255);
    const std::string want = c.created < c.between ? std::to_string(t) + "," + std::to_string(m)
                                                   : std::to_string(m) + "," + std::to_string(t);
    EXPECT_EQ(event_text(), want) << c.created << " -> " << c.changed << (c.terminate ? " terminated" : " exited");
  }
}

TEST_F(Kernel, EveryCallRefusesBadIdsAndStates) {
  s32 dormant = make_thread(park, 50);   // 2
  s32 ready = make_thread(park, 200);    // 3, started but never run
  StartThread(ready, nullptr);
  s32 in_use = CreateSema(nullptr);      // 1
  ASSERT_EQ(dormant, 2);
  ASSERT_EQ(ready, 3);
  ASSERT_EQ(in_use, 1);
  ThreadParam no_entry{};
  no_entry.initPriority = 10;
  struct Case {
    const char *what;
    s32 (*call)(void);
    s32 want;
  };
  static ThreadParam *no_entry_p;
  no_entry_p = &no_entry;
  static const Case cases[] = {
      {"CreateThread(null)", [] { return CreateThread(nullptr); }, -1},
      {"CreateThread(no entry)", [] { return CreateThread(no_entry_p); }, -1},
      {"StartThread(0)", [] { return StartThread(0, nullptr); }, -1},
      {"StartThread(1)", [] { return StartThread(1, nullptr); }, -1},
      {"StartThread(64)", [] { return StartThread(64, nullptr); }, -1},
      {"StartThread(free)", [] { return StartThread(9, nullptr); }, -1},
      {"StartThread(ready)", [] { return StartThread(3, nullptr); }, -1},
      {"DeleteThread(1)", [] { return DeleteThread(1); }, -1},
      {"DeleteThread(ready)", [] { return DeleteThread(3); }, -1},
      {"DeleteThread(free)", [] { return DeleteThread(9); }, -1},
      {"TerminateThread(running)", [] { return TerminateThread(1); }, -1},
      {"TerminateThread(free)", [] { return TerminateThread(9); }, -1},
      {"TerminateThread(64)", [] { return TerminateThread(64); }, -1},
      {"ChangeThreadPriority(64)", [] { return ChangeThreadPriority(64, 1); }, -1},
      {"ChangeThreadPriority(free)", [] { return ChangeThreadPriority(9, 1); }, -1},
      {"ChangeThreadPriority(-1)", [] { return ChangeThreadPriority(-1, 1); }, -1},
      {"WakeupThread(running)", [] { return WakeupThread(1); }, -1},
      {"WakeupThread(0)", [] { return WakeupThread(0); }, -1},
      {"WakeupThread(free)", [] { return WakeupThread(9); }, -1},
      {"WakeupThread(64)", [] { return WakeupThread(64); }, -1},
      {"WakeupThread(dormant)", [] { return WakeupThread(2); }, 2},
      {"CancelWakeupThread(64)", [] { return CancelWakeupThread(64); }, -1},
      {"CancelWakeupThread(-2)", [] { return CancelWakeupThread(-2); }, -1},
      {"DeleteSema(0)", [] { return DeleteSema(0); }, -1},
      {"DeleteSema(128)", [] { return DeleteSema(128); }, -1},
      {"DeleteSema(free)", [] { return DeleteSema(5); }, -1},
      {"SignalSema(0)", [] { return SignalSema(0); }, -1},
      {"SignalSema(free)", [] { return SignalSema(5); }, -1},
      {"SignalSema(128)", [] { return SignalSema(128); }, -1},
      {"WaitSema(0)", [] { return WaitSema(0); }, -1},
      {"WaitSema(free)", [] { return WaitSema(5); }, -1},
      {"WaitSema(128)", [] { return WaitSema(128); }, -1},
      {"PollSema(0)", [] { return PollSema(0); }, -1},
      {"PollSema(free)", [] { return PollSema(5); }, -1},
      {"PollSema(empty)", [] { return PollSema(1); }, -419},
      {"DIntr", [] { return DIntr(); }, 1},
      {"EIntr", [] { return EIntr(); }, 1},
      {"GetThreadId", [] { return GetThreadId(); }, 1},
      {"ChangeThreadPriority(1)", [] { return ChangeThreadPriority(1, 127); }, 0},
      {"TerminateThread(ready)", [] { return TerminateThread(3); }, 3},
      {"TerminateThread(dormant)", [] { return TerminateThread(3); }, 3},
      {"DeleteThread(dormant)", [] { return DeleteThread(3); }, 3},
  };
  for (const Case &c : cases) EXPECT_EQ(c.call(), c.want) << c.what;
  EXPECT_EQ(pc_kernel_thread_state(2), (s32)PC_THREAD_DORMANT);  // the dormant wake-up changed nothing
  EXPECT_EQ(pc_kernel_thread_wakeups(2), 0);
}

TEST_F(Kernel, OutOfThreadsAndOutOfSemaphores) {
  for (int i = 2; i < 64; ++i) ASSERT_EQ(make_thread(park, 10), i);
  zt::StderrCapture cap;
  EXPECT_EQ(make_thread(park, 10), -1);
  for (int i = 1; i < 128; ++i) ASSERT_EQ(CreateSema(nullptr), i);
  EXPECT_EQ(CreateSema(nullptr), -1);
  EXPECT_EQ(cap.take(), "[pc] CreateThread: out of threads\n[pc] CreateSema: out of semaphores\n");
  // A freed slot is found again.
  EXPECT_EQ(DeleteThread(40), 40);
  EXPECT_EQ(make_thread(park, 10), 40);
  EXPECT_EQ(DeleteSema(77), 77);
  EXPECT_EQ(CreateSema(nullptr), 77);
}

s32 dump_sema;
void dump_waiter(void *) { WaitSema(dump_sema); }

TEST_F(Kernel, DumpNamesEachStateAndShowsStacksOfBlockedThreads) {
  static const struct {
    u32 state;
    const char *name;
  } names[] = {{0, "free"}, {1, "dormant"}, {2, "ready"}, {3, "wait-sema"}, {4, "sleep"}, {5, "?"}, {99, "?"}};
  for (const auto &n : names) EXPECT_STREQ(pc_kernel_state_name(n.state), n.name);

  dump_sema = make_sema(0, 0);
  s32 dormant = make_thread(park, 20);
  s32 waiting = make_thread(dump_waiter, 30);
  s32 sleeping = make_thread(park, 40);
  s32 ready = make_thread(park, 200);
  StartThread(waiting, nullptr);
  StartThread(sleeping, nullptr);
  StartThread(ready, nullptr);
  WakeupThread(waiting);
  zt::StderrCapture cap;
  pc_kernel_dump();
  std::string err = cap.take();
  char p[20];
  auto line = [&](s32 id, s32 prio, const char *state, void (*entry)(void *), int sema, int wakeups, const char *cur) {
    snprintf(p, sizeof p, "%p", (void *)entry);
    char l[160];
    snprintf(l, sizeof l, "[pc]   thread %2d prio %2d %-9s entry %s sema %d wakeups %d%s\n", id, prio, state, p, sema,
             wakeups, cur);
    return std::string(l);
  };
  std::string want_head = "[pc] scheduler: state dump\n" + line(1, 127, "ready", nullptr, 0, 0, "  <- current");
  EXPECT_EQ(err.substr(0, want_head.size()), want_head) << err;
  EXPECT_NE(err.find(line(dormant, 20, "dormant", park, 0, 0, "")), std::string::npos) << err;
  EXPECT_NE(err.find(line(waiting, 30, "wait-sema", dump_waiter, dump_sema, 1, "")), std::string::npos) << err;
  EXPECT_NE(err.find(line(sleeping, 40, "sleep", park, 0, 0, "")), std::string::npos) << err;
  EXPECT_NE(err.find(line(ready, 200, "ready", park, 0, 0, "")), std::string::npos) << err;
  // Stack lines: after each thread that has run or is ready, none after the
  // dormant one; the threads that ran show return addresses into the code.
  static const std::regex stack_line(R"(\[pc\]      stack:( 0x[0-9a-f]+){0,24}\n)");
  auto after = [&](s32 id) {  // the line after the thread's own
    char head[32];
    snprintf(head, sizeof head, "[pc]   thread %2d ", id);
    size_t at = err.find(head);
    if (at == std::string::npos) return std::string();
    size_t nl = err.find('\n', at);
    size_t end = err.find('\n', nl + 1);
    return err.substr(nl + 1, end == std::string::npos ? std::string::npos : end - nl);
  };
  for (s32 id : {waiting, sleeping}) {
    std::string s = after(id);
    EXPECT_TRUE(std::regex_match(s, stack_line)) << id << ": " << s;
    EXPECT_NE(s.find(" 0x"), std::string::npos) << s;
  }
  EXPECT_TRUE(std::regex_match(after(ready), stack_line)) << err;
  EXPECT_EQ(after(dormant).find("stack:"), std::string::npos) << err;
  size_t stacks = 0;
  for (size_t at = err.find("stack:"); at != std::string::npos; at = err.find("stack:", at + 1)) ++stacks;
  EXPECT_EQ(stacks, 3u) << err;
}

__attribute__((noinline)) int sink_deep(int depth) {
  if (depth == 0) {
    SleepThread();
    return 0;
  }
  int r = sink_deep(depth - 1);
  __asm__ volatile("" ::: "memory");  // keeps each frame a real call
  return r + 1;
}
void deep_sleeper(void *) { sink_deep(60); }

TEST_F(Kernel, DumpStackLineKeepsAtMostTwentyFourAddresses) {
  s32 t = make_thread(deep_sleeper, 10);
  StartThread(t, nullptr);
  ASSERT_EQ(pc_kernel_thread_state(t), (s32)PC_THREAD_SLEEP);
  zt::StderrCapture cap;
  pc_kernel_dump();
  std::string err = cap.take();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(err, m, std::regex(R"(\[pc\]      stack:(( 0x[0-9a-f]+)*)\n)"))) << err;
  std::string words = m[1];
  size_t n = 0;
  for (size_t at = words.find(" 0x"); at != std::string::npos; at = words.find(" 0x", at + 1)) ++n;
  EXPECT_EQ(n, 24u) << err;
}

TEST_F(Kernel, TraceLogsCreationsAndSwitches) {
  ZT_SKIP_UNDER_SANITIZERS("AddressSanitizer warns on standard error at the first ucontext switch, and this test "
                           "compares that output");
  u32 saved = pc_trace;
  pc_trace = 1;
  zt::StderrCapture cap;
  s32 t = make_thread(note_id, 10);
  StartThread(t, nullptr);
  std::string err = cap.take();
  pc_trace = saved;
  char want[200];
  snprintf(want, sizeof want,
           "[pc] CreateThread %d entry %p prio 10\n[pc] switch thread 1 -> %d\n"
           "[pc] thread %d returned from its entry %p\n[pc] switch thread %d -> 1\n",
           t, (void *)note_id, t, t, (void *)note_id, t);
  EXPECT_EQ(err, want);
}

TEST(KernelProcess, DeadlockEndsTheProgramAfterTenSeconds) {
  zt::RunOptions o;
  o.args = {"deadlock"};
  o.timeout_ms = 25000;
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, PC_EXIT_FATAL) << r.err;
  EXPECT_GE(r.elapsed_ms, 8900);
  EXPECT_NE(r.err.find("[pc] scheduler: every thread is blocked and no interrupt woke one: deadlock\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(thread  1 prio 127 wait-sema .* sema 1 wakeups 0  <- current\n)")))
      << r.err;
  EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(thread  2 prio 10 wait-sema .*\n\[pc\]      stack:( 0x[0-9a-f]+)+\n)")))
      << r.err;
  EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(thread  3 prio 20 sleep .*\n\[pc\]      stack:( 0x[0-9a-f]+)+\n)")))
      << r.err;
  EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(thread  4 prio 30 dormant .*\n)"))) << r.err;
}

}  // namespace
