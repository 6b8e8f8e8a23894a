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
    if (!actor[i].id || !(enepc[i].flags & ENEPC_ENEMY)) continue;
    pc_log("fight: encounter with actor %d", i);
    GameLoopState.encounterEnemy = &actor[i];
    GameLoopState.battleRequest = 1;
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
