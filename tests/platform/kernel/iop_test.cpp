#include "platform/kernel/iop.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/iop_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "support/capture.h"
#include "support/iop_rig.h"
#include "support/process.h"

namespace {

// What the IOP threads did, in order; written on the IOP thread, read after
// the job returned.
std::string ev;
void note(const char *s) { ev += s; }

s32 thread(void (*entry)(void *), s32 prio) {
  IopThreadParam p{};
  p.entry = entry;
  p.priority = prio;
  p.stackSize = 0x800;  // not used
  return iop_CreateThread(&p);
}

s32 sema(s32 initial, s32 max) {
  IopSemaParam p{};
  p.initial = initial;
  p.max = max;
  return iop_CreateSema(&p);
}

double now_s() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

class Iop : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::iop_rig_reset();
    ev.clear();
  }
  // Runs a job on the IOP and returns what its threads noted.
  std::string run(void (*fn)(void *), void *arg = nullptr) {
    ev.clear();
    zt::iop_rig_run(fn, arg);
    return ev;
  }
};

// --- scheduling -----------------------------------------------------------

s32 done_sema, late_thread;

void note_a(void *) {
  note("A");
  iop_SignalSema(done_sema);
}
void note_b(void *) {
  note("B");
  iop_SignalSema(done_sema);
}

// A and B, equal priority, become ready in turn while the job thread (more
// urgent) runs; the earlier one runs first.
void equal_priority_job(void *) {
  done_sema = sema(0, 0);
  s32 a = thread(note_a, 50), b = thread(note_b, 50);
  iop_StartThread(a, nullptr);
  iop_StartThread(b, nullptr);
  note("J");
  iop_WaitSema(done_sema);
  iop_WaitSema(done_sema);
}

// Starting a more urgent thread hands over at once; a less urgent one waits.
void start_order_job(void *) {
  done_sema = sema(0, 0);
  iop_StartThread(thread(note_a, 10), nullptr);
  note("J");
  iop_StartThread(thread(note_b, 60), nullptr);
  note("K");
  iop_WaitSema(done_sema);
  iop_WaitSema(done_sema);
}

// The waker (50) of a more urgent sleeper (20) is preempted; the sleeper
// readies B (50) after it. The waker keeps its place and resumes before B.
s32 sleeper;
void sleeper_entry(void *) {
  note("S");
  iop_SleepThread();
  note("s");  // runs when woken
  iop_StartThread(late_thread, nullptr);
  iop_SignalSema(done_sema);
}
void waker_entry(void *) {
  note("W");
  iop_WakeupThread(sleeper);  // more urgent: hands over at once
  note("w");
  iop_SignalSema(done_sema);
}

void waker_job(void *) {
  done_sema = sema(0, 0);
  sleeper = thread(sleeper_entry, 20);
  late_thread = thread(note_b, 50);
  iop_StartThread(sleeper, nullptr);  // runs at once, sleeps
  iop_StartThread(thread(waker_entry, 50), nullptr);
  note("J");
  for (int i = 0; i < 3; ++i) iop_WaitSema(done_sema);
}

TEST_F(Iop, ThreadsRunByPriorityThenByReadyOrder) {
  struct Case {
    const char *name;
    void (*job)(void *);
    const char *events;
  };
  static const Case cases[] = {
      {"equal priority", equal_priority_job, "JAB"},
      {"start", start_order_job, "AJKB"},
      {"waker resumes first", waker_job, "SJWswB"},
  };
  for (const Case &c : cases) EXPECT_EQ(run(c.job), c.events) << c.name;
}

s32 wait_sema_id;
void wait_and_note(void *arg) {
  iop_iSignalSema(done_sema);  // tell the job this one reached its wait
  iop_WaitSema(wait_sema_id);
  note((const char *)arg);
}
void signal_three(void *) {
  for (int i = 0; i < 3; ++i) iop_SignalSema(wait_sema_id);  // each releases a more urgent thread: runs at once
  note("!");
  iop_SignalSema(done_sema);
}

