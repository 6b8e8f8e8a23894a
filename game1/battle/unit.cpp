// The unit table and the parameter pools. Unit creation in its least form
// until battle units land: no unit is made.
#include "game1/battle/unit.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {
PC_OVL_BSS(01) sObjWork *unitTbl[UNIT_SLOTS];
PC_OVL_BSS(01) s32 unitPlNum;
PC_OVL_BSS(01) s32 unitEnNum;
PC_OVL_BSS(01) UnitPara playerData[UNIT_PLAYER_PARAS];
PC_OVL_BSS(01) UnitPara enemyData[UNIT_ENEMY_PARAS];
}

namespace {
struct Side {
  s32 first, count;
};
Side side_of(s32 side) {
  if (side == 0) return {0, 3};
  if (side == 1) return {3, 5};
  return {0, UNIT_SLOTS};
}
}  // namespace

extern "C" {

void unitInit(void) {
  for (sObjWork *&u : unitTbl) u = nullptr;
  unitPlNum = unitEnNum = 0;
}

s32 unitTblGet(s32 side, sObjWork ***out) {
  const Side s = side_of(side);
  *out = &unitTbl[s.first];
  return s.count;
}

s32 unitTblSet(s32 side, sObjWork *unit) {
  if (side != 0 && side != 1) return 0;
  const Side s = side_of(side);
  for (s32 i = s.first; i < s.first + s.count; ++i) {
    if (unitTbl[i]) continue;
    unitTbl[i] = unit;
    ++(i > 2 ? unitEnNum : unitPlNum);
    return 1;
  }
  return 0;
}

s32 unitNumGet(s32 side) {
  if (side == 0) return unitPlNum;
  if (side == 1) return unitEnNum;
  return unitPlNum + unitEnNum;
}

s32 unitLiveNumGet(s32 side) {
  const Side s = side_of(side);
  s32 n = 0;
  for (s32 i = s.first; i < s.first + s.count; ++i)
    if (unitTbl[i] && !(unitTbl[i]->flags & UNIT_F_DEAD)) ++n;
  return n;
}

s32 unitCidGet(const sObjWork *unit) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p) return 0;
  if (p->ST[7] & UNIT_ST7_TRANSFORM) return 20;
  if (p->ST[7] & UNIT_ST7_TRANSFORM2) return 21;
  return dataCidGet(p->id);
}

sObjWork *unitPlCreate(const sUnitEntry *entry) {
  PC_STUB("battle", "unitPlCreate");
  field_note_call("unitPlCreate(%d)", entry ? entry->id : 0);
  return nullptr;
}

sObjWork *unitEnCreate(const sUnitEntry *entry) {
  PC_STUB("battle", "unitEnCreate");
  field_note_call("unitEnCreate(%d)", entry ? entry->id : 0);
  return nullptr;
}

}  // extern "C"
