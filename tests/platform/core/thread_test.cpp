#include "platform/core/thread.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>

#include "platform/core/types.h"
#include "support/process.h"

namespace {

u32 read_mxcsr() {
  u32 v;
  asm volatile("stmxcsr %0" : "=m"(v));
  return v;
}

void write_mxcsr(u32 v) { asm volatile("ldmxcsr %0" : : "m"(v) : "memory"); }

struct Seen {
  u32 mxcsr;
  int arg;
};

void *report(void *p) {
  Seen *s = (Seen *)p;
  s->mxcsr = read_mxcsr();
  s->arg = 42;
  return p;
}

TEST(Thread, HostThreadsGetMaskedIeeeFloatingPoint) {
  static const struct {
    u32 creator, child;
  } cases[] = {
      {0x9940, 0x1F80},           // the game thread's set-up
      {0x1F80, 0x1F80},           // already IEEE
      {0x9940 | 0x6000, 0x7F80},  // rounding mode is kept
      {0x0000, 0x0680},           // only the three traps get masked
      {0x9940 | 0x21, 0x1FA1},    // pending flags are kept
      {0xFFFF, 0x7FBF},
  };
  u32 outer = read_mxcsr();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.creator);
    Seen seen = {0, 0};
    pthread_t t;
    write_mxcsr(c.creator);
    int rc = pc_pthread_create(&t, nullptr, report, &seen);
    u32 after = read_mxcsr();
    write_mxcsr(outer);
    ASSERT_EQ(rc, 0);
    void *ret = nullptr;
    pthread_join(t, &ret);
    EXPECT_EQ(ret, &seen);
    EXPECT_EQ(seen.arg, 42);
    EXPECT_EQ(seen.mxcsr, c.child) << std::hex;
    EXPECT_EQ(after, c.creator) << std::hex << "the creator's MXCSR is restored";
  }
}

void *own_signal_stack(void *p) {
  sigaltstack(nullptr, (stack_t *)p);
  return nullptr;
}

// Each host thread signals on a stack of its own and hands it back when it
// ends: threads that come and go keep the heap where it was.
TEST(Thread, HostThreadsHaveTheirOwnSignalStackAndHandItBackAtTheirEnd) {
  stack_t mine;
  ASSERT_EQ(sigaltstack(nullptr, &mine), 0);
  constexpr int kThreads = 32;
  const size_t before = mallinfo2().uordblks;
  for (int i = 0; i < kThreads; ++i) {
    stack_t ss{};
    pthread_t t;
    ASSERT_EQ(pc_pthread_create(&t, nullptr, own_signal_stack, &ss), 0);
    pthread_join(t, nullptr);
    EXPECT_EQ(ss.ss_flags, 0) << "thread " << i;
    EXPECT_GE(ss.ss_size, 64u * 1024) << "thread " << i;
    EXPECT_NE(ss.ss_sp, nullptr);
    EXPECT_NE(ss.ss_sp, mine.ss_sp);
  }
  const size_t after = mallinfo2().uordblks;
  // One thread's stack at most may stay in use, never one per thread.
  EXPECT_LT(after, before + 4 * 64 * 1024) << "in use before " << before << ", after " << after;
}

}  // namespace

namespace {

TEST(ThreadProcess, ThreadLocalDataSurviveASignalWhileOtherThreadsRun) {
  zt::RunOptions o;
  o.args = {"tls-signal"};
  auto r = zt::run(zt::program("zorv_probe"), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "handled=3 marker=1\n");
}

}  // namespace
