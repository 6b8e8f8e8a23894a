// The presentation frame. Its flags live in the battle overlay's data: set
// up once per load of the overlay, created and destroyed at every battle.
#include "game1/battle/presentation/mbattle.h"

#include "game1/battle/presentation/mcam.h"
#include "game1/battle/presentation/mefobj.h"
#include "game1/engine/mmath.h"
#include "game1/battle/presentation/mmovie.h"
#include "game1/world/field_log.h"
#include "platform/console/program.h"

extern "C" {

PC_OVL_BSS(01) u32 batFlags;

s32 MBattleInit(void) {
  if (batFlags & MBATTLE_INIT) {
    MOutputDebugStringWarn("MBattleInit: Called to double");
    return 0;
  }
  MEfObjInit();
  MCamInit();
  MMvInit();
  MMv2Init();
  batFlags = MBATTLE_INIT;
  return 1;
}

u32 MBattleCreate(void) {
  if (!(batFlags & MBATTLE_INIT)) MBattleInit();
  MEfObjInit();
  return MEfObjEnabled(1);
}

void MBattleExec(void) {
  MCamExec();
  MMvExec();
  MMv2Exec();
}

u32 MBattlePause(u32 flag) {
  if (flag & 0xFFFF)
    batFlags |= MBATTLE_PAUSED;
  else
    batFlags &= ~MBATTLE_PAUSED;
  return batFlags;
}

s32 MBattleIsInPause(void) { return (batFlags & MBATTLE_PAUSED) ? 1 : 0; }

void MBattleDestroy(void) {
  field_note_call("MBattleDestroy()");
  MEfObjEnabled(0);
  if (MMvIsPlaying()) MMvStop();
  MMv2Stop();
  MBattlePause(0);
}

}  // extern "C"

void mbattle_overlay_loaded_for_tests(void) { batFlags = 0; }
