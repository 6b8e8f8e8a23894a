/*
 * Holds the table of map units and the table of their sequence records, joined by index:
 * unitSequence[n] belongs to MapUnit[n]. A negative id marks a free slot, so MAP_initUnit has to
 * run before a free one can be searched for. MAP_createUnit fills the unit itself and
 * MAP_createUnitPeer adds the animation and sequence defaults. Many other calls only report
 * through PC_STUB, and those that return a value give a fixed "nothing there" answer. What works
 * besides is the clearing of effects, the hiding of listed map parts and the release of the aim
 * lock.
 */
#include "game1/field/map_unit.h"

#include <cstring>

#include "game1/actors/sequence.h"
#include "game1/effect/sef.h"
#include "game1/field/game_loop.h"
#include "game1/field/map.h"
#include "game1/nml/nml.h"
#include "platform/console/services.h"

// A unit's sequence record is read by the same steps as an actor's.
#define UNIT_SAME_PLACE(field) \
  static_assert(offsetof(sUnitSequence, field) == offsetof(actSequenceRec, field), #field)
// Moving one of these fields in either record stops the build, where the shared steps would
// otherwise read the wrong bytes. Only offsets are compared, not types or sizes.
UNIT_SAME_PLACE(request);
UNIT_SAME_PLACE(update_mode);
UNIT_SAME_PLACE(script_method);
UNIT_SAME_PLACE(handlers);
UNIT_SAME_PLACE(move_target);
UNIT_SAME_PLACE(move_frames);
UNIT_SAME_PLACE(move_options);
UNIT_SAME_PLACE(move_start);
UNIT_SAME_PLACE(move_step);
UNIT_SAME_PLACE(rotate_last);
UNIT_SAME_PLACE(rotate_frames);
UNIT_SAME_PLACE(face_options);
UNIT_SAME_PLACE(rotate_goal);
UNIT_SAME_PLACE(rotate_step);
UNIT_SAME_PLACE(motion_id);
UNIT_SAME_PLACE(motion_start);
UNIT_SAME_PLACE(blend_frames);
UNIT_SAME_PLACE(motion_flags);
UNIT_SAME_PLACE(motion_speed);
UNIT_SAME_PLACE(scale_last);
UNIT_SAME_PLACE(scale_frames);
UNIT_SAME_PLACE(scale_goal);
UNIT_SAME_PLACE(scale_step);
UNIT_SAME_PLACE(home);
#undef UNIT_SAME_PLACE

namespace {
constexpr s32 kPictureScreen = 0x6025;
constexpr s16 kAnyGroup = -1;
constexpr u32 kUnitLocked = 0x40000;
constexpr u8 kNoAim = 255;
}  // namespace

extern "C" {

sMapUnit MapUnit[MAP_UNIT_COUNT];
sUnitSequence unitSequence[MAP_UNIT_COUNT];

void MAP_initUnit(void) {
  for (sMapUnit &u : MapUnit) {
    memset(&u, 0, sizeof u);
    // The zeroing alone would leave id 0, which the search in MAP_createUnit takes for a used
    // slot.
    u.id = -1;
    u.position = {0, 0, 0, 1};
    u.scale = {1, 1, 1, 1};
    u.velocity = {0, 0, 0, 1};
    u.mapping[0] = 16;
    // The 0.5 is stored as its bit pattern, beside a plain integer 16 in the same array.
    u.mapping[1] = pc_f32_bits(0.5f);
  }
}

sMapUnit *MAP_createUnit(s32 index, s32 id) {
  // An index of -1 asks for the first free slot. With none free the search ends at 64, and the
  // range test below turns that into null. An index given outright is taken even when a unit
  // stands there. Position, rotation and flags are not set here, so they keep what the slot held.
  if (index == -1) {
    for (index = 0; index < MAP_UNIT_COUNT && MapUnit[index].id >= 0;) index++;
  }
  if (index < 0 || index >= MAP_UNIT_COUNT) return nullptr;
  sMapUnit &u = MapUnit[index];
  u.index = (u8)index;
  u.id = (s16)id;
  u.scale = {1, 1, 1, 1};
  u.velocity = {0, 0, 0, 1};
  u.update = u.draw = nullptr;
  u.state = 0;
  memset(u.effects, 0, sizeof u.effects);
  u.think = id == kPictureScreen ? unit6003_update : nullptr;
  return &u;
}

sMapUnit *MAP_createUnitPeer(s32 index, s32 id) {
  sMapUnit *u = MAP_createUnit(index, id);
  if (!u) return nullptr;
  u->anim.curve_mask = 511;
  u->anim.step = 1.0f / 30.0f;
  u->signal = 0;
  u->counter = 0;
  u->script_object = nullptr;
  // Goes by the index stored in the unit, because the argument may still be -1 when the slot was
  // searched for.
  sUnitSequence &r = unitSequence[u->index];
  r.group = kAnyGroup;
  // Starts the record idle: nothing started or requested, and no handlers left from a unit that
  // had the slot before.
  r.started = r.request = r.update_mode = 0;
  memset(r.handlers, 0, sizeof r.handlers);
  r.pivot = {0, 0, 0, 1};
  r.axis[0] = 1;
  r.axis[1] = r.axis[2] = 0;
  r.axis[3] = 1;
  return u;
}

void MAP_loadUnitResource(sMapUnit *, s32) { PC_STUB("map", "MAP_loadUnitResource"); }

// Compares groups exactly: -1 is no wildcard here but picks the units whose record still has the
// -1 from their creation. A null function is accepted and does nothing.
void MAP_callUnitGroup(s32 group, UnitFn fn) {
  if (!fn) return;
  for (int i = 0; i < MAP_UNIT_COUNT; i++)
    if (unitSequence[i].group == group) fn(&MapUnit[i]);
}

sMapUnit *Unit_CreateUwamono(s32, s32) {
  PC_STUB("map", "Unit_CreateUwamono");
  return nullptr;
}

// No map objects stand in the way until the map objects land.
s32 HitCheckMapUnitPos(const ZglVector *) {
  PC_STUB("map", "HitCheckMapUnitPos");
  return -1;
}

s32 HitCheckMapUnitPosSize(const ZglVector *, f32) {
  PC_STUB("map", "HitCheckMapUnitPosSize");
  return -1;
}

s32 HitCheckMapUnit(sActor *) {
  PC_STUB("map", "HitCheckMapUnit");
  return -1;
}

// Nothing to slide along: the move stays free.
s32 HitCheckMapUnitWithNyuru(sActor *) {
  // The free answer is 1 here, whereas the plain hit checks above answer -1, so the results cannot
  // be tested alike.
  PC_STUB("map", "HitCheckMapUnitWithNyuru");
  return 1;
}

s32 CrossPointUwamono(const ZglVector *, const ZglVector *to, f32, ZglVector *result) {
  PC_STUB("map", "CrossPointUwamono");
  // With no crossing found, the result is the end point, so a caller that moves to it gets the
  // full way.
  if (result && to) *result = *to;
  return 0;
}

void MAP_updateUnitDefault(sMapUnit *) { PC_STUB("map", "MAP_updateUnitDefault"); }
void MAP_updateUnitSequence(sMapUnit *) { PC_STUB("map", "MAP_updateUnitSequence"); }
void MAP_updateUnitPartsSequence(sMapUnit *) { PC_STUB("map", "MAP_updateUnitPartsSequence"); }
void MAP_updateUnitPartsSequence2(sMapUnit *) { PC_STUB("map", "MAP_updateUnitPartsSequence2"); }
void MAP_updateUnitMPack(sMapUnit *) { PC_STUB("map", "MAP_updateUnitMPack"); }
void SEQ_moveUnitXZ(sMapUnit *) { PC_STUB("map", "SEQ_moveUnitXZ"); }
void SEQ_moveUnitSPL(sMapUnit *) { PC_STUB("map", "SEQ_moveUnitSPL"); }
void SEQ_transCNSUnitChr(sMapUnit *) { PC_STUB("map", "SEQ_transCNSUnitChr"); }
void SEQ_rotateUnit(sMapUnit *) { PC_STUB("map", "SEQ_rotateUnit"); }
void SEQ_rotateUnitSPL(sMapUnit *) { PC_STUB("map", "SEQ_rotateUnitSPL"); }
void SEQ_rotYCNSUnitChr(sMapUnit *) { PC_STUB("map", "SEQ_rotYCNSUnitChr"); }
void SEQ_motionUnit(sMapUnit *) { PC_STUB("map", "SEQ_motionUnit"); }
void SEQ_scaleUnit(sMapUnit *) { PC_STUB("map", "SEQ_scaleUnit"); }
void SEQ_scaleUnitSPL(sMapUnit *) { PC_STUB("map", "SEQ_scaleUnitSPL"); }
void unit6003_update(sMapUnit *) { PC_STUB("map", "unit6003_update"); }
void gefElevatorTask(sMapUnit *) { PC_STUB("map", "gefElevatorTask"); }

// Least forms until the units' step and draw and the map objects land.
void MAP_updateUnit(void) { PC_STUB("map", "MAP_updateUnit"); }
void MAP_drawUnit(void) { PC_STUB("map", "MAP_drawUnit"); }
void InitUwamonoSys(void) {
  PC_STUB("map", "InitUwamonoSys");
  // The bits are added, so shoot flags that are already set stay.
  GameLoopState.shootFlags |= 0x3;
  GameLoopState.shootRange = 3.0f;
}
void UwamonoBgmFadeOut(void) { PC_STUB("map", "UwamonoBgmFadeOut"); }

void ClearUwamonoEffect(sMapUnit *unit) {
  if (!unit) return;
  // The loop takes each pointer by reference so that the null reaches the unit; a second call then
  // finds nothing to delete.
  for (void *&e : unit->effects) {
    if (e) sefDeleteEffectCf(e);
    e = nullptr;
  }
}

// Hides the listed parts on the current map's model, so the map's resource has to be in place
// first. The list ends at its first negative entry; after ResetShootSys it is all -1, and nothing
// is hidden.
void GameStateRestoreKoware(void) {
  const sMapResource *m = (const sMapResource *)GameLoopState.mapResource;
  if (!m || !m->model) return;
  for (s16 part : GameLoopState.kowareState) {
    if (part < 0) break;
    nmlModelSetPartsVisible(m->model, part, 0);
  }
}

// Empties the list only: parts that are already hidden stay hidden on the model.
void ResetShootSys(void) {
  for (s16 &k : GameLoopState.kowareState) k = -1;
  UnlockMapUnit();
}

// The cursor effects of the aim are not built yet: only the lock goes.
void UnlockMapUnit(void) {
  // Clears the lock bit in all 64 slots, free ones included, and leaves their other flags alone.
  for (sMapUnit &u : MapUnit) u.flags &= ~kUnitLocked;
  GameLoopState.aimState = kNoAim;
}

// Least form until the aim lands: nothing is in reach, so nothing is aimed
// at or shot.
void ShootMapUnit(void) { PC_STUB("map", "ShootMapUnit"); }

}  // extern "C"
