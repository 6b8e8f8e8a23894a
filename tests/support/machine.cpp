#include "support/machine.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/program.h"
#include "platform/machine.h"

extern char **environ;

namespace zt {

namespace {

std::vector<std::string> start_environment;
std::string start_folder;
// The host main thread's floating-point mode (code under test sets the
// console's flush-to-zero on the thread it runs on).
u32 start_mxcsr;

std::vector<std::string> environment_now() {
  std::vector<std::string> now;
  for (char **e = environ; e && *e; ++e) now.emplace_back(*e);
  return now;
}

std::string name_of(const std::string &entry) { return entry.substr(0, entry.find('=')); }

// Variables a test set or changed go back; those it added go. Only the
// host main thread touches the environment here, with the machine's
// threads stopped.
void restore_environment() {
  const std::vector<std::string> now = environment_now();
  if (now == start_environment) return;
  for (const std::string &e : now) {
    const std::string name = name_of(e);
    bool kept = false;
    for (const std::string &s : start_environment) kept = kept || name_of(s) == name;
    if (!kept) unsetenv(name.c_str());
  }
  for (const std::string &s : start_environment) {
    const size_t eq = s.find('=');
    if (eq == std::string::npos) continue;
    const char *v = getenv(s.substr(0, eq).c_str());
    if (!v || s.compare(eq + 1, std::string::npos, v) != 0) setenv(s.substr(0, eq).c_str(), s.c_str() + eq + 1, 1);
  }
}

void game_part() {
  pc_game_data_restore();
  _mm_setcsr(start_mxcsr);
  restore_environment();
  if (!start_folder.empty() && chdir(start_folder.c_str()) != 0) perror(start_folder.c_str());
}

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override { machine_reset(); }
};

}  // namespace

void machine_setup(const PcGameData *libs, int count) {
  pc_ovl_snapshot();
  pc_game_data_snapshot(libs, count);
  start_environment = environment_now();
  start_mxcsr = _mm_getcsr();
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd)) start_folder = cwd;
  pc_machine_set_game_part(game_part);
  // Only to time the suite against its run without the reset (bench/README.md):
  // a whole test program needs the reset to pass.
  const char *off = getenv("ZORV_TEST_NO_RESET");
  if (off && *off == '1') return;
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
}

void machine_reset() { pc_machine_reset_for_tests(); }

}  // namespace zt
