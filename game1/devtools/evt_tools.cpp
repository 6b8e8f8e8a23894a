#include "game1/devtools/evt_tools.h"

#include "game1/actors/actor.h"
#include "game1/field/enepc.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {
constexpr u8 ENEPC_ENEMY = 0x01;
}  // namespace

extern "C" {

void pc_test_fight(void) {
  for (s32 i = 0; i < ENEPC_COUNT; ++i) {
    sActor *a = &actor[i];
    if ((s16)a->id <= 0 || a->update != ACT_updateEnemy || !(enepc[i].flags & ENEPC_ENEMY)) continue;
    if (enemy_params(a).battle_ids[0] == -1) continue;
    pc_log("fight: encounter with actor %d", i);
    Check_Encount(a, 1, 0);
    return;
  }
  pc_log("fight: no field enemy can start a battle here");
}

}
