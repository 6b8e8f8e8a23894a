// Least form of action execution until it lands: of the battle set-up,
// the unit table, the file slots and the real pad.
#include "game1/battle/battle_exec.h"

#include "game1/battle/battle_load.h"
#include "game1/battle/unit.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" void battleInit(void) {
  PC_STUB("battle", "battleInit");
  field_note_call("battleInit()");
  unitInit();
  dataBattleInit();
  dataVPadModeSet(0);
}
