// A field enemy walking its route (straight legs, no pauses) on a 32 x 32
// cell sloped grid that is also the enemy area: one ACT_updateEnemy a frame.
// Target: at most 12 times the ground query's walk of 10 triangles
// (BM_UnduWalkOf10Triangles) in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "game1/actors/actor.h"
#include "game1/field/enepc.h"
#include "game1/field/game_loop.h"
#include "game1/field/undu.h"
#include "support/collision_data.h"

namespace {

constexpr int kCells = 32;

void BM_EnemyWalkingItsRoute(benchmark::State &state) {
  zt::ColMesh m;
  zt::add_grid(m, 0, 0, 1, kCells, kCells, [](float x, float z) { return 1.0f + 0.01f * x + 0.02f * z; });
  zt::CollisionData d;
  d.ground = {m};
  d.mesh_groups = {{m}, {}, {}, {}, {m}};
  auto block = std::make_unique<zt::ColBuffer>(zt::collision_block(d));
  if (!undu_init_sized(block->data(), block->size())) return state.SkipWithError("no block");
  ACT_init();
  sActor *player = ACT_create(0, 1);
  player->position = {31, 1.9f, 31, 1};  // on the grid, far from the route
  GameLoopState.player = player;
  sActor *a = ACT_createEnemy(2, 0x4001);
  a->position = {4, 1.1f, 4, 1};
  const f32 route[12] = {4, 1, 4, 28, 1, 4, 28, 1, 28, 4, 1, 28};
  EnemyParams &p = enemy_params(a);
  p.behaviour = 3;
  p.route = route;
  p.route_floats = 12;
  p.pause_period = p.threat_period = 0;
  p.view_distance = 0;
  ACT_updateEnemy(a);
  for (auto _ : state) ACT_updateEnemy(a);
  if (enepc[2].state != 4) state.SkipWithError("the enemy left its route");
  ACT_init();
  GameLoopState.player = nullptr;
  UnduInit(nullptr);
}
BENCHMARK(BM_EnemyWalkingItsRoute);

}  // namespace
