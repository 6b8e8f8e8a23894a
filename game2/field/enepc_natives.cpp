/*
 * Gives scripts their commands for setting up and steering field characters, registered as one
 * table under the owner "enepc". A command first checks its argument count, then usually resolves
 * a key to a record and writes into that record, its AI slot or its actor. Parameter values from a
 * loaded set or from single arguments both become an EnepcParams, and enepc_store_params is the
 * one place that applies it. readyEnepcData has to succeed before setParams can read a set by
 * number. The state kept here between calls is the load retry counter.
 */
#include "game2/field/enepc_natives.h"

#include <algorithm>
#include <cstring>

#include "game2/field/enemy.h"
#include "game2/field/enemy_sense.h"
#include "game2/field/file_sets.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_thread.h"
#include "platform/console/log.h"

namespace {

// Sentinels for "leave the old value". A script length of -100 becomes exactly -1.0 and so also
// reads as no change. The actor values use -1000.0 instead, which leaves -1.0 usable as a real
// value.
constexpr f32 KEEP = -1.0f, KEEP_ACTOR = -1000.0f;
// Scripts pass whole numbers: lengths in hundredths, so 250 is 2.5, and speeds in 1/100000, so
// 5000 is 0.05.
constexpr f32 CENTI = 100.0f, SPEED_UNIT = 100.0f * 1000.0f;
constexpr f32 PI = 3.1415927f;
constexpr f32 FREE_RANGE = 1000.0f;
constexpr s32 MOTION_HOLD = 0x02;
constexpr s32 LOOK_AT_SLOTS = 9;  // "lookat" fills slots 0-8

struct NativeState {
  s32 readyTries;
};
// One counter for all callers and files of readyEnepcData.
NativeState s;

bool in_table(s32 i) { return i >= 0 && i < UWAMONO_RECORDS; }


// A wrong argument count asks for the thread's jump and answers 0.
bool bad_count(SbThread *t, bool ok) {
  if (ok) return false;
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return true;
}

// True means the count is wrong: the jump is already requested and the native has to return 0 at
// once. Arguments are numbered from 1, and optional ones past the required count are tested with
// absent().
bool at_least(SbThread *t, s32 n) { return bad_count(t, VM_PLUGIN_CNT_GET(t) >= n); }
bool exactly(SbThread *t, s32 n) { return bad_count(t, VM_PLUGIN_CNT_GET(t) == n); }

bool absent(SbThread *t, s32 i) { return vmArgTagIsZero(t, i) != 0; }

// The fallback stands in only for an absent argument; an explicit 0 is passed on as 0.
s32 arg_or(SbThread *t, s32 i, s32 fallback) { return absent(t, i) ? fallback : vmArgGet(t, i); }

// The record the argument's key names, or -1.
s32 keyed(SbThread *t, s32 i) {
  // An absent key and an unknown key both end as -1, so callers need a single test before they
  // index the table.
  if (absent(t, i)) return -1;
  const s32 o = uwamonoFindIndexByShortKey(vmArgGet(t, i));
  return in_table(o) ? o : -1;
}

// The keyed character and its AI record, or null.
EnepcRecord *keyed_ai(SbThread *t, s32 i, s32 *object) {
  *object = keyed(t, i);
  // Null can mean no such record or a record without an AI slot; `object` tells them apart, being
  // -1 only in the first case.
  return *object >= 0 ? uwamonoRecords[*object].aiState : nullptr;
}

f32 centi(s32 v) { return (f32)v / CENTI; }

// Built byte by byte, so the file data needs no alignment and the result does not depend on the
// machine's byte order.
u32 le32(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }
// The bits are copied, not converted: 00 00 80 3F gives 0x3F800000, which is 1.0.
f32 lef(const u8 *p) {
  const u32 w = le32(p);
  f32 f;
  memcpy(&f, &w, 4);
  return f;
}
// The cast brings the sign back: FF FF reads as -1, which enepc_store_params takes as "keep".
s16 le16(const u8 *p) { return (s16)(p[0] | p[1] << 8); }

// A script variable's word n (the thread's fault when outside the image).
s32 var_word(SbThread *t, s32 var, s32 n) { return *vmEntryGet(t, var + n); }

// "setParams" (key, -, set, route, route count, homing, homing count).
s32 set_params(SbThread *t, s32 *) {
  if (at_least(t, 7)) return 0;
  s32 object;
  EnepcRecord *e = keyed_ai(t, 1, &object);
  if (!e) return 1;
  if (!absent(t, 4)) {
    const bool mirrored = e->algorithm == 9;
    // Mirrored, the route doubles back: half the table.
    const s32 room = mirrored ? ENEPC_ROUTE_POINTS / 2 + 1 : ENEPC_ROUTE_POINTS;
    const s32 asked = arg_or(t, 5, 0);
    const s32 n = std::clamp(asked, 0, room);
    if (n != asked) PC_LOG_ONCE("field: a route of %d points for object %d: %d kept", asked, object, n);
    const s32 var = vmArgGet(t, 4);
    for (s32 i = 0; i < n; ++i)
      e->authoredRoute[i] = ZglVector{centi(var_word(t, var, 3 * i)), centi(var_word(t, var, 3 * i + 1)),
                                      centi(var_word(t, var, 3 * i + 2)), 1.0f};
    s32 count = n;
    if (mirrored) {
      // The way back leaves out both ends: A B C D becomes A B C D C B, so the loop closes on A
      // without doubling a point.
      for (s32 i = n - 2; i >= 1; --i) e->authoredRoute[count++] = e->authoredRoute[i];
      // Algorithm 8 is one that Set_Spline_By_Route accepts, and with 9 gone a later setParams
      // does not mirror again.
      e->algorithm = 8;
    }
    e->authoredCount = (s16)count;
    // The unique actions belong to the old points, so each point of the new route starts with
    // none.
    for (s32 i = 0; i < count; ++i)
      for (s32 c = 0; c < ENEPC_UNIQUE_COLUMNS; ++c) e->uniqueMotions[i][c] = -1, e->uniqueDurations[i][c] = 0;
  }
  if (!absent(t, 6)) {
    const s32 asked = arg_or(t, 7, 0);
    const s32 n = std::clamp(asked, 0, ENEPC_HOMING_NODES);
    if (n != asked) PC_LOG_ONCE("field: %d homing nodes for object %d: %d kept", asked, object, n);
    const s32 var = vmArgGet(t, 6);
    // Homing_Add numbers nodes from this count, and the parent numbers in the script's list rely
    // on the first node being 0.
    e->nodeCount = 0;
    for (s32 i = 0; i < n; ++i)
      Homing_Add(object, (s16)(var_word(t, var, 4 * i + 3) & 0xFFFF), centi(var_word(t, var, 4 * i)),
                 centi(var_word(t, var, 4 * i + 1)), centi(var_word(t, var, 4 * i + 2)));
  }
  Set_Spline_By_Route(object, 0);
  EnepcParams p;
  if (!absent(t, 3) && enepcParamSets &&
      enepc_param_set_read(enepcParamSets, enepcParamSetBytes, vmArgGet(t, 3), &p)) {
    // Cleared only once a set has really been read; a bad set number leaves flag and values alone.
    e->flags &= ~ENEPC_INDIVIDUAL;
    enepc_store_params(object, p, true);
  }
  return 1;
}

// "setParamsAll" (key, the values in script units, individual, a, aiMode,
// b, c, no-init).
s32 set_params_all(SbThread *t, s32 *) {
  if (at_least(t, 15)) return 0;
  const s32 object = keyed(t, 1);
  if (object < 0 || !uwamonoRecords[object].actor || !uwamonoRecords[object].aiState) return 1;
  auto len = [&](s32 i) { return absent(t, i) ? KEEP : centi(vmArgGet(t, i)); };
  auto speed = [&](s32 i) { return absent(t, i) ? KEEP : (f32)vmArgGet(t, i) / SPEED_UNIT; };
  auto count = [&](s32 i) { return (s16)arg_or(t, i, -1); };
  auto actor_value = [&](s32 i) { return absent(t, i) ? KEEP_ACTOR : centi(vmArgGet(t, i)); };
  EnepcParams p{};
  p.height = len(2);
  p.radius = len(3);
  p.roamStep = len(4);
  p.giveUpDistance = len(5);
  p.walkSpeed = speed(6);
  p.chaseSpeed = speed(7);
  // Hundredths of a degree: 9000 is 90 degrees, turned into radians when it is stored.
  p.sightDegrees = absent(t, 8) ? KEEP : centi(vmArgGet(t, 8));
  p.sightRange = len(9);
  p.hearingRange = len(10);
  p.pauseFrames = count(11);
  p.pauseCount = count(12);
  p.threatFrames = count(13);
  p.threatCount = count(14);
  // Any value but 255 sets the flag, 0 included. Nothing here clears it; setParams does when it
  // reads a set.
  if (!absent(t, 15) && vmArgGet(t, 15) != 255) uwamonoRecords[object].aiState->flags |= ENEPC_INDIVIDUAL;
  p.a = actor_value(16);
  p.aiMode = count(17);
  p.b = actor_value(18);
  p.c = actor_value(19);
  // Argument 20 works by its presence: passing any value suppresses the restart.
  enepc_store_params(object, p, absent(t, 20));
  return 1;
}

s32 extra(SbThread *t, s32 *) {
  if (at_least(t, 2)) return 0;
  const s32 object = keyed(t, 1);
  if (object < 0 || !uwamonoRecords[object].actor) return 0;
  ZorvActorSetSolverPasses(uwamonoRecords[object].actor, vmArgGet(t, 2));
  return 1;
}

// "motion" (key, motion, speed, start, end, hold).
s32 motion(SbThread *t, s32 *) {
  if (at_least(t, 6)) return 0;
  const s32 object = keyed(t, 1);
  if (object < 0 || !uwamono_is_character(uwamonoRecords[object])) return 1;
  ZorvActor *a = uwamonoRecords[object].actor;
  if (!a) return 1;
  const s32 m = arg_or(t, 2, 0);
  // Motion 5 is bank 0, number 5, and motion 312 is bank 3, number 12.
  const s32 bank = m < ENEPC_DEFAULT_MOTIONS ? 0 : m / 100, number = m < ENEPC_DEFAULT_MOTIONS ? m : m % 100;
  // A motion already playing is not started again, so a script may repeat the call without
  // throwing it back to its first frame. The hold bit below is still updated.
  if (bank != a->slot || number != a->mode) {
    // The default equals a script value of 10000.
    uwamonoSetMotion(object, m, absent(t, 3) ? 100.0f : (f32)vmArgGet(t, 3) / 100.0f);
    const s32 start = arg_or(t, 4, -1), end = arg_or(t, 5, -1);
    if (start != -1 || end != -1) {
      s32 first = 0, last = 0;
      // Asked only after uwamonoSetMotion, because it reads the slot and mode the actor has by
      // then. With just a start given the range runs to the motion's last frame; with just an end
      // it begins at 0.
      ZorvActorGetSlotRange(a, a->slot, a->mode, &first, &last);
      ZorvActorSetPlayRange(a, start != -1 ? start : 0, end != -1 ? end : last);
    }
    if (start != -1) a->bodyFrame = (f32)start;
  }
  // Leaving the argument out turns the hold on; any value, even 0, turns it off.
  if (absent(t, 6))
    a->motionFlags |= MOTION_HOLD;
  else
    a->motionFlags &= ~(u32)MOTION_HOLD;
  return 1;
}

s32 ex_motion(SbThread *t, s32 *) {
  if (exactly(t, 2)) return 0;
  s32 object;
  EnepcRecord *e = keyed_ai(t, 1, &object);
  if (!e) return 1;
  const s32 file = vmArgGet(t, 2);
  u32 address = 0;
  if (GameResLoadID(file, &address, nullptr, nullptr) < 0 || !address) {
    pc_log("field: the extra motion file %#x of object %d did not load", (unsigned)file, object);
    return 1;
  }
  // Recorded only after the load worked, so a failed load keeps the previous file. Without an
  // actor just the file number is kept.
  e->extraMotionFile = file;
  if (ZorvActor *a = uwamonoRecords[object].actor) a->extraMotion = (const void *)(uintptr_t)address;
  return 1;
}

s32 motion_face(SbThread *t, s32 *) {
  if (at_least(t, 3)) return 0;
  const s32 object = keyed(t, 1);
  if (object < 0 || !uwamono_is_character(uwamonoRecords[object]) || !uwamonoRecords[object].actor) return 1;
  ZorvActor *a = uwamonoRecords[object].actor;
  const s32 selector = vmArgGet(t, 2);
  // Asking for the face already shown does nothing, so repeated calls do not restart the blend.
  if (selector == a->selector) return 1;
  ZorvActorSetBlendFramesB(a, 4.0f);
  ZorvActorSetSelector(a, selector);
  return 1;
}

// "lookat" (key, x or target, y, z, slot, reach).
s32 lookat(SbThread *t, s32 *) {
  if (at_least(t, 4)) return 0;
  if (!absent(t, 5)) {
    const s32 slot = vmArgGet(t, 5);
    bool room = false;
    for (f32 r : enepcLookAtReachTable) room = room || r == 0.0f;
    if (slot < 0 || slot >= LOOK_AT_SLOTS) {
      PC_LOG_ONCE("field: look-at slot %d is not one of 0-%d: nothing stored", slot, LOOK_AT_SLOTS - 1);
      return 1;
    }
    if (!room) return 1;
    enepcLookAtPointTable[slot] =
        ZglVector{centi(arg_or(t, 2, 0)), centi(arg_or(t, 3, 0)), centi(arg_or(t, 4, 0)), 1.0f};
    // Without a reach this stores 0.0, which marks the slot as free.
    enepcLookAtReachTable[slot] = centi(arg_or(t, 6, 0));
    return 1;
  }
  const s32 object = keyed(t, 1);
  if (object < 0 || !uwamono_is_character(uwamonoRecords[object])) return 0;
  // Arguments 2 to 4 choose the case: none releases the wish, the first alone is the key of a
  // target, and anything else is a point whose missing coordinates count as 0.
  if (absent(t, 2) && absent(t, 3) && absent(t, 4)) {
    Actor_LookAt_Release(object, ENEPC_LOOK_SCRIPT);
  } else if (absent(t, 3) && absent(t, 4)) {
    const s32 target = keyed(t, 2);
    // An unknown target key leaves the standing wish in place.
    if (target >= 0) Actor_LookAt_Set(object, ENEPC_LOOK_SCRIPT, target, nullptr);
  } else {
    const ZglVector p = {centi(arg_or(t, 2, 0)), centi(arg_or(t, 3, 0)), centi(arg_or(t, 4, 0)), 1.0f};
    Actor_LookAt_Set(object, ENEPC_LOOK_SCRIPT, -1, &p);
  }
  return 1;
}

// "Encount" (key, value): a key naming no object is a battle without an
// enemy, the value its battle flags.
s32 encount(SbThread *t, s32 *) {
  if (exactly(t, 2)) return 0;
  const s32 object = uwamonoFindIndexByKey(vmArgGet(t, 1));
  // For an existing object the value's low 16 bits are the encounter side; the flags then come
  // from the record that setBattle filled.
  Check_Encount(object, 1, vmArgGet(t, 2));
  return 0;
}

s32 resigne(SbThread *t, s32 *) {
  if (exactly(t, 1)) return 0;
  s32 object;
  EnepcRecord *e = keyed_ai(t, 1, &object);
  // Only a running chase can be given up; in any other state the call changes nothing.
  if (!e || e->state != ENEPC_CHASE) return 1;
  const UwamonoRecord &r = uwamonoRecords[object];
  e->routeCursor = 0;
  // If Homing_Search falls back to roaming it leaves route and state alone, so this point and the
  // THREAT state entered below are what the enemy goes on with. With a way home the route is
  // rebuilt from the same position.
  e->route[0] = r.actor ? ZglVector{r.actor->position[0], r.actor->position[1], r.actor->position[2], 1.0f}
                        : r.position;
  Enemy_ActionReady(object, ENEPC_THREAT);
  Homing_Search(object);
  return 1;
}

s32 set_group(SbThread *t, s32 *) {
  if (at_least(t, 2)) return 0;
  s32 object;
  EnepcRecord *e = keyed_ai(t, 1, &object);
  if (!e) return 1;
  // The whole group is rewritten: two ids given leave the other six entries at -1, not at their
  // old values.
  for (s32 i = 0; i < ENEPC_BATTLE_GROUP; ++i) e->battleGroup[i] = (s16)arg_or(t, i + 2, -1);
  return 1;
}

s32 set_battle(SbThread *t, s32 *) {
  if (at_least(t, 2)) return 0;
  s32 object;
  if (EnepcRecord *e = keyed_ai(t, 1, &object)) e->battleFlags = vmArgGet(t, 2);
  return 1;
}

s32 set_se(SbThread *t, s32 *) {
  if (at_least(t, 4)) return 0;
  s32 object;
  if (EnepcRecord *e = keyed_ai(t, 1, &object))
    for (s32 i = 0; i < 3; ++i) e->voices[i] = vmArgGet(t, i + 2);
  return 1;
}

s32 default_motion(SbThread *t, s32 *) {
  if (at_least(t, 3)) return 0;
  s32 object;
  EnepcRecord *e = keyed_ai(t, 1, &object);
  if (!e) return 1;
  const s32 slot = vmArgGet(t, 2);
  if (slot < 0 || slot >= ENEPC_DEFAULT_MOTIONS) {
    PC_LOG_ONCE("field: default motion slot %d is not one of 0-15: nothing stored", slot);
    return 1;
  }
  e->defaultMotions[slot] = vmArgGet(t, 3);
  return 1;
}

s32 set_together(SbThread *t, s32 *) {
  if (at_least(t, 2)) return 0;
  s32 list[ENEPC_TOGETHER];
  // The list is completed before it is handed out, so each member with an AI slot holds the same
  // list, itself included. Beating any one of them can therefore release them all. Keys that
  // resolve to nothing stay as -1.
  for (s32 i = 0; i < ENEPC_TOGETHER; ++i) list[i] = keyed(t, i + 1);
  for (s32 o : list)
    if (o >= 0 && uwamonoRecords[o].aiState) memcpy(uwamonoRecords[o].aiState->together, list, sizeof list);
  return 1;
}

// "Algorithm" (key, algorithm, radius): a fresh start around where it stands.
s32 algorithm(SbThread *t, s32 *) {
  if (exactly(t, 3)) return 0;
  s32 object;
  EnepcRecord *e = keyed_ai(t, 1, &object);
  if (!e) return 1;
  e->algorithm = (u8)vmArgGet(t, 2);
  e->home = uwamonoRecords[object].position;
  // An absent radius still has to be passed as an empty argument, since the count must be exactly
  // three.
  e->stopRadius = absent(t, 3) ? FREE_RANGE : centi(vmArgGet(t, 3));
  e->state = ENEPC_PAUSE;
  Enemy_Init(object);
  return 1;
}

// "readyEnepcData" (file): a frame a try while the file does not load,
// then 0.
s32 ready_enepc_data(SbThread *t, s32 *block) {
  if (exactly(t, 1)) return 0;
  const s32 file = vmArgGet(t, 1);
  u32 address = 0;
  s32 size = 0;
  if (GameResLoadID(file, &address, &size, nullptr) < 0 || !address || size < 0) {
    if (++s.readyTries < ENEPC_READY_TRIES) {
      *block = 1;
      return 0;
    }
    pc_log("field: the enemy parameter sets %#x did not load in %d tries", (unsigned)file, ENEPC_READY_TRIES);
    s.readyTries = 0;
    return 0;
  }
  // Reset on success as well as on giving up, so the next file gets its full number of tries.
  s.readyTries = 0;
  enepcParamSets = (const void *)(uintptr_t)address;
  enepcParamSetBytes = (u32)size;
  return 1;
}

// "enableDrawFlags" / "disableDrawFlags" (key, bits, state).
s32 draw_flags(SbThread *t, bool set) {
  if (at_least(t, 2)) return 0;
  const s32 object = keyed(t, 1);
  if (object < 0) return 1;
  const u32 bits = (u32)vmArgGet(t, 2);
  const s32 state = arg_or(t, 3, -1);
  auto apply = [&](UwamonoRecord &r) {
    if (!uwamono_is_character(r) || !r.actor) return;
    r.actor->drawFlags = set ? r.actor->drawFlags | bits : r.actor->drawFlags & ~bits;
  };
  if (state == -1) {
    apply(uwamonoRecords[object]);
  } else if (state == UWAMONO_CHARACTER || state == UWAMONO_PERSISTENT) {
    for (UwamonoRecord &r : uwamonoRecords)
      if (r.state == state) apply(r);
  }
  return 1;
}

s32 enable_draw_flags(SbThread *t, s32 *) { return draw_flags(t, true); }
s32 disable_draw_flags(SbThread *t, s32 *) { return draw_flags(t, false); }

}  // namespace

