/*
 * Gives the scene scripts two tables of native calls that work on the shared array uwamonoRecords.
 * A handler checks its argument count, looks up the record whose short key is argument 1, and then
 * writes fields of the record or passes its index to a tween, pairing or selection routine. Script
 * numbers arrive as integers and are scaled to lengths, radians or frames on the way in. A wrong
 * count requests a jump and returns 0, while an unknown key mostly ends the call with 1 and no
 * change. The two register functions at the end hand the tables over under their owner names.
 */
#include "game2/field/objx_natives.h"

#include <cmath>

#include "game2/effect/effect_key.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_start.h"
#include "game2/field/enemy.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/field/uwamono_action.h"
#include "game2/field/uwamono_interact.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_native.h"
#include "game2/script/sb_thread.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr s32 kEveryState = 99;
constexpr u32 kReachable = UWAMONO_REACHABLE;
constexpr s32 kGroundGroup = 0x100;

// The bounds are inclusive. On false the jump has already been requested, so the caller has to
// return without reading its arguments.
bool count_is(SbThread *t, s32 lo, s32 hi) {
  const s32 n = VM_PLUGIN_CNT_GET(t);
  if (n >= lo && n <= hi) return true;
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return false;
}
bool exactly(SbThread *t, s32 n) { return count_is(t, n, n); }

s32 arg(SbThread *t, s32 i) { return vmArgGet(t, i); }
// The tag decides, not the value, so a script can pass 0 and still have it count as given.
bool given(SbThread *t, s32 i) { return !vmArgTagIsZero(t, i); }
// Scripts count in hundredths: 250 becomes 2.5.
f32 length(SbThread *t, s32 i) { return (f32)vmArgGet(t, i) / 100.0f; }
// Hundredths of a degree become radians: 9000 is 90 degrees, about 1.5708.
f32 angle(SbThread *t, s32 i) { return (f32)vmArgGet(t, i) / 100.0f * kPi / 180.0f; }
// The value of argument i, or `keep` when omitted.
f32 length_or(SbThread *t, s32 i, f32 keep) { return given(t, i) ? length(t, i) : keep; }

// The record of argument 1's key, or null when it names none.
UwamonoRecord *record_of(SbThread *t, s32 *index = nullptr) {
  // The raw index goes out even when it is out of range, so a caller may use it only once the
  // returned pointer is known not to be null.
  const s32 i = uwamonoFindIndexByShortKey(arg(t, 1));
  if (index) *index = i;
  return i >= 0 && i < UWAMONO_RECORDS ? &uwamonoRecords[i] : nullptr;
}

// When argument 1 names a record, selectors 0 to 2 read its position and 3 to 5 its rotation. When
// it is omitted or its key is unknown, selectors 6 to 9 read the player and the game state
// instead.
s32 objx_get_param(SbThread *t, s32 *) {
  if (!exactly(t, 2)) return 0;
  const s32 what = arg(t, 2);
  const UwamonoRecord *r = given(t, 1) ? record_of(t) : nullptr;
  if (r) {
    if (r->state != UWAMONO_CHARACTER && r->state != UWAMONO_MAP_OBJECT && r->state != UWAMONO_PERSISTENT) return -1;
    // Position and rotation are indexed as arrays from x on, so x, y and z must stay consecutive
    // floats.
    const f32 *p = &r->position.x, *a = &r->rotation.x;
    // The cast drops the fraction: 1.239 comes back as 123.
    if (what >= 0 && what <= 2) return (s32)(p[what] * 100.0f);
    if (what >= 3 && what <= 5) return (s32)(a[what - 3] * 180.0f / kPi * 100.0f);
    return -1;
  }
  const UwamonoRecord *player = uwamonoCurrentRecord();
  switch (what) {
    case 6: return player && player->actor ? player->actor->resourceId : -1;
    // A nonzero resume hides the entry point behind -2.
    case 7: return gameWork.resume != 0 ? -2 : gameWork.entryPoint;
    case 8: return (gameWork.flags >> 11) & 1;
    case 9: return player ? objxPlayerModelClass(player->source) : -1;
    default: return -1;
  }
}

