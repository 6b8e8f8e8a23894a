// Targets of an action in their least form until target resolution lands:
// the command's own target, when it is a unit of the table, and no other;
// the ether slots disabled.
#include "game1/battle/calc.h"
#include "game1/battle/unit.h"
#include "platform/console/services.h"

extern "C" {

sObjWork *tgtFindFirst(sObjWork *, const s32 *action) {
  PC_STUB("battle", "tgtFindFirst");
  if (!action) return nullptr;
  for (sObjWork *u : unitTbl)
    if (u && (u32)(uintptr_t)u == (u32)action[1]) return u;
  return nullptr;
}

sObjWork *tgtFindNext(void) { return nullptr; }

void calcEtherDisableSet(sObjWork *unit, s32 slot) {
  UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (p && slot >= 0 && slot < 16) p->ETHERDIS |= (u16)(1u << slot);
}

}  // extern "C"
