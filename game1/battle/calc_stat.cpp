// Whether a unit can act; the wait count and the encounter's advantages in
// their least forms until the status calculations land.
#include "game1/battle/calc.h"

#include "game1/battle/unit.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {

s32 calcBattleChk(const sObjWork *unit) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p || (unit->flags & UNIT_F_DEAD)) return 0;
  if ((p->ST[0] & 0x2000) || (p->ST[1] & 0x2000) || (p->ST[4] & 0x2000) || (p->ST[5] & 0x6000)) return 0;
  return 1;
}

s32 calcWct(const sObjWork *unit) {
  PC_STUB("battle", "calcWct");
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  return p ? 180 + 9 * (p->AGLPLUS - p->AGL) : 0;
}

void calcCfEncount(s32 word) {
  PC_STUB("battle", "calcCfEncount");
  field_note_call("calcCfEncount(0x%X)", word);
}

void calcTurnEnd(sObjWork *unit) {
  PC_STUB("battle", "calcTurnEnd");
  if (const UnitPara *p = unit ? unit_para(unit) : nullptr) field_note_call("calcTurnEnd(%d)", p->id);
}

void calcStatResetCha(sObjWork *unit) {
  UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p) return;
  for (s32 g = 0; g < 4; ++g) p->ST[g] = 0;
}

}  // extern "C"
