// Battle units: the table of eight (party slots 0-2, enemies 3-7) and the
// units themselves, battle objects whose work block holds their actors and
// points to their parameter block; their creation from a party or
// monster-set entry, their removal, the side queries and the display
// switches.
#pragma once
#include <cstdint>

#include "game1/actors/actor.h"
#include "game1/battle/battle_obj.h"
#include "game1/battle/calc_spline.h"
#include "common/engine/task.h"
#include "game1/world/battle_data.h"
#include "platform/console/types.h"

struct sThinkEnemy;

constexpr s32 UNIT_SLOTS = 8;

// Work-block flags of a unit (beside the object's own).
enum : u32 {
  UNIT_F_TURN = 0x8,
  UNIT_F_THINK = 0x20,
  UNIT_F_ENEMY = 0x40,
  UNIT_F_DEAD = 0x80,
  UNIT_F_GUARD = 0x800,
  UNIT_F_STOCKED = 0x10,  // placed in the current turn stock
  UNIT_F_BOOSTED = 0x400,
  UNIT_F_CRIT = 0x2000,  // scored a critical
  UNIT_F_HIT = 0x4000,   // already hit in the current action
};

// A party slot or the head of a monster-set entry.
struct sUnitEntry {
  s16 id;  // 0 none
  s16 pos;
};

// Unit kinds.
constexpr s32 UNIT_ID_MAX = 194;
inline bool unit_character_kind(s32 id) { return id >= 1 && id <= 16; }
inline bool unit_vave_kind(s32 id) { return id >= 17 && id <= 32; }
inline bool unit_enemy_kind(s32 id) { return id >= 33 && id <= 186; }
inline bool unit_copy_kind(s32 id) { return id >= 187 && id <= UNIT_ID_MAX; }
// Kinds that stay where they fell: neither faded out nor removed.
bool unit_kept_on_death(s32 id);
constexpr s32 UNIT_ID_NO_SHADOW = 176;
constexpr s32 UNIT_ID_DISTANCE_TEST = 171;
constexpr s32 UNIT_ID_ALWAYS_CLIP = 180;

// Status word 7's transformation bits (bits 2 and 1).
constexpr u16 UNIT_ST7_TRANSFORM = 0x4;
constexpr u16 UNIT_ST7_TRANSFORM2 = 0x2;
constexpr u16 UNIT_ST7_BOOST = 0x1000;  // a unit that starts with a boost
constexpr u16 UNIT_INFO_VAVE = 0x40;

constexpr s32 UNIT_PLAYER_PARAS = 7;
constexpr s32 UNIT_ENEMY_PARAS = 5;

constexpr f32 UNIT_ENEMY_FACING = 1.5707964f;  // pi / 2
constexpr f32 UNIT_PARTY_FACING = 4.712389f;   // 3 pi / 2
constexpr f32 UNIT_FADE_STEP = 0.1f;

// The unit's actors in its work block's kind words: the body, the three
// weapon slots' and the face's; its move state, target and parameter block
// in the words after the command work.
enum : s32 {
  UNIT_ACT_BODY = 0,
  UNIT_ACT_WEAPON = 1,  // 1-3
  UNIT_ACT_FACE = 4,
};
enum : s32 {
  UNIT_W2_MOVE_STEP = 0,
  UNIT_W2_FADE_STEP = 1,  // the fade and turn sub-step
  UNIT_W2_TARGET = 2,
  UNIT_W2_PARA = 3,
};
inline sActor *unit_actor(const sObjWork *unit, s32 word) { return (sActor *)(uintptr_t)unit->work[word]; }
inline void unit_actor_set(sObjWork *unit, s32 word, sActor *a) { unit->work[word] = (u32)(uintptr_t)a; }
inline sActor *unit_body(const sObjWork *unit) { return unit_actor(unit, UNIT_ACT_BODY); }
// Shows or hides an actor of a unit (null: nothing).
void unit_actor_hide(sActor *a, bool hide);
inline sActor *unit_weapon(const sObjWork *unit, s32 slot) { return unit_actor(unit, UNIT_ACT_WEAPON + slot); }
inline sActor *unit_face(const sObjWork *unit) { return unit_actor(unit, UNIT_ACT_FACE); }
inline UnitPara *unit_para(const sObjWork *unit) { return (UnitPara *)(uintptr_t)unit->work2[UNIT_W2_PARA]; }
// The unit's kind id, 0 for no unit or a unit without a parameter block.
inline s32 unit_kind(const sObjWork *unit) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  return p ? p->id : 0;
}

