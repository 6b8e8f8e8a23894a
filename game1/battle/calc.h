// The battle calculations: the battle's random draw, whether a unit can
// act, the encounter's advantages, the parameters written back after a
// battle, and what the menus use outside battle. Least forms until the
// battle calculations land: base totals, and HP and EP only; the wait count
// without statuses, blocks without V.A.V.E. parts or skills.
#pragma once
#include "game1/battle/battle_data.h"
#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

// What a hit is computed from: kind 1 a weapon attack, 2 an ether, 3 an
// item (arg the item id, else the weapon slot or -1).
struct sBattleAction {
  s32 tech;
  sObjWork *target;
  s32 arg;
  s32 kind;
};
// The computed hit: atr's low byte the hit type, the next its flags.
struct sBattleHit {
  s32 atr;
  s32 dmg;
  s32 knock;
  s32 infGrp, infBits;
  s32 cureGrp, cureBits;
};
static_assert(sizeof(sBattleHit) == 28);

extern "C" {
// 0 to n inclusive, from the engine's shared generator.
s32 rnd(s32 n);
// 1 when the unit can act.
s32 calcBattleChk(const sObjWork *unit);
// The unit's wait count.
s32 calcWct(const sObjWork *unit);
// A party member's working block from its base record; the skills of its
// equipment applied to the unit's block.
void calcCopyParaMake(const UnitPara *base, UnitPara *block);
void calcSkillInit(sObjWork *unit);
// The encounter word's advantages for the party.
void calcCfEncount(s32 word);
// The party units' HP and EP back into their base records.
void calcPara2Org(void);
// A fallen party member keeps 1 HP.
void calcDeadReset(void);
// The unit's totals with its equipment (a block of the unit layout, valid
// until the next call); per weapon slot its attack and the two defences
// written when the pointers are not null. Null for an invalid unit.
const UnitPara *calcTotalParaMenu(s32 id, s16 *weapon_attack, s16 *defence);
// The EP the ether costs the member from the menu.
s32 calcTakeEpGetMenu(s32 member, s32 ether);
// Uses the item on the target (every party member for a whole-party item); 1.
s32 calcUseItemMenu(s32 target, s32 item);
// Uses the ether on the target (every active member for a whole-party
// technique) and takes its EP from the user; 1.
s32 calcUseEtherMenu(s32 user, s32 target, s32 ether);

// One hit of the action on its target; 1.
s32 calcHitDmg(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit);
// An item's hit type and amount.
s32 calcHitItem(sObjWork *user, const sBattleAction *action, sBattleHit *hit);
s32 calcDmgItem(sObjWork *user, const sBattleAction *action);
// The technique's EP cost for the unit.
s32 calcTakeEpGet(sObjWork *unit, s32 tech);
// EP + delta kept within 0 and the maximum; 1.
s32 calcEp(sObjWork *unit, s32 delta);
// The boost points of using the technique.
void calcBp2Tid(sObjWork *unit, s32 tech);
// The technique's agility cost.
s32 calcPlusAglGet(sObjWork *unit, s32 tech);
void calcTurnEnd(sObjWork *unit);
// Status groups 0-3 cleared.
void calcStatResetCha(sObjWork *unit);
// Ether slot `slot` unusable for the rest of the battle.
void calcEtherDisableSet(sObjWork *unit, s32 slot);
// The targets of an action {technique, target, parameter, kind}: the
// first, then the others one a call; none when all are handed out.
sObjWork *tgtFindFirst(sObjWork *unit, const s32 *action);
sObjWork *tgtFindNext(void);
}
