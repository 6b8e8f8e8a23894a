// Least form of the presentation frame until the battle presentation lands.
#include "game1/battle/presentation/mbattle.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {

s32 MBattleInit(void) {
  PC_STUB("battle", "MBattleInit");
  field_note_call("MBattleInit()");
  return 1;
}

void MBattleExec(void) { PC_STUB("battle", "MBattleExec"); }
void MEfObjExec1st(void) { PC_STUB("battle", "MEfObjExec1st"); }
void MEfObjExec2nd(void) { PC_STUB("battle", "MEfObjExec2nd"); }

void MBattleDestroy(void) {
  PC_STUB("battle", "MBattleDestroy");
  field_note_call("MBattleDestroy()");
}

}  // extern "C"
