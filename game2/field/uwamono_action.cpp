/*
 * Starts timed changes on field records and carries out what follows when one is picked up,
 * broken, toppled or opened. Most calls only store a start, a goal and a frame counter in the
 * record, where a counter of -1 means idle; the move, scale and fade calls apply the goal at once
 * when given no frames. Breaking or toppling leads into pop_out, which wakes a hidden record, and
 * a pickup then flies to the player and is given by give_item on the way. Breaking can also leave
 * a timed point, through which uwamonoUpdatePoints alerts characters. Records are shared through
 * uwamonoRecords and passed by index.
 */
#include "game2/field/uwamono_action.h"

#include <cmath>
#include <cstring>

#include "common/field/geometry.h"
#include "game2/battle/batdat.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/sound.h"
#include "game2/field/enemy.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/geometry.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/field/uwamono_interact.h"
#include "game2/field/vibration.h"
#include "game2/menu/selection.h"
#include "game2/motion/zorv_actor.h"
#include "game2/ui/msg_window.h"
#include "platform/console/log.h"

// Static storage starts each life at 0, which does not count as free. uwamonoResetPoints, or one
// pass of uwamonoUpdatePoints, brings it to -1 and opens the slots to uwamonoAddPoint.
UwamonoPoint uwamonoPoints[UWAMONO_POINTS];
s32 uwamonoTriggerTypeFlag;
char itemPickupMessageBuffer[UWAMONO_PICKUP_TEXT];
// Radians about x, about -120 degrees; uwamonoStartPairMove uses it as the pose of a toppled
// record.
const f32 uwamonoDoorOpenTurnAngle = -2.0944f;

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr s16 kFlightFrames = 60;
constexpr f32 kFlightRise = 1.0f;
constexpr s16 kGrowFrames = 20;
constexpr f32 kPopRise = 0.5f, kPopLift = 0.4f;
constexpr s16 kTurnFrames = 15;
constexpr s16 kPointLife = 300;
constexpr f32 kPointNear = 3.0f, kPointFar = 15.0f;
constexpr u32 kSoundFlight = 0x2000002, kSoundFall = 0x200000F;
constexpr s32 kEffectReveal = 0x1003400A, kEffectRevealRobot = 0x1003400B;
constexpr s32 kEventItem = 8;
constexpr s32 kQuietScene = 3560;
constexpr u32 kItemFlightFlag = 0x8;  // cleared as the flight starts
constexpr u32 kShownBit = 0x2;
constexpr s32 kEnemyAlerted = 9, kEnemyBusy = 6;

bool valid(s32 i) { return i >= 0 && i < UWAMONO_RECORDS; }
// specialFrame serves item flights, falls and doors alike, so a record can be in only one of them
// at a time.
bool moving(const UwamonoRecord &r) { return r.specialFrame != -1; }

// The actor holds its own copy of the position, so a record that jumps without a tween has to
// write both.
void set_actor_position(UwamonoRecord &r) {
  if (!r.actor) return;
  r.actor->position[0] = r.position.x, r.actor->position[1] = r.position.y, r.actor->position[2] = r.position.z;
  r.actor->position[3] = 1.0f;
}

// Woken from dormancy: shown again, able to act.
void wake(UwamonoRecord &r) {
  r.flags &= ~UWAMONO_DORMANT;
  r.flags |= kShownBit;
}

// A hidden record brought to `at`, grown from nothing over 20 frames and
// lifted by its little jump.
void pop_out(UwamonoRecord &r, const ZglVector &at, bool grow) {
  r.position = at;
  set_actor_position(r);
  if (grow) {
    // uwamonoStartScale takes the current scale as its start, so the zero has to be in place
    // before the call.
    r.scale = {0, 0, 0, 1};
    const ZglVector one = {1, 1, 1, 1};
    uwamonoStartScale((s32)(&r - uwamonoRecords), &one, kGrowFrames);
    r.velocity.y = kPopLift;
  } else {
    r.scale = {1, 1, 1, 1};
    r.velocity.y = 0;
  }
  wake(r);
}

