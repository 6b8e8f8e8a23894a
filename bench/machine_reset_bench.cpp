// The machine reset before each test against what a test costs anyway when
// ctest runs it: the test program started for that one test. Both run the
// first game's test program (the larger game data to restore) on one test
// that does next to nothing; the figure is the children's CPU time, so a
// loaded machine does not count other work.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "support/process.h"

namespace {

constexpr const char *kTest = "--gtest_filter=Clock.SecondsSince2000AndBack";

double children_cpu_s() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return (double)u.ru_utime.tv_sec + (double)u.ru_utime.tv_usec * 1e-6 + (double)u.ru_stime.tv_sec +
         (double)u.ru_stime.tv_usec * 1e-6;
}

// The test program's CPU seconds for the test run `repeats` times in one
// process (each repeat is one more reset); negative when it failed.
double test_program_cpu(int repeats) {
  zt::RunOptions o;
  o.args = {kTest, "--gtest_repeat=" + std::to_string(repeats)};
  o.timeout_ms = 120000;
  const double before = children_cpu_s();
  const zt::RunResult r = zt::run(zt::program("tests/zorv_game1_tests"), o);
  if (r.exit_code != 0) return -1;
  return children_cpu_s() - before;
}

// One test in a process of its own: start-up, the snapshot, one reset on
// untouched memory, the test, the exit.
void BM_OneTestInItsOwnProcess(benchmark::State &state) {
  for (auto _ : state) {
    const double s = test_program_cpu(1);
    if (s < 0) {
      state.SkipWithError("the test program failed");
      return;
    }
    state.SetIterationTime(s);
  }
}
BENCHMARK(BM_OneTestInItsOwnProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Each further test of a whole program run: one reset of the machine once
// used, and the same test.
void BM_OneMoreResetAndTest(benchmark::State &state) {
  constexpr int kRepeats = 101;
  for (auto _ : state) {
    const double one = test_program_cpu(1), many = test_program_cpu(kRepeats);
    if (one < 0 || many < 0) {
      state.SkipWithError("the test program failed");
      return;
    }
    state.SetIterationTime((many - one) / (kRepeats - 1));
  }
}
BENCHMARK(BM_OneMoreResetAndTest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
