// The battle overlay's fixed tables: every slot starts with the same head
// {flags, update, draw}; the overlay runs the updates once a battle step and
// the draws once a drawn frame. Beside them the step stacks that carry the
// scene's chain, the per-unit command list, the standard motion record with
// its moves and slides, the monster slots that show the arena.
#pragma once
#include <cstddef>

#include "common/battle/battle_common.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct ZorvActor;

typedef void (*Ov01SlotFunc)(void *slot);

enum : u32 {
  OV01_SLOT_USED = 1u << 0,
  OV01_SLOT_NO_UPDATE = 1u << 1,
  OV01_SLOT_NO_DRAW = 1u << 2,
};

struct Ov01SlotHead {
  u32 flags;  // OV01_SLOT_*; the owner may use the other bits
  Ov01SlotFunc update;
  Ov01SlotFunc draw;
};
static_assert(sizeof(Ov01SlotHead) == 12);

// One word a slot's functions keep.
union Ov01Word {
  s32 i;
  f32 f;
  void *p;
};
static_assert(sizeof(Ov01Word) == 4);

constexpr s32 OV01_STACK_LEVELS = 4;
constexpr s32 OV01_STACK_TOP = OV01_STACK_LEVELS - 1;

// A step stack (a callback slot): the head's update is the current step.
struct Ov01StackLevel {
  Ov01SlotFunc saved;  // the step a push from this level left
  s32 local[4];
};
struct Ov01Stack {
  Ov01SlotHead head;
  Ov01StackLevel level[OV01_STACK_LEVELS];
  s32 depth;  // 0 .. OV01_STACK_TOP
};
static_assert(offsetof(Ov01Stack, level) == 12);
static_assert(offsetof(Ov01Stack, depth) == 92);
static_assert(sizeof(Ov01Stack) == 96);

struct Ov01Task {
  Ov01SlotHead head;
  Ov01Word work[4];
};
static_assert(sizeof(Ov01Task) == 28);

struct MonsSlot {
  Ov01SlotHead head;
  s32 cleared;  // 0 at creation
  ZorvActor *actor;
  Ov01Task *fade;  // the running fade, or none
  u8 reserved[160 - 24];
};
static_assert(sizeof(MonsSlot) == 160);

// A unit side's slot; the unit record after the head belongs to the units.
struct UnitSideSlot {
  Ov01SlotHead head;
  u8 body[496 - 12];
};
static_assert(sizeof(UnitSideSlot) == 496);

// A HUD or effect object; its owner defines the body.
struct ObjSlot {
  Ov01SlotHead head;
  u8 body[176 - 12];
};
static_assert(sizeof(ObjSlot) == 176);

constexpr s32 OV01_CALLBACK_SLOTS = 2, OV01_TASKS = 32, MONS_SLOTS = 2, UNIT_SIDES = 9, OBJ_SLOTS = 64;

// A unit's command list.
constexpr s32 OBJ_CMD_ENTRIES = 12;
struct ObjCmd {
  s32 code;
  s32 cleared;  // 0 on append
  s32 arg[4];
};
static_assert(sizeof(ObjCmd) == 24);
struct ObjCmdList {
  ObjCmd entry[OBJ_CMD_ENTRIES];
  s32 cursor;  // the running entry
  s32 last;    // -1 empty
  s32 steps;   // 0 whenever the cursor moves
};
static_assert(sizeof(ObjCmdList) == 12 * 24 + 12);

// The standard motion record of a battle object.
struct ObjStd {
  f32 pos[4];
  f32 heading;  // about the vertical axis, radians
  f32 scale[4];
  f32 vel[3];
  f32 acc[3];
  f32 goal[4];
  f32 goalHeading;
  f32 headingStep;
};
static_assert(offsetof(ObjStd, heading) == 16);
static_assert(offsetof(ObjStd, vel) == 36);
static_assert(offsetof(ObjStd, goal) == 60);
static_assert(sizeof(ObjStd) == 84);

// The map model and its textures a monster slot shows.
struct MonsMapFiles {
  void *model;    // .pxy
  void *texture;  // .txy
};