s32 objx_move(SbThread *t, s32 *) {
  if (!count_is(t, 5, 7)) return 0;
  s32 i;
  if (!record_of(t, &i)) return 1;
  const ZglVector to = {length(t, 3), length(t, 4), length(t, 5), 1.0f};
  const bool motion = given(t, 6);
  // Without argument 6 the absence of a motion is passed twice, as false and as -1.
  uwamonoStartMove(i, &to, arg(t, 2), motion, motion ? arg(t, 6) : -1, given(t, 7) ? arg(t, 7) : 0);
  return 1;
}

// A positive frame count starts a tween and leaves the present rotation alone for now. A count
// that is omitted, zero or negative turns the record at once and cancels a tween already running.
s32 objx_rotate(SbThread *t, s32 *) {
  if (!exactly(t, 5)) return 0;
  UwamonoRecord *r = record_of(t);
  if (!r) return 1;
  if (r->state != UWAMONO_CHARACTER && r->state != UWAMONO_MAP_OBJECT && r->state != UWAMONO_PERSISTENT &&
      r->state != UWAMONO_EFFECT)
    return 1;
  const ZglVector to = {angle(t, 3), angle(t, 4), angle(t, 5), 1.0f};
  const s32 frames = given(t, 2) ? arg(t, 2) : 0;
  if (frames > 0) {
    // The tween starts from the rotation of this moment, so a call in the middle of a turn goes on
    // from there without a jump.
    r->rotateFrom = r->rotation;
    r->rotateTo = to;
    r->rotateFrames = (s16)frames;
    r->rotateFrame = 0;
    return 1;
  }
  r->rotation = to;
  // A character's actor holds a rotation of its own, so an immediate turn has to be written to
  // both.
  if (uwamono_is_character(*r) && r->actor) {
    r->actor->rotation[0] = to.x, r->actor->rotation[1] = to.y, r->actor->rotation[2] = to.z;
  }
  // -1 means that no tween is running; a new tween starts at frame 0.
  r->rotateFrame = -1;
  r->rotateFrames = 0;
  return 1;
}

s32 objx_scale(SbThread *t, s32 *) {
  if (!exactly(t, 5)) return 0;
  s32 i;
  if (!record_of(t, &i)) return 1;
  const ZglVector to = {length(t, 3), length(t, 4), length(t, 5), 1.0f};
  uwamonoStartScale(i, &to, arg(t, 2));
  return 1;
}

s32 objx_transparent(SbThread *t, s32 *) {
  if (!exactly(t, 3)) return 0;
  s32 i;
  if (record_of(t, &i)) uwamonoStartTransparency(i, arg(t, 2), arg(t, 3));
  return 1;
}

s32 objx_offset_pivot(SbThread *t, s32 *) {
  if (!exactly(t, 4)) return 0;
  if (UwamonoRecord *r = record_of(t)) r->pivotOffset = {length(t, 2), length(t, 3), length(t, 4), 1.0f};
  return 1;
}

s32 objx_set_rotate_turn(SbThread *t, s32 *) {
  if (!exactly(t, 2)) return 0;
  if (UwamonoRecord *r = record_of(t)) r->rotateTurn = (u8)arg(t, 2);
  return 1;
}

