// The second game's field enemies with the first game's targets, against
// the ground query's walk of 10 triangles (BM_Undu2WalkOf10Triangles,
// undu_bench.cpp) in the same run: one ACT_updateEnemy a frame for an
// enemy walking a looped four-point route on a 32 x 32-cell sloped grid,
// at most 12 walks; the hearing and sight of 15 enemies facing the running
// player, at most 8 walks an enemy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/game2/field_rig.h"
#include "game2/field/enemy.h"
#include "game2/field/enemy_sense.h"
#include "game2/field/game_work.h"
#include "game2/field/geometry.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "support/game2_collision.h"

namespace {

constexpr int kCells = 32;

f32 slope(f32 x, f32 z) { return 0.01f * x + 0.02f * z; }

// The sloped grid as the ground, the player on it; the block stays loaded
// while the field lives.
zt::Undu2Block sloped_grid() {
  zt::Undu2Mesh m;
  zt::undu2_add_grid(m, 0, 0, 1, kCells, kCells, slope);
  zt::Undu2Block b;
  b.groups.push_back({UNDU_KEY_GROUND, 0, {m}, {}});
  return b;
}

class Field {
 public:
  Field() : ground_(sloped_grid()) {
    memset(&gameWork, 0, sizeof gameWork);
    gameWork.battleRequest = -1;
    gameWork.entryPoint = -1;
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
    uwamonoCurrentIndex = character(0, 31, 31);
  }
  ~Field() {
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
  }
  static s32 character(s32 i, f32 x, f32 z) { return bench_field::character(i, {x, slope(x, z), z, 1}); }
  static void place(s32 i, f32 x, f32 z) { bench_field::place(i, {x, slope(x, z), z, 1}); }

 private:
  bench_field::Ground ground_;
};

void BM_Enepc2EnemyWalkingItsRoute(benchmark::State &state) {
  Field field;
  const s32 i = Field::character(2, 4, 4);
  EnepcRecord &e = *uwamonoRecords[i].aiState;
  const ZglVector route[4] = {{4, 0, 4, 1}, {28, 0, 4, 1}, {28, 0, 28, 1}, {4, 0, 28, 1}};
  for (s32 k = 0; k < 4; ++k) e.authoredRoute[k] = route[k];
  e.authoredCount = 4;
  e.algorithm = 8;
  e.walkSpeed = 0.05f;
  Enemy_ActionReady(i, ENEPC_ROUTE);
  for (auto _ : state) ACT_updateEnemy(&uwamonoRecords[i]);
  if (e.state != ENEPC_ROUTE) state.SkipWithError("the enemy left its route");
}
BENCHMARK(BM_Enepc2EnemyWalkingItsRoute);

// 15 enemies 2 to 5.5 from the player, facing him, each hearing him and
// testing its sight with the line walked over the grid; alerted already,
// so noticing changes nothing.
void BM_Enepc2FifteenEnemiesHearAndSee(benchmark::State &state) {
  Field field;
  constexpr s32 kEnemies = 15;
  Field::place(uwamonoCurrentIndex, 16, 16);
  for (s32 k = 0; k < kEnemies; ++k) {
    const f32 angle = 6.2831853f * (f32)k / (f32)kEnemies, r = 2.0f + 0.25f * (f32)k;
    const s32 i = Field::character(k + 1, 16 + r * sinf(angle), 16 + r * cosf(angle));
    UwamonoRecord &rec = uwamonoRecords[i];
    rec.actor->rotation[1] = angle + 3.1415927f;
    rec.aiState->algorithm = 8;
    rec.aiState->state = ENEPC_ALERTED;
    rec.aiState->sightRange = rec.aiState->hearingRange = 8.0f;
    rec.aiState->sightAngle = 3.1415927f;
  }
  const UwamonoRecord &p = uwamonoRecords[uwamonoCurrentIndex];
  f32 x = 16.0f, step = 0.1f;
  s32 seen = 0;
  for (auto _ : state) {
    x += step;
    if (x > 16.5f || x < 15.5f) step = -step;
    Field::place(uwamonoCurrentIndex, x, 16);
    Enemy_FindByEar(uwamonoCurrentIndex, &p.position);
    for (s32 k = 1; k <= kEnemies; ++k) {
      const UwamonoRecord &r = uwamonoRecords[k];
      const ZglVector eye = r.position;
      seen += Check_InsideFan(k, &eye, r.actor->rotation[1], r.aiState->sightRange, &p.position,
                              r.aiState->sightAngle, r.collisionSize.x, r.aiState->collisionKind);
    }
  }
  if (seen == 0) state.SkipWithError("no enemy saw him");
}
BENCHMARK(BM_Enepc2FifteenEnemiesHearAndSee);

}  // namespace