// A cut-off set at the end of the file is not counted, so the bound in enepc_param_set_read never
// lets a read run past the loaded bytes.
s32 enepc_param_set_count(u32 bytes) { return (s32)(bytes / ENEPC_PARAM_SET_BYTES); }

// `out` is written only on success, so a caller's values survive a bad index.
bool enepc_param_set_read(const void *file, u32 bytes, s32 index, EnepcParams *out) {
  if (!file || !out || index < 0 || index >= enepc_param_set_count(bytes)) return false;
  const u8 *p = (const u8 *)file + (u32)index * ENEPC_PARAM_SET_BYTES;
  EnepcParams v{};
  v.height = lef(p);
  v.radius = lef(p + 4);
  v.roamStep = lef(p + 8);
  v.giveUpDistance = lef(p + 12);
  v.walkSpeed = lef(p + 16);
  v.chaseSpeed = lef(p + 20);
  v.sightDegrees = lef(p + 24);
  v.sightRange = lef(p + 28);
  v.hearingRange = lef(p + 32);
  v.pauseFrames = le16(p + 40);
  v.pauseCount = le16(p + 42);
  v.threatFrames = le16(p + 44);
  v.threatCount = le16(p + 46);
  // A set in the file carries neither these three nor aiMode, so they get the sentinels and
  // storing the set leaves them unchanged.
  v.a = v.b = v.c = KEEP_ACTOR;
  v.aiMode = -1;
  *out = v;
  return true;
}

