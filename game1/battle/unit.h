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

// Status word 7's transformation bits (bits 2 and 1).
constexpr u16 UNIT_ST7_TRANSFORM = 0x4;
constexpr u16 UNIT_ST7_TRANSFORM2 = 0x2;

constexpr s32 UNIT_PLAYER_PARAS = 7;
constexpr s32 UNIT_ENEMY_PARAS = 5;

// The unit's actors in its work block's kind words: the body, the three
// weapon slots' and the face's; its parameter block after the command work.
enum : s32 {
  UNIT_ACT_BODY = 0,
  UNIT_ACT_WEAPON = 1,  // 1-3
  UNIT_ACT_FACE = 4,
};
inline sActor *unit_actor(const sObjWork *unit, s32 word) { return (sActor *)(uintptr_t)unit->work[word]; }
inline void unit_actor_set(sObjWork *unit, s32 word, sActor *a) { unit->work[word] = (u32)(uintptr_t)a; }
inline sActor *unit_body(const sObjWork *unit) { return unit_actor(unit, UNIT_ACT_BODY); }
inline sActor *unit_weapon(const sObjWork *unit, s32 slot) { return unit_actor(unit, UNIT_ACT_WEAPON + slot); }
inline sActor *unit_face(const sObjWork *unit) { return unit_actor(unit, UNIT_ACT_FACE); }
inline UnitPara *unit_para(const sObjWork *unit) { return (UnitPara *)(uintptr_t)unit->work2[3]; }

extern "C" {
extern sObjWork *unitTbl[UNIT_SLOTS];
extern s32 unitPlNum, unitEnNum;
// The parameter blocks of the party side and of the enemies; free while
// their unit id is 0.
extern UnitPara playerData[UNIT_PLAYER_PARAS];
extern UnitPara enemyData[UNIT_ENEMY_PARAS];

void unitInit(void);
// Side 0 the party, 1 the enemies, any other all: *out = the side's first
// slot; the side's slot count.
s32 unitTblGet(s32 side, sObjWork ***out);
// 1, or 0 when the side's half is full (or the side is neither 0 nor 1).
s32 unitTblSet(s32 side, sObjWork *unit);
s32 unitNumGet(s32 side);
// Units of the side without the dead flag.
s32 unitLiveNumGet(s32 side);
// The body's model id: 20 and 21 for the transformations of status word 7
// bits 2 and 1, else the kind's.
s32 unitCidGet(const sObjWork *unit);
// The new unit, or none.
sObjWork *unitPlCreate(const sUnitEntry *entry);
sObjWork *unitEnCreate(const sUnitEntry *entry);
}
