// The battle overlay's tables live in its zeroed data: nothing here is
// allocated, every table is cleared at scene start and end.
#include "game2/battle/tables.h"

#include "game2/battle/load.h"

#include <cmath>
#include <cstring>

#include "common/battle/gr.h"
#include "common/math/scalar.h"
#include "game2/engine/render.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/program.h"

extern "C" {
// Runs the battle's objects out of fixed tables, one per kind. A slot starts with a head holding
// its update and draw functions and its flags; claiming takes the first unused slot, the per-frame
// passes call whatever functions the head holds, and releasing zeroes the head. On top of that sit
// step stacks for nested callbacks, command lists, movement helpers and the monster slots with
// their actors and fades. A full table answers null, so claims have to be checked.
PC_OVL_BSS(01) Ov01Stack ov01CallbackSlotTable[OV01_CALLBACK_SLOTS];
PC_OVL_BSS(01) Ov01Task ov01TaskTable[OV01_TASKS];
PC_OVL_BSS(01) MonsSlot monsSlotTable[MONS_SLOTS];
PC_OVL_BSS(01) UnitSideSlot unitSideTable[UNIT_SIDES];
PC_OVL_BSS(01) ObjSlot objSlotTable[OBJ_SLOTS];
PC_OVL_BSS(01) MonsSlot *monsActiveSlots[MONS_SLOTS];
PC_OVL_BSS(01) s32 monsActiveCount;
PC_OVL_BSS(01) s32 monsTblValue;
}

namespace {

constexpr u32 GS_ZBUF_1 = 0x4E;
// Z-buffer at 0, 24-bit, writes masked: the 2D pass leaves depth alone.
constexpr u64 BATTLE_ZBUF = 0x131000000ull;
constexpr f32 TWO_PI = 6.2831855f;
constexpr f32 NEAR = 1e-6f;
constexpr f32 FADE_STEP = 0.1f;

Ov01SlotHead *head(void *slot) { return (Ov01SlotHead *)slot; }

template <class T, size_t N>
T *claim(T (&table)[N]) {
  // Claiming resets only the flags, and releasing only the head. The rest of a slot still holds
  // its previous user's data, so whoever claims it must set the fields it reads.
  for (T &s : table)
    if (ov01SlotClaim(&s)) return &s;
  return nullptr;
}

template <class T, size_t N>
void clear_all(T (&table)[N]) {
  for (T &s : table) ov01SlotClear(&s);
}

// The flags are read at each visit: a function may suspend a later slot
// for this very pass.
template <class T, size_t N>
void run_update(T (&table)[N]) {
  for (T &s : table) {
    Ov01SlotHead *h = head(&s);
    // A null update is what skips an idle slot; the used flag is not tested. A slot claimed during
    // the pass still runs in it if it lies further on in the table.
    if (h->update && !(h->flags & OV01_SLOT_NO_UPDATE)) h->update(&s);
  }
}

template <class T, size_t N>
void run_draw(T (&table)[N]) {
  for (T &s : table) {
    Ov01SlotHead *h = head(&s);
    if (h->draw && !(h->flags & OV01_SLOT_NO_DRAW)) h->draw(&s);
  }
}

bool near_equal(f32 a, f32 b) { return std::fabs(a - b) <= NEAR; }

// A fade task: work 0 the slot, 1 the value, 2 the step (signed).
void mons_fade_step(void *slot) {
  Ov01Task *t = (Ov01Task *)slot;
  MonsSlot *m = (MonsSlot *)t->work[0].p;
  const f32 step = t->work[2].f;
  t->work[1].f += step;
  const f32 v = t->work[1].f;
  ZorvActor *a = m ? m->actor : nullptr;
  if (a) a->alpha = v;
  // The sign of the step tells the direction. At 0.1 a step either fade takes about ten updates.
  const bool in_done = step > 0 && v >= 1.0f, out_done = step < 0 && v <= 0.0f;
  if (!in_done && !out_done) return;
  if (a) {
    // A finished fade-in turns alpha drawing off again; a finished fade-out leaves it on with
    // alpha at exactly 0, so the actor stays invisible.
    if (in_done) a->drawFlags &= ~ZORV_DRAW_ALPHA;
    else a->alpha = 0.0f;
  }
  if (m) m->fade = nullptr;
  ov01TaskRelease(t);
}

void mons_fade_start(MonsSlot *slot, f32 from, f32 step) {
  if (!slot) return;
  Ov01Task *t = ov01TaskClaim();
  // With no task free the fade is dropped and the actor keeps its present look.
  if (!t) return;
  t->head.update = mons_fade_step;
  t->work[0].p = slot;
  t->work[1].f = from;
  // The task adds the step before it writes, so the first alpha shown is 0.1 fading in and 0.9
  // fading out.
  t->work[2].f = step;
  if (slot->actor) slot->actor->drawFlags |= ZORV_DRAW_ALPHA;
  slot->fade = t;
}

}  // namespace

