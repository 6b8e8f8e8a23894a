// The unit table's bodies are the shared battle rules over this program's
// places. A unit lives in a side slot; every use of one of its actors
// checks it, since a part may be missing and the pool may run dry.
#include "game2/battle/unit.h"

#include <cmath>
#include <cstring>

#include "common/battle/battle_common.h"
#include "common/math/math.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/cmd_exec.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/load.h"
#include "game2/battle/unit_cmd.h"
#include "game2/effect/scheduler.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/battle_natives.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// Builds, binds, moves, fades and removes the battle's units. A unit is a side slot joined to a
// battle entry, an actor for its body and actors for its parts. unitCreateSide gathers these,
// unitBindActors gives them their loaded data, and unitRemove gives them back. The pose is held in
// the motion record and in the actor: objPosePublish writes it out, and unitUpdate reads the
// position back after the commands have run. Fades run apart from this, as tasks that point at the
// unit or at a part's actor.
PC_OVL_BSS(01) BattleUnit *unitTbl[UNIT_PLACES];
PC_OVL_BSS(01) s32 unitPlNum;
PC_OVL_BSS(01) s32 unitEnNum;
}

namespace {

// kTable hands over the bare array, so the shared rules rely on this count being the same.
static_assert(UNIT_PLACES == BATTLE_UNIT_PLACES);
const BattleUnitTable<BattleUnit> kTable = {unitTbl, &unitPlNum, &unitEnNum};

constexpr f32 PI = 3.1415927f, TWO_PI = 6.2831855f;
constexpr f32 NEAR = 1e-6f;
constexpr f32 DEG_TO_RAD = 0.017453292f, RAD_TO_DEG = 57.295776f;
constexpr f32 FADE_STEP = 0.1f;
constexpr s32 BLEND_FRAMES = 8;
constexpr s32 MOVE_STEPS = 15;
constexpr f32 JUMP_VY = 0.15328124f, JUMP_AY = -0.0204375f;
constexpr u32 PART_OWN_FADE = 0x4000;  // a part value's bit: the part keeps its alpha
constexpr u32 ACTOR_NEW_FLAGS = 0x10001, PART_HIDDEN_FLAGS = 0x10005;
constexpr s32 KEY_SPECIAL_FIRST = 141, KEY_SPECIAL_LAST = 143, KEY_NO_DISPLAY = 125;
constexpr s32 ATTACH_SLOT = 27;
constexpr s32 ATTACHED_SLOT = 1;  // the actor's animation slot of an action's own motion
constexpr s32 ACTION_PART = 2;    // the part place an action's model takes
constexpr s32 TEC_LOADS_MODEL = 5;
constexpr s32 MEMBER_KEY_LAST = 10;
constexpr f32 FACE_BLEND_FRAMES = 7.0f;

// The two display words the actor layer reads at bytes 196 and 204.
static_assert(offsetof(ZorvActor, reservedC4) == 196);
// The second word takes the bits of a float; a plain assignment would convert the 0.5 to an
// integer's value instead.
void display_settings(ZorvActor *a) {
  a->reservedC4[0] = 2;
  const f32 half = 0.5f;
  memcpy(&a->reservedC4[2], &half, sizeof half);
}

// 0 stands for no unit or no entry.
s32 key_of(const BattleUnit *u) { return u && u->entry ? u->entry->key : 0; }
bool live(const BattleUnit *u) { return u && !(u->flags & UNIT_OUT); }

template <class F>
s32 count_side(s32 side, F keep) {
  // Empty places inside the side's range are skipped, so the test gets real units only.
  BattleUnit **t = nullptr;
  const s32 n = unitTblGet(side, &t);
  s32 c = 0;
  for (s32 i = 0; i < n; ++i)
    if (t[i] && keep(t[i])) ++c;
  return c;
}

u32 part_value(const BattleUnit *u, s32 place) {
  // No entry gives 0, so the own-fade bit reads as clear and the part fades with the unit.
  if (!u->entry) return 0;
  // The third part value shares its word with the attach joint.
  return (u32)(u16)(place < 2 ? u->entry->partValue[place] : u->entry->attachJoint);
}

// Copies the present light and fog into the actor. Whatever is not available leaves the actor's
// own values as they were.
void light_and_fog(ZorvActor *a) {
  if (const sLightSet *l = lightBlockGet()) memcpy(&a->lightSet, l, sizeof a->lightSet);
  f32 *pos = nullptr;
  s32 *dir = nullptr;
  runtimeFogPtrGet(&pos, &dir);
  if (pos) memcpy(a->fogDist, pos, sizeof a->fogDist);
  if (dir) memcpy(a->fogColour, dir, sizeof a->fogColour);
}

// Corrects by one turn at most, so the input must be less than a turn outside the range. Exactly
// two pi is left as it is.
f32 wrap(f32 h) {
  if (h > TWO_PI) h -= TWO_PI;
  else if (h < 0.0f) h += TWO_PI;
  return h;
}

// A heading changed here is published at once, so the actor's rotation and the entry's facing
// agree with it.
void set_heading(BattleUnit *u, f32 h) {
  u->motion.heading = h;
  objPosePublish(u);
}

// ---- Fades: a task with the unit (or the part's actor), the value, the
// step and, for a fade to a level, the target.
enum : s32 { FW_OWNER, FW_VALUE, FW_STEP, FW_TARGET };

// Parts with the own-fade bit are left out unless all_parts is set: fading in spares them, fading
// out takes them along.
void write_alpha(BattleUnit *u, f32 v, bool all_parts) {
  if (u->actor) u->actor->alpha = v;
  for (s32 i = 0; i < UNIT_PARTS; ++i)
    if (u->part[i] && (all_parts || !(part_value(u, i) & PART_OWN_FADE))) u->part[i]->alpha = v;
}

// Not symmetrical: switching on reaches every part, switching off leaves the parts with the
// own-fade bit blended.
void translucent(BattleUnit *u, bool on) {
  auto set = [on](ZorvActor *a) {
    if (!a) return;
    if (on) a->drawFlags |= ZORV_DRAW_ALPHA;
    else a->drawFlags &= ~ZORV_DRAW_ALPHA;
  };
  set(u->actor);
  for (s32 i = 0; i < UNIT_PARTS; ++i)
    if (on || !(part_value(u, i) & PART_OWN_FADE)) set(u->part[i]);
}

void fade_end(Ov01Task *t, BattleUnit *u) {
  // The unit may already remember a later fade; only this task's own mark is removed.
  if (u->fade == t) u->fade = nullptr;
  ov01TaskRelease(t);
}

void fade_in_step(void *slot) {
  Ov01Task *t = (Ov01Task *)slot;
  BattleUnit *u = (BattleUnit *)t->work[FW_OWNER].p;
  // From 0 in steps of 0.1 this takes about ten updates. Blending is switched off only when the
  // value reaches 1.
  const f32 v = t->work[FW_VALUE].f += FADE_STEP;
  write_alpha(u, v, false);
  if (v < 1.0f) return;
  translucent(u, false);
  fade_end(t, u);
}

void fade_out_step(void *slot) {
  Ov01Task *t = (Ov01Task *)slot;
  BattleUnit *u = (BattleUnit *)t->work[FW_OWNER].p;
  const f32 v = t->work[FW_VALUE].f -= FADE_STEP;
  write_alpha(u, v, true);
  if (v > 0.0f) return;
  // The last subtraction can end a little below 0, so an exact 0 is written over it.
  write_alpha(u, 0.0f, true);
  fade_end(t, u);
}

// Ends, without writing it, at the first value less than a step from the
// target.
void fade_to_step(void *slot) {
  Ov01Task *t = (Ov01Task *)slot;
  BattleUnit *u = (BattleUnit *)t->work[FW_OWNER].p;
  // From 0 to 1 in 4 frames the step is 0.25: 0.25, 0.5 and 0.75 are written, and at 1.0 the
  // distance 0 is less than a step, so the task ends. Blending stays on.
  const f32 step = t->work[FW_STEP].f, v = t->work[FW_VALUE].f + step;
  if (std::fabs(step) > std::fabs(t->work[FW_TARGET].f - v)) {
    fade_end(t, u);
    return;
  }
  t->work[FW_VALUE].f = v;
  write_alpha(u, v, false);
}

// Claims a task and fills in the owner and the first value. The step and the target are for the
// caller to set, and null means that no fade runs.
Ov01Task *fade_task(BattleUnit *u, void *owner, Ov01SlotFunc step, f32 from) {
  Ov01Task *t = ov01TaskClaim();
  if (!t) {
    PC_LOG_ONCE("battle: no task free for unit %d's fade: none runs", (int)key_of(u));
    return nullptr;
  }
  t->head.update = step;
  t->work[FW_OWNER].p = owner;
  t->work[FW_VALUE].f = from;
  return t;
}

// A fade of the unit as a whole, remembered on it.
void unit_fade(BattleUnit *u, Ov01SlotFunc step, f32 from) {
  if (!u) return;
  Ov01Task *t = fade_task(u, u, step, from);
  // Without a task the unit stays as it was, and blending is not switched on for a fade that never
  // comes.
  if (!t) return;
  translucent(u, true);
  u->fade = t;
}

void part_fade_in_step(void *slot) {
  Ov01Task *t = (Ov01Task *)slot;
  ZorvActor *a = (ZorvActor *)t->work[FW_OWNER].p;
  const f32 v = t->work[FW_VALUE].f += FADE_STEP;
  a->alpha = v;
  if (v < 1.0f) return;
  // Part fades step the actor alone and are not remembered in the unit's fade field.
  a->drawFlags &= ~ZORV_DRAW_ALPHA;
  ov01TaskRelease(t);
}

void part_fade_out_step(void *slot) {
  Ov01Task *t = (Ov01Task *)slot;
  ZorvActor *a = (ZorvActor *)t->work[FW_OWNER].p;
  const f32 v = t->work[FW_VALUE].f -= FADE_STEP;
  a->alpha = v;
  if (v > 0.0f) return;
  a->alpha = 0.0f;
  // Hidden as well as at alpha 0; unitSlotFadeIn takes the bit off again.
  a->drawFlags |= ZORV_DRAW_HIDDEN;
  ov01TaskRelease(t);
}

// Phases that start over when set again. For the others unitSetPhase leaves a motion already
// running alone.
bool restart_phase(s32 phase) {
  switch (phase) {
    case 4: case 25: case 28: case 29: case 30: case 31: case 36: case 39: case 49: case 50: case 51: return true;
    default: return false;
  }
}

void keys(const BattleUnit *u, s32 *key, s32 *variant, s32 own, s32 other, const s32 (&by_body)[3]) {
  const BattleEntry *e = u ? u->entry : nullptr;
  s32 k = e ? e->record.effectSet : 0, v = own;
  // Enemies share one effect set and pick the variant by the two low body bits, except those with
  // a set from 701 to 733, which keep their own as party units do. For unitActionKey an enemy with
  // body 2 gives 320 and 6, one with set 705 gives 705 and 10.
  if (e && (u->flags & UNIT_ENEMY) && !(k >= 701 && k <= 733)) {
    const u32 body = e->record.flags & 3;
    k = other;
    v = body == 1 ? by_body[0] : body == 2 ? by_body[1] : by_body[2];
  }
  if (key) *key = k;
  if (variant) *variant = v;
}

}  // namespace

