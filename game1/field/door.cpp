/*
 * Runs map doors as small state machines: MAP_updateUnitDoor picks the routine for the door type,
 * which takes the door through closed, opening, open and closing. The unit's counter holds how far
 * the door has moved, from 0 to its opening time, and DoorCommonFunc turns that into a place in
 * the part's matrix. InitMapDoor must run first, while the part still stands closed, because the
 * position read then is the base for later placing and distance checks. A linked leaf is put in
 * the driven state and copies the counter of its door.
 */
#include "game1/field/door.h"

#include <cmath>
#include <cstdio>

#include "game1/actors/sequence.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/field/uwamono.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

constexpr s16 kAutoHold = 16, kHalfAutoHold = 12;
constexpr f32 kSwitchAngle = 1.0471976f;

// The closed position is kept in the unit's work vector.
ZglVector &closed(sMapUnit *u) { return u->work; }
const ZglVector &closed(const sMapUnit *u) { return u->work; }

// Frames to open: a time of 0 opens and closes at once.
s16 open_time(const sMapUnit *u) { return u->uwa.door_time > 0 ? u->uwa.door_time : 1; }

// Null when the link is out of range, points back at the unit itself or names a free slot, so
// callers treat such a door as a single leaf.
sMapUnit *leaf(const sMapUnit *u) {
  const s32 l = u->uwa.link_unit;
  if (l < 0 || l >= MAP_UNIT_COUNT || l == u->index || MapUnit[l].id == -1) return nullptr;
  return &MapUnit[l];
}

s32 key(const sMapUnit *u) { return u->index + 1; }

// A negative id stands for no sound. Sounds are placed at the closed doorway, not at the sliding
// leaf, and are started and stopped under the same per-unit key.
void sound_play(const sMapUnit *u, s32 id) {
  if (id < 0) return;
  ZglVector at;
  CheckDoorPos(u, &at);
  zglSoundEffectPosID(id, &at, 0, key(u));
}

void sound_move(const sMapUnit *u, s32 id) {
  if (id < 0) return;
  ZglVector at;
  CheckDoorPos(u, &at);
  zglSoundEffectPosID(id, &at, 1, key(u));
}

void sound_stop(const sMapUnit *u, s32 id) {
  if (id >= 0 && zglSoundEffectCheckID(id)) zglSoundEffectStopID(id, key(u));
}

void sound_restart(const sMapUnit *u, s32 id) {
  sound_stop(u, id);
  sound_play(u, id);
}

void place_at(sMapUnit *u, s16 c) {
  u->counter = c;
  DoorCommonFunc(u);
}

// The counter is clamped at the opening time, and count is cleared because the open state uses it
// for its hold.
void open_step(sMapUnit *u) {
  u->counter++;
  sound_move(u, u->uwa.sound);
  DoorCommonFunc(u);
  if (u->counter >= open_time(u)) {
    u->counter = open_time(u);
    u->state = DOOR_OPEN;
    u->count = 0;
  }
}

void start_opening(sMapUnit *u) {
  u->state = DOOR_OPENING;
  sound_restart(u, u->uwa.sound);
}

void start_closing(sMapUnit *u) {
  sound_stop(u, u->uwa.sound);
  sound_play(u, u->uwa.sound2);
  u->state = DOOR_CLOSING;
  u->count = 0;
}

// Both tests are strict, so at exactly the range a closed door stays closed and an open one stays
// open.
bool near(const sMapUnit *u) { return CheckDoorDist(u) < u->uwa.range; }
bool far(const sMapUnit *u) { return CheckDoorDist(u) > u->uwa.range; }

}  // namespace

