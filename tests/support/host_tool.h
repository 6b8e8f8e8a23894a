// Runs a program of the host (found on PATH, no shell) with its standard
// input from /dev/null and its standard output and error into `log` (a
// file), and waits for it. Plain C++: the launcher's native tests use the
// fixture writers on it too.
#pragma once
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace zt {

// Variables given to the program over the inherited environment (each
// replaces an inherited one of the same name).
using HostToolEnv = std::vector<std::pair<std::string, std::string>>;

// The inherited environment ("NAME=value" each) without the variables
// `given` replaces and those `drop` (if given) turns away, then `given`.
std::vector<std::string> environment_with(const HostToolEnv &given, bool (*drop)(const char *var) = nullptr);

// True when it exited with 0; `status` (if given) gets the wait status, or
// -1 when it could not be started.
bool run_host_tool(const std::vector<std::string> &argv, const std::string &log, int *status = nullptr,
                   const HostToolEnv &env = {});

// In a child just forked from `parent`: dies with the thread that forked
// it, so a test killed at its time limit leaves no program running.
// Async-signal-safe.
void die_with_parent(pid_t parent);

}  // namespace zt
