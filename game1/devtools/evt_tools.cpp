#include "game1/devtools/evt_tools.h"

#include "game1/actors/actor.h"
#include "game1/engine/task.h"
#include "game1/field/enepc.h"
#include "game1/field/game_loop.h"
#include "game1/field/map.h"
#include "platform/console/services.h"

namespace {
constexpr u8 ENEPC_ENEMY = 0x01;
}  // namespace

extern "C" {

// Least form until the development tools land: the tool draws nothing.
void EvtTools(void) { PC_STUB("devtools", "EvtTools"); }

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

s32 disptest(sTask *task) {
  sMapTaskWork *w = (sMapTaskWork *)task->work;
  sGameLoopState &g = GameLoopState;
  if (!(g.flags & GAME_FLAG_DISPLAY_TASKS)) {
    zglTaskRemove(task);
    return 0;
  }
  if (w->arg[1]-- > 0) return 0;
  if (w->arg[0] == 0)
    g.flags |= GAME_FLAG_DRAW;
  else
    g.flags &= ~GAME_FLAG_DRAW;
  zglTaskRemove(task);
  return 0;
}
}
