// Least form of the battle's debug screens until they land: the command
// trace prints nothing.
#include "game1/battle/battle_debug.h"

#include "game1/battle/unit.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" void debugCmdPrint(sObjWork *unit, const s32 *cmd) {
  PC_STUB("battle", "debugCmdPrint");
  field_note_call("debugCmdPrint(%d, %d)", unit_kind(unit), cmd ? cmd[0] : -1);
}