// The two digits of a count (the box never holds more than 99).
void pickup_text(const char *name, s32 count) {
  // 7 gives the digits 07, 120 is held to 99 and a negative count gives 00.
  const s32 n = count < 0 ? 0 : count > 99 ? 99 : count;
  static const char particle[] = "\xA4\xF2", counter[] = "\xB8\xC4";
  char suffix[8] = {particle[0], particle[1], (char)('0' + n / 10), (char)('0' + n % 10), counter[0], counter[1], 0, 0};
  const size_t room = sizeof itemPickupMessageBuffer;
  // The name is cut at 64 - 8 = 56 bytes. With six bytes of suffix and the terminator at most 63
  // bytes are written, so the buffer cannot overflow.
  size_t len = strnlen(name, room - sizeof suffix);
  memcpy(itemPickupMessageBuffer, name, len);
  memcpy(itemPickupMessageBuffer + len, suffix, 7);
}

// Copied byte for byte out of the event table, so the order of the fields and the size of eight
// bytes belong to the data format.
struct EventRow {
  s16 unused, type, id, count;
};
static_assert(sizeof(EventRow) == 8);

// Row `row` of the field event table, false when the table has none.
bool event_row(s32 row, EventRow *out) {
  const u8 *table = (const u8 *)mapObjectResources[MAP_OBJECT_RESOURCE_EVENTS];
  const u32 bytes = mapObjectResourceBytes[MAP_OBJECT_RESOURCE_EVENTS];
  // The whole row must fit: row 2 needs 24 bytes. The test for negative rows has to stand on its
  // own, since row -1 would need 0 bytes and pass the size test.
  if (!table || row < 0 || (u64)(row + 1) * sizeof(EventRow) > bytes) return false;
  memcpy(out, table + (size_t)row * sizeof(EventRow), sizeof *out);
  return true;
}

// Runs once in a flight, from uwamonoUpdateItemPickups. If the event row is missing, e stays zero
// and the name empty; nothing is counted and no flag is set, but the message and the event still
// go out.
void give_item(UwamonoRecord &r) {
  EventRow e = {};
  const char *name = "";
  if (!event_row(r.eventIndex, &e)) {
    PC_LOG_ONCE("field: item record %d names event row %d, which the event table has not", (int)(&r - uwamonoRecords),
                (int)r.eventIndex);
  } else {
    struct Category {
      const char *(*text)(s32, s32);
      s32 (*inc)(s32);
    };
    // Indexed by type - 1, with the last two crossed: type 3 uses category 4's text and counter,
    // type 4 those of category 3. Putting the rows in number order would change which counter an
    // item raises.
    static const Category kinds[4] = {{hitActionTextGet, dataBoxIncCategory1},
                                      {itemTextGet, dataBoxIncCategory2},
                                      {dataBoxCategory4TextGet, dataBoxIncCategory4},
                                      {dataBoxCategory3TextGet, dataBoxIncCategory3}};
    if (e.type >= 1 && e.type <= 4) {
      const Category &c = kinds[e.type - 1];
      const char *t = c.text(e.id, 0);
      name = t ? t : "";
      // The counters take one item per call, so a count of 3 makes three calls and a count of 0 or
      // less makes none.
      for (s32 k = 0; k < e.count; ++k) c.inc(e.id);
      if (e.type == 4) selectionKeyItemBitsFill();
    }
    // The cast turns a negative index into a huge one, so a single comparison guards both ends of
    // the flag array. The flag is set for item types outside 1 to 4 as well.
    if ((u32)r.eventIndex < GAME_WORK_FLAG_ROWS) gameWork.eventFlags[r.eventIndex] = 1;
  }
  pickup_text(name, e.count);
  msgChoiceShowPair(name, e.count);
  pc_log("field: item %d taken: type %d, id %d, count %d", (int)r.key, (int)e.type, (int)e.id, (int)e.count);
  uwamonoSendEvent(kEventItem, r.key, -1);
}

}  // namespace