extern "C" {

// Gives the closed place, halfway between the leaves in x and z when there are two, so the point
// does not shift while the door slides.
void CheckDoorPos(const sMapUnit *unit, ZglVector *point) {
  *point = closed(unit);
  if (const sMapUnit *b = leaf(unit)) {
    point->x = (closed(unit).x + closed(b).x) / 2;
    point->z = (closed(unit).z + closed(b).z) / 2;
  }
  point->w = 1;
}

// No player, or one more than 2 units above or below, counts as DOOR_FAR, so a door does not open
// for a player on another level.
f32 CheckDoorDist(const sMapUnit *unit) {
  const sActor *pl = GameLoopState.player;
  if (!pl || fabsf(pl->position.y - closed(unit).y) > 2.0f) return DOOR_FAR;
  ZglVector at;
  CheckDoorPos(unit, &at);
  const f32 dx = pl->position.x - at.x, dz = pl->position.z - at.z;
  return sqrtf(dx * dx + dz * dz);
}

s32 CheckDoorSwitch(const sMapUnit *unit) {
  const sActor *pl = GameLoopState.player;
  if (!pl || !(PadData[0].word1.pressed & ZGL_PAD_CIRCLE)) return 0;
  ZglVector at;
  CheckDoorPos(unit, &at);
  const f32 to = zglAtan2(at.x - pl->position.x, at.z - pl->position.z);
  return fabsf(nearDir(pl->rotation[1], to)) < kSwitchAngle ? 1 : 0;
}

// Places the part afresh from the closed position on each call, so no error builds up: with
// door_distance 2, a time of 20 and counter 5, it slides 2 * 5/20 = 0.5 along its own x axis.
// Rising and sinking go by half_size.y instead of door_distance.
void DoorCommonFunc(sMapUnit *unit) {
  ZglMatrix *m = map_part_matrix(unit->id);
  if (!m) return;
  const f32 t = (f32)unit->counter / (f32)open_time(unit);
  const ZglVector &c = closed(unit);
  const f32 along = unit->uwa.door_distance * t, up = unit->half_size.y * t;
  m->m[3][0] = c.x;
  m->m[3][1] = c.y;
  m->m[3][2] = c.z;
  switch (unit->uwa.door_slide) {
    case DOOR_SLIDE_PLUS_X:
      m->m[3][0] += m->m[0][0] * along;
      m->m[3][2] += m->m[0][2] * along;
      break;
    case DOOR_SLIDE_MINUS_X:
      m->m[3][0] -= m->m[0][0] * along;
      m->m[3][2] -= m->m[0][2] * along;
      break;
    case DOOR_RISE: m->m[3][1] += up; break;
    case DOOR_SINK: m->m[3][1] -= up; break;
    default: break;
  }
  unit->position = {m->m[3][0], m->m[3][1], m->m[3][2], 1};
}

void DoorOpenStanbyFunc(sMapUnit *unit) { place_at(unit, open_time(unit)); }

void AutoDoorOpenFuncSub(sMapUnit *unit) {
  ZglMatrix *m = map_part_matrix(unit->id);
  if (!m) return;
  if (unit->uwa.door_slide == DOOR_SLIDE_PLUS_X) {
    m->m[3][0] += m->m[0][0];
    m->m[3][2] += m->m[0][2];
  } else if (unit->uwa.door_slide == DOOR_SLIDE_MINUS_X) {
    m->m[3][0] -= m->m[0][0];
    m->m[3][2] -= m->m[0][2];
  }
}

// ---- automatic

void AutoDoorStanbyFunc(sMapUnit *unit) {
  place_at(unit, 0);
  if (near(unit)) start_opening(unit);
}

void AutoDoorOpenOpeFunc(sMapUnit *unit) { open_step(unit); }

void AutoDoorOpenNowFunc(sMapUnit *unit) {
  DoorOpenStanbyFunc(unit);
  if (unit->count < kAutoHold) {
    unit->count++;
    return;
  }
  if (far(unit)) start_closing(unit);
}

void AutoDoorCloseOpeFunc(sMapUnit *unit) {
  unit->counter--;
  DoorCommonFunc(unit);
  // The counter is kept, so a door caught while closing opens again from where it stands.
  if (near(unit)) {
    sound_stop(unit, unit->uwa.sound2);
    sound_play(unit, unit->uwa.sound);
    unit->state = DOOR_OPENING;
    return;
  }
  sound_move(unit, unit->uwa.sound2);
  if (unit->counter <= 0) {
    place_at(unit, 0);
    unit->state = DOOR_CLOSED;
  }
}

void AutoDoorFunc(sMapUnit *unit) {
  switch (unit->state) {
    case DOOR_CLOSED: AutoDoorStanbyFunc(unit); break;
    case DOOR_OPENING: AutoDoorOpenOpeFunc(unit); break;
    case DOOR_OPEN: AutoDoorOpenNowFunc(unit); break;
    case DOOR_CLOSING: AutoDoorCloseOpeFunc(unit); break;
    default: break;
  }
}

// ---- event

void EventDoorStanbyFunc(sMapUnit *unit) {
  place_at(unit, 0);
  if (unit->uwa.signal != 1) return;
  if (printflg) printf("id=%d DoorOpen\n", unit->id);
  start_opening(unit);
}

void EventDoorOpenOpeFunc(sMapUnit *unit) { open_step(unit); }

void EventDoorOpenNowFunc(sMapUnit *unit) {
  DoorOpenStanbyFunc(unit);
  if (unit->uwa.signal != 0) return;
  if (printflg) printf("id=%d DoorClose\n", unit->id);
  start_closing(unit);
}

void EventDoorCloseOpeFunc(sMapUnit *unit) {
  unit->counter--;
  sound_move(unit, unit->uwa.sound2);
  DoorCommonFunc(unit);
  if (unit->counter <= 0) {
    place_at(unit, 0);
    unit->state = DOOR_CLOSED;
  }
}

// The signal is a level: 1 opens and 0 closes. It is read only in the two resting states, so a
// change during a move waits until the move is over.
void EventDoorFunc(sMapUnit *unit) {
  switch (unit->state) {
    case DOOR_CLOSED: EventDoorStanbyFunc(unit); break;
    case DOOR_OPENING: EventDoorOpenOpeFunc(unit); break;
    case DOOR_OPEN: EventDoorOpenNowFunc(unit); break;
    case DOOR_CLOSING: EventDoorCloseOpeFunc(unit); break;
    default: break;
  }
}

// ---- switch

void MjDoorStanbyFunc(sMapUnit *unit) {
  place_at(unit, 0);
  if (near(unit) && CheckDoorSwitch(unit)) start_opening(unit);
}

// Only opening needs the button. The open and closing states are those of the automatic door, so
// walking near a closing one reopens it without a press.
void MjDoorFunc(sMapUnit *unit) {
  switch (unit->state) {
    case DOOR_CLOSED: MjDoorStanbyFunc(unit); break;
    case DOOR_OPENING: open_step(unit); break;
    case DOOR_OPEN: AutoDoorOpenNowFunc(unit); break;
    case DOOR_CLOSING: AutoDoorCloseOpeFunc(unit); break;
    default: break;
  }
}

// ---- half-automatic: opened by a signal, closed once the player is through

void HalfAutoDoorOpenNowFunc(sMapUnit *unit) {
  DoorOpenStanbyFunc(unit);
  if (unit->count < kHalfAutoHold) {
    unit->count++;
    return;
  }
  // The signal is cleared once the player is near, and only then may distance close the door;
  // without this it would shut before a distant player arrived.
  if (unit->uwa.signal == 1) {
    if (near(unit)) unit->uwa.signal = 0;
  } else if (unit->uwa.signal == 0 && far(unit)) {
    unit->count = 0;
    unit->state = DOOR_CLOSING;
    sound_play(unit, unit->uwa.sound2);
  }
}

void HalfAutoDoorFunc(sMapUnit *unit) {
  switch (unit->state) {
    case DOOR_CLOSED: EventDoorStanbyFunc(unit); break;
    case DOOR_OPENING: open_step(unit); break;
    case DOOR_OPEN: HalfAutoDoorOpenNowFunc(unit); break;
    case DOOR_CLOSING: AutoDoorCloseOpeFunc(unit); break;
    default: break;
  }
}

void DoubleDoorFunc(sMapUnit *) {}

void MAP_updateUnitDoor(sMapUnit *unit) {
  switch (unit->uwa.door_type) {
    case DOOR_AUTO: AutoDoorFunc(unit); break;
    case DOOR_EVENT: EventDoorFunc(unit); break;
    case DOOR_SWITCH: MjDoorFunc(unit); break;
    case DOOR_HALF_AUTO: HalfAutoDoorFunc(unit); break;
    default: DoubleDoorFunc(unit); break;
  }
  if (const ZglMatrix *m = map_part_matrix(unit->id)) unit->position = {m->m[3][0], m->m[3][1], m->m[3][2], 1};
  // A driven leaf must not push its counter to the unit it links.
  if (unit->state == DOOR_DRIVEN) return;
  if (sMapUnit *b = leaf(unit)) {
    b->counter = unit->counter;
    DoorCommonFunc(b);
  }
}

void InitMapDoor(sMapUnit *unit) {
  UwaParam &p = unit->uwa;
  if (!map_part_matrix(unit->id)) {
    pc_log("map: door %d is no part of the map model; it is not set up", unit->id);
    unit->id = -1;
    unit->update = nullptr;
    return;
  }
  GetPartsPos(unit);
  closed(unit) = unit->position;
  GetPartsSize(unit);
  if (p.door_distance == 0.0f) p.door_distance = unit->half_size.x * 2;
  unit->update = MAP_updateUnitDoor;
  // Keeps the driven state when the other leaf's setup came first.
  if (unit->state != DOOR_DRIVEN) unit->state = DOOR_CLOSED;
  if (p.link_unit != -1 && !leaf(unit))
    pc_log("map: door %d links unit %d, outside 0-%d or free; no second leaf", unit->index, p.link_unit,
           MAP_UNIT_COUNT - 1);
  if (sMapUnit *b = leaf(unit)) {
    UwaParam &q = b->uwa;
    // Each leaf divides the shared counter by its own time, so unequal times would put the leaves
    // out of step.
    q.door_time = p.door_time;
    for (int i = 0; i < 3; i++) {
      q.size[i] = p.size[i];
      q.margin[i] = p.margin[i];
    }
    q.door_distance = p.door_distance;
    q.range = p.range;
    // A leaf with a direction of its own keeps it, which lets the two slide apart.
    q.door_slide = q.door_slide ? q.door_slide : p.door_slide;
    b->state = DOOR_DRIVEN;
    GetPartsPos(b);
    closed(b) = b->position;
    if (b->update != MAP_updateUnitDoor) b->update = MAP_updateUnitDoor;
  }
  // A door that starts open is placed at once, leaf included, with no opening sound.
  if ((p.door_type == DOOR_AUTO && near(unit)) || p.signal == 1) {
    if (p.door_type == DOOR_AUTO) p.signal = 1;
    unit->state = DOOR_OPEN;
    DoorOpenStanbyFunc(unit);
    if (sMapUnit *b = leaf(unit)) {
      b->counter = unit->counter;
      DoorCommonFunc(b);
    }
  }
  p.aimable = 0;
  unit->flags = UNIT_F_OBJECT | UNIT_TAG_DOOR;
  if (printflg) {
    printf("InitMapDoor id=%d kind=%d doorType=%d doorRange=%f\n", unit->id, p.kind, p.door_type, p.range);
    printf("doorpos[X]=%f Y=%f Z=%f\n", closed(unit).x, closed(unit).y, closed(unit).z);
    printf("hitsize[X]=%f Y=%f Z=%f\n", unit->half_size.x, unit->half_size.y, unit->half_size.z);
    printf("range=%f scope=%f spd=%d\n", p.door_distance, p.range, p.door_time);
  }
}

}  // extern "C"