// Waiters begin to wait in the order 60, 40, 50 (priority numbers); the
// signals release them in that order, not by priority.
void three_waiters_job(void *) {
  done_sema = sema(0, 0);
  wait_sema_id = sema(0, 0);
  static const struct {
    s32 prio;
    const char *tag;
  } waiters[] = {{60, "a"}, {40, "b"}, {50, "c"}};
  for (const auto &w : waiters) {
    iop_StartThread(thread(wait_and_note, w.prio), (void *)w.tag);
    iop_WaitSema(done_sema);  // it waits now
  }
  iop_StartThread(thread(signal_three, 70), nullptr);
  iop_WaitSema(done_sema);
}

TEST_F(Iop, SemaphoreReleasesTheLongestWaiterFirst) { EXPECT_EQ(run(three_waiters_job), "abc!"); }

s32 counts_seen[12];
void sema_counts_job(void *) {
  s32 s = sema(2, 3), unlimited = sema(0, 0);
  int n = 0;
  counts_seen[n++] = iop_WaitSema(s);  // 2 -> 1
  counts_seen[n++] = iop_WaitSema(s);  // 1 -> 0
  counts_seen[n++] = iop_sema_count(s);
  for (int i = 0; i < 5; ++i) iop_SignalSema(s);  // up to the maximum 3
  counts_seen[n++] = iop_sema_count(s);
  for (int i = 0; i < 3; ++i) counts_seen[n++] = iop_WaitSema(s);
  counts_seen[n++] = iop_sema_count(s);
  for (int i = 0; i < 5; ++i) iop_iSignalSema(unlimited);
  counts_seen[n++] = iop_sema_count(unlimited);
  counts_seen[n++] = iop_SignalSema(0);
  counts_seen[n++] = iop_WaitSema(32);
  counts_seen[n++] = iop_iSignalSema(31);  // never created
}

TEST_F(Iop, SemaphoreCountsStopAtTheirMaximum) {
  run(sema_counts_job);
  static const s32 want[] = {0, 0, 0, 3, 0, 0, 0, 0, 5, -1, -1, -1};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(counts_seen[i], want[i]) << i;
}

void sleep_once(void *) {
  iop_SleepThread();  // the wake-up was sent before: returns at once
  note("slept");
  iop_SignalSema(done_sema);
}

s32 wake_results[4];
void wakeup_remembered_job(void *) {
  done_sema = sema(0, 0);
  s32 t = thread(sleep_once, 50);
  wake_results[0] = iop_WakeupThread(t);  // created, not started
  iop_StartThread(t, nullptr);
  wake_results[1] = iop_WakeupThread(t);  // ready: remembered
  wake_results[2] = iop_WakeupThread(0);
  wake_results[3] = iop_iWakeupThread(16);
  iop_WaitSema(done_sema);
}

