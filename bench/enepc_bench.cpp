// A field enemy walking its route (straight legs, no pauses) on a 32 x 32
// cell sloped grid that is also the enemy area: one ACT_updateEnemy a frame.
// Target: at most 12 times the ground query's walk of 10 triangles
// (BM_UnduWalkOf10Triangles) in the same run. Also the hearing and sight
// tests of 15 enemies around the player: at most 8 of those walks an
// enemy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "game1/actors/actor.h"
#include "game1/field/enepc.h"
#include "game1/field/geometry.h"
#include "game1/field/perception.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "support/collision_data.h"

namespace {

constexpr int kCells = 32;

// The sloped grid as the ground and the enemy areas, made current; null
// when it fails.
std::unique_ptr<zt::ColBuffer> sloped_grid() {
  zt::ColMesh m;
  zt::add_grid(m, 0, 0, 1, kCells, kCells, [](float x, float z) { return 1.0f + 0.01f * x + 0.02f * z; });
  zt::CollisionData d;
  d.ground = {m};
  d.mesh_groups = {{m}, {}, {}, {}, {m}};
  auto block = std::make_unique<zt::ColBuffer>(zt::collision_block(d));
  return undu_init_sized(block->data(), block->size()) ? std::move(block) : nullptr;
}

void BM_EnemyWalkingItsRoute(benchmark::State &state) {
  auto block = sloped_grid();
  if (!block) return state.SkipWithError("no block");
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

// 15 enemies (every slot beside the player's) within 2-6 of the player, each hearing and seeing him with
// its line of sight walked over the grid; found already, so noticing
// changes nothing.
void BM_SixteenEnemiesHearAndSee(benchmark::State &state) {
  auto block = sloped_grid();
  if (!block) return state.SkipWithError("no block");
  ACT_init();
  sActor *player = ACT_create(0, 1);
  player->position = {16, 1.48f, 16, 1};
  GameLoopState.player = player;
  sActor *e[ENEPC_COUNT - 1];
  for (int i = 0; i < ENEPC_COUNT - 1; ++i) {
    const f32 angle = 6.2831853f * (f32)i / (f32)(ENEPC_COUNT - 1), r = 2.0f + 0.25f * (f32)i;
    sActor *a = e[i] = ACT_createEnemy(i + 1, 0x4001);
    a->position = {16 + r * sinf(angle), 1.5f, 16 + r * cosf(angle), 1};
    a->rotation[1] = angle + 3.1415927f;  // facing the player
    enepc[i + 1].state = ENE_FOUND;
  }
  for (auto _ : state) {
    Enemy_FindByEar(player);
    for (sActor *a : e)
      benchmark::DoNotOptimize(Check_InsideFan(a->rotation[1], 8.0f, 180.0f, a->radius, &a->position,
                                               &player->position, 0x304));
  }
  ACT_init();
  GameLoopState.player = nullptr;
  UnduInit(nullptr);
}
BENCHMARK(BM_SixteenEnemiesHearAndSee);

}  // namespace
