// One frame's particle work: 32 emitters holding 1,023 particles between
// them (all the pool lends), each particle's colour, size, pull and speed
// tracks stepped, its world matrix made and its motion taken once, with
// gravity and a floor. The figure is the update's share of a 33 ms frame
// (thread CPU time: the machine is shared); the target is at most 10 %
// under qemu-i386.
#include <benchmark/benchmark.h>
#include <cstring>

#include "bench/bench_child.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef_line.h"
#include "game1/effect/sef_particle.h"
#include "support/console_memory.h"

namespace {

constexpr double kFrameNs = 33.0e6;
constexpr int kEmitters = 32, kEach = 32;

// Keys that loop back to their first key at frame 60, so that they never end.
const u16 kColour[] = {0, 0, 0, 0, 0, 0, 0, 64, 128, 32, 0xFFFF, 60, 128, 64, 0, 0, 1024, 0, 0, 0, 0xFFFF};
const u16 kSize[] = {0, 100, 100, 100, 0xFFFF, 60, 300, 300, 300, 0, 1024, 0, 0, 0, 0xFFFF};
const u16 kPull[] = {0, 0, 0xFFFF, 60, 5, 0, 1024, 0, 0xFFFF};
const u16 kDirection[] = {2, 1024, 0, 1, 1, 0xFFFF};
const u16 kSpeed[] = {50, 0, 10, 0xFFFF, 60, 30, 0, 1024, 0, 0xFFFF};

SefTrack track(const u16 *words, size_t count, u32 head) { return {words, words + head, (u32)(2 * (count - head))}; }

bool fill(void) {
  sef_particles_init();
  sef_lines_init();
  memset(&_battleData, 0, sizeof _battleData);
  memset(&_battleActor, 0, sizeof _battleActor);
  for (int e = 0; e < kEmitters; ++e) {
    SefEmitter &m = _lineData[e];
    m.state = SEF_EM_USED;
    for (s16 &p : m.list) p = -1;
    m.lifetime = SEF_AGE_MAX;
    m.particle[SEF_PT_SCALE_COLOUR] = track(kColour, sizeof kColour / 2, 4);
    m.particle[SEF_PT_SIZE] = track(kSize, sizeof kSize / 2, 0);
    m.particle[SEF_PT_PULL] = track(kPull, sizeof kPull / 2, 0);
    m.track[SEF_TR_PARTICLE_DIR] = track(kDirection, sizeof kDirection / 2, 1);
    m.particleDirCode = 2;
    m.track[SEF_TR_SPEED] = track(kSpeed, sizeof kSpeed / 2, 1);
    m.gravity = 0.001f;
    m.bounce = 50.0f;
    m.height = -10.0f;
    for (int k = 0; k < kEach; ++k)
      if (sefCreateParticle(&m, -1) < 0 && sef_particles_live() < SEF_PARTICLES - 1) return false;
  }
  return sef_particles_live() == SEF_PARTICLES - 1;
}

void BM_ParticleFrame(benchmark::State &state) {
  if (!zt::console_windows() || !fill()) {
    state.SkipWithError("the particles could not be made");
    return;
  }
  double ns = 0;
  for (auto _ : state) {
    const double t0 = bench::cpu_ns();
    s32 live = 0;
    for (int e = 0; e < kEmitters; ++e) {
      SefEmitter &m = _lineData[e];
      _gravity = m.gravity, _height = m.height, _colision = m.bounce * 0.01f;
      live += sefExecLineLocalData(&m);
    }
    benchmark::DoNotOptimize(live);
    ns += bench::cpu_ns() - t0;
  }
  if (sef_particles_live() != SEF_PARTICLES - 1) {
    state.SkipWithError("particles ended during the run");
    return;
  }
  state.counters["frame_share"] = ns / (double)state.iterations() / kFrameNs;
  state.counters["particles"] = sef_particles_live();
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