extern "C" {

void uwamonoResetPoints(void) {
  for (UwamonoPoint &p : uwamonoPoints) {
    p.position = {0, 0, 0, 1};
    p.life = -1;
    p.radius = 0;
  }
}

// Give a life of 0 or more: only exactly -1 counts as free here, while uwamonoUpdatePoints passes
// over negative lives without ageing them.
s32 uwamonoAddPoint(const ZglVector *position, s32 life, f32 radius) {
  if (!position) return -1;
  for (s32 i = 0; i < UWAMONO_POINTS; ++i) {
    UwamonoPoint &p = uwamonoPoints[i];
    if (p.life != -1) continue;
    p.position = *position;
    p.life = (s16)life;
    p.radius = radius;
    return i;
  }
  return -1;
}

void uwamonoUpdatePoints(void) {
  for (UwamonoPoint &p : uwamonoPoints) {
    if (p.life < 0) continue;
    for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
      const UwamonoRecord &r = uwamonoRecords[i];
      if (r.state != UWAMONO_CHARACTER || !r.aiState) continue;
      if (Get_Distance3D(&p.position, &r.position) > p.radius) continue;
      const s32 action = r.aiState->state;
      // Characters already alerted are left alone; otherwise a point that lives for many passes
      // would start the alert again on each of them. Those in state 6 are not interrupted either.
      if (action != kEnemyBusy && action != kEnemyAlerted) Enemy_ActionReady(i, kEnemyAlerted);
    }
    // Ageing comes after the test, so a point still acts at life 0 before it becomes free: a life
    // of 1 acts in two passes, 300 in 301.
    --p.life;
  }
}

// Records in other states are turned away without a sign to the caller. With frames this only sets
// up the tween; without, it places the record and its actor at once.
void uwamonoStartMove(s32 record, const ZglVector *target, s32 frames, s32 onGround, s32 motion, s32 endMotion) {
  if (!valid(record) || !target) return;
  UwamonoRecord &r = uwamonoRecords[record];
  const u8 s = r.state;
  if (s != UWAMONO_CHARACTER && s != UWAMONO_MAP_OBJECT && s != UWAMONO_PERSISTENT && s != UWAMONO_EFFECT &&
      s != UWAMONO_LOCATOR)
    return;
  if (frames > 0) {
    r.moveFrom = r.position;
    r.moveTo = *target;
    r.moveFrames = (s16)frames;
    r.moveFrame = 0;
    if (onGround)
      r.flags |= UWAMONO_MOVE_ON_GROUND;
    else
      r.flags &= ~UWAMONO_MOVE_ON_GROUND;
    if (uwamono_is_character(r)) {
      if (motion != -1 && r.actor) {
        ZorvActorCheckMode(r.actor, motion);
        // Turn toward where it goes, the short way round.
        f32 yaw = Get_Angle(&r.position, target);
        while (yaw - r.rotation.y > kPi) yaw -= 2 * kPi;
        while (r.rotation.y - yaw > kPi) yaw += 2 * kPi;
        // By now yaw lies within pi of the current heading, going outside -pi to pi if need be.
        // Facing 3.0 with the goal at -3.0 it is 3.283, a turn of 0.283 instead of -6.0.
        r.rotateFrom = r.rotation;
        r.rotateTo = {r.rotation.x, yaw, r.rotation.z, 1};
        // The turn has its own length of 15 frames, however long the move takes.
        r.rotateFrames = kTurnFrames;
        r.rotateFrame = 0;
      }
      r.moveEndMotion = endMotion == 1 ? 0 : -1;
    }
    return;
  }
  r.position = {target->x, target->y, target->z, 1.0f};
  if (onGround) {
    // Where no ground is found the target's own height stands.
    const f32 h = unduGetSlotHeight(&r, target, 0, -1, 0);
    if (h != UNDU_NO_GROUND) r.position.y = h;
  }
  if (uwamono_is_character(r)) set_actor_position(r);
  // Marks the move as idle, so that one still under way does not carry the record off from its new
  // place.
  r.moveFrames = 0;
  r.moveFrame = -1;
}

