#include "platform/core/thread.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>

#include "platform/console/types.h"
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

extern "C" int pc_tls_lock;

thread_local int tls_marker = 7;
volatile sig_atomic_t handled_with_lock_held;

void leaving_handler(int, siginfo_t *, void *context) {
  PcSignalScope scope(context);
  handled_with_lock_held = handled_with_lock_held + 1;
}

void plain_handler(int) {
  PcSignalScope scope;
  handled_with_lock_held = handled_with_lock_held + 1;
}

// The descriptor lock held by a thread that never lets it go (as one
// creating a thread does while it waits inside the C library for a lock the
// interrupted code holds): both ways out of a handler still end, leave the
// lock as they found it, and the thread's own TLS stays its own.
TEST(Thread, AHandlerDoesNotWaitForeverForTheDescriptorLock) {
  struct sigaction leave{}, plain{}, old_usr1{}, old_usr2{};
  leave.sa_sigaction = leaving_handler;
  leave.sa_flags = SA_SIGINFO;
  plain.sa_handler = plain_handler;
  ASSERT_EQ(sigaction(SIGUSR1, &leave, &old_usr1), 0);
  ASSERT_EQ(sigaction(SIGUSR2, &plain, &old_usr2), 0);
  handled_with_lock_held = 0;
  __atomic_store_n(&pc_tls_lock, 1, __ATOMIC_RELEASE);
  raise(SIGUSR1);
  raise(SIGUSR2);
  const int held_after = __atomic_load_n(&pc_tls_lock, __ATOMIC_ACQUIRE);
  __atomic_store_n(&pc_tls_lock, 0, __ATOMIC_RELEASE);
  sigaction(SIGUSR1, &old_usr1, nullptr);
  sigaction(SIGUSR2, &old_usr2, nullptr);
  EXPECT_EQ(handled_with_lock_held, 2);
  EXPECT_EQ(held_after, 1) << "a handler let go of a lock it never took";
  EXPECT_EQ(tls_marker, 7);
  // With the lock free again a handler takes and gives it back.
  ASSERT_EQ(sigaction(SIGUSR1, &leave, &old_usr1), 0);
  raise(SIGUSR1);
  sigaction(SIGUSR1, &old_usr1, nullptr);
  EXPECT_EQ(handled_with_lock_held, 3);
  EXPECT_EQ(__atomic_load_n(&pc_tls_lock, __ATOMIC_ACQUIRE), 0);
  EXPECT_EQ(tls_marker, 7);
}

TEST(ThreadProcess, ThreadLocalDataSurviveASignalWhileOtherThreadsRun) {
  zt::RunOptions o;
  o.args = {"tls-signal"};
  auto r = zt::run(zt::program("zorv_probe"), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "handled=3 marker=1\n");
}

}  // namespace