TEST_F(Iop, WakeupOfAThreadNotAsleepIsRemembered) {
  EXPECT_EQ(run(wakeup_remembered_job), "slept");
  static const s32 want[] = {-1, 0, -1, -1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(wake_results[i], want[i]) << i;
}

s32 runs_of_entry;
void count_run(void *) {
  ++runs_of_entry;
  iop_iSignalSema(done_sema);  // no hand-over: the entry returns first
}

s32 restart_results[6];
void restart_job(void *) {
  done_sema = sema(0, 0);
  runs_of_entry = 0;
  s32 t = thread(count_run, 50);
  restart_results[0] = iop_StartThread(t, nullptr);
  restart_results[1] = iop_StartThread(t, nullptr);  // ready: not state 1
  iop_WaitSema(done_sema);
  restart_results[2] = iop_thread_state(t);  // back to created
  restart_results[3] = iop_StartThread(t, nullptr);
  iop_WaitSema(done_sema);
  restart_results[4] = iop_StartThread(0, nullptr);
  restart_results[5] = iop_StartThread(16, nullptr);
}

TEST_F(Iop, ThreadWhoseEntryReturnedCanStartAgain) {
  run(restart_job);
  EXPECT_EQ(runs_of_entry, 2);
  static const s32 want[] = {0, -1, (s32)IOP_THREAD_CREATED, 0, -1, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(restart_results[i], want[i]) << i;
}

s32 threads_made, semas_made, self_id;
void limits_job(void *) {
  self_id = iop_GetThreadId();
  threads_made = 0;
  while (thread(count_run, 50) > 0) ++threads_made;
  semas_made = 0;
  while (sema(0, 1) > 0) ++semas_made;
}

TEST_F(Iop, ThreadAndSemaphoreTablesRunOut) {
  zt::StderrCapture cap;
  run(limits_job);
  std::string err = cap.take();
  EXPECT_EQ(self_id, 1);  // the rig's first server thread runs jobs
  EXPECT_EQ(threads_made, 15 - zt::RIG_THREADS);
  EXPECT_EQ(semas_made, 31);
  EXPECT_NE(err.find("[pc] iop: out of threads\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] iop: out of semaphores\n"), std::string::npos) << err;
}

// --- interrupt context and timers ------------------------------------------

s32 irq_results[4];
u32 blocking_in_handler(void *) {
  s32 s = sema(0, 0);
  irq_results[0] = iop_GetThreadId();
  irq_results[1] = iop_SleepThread();
  irq_results[2] = iop_WaitSema(s);
  iop_iSignalSema(done_sema);
  return 0;
}

void interrupt_context_job(void *) {
  done_sema = sema(0, 0);
  s32 t = iop_AllocHardTimer(1, 32, 1);
  iop_SetTimerHandler(t, 10 * IOP_TICKS_PER_SAMPLE, blocking_in_handler, nullptr);
  iop_StartHardTimer(t);
  iop_WaitSema(done_sema);
}

TEST_F(Iop, BlockingCallsInInterruptContextReturnAtOnce) {
  zt::StderrCapture cap;
  run(interrupt_context_job);
  std::string err = cap.take();
  EXPECT_EQ(irq_results[0], 0);
  EXPECT_EQ(irq_results[1], 0);
  EXPECT_EQ(irq_results[2], 0);
  const std::string line = "[pc] iop: blocking call from interrupt context ignored\n";
  EXPECT_GE(zt::times_said(err, line), 2u) << err;
}

// The render steps as the IOP cut them, and the samples at which the
// handler ran.
struct Step {
  u64 from, to;
};
std::vector<Step> steps;
std::vector<u64> fired_at;
s32 wanted_once;
s32 wanted_burst() {
  s32 n = wanted_once;
  wanted_once = 0;
  return n;
}
void record_step(s32 samples) { steps.push_back(Step{pc_iop_samples, pc_iop_samples + (u64)samples}); }

struct TimerCase {
  u32 compare;  // ticks
  u32 firings;
};
const TimerCase *timer_case;
u64 timer_start;

u32 on_timer(void *) {
  fired_at.push_back(pc_iop_samples);
  if (fired_at.size() == timer_case->firings) {
    iop_iSignalSema(done_sema);
    return 0;
  }
  return timer_case->compare;
}

void timer_job(void *arg) {
  timer_case = (const TimerCase *)arg;
  done_sema = sema(0, 0);
  steps.clear();
  fired_at.clear();
  s32 t = iop_AllocHardTimer(1, 32, 1);
  iop_SetTimerHandler(t, timer_case->compare, on_timer, nullptr);
  wanted_once = 0;
  iop_set_audio(wanted_burst, record_step);
  timer_start = pc_iop_samples;
  iop_StartHardTimer(t);
  wanted_once = 6000;  // thousands of samples asked for at once
  iop_WaitSema(done_sema);
}

TEST_F(Iop, HardTimerRunsOnItsDueSampleAndCutsTheRenderStep) {
  static const TimerCase cases[] = {
      {96 * IOP_TICKS_PER_SAMPLE, 10},
      {100 * IOP_TICKS_PER_SAMPLE + 5, 8},  // a part sample counts as one more
      {10 * IOP_TICKS_PER_SAMPLE, 20},      // shorter than a step
      {1, 30},                              // closer than a sample: several runs in one
  };
  for (const TimerCase &c : cases) {
    run(timer_job, (void *)&c);
    ASSERT_EQ(fired_at.size(), c.firings) << c.compare;
    for (u32 k = 0; k < c.firings; ++k) {
      u64 deadline = timer_start * IOP_TICKS_PER_SAMPLE + (u64)(k + 1) * c.compare;
      u64 due = (deadline + IOP_TICKS_PER_SAMPLE - 1) / IOP_TICKS_PER_SAMPLE;
      EXPECT_EQ(fired_at[k], due) << c.compare << " firing " << k;
      // Each firing sample is the end of a render step.
      bool at_end = false;
      for (const Step &st : steps) at_end = at_end || st.to == fired_at[k];
      EXPECT_TRUE(at_end) << c.compare << " firing " << k;
    }
    // Contiguous steps of 1 to 64 samples from the timer's start through its
    // last run, all inside the one burst of 6,000 samples (a step of the
    // wall-clock pacing may come first).
    ASSERT_FALSE(steps.empty());
    u64 at = timer_start;
    for (const Step &st : steps) {
      EXPECT_EQ(st.from, at) << c.compare;
      EXPECT_GT(st.to, st.from) << c.compare;
      EXPECT_LE(st.to - st.from, (u64)IOP_STEP_SAMPLES) << c.compare;
      at = st.to;
    }
    EXPECT_GE(at, fired_at.back()) << c.compare;
    EXPECT_LE(fired_at.back(), timer_start + 6000) << c.compare;
  }
}

s32 timer_results[12];
u32 counter_seen, samples_low;
void timer_calls_job(void *) {
  int n = 0;
  for (int i = 0; i < 3; ++i) timer_results[n++] = iop_AllocHardTimer(1, 32, 1);
  timer_results[n++] = iop_AllocHardTimer(1, 32, 1);  // all three taken
  timer_results[n++] = iop_SetTimerHandler(0, 768, nullptr, nullptr);
  timer_results[n++] = iop_SetTimerHandler(4, 768, nullptr, nullptr);
  timer_results[n++] = iop_StartHardTimer(1);  // compare value 0
  iop_SetTimerHandler(1, 768, nullptr, nullptr);
  timer_results[n++] = iop_StartHardTimer(1);
  timer_results[n++] = iop_StopHardTimer(1);
  timer_results[n++] = iop_StopHardTimer(5);
  timer_results[n++] = iop_SetupHardTimer(1, 1, 0, 1);
  counter_seen = iop_GetTimerCounter(1);
  samples_low = (u32)(pc_iop_samples * IOP_TICKS_PER_SAMPLE);
}

TEST_F(Iop, HardTimerCallsKeepTheConsoleResults) {
  run(timer_calls_job);
  static const s32 want[] = {1, 2, 3, -1, -1, -1, -1, 0, 0, -1, 0};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(timer_results[i], want[i]) << i;
  EXPECT_EQ(counter_seen, samples_low);

  struct Clock {
    u32 usec;
    u64 ticks;
  };
  static const Clock clocks[] = {{0, 0}, {1, 36}, {1000, 36864}, {1000000, 36864000}, {0xFFFFFFFFu, 158329674362LL}};
  for (const Clock &c : clocks) {
    u64 t = 0;
    EXPECT_EQ(iop_USec2SysClock(c.usec, &t), (u32)c.ticks) << c.usec;
    EXPECT_EQ(t, c.ticks) << c.usec;
  }
}

// Without an output device the audio clock follows the wall clock: it
// renders what the time since the last re-base is worth and never more; far
// behind (a stall) it re-bases and goes on by one 50 ms step. The test moves
// the pacing's clock itself, so the counts are exact whatever the load.
std::atomic<s64> fake_ns{1000000000000LL};
void fake_clock(timespec *t) {
  const s64 ns = fake_ns.load();
  t->tv_sec = (time_t)(ns / 1000000000);
  t->tv_nsec = (long)(ns % 1000000000);
}
u64 samples_seen;
void rebase_and_read(void *) {
  pc_spu2_open();
  samples_seen = pc_iop_samples;
}
void read_samples(void *) { samples_seen = pc_iop_samples; }

TEST_F(Iop, AudioClockFollowsTheWallClock) {
  zt::StderrCapture quiet;
  spu2_set_clock_for_tests(fake_clock);
  struct Restore {
    ~Restore() { spu2_set_clock_for_tests(nullptr); }
  } restore;
  // The first re-base may come between two steps of a render the old
  // pacing asked for; that render ends, and with the clock standing still
  // nothing more is due, so the count settles (two reads with a step between
  // them differ: two equal ones mean it has). Re-based again there, no
  // render is under way and every count below is exact.
  run(rebase_and_read);
  for (u64 last = samples_seen, i = 0; i < 3000; ++i, last = samples_seen) {
    usleep(20 * 1000);
    run(read_samples);
    if (samples_seen == last) break;
  }
  run(rebase_and_read);
  const u64 s0 = samples_seen;
  // Reads until the count stops at `want` (a hang guard, not a rate), then
  // once more later: with the clock standing still it must not have moved.
  auto settles_at = [&](u64 want) {
    for (int i = 0; i < 3000 && samples_seen - s0 < want; ++i) {
      usleep(10 * 1000);
      run(read_samples);
    }
    usleep(50 * 1000);
    run(read_samples);
    return samples_seen - s0;
  };
  EXPECT_EQ(settles_at(0), 0u) << "the clock did not move: nothing is due";
  fake_ns += 200 * 1000000LL;
  EXPECT_EQ(settles_at(9600), 9600u) << "200 ms at 48 kHz";
  fake_ns += 100 * 1000000LL + 10000;  // 0.48 of a sample more
  EXPECT_EQ(settles_at(14400), 14400u) << "300 ms; the part of a sample waits";
  fake_ns += 1000 * 1000000LL;  // a stall of a second: re-based, one step
  EXPECT_EQ(settles_at(14400 + 2400), 14400u + 2400u);
}

// --- the rest of the kernel calls ------------------------------------------

std::string log_lines_job_text;
void printf_job(void *) {
  iop_printf("abc");
  iop_Kprintf("%s%d", "de", 7);
  iop_printf("\n");
  std::string x(600, 'x');
  iop_printf("%s\n", x.c_str());
  iop_printf("tail");  // waits for its newline
  iop_printf("\n");
}

TEST_F(Iop, PrintfLogsWholeLines) {
  zt::StderrCapture cap;
  run(printf_job);
  std::string err = cap.take();
  std::string want = "[pc] iop: abcde7\n[pc] iop: " + std::string(511, 'x') + "\n[pc] iop: " + std::string(89, 'x') +
                     "\n[pc] iop: tail\n";
  EXPECT_EQ(err, want);
}

s32 misc_results[8];
u8 *mem_block;
char sprint_buf[32];
void misc_job(void *) {
  s32 old = 0;
  int n = 0;
  misc_results[n++] = iop_DisableIntr(9, &old);
  misc_results[n++] = old;
  misc_results[n++] = iop_DisableIntr(9, nullptr);
  misc_results[n++] = iop_EnableIntr(9);
  misc_results[n++] = (s32)iop_QueryMaxFreeMemSize();
  misc_results[n++] = iop_sceSifCheckInit();
  misc_results[n++] = iop_sprintf(sprint_buf, "v%03d", 5);
  misc_results[n++] = iop_RegisterLibraryEntries(nullptr);
  iop_CpuDisableIntr();
  iop_CpuEnableIntr();
  mem_block = (u8 *)iop_AllocSysMemory(0, 100, nullptr);
}

TEST_F(Iop, MemoryInterruptAndPrintCalls) {
  run(misc_job);
  static const s32 want[] = {0, 1, 0, 0, 0x100000, 1, 4, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(misc_results[i], want[i]) << i;
  EXPECT_STREQ(sprint_buf, "v005");
  ASSERT_NE(mem_block, nullptr);
  EXPECT_EQ((uintptr_t)mem_block % 64, 0u);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(mem_block[i], 0) << i;  // raised to 128 and cleared
  EXPECT_EQ(iop_FreeSysMemory(mem_block), 0);
  EXPECT_EQ(iop_AllocSysMemory(0, -1, nullptr), nullptr);
}

// --- EE calls into IOP servers ---------------------------------------------

TEST_F(Iop, CallsReachTheServerOfTheirNumber) {
  struct Case {
    u32 rpc;
    u8 add;  // what the server adds to each byte
  };
  static const Case cases[] = {{zt::RIG_RPC, 1}, {zt::RIG_RPC_SIDE, 2}, {zt::RIG_RPC, 1}};
  for (const Case &c : cases) {
    u8 send[8] = {1, 2, 3, 4, 5, 6, 7, 8}, recv[8] = {};
    ASSERT_EQ(pc_iop_call(c.rpc, zt::RIG_ECHO, send, 8, recv, 8), 0);
    EXPECT_EQ(zt::rig_last.server, c.rpc);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(recv[i], send[i] + c.add) << std::hex << c.rpc;
  }
}

TEST_F(Iop, CallWithoutServerReturnsAtOnceWithTheBufferUntouched) {
  u8 send[4] = {1, 2, 3, 4}, recv[4] = {9, 9, 9, 9};
  int calls = zt::rig_calls.load();
  zt::StderrCapture cap;
  EXPECT_EQ(pc_iop_call(0x7777, 1, send, 4, recv, 4), 0);
  EXPECT_EQ(cap.take(), "[pc] iop: no server for RPC 0x7777\n");
  for (u8 b : recv) EXPECT_EQ(b, 9);
  EXPECT_EQ(zt::rig_calls.load(), calls);
}

// Seventeen EE threads call at once while the IOP holds the first call: 16
// are in flight, the seventeenth fails.
constexpr int CALLERS = 17;
s32 caller_result[CALLERS];
u8 caller_send[CALLERS][16], caller_recv[CALLERS][16];
s32 callers_done;

void caller(void *arg) {
  int i = (int)(intptr_t)arg;
  for (int k = 0; k < 16; ++k) caller_send[i][k] = (u8)(i * 16 + k);
  caller_result[i] = pc_iop_call(zt::RIG_RPC, i == 0 ? zt::RIG_HOLD : zt::RIG_ECHO, caller_send[i], 16,
                                 caller_recv[i], 16);
  if (i == CALLERS - 1) zt::rig_release = true;  // all others are in flight now
  SignalSema(callers_done);
}

s32 ee_thread(void (*entry)(void *), s32 prio) {
  ThreadParam p{};
  p.entry = entry;
  p.initPriority = prio;
  return CreateThread(&p);
}

TEST_F(Iop, SeventeenthCallInFlightFails) {
  callers_done = CreateSema(nullptr);
  zt::StderrCapture cap;
  for (int i = 0; i < CALLERS; ++i) StartThread(ee_thread(caller, 50), (void *)(intptr_t)i);
  for (int i = 0; i < CALLERS; ++i) WaitSema(callers_done);
  std::string err = cap.take();
  EXPECT_NE(err.find("[pc] iop: too many EE calls in flight\n"), std::string::npos) << err;
  for (int i = 0; i < CALLERS - 1; ++i) {
    EXPECT_EQ(caller_result[i], 0) << i;
    if (i == 0) continue;  // the held call replies with its bytes as they came
    for (int k = 0; k < 16; ++k) ASSERT_EQ(caller_recv[i][k], (u8)(caller_send[i][k] + 1)) << i;
  }
  EXPECT_EQ(caller_result[CALLERS - 1], -1);
}

// 10,000 calls while the IOP thread idles on the audio clock between them.
std::atomic<bool> calls_finished;
void *watchdog(void *) {
  for (int i = 0; i < 450 && !calls_finished; ++i) usleep(100 * 1000);
  if (!calls_finished) {
    fprintf(stderr, "10,000 IOP calls did not finish within 45 s: the kernels are stuck\n");
    _exit(1);
  }
  return nullptr;
}

constexpr int STRESS_THREADS = 2, STRESS_CALLS = 5000;
s32 stress_done;
int stress_bad;
void stress_caller(void *arg) {
  int id = (int)(intptr_t)arg;
  u8 send[16], recv[16];
  for (int n = 0; n < STRESS_CALLS; ++n) {
    for (int k = 0; k < 16; ++k) send[k] = (u8)(n + k + id * 31);
    memset(recv, 0, sizeof recv);
    if (pc_iop_call(zt::RIG_RPC, zt::RIG_ECHO, send, 16, recv, 16) != 0 || recv[5] != (u8)(send[5] + 1)) ++stress_bad;
  }
  SignalSema(stress_done);
}

TEST_F(Iop, TenThousandCallsWithoutDeadlock) {
  calls_finished = false;
  pthread_t dog;
  ASSERT_EQ(pthread_create(&dog, nullptr, watchdog, nullptr), 0);
  stress_done = CreateSema(nullptr);
  stress_bad = 0;
  int before = zt::rig_calls.load();
  double t0 = now_s();
  for (int i = 0; i < STRESS_THREADS; ++i) StartThread(ee_thread(stress_caller, 40), (void *)(intptr_t)i);
  for (int i = 0; i < STRESS_THREADS; ++i) WaitSema(stress_done);
  double secs = now_s() - t0;
  calls_finished = true;
  pthread_join(dog, nullptr);
  EXPECT_EQ(stress_bad, 0);
  EXPECT_EQ(zt::rig_calls.load() - before, STRESS_THREADS * STRESS_CALLS);
  // That a mail ends the IOP thread's 1 ms idle wait at once is a matter of
  // speed, measured by BM_PcIopCallRoundTrip (bench/game1_sound_bench.cpp);
  // the time is kept for the record only.
  RecordProperty("seconds", std::to_string(secs));
}

}  // namespace

namespace {

// With audio statistics on, a cycle of the IOP thread that took more than
// 20 ms is reported.
TEST(IopProcess, StalledThreadIsReportedWithAudioStatistics) {
  struct Case {
    const char *stats;
    bool reported;
  };
  static const Case cases[] = {{"1", true}, {"0", false}, {nullptr, false}};
  for (const Case &c : cases) {
    zt::RunOptions o;
    o.args = {"iop-stall", "60"};
    if (c.stats) o.env.push_back({"ZORV_PC_AUDIO_STATS", c.stats});
    zt::RunResult r = zt::run(zt::program("zorv_probe"), o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const char *line = "[pc] iop: thread stalled ";
    size_t at = r.err.find(line);
    EXPECT_EQ(at != std::string::npos, c.reported) << r.err;
    if (at == std::string::npos) continue;
    // A loaded host may stall the thread on its own as well: the probe's
    // stall is the longest one said.
    double longest = 0;
    for (; at != std::string::npos; at = r.err.find(line, at + 1)) {
      longest = std::max(longest, atof(r.err.c_str() + at + strlen(line)));
      EXPECT_NE(r.err.find(" ms at sample ", at), std::string::npos) << r.err;
    }
    EXPECT_GE(longest, 55.0) << r.err;
  }
}

}  // namespace