extern "C" {

s32 ov01SlotClaim(void *slot) {
  Ov01SlotHead *h = head(slot);
  if (h->flags & OV01_SLOT_USED) return 0;
  // Assigned, not or-ed, so a suspend flag cannot carry over to the new user.
  h->flags = OV01_SLOT_USED;
  return 1;
}

void ov01SlotRelease(void *slot) { *head(slot) = {}; }
void ov01SlotClear(void *slot) { *head(slot) = {}; }
s32 ov01SlotInUse(u32 flags) { return (s32)(flags & OV01_SLOT_USED); }

Ov01Stack *ov01CallbackSlotClaim(void) { return claim(ov01CallbackSlotTable); }
void ov01CallbackSlotRelease(void *slot) { *head(slot) = {}; }
void ov01CallbackSlotsClear(void) { clear_all(ov01CallbackSlotTable); }
void ov01CallbackSlotsRunUpdate(void) { run_update(ov01CallbackSlotTable); }
void ov01CallbackSlotsRunDraw(void) { run_draw(ov01CallbackSlotTable); }
Ov01Task *ov01TaskClaim(void) { return claim(ov01TaskTable); }
void ov01TaskRelease(void *slot) { ov01SlotRelease(slot); }
void ov01TaskClearAll(void) { clear_all(ov01TaskTable); }
void ov01TaskRunUpdate(void) { run_update(ov01TaskTable); }
void ov01TaskRunDraw(void) { run_draw(ov01TaskTable); }
MonsSlot *monsSlotClaim(void) { return claim(monsSlotTable); }
void monsSlotClearAll(void) { clear_all(monsSlotTable); }
void monsSlotRunUpdate(void) { run_update(monsSlotTable); }
void monsSlotRunDraw(void) { run_draw(monsSlotTable); }
UnitSideSlot *unitSideClaim(void) { return claim(unitSideTable); }
void unitSideClearAll(void) { clear_all(unitSideTable); }
void unitSideRunUpdate(void) { run_update(unitSideTable); }
void unitSideRunDraw(void) { run_draw(unitSideTable); }
ObjSlot *objSlotAlloc(void) { return claim(objSlotTable); }
void objSlotRelease(void *slot) { ov01SlotRelease(slot); }
void objSlotClearAll(void) { clear_all(objSlotTable); }
void objSlotRunUpdate(void) { run_update(objSlotTable); }
void objSlotRunDraw(void) { run_draw(objSlotTable); }

// Leaves the callback slots alone, so step stacks survive this; ov01ResetAll clears them as well.
void ov01ClearTables(void) {
  ov01TaskClearAll();
  monsSlotClearAll();
  unitSideClearAll();
  objSlotClearAll();
  dataObjResetAll();
}

void ov01ResetAll(void) {
  ov01CallbackSlotsClear();
  ov01ClearTables();
}

void ov01UpdateAll(void) {
  ov01CallbackSlotsRunUpdate();
  ov01TaskRunUpdate();
  monsSlotRunUpdate();
  unitSideRunUpdate();
  objSlotRunUpdate();
  dataObjUpdateAll();
}

void ov01DrawAll(void) {
  sGrGp gp;
  grGpInit(&gp);
  grGsRegSet(&gp, GS_ZBUF_1, BATTLE_ZBUF);
  // Must be sent before the draw passes, since the register affects only what is drawn after it.
  // Callback slots are not drawn here, and tasks come last, after all the other tables.
  grPacketSend(&gp);
  monsSlotRunDraw();
  unitSideRunDraw();
  objSlotRunDraw();
  dataObjDrawAll();
  ov01TaskRunDraw();
}

Ov01Stack *ov01StackNew(void) {
  Ov01Stack *s = ov01CallbackSlotClaim();
  if (!s) return nullptr;
  s->head.update = nullptr;
  s->head.draw = nullptr;
  s->depth = 0;
  return s;
}

void ov01StepSetNext(Ov01Stack *stack, Ov01SlotFunc step) {
  if (stack) stack->head.update = step;
}

// Suspends the running step and starts another in the same slot. With A running at depth 0,
// pushing B stores A in level 0 and sets depth 1; a pop then puts A back and returns 0.
void ov01StackPush(Ov01Stack *stack, Ov01SlotFunc step) {
  if (!stack) return;
  const s32 d = stack->depth < 0 ? 0 : stack->depth > OV01_STACK_TOP ? OV01_STACK_TOP : stack->depth;
  stack->level[d].saved = stack->head.update;
  if (d == OV01_STACK_TOP) return;  // full: the running step stays
  stack->depth = d + 1;
  stack->head.update = step;
}

s32 ov01StackPop(Ov01Stack *stack) {
  // Answers -1 at the bottom and leaves the running step in place.
  if (!stack || stack->depth <= 0) return -1;
  const s32 d = (stack->depth > OV01_STACK_TOP ? OV01_STACK_TOP : stack->depth) - 1;
  stack->depth = d;
  stack->head.update = stack->level[d].saved;
  return d;
}

void ov01StackSetSlot(Ov01Stack *stack, s32 i, s32 value) {
  // Locals belong to the current depth, so a pushed step gets its own four and the caller's return
  // after the pop. A push does not clear them: set a local before reading it.
  if (stack && i >= 0 && i < 4 && stack->depth >= 0 && stack->depth <= OV01_STACK_TOP)
    stack->level[stack->depth].local[i] = value;
}

s32 ov01StackGetSlot(Ov01Stack *stack, s32 i) {
  if (stack && i >= 0 && i < 4 && stack->depth >= 0 && stack->depth <= OV01_STACK_TOP)
    return stack->level[stack->depth].local[i];
  return 0;
}

void objCmdClear(ObjCmdList *list) {
  list->cursor = 0;
  list->last = -1;
  list->steps = 0;
}

ObjCmd *dataLookupAppend(ObjCmdList *list, const ObjCmd *cmd) {
  // The list does not wrap. Once its last entry is used, appends fail until objCmdNext has gone
  // past every queued command and rewound it.
  if (!list || !cmd || list->last >= OBJ_CMD_ENTRIES - 1) return nullptr;
  const s32 at = list->last < 0 ? 0 : list->last + 1;
  ObjCmd *e = &list->entry[at];
  *e = *cmd;
  e->cleared = 0;
  list->last = at;
  return e;
}

ObjCmd *objCmdPtrGet(ObjCmdList *list) {
  if (!list || list->cursor < 0 || list->cursor > list->last || list->cursor >= OBJ_CMD_ENTRIES) return nullptr;
  return &list->entry[list->cursor];
}

ObjCmd *objCmdNext(ObjCmdList *list) {
  ++list->cursor;
  list->steps = 0;
  // Past the last command the list rewinds to empty. With three queued, last is 2, and the third
  // call moves the cursor to 3 and resets both. Until then dataLookupIsEmpty answers 0, even while
  // the final command is running.
  if (list->cursor > list->last || list->cursor >= OBJ_CMD_ENTRIES) {
    list->last = -1;
    list->cursor = 0;
    return nullptr;
  }
  return &list->entry[list->cursor];
}

s32 dataLookupIsEmpty(const ObjCmdList *list) { return list->last < 0 ? 1 : 0; }

void objStdInit(ObjStd *obj) {
  memset(obj, 0, sizeof *obj);
  obj->pos[3] = 1.0f;
  for (f32 &s : obj->scale) s = 1.0f;
}

s32 objStdMove(ObjStd *obj) { return battleStdMove(obj->pos, obj->vel, obj->acc, obj->goal); }
void objHatoVec(ObjStd *obj, s32 frames) { battleHatoVec(obj->pos, obj->vel, obj->goal, frames); }

f32 slideHorizontalDistance(const ObjStd *obj) {
  const f32 dx = obj->goal[0] - obj->pos[0], dz = obj->goal[2] - obj->pos[2];
  return std::sqrt(dx * dx + dz * dz);
}

void slideLimitGoalXZ(ObjStd *obj, f32 length) {
  const f32 d = slideHorizontalDistance(obj);
  if (d <= 0.0f) return;  // no line to move along
  // Puts the goal exactly this far away on the same line, so a nearer goal is pushed outward. From
  // (0, 0) to (30, 40) the distance is 50; length 10 gives k = 0.2 and the goal (6, 8). Height is
  // untouched.
  const f32 k = length / d;
  obj->goal[0] = obj->pos[0] + (obj->goal[0] - obj->pos[0]) * k;
  obj->goal[2] = obj->pos[2] + (obj->goal[2] - obj->pos[2]) * k;
}

void slideSnapPosToGoal(ObjStd *obj) { memcpy(obj->pos, obj->goal, sizeof obj->pos); }

s32 slideAngleStep(ObjStd *obj) {
  if (std::fabs(obj->heading - obj->goalHeading) <= NEAR) {
    obj->heading = obj->goalHeading;
    return 1;
  }
  const f32 step = obj->headingStep;
  obj->heading += step;
  // Keeps the heading within one turn, so goalHeading has to be in 0 to TWO_PI as well. From 6.2
  // with step 0.1 the heading wraps to about 0.017.
  if (step > 0 && obj->heading >= TWO_PI) obj->heading -= TWO_PI;
  if (step < 0 && obj->heading < 0.0f) obj->heading += TWO_PI;
  const f32 diff = obj->heading - obj->goalHeading;
  // Within one step of the goal counts as arrived; without this the heading could step over the
  // goal and go round again.
  if (std::fabs(diff) <= NEAR || std::fabs(diff) <= std::fabs(step)) {
    obj->heading = obj->goalHeading;
    return 1;
  }
  return 0;
}

void slideSnapAngleToGoal(ObjStd *obj) { obj->heading = obj->goalHeading; }

void monsSlotReset(void) {
  for (MonsSlot *&s : monsActiveSlots) s = nullptr;
  monsActiveCount = 0;
}

void monsSlotEmptyUpdate(void *) {}

MonsSlot *monsSlotNew(void) {
  MonsSlot *s = monsSlotClaim();
  if (!s) return nullptr;
  s->head.update = monsSlotEmptyUpdate;
  s->head.draw = nullptr;
  s->cleared = 0;
  s->fade = nullptr;
  s->actor = ZorvActorAlloc();
  // The slot is returned even when no actor was allocated, so users of slot->actor test it. A new
  // actor stays hidden until monsSlotShow.
  if (ZorvActor *a = s->actor) {
    a->position[0] = a->position[1] = a->position[2] = 0.0f;
    a->drawFlags |= ZORV_DRAW_HIDDEN;
  }
  return s;
}

s32 monsSlotInsert(MonsSlot *slot) {
  if (!slot) return 0;
  for (MonsSlot *&e : monsActiveSlots) {
    if (e) continue;
    e = slot;
    ++monsActiveCount;
    return 1;
  }
  return 0;
}

MonsSlot *monsSlotCreate(void) {
  // Claims a slot and also lists it as active; monsSlotNew alone leaves it out of monsActiveSlots.
  MonsSlot *s = monsSlotNew();
  if (s) monsSlotInsert(s);
  return s;
}

s32 monsSlotRemove(MonsSlot *slot) {
  for (MonsSlot *&e : monsActiveSlots) {
    if (!slot || e != slot) continue;
    e = nullptr;
    --monsActiveCount;
    return 1;
  }
  return 0;
}

void monsSlotRelease(MonsSlot *slot) {
  if (!slot) return;
  ov01SlotRelease(slot);
  // Still readable after the release above, which zeroes only the head. Clearing the pointer
  // afterwards matters to a running fade, which looks the actor up at every step and skips it when
  // null.
  if (slot->actor) ZorvActorRelease(slot->actor);
  slot->actor = nullptr;
  monsSlotRemove(slot);
}

s32 monsSlotCopyParams(MonsSlot *slot, const MonsMapFiles *map) {
  if (!slot || !slot->actor || !map || !map->model || !map->texture) return 0;
  // Only pointers are stored, so the map's model and texture must stay loaded while the actor uses
  // them.
  slot->actor->model = (PxyModel *)map->model;
  slot->actor->texture = map->texture;
  return 1;
}

void monsSlotShow(MonsSlot *slot) {
  if (slot && slot->actor) slot->actor->drawFlags &= ~ZORV_DRAW_HIDDEN;
}

void monsSlotHide(MonsSlot *slot) {
  if (slot && slot->actor) slot->actor->drawFlags |= ZORV_DRAW_HIDDEN;
}

s32 monsActiveSlotsGet(MonsSlot ***out) {
  if (out) *out = monsActiveSlots;
  // This is the table size, not the number of active slots; removed slots leave null entries that
  // callers must skip.
  return MONS_SLOTS;
}

void monsSlotFadeInStart(MonsSlot *slot) { mons_fade_start(slot, 0.0f, FADE_STEP); }
void monsSlotFadeOutStart(MonsSlot *slot) { mons_fade_start(slot, 1.0f, -FADE_STEP); }

void monsTblMapNoSet(s32 n) { monsTblValue = n; }
s32 monsTblMapNoGet(void) { return monsTblValue; }

void ov01PacketSend(const u128 *q, u32 qwc) {
  // Without a current packet the data is dropped.
  if (ZglPacket *f = zglPacketGetCurrent()) zgl_packet_add_direct(f, q, qwc);
}

// The roll is 1-100, so p of 0 or less never succeeds and 100 or more always does.
s32 ov01RollPercent(s32 p) { return p >= (s32)((zglSRand() & 0xFFFF) % 100) + 1 ? 1 : 0; }

}  // extern "C"
