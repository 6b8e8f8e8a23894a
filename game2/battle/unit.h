// The battle's units as the rest of the battle reaches them: the table of
// eight unit places (0-2 the party, 3-7 the enemies) and the creators.
#pragma once
#include "platform/console/types.h"

// A battle unit; its record belongs to the units.
struct BattleUnit;

constexpr s32 UNIT_PLACES = 8;

extern "C" {
extern BattleUnit *unitTbl[UNIT_PLACES];
extern s32 unitPlNum, unitEnNum;

void unitInit(void);
// *out = the side's first place (side 0 the party, 1 the enemies, any
// other all); the side's place count. Empty places hold none.
s32 unitTblGet(s32 side, BattleUnit ***out);
// 1, or 0 when the unit is not in the table.
s32 unitTblRemove(BattleUnit *unit);
s32 unitNumGet(s32 side);

// The unit of a party or enemy key, entered in the table; none when it
// cannot be made.
BattleUnit *unitPlCreate(s32 key);
BattleUnit *unitEnCreate(s32 key);
// The unit's battle record (264 bytes), none without one.
u8 *unitEntryGet(BattleUnit *unit);
}

// Whether the unit is out of the fight (its flag bit 2).
bool unit_out_of_action(BattleUnit *unit);


// ---- Script unit values.
extern "C" {
// The unit of the table whose address a script passes; none for any other value.
BattleUnit *unitPtrGet(s32 value);
}