void uwamonoStartScale(s32 record, const ZglVector *scale, s32 frames) {
  if (!valid(record) || !scale) return;
  UwamonoRecord &r = uwamonoRecords[record];
  const u8 s = r.state;
  // Unlike uwamonoStartMove this takes state 8 and refuses locators.
  if (s != UWAMONO_CHARACTER && s != UWAMONO_MAP_OBJECT && s != UWAMONO_PERSISTENT && s != UWAMONO_EFFECT && s != 8)
    return;
  const ZglVector to = {scale->x, scale->y, scale->z, 1.0f};
  if (frames > 0) {
    r.scaleFrom = r.scale;
    r.scaleTo = to;
    r.scaleFrames = (s16)frames;
    r.scaleFrame = 0;
    return;
  }
  r.scale = to;
  // Only the immediate change copies the scale to a character's actor here.
  if (uwamono_is_character(r) && r.actor) memcpy(r.actor->scale, &r.scale, sizeof r.actor->scale);
  r.scaleFrames = 0;
  r.scaleFrame = -1;
}

// Works on a record of any state. The fade starts from the present transparency, so a second call
// in mid-fade goes on without a jump.
void uwamonoStartTransparency(s32 record, s32 frames, s32 value) {
  if (!valid(record)) return;
  UwamonoRecord &r = uwamonoRecords[record];
  if (frames > 0) {
    r.fadeFrom = r.transparency;
    r.fadeTo = (f32)value;
    r.fadeFrames = (s16)frames;
    r.fadeFrame = 0;
    return;
  }
  r.transparency = (f32)value;
  r.fadeFrame = r.fadeFrames = -1;
}

// Do not call this for a record already in flight: the counter would go back to 0 and pass frame 1
// again, where the item is given.
void uwamonoStartItemFlight(s32 record) {
  if (!valid(record)) return;
  UwamonoRecord &r = uwamonoRecords[record];
  r.flags &= ~kItemFlightFlag;
  r.specialFrames = kFlightFrames;
  // The start stays fixed for the whole flight, while the goal is worked out anew on each pass
  // from where the player stands.
  r.moveFrom = r.position;
  r.specialFrame = 0;
  seVoiceStartDefault(kSoundFlight);
}

void uwamonoUpdateItemPickups(void) {
  if (gameWork.flags & GAME_FLAG_PAUSE) return;
  const UwamonoRecord *player = uwamonoCurrentRecord();
  if (!player) return;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    UwamonoRecord &r = uwamonoRecords[i];
    if (r.state != UWAMONO_MAP_OBJECT || r.kind < UWAMONO_PICKUP_KIND || (r.flags & UWAMONO_DORMANT)) continue;
    if (r.specialFrame == -1) {
      // A flight begun here is first moved on the next pass, because the record is skipped for the
      // rest of this one.
      if (Get_Distance3D(&r.position, &player->position) <= player->collisionSize.x) uwamonoStartItemFlight(i);
      continue;
    }
    const ZglVector to = {player->position.x, player->position.y + kFlightRise, player->position.z, 1.0f};
    // At frame 15 of 60 the pickup is a quarter of the way from its start to the player's present
    // place, so it bends after a player who walks on.
    Get_MiddlePoint(&r.moveFrom, &to, r.specialFrame, r.specialFrames, &r.position);
    // With 60 frames the shrinking starts at frame 30 and lasts the remaining 30, ending together
    // with the flight.
    if (r.specialFrame == r.specialFrames / 2) {
      r.scale = {1, 1, 1, 1};
      const ZglVector none = {0, 0, 0, 1};
      uwamonoStartScale(i, &none, r.specialFrames - r.specialFrame);
    }
    // An exact comparison, so that the item is given once. It relies on the counter moving by one
    // between passes; this function reads the counter but does not step it.
    if (r.specialFrame == 1) give_item(r);
    if (r.specialFrame >= r.specialFrames) {
      r.specialFrame = -1;
      uwamonoReleaseRecord(i);
    }
  }
}