// The battle's state of a unit's actor, in its controller area: the motion
// events of each of its five motion packs and the file size while a pack
// pointer still points at the file's start (0 once made current), its frame
// counter, fade step and current motion index.
constexpr s32 UNIT_MOTS = 5;  // motion entries: 0 the kind's, 1-3 the weapon slots', 4 shared
struct sBatActorMot {
  const u8 *event[UNIT_MOTS];
  u32 fileSize[UNIT_MOTS];
  u32 eventSize[UNIT_MOTS];  // bytes from the event block to the file's end
};
// Its velocity and acceleration per frame (w unused) and the path of a
// hover or float are the movers'; `lacked`: the last motion asked for is
// not the actor's, so it counts as played to its end.
constexpr s32 UNIT_PATH_POINTS = 5;
struct sBatActor {
  sBatActorMot mot;
  s32 frame;
  f32 fadeStep;
  s32 motion;
  s32 lacked;
  ZglVector vel;
  ZglVector acc;
  ZglVector path[UNIT_PATH_POINTS];
  sCalcCurve curve;
};
static_assert(sizeof(sBatActor) <= sizeof(((sActor *)nullptr)->work));
inline sBatActor *bat_actor(sActor *a) { return (sBatActor *)a->work; }
inline sBatActorMot *bat_actor_mot(sActor *a) { return &bat_actor(a)->mot; }
// An actor's transparency (1.0 opaque).
inline f32 &unit_actor_alpha(sActor *a) { return a->filter[0]; }

extern "C" {
extern sObjWork *unitTbl[UNIT_SLOTS];
extern s32 unitPlNum, unitEnNum;
// The parameter blocks of the party side and of the enemies; free while
// their unit id is 0.
extern UnitPara playerData[UNIT_PLAYER_PARAS];
extern UnitPara enemyData[UNIT_ENEMY_PARAS];

// The table. Side 0 the party, 1 the enemies, any other all.
void unitInit(void);
// *out = the side's first slot; the side's slot count.
s32 unitTblGet(s32 side, sObjWork ***out);
// 1, or 0 when the side's half is full (or the side is neither 0 nor 1).
s32 unitTblSet(s32 side, sObjWork *unit);
// 1, or 0 when the unit is not in the table.
s32 unitTblRemove(sObjWork *unit);
// The new unit in the old one's slot, counters unchanged: 1, or 0.
s32 unitTblChg(sObjWork *old_unit, sObjWork *new_unit);
s32 unitNumGet(s32 side);
// Units of the side without the dead flag; the second also without the
// 0x2000 bits of status words 0 and 4.
s32 unitLiveNumGet(s32 side);
s32 unitLiveNumGet2(s32 side);
// The unit's slot 0-7, or -1; the slot's unit (null outside 0-7).
s32 unitNoGet(const sObjWork *unit);
sObjWork *unitPtrGet(s32 index);
// 1 when a unit of the side is a V.A.V.E.; when one has the unit id.
s32 unitVaveChk(s32 side);
s32 unitIdChk(s32 side, s32 id);
// The body's model id: 20 and 21 for the transformations of status word 7
// bits 2 and 1, else the kind's.
s32 unitCidGet(const sObjWork *unit);
// The distance kept between a and its target b.
f32 unitColiGet(const sObjWork *a, const sObjWork *b);
// The character kind that pilots V.A.V.E. `id`, or 0.
s32 unitVavePilotGet(s32 id);

// Creation. The entry is a party slot or a monster-set entry (the unit
// keeps a pointer to the latter); the new unit, or none.
void unitPlInit(const sUnitEntry *list);
// At most five entries, ended by an id of 0.
void unitEnInit(const sThinkEnemy *list);
sObjWork *unitPlCreate(const sUnitEntry *entry);
sObjWork *unitEnCreate(const sUnitEntry *entry);
sObjWork *unitCreate(const sUnitEntry *entry, s32 enemy, zglTaskFunc function);
// 1 when the unit got a parameter block.
s32 unitParaInit(sObjWork *unit, s32 id, s32 enemy);
// The kind's block assigned to the unit, or none.
UnitPara *dataUnitInitSet(sObjWork *unit, s32 id);
void unitLoad(sObjWork *unit, s32 id);
// keep 1: the unit's registrations and effects stay for its successor.
void unitRemove(sObjWork *unit, s32 keep);
void unitRemoveActor(sObjWork *unit);

// Per frame and display.
s32 unitPlFunc(sTask *task);
s32 unitEnFunc(sTask *task);
void unitClipSet(sObjWork *unit);
void unitActupdate(sActor *actor);
void unitActdraw(sActor *actor);
void unitDispOn(s32 side);
void unitDispOff(s32 side);
// 1 hides every unit's body, standing effect and status display; 0 shows.
void unitDispOnOff(s32 hide);
void unitDispOnAll(void);
void unitDispOffAll(void);
}

// The unit's battle object, or none.
sTask *unit_task(const sObjWork *unit);
// The unit's standing effect shown or hidden.
void unit_stand_effect(sObjWork *unit, bool show);