bool enepc_store_params(s32 object, const EnepcParams &p, bool init) {
  if (!in_table(object)) return false;
  UwamonoRecord &r = uwamonoRecords[object];
  if (!uwamono_is_character(r) || !r.aiState) return false;
  EnepcRecord &e = *r.aiState;
  auto put = [](f32 &to, f32 v) {
    if (v != KEEP) to = v;
  };
  auto put16 = [](s16 &to, s16 v) {
    if (v != -1) to = v;
  };
  put(r.collisionSize.y, p.height);
  // The record and the actor's ground check each hold the radius; both are set together so that
  // they agree.
  if (p.radius != KEEP) {
    r.collisionSize.x = p.radius;
    if (r.actor) r.actor->ground.radius = p.radius;
  }
  put(e.roamStep, p.roamStep);
  put(e.giveUpDistance, p.giveUpDistance);
  put(e.walkSpeed, p.walkSpeed);
  put(e.chaseSpeed, p.chaseSpeed);
  // 90 degrees becomes 90 / 180 * PI, about 1.571. The test runs on the degrees, before the
  // conversion could hide the sentinel.
  if (p.sightDegrees != KEEP) e.sightAngle = p.sightDegrees / 180.0f * PI;
  put(e.sightRange, p.sightRange);
  put(e.hearingRange, p.hearingRange);
  put16(e.pauseFrames, p.pauseFrames);
  put16(e.pauseCount, p.pauseCount);
  put16(e.threatFrames, p.threatFrames);
  put16(e.threatCount, p.threatCount);
  put16(r.aiMode, p.aiMode);
  // The three actor values have no field of the actor to land in yet.
  if (p.a != KEEP_ACTOR || p.b != KEEP_ACTOR || p.c != KEEP_ACTOR)
    PC_STUB("field", "enemy parameters: the actor's three values are not kept");
  // Last, so that the restart already sees the new values.
  if (init) Enemy_Init(object);
  return true;
}

void enepc_natives_reset_for_tests(void) { s = NativeState{}; }

extern "C" {

// The strings are the names scripts call by, so they must match exactly. The null pair ends the
// table and has to stay last.
const SbNativeMethod enepcNativeTable[] = {
    {"setParams", set_params},
    {"setParamsAll", set_params_all},
    {"Extra", extra},
    {"motion", motion},
    {"ExMotion", ex_motion},
    {"motionFace", motion_face},
    {"lookat", lookat},
    {"Encount", encount},
    {"Resigne", resigne},
    {"setGroup", set_group},
    {"setBattle", set_battle},
    {"setSE", set_se},
    {"defaultMotion", default_motion},
    {"setTogether", set_together},
    {"Algorithm", algorithm},
    {"readyEnepcData", ready_enepc_data},
    {"enableDrawFlags", enable_draw_flags},
    {"disableDrawFlags", disable_draw_flags},
    {nullptr, nullptr},
};

void enepcRegisterNatives(void) { sbNativeOwnerAdd("enepc", enepcNativeTable); }

}  // extern "C"