void uwamonoTriggerRecord(s32 record) {
  if (!valid(record)) return;
  UwamonoRecord &r = uwamonoRecords[record];
  if (r.state == UWAMONO_FREE) return;
  const bool big = r.kind == 2 || r.kind == 3;
  const f32 scale[4] = {big ? 5.0f : 1.0f, big ? 5.0f : 1.0f, big ? 5.0f : 1.0f, 1.0f};
  // Collision x and z are half widths and y is the full height, so only x and z are doubled to
  // give the effect the whole box.
  const f32 size[4] = {r.collisionSize.x * 2, r.collisionSize.y, r.collisionSize.z * 2, 1.0f};
  sefSpawnEffectById(r.breakEffect, &r.position.x, scale, size, r.rotation.y, 30);
  if (r.breakSound != -1) seVoiceStartDefault((u32)r.breakSound);
  if (gameWork.currentSceneId != kQuietScene) Vibration_Set_Strong(255, 32, 30);
  if (r.kind >= 0 && r.kind <= 3) {
    uwamonoTriggerTypeFlag = r.kind & 1;
    // Kinds 2 and 3 alert within 15 units, kinds 0 and 1 within 3. Other kinds raise no point and
    // leave uwamonoTriggerTypeFlag as it was.
    uwamonoAddPoint(&r.position, kPointLife, big ? kPointFar : kPointNear);
  }
  if (valid(r.popRecord)) {
    UwamonoRecord &pop = uwamonoRecords[r.popRecord];
    ZglVector at = r.position;
    // Pickups appear half a unit higher and grow from nothing; another kind stands at full size on
    // the spot at once.
    if (pop.kind >= UWAMONO_PICKUP_KIND) at.y += kPopRise;
    pop_out(pop, at, pop.kind >= UWAMONO_PICKUP_KIND);
  }
  if (valid(r.revealRecord)) {
    pop_out(uwamonoRecords[r.revealRecord], r.position, true);
    const UwamonoRecord *p = uwamonoCurrentRecord();
    sefCreateEffectCf(p && p->sizeClass == UWAMONO_ROBOT_SIZE ? kEffectRevealRobot : kEffectReveal, &r.position.x,
                      nullptr);
  }
  pc_log("field: record %d (key %d) breaks", (int)record, (int)r.key);
  // Comes last because the position and the links to the hidden records are read from r above.
  uwamonoReleaseRecord(record);
}

void uwamonoStartPairMove(s32 record, s32 type, s32 frames) {
  if (!valid(record)) return;
  UwamonoRecord &r = uwamonoRecords[record];
  if (r.state != UWAMONO_MAP_OBJECT || r.kind < 0 || moving(r) || (r.flags & UWAMONO_DORMANT)) return;
  // Type 5 is ignored once the record has fallen, while type 3 may set the fall up again.
  if (!(type == 3 || (type == 5 && r.pairMode != 3))) return;
  // A fall of 0 or 1 frames makes no sound.
  if (frames > 1) seVoiceStartDefault(kSoundFall);
  r.specialFrames = (s16)frames;
  r.specialFrame = 0;
  // Only x is tipped, from 0 to the fallen angle; y and z are the same at both ends.
  r.rotateFrom = {0, r.rotation.y, r.rotation.z, 1};
  r.rotateTo = {uwamonoDoorOpenTurnAngle, r.rotation.y, r.rotation.z, 1};
  r.rotateFrames = (s16)frames;
  r.rotateFrame = 0;
  r.pairMode = 3;
  if (valid(r.popRecord)) {
    const s32 pop = r.popRecord;
    ZglVector at = r.position;
    at.y += kPopRise;
    pop_out(uwamonoRecords[pop], at, true);
    // The pickup flies without waiting for the player to come near. Its growth takes 20 frames and
    // the flight resets the scale only at frame 30, so the two do not overlap when both counters
    // step together.
    uwamonoStartItemFlight(pop);
    // Clears the link so that breaking the fallen record later does not let the same pickup out
    // twice.
    r.popRecord = -1;
  }
}

