// One frame of the field's particle slots: all 192 in use, of the 25 kinds
// in turn, holding all 2,048 particles of the pool between their emitters'
// rings (they outlive the run); every emitter's spawner tries and meets the
// full pool (the first scans it whole each frame), every updater steps its
// particles (`sefRunEmitters` for all slots). The figure is the run's share
// of a 33 ms frame in the thread's CPU time; the target is at most 10 %
// under qemu-i386.
#include <benchmark/benchmark.h>

#include "bench/bench_child.h"
#include "game2/effect/particle_kinds.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_random.h"

namespace {

constexpr double kFrameNs = 33.0e6;
constexpr s32 kKey = 0x100C838E;  // ce200_910

s32 live_particles() {
  s32 n = 0;
  for (s32 h = 1; h <= SEF_POOL_PARTICLES; ++h) n += sef_particle(h).life != 0;
  return n;
}

bool fill(void) {
  _sefBattleMode = 0;
  sefNoiseInit();
  sefResetAll();
  const SefImagePair pairs[SEF_SLOT_EMITTERS] = {};
  for (s32 i = 0; i < SEF_RESOURCE_SLOTS; ++i) {
    const s32 kind = i % SEF_PARTICLE_KINDS;
    SefKindLayout l;
    sef_kind_layout(kind, &l);
    if (!sefCreateResourceSlot(kKey, pairs, kind, nullptr, nullptr, nullptr, l.emitters, i, 0)) return false;
  }
  // Every particle of the pool, dealt round the slots' emitters.
  s32 placed = 0;
  for (s32 round = 0; placed < SEF_POOL_PARTICLES && round < 64; ++round)
    for (ParticleResourceSlot &r : sefResourceTable)
      for (s32 e = 0; e < r.emitterCount && placed < SEF_POOL_PARTICLES; ++e) {
        if (round >= r.ringSize - 1) continue;
        const s32 h = ++placed;
        PoolParticle &p = sef_particle(h);
        p = {};
        p.life = 1.0e9f;
        p.position[3] = p.axisFactors[3] = 1;
        p.scale[0] = p.scale[1] = p.scale[2] = 1;
        p.heading[1] = 0.01f;
        p.kindVector.fall.speed = 0.1f;
        r.emitters[e].ring[round] = u16(h);
      }
  sefRunEmitters(nullptr);
  return placed == SEF_POOL_PARTICLES && live_particles() == SEF_POOL_PARTICLES && sefPoolFull;
}

void BM_SefRunEmitters(benchmark::State &state) {
  if (!fill()) {
    state.SkipWithError("the slots and particles could not be made");
    return;
  }
  double ns = 0;
  for (auto _ : state) {
    const double t0 = bench::cpu_ns();
    sefRunEmitters(nullptr);
    ns += bench::cpu_ns() - t0;
  }
  if (live_particles() != SEF_POOL_PARTICLES) {
    state.SkipWithError("particles ended during the run");
    return;
  }
  state.counters["frame_share"] = ns / (double)state.iterations() / kFrameNs;
  state.counters["particles"] = live_particles();
  sefResetAll();
}
BENCHMARK(BM_SefRunEmitters)->Unit(benchmark::kMicrosecond);

}  // namespace
