#include "platform/core/diag.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <regex>

#include "support/process.h"

namespace {

TEST(DiagProcess, CrashPrintsReportAndDiesByItsSignal) {
  zt::RunOptions o;
  o.args = {"crash"};
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.term_signal, SIGSEGV) << "exit " << r.exit_code << "\n" << r.err;
  static const std::regex head(
      R"(\n\[pc\] \*\*\* crash: signal 11 \(Segmentation fault\) at address \(nil\), instruction 0x[0-9a-f]+ \(host thread [0-9]+\) \*\*\*\n)");
  EXPECT_TRUE(std::regex_search(r.err, head)) << r.err;
  EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(\[pc\] backtrace:( 0x[0-9a-f]+)+\n)"))) << r.err;
  // addr2line resolved the faulting frame by name, from the program's own path.
  EXPECT_NE(r.err.find("crash_here"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("probe_main.cpp"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[pc] scheduler: state dump\n"), std::string::npos) << r.err;
}

TEST(DiagProcess, UserSignalDumpsAndTheProgramGoesOn) {
  zt::RunOptions o;
  o.args = {"idle"};
  // The second request waits until the first dump is done: one that arrives
  // during a dump is covered by it.
  o.signals = {{"probe idle", 0, SIGUSR1}, {"backtrace:", 300, SIGUSR1}, {"backtrace:", 0, SIGTERM, 2}};
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.term_signal, SIGTERM) << r.err;  // it was still running after the dumps
  size_t dumps = 0;
  for (size_t at = r.err.find("[pc] backtrace:"); at != std::string::npos; at = r.err.find("[pc] backtrace:", at + 1))
    ++dumps;
  EXPECT_EQ(dumps, 2u) << r.err;
  EXPECT_EQ(r.err.find("crash"), std::string::npos);
}

}  // namespace
