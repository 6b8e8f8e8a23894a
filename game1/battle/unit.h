// Battle units: the table of eight (party slots 0-2, enemies 3-7) and the
// units themselves, battle objects whose work block holds their actors and
// points to their parameter block.
#pragma once
#include <cstdint>

#include "game1/actors/actor.h"
#include "game1/battle/battle_data.h"
#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

constexpr s32 UNIT_SLOTS = 8;

enum : u32 {
  UNIT_F_TURN = 0x8,
  UNIT_F_THINK = 0x20,
  UNIT_F_ENEMY = 0x40,
  UNIT_F_DEAD = 0x80,
};

// A party slot or the head of a monster-set entry.
struct sUnitEntry {
  s16 id;  // 0 none
  s16 pos;
};

// The unit's actors and parameter block in its work block's kind words.
inline sActor *unit_body(const sObjWork *unit) { return (sActor *)(uintptr_t)unit->work[0]; }
inline UnitPara *unit_para(const sObjWork *unit) { return (UnitPara *)(uintptr_t)unit->work2[3]; }

extern "C" {
extern sObjWork *unitTbl[UNIT_SLOTS];
extern s32 unitPlNum, unitEnNum;

void unitInit(void);
// Side 0 the party, 1 the enemies, any other all: *out = the side's first
// slot; the side's slot count.
s32 unitTblGet(s32 side, sObjWork ***out);
// 1, or 0 when the side's half is full (or the side is neither 0 nor 1).
s32 unitTblSet(s32 side, sObjWork *unit);
s32 unitNumGet(s32 side);
// Units of the side without the dead flag.
s32 unitLiveNumGet(s32 side);
// The new unit, or none.
sObjWork *unitPlCreate(const sUnitEntry *entry);
sObjWork *unitEnCreate(const sUnitEntry *entry);
}
