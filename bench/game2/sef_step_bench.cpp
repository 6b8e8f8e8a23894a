// One frame's effect data step of the second game: 64 records, each with
// one line of three endless instances (all 192 of the pool), holding the
// 1,099 particles the ring lends at once between them, each particle's
// scale, colour and direction tracks stepped and its motion taken; every
// instance's burst is tried (and refused by the full ring). The figure is
// the step's share of a 33 ms frame in the thread's CPU time (the machine
// is shared); the target is at most 10 % under qemu-i386.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_child.h"
#include "game2/effect/effect_file.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_random.h"
#include "support/game2_effect.h"

namespace {

constexpr double kFrameNs = 33.0e6;
constexpr s32 kInstancesEach = 3;

std::string data;
SefLine lines[SEF_RECORD_COUNT];

s32 live_particles() { return (_ptAlloc.take - _ptAlloc.put + SEF_PARTICLE_COUNT) % SEF_PARTICLE_COUNT; }

void frame(s32 f) {
  for (s32 i = 0; i < SEF_RECORD_COUNT; ++i) {
    sefCurrentRecord = &pcSefScheduler[i];
    sefExecEffectData(&lines[i], f);
  }
  sefCurrentRecord = nullptr;
}

bool fill(void) {
  sefNoiseInit();
  sefAtanTableInit();
  sevInitPtAllocator();
  sefClearLineDataRecords();
  std::memset(&sefRequestFrames, 0, sizeof sefRequestFrames);
  sefPointTimeScale = 1.0f;
  const std::vector<zt::Game2EffectInstance> three(kInstancesEach,
                                                    {.end = 0, .per_burst = 6, .interval = 1, .life = 2048});
  u16 seq = 0;
  data = zt::game2_effect_lines(three, &seq).bytes();
  for (s32 i = 0; i < SEF_RECORD_COUNT; ++i) {
    EffectScheduler &r = pcSefScheduler[i];
    std::memset(static_cast<void *>(&r), 0, sizeof r);
    r.loadTag = data.data();
    r.mapperIndex = 1;
    sefInitEffectData(&lines[i], data.data() + seq * 2, 0);
  }
  for (s32 f = 0; f < 3; ++f) frame(f);
  return sef_data_instances_used() == SEF_LINE_DATA_COUNT && live_particles() == SEF_PARTICLE_COUNT - 1;
}

void BM_EffectDataStep(benchmark::State &state) {
  if (!fill()) {
    state.SkipWithError("the instances and particles could not be made");
    return;
  }
  double ns = 0;
  s32 f = 3;
  for (auto _ : state) {
    const double t0 = bench::cpu_ns();
    frame(f++ % 1000 + 3);
    ns += bench::cpu_ns() - t0;
  }
  if (live_particles() != SEF_PARTICLE_COUNT - 1 || sef_data_instances_used() != SEF_LINE_DATA_COUNT) {
    state.SkipWithError("instances or particles ended during the run");
    return;
  }
  state.counters["frame_share"] = ns / (double)state.iterations() / kFrameNs;
  state.counters["particles"] = live_particles();
  state.counters["instances"] = sef_data_instances_used();
}
BENCHMARK(BM_EffectDataStep)->Unit(benchmark::kMicrosecond);

}  // namespace
