// Runs a program of the host (found on PATH, no shell) with its standard
// input from /dev/null and its standard output and error into `log` (a
// file), and waits for it. Plain C++: the launcher's native tests use the
// fixture writers on it too.
#pragma once
#include <string>
#include <vector>

namespace zt {

// True when it exited with 0; `status` (if given) gets the wait status, or
// -1 when it could not be started.
bool run_host_tool(const std::vector<std::string> &argv, const std::string &log, int *status = nullptr);

}  // namespace zt