// A step {frames / 10, value / 100} added to the record's move (or
// rotation) steps; -1 empties them.
s32 add_step(SbThread *t, bool rotation) {
  if (!exactly(t, 3)) return 0;
  UwamonoRecord *r = record_of(t);
  if (!r) return 1;
  f32 *frames = rotation ? r->rotateStepFrames : r->moveStepFrames;
  f32 *values = rotation ? r->rotateStepValues : r->moveStepValues;
  s16 &count = rotation ? r->rotateStepCount : r->moveStepCount;
  // Emptying resets just the count; old entries stay in the arrays and are overwritten by later
  // steps. The third argument must still be passed, since the count of arguments is exact.
  if (arg(t, 2) == -1) {
    count = 0;
    return 1;
  }
  // The count is also the index of the next free entry, so it is tested before the write. A full
  // list keeps its steps and the script still gets 1.
  if (count >= UWAMONO_STEPS) {
    pc_log("field: a step list holds %d steps: refused", (int)UWAMONO_STEPS);
    return 1;
  }
  // Arguments 55 and 120 make a step of 5.5 frames with the value 1.2.
  frames[count] = (f32)arg(t, 2) / 10.0f;
  values[count] = (f32)arg(t, 3) / 100.0f;
  ++count;
  return 1;
}
s32 set_step_move(SbThread *t, s32 *) { return add_step(t, false); }
s32 set_step_rotate(SbThread *t, s32 *) { return add_step(t, true); }

// Flags of the record, or of every record in the state given (99: every
// record in use, for setting only).
template <typename Change>
void change_flags(SbThread *t, bool every, Change change) {
  // A state that is omitted or -1 selects the one record of argument 1; with any other state
  // argument 1 is not looked at.
  const s32 state = given(t, 3) ? arg(t, 3) : -1;
  if (state == -1) {
    if (UwamonoRecord *r = record_of(t)) change(*r);
    return;
  }
  // With `every` false, 99 is compared like an ordinary state number and does not reach the whole
  // array.
  for (UwamonoRecord &r : uwamonoRecords)
    if ((every && state == kEveryState && r.state != UWAMONO_FREE) || (s32)r.state == state) change(r);
}

s32 objx_enable_flags(SbThread *t, s32 *) {
  if (!count_is(t, 2, 3)) return 0;
  const u32 bits = (u32)arg(t, 2);
  change_flags(t, true, [bits](UwamonoRecord &r) { r.flags |= bits; });
  return 1;
}

s32 objx_disable_flags(SbThread *t, s32 *) {
  if (!count_is(t, 2, 3)) return 0;
  const u32 bits = (u32)arg(t, 2);
  change_flags(t, false, [bits](UwamonoRecord &r) {
    r.flags &= ~bits;
    // Taking away a reachable bit also ends what hangs on it, the reach state and both marker
    // effects; other bits leave those alone.
    if (!(bits & kReachable)) return;
    r.reachState = 0;
    if (r.markerEffect1) sefDeleteEffectCf(r.markerEffect1);
    if (r.markerEffect2) sefDeleteEffectCf(r.markerEffect2);
    // Once cleared, the pointers keep a later call from deleting the same effects again.
    r.markerEffect1 = r.markerEffect2 = nullptr;
  });
  return 1;
}

s32 objx_set_parent(SbThread *t, s32 *) {
  if (!count_is(t, 2, 3)) return 0;
  s32 i;
  UwamonoRecord *r = record_of(t, &i);
  if (!r) return 1;
  const s32 parent = given(t, 2) ? uwamonoFindIndexByShortKey(arg(t, 2)) : -1;
  // Argument 3 selects between two kinds of link by its presence alone; its value is not read.
  // Without it the record gets a target, and an unknown parent key passes -1.
  if (!given(t, 3)) {
    uwamonoSetTarget(i, parent >= 0 && parent < UWAMONO_RECORDS ? parent : -1, 1);
    return 1;
  }
  if (parent < 0 || parent >= UWAMONO_RECORDS) return 1;
  UwamonoRecord &p = uwamonoRecords[parent];
  if (r->effect) {
    if (p.actor) {
      sefSetRecordOwner(r->effect, p.actor);
      ZorvActorPushMatrix(p.actor);
    } else {
      sefSetRecordOwnerMarked(r->effect, &p);
    }
  }
  // The parent notes its child even when the record carries no effect to hand over.
  p.child = i;
  return 1;
}

