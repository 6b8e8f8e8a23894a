// Least form of the parameter totals until the battle calculations land:
// the base block and the weapons' own attack, no equipment bonuses; the
// write-back after a battle in its least form too.
#include <cstring>

#include "game1/battle/calc.h"
#include "game1/battle/unit.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {
struct CalcParaState {
  UnitPara total;
};
CalcParaState cp;
}  // namespace

extern "C" const UnitPara *calcTotalParaMenu(s32 id, s16 *weapon_attack, s16 *defence) {
  PC_STUB("battle", "calcTotalParaMenu");
  const UnitPara *base = dataUnitOrgGet(id);
  if (!base) return nullptr;
  cp.total = *base;
  for (int i = 0; i < 3 && weapon_attack; ++i) {
    const u8 *w = cp.total.weapon[i] > 0 ? dataWpnGet(cp.total.weapon[i]) : nullptr;
    s16 attack = 0;
    if (w) memcpy(&attack, w, 2);
    weapon_attack[i] = attack;
  }
  if (defence) {
    defence[0] = cp.total.VIT;
    defence[1] = cp.total.EDEF;
  }
  return &cp.total;
}

extern "C" void calcPara2Org(void) {
  PC_STUB("battle", "calcPara2Org");
  field_note_call("calcPara2Org()");
}

extern "C" void calcDeadReset(void) {
  PC_STUB("battle", "calcDeadReset");
  field_note_call("calcDeadReset()");
}

extern "C" void calcCopyParaMake(const UnitPara *base, UnitPara *block) {
  PC_STUB("battle", "calcCopyParaMake");
  if (base && block) *block = *base;
}

extern "C" void calcSkillInit(sObjWork *) { PC_STUB("battle", "calcSkillInit"); }

extern "C" s32 calcTakeEpGet(sObjWork *, s32) {
  PC_STUB("battle", "calcTakeEpGet");
  return 0;
}

extern "C" s32 calcEp(sObjWork *unit, s32 delta) {
  UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p) return 0;
  s32 ep = p->EP + delta;
  if (ep > p->EPMAX) ep = p->EPMAX;
  p->EP = (s16)(ep < 0 ? 0 : ep);
  return 1;
}

extern "C" void calcBp2Tid(sObjWork *, s32) { PC_STUB("battle", "calcBp2Tid"); }

extern "C" s32 calcPlusAglGet(sObjWork *, s32) {
  PC_STUB("battle", "calcPlusAglGet");
  return 0;
}
