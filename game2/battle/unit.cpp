// The unit table's bodies are the shared battle rules over this program's
// places; the units themselves are not built yet: no unit is made.
#include "game2/battle/unit.h"

#include "common/battle/battle_common.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
PC_OVL_BSS(01) BattleUnit *unitTbl[UNIT_PLACES];
PC_OVL_BSS(01) s32 unitPlNum;
PC_OVL_BSS(01) s32 unitEnNum;
}

namespace {
static_assert(UNIT_PLACES == BATTLE_UNIT_PLACES);
const BattleUnitTable<BattleUnit> kTable = {unitTbl, &unitPlNum, &unitEnNum};
}  // namespace

extern "C" {

void unitInit(void) { battleUnitInit(kTable); }
s32 unitTblGet(s32 side, BattleUnit ***out) { return battleUnitTblGet(kTable, side, out); }
s32 unitTblRemove(BattleUnit *unit) { return battleUnitTblRemove(kTable, unit); }
s32 unitNumGet(s32 side) { return battleUnitNumGet(kTable, side); }

BattleUnit *unitPlCreate(s32) {
  PC_STUB("battle", "unitPlCreate: no party unit is made yet");
  return nullptr;
}

BattleUnit *unitEnCreate(s32) {
  PC_STUB("battle", "unitEnCreate: no enemy unit is made yet");
  return nullptr;
}

u8 *unitEntryGet(BattleUnit *) {
  PC_STUB("battle", "unitEntryGet: units have no battle record yet");
  return nullptr;
}

}  // extern "C"

bool unit_out_of_action(BattleUnit *) {
  PC_STUB("battle", "unit_out_of_action: units have no flags yet");
  return false;
}


// ---- Script unit values: a script names a unit by the address
// "unitCreate" gave it; only a live unit of the table is taken.
extern "C" BattleUnit *unitPtrGet(s32 value) {
  if (value == 0) return nullptr;
  for (BattleUnit *u : unitTbl)
    if (u && (s32)(uintptr_t)u == value) return u;
  pc_log("battle: script value %#x names no unit of the table: refused", (unsigned)value);
  return nullptr;
}
