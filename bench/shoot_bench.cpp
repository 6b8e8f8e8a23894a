// The aim over 64 aimable map objects, every one in reach: its time and
// the projections it costs, against 64 plain projections of the same
// centres. Target: the aim at most 2 times the 64 projections, in the same
// run.
#include <benchmark/benchmark.h>

#include <cstring>

#include "game1/engine/matrix_stack.h"
#include "game1/engine/studio.h"
#include "game1/field/shoot.h"
#include "game1/field/uwamono.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/vu0.h"
#include "support/console_memory.h"

namespace {

// Static storage, because GameLoopState.player keeps pointing here after place_targets returns;
// both benchmarks set that pointer back to null when they finish.
sActor player;

// Builds the scene both benchmarks share, so the aim and the plain projections work on the same
// centres. False means there is no console memory and nothing was set up.
bool place_targets() {
  if (!zt::console_windows()) return false;
  memset(&pc_vu0, 0, sizeof pc_vu0);
  // On the hardware vf0 is the constant (0, 0, 0, 1); the memset has just cleared its w.
  pc_vu0.vf[0][3] = 1.0f;
  zglStudioChange(0);
  sCamera *c = zglStudioGetCamera2(0);
  c->world_to_clip = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -1, -1}, {0, 0, -0.2f, 0}}};
  c->screen_scale = {256, -224, -1000, 0};
  c->screen_offset = {2048, 2048, 5000, 0};
  MAP_initUnit();
  for (int i = 0; i < MAP_UNIT_COUNT; i++) {
    sMapUnit *u = Unit_CreateUwamono(-1, 0x7001);
    u->uwa.type = UWA_TRAP;
    // Rows of eight: unit 0 stands at x -1.0, z -1.0 and unit 63 at x 1.1, z -2.4. That last one
    // is about 2.64 from the player at the origin, inside the shootRange of 3.
    u->position = {(f32)(i % 8) * 0.3f - 1.0f, 0, -1.0f - (f32)(i / 8) * 0.2f, 1};
    u->update(u);
  }
  player.position = {0, 0, 0, 1};
  GameLoopState.player = &player;
  GameLoopState.shootFlags = 0x1;
  GameLoopState.shootRange = 3.0f;
  return true;
}

void BM_AimMapUnit64(benchmark::State &state) {
  if (!place_targets()) return state.SkipWithError("no console memory");
  // The count returned here is dropped, so projections made before the loop stay out of the
  // average taken below.
  aim_projection_calls(true);
  u64 aims = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AimMapUnit());
    aims++;
  }
  state.counters["projections"] = aims ? (double)aim_projection_calls(true) / (double)aims : 0;
  GameLoopState.player = nullptr;
  MAP_initUnit();
}
BENCHMARK(BM_AimMapUnit64);

void BM_RotTransPers64(benchmark::State &state) {
  if (!place_targets()) return state.SkipWithError("no console memory");
  ZglVector centre[MAP_UNIT_COUNT];
  for (int i = 0; i < MAP_UNIT_COUNT; i++) {
    // Centres are worked out before the timed loop, each raised by half of half_size.y, which
    // leaves only the projections to be measured.
    centre[i] = MapUnit[i].position;
    centre[i].y += MapUnit[i].half_size.y / 2;
  }
  for (auto _ : state) {
    ZglScreenVertex out;
    for (const ZglVector &c : centre) {
      benchmark::DoNotOptimize(zglRotTransPers(&out, nullptr, &c, 0));
      benchmark::DoNotOptimize(out);
    }
  }
  GameLoopState.player = nullptr;
  MAP_initUnit();
}
BENCHMARK(BM_RotTransPers64);

}  // namespace
