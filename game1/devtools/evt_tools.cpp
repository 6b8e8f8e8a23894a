#include "game1/devtools/evt_tools.h"

#include "game1/actors/actor.h"
#include "common/engine/exit_chord.h"
#include "game1/engine/render.h"
#include "game1/field/enepc.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

extern "C" {

void pc_test_fight(void) {
  for (s32 i = 0; i < ENEPC_COUNT; ++i) {
    sActor *a = &actor[i];
    if (a == GameLoopState.player || (s16)a->id <= 0 || enepc[i].flags == 0) continue;
    // An empty list holds -1; battle 0 is the first formation, fought as
    // any other.
    if (enemy_params(a).battle_ids[0] < 0) continue;
    pc_log("fight: encounter with actor %d", i);
    Check_Encount(a, 1, 0);
    return;
  }
  pc_log("fight: no field enemy can start a battle here");
}

void LOG(void) {}

void BlankScreenTest(void) {
  zglRenderClearFrame();
  // A blank screen with no way out would hold the tester: it leaves on the
  // exit chord like every test program.
  do dev_frame_end();
  while (!dev_exit_chord());
}

}
