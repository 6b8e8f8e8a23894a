// The second game's effect math against plain loops of the same work in
// the same run: MMathRotTransPers over 4,096 points against a float loop
// of its arithmetic (target: within 2 times), and 1,000,000
// MMathRandomNext against a plain MT19937 loop (within 1.5 times).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/plain_projection.h"
#include "game2/engine/camera.h"
#include "game2/render/mmath.h"

namespace {

constexpr int DRAWS = 1000000;

using Projection = bench_projection::Projection<sCamera>;
Projection projection() { return Projection(&sCamera::viewportScale, &sCamera::viewportOffset); }

void BM_Game2PlainProject(benchmark::State &state) {
  Projection p = projection();
  bench_projection::run_plain(state, p, false);
}

void BM_Game2MMathRotTransPers(benchmark::State &state) {
  Projection p = projection();
  bench_projection::run_library(state, p, MMathRotTransPers);
}

// A plain MT19937 of its own state, the reference loop.
struct PlainTwister {
  u32 s[624];
  int i = 624;
  explicit PlainTwister(u32 seed) {
    s[0] = seed;
    for (u32 k = 1; k < 624; ++k) s[k] = 1812433253u * (s[k - 1] ^ (s[k - 1] >> 30)) + k;
  }
  u32 next() {
    if (i >= 624) {
      for (int k = 0; k < 624; ++k) {
        const u32 y = (s[k] & 0x80000000u) | (s[(k + 1) % 624] & 0x7FFFFFFFu);
        s[k] = s[(k + 397) % 624] ^ (y >> 1) ^ ((y & 1) ? 0x9908B0DFu : 0);
      }
      i = 0;
    }
    u32 y = s[i++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    return y ^ (y >> 18);
  }
};

void BM_Game2PlainTwister(benchmark::State &state) {
  PlainTwister t(5489);
  u32 sum = 0;
  for (auto _ : state) {
    for (int k = 0; k < DRAWS; ++k) sum += t.next();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * DRAWS);
}

void BM_Game2MMathRandomNext(benchmark::State &state) {
  MMathRandomSeed(5489);
  u32 sum = 0;
  for (auto _ : state) {
    for (int k = 0; k < DRAWS; ++k) sum += MMathRandomNext();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * DRAWS);
}

BENCHMARK(BM_Game2PlainProject);
BENCHMARK(BM_Game2MMathRotTransPers);
BENCHMARK(BM_Game2PlainTwister)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Game2MMathRandomNext)->Unit(benchmark::kMillisecond);

}  // namespace