s32 objx_set_pair(SbThread *t, s32 *) {
  if (!exactly(t, 2)) return 0;
  s32 i;
  UwamonoRecord *r = record_of(t, &i);
  const s32 other = uwamonoFindIndexByShortKey(arg(t, 2));
  if (!r || other < 0 || other >= UWAMONO_RECORDS) return 1;
  UwamonoRecord &o = uwamonoRecords[other];
  // An effect record is not paired: its effect gets the first record's actor as owner and the pair
  // fields stay as they are.
  if (o.state == UWAMONO_EFFECT) {
    if (o.effect && r->actor) sefSetRecordOwner(o.effect, r->actor);
    return 1;
  }
  // The link is written on both sides, so set_door_all finds the partner from either record.
  r->pair = other;
  o.pair = i;
  return 1;
}

s32 objx_change_id(SbThread *t, s32 *) {
  if (!exactly(t, 2)) return 0;
  UwamonoRecord *r = record_of(t);
  if (!r) return 1;
  const s32 id = arg(t, 2);
  if (r->actor) r->actor->ground.mesh = UnduDataGetHeader(kGroundGroup, id);
  if (r->aiState) r->aiState->collisionId = (s16)id;
  return 1;
}

s32 objx_foot_id(SbThread *t, s32 *) {
  if (!exactly(t, 2)) return 0;
  UwamonoRecord *r = record_of(t);
  if (r && r->aiState) r->aiState->footId = arg(t, 2);
  return 1;
}

const SbNativeMethod kObjx[] = {
    {"getParam", objx_get_param},
    {"move", objx_move},
    {"rotate", objx_rotate},
    {"scale", objx_scale},
    {"transparent", objx_transparent},
    {"offsetPivot", objx_offset_pivot},
    {"setRotateTurn", objx_set_rotate_turn},
    {"setStepMove", set_step_move},
    {"setStepRotate", set_step_rotate},
    {"enableFlags", objx_enable_flags},
    {"disableFlags", objx_disable_flags},
    {"setParent", objx_set_parent},
    {"setPair", objx_set_pair},
    {"changeId", objx_change_id},
    {"footId", objx_foot_id},
    {nullptr, nullptr},
};

// The seven steps of a door's move or swing.
constexpr f32 kDoorStepFrames[7] = {20, 5, 55, 5, 5, 5, 5};
// Entry k belongs to entry k of the frames above. The frames add up to 100 and the values to 13.
constexpr f32 kDoorStepValues[7] = {1.0f, 0.5f, 5.0f, 3.0f, 2.0f, 1.0f, 0.5f};

