// The enemies' chooser until their think scripts run: the first normal
// technique on the first living unit of the other side, then the turn end.
#include "game1/battle/battle_man.h"

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/unit.h"
#include "game1/battle/unit_cmd.h"

void battle_queue_first_attack(sObjWork *unit, s32 side) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p) return;
  s32 tech = 0;
  for (s16 t : p->normal)
    if (t > 0 && !tech) tech = t;
  sObjWork **tbl = nullptr;
  const s32 n = unitTblGet(side, &tbl);
  sObjWork *target = nullptr;
  for (s32 i = 0; tbl && i < n && !target; ++i)
    if (tbl[i] && !(tbl[i]->flags & UNIT_F_DEAD)) target = tbl[i];
  if (tech && target) {
    const s32 slot = (unit->flags & UNIT_F_ENEMY) || p->weapon[0] <= 0 ? -1 : 0;
    const s32 atk[OBJ_CMD_WORDS] = {UNIT_CMD_ATK, tech, (s32)(uintptr_t)target, slot, 0};
    unitCmdListSet(unit, atk);
  }
  const s32 end[OBJ_CMD_WORDS] = {UNIT_CMD_END, 0, 0, 0, 0};
  unitCmdListSet(unit, end);
}
