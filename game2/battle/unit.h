// The battle's units: a slot of the unit side table that joins a
// combatant's battle entry, its actors (a main one and up to three parts),
// its motion record and its command list; the table of eight unit numbers
// (0-2 the party, 3-7 the enemies) and what the turns and commands ask of
// a unit: counts, motions, facing, goals and fades.
#pragma once
#include <cstddef>

#include "game2/battle/tables.h"
#include "platform/console/types.h"

struct BattleEntry;
struct BattleDataSlot;
struct DataEntryBlock;
struct ZorvActor;

constexpr s32 UNIT_PLACES = 8;
constexpr s32 UNIT_PARTS = 3;

// Unit flag bits.
enum : u32 {
  UNIT_BUSY = 1u << 0,
  UNIT_BOUND = 1u << 1,
  UNIT_OUT = 1u << 2,
  UNIT_ACTING = 1u << 3,
  UNIT_CHOOSING = 1u << 4,
  UNIT_THINKS = 1u << 5,
  UNIT_ENEMY = 1u << 6,
  UNIT_MOVED = 1u << 7,
  UNIT_HIT_HANDLED = 1u << 8,
  UNIT_BOOSTED = 1u << 9,
  UNIT_APPROACHED = 1u << 10,
  UNIT_RING_EMPTY = 1u << 11,
  UNIT_TURN_DONE = 1u << 12,
  UNIT_TECHNIQUE_MARK = 1u << 13,
  UNIT_CHARGED = 1u << 14,
  UNIT_ITEM_STOLEN = 1u << 15,
  UNIT_RARE_STOLEN = 1u << 16,
  UNIT_LANDED = 1u << 17,
  UNIT_HIT_SHOWN = 1u << 18,
};

struct BattleUnit {
  Ov01SlotHead head;
  u32 flags;  // UNIT_*
  ObjCmdList cmd;
  BattleUnit *cmdTarget;
  s32 cmdTechnique;
  BattleEntry *entry;
  ObjStd motion;
  ZorvActor *actor;
  ZorvActor *part[UNIT_PARTS];  // none where the place has no part
  Ov01Task *fade;               // the running fade
};
static_assert(offsetof(BattleUnit, flags) == 12);
static_assert(offsetof(BattleUnit, cmd) == 16);
static_assert(offsetof(BattleUnit, cmdTarget) == 316);
static_assert(offsetof(BattleUnit, entry) == 324);
static_assert(offsetof(BattleUnit, motion) == 328);
static_assert(offsetof(BattleUnit, actor) == 412);
static_assert(offsetof(BattleUnit, part) == 416);
static_assert(offsetof(BattleUnit, fade) == 428);
static_assert(sizeof(BattleUnit) <= sizeof(UnitSideSlot));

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

// A unit with its entry and actors, not in the table; none when a slot,
// an entry or the main actor is missing (then nothing is kept).
BattleUnit *unitCreateSide(s32 key);
// The same, entered on the party or the enemy side; none when it cannot
// be made or its side is full.
BattleUnit *unitPlCreate(s32 key);
BattleUnit *unitEnCreate(s32 key);
// 1 when the side (0 or 1) had a free place, else 0.
s32 unitTblSet(s32 side, BattleUnit *unit);
void unitRemove(BattleUnit *unit);
// The unit's battle record (264 bytes), none without one.
u8 *unitEntryGet(BattleUnit *unit);

s32 unitLiveNumGet(s32 side);
// Live and without status bit 1 of group 2: what wins or loses.
s32 unitLiveNumGet2(s32 side);
s32 unitDownNumGet(s32 side);
s32 busyUnitChk(s32 side);
// Units with commands left or a move effect still running.
s32 unitNumBusyGet(s32 side);
s32 unitNoGet(const BattleUnit *unit);  // -1 not in the table

// The data slot's loaded files on the unit's actors; 0 when either is
// missing.
s32 unitBindActors(BattleUnit *unit, BattleDataSlot *slot);