extern "C" {
extern Ov01Stack ov01CallbackSlotTable[OV01_CALLBACK_SLOTS];
extern Ov01Task ov01TaskTable[OV01_TASKS];
extern MonsSlot monsSlotTable[MONS_SLOTS];
extern UnitSideSlot unitSideTable[UNIT_SIDES];
extern ObjSlot objSlotTable[OBJ_SLOTS];
extern MonsSlot *monsActiveSlots[MONS_SLOTS];
extern s32 monsActiveCount;
extern s32 monsTblValue;

s32 ov01SlotClaim(void *slot);
void ov01SlotRelease(void *slot);
void ov01SlotClear(void *slot);
s32 ov01SlotInUse(u32 flags);

Ov01Stack *ov01CallbackSlotClaim(void);
void ov01CallbackSlotRelease(void *slot);
void ov01CallbackSlotsClear(void);
void ov01CallbackSlotsRunUpdate(void);
void ov01CallbackSlotsRunDraw(void);
Ov01Task *ov01TaskClaim(void);
void ov01TaskRelease(void *slot);
void ov01TaskClearAll(void);
void ov01TaskRunUpdate(void);
void ov01TaskRunDraw(void);
MonsSlot *monsSlotClaim(void);
void monsSlotClearAll(void);
void monsSlotRunUpdate(void);
void monsSlotRunDraw(void);
UnitSideSlot *unitSideClaim(void);
void unitSideClearAll(void);
void unitSideRunUpdate(void);
void unitSideRunDraw(void);
ObjSlot *objSlotAlloc(void);
void objSlotRelease(void *slot);
void objSlotClearAll(void);
void objSlotRunUpdate(void);
void objSlotRunDraw(void);

// Every table but the callback slots, so the step chain outlives a release.
void ov01ClearTables(void);
void ov01ResetAll(void);
void ov01UpdateAll(void);
// The engine's overlay draw callback while a battle runs.
void ov01DrawAll(void);

Ov01Stack *ov01StackNew(void);
void ov01StepSetNext(Ov01Stack *stack, Ov01SlotFunc step);
void ov01StackPush(Ov01Stack *stack, Ov01SlotFunc step);
// The new level, or -1 at level 0 (nothing changes).
s32 ov01StackPop(Ov01Stack *stack);
void ov01StackSetSlot(Ov01Stack *stack, s32 i, s32 value);
s32 ov01StackGetSlot(Ov01Stack *stack, s32 i);

void objCmdClear(ObjCmdList *list);
// The entry written, or null (nothing changes) when 12 are held.
ObjCmd *dataLookupAppend(ObjCmdList *list, const ObjCmd *cmd);
ObjCmd *objCmdPtrGet(ObjCmdList *list);
ObjCmd *objCmdNext(ObjCmdList *list);
s32 dataLookupIsEmpty(const ObjCmdList *list);

void objStdInit(ObjStd *obj);
// 1 when x, y and z are all at their goals.
s32 objStdMove(ObjStd *obj);
void objHatoVec(ObjStd *obj, s32 frames);
f32 slideHorizontalDistance(const ObjStd *obj);
void slideLimitGoalXZ(ObjStd *obj, f32 length);
void slideSnapPosToGoal(ObjStd *obj);
// 1 once the heading is at its goal.
s32 slideAngleStep(ObjStd *obj);
void slideSnapAngleToGoal(ObjStd *obj);

void monsSlotReset(void);
MonsSlot *monsSlotNew(void);
s32 monsSlotInsert(MonsSlot *slot);
MonsSlot *monsSlotCreate(void);
s32 monsSlotRemove(MonsSlot *slot);
void monsSlotRelease(MonsSlot *slot);
s32 monsSlotCopyParams(MonsSlot *slot, const MonsMapFiles *map);
void monsSlotShow(MonsSlot *slot);
void monsSlotHide(MonsSlot *slot);
s32 monsActiveSlotsGet(MonsSlot ***out);
void monsSlotFadeInStart(MonsSlot *slot);
void monsSlotFadeOutStart(MonsSlot *slot);
void monsSlotEmptyUpdate(void *slot);
void monsTblMapNoSet(s32 n);
s32 monsTblMapNoGet(void);

// The battle's 2D packets into the current frame packet.
void ov01PacketSend(const u128 *q, u32 qwc);

// 1 for p % of the draws.
s32 ov01RollPercent(s32 p);
}
