// zorv_bench's main: Google Benchmark's, and the children of benchmarks that
// need a process of their own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "bench/bench_child.h"
#include "support/process.h"

namespace bench {

namespace {

std::map<std::string, child_fn> &children() {
  static std::map<std::string, child_fn> table;
  return table;
}

std::string link_of(const char *path) {
  char b[4096];
  const ssize_t n = readlink(path, b, sizeof b - 1);
  return n > 0 ? std::string(b, (size_t)n) : std::string();
}

// The program this process runs and, under user-mode emulation, the
// emulator running it: there /proc/self/exe names the program, while the
// thread's own link names what the kernel really started. The children run
// the way the parent does, whatever the build found.
struct Self {
  std::string exe, emulator;
  Self() {
    exe = link_of("/proc/self/exe");
    const std::string real = link_of("/proc/thread-self/exe");
    if (!real.empty() && !exe.empty() && real != exe) emulator = real;
    if (exe.empty()) exe = zt::program("zorv_bench");
  }
};

const Self &self() {
  static const Self s;
  return s;
}

}  // namespace

Child::Child(const char *name, child_fn fn) { children()[name] = fn; }

bool run_child(const std::vector<std::string> &args, std::vector<double> *figures, std::string *err) {
  zt::RunOptions o;
  o.build_emulator = false;
  std::string path = self().exe;
  if (!self().emulator.empty()) {
    o.args.push_back(path);
    path = self().emulator;
  }
  o.args.push_back("--child");
  o.args.insert(o.args.end(), args.begin(), args.end());
  o.timeout_ms = 600000;
  zt::RunResult r = zt::run(path, o);
  figures->clear();
  for (const char *p = r.out.c_str(); *p;) {
    char *end = nullptr;
    const double v = strtod(p, &end);
    if (end == p) break;
    figures->push_back(v);
    p = end;
  }
  *err = "exit " + std::to_string(r.exit_code) + ": " + r.err;
  return r.exit_code == 0;
}

}  // namespace bench

int main(int argc, char **argv) {
  if (argc >= 3 && strcmp(argv[1], "--child") == 0) {
    auto it = bench::children().find(argv[2]);
    if (it == bench::children().end()) {
      fprintf(stderr, "zorv_bench: no child %s\n", argv[2]);
      return 2;
    }
    return it->second(argc - 2, argv + 2);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("zorv_bench", bench::self().emulator.empty() ? "runs natively, and so do its children"
                                                                           : "runs under " + bench::self().emulator +
                                                                                 ", and so do its children");
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