// The script passes all 13 arguments and marks those to leave alone as omitted. Two short forms
// change just the duration or the flag of both partners; the long form also works out the closed
// and open poses and fills the step list.
s32 set_door_all(SbThread *t, s32 *) {
  if (!exactly(t, 13)) return 0;
  s32 i;
  UwamonoRecord *r = record_of(t, &i);
  if (!r) return 1;
  // A record with no valid pair is its own partner, so the double assignments below need no test.
  UwamonoRecord &partner = r->pair >= 0 && r->pair < UWAMONO_RECORDS ? uwamonoRecords[r->pair] : *r;
  s32 n = 0;
  // n is 2 when the key and just one other of the first twelve arguments are given, which marks a
  // short form.
  for (s32 k = 1; k <= 12; ++k) n += given(t, k);
  if (n == 2 && given(t, 3)) {
    r->doorFrames = partner.doorFrames = (s16)arg(t, 3);
    return 1;
  }
  if (n == 2 && given(t, 12)) {
    r->doorFlag = partner.doorFlag = (u8)arg(t, 12);
    return 1;
  }
  if (given(t, 2)) r->doorType = (u8)arg(t, 2);
  if (given(t, 3)) r->doorFrames = partner.doorFrames = (s16)arg(t, 3);
  if (given(t, 8)) r->doorReach = partner.doorReach = length(t, 8);
  // The collision size and the length belong to this record alone; frames, reach, flag and sound
  // are shared with the partner.
  r->collisionSize.y = length_or(t, 9, r->collisionSize.y);
  // A full width in hundredths becomes a half width in units: 240 gives 1.2.
  if (given(t, 10)) r->collisionSize.x = (f32)arg(t, 10) / 200.0f;
  r->doorLength = length_or(t, 11, r->doorLength);
  if (given(t, 12)) r->doorFlag = partner.doorFlag = (u8)arg(t, 12);
  if (given(t, 13)) r->doorSound = partner.doorSound = arg(t, 13);
  ZglVector d;
  if (!given(t, 5) && !given(t, 6) && !given(t, 7)) {
    // With no offset given, the door moves by its own length at a right angle to its heading.
    // Heading 0 and length 2 give x = 2 and z close to 0; the sign of the length does not matter.
    const f32 len = std::fabs(r->doorLength), heading = r->rotation.y;
    d = {len * std::sin(kPi / 2 + heading), 0, len * std::cos(kPi / 2 + heading), 0};
  } else {
    d = {length(t, 5), length(t, 6), length(t, 7), 0};
  }
  r->pairMode = 1;
  r->specialFrame = -1;
  // A duration of zero reaches the partner even when argument 3 was omitted.
  if (r->doorFrames == 0) partner.doorFrames = 0;
  // Type 1 slides between two positions; any other type swings between two rotations.
  if (r->doorType == 1) {
    r->doorClosedPosition = r->position;
    r->doorOpenPosition = {r->position.x + d.x, r->position.y + d.y, r->position.z + d.z, 1.0f};
    for (s32 k = 0; k < 7; ++k) r->moveStepFrames[k] = kDoorStepFrames[k], r->moveStepValues[k] = kDoorStepValues[k];
    r->moveStepCount = 7;
  } else {
    r->doorClosedRotation = r->rotation;
    // A swing takes the offset as an angle and doubles it: an argument of 78 becomes 0.78 and
    // turns the door by 1.56 radians.
    r->doorOpenRotation = {r->rotation.x + 2 * d.x, r->rotation.y + 2 * d.y, r->rotation.z + 2 * d.z, 1.0f};
    r->doorClosedPosition = r->doorOpenPosition = r->position;
    for (s32 k = 0; k < 7; ++k)
      r->rotateStepFrames[k] = kDoorStepFrames[k], r->rotateStepValues[k] = kDoorStepValues[k];
    r->rotateStepCount = 7;
  }
  return 1;
}

// A record made dormant: hidden and unable to act until woken.
void make_dormant(UwamonoRecord &r) {
  r.flags &= ~0x2u;
  r.flags |= UWAMONO_DORMANT;
}

s32 set_kowaremono_all(SbThread *t, s32 *) {
  if (!count_is(t, 9, 12)) return 0;
  s32 i;
  UwamonoRecord *r = record_of(t, &i);
  if (!r) return 1;
  r->collisionShape = (u8)arg(t, 2);
  s32 effect = arg(t, 3);
  // Argument 3 may be an effect number or a text. A text is looked up by name, and one that cannot
  // be fetched gives 0.
  if ((vmArgGetHigh(t, 3) & 0xFF) == SB_TAG_TEXT) {
    const char *name = vmKeyedEntryGet(t, effect);
    effect = name ? srsEffectNameToID(name) : 0;
  }
  r->breakEffect = effect;
  if (effect > 0) sefStartEffectKeyDefault(nullptr, effect);
  r->breakParam = (u8)arg(t, 4);
  const s32 reveal = given(t, 5) ? uwamonoFindIndexByShortKey(arg(t, 5)) : -1;
  const s32 pop = given(t, 6) ? uwamonoFindIndexByShortKey(arg(t, 6)) : -1;
  // Omitted and unknown keys are both stored as -1, so a test for >= 0 is enough before the index
  // is used.
  r->revealRecord = reveal >= 0 && reveal < UWAMONO_RECORDS ? reveal : -1;
  r->popRecord = pop >= 0 && pop < UWAMONO_RECORDS ? pop : -1;
  r->actionSize = arg(t, 7);
  r->breakSound = arg(t, 8);
  r->markerOffset = {length(t, 9), given(t, 10) ? length(t, 10) : 0, given(t, 11) ? length(t, 11) : 0, 1.0f};
  if (given(t, 12)) {
    u32 cells = 0, v = (u32)arg(t, 12);
    // The decimal digits are read as bits, the last digit first: 1101 gives bits 0, 2 and 3, a
    // mask of 13. Eight digits are read at most.
    for (s32 k = 0; k < 8; ++k, v /= 10) cells |= (v & 1) << k;
    r->cellMask = cells;
  }
  if (r->popRecord >= 0)
    make_dormant(uwamonoRecords[r->popRecord]);
  else if (r->state == UWAMONO_MAP_OBJECT && r->kind >= 4 && r->kind <= 6)
    uwamonoStartPairMove(i, 3, 1);
  if (r->revealRecord >= 0) make_dormant(uwamonoRecords[r->revealRecord]);
  return 1;
}