// Phase p plays motion mode p - 1; phase 0 does nothing.
void unitSetPhase(BattleUnit *unit, s32 phase);
// Plays mode phase - 1 of the main actor's attached motion, and mode
// phase + i on part i where its attached motion has one.
void unitSetTimedPhase(BattleUnit *unit, s32 phase);
// The face selector of a party member (keys 1-10).
void unitSetSelector(BattleUnit *unit, s32 selector);
s32 unitCurrentPhase(const BattleUnit *unit);
// 1 once the current motion has played, or when the unit has not got it.
s32 unitIsDone(const BattleUnit *unit);
void unitSetVectorZ(BattleUnit *unit, f32 z);
// Taken over by a pair or an event: its actors hidden, its flag bit 1.
void unitSetBindFlags(BattleUnit *unit);
void unitClearBindFlags(BattleUnit *unit);
// Flag bits 8 and 18.
void unitHitFlagsClear(BattleUnit *unit);

// The motion record's position and heading onto the actor and the entry,
// and the actor's position back.
void objPosePublish(BattleUnit *unit);
void objPoseFetch(BattleUnit *unit);
// Onto battle position n; nothing when there is none.
void unitLoadSnapshot(BattleUnit *unit, s32 n);
void unitSetAngleRadians(BattleUnit *unit, f32 a);
void unitSetAngleDegrees(BattleUnit *unit, s32 d);
s32 unitGetAngleDegrees(const BattleUnit *unit);
void unitClearSnapshot(BattleUnit *unit);
// Turns toward the target (away: its back to it) and puts the goal one
// step ahead (behind).
void unitFaceTarget(BattleUnit *unit, s32 away, const BattleUnit *target);
// 1 when the heading has a step to make toward the goal, else 0.
s32 objPoseHeadingUpdate(BattleUnit *unit, s32 away);

f32 unitStateScale(const BattleUnit *unit);
f32 unitDefArea(const BattleUnit *unit);
// The technique's reach plus the target's area (0 without a target).
f32 unitColiGet(const BattleUnit *unit, const BattleUnit *target, s32 technique);
f32 unitCmdLenGet(const BattleUnit *unit);
// The goal of the running command: kind 0 its target's position (shorten:
// stopping at reach), 1 the battle position of word 2, else words 2 and 4.
void unitCmdDstSet(BattleUnit *unit, s32 shorten, s32 kind);
void unitCmdVASet(BattleUnit *unit, s32 mode);
void unitCmdDivSet(BattleUnit *unit, f32 length);
s32 unitCmdMoveCalc(BattleUnit *unit);

// Fades of the main actor with its parts, or of one part; each takes a
// task and none runs when none is free.
void unitFadeIn(BattleUnit *unit);
void unitFadeOut(BattleUnit *unit);
void unitFadeTo(BattleUnit *unit, s32 frames, s32 percent);
void unitSlotFadeIn(BattleUnit *unit, s32 place);
void unitSlotFadeOut(BattleUnit *unit, s32 place);

void unitActionKey(const BattleUnit *unit, s32 *key, s32 *variant);
void unitMoveKey(const BattleUnit *unit, s32 *key, s32 *variant);
s32 unitEffectKeyFree(const BattleUnit *unit, s32 key, s32 variant);
s32 unitDeadSpecChk(const BattleUnit *unit);

// An action's motion of `place` on every actor, and its model (when the
// block has one) as part 2 on the attach joint; 0 without unit or block.
s32 unitAttachChild(BattleUnit *unit, const DataEntryBlock *block, s32 place);
// The action's motions off again; a technique that loaded a model lets its
// part go. Flag bit 11 when the command ring is empty.
void unitSlotsClear(BattleUnit *unit, s32 technique);
// The resting motion: a party member low on HP rests tired.
void unitRefreshPhase(BattleUnit *unit);
// Kind 1: the running command's position slot becomes the unit's, and it
// rests; kind 0 nothing.
void unitCmdMoveNext(BattleUnit *unit, s32 kind);

// Clears landing, runs the commands, takes the actor's position back and
// brings its status auras up to date.
void unitUpdate(void *slot);
void unitDrawNone(void *slot);
}

// Whether the unit is out of the fight (its flag bit 2).
bool unit_out_of_action(BattleUnit *unit);

// ---- Script unit values.
extern "C" {
// The unit of number 0-7; a script may also pass the address of a unit of
// the table. None for any other value.
BattleUnit *unitPtrGet(s32 value);
}
