// Least form of the player's command input until the target cursor and the
// command menus land: the first normal technique on the first living enemy.
#include "game1/battle/battle_man.h"

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/unit.h"
#include "game1/battle/unit_cmd.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {
PC_OVL_BSS(01) sManWork man;
}  // namespace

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

extern "C" {

sManWork *manWorkGet(void) { return &man; }

s32 battleCtrlMan(sObjWork *unit, sManWork *) {
  PC_STUB("battle", "battleCtrlMan");
  battle_queue_first_attack(unit, 1);
  return 0;
}

}  // extern "C"
