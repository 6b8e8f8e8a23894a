// Starts a built program (under the emulator where the host needs one) with
// a given environment, and collects its exit status and standard error.
#pragma once
#include <signal.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zt {

struct RunOptions {
  std::vector<std::string> args;
  // Added to a clean ZORV_-free environment (replacing inherited variables
  // of the same names), which runs headless (ZORV_PC_HEADLESS=1) and without
  // audio (ZORV_PC_NO_AUDIO=1, SDL_AUDIODRIVER=dummy) unless the test gives
  // those variables itself.
  std::vector<std::pair<std::string, std::string>> env;
  std::string cwd;                                        // empty: the test's own
  int timeout_ms = 30000;                                 // then SIGKILL, `timed_out` set
  // false: the path starts as given, not under the build's emulator (a
  // caller that found its own puts it first itself).
  bool build_emulator = true;
  // Signals sent in order: each once standard error contains `when` (if
  // given) `times` times, `ready` (if given) holds, and at least `after_ms`
  // after the previous signal (the first: after start). Then `act` (if
  // given) runs and `sig` (unless 0) is sent. `ready` is asked about every
  // 50 ms with the standard error so far: a test steps a program through a
  // control file by what it has done, not by how long it took.
  // Asked (if given) at every look, whichever signal is next, with the
  // standard error and output so far: for what a test does all along.
  std::function<void(const std::string &err, const std::string &out)> watch;
  struct Signal {
    std::string when;
    int times = 1;
    int after_ms = 0;
    int sig = SIGTERM;
    std::function<bool(const std::string &err)> ready;
    // Also asked (if given), with the standard output so far as well.
    std::function<bool(const std::string &err, const std::string &out)> ready_with_out;
    std::function<void()> act;
    Signal(std::string w = "", int after = 0, int s = SIGTERM, int n = 1) : when(std::move(w)), times(n), after_ms(after), sig(s) {}
  };
  std::vector<Signal> signals;
};

struct RunResult {
  int exit_code = -1;    // -1 when it died by a signal
  int term_signal = 0;   // the signal that ended it, or 0
  bool timed_out = false;
  std::string err;
  std::string out;
  long elapsed_ms = 0;
  int pid = 0;  // of the started process
};

// The program gets descriptors 0 to 2 only, whatever the test process holds.
// Path of a program in the build folder, e.g. program("zorvanel1").
std::string program(const std::string &name);
RunResult run(const std::string &path, const RunOptions &opts = {});

}  // namespace zt
