#include "game1/field/perception.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/pad.h"
#include "game1/field/enepc_internal.h"
#include "game1/field/game_loop.h"
#include "game1/field/geometry_shared.h"

namespace {

// 1 when a live enemy's record passes the test.
template <typename Test>
s32 any_enemy(Test test) {
  for (s32 i = 0; i < ENEPC_COUNT; ++i)
    if (enepc_live(actor[i]) && test(enepc[i])) return 1;
  return 0;
}

}  // namespace

extern "C" {

s32 Check_EnemyFound(void) {
  return any_enemy([](const sEnepc &e) {
    return (e.reaction & ENE_REACT_PLAYER) &&
           (e.state == ENE_FOUND || e.state == ENE_CHASE || e.state == ENE_TENTACLE);
  });
}

s32 Check_EnemyBurn(void) {
  return any_enemy([](const sEnepc &e) { return e.state == ENE_STIFF || e.state == ENE_DAMAGE_EXPLOSION; });
}

s32 Check_EnemyElec(void) {
  return any_enemy([](const sEnepc &e) { return e.state == ENE_DAMAGE_ELECTRIC || (e.status & ENE_ELECTRIC); });
}

void Enemy_FindByEar(sActor *runner) {
  if (!runner || (PadData[0].word1.held & ZGL_PAD_L3)) return;
  for (s32 i = 0; i < ENEPC_COUNT; ++i) {
    sActor &a = actor[i];
    if (&a == runner || !enepc_live(a)) continue;
    const sEnepc &e = enepc[i];
    const f32 hearing = enemy_params(&a).hearing_distance;
    if (hearing == 0.0f || e.control != 0 || e.cooldown > 0) continue;
    if (Get_Distance3D(&runner->position, &a.position) < hearing) Check_Discovery(&a);
  }
}
}

void perception_describe(char *out, size_t room) {
  const sGameLoopState &g = GameLoopState;
  size_t used = strlen(out);
  if (g.battleRequest && used < room) {
    const sActor *e = g.encounterEnemy;
    const int n = snprintf(out + used, room - used, ", encounter with enemy %d: formation %d, approach %d, flags %u",
                           e ? (int)e->slot : -1, g.formationNo, g.encounterApproach, (unsigned)g.encounterFlags);
    if (n < 0) return;
    used = strlen(out);
  }
  if (g.player && used < room)
    if (const s16 b = field_area(g.player).blink) snprintf(out + used, room - used, ", blink %d", b);
}