void uwamonoSetPairMode(s32 record, s32 mode) {
  if (!valid(record)) return;
  UwamonoRecord &door = uwamonoRecords[record];
  if (door.doorType == 0 || door.state == UWAMONO_FREE) return;
  // A door without a valid partner stands in as its own, so the test for movement below needs no
  // special case.
  const s32 other = valid(door.pair) ? door.pair : record;
  UwamonoRecord &partner = uwamonoRecords[other];
  // A request made while either leaf is moving is dropped, not queued.
  if (moving(door) || moving(partner)) return;
  // Swaps 0 and 1. A pairMode of 3 gives -2, which the next test turns away.
  if (mode == 2) mode = 1 - door.pairMode;
  if (mode != 0 && mode != 1) return;
  if (mode == door.pairMode) return;
  UwamonoRecord *leaves[2] = {&door, other != record ? &partner : nullptr};
  for (s32 k = 0; k < 2; ++k) {
    UwamonoRecord *l = leaves[k];
    if (!l) continue;
    l->specialFrame = 0;
    l->specialFrames = l->doorFrames;
    // Only the door that was asked for sounds, so a pair is not heard twice; a change without
    // frames is silent.
    if (k == 0 && l->doorFrames != 0) seVoiceStartDefault((u32)l->doorSound);
    const s32 index = (s32)(l - uwamonoRecords);
    if (l->doorType == 1) {
      // Type 1 slides by way of uwamonoStartMove, which also handles zero frames; the other types
      // turn between their two stored rotations.
      uwamonoStartMove(index, mode == 0 ? &l->doorOpenPosition : &l->doorClosedPosition, l->doorFrames, 0, -1, 0);
    } else {
      l->rotateFrom = mode == 0 ? l->doorClosedRotation : l->doorOpenRotation;
      l->rotateTo = mode == 0 ? l->doorOpenRotation : l->doorClosedRotation;
      l->rotateFrames = l->doorFrames;
      l->rotateFrame = l->doorFrames > 0 ? 0 : -1;
      if (l->doorFrames <= 0) l->rotation = l->rotateTo;
    }
    l->pairMode = (u8)mode;
  }
  pc_log("field: door %d (key %d) %s", (int)record, (int)door.key, mode == 0 ? "opens" : "closes");
}

void uwamonoSetTarget(s32 record, s32 parent, s32 mode) {
  if (!valid(record) || parent < -1 || parent >= UWAMONO_RECORDS) return;
  UwamonoRecord &r = uwamonoRecords[record];
  if (uwamono_is_character(r) || (parent >= 0 && uwamono_is_character(uwamonoRecords[parent]))) {
    // A character without a parent has nowhere to walk: nothing changes.
    if (parent < 0) return;
    // For a character only the parent index is stored, without offsets or follow mode, since it
    // walks to the parent instead of being carried.
    r.parent = (s16)parent;
    // The walk to the parent: the trail filled evenly from here towards it
    // (point i at i / 128), read from its start, full (nothing more is
    // recorded), then the chase along it.
    if (EnepcRecord *e = r.aiState) {
      const ZglVector from = r.position, to = uwamonoRecords[parent].position;
      for (s32 i = 0; i < ENEPC_TRAIL; ++i) {
        Get_MiddlePoint(&from, &to, i, ENEPC_TRAIL, &e->trail[i]);
        e->trail[i].w = 1.0f;
      }
      e->trailRead = 0;
      e->trailWrite = ENEPC_TRAIL - 1;
      Enemy_ActionReady(record, ENEPC_CHASE);
    }
    return;
  }
  if (parent >= 0) {
    const UwamonoRecord &p = uwamonoRecords[parent];
    // Offsets are plain differences along the world axes at this moment: a record at x 12 under a
    // parent at x 10 keeps 2.
    r.parentOffset[0] = r.position.x - p.position.x;
    r.parentOffset[1] = r.position.y - p.position.y;
    r.parentOffset[2] = r.position.z - p.position.z;
    r.parentRotationOffset[0] = r.rotation.x - p.rotation.x;
    r.parentRotationOffset[1] = r.rotation.y - p.rotation.y;
    r.parentRotationOffset[2] = r.rotation.z - p.rotation.z;
  } else if (mode == 1) {
    // Off its parent the record keeps where it stood in the world.
    const f32 *t = r.worldMatrix.m[3];
    // Row 3 of the world matrix holds the translation. In other modes a record losing its parent
    // keeps its position field as it is.
    r.position = {t[0], t[1], t[2], 1.0f};
    uwamono_matrix_angles(&r.worldMatrix, &r.rotation);
  }
  r.parent = (s16)parent;
  r.followMode = (s16)mode;
}

}  // extern "C"
