// Benchmarks whose threads start once per process run their timed part in a
// child of zorv_bench, started afresh (`zorv_bench --child NAME ARGS...`):
// a forked copy of a process that already runs threads may not start its
// own under qemu-user. The child writes its figures to standard output.
#pragma once
#include <time.h>

#include <string>
#include <vector>

namespace bench {

using child_fn = int (*)(int argc, char **argv);  // argv[0]: the child's name

struct Child {
  Child(const char *name, child_fn fn);
};

// Monotonic seconds, for the children's own timing.
inline double now_s() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// This thread's CPU time in nanoseconds: a loaded machine must not count
// other work.
inline double cpu_ns() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

// Runs `zorv_bench --child ARGS...` (under the emulator where the tests use
// one) and reads the numbers it printed; false, with its error output in
// `err`, unless it exited 0.
bool run_child(const std::vector<std::string> &args, std::vector<double> *figures, std::string *err);

// In a child: the software GS with `workers` on this thread's GIF stream;
// then `frames` plays of a packet of `qwords` quadwords, each waited for,
// its seconds printed a line each (with_cpu: then this thread's and the
// process's CPU seconds on the same line) (gs_soft_raster_bench.cpp).
void soft_gs_start(int workers);
void print_soft_frames(const void *data, unsigned qwords, int frames, bool with_cpu = false);

}  // namespace bench
