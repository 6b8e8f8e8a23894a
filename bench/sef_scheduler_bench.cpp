// One frame's step of the effect schedulers with all 128 running, each
// playing 32 started lines whose timetable entry is still to open (the
// emitters' work is measured by sef_particle_bench). The figure is the step's
// share of a 33 ms frame (thread CPU time: the machine is shared); the
// target is at most 10 % under qemu-i386.
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>

#include "bench/bench_child.h"
#include "bench/effect_bench.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "support/console_memory.h"
#include "support/effect_file.h"

namespace {

constexpr double kFrameNs = 33.0e6;

// 128 schedulers of 32 running lines over fresh effect memory; false when
// one could not be created.
bool start_all(void) {
  bench::effect_schedulers_start();
  zt::EffectScriptData d;
  d.words = {0, 0, 0, 0, 0, 0};
  const uint16_t emitters = 1;  // a non-zero emitter-table word: the entry is one
  const uint16_t tt = d.add(zt::effect_timetable({{1023, 1023, emitters}}));  // never reached
  std::vector<zt::EffectLineDesc> lines(SEF_LINES);
  for (int i = 0; i < SEF_LINES; ++i) lines[i] = {(uint16_t)i, tt, 0xFFFF};
  const uint16_t table = d.add(zt::effect_table(lines));
  const std::string bytes = d.bytes();
  u8 *script = (u8 *)smAlloc((s32)bytes.size());
  if (!script) return false;
  memcpy(script, bytes.data(), bytes.size());
  EffectRequest r;
  memset(&r, 0, sizeof r);
  r.eftNo = 2001;
  for (int i = 0; i < SEF_SCHEDULERS; ++i)
    if (sefCreateScheduler(script + 2 * table, &r, nullptr, script, -1) < 0) return false;
  return true;
}

void BM_SchedulerFrame(benchmark::State &state) {
  if (!zt::console_windows() || !start_all()) {
    state.SkipWithError("the schedulers could not be started");
    return;
  }
  // Past the lines' start frames, so that every line is active.
  for (int f = 0; f < SEF_LINES; ++f) sefExecScheduler();
  double ns = 0;
  for (auto _ : state) {
    const double t0 = bench::cpu_ns();
    benchmark::DoNotOptimize(sefExecScheduler());
    ns += bench::cpu_ns() - t0;
  }
  for (const EffectScheduler &s : _scheduler)
    for (const EffectLine &l : s.lines)
      if (!s.table || !l.data) {
        state.SkipWithError("a scheduler or a line ended during the run");
        return;
      }
  state.counters["frame_share"] = ns / (double)state.iterations() / kFrameNs;
  state.counters["lines"] = SEF_SCHEDULERS * SEF_LINES;
}
BENCHMARK(BM_SchedulerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
