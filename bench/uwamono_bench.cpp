// The player's per-frame slide check against 64 box map objects, none of
// them touched, against a plain loop of the same 64 distance tests.
// Target: BM_NyuruAgainst64Boxes at most 3 times BM_Plain64DistanceTests.
#include <benchmark/benchmark.h>

#include <cmath>

#include "game1/field/uwamono.h"
#include "support/console_memory.h"

namespace {

// Both benchmarks lay the same grid of boxes into the global MapUnit table and then time one pass
// over it, either HitCheckMapUnitWithNyuru for a single actor or an inline distance loop.
// place_boxes has to succeed first, and because the table outlives a run, each finished run calls
// MAP_initUnit again.
bool place_boxes() {
  if (!zt::console_windows()) return false;
  MAP_initUnit();
  for (int i = 0; i < MAP_UNIT_COUNT; i++) {
    sMapUnit &u = MapUnit[i];
    u.id = (s16)(0x7001 + (i & 7));
    u.index = (u8)i;
    u.flags = UNIT_F_OBJECT;
    u.uwa.shape = UWA_SHAPE_BOX;
    u.half_size = {0.5f, 1, 0.5f, 0};
    // Eight boxes to a row, 3 apart: unit 10 stands at x = 2 * 3 + 2 = 8, z = 1 * 3 + 2 = 5.
    u.position = {(f32)(i % 8) * 3 + 2, 0, (f32)(i / 8) * 3 + 2, 1};
    u.rotation[1] = 0.3f * (f32)i;
    map_unit_matrix(&u, &u.world, false);
    u.collision = &u.world;
  }
  return true;
}

void BM_NyuruAgainst64Boxes(benchmark::State &state) {
  if (!place_boxes()) return state.SkipWithError("no console memory");
  sActor chr{};
  chr.radius = 0.3f;
  chr.position = {0.5f, 0, 0.5f, 1};
  chr.frame_move = {0.05f, 0, 0.05f, 0};
  for (auto _ : state) benchmark::DoNotOptimize(HitCheckMapUnitWithNyuru(&chr));
  MAP_initUnit();
}
BENCHMARK(BM_NyuruAgainst64Boxes);

void BM_Plain64DistanceTests(benchmark::State &state) {
  if (!place_boxes()) return state.SkipWithError("no console memory");
  ZglVector p = {0.5f, 0, 0.5f, 1};
  for (auto _ : state) {
    // Makes the compiler take p as changed on each pass, so the distances can't be computed once
    // and reused.
    benchmark::DoNotOptimize(p);
    int n = 0;
    for (const sMapUnit &u : MapUnit) {
      const f32 dx = p.x - u.position.x, dz = p.z - u.position.z;
      n += sqrtf(dx * dx + dz * dz) < u.half_size.x + 0.3f;
    }
    benchmark::DoNotOptimize(n);
  }
  MAP_initUnit();
}
BENCHMARK(BM_Plain64DistanceTests);

}  // namespace
