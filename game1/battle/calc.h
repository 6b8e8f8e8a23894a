// The battle calculations the menus use outside battle. Least forms until
// the battle calculations land: base totals, and HP and EP only.
#pragma once
#include "game1/battle/battle_data.h"
#include "platform/core/types.h"

extern "C" {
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
}
