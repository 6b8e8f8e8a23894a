// Benchmarks whose threads start once per process run their timed part in a
// child of zorv_bench, started afresh (`zorv_bench --child NAME ARGS...`):
// a forked copy of a process that already runs threads may not start its
// own under qemu-user. The child writes its figures to standard output.
#pragma once

namespace bench {

using child_fn = int (*)(int argc, char **argv);  // argv[0]: the child's name

struct Child {
  Child(const char *name, child_fn fn);
};

}  // namespace bench
