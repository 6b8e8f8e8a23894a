#include "platform/core/prof.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/thread.h"
#include "platform/device/device.h"
#include "support/process.h"

namespace {

std::string temp_path(const char *name) {
  return std::string(testing::TempDir()) + "/" + name + "_" + std::to_string(getpid());
}

std::vector<pc_prof_record> read_records(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size() % 8, 0u);
  std::vector<pc_prof_record> out(bytes.size() / 8);
  if (!out.empty()) memcpy(out.data(), bytes.data(), out.size() * 8);
  return out;
}

// A sample of a context no signal return resumes: the leave path it was
// handed is taken back.
void sample_at(u32 ip) {
  ucontext_t uc{};
  uc.uc_mcontext.gregs[REG_EIP] = (greg_t)ip;
  pc_prof_handler(SIGPROF, nullptr, &uc);
  pc_signal_leave_undo_for_tests(&uc);
}

TEST(Prof, KeepsOnlySamplesInsideTheVsyncRange) {
  std::string path = temp_path("range.prof");
  ASSERT_TRUE(pc_prof_prepare(path.c_str(), 100, 200));
  while (pc_vsync_counter() < 250) {
    u32 v = pc_vsync_counter();
    sample_at(0x08000000u + v);
    pc_vsync_raise();
  }
  pc_prof_write();
  auto recs = read_records(path);
  ASSERT_EQ(recs.size(), 101u);  // 100..200, both ends included
  EXPECT_EQ(recs.front().ip, 0x08000000u + 100);
  EXPECT_EQ(recs.back().ip, 0x08000000u + 200);
  EXPECT_EQ(recs.front().tid, (u32)syscall(SYS_gettid));
  remove(path.c_str());
}

TEST(Prof, StoresAtMostTheCapacityAndWritesThatMany) {
  std::string path = temp_path("full.prof");
  ASSERT_TRUE(pc_prof_prepare(path.c_str(), 0, 0xFFFFFFFFu));
  __atomic_store_n(&pc_prof_n, PC_PROF_CAPACITY - 2, __ATOMIC_RELAXED);
  for (u32 i = 0; i < 5; ++i) sample_at(0x1000 + i);
  EXPECT_EQ(pc_prof_n, PC_PROF_CAPACITY + 3);  // claims go on past the end
  pc_prof_write();
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ((u64)st.st_size, (u64)PC_PROF_CAPACITY * 8);
  EXPECT_EQ(pc_prof_buf[PC_PROF_CAPACITY - 1].ip, 0x1001u);
  remove(path.c_str());
}

// The handler's return goes through the leave path that sets the thread's
// own TLS segment (under qemu-user the return reloads %gs from a table all
// threads share); the interrupted address is kept and given back in order.
TEST(Prof, HandlerLeavesThroughTheTlsPathAndKeepsTheInterruptedAddress) {
  ASSERT_TRUE(pc_prof_prepare("/nonexistent-dir/x.prof", 0, 0xFFFFFFFFu));
  ucontext_t outer{}, inner{};
  outer.uc_mcontext.gregs[REG_EIP] = (greg_t)0x08123456;
  pc_prof_handler(SIGPROF, nullptr, &outer);
  EXPECT_EQ((u32)outer.uc_mcontext.gregs[REG_EIP], (u32)(uintptr_t)pc_signal_resume);
  // A handler nested in the leave path keeps its own address on top.
  inner.uc_mcontext.gregs[REG_EIP] = (greg_t)((uintptr_t)pc_signal_resume + 3);
  pc_prof_handler(SIGPROF, nullptr, &inner);
  EXPECT_EQ((u32)inner.uc_mcontext.gregs[REG_EIP], (u32)(uintptr_t)pc_signal_resume);
  ASSERT_TRUE(pc_signal_leave_undo_for_tests(&inner));
  EXPECT_EQ((u32)inner.uc_mcontext.gregs[REG_EIP], (u32)(uintptr_t)pc_signal_resume + 3);
  ASSERT_TRUE(pc_signal_leave_undo_for_tests(&outer));
  EXPECT_EQ((u32)outer.uc_mcontext.gregs[REG_EIP], 0x08123456u);
  EXPECT_FALSE(pc_signal_leave_undo_for_tests(&outer)) << "nothing more was kept";

  // A single step must run the interrupted instruction itself.
  ucontext_t step{};
  step.uc_mcontext.gregs[REG_EIP] = (greg_t)0x08123456;
  step.uc_mcontext.gregs[REG_EFL] = 0x302;
  pc_prof_handler(SIGPROF, nullptr, &step);
  EXPECT_EQ((u32)step.uc_mcontext.gregs[REG_EIP], 0x08123456u);
}

TEST(Prof, UnwritablePathIsSilentlyIgnored) {
  ASSERT_TRUE(pc_prof_prepare("/nonexistent-dir/x.prof", 0, 0xFFFFFFFFu));
  sample_at(1);
  pc_prof_write();  // nothing to check but that it returns
}

TEST(ProfProcess, ProfiledRunWritesEightByteRecords) {
  std::string path = temp_path("run.prof");
  remove(path.c_str());
  zt::RunOptions o;
  o.args = {"spin", "1.5"};
  o.env = {{"ZORV_PC_PROFILE", path}};
  auto r = zt::run(zt::program("zorv_probe"), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto recs = read_records(path);
  EXPECT_GT(recs.size(), 100u);
  for (const auto &rec : recs) {
    EXPECT_NE(rec.ip, 0u);
    EXPECT_NE(rec.tid, 0u);
  }
  remove(path.c_str());
}

// Threads spinning on their own thread-local data while the profiler's
// 1 kHz signal lands on all of them: under qemu-user a handler's return
// reloaded %gs from a descriptor another thread had just written, and the
// thread went on with that thread's TLS (the profiled game died of it).
TEST(ProfProcess, ThreadsKeepTheirOwnTlsWhileProfiled) {
  std::string path = temp_path("tls.prof");
  remove(path.c_str());
  zt::RunOptions o;
  o.args = {"tls-spin", "3", "6"};
  o.env = {{"ZORV_PC_PROFILE", path}};
  o.timeout_ms = 120000;  // a hang guard
  auto r = zt::run(zt::program("zorv_probe"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "threads=6 wrong=0\n") << r.err;
  auto recs = read_records(path);
  std::set<u32> tids;
  for (const auto &rec : recs) tids.insert(rec.tid);
  EXPECT_GT(tids.size(), 1u) << "the samples landed on one thread only";
  remove(path.c_str());
}

TEST(ProfProcess, TimedDumpWritesTheProfileBeforeEnding) {
  std::string path = temp_path("dump.prof");
  remove(path.c_str());
  zt::RunOptions o;
  o.env = {{"ZORV_PC_PROFILE", path}, {"ZORV_PC_DUMP_AFTER", "1"}, {"ZORV_PC_NO_RETAIL_FILL", "1"}};
  auto r = zt::run(zt::program("zorvanel1"), o);
  EXPECT_EQ(r.exit_code, 4) << r.err;
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size % 8, 0);
  remove(path.c_str());
}

}  // namespace
