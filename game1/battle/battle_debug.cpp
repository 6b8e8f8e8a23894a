// Least form of the battle's debug screens until they land: the command
// trace prints nothing and the switches stay as they are set.
#include "game1/battle/battle_debug.h"

#include "game1/battle/unit.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {
struct DebugSwitches {
  s32 plMuteki, enMuteki;
  s32 plIchigeki;
};
DebugSwitches dbg;
}  // namespace

extern "C" void debugCmdPrint(sObjWork *unit, const s32 *cmd) {
  PC_STUB("battle", "debugCmdPrint");
  field_note_call("debugCmdPrint(%d, %d)", unit_kind(unit), cmd ? cmd[0] : -1);
}

extern "C" s32 plMutekiGet(void) { return dbg.plMuteki; }
extern "C" s32 enMutekiGet(void) { return dbg.enMuteki; }

extern "C" s32 plIchigekiGet(void) { return dbg.plIchigeki; }

void battle_debug_muteki_for_tests(s32 party, s32 enemies) { dbg.plMuteki = party, dbg.enMuteki = enemies; }
void battle_debug_ichigeki_for_tests(s32 on) { dbg.plIchigeki = on; }
