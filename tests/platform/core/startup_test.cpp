// The start-up of zorvanel1 as a user sees it: first log line, quit signals,
// the timed dump.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "platform/core/core.h"
#include "support/process.h"

namespace {

size_t count_of(const std::string &s, const std::string &what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

struct QuitCase {
  int sig;
  int code;
};

TEST(Startup, FirstLineOnceThenQuitSignalsGive128PlusSignal) {
  static const QuitCase cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
  for (const auto &c : cases) {
    zt::RunOptions o;
    o.signals = {{"waiting for a quit signal", 0, c.sig}};
    auto r = zt::run(zt::program("zorvanel1"), o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, c.code) << r.err;
    EXPECT_EQ(count_of(r.err, std::string("[pc] ") + pc_first_log_line + "\n"), 1u) << r.err;
  }
}

TEST(Startup, TimedDumpEndsWithCodeFour) {
  zt::RunOptions o;
  o.env = {{"ZORV_PC_DUMP_AFTER", "1"}};
  o.timeout_ms = 20000;
  auto r = zt::run(zt::program("zorvanel1"), o);
  EXPECT_EQ(r.exit_code, PC_EXIT_DUMP) << r.err;
  EXPECT_NE(r.err.find("[pc] scheduler: state dump\n"), std::string::npos) << r.err;
  // The kernel is up: the main thread is EE thread 1 at priority 127.
  EXPECT_NE(r.err.find("[pc]   thread  1 prio 127 ready     entry (nil) sema 0 wakeups 0  <- current\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[pc] backtrace: 0x"), std::string::npos) << r.err;
  EXPECT_GE(r.elapsed_ms, 900);
}

TEST(Startup, TimedDumpIgnoresValuesThatAreNotAPositiveNumber) {
  for (const char *v : {"0", "-3", "soon"}) {
    zt::RunOptions o;
    o.env = {{"ZORV_PC_DUMP_AFTER", v}};
    o.signals = {{"waiting for a quit signal", 1500, SIGTERM}};
    auto r = zt::run(zt::program("zorvanel1"), o);
    EXPECT_EQ(r.exit_code, 143) << v << "\n" << r.err;
    EXPECT_EQ(r.err.find("backtrace"), std::string::npos) << v;
  }
}

}  // namespace