s32 send_signal(SbThread *t, s32 *) {
  if (!exactly(t, 2)) return 0;
  s32 i;
  // An unknown key returns 0 here, where the other calls return 1.
  if (!record_of(t, &i)) return 0;
  const s32 signal = arg(t, 2);
  // Signal 7 moves the selection of the whole field and needs the record just to exist. Signals
  // other than 0 to 2, 6 and 7 do nothing.
  if (signal >= 0 && signal <= 2)
    uwamonoSetPairMode(i, signal);
  else if (signal == 6)
    uwamonoTriggerRecord(i);
  else if (signal == 7)
    uwamonoMoveSelection(1);
  return 1;
}

// The actor's radius follows the half width.
void actor_size(UwamonoRecord &r) {
  if (r.actor) r.actor->bodySize = r.collisionSize.x;
}

s32 set_collision_size(SbThread *t, s32 *) {
  if (!exactly(t, 4)) return 0;
  UwamonoRecord *r = record_of(t);
  if (!r) return 1;
  // x and z are half sizes, y is the full height: 120, 180, 120 give 0.6, 1.8, 0.6.
  r->collisionSize = {(f32)arg(t, 2) / 200.0f, (f32)arg(t, 3) / 100.0f, (f32)arg(t, 4) / 200.0f, 1.0f};
  actor_size(*r);
  return 1;
}

s32 set_collision_scale(SbThread *t, s32 *) {
  if (!exactly(t, 4)) return 0;
  UwamonoRecord *r = record_of(t);
  if (!r) return 1;
  f32 *c = &r->collisionSize.x;
  // The percentages apply to the present size, so calls add up: 50 given twice leaves a quarter.
  for (s32 k = 0; k < 3; ++k)
    if (given(t, 2 + k)) c[k] *= (f32)arg(t, 2 + k) / 100.0f;
  r->collisionSize.w = 1.0f;
  actor_size(*r);
  return 1;
}

const SbNativeMethod kUwamono[] = {
    {"setDoorAll", set_door_all},
    {"setKowaremonoAll", set_kowaremono_all},
    {"SendSignal", send_signal},
    {"setCollisionSize", set_collision_size},
    {"setCollisionScale", set_collision_scale},
    {nullptr, nullptr},
};

}  // namespace

extern "C" {

s32 objxPlayerModelClass(s32 id) {
  static const struct {
    s32 first, last;
  } classes[] = {{0x10001, 0x10007}, {0x10009, 0x1000D}, {0x1000F, 0x10014}, {0x10015, 0x1001A}, {0x1001B, 0x10021},
                 {0x10022, 0x10024}, {0x10025, 0x1002B}, {0x14002, 0x14002}, {0x14003, 0x14003}, {0x14005, 0x14005}};
  // The position of a range in the table is the result, so the order of the rows matters. 0x1000C
  // lies in the second range and gives 1; 0x10008 falls in a gap and gives -1.
  for (s32 k = 0; k < (s32)(sizeof classes / sizeof classes[0]); ++k)
    if (id >= classes[k].first && id <= classes[k].last) return k;
  return -1;
}

void objxRegisterNatives(void) { sbNativeOwnerAdd("objx", kObjx); }
void uwamonoRegisterNatives(void) { sbNativeOwnerAdd("uwamono", kUwamono); }

}  // extern "C"