extern "C" {

void unitInit(void) { battleUnitInit(kTable); }
s32 unitTblGet(s32 side, BattleUnit ***out) { return battleUnitTblGet(kTable, side, out); }
s32 unitTblRemove(BattleUnit *unit) { return battleUnitTblRemove(kTable, unit); }
s32 unitNumGet(s32 side) { return battleUnitNumGet(kTable, side); }

// Takes a slot, an entry and an actor in that order. When one cannot be had, those taken before it
// are given back and null is returned.
BattleUnit *unitCreateSide(s32 key) {
  BattleUnit *u = (BattleUnit *)unitSideClaim();
  if (!u) {
    pc_log("battle: no side slot free for unit %d: not made", (int)key);
    return nullptr;
  }
  // Set before the first step that can fail. The null pointers let later code test each actor and
  // the fade.
  u->flags = 0;
  objCmdClear(&u->cmd);
  objStdInit(&u->motion);
  u->head.update = unitUpdate;
  u->head.draw = unitDrawNone;
  u->cmdTarget = nullptr;
  u->cmdTechnique = 0;
  u->actor = nullptr;
  for (ZorvActor *&p : u->part) p = nullptr;
  u->fade = nullptr;

  // Asked before the acquire, so it tells an entry kept from earlier from one taken just now.
  const bool held = battleEntryFindByKey(key) != nullptr;
  BattleEntry *e = battleEntryAcquire(key);
  if (!e) {
    pc_log("battle: no battle entry free for unit %d: not made", (int)key);
    unitSlotRelease(u);
    return nullptr;
  }
  // A member made again keeps what its entry holds.
  if (!held) battleEntryActivate(e, key);
  u->entry = e;

  ZorvActor *a = ZorvActorAlloc();
  if (!a) {
    pc_log("battle: no actor free for unit %d: not made", (int)key);
    // An entry that was held before this call is not given up with the failed unit.
    if (!held) battleEntryRelease(e);
    unitSlotRelease(u);
    return nullptr;
  }
  u->actor = a;
  // The unit starts invisible and appears when a fade or another alpha write raises this.
  a->alpha = 0.0f;
  // These keys keep the draw flags the allocation left; the others get the new flags, and one of
  // them goes without the display settings.
  if (key >= KEY_SPECIAL_FIRST && key <= KEY_SPECIAL_LAST) {
    display_settings(a);
  } else {
    a->drawFlags = ACTOR_NEW_FLAGS;
    if (key != KEY_NO_DISPLAY) display_settings(a);
  }
  ZorvActorSetChannelFlag80(a);
  light_and_fog(a);

  for (s32 i = 0; i < UNIT_PARTS; ++i) {
    if (!e->partModel[i]) continue;
    ZorvActor *p = ZorvActorAlloc();
    // A missing part does not fail the unit. Its place stays null, which is why the part loops
    // test it.
    if (!p) {
      pc_log("battle: no actor free for part %d of unit %d: it goes without", (int)i, (int)key);
      continue;
    }
    p->alpha = 0.0f;
    // The unit's fade in does not raise the alpha of a part with the own-fade bit, so such a part
    // starts with flags of its own.
    p->drawFlags = part_value(u, i) & PART_OWN_FADE ? PART_HIDDEN_FLAGS : ACTOR_NEW_FLAGS;
    light_and_fog(p);
    u->part[i] = p;
  }
  return u;
}

s32 unitTblSet(s32 side, BattleUnit *unit) {
  if (!unit || (side != 0 && side != 1)) return 0;
  BattleUnit **t = nullptr;
  const s32 n = unitTblGet(side, &t);
  for (s32 i = 0; i < n; ++i) {
    // Takes the first empty place of the side and raises its count. 0 means a null unit, a side
    // other than 0 and 1, or no place left.
    if (t[i]) continue;
    t[i] = unit;
    ++*(side ? &unitEnNum : &unitPlNum);
    return 1;
  }
  return 0;
}

// Gives back all the unit holds, the slot last because the steps before it still read the unit.
// Statuses are cleared first, also in party entries, which stay.
void unitRemove(BattleUnit *unit) {
  if (!unit) return;
  BattleEntry *e = unit->entry;
  if (e)
    for (u16 &s : e->status) s = 0;
  sefReleaseUnitRecords(unit, 1);
  for (ZorvActor *&p : unit->part) {
    if (!p) continue;
    // Taken off the body before its release, so the body does not keep a child that is gone.
    if (unit->actor) ZorvActorReleaseChild(unit->actor, p);
    ZorvActorRelease(p);
    p = nullptr;
  }
  if (unit->actor) ZorvActorRelease(unit->actor);
  unit->actor = nullptr;
  // The task points at this unit and would go on writing through it after the slot was given back.
  if (unit->fade) ov01TaskRelease(unit->fade);
  unit->fade = nullptr;
  unitTblRemove(unit);
  // Party entries stay for the result screen.
  if (e && e->key > BATTLE_KEY_PARTY_LAST) battleEntryRelease(e);
  unit->entry = nullptr;
  unitSlotRelease(unit);
}

// Made and entered, or nothing kept.
static BattleUnit *create_on(s32 side, s32 key) {
  BattleUnit *u = unitCreateSide(key);
  if (!u) return nullptr;
  // Marked before it enters the table, so no one finds an enemy there without its flags.
  if (side) u->flags |= UNIT_THINKS | UNIT_ENEMY;
  if (!unitTblSet(side, u)) {
    pc_log("battle: the %s side is full: unit %d not entered", side ? "enemy" : "party", (int)key);
    unitRemove(u);
    return nullptr;
  }
  return u;
}

BattleUnit *unitPlCreate(s32 key) { return create_on(0, key); }
BattleUnit *unitEnCreate(s32 key) { return create_on(1, key); }

u8 *unitEntryGet(BattleUnit *unit) { return unit ? (u8 *)unit->entry : nullptr; }

s32 unitLiveNumGet(s32 side) { return count_side(side, [](BattleUnit *u) { return live(u); }); }
s32 unitLiveNumGet2(s32 side) {
  // Stricter than unitLiveNumGet: a unit with value 1 of status group 2 does not count either.
  // battleEndChk uses this count, so a side with only such units left is beaten.
  return count_side(side, [](BattleUnit *u) { return live(u) && !(u->entry && calcStatGet(u->entry, 2, 1)); });
}
s32 unitDownNumGet(s32 side) { return count_side(side, [](BattleUnit *u) { return !live(u); }); }
// Goes by the busy flag of live units; unitNumBusyGet goes by command lists and move effects and
// also counts units that are out.
s32 busyUnitChk(s32 side) {
  return count_side(side, [](BattleUnit *u) { return live(u) && (u->flags & UNIT_BUSY); });
}
s32 unitNumBusyGet(s32 side) {
  return count_side(side, [](BattleUnit *u) {
    s32 key = 0, variant = 0;
    unitMoveKey(u, &key, &variant);
    return !dataLookupIsEmpty(&u->cmd) || !unitEffectKeyFree(u, key, variant);
  });
}

// The place over both sides, or -1. The unit is only compared, never read, so an old pointer can
// be tested with it.
s32 unitNoGet(const BattleUnit *unit) {
  if (!unit) return -1;
  for (s32 i = 0; i < UNIT_PLACES; ++i)
    if (unitTbl[i] == unit) return i;
  return -1;
}

// Set 0 is the body and set i + 1 is part i, for models and motions alike. Without a unit, slot or
// body actor nothing changes and 0 is returned.
s32 unitBindActors(BattleUnit *unit, BattleDataSlot *slot) {
  if (!unit || !slot || !unit->actor) return 0;
  ZorvActor *a = unit->actor;
  const DataModelSet &body = slot->model[0];
  a->model = (PxyModel *)body.file[0].address;
  a->texture = body.file[1].address;
  a->hierarchy = body.file[2].address;
  a->pointData = body.file[3].address;
  a->animData = slot->motion[0].address;
  a->faceAnimData = dataFaceHandleGet();
  ZorvActorAllocMatrices(a);
  ZorvActorSetSolverPasses(a, 20);
  ZorvActorSetBlendFrames(a, 0);
  ZorvActorSetMode(a, 0);
  for (s32 i = 0; i < UNIT_PARTS; ++i) {
    ZorvActor *p = unit->part[i];
    if (!p) continue;
    const DataModelSet &set = slot->model[i + 1];
    p->model = (PxyModel *)set.file[0].address;
    p->texture = set.file[1].address;
    p->hierarchy = set.file[2].address;
    p->pointData = set.file[3].address;
    p->animData = slot->motion[i + 1].address;
    ZorvActorAllocMatrices(p);
    // A part without motions of its own gets no mode; it is only carried by the body.
    if (p->animData) {
      ZorvActorSetBlendFrames(p, 0);
      ZorvActorSetMode(p, 0);
    }
    const s32 model = unit->entry ? unit->entry->partModel[i] : 0;
    // Part models 1 and 2 go to a fixed slot. The others go to the joint in the part value, less
    // the own-fade bit: 0x4005 means joint 5.
    if (model == 1 || model == 2) ZorvActorAttachAtSlot(a, p, ATTACH_SLOT);
    else ZorvActorAttachChildToJoint(a, p, (s32)(part_value(unit, i) & ~PART_OWN_FADE));
  }
  if (unit->entry) unit->entry->voiceBank = (s16)slot->voiceHandle;
  return 1;
}

// The actor layer keeps no word that turns blending off, so every unit
// blends by the rules of the mode it leaves.
void unitSetPhase(BattleUnit *unit, s32 phase) {
  if (!unit || !unit->actor || phase == 0) return;
  ZorvActor *a = unit->actor;
  // Phases count from 1 and actor modes from 0, so phase 0 can mean no change.
  const s32 m = phase - 1, current = a->mode;
  if (current == m && !restart_phase(phase)) return;
  const bool reset = (a->motionFlags & ZORV_MOTION_RESET_CHANNELS) != 0;
  s32 blend = 0;
  // Phases 1 and 2 loop. Going from 2 to 1 blends over 8 frames, and so does going to 2 from any
  // mode but 10. With the reset flag set there is no blend.
  if (current != m && (phase == 1 || phase == 2)) {
    a->motionFlags &= ~ZORV_MOTION_BODY_ONCE;
    if (reset) blend = 0;
    else if (phase == 2) blend = current == 10 ? 0 : BLEND_FRAMES;
    else blend = current == 1 ? BLEND_FRAMES : 0;
  } else {
    // The rest play once, except phase 5, which loops unless the unit's move kind is 4. They blend
    // only when they start from mode 1, which is phase 2.
    const bool loops = phase == 5 && !(unit->entry && unit->entry->record.moveKind == 4);
    if (loops) a->motionFlags &= ~ZORV_MOTION_BODY_ONCE;
    else a->motionFlags |= ZORV_MOTION_BODY_ONCE;
    blend = !reset && current == 1 ? BLEND_FRAMES : 0;
  }
  ZorvActorSetBlendFrames(a, (f32)blend);
  ZorvActorSetBlendLocal(a);
  ZorvActorSetMode(a, m);
  for (ZorvActor *p : unit->part) {
    // Parts with their own motions follow into the same mode but play it once, even when the body
    // loops.
    if (!p || !p->animData) continue;
    p->motionFlags |= ZORV_MOTION_BODY_ONCE;
    ZorvActorSetMode(p, m);
  }
}

void unitSetTimedPhase(BattleUnit *unit, s32 phase) {
  if (!unit || !unit->actor || phase == 0) return;
  ZorvActor *a = unit->actor;
  a->motionFlags |= ZORV_MOTION_BODY_ONCE;
  ZorvActorSetBlendLocal(a);
  // The action's motions lie in one set, the body's first and the parts' after it: phase 3 gives
  // the body mode 2 and parts 0, 1 and 2 modes 3, 4 and 5.
  ZorvActorSetModeInSlot(a, ATTACHED_SLOT, phase - 1);
  for (s32 i = 0; i < UNIT_PARTS; ++i) {
    ZorvActor *p = unit->part[i];
    // A part with no action motion, or whose mode the set does not have, keeps what it plays.
    if (!p || !p->animTables[ATTACHED_SLOT] || !zorvActorSlotRangeValid(p, ATTACHED_SLOT, phase + i)) continue;
    p->motionFlags |= ZORV_MOTION_BODY_ONCE;
    ZorvActorSetModeInSlot(p, ATTACHED_SLOT, phase + i);
  }
}

void unitSetSelector(BattleUnit *unit, s32 selector) {
  const s32 key = key_of(unit);
  // Only keys 1 to 10 take a selector; for other units the call does nothing.
  if (key < 1 || key > MEMBER_KEY_LAST || !unit->actor) return;
  ZorvActor *a = unit->actor;
  if (!(a->motionFlags & ZORV_MOTION_RESET_CHANNELS)) {
    ZorvActorSetBlendFramesB(a, FACE_BLEND_FRAMES);
    ZorvActorSetBlendLocalB(a);
  }
  ZorvActorSetSelector(a, selector);
}

void unitSetVectorZ(BattleUnit *unit, f32 z) {
  if (unit && unit->actor) ZorvActorSetVector(unit->actor, 1.0f, 1.0f, z);
}

void unitSetBindFlags(BattleUnit *unit) {
  if (!unit) return;
  if (unit->actor) unit->actor->drawFlags |= ZORV_DRAW_HIDDEN;
  for (ZorvActor *p : unit->part)
    if (p) p->drawFlags |= ZORV_DRAW_HIDDEN;
  unit->flags |= UNIT_BOUND;
}

void unitClearBindFlags(BattleUnit *unit) {
  if (!unit) return;
  // Blending goes off together with hiding, so a unit shown again is drawn solid. Parts with the
  // own-fade bit keep both bits.
  constexpr u32 shown = ZORV_DRAW_HIDDEN | ZORV_DRAW_ALPHA;
  if (unit->actor) unit->actor->drawFlags &= ~shown;
  unit->flags &= ~UNIT_BOUND;
  for (s32 i = 0; i < UNIT_PARTS; ++i)
    if (unit->part[i] && !(part_value(unit, i) & PART_OWN_FADE)) unit->part[i]->drawFlags &= ~shown;
}

void unitHitFlagsClear(BattleUnit *unit) {
  if (unit) unit->flags &= ~(UNIT_HIT_HANDLED | UNIT_HIT_SHOWN);
}

s32 unitCurrentPhase(const BattleUnit *unit) { return unit && unit->actor ? unit->actor->mode + 1 : 0; }
// A motion the unit's set has not got has nothing to play: it counts as
// played, so no command waits on it.
s32 unitIsDone(const BattleUnit *unit) {
  if (!unit || !unit->actor) return 1;
  const ZorvActor *a = unit->actor;
  if (!zorvActorSlotRangeValid(a, 0, a->mode)) return 1;
  return ZorvActorIsDone(a);
}

// Carries the motion record to the actor, and the heading to the entry as well. Call it after
// changing the record: unitUpdate copies the actor's position back and would undo a move that was
// not published.
void objPosePublish(BattleUnit *unit) {
  if (!unit) return;
  if (ZorvActor *a = unit->actor) {
    memcpy(a->position, unit->motion.pos, sizeof a->position);
    a->rotation[1] = unit->motion.heading;
  }
  if (unit->entry) unit->entry->facing = unit->motion.heading;
}

void objPoseFetch(BattleUnit *unit) {
  if (!unit || !unit->actor) return;
  // Applied before the copy, so the record gets the position with the root offset in it.
  ZorvActorApplyRootOffset(unit->actor, 1, 0, 1);
  memcpy(unit->motion.pos, unit->actor->position, sizeof unit->motion.pos);
}

void unitLoadSnapshot(BattleUnit *unit, s32 n) {
  const EffectPos *p = effectPosGet(n);
  if (!unit || !p) return;
  // The table holds hundredths: 250 becomes 2.5.
  unit->motion.pos[0] = (f32)p->x / 100.0f;
  unit->motion.pos[1] = (f32)p->y / 100.0f;
  unit->motion.pos[2] = (f32)p->z / 100.0f;
  objPosePublish(unit);
  // Remembered so that unitCmdDstSet can send others to this unit's place.
  if (unit->entry) unit->entry->positionSlot = (s16)n;
}

void unitSetAngleRadians(BattleUnit *unit, f32 a) {
  // A negative angle gets one turn added: -90 degrees is kept as 270.
  if (unit) set_heading(unit, a < 0.0f ? a + TWO_PI : a);
}
void unitSetAngleDegrees(BattleUnit *unit, s32 d) { unitSetAngleRadians(unit, (f32)d * DEG_TO_RAD); }
s32 unitGetAngleDegrees(const BattleUnit *unit) {
  // The cast drops the fraction, so a facing just below a whole degree reads one lower.
  return unit && unit->entry ? (s32)(unit->entry->facing * RAD_TO_DEG) : 0;
}

void unitClearSnapshot(BattleUnit *unit) {
  if (!unit) return;
  unit->motion.pos[0] = unit->motion.pos[1] = unit->motion.pos[2] = 0.0f;
  objPosePublish(unit);
}

void unitFaceTarget(BattleUnit *unit, s32 away, const BattleUnit *target) {
  if (!unit) return;
  if (target) {
    // Unit minus target points away from the target, so half a turn is added to face it. Heading 0
    // looks along positive z.
    f32 h = std::atan2(unit->motion.pos[0] - target->motion.pos[0], unit->motion.pos[2] - target->motion.pos[2]);
    if (!away) h += PI;
    // One wrap only: straight ahead from z 0 to z 5 stays at 2 pi.
    set_heading(unit, wrap(h));
    // Done before the goal below is worked out, which goes through the actor's draw matrix.
    if (unit->actor) ZorvActorPushMatrix(unit->actor);
  }
  if (!unit->actor) return;
  const f32 s = unitStateScale(unit);
  // The goal is a point 1, 2 or 3 units along the actor's own z axis by size class, on the
  // negative side unless away is set.
  ZglVector ahead{0.0f, -3.0f, away ? s : -s, 1.0f}, goal{};
  zglVectorMulMat(&goal, (const ZglMatrix *)unit->actor->drawMatrix, &ahead);
  unit->motion.goal[0] = goal.x, unit->motion.goal[1] = goal.y, unit->motion.goal[2] = goal.z;
  unit->motion.goal[3] = goal.w;
}

// Works out the heading to the goal and the shorter turn to it. headingStep gets the whole turn
// that is left, not a share for one frame. 0 means the heading is there already.
s32 objPoseHeadingUpdate(BattleUnit *unit, s32 away) {
  if (!unit) return 0;
  ObjStd &m = unit->motion;
  const f32 dx = m.goal[0] - m.pos[0], dz = m.goal[2] - m.pos[2];
  // A goal straight above or below, or at the unit itself, gives no direction, so the entry's
  // facing is used.
  f32 g = dx != 0.0f || dz != 0.0f ? std::atan2(dx, dz) + (away == 1 ? PI : 0.0f)
                                   : (unit->entry ? unit->entry->facing : m.heading);
  while (g >= TWO_PI) g -= TWO_PI;
  while (g < 0.0f) g += TWO_PI;
  m.goalHeading = g;
  f32 d = g - m.heading;
  if (std::fabs(d) <= NEAR) {
    m.headingStep = 0.0f;
    return 0;
  }
  // Goes the short way round: from 0.1 to 6.2 the difference 6.1 becomes about -0.18.
  if (d > PI) d -= TWO_PI;
  else if (d < -PI) d += TWO_PI;
  // A difference of nearly a whole turn comes to about 0 here: no step is left, though the answer
  // is still 1.
  m.headingStep = std::fabs(d) <= NEAR ? 0.0f : d;
  return 1;
}

f32 unitStateScale(const BattleUnit *unit) {
  const s32 size = unit && unit->entry ? unit->entry->record.sizeClass : 0;
  return size == 3 ? 2.0f : size == 4 ? 3.0f : 1.0f;
}

f32 unitDefArea(const BattleUnit *unit) {
  if (!unit) return 0.0f;
  // A radius in the record wins, in hundredths: 150 gives 1.5. Only a 0 there leads to the model's
  // bounds.
  if (unit->entry && unit->entry->record.defenceRadius) return (f32)unit->entry->record.defenceRadius / 100.0f;
  const u8 *m = unit->actor ? (const u8 *)unit->actor->model : nullptr;
  if (!m) return 0.0f;
  f32 b[4];  // minimum x, minimum z, maximum x, maximum z
  // Four floats, 8 bytes apart from byte 144 of the model, copied out so that the bytes need no
  // alignment.
  for (s32 i = 0; i < 4; ++i) memcpy(&b[i], m + 144 + 8 * i, sizeof b[i]);
  // Half the width on each axis, the larger one counting: x from -1 to 2 gives 1.5.
  const f32 x = (std::fabs(b[0]) + std::fabs(b[2])) / 2.0f, z = (std::fabs(b[1]) + std::fabs(b[3])) / 2.0f;
  return x > z ? x : z;
}

f32 unitColiGet(const BattleUnit *unit, const BattleUnit *target, s32 technique) {
  if (!unit) return 0.0f;
  const TecRecord *t = tecRecordGet(technique);
  // The technique's range and the target's radius: a range of 200 against a radius of 1.5 gives
  // 3.5. An unknown technique or a null target adds 0.
  return (t ? (f32)t->range / 100.0f : 0.0f) + (target ? unitDefArea(target) : 0.0f);
}

f32 unitCmdLenGet(const BattleUnit *unit) { return unit ? slideHorizontalDistance(&unit->motion) : 0.0f; }

void unitCmdDstSet(BattleUnit *unit, s32 shorten, s32 kind) {
  if (!unit) return;
  ObjStd &m = unit->motion;
  const ObjCmd *c = objCmdPtrGet(&unit->cmd);
  const s32 w2 = c ? c->arg[0] : 0, w4 = c ? c->arg[2] : 0;
  if (kind == 0 || kind == 1) {
    const BattleUnit *target = unit->cmdTarget;
    // Kind 0 goes to the place of the command's target, kind 1 to the place numbered in the first
    // argument.
    const s32 slot = kind == 1 ? w2 : target && target->entry ? target->entry->positionSlot : -1;
    const EffectPos *p = effectPosGet(slot);
    if (!p) {
      PC_LOG_ONCE("battle: unit %d's command names position %d, which is not in the table: the goal stays",
                  (int)key_of(unit), (int)slot);
    } else {
      m.goal[0] = (f32)p->x / 100.0f, m.goal[1] = 0.0f, m.goal[2] = (f32)p->z / 100.0f;
    }
    if (kind == 0 && shorten) {
      const f32 d = slideHorizontalDistance(&m);
      // Stops short by the reach: 10 away with a reach of 3.5 leaves 6.5 to go. Inside the reach
      // the length is 0.
      const f32 left = d - unitColiGet(unit, target, unit->cmdTechnique);
      if (d >= NEAR) unitCmdDivSet(unit, left > 0.0f ? left : 0.0f);
    }
  } else {
    // Other kinds carry the coordinates themselves, in whole units and not in hundredths.
    m.goal[0] = (f32)w2, m.goal[1] = 0.0f, m.goal[2] = (f32)w4;
  }
  m.goal[3] = 1.0f;
}

void unitCmdVASet(BattleUnit *unit, s32 mode) {
  if (!unit) return;
  ObjStd &m = unit->motion;
  m.acc[0] = m.acc[2] = 0.0f;
  // Spreads the way over 15 steps: 3 units make 0.2 a step.
  m.vel[0] = (m.goal[0] - m.pos[0]) / MOVE_STEPS;
  m.vel[2] = (m.goal[2] - m.pos[2]) / MOVE_STEPS;
  if (mode == 3 || mode == 4) {
    // The start speed is 7.5 times the fall per step, which puts the top of the jump in the middle
    // of the 15 steps. Changing one of the three numbers alone breaks this.
    m.vel[1] = JUMP_VY;
    m.acc[1] = JUMP_AY;
  } else {
    m.vel[1] = (m.goal[1] - m.pos[1]) / MOVE_STEPS;
    m.acc[1] = 0.0f;
  }
}

void unitCmdDivSet(BattleUnit *unit, f32 length) {
  // On the goal already: no line to measure along.
  if (unit && slideHorizontalDistance(&unit->motion) >= NEAR) slideLimitGoalXZ(&unit->motion, length);
}

s32 unitCmdMoveCalc(BattleUnit *unit) {
  if (!unit) return 1;
  const s32 r = objStdMove(&unit->motion);
  // Without this the next unitUpdate would read the actor's old position back and lose the step.
  objPosePublish(unit);
  return r;
}

void unitFadeIn(BattleUnit *unit) { unit_fade(unit, fade_in_step, 0.0f); }
void unitFadeOut(BattleUnit *unit) { unit_fade(unit, fade_out_step, 1.0f); }

void unitFadeTo(BattleUnit *unit, s32 frames, s32 percent) {
  if (!unit) return;
  // Starts from the alpha the body has now, so a fade can take over from a half-finished one
  // without a jump.
  const f32 target = (f32)percent / 100.0f, from = unit->actor ? unit->actor->alpha : 0.0f;
  translucent(unit, true);
  // Nothing to move over: the target at once, and whoever waits goes on.
  if (frames <= 0 || std::fabs(target - from) < NEAR) {
    write_alpha(unit, target, false);
    return;
  }
  Ov01Task *t = fade_task(unit, unit, fade_to_step, from);
  if (!t) return;
  // Has a sign: from 1.0 to 50 percent in 10 frames gives -0.05.
  t->work[FW_STEP].f = (target - from) / (f32)frames;
  t->work[FW_TARGET].f = target;
  unit->fade = t;
}

void unitSlotFadeIn(BattleUnit *unit, s32 place) {
  if (!unit || place < 0 || place >= UNIT_PARTS || !unit->part[place]) return;
  ZorvActor *a = unit->part[place];
  // The task comes first: when none is free the part stays hidden instead of showing with no fade
  // to run.
  if (!fade_task(unit, a, part_fade_in_step, 0.0f)) return;
  a->drawFlags = (a->drawFlags & ~ZORV_DRAW_HIDDEN) | ZORV_DRAW_ALPHA;
}

void unitSlotFadeOut(BattleUnit *unit, s32 place) {
  if (!unit || place < 0 || place >= UNIT_PARTS || !unit->part[place]) return;
  fade_task(unit, unit->part[place], part_fade_out_step, 1.0f);
}

void unitActionKey(const BattleUnit *unit, s32 *key, s32 *variant) { keys(unit, key, variant, 10, 320, {5, 6, 4}); }
void unitMoveKey(const BattleUnit *unit, s32 *key, s32 *variant) { keys(unit, key, variant, 11, 330, {2, 3, 1}); }

s32 unitEffectKeyFree(const BattleUnit *, s32 key, s32 variant) {
  // The key fills the bits from 12 up and the variant those below, so a variant has to be under
  // 4096: 320 with 6 gives 0x140006.
  return sefIsFinishEffect((s32)(((u32)key & 0xFFFFFF) << 12 | (u32)variant)) ? 1 : 0;
}

s32 unitDeadSpecChk(const BattleUnit *unit) {
  switch (key_of(unit)) {
    case 110: case 115: case 119: case 122: case 124: case 126: case 139: case 140: return 1;
    default: return 0;
  }
}

void unitUpdate(void *slot) {
  BattleUnit *u = (BattleUnit *)slot;
  // Cleared before the commands run, so a landing marked by one of them lasts until the next
  // update.
  u->flags &= ~UNIT_LANDED;
  unitRunCommands(u);
  // A command may have removed the unit.
  if (!(u->head.flags & OV01_SLOT_USED) || !u->actor) return;
  // Takes over the place the actor has now, before statEffProc runs.
  memcpy(u->motion.pos, u->actor->position, sizeof u->motion.pos);
  statEffProc(u);
}

s32 unitAttachChild(BattleUnit *unit, const DataEntryBlock *block, s32 place) {
  if (!unit || !block) return 0;
  // A place outside the sets gives null, which empties the action slot of the body and all parts.
  const void *motion = place >= 0 && place < DATA_SETS ? block->motion[place].address : nullptr;
  if (unit->actor) unit->actor->animTables[ATTACHED_SLOT] = motion;
  for (ZorvActor *p : unit->part)
    if (p) p->animTables[ATTACHED_SLOT] = motion;
  const DataModelSet &m = block->model;
  // An action without a model is complete once its motions are set.
  if (!m.file[0].address || !unit->actor) return 1;
  ZorvActor *&slot = unit->part[ACTION_PART];
  // A part the last action left: the new model takes its place.
  if (slot) {
    ZorvActorReleaseChild(unit->actor, slot);
    ZorvActorRelease(slot);
    slot = nullptr;
  }
  ZorvActor *p = ZorvActorAlloc();
  if (!p) {
    pc_log("battle: no actor free for unit %d's action model: it goes without", (int)key_of(unit));
    // Still 1: the action goes on without its model.
    return 1;
  }
  p->model = (PxyModel *)m.file[0].address;
  p->texture = m.file[1].address;
  p->hierarchy = m.file[2].address;
  p->pointData = m.file[3].address;
  // The model has no motions of its own, only those of the action slot, so unitSetPhase passes it
  // by.
  p->animData = nullptr;
  p->animTables[ATTACHED_SLOT] = motion;
  light_and_fog(p);
  ZorvActorAllocMatrices(p);
  const s32 joint = unit->entry ? (s32)((u32)(u16)unit->entry->attachJoint & ~PART_OWN_FADE) : 0;
  ZorvActorAttachChildToJoint(unit->actor, p, joint);
  // Entered only when fully set up and attached.
  slot = p;
  return 1;
}

void unitSlotsClear(BattleUnit *unit, s32 technique) {
  if (!unit) return;
  if (fifoNumGet(&cmdFifo) == 0) unit->flags |= UNIT_RING_EMPTY;
  const TecRecord *t = tecRecordGet(technique);
  ZorvActor *&action = unit->part[ACTION_PART];
  // This place may also hold a part the unit was made with, so it is emptied only for a technique
  // that loads a model.
  if (t && t->category == TEC_LOADS_MODEL && action) {
    action->animTables[ATTACHED_SLOT] = nullptr;
    if (unit->actor) ZorvActorReleaseChild(unit->actor, action);
    ZorvActorRelease(action);
    action = nullptr;
  }
  if (unit->actor) unit->actor->animTables[ATTACHED_SLOT] = nullptr;
  for (ZorvActor *p : unit->part) {
    if (!p || !p->animTables[ATTACHED_SLOT]) continue;
    // The channel is cleared before the table it plays from is taken away.
    ZorvActorClearChannel(p);
    p->animTables[ATTACHED_SLOT] = nullptr;
  }
}

void unitRefreshPhase(BattleUnit *unit) {
  if (!unit) return;
  const s32 key = key_of(unit);
  // Members with keys 1 to 10 that are low on points rest in phase 2 with selector 6; the others
  // rest in phase 1 with selector 0. Repeating the call does not restart the phase.
  const bool low_member = partyUnitHpLow(unit) && key >= 1 && key <= MEMBER_KEY_LAST;
  unitSetPhase(unit, low_member ? 2 : 1);
  unitSetSelector(unit, low_member ? 6 : 0);
}

void unitCmdMoveNext(BattleUnit *unit, s32 kind) {
  if (!unit || kind != 1) return;
  const ObjCmd *c = objCmdPtrGet(&unit->cmd);
  // Kind 1 went to the place numbered in this argument, so the unit now stands there.
  if (c && unit->entry) unit->entry->positionSlot = (s16)c->arg[0];
  unitRefreshPhase(unit);
}
void unitDrawNone(void *) {}

}  // extern "C"

bool unit_out_of_action(BattleUnit *unit) { return unit && (unit->flags & UNIT_OUT); }

// ---- Script unit values: a number picks the place; a script may also
// pass the address a unit was given, which is taken only for a unit of
// the table.
extern "C" BattleUnit *unitPtrGet(s32 value) {
  // An empty place gives null without a log line.
  if (value >= 0 && value < UNIT_PLACES) return unitTbl[value];
  for (BattleUnit *u : unitTbl)
    if (u && (s32)(uintptr_t)u == value) return u;
  pc_log("battle: script value %#x names no unit of the table: refused", (unsigned)value);
  return nullptr;
}
