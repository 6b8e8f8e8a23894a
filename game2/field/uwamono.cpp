/*
 * Keeps the fixed table of field records and the AI slots tied to it, from a record's defaults to
 * its release. A creator takes the lowest free index, fills in state, source and kind, then has
 * the defaults filled in from the kind table or from the map's resource rows. Release runs through
 * children first, lets go of what the record holds, and ends in the same reset that prepares a
 * whole scene. A record and its AI slot name each other, so both sides must be changed together.
 * Lookups tell used records from free ones by state, because a reset leaves the old key and source
 * in place.
 */
#include "game2/field/uwamono.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "common/field/geometry.h"
#include "game2/effect/sef_start.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono_action.h"
#include "game2/field/uwamono_interact.h"
#include "game2/motion/ti_mrpackage.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"

UwamonoRecord uwamonoRecords[UWAMONO_RECORDS];
s32 uwamonoCurrentIndex = -1;
EnepcRecord uwamonoStates[UWAMONO_STATES];
u32 mapMainHideMask[UWAMONO_HIDE_WORDS];
u32 mapSecondHideMask[UWAMONO_HIDE_WORDS];
PxyModel *mapObjectTable;
void *mapObjectResources[MAP_OBJECT_RESOURCES];
u32 mapObjectResourceBytes[MAP_OBJECT_RESOURCES];
const UwamonoEntry *uwamonoEntries;
const u16 *uwamonoEntryCountPtr;

namespace {

// Defaults of a free-standing object by kind (the collision size's w is 1).
struct KindDefaults {
  s32 first, last;
  f32 size[3];
  s32 actionSize;
  u8 shape;
  s32 breakEffect;
  s32 soundEven, soundOdd;  // by the kind's lowest bit
  u32 flags;                // gained
  u8 pairMode;              // set when not 0
};
// The ranges do not overlap, so row order does not matter. Kind -1 falls in no row and gets all
// zeros.
const KindDefaults kKindDefaults[] = {
    {0, 1, {0, 0, 0}, 0, 0, 0x10000035, 0x200000B, 0x200000A, 0x60000, 0},
    {2, 3, {0, 0, 0}, 0, 0, 0x10000035, 0x200000B, 0x200000A, 0x160000, 0},
    {4, 4, {0.35f, 0.55f, 0.225f}, 2, 1, 0, 0, 0, 0, 4},
    {5, 5, {1.75f, 2.5f, 1.6f}, 2, 1, 0, 0, 0, 0, 4},
    {6, 6, {0.35f, 0.55f, 0.225f}, 2, 1, 0, 0, 0, 0, 4},
    {7, 9, {0, 0, 0}, 0, 0, 0, 0, 0, 0, 0},
    {10, 11, {0.5f, 1.0f, 0.5f}, 1, 1, 0x100C8008, 0, 0, 0x60000, 0},
    {12, INT_MAX, {0.25f, 0.5f, 0.25f}, 2, 0, 0, 0, 0, 0, 0},  // item pickups
};

constexpr s32 DOOR_SOUND_WIDE = 0x3000000, DOOR_SOUND = 0x3000001;
constexpr s32 BREAK_EFFECT_BASE = 0x100C8000, BREAK_EFFECT_FIRST = 900, SOUND_BASE = 0x2000000;
// UWAMONO_FALLS, UWAMONO_REACHABLE and UWAMONO_REACH_BY_PLAYER together.
constexpr u32 MAP_OBJECT_FLAGS = 0x60008;
constexpr u16 ACTOR_RELEASED = 0x4;
constexpr f32 TWO_PI = 6.2831853f;

// Records a release is working on: a parent or child loop ends there.
bool releasing[UWAMONO_RECORDS];

// The unsigned compare refuses -1 (no record) and 256 (the miss value of uwamonoFindRecord) in one
// test.
bool in_table(s32 index) { return (u32)index < (u32)UWAMONO_RECORDS; }

// Bit 37 lands in word 1 as bit 5. A bit outside the 256, -1 included, is ignored.
void set_bit(u32 *mask, s32 bit) {
  if ((u32)bit < (u32)(UWAMONO_HIDE_WORDS * 32)) mask[bit >> 5] |= 1u << (bit & 31);
}

// Takes the pointer by reference so the record forgets the effect as well; a second call then does
// nothing.
void delete_effect(void *&e) {
  if (e) sefDeleteEffectCf(e);
  e = nullptr;
}

void apply_kind(UwamonoRecord &r) {
  const KindDefaults *d = nullptr;
  for (const KindDefaults &k : kKindDefaults)
    if (r.kind >= k.first && r.kind <= k.last) d = &k;
  static const KindDefaults none = {};
  if (!d) d = &none;
  r.collisionSize = {d->size[0], d->size[1], d->size[2], 1.0f};
  r.actionSize = d->actionSize;
  r.collisionShape = d->shape;
  r.breakEffect = d->breakEffect;
  // Kind 2 takes soundEven (0x200000B), kind 3 soundOdd (0x200000A).
  r.breakSound = (r.kind & 1) ? d->soundOdd : d->soundEven;
  // Only adds bits, so the flags left by the reset or set by the creator stay.
  r.flags |= d->flags;
  if (d->pairMode) r.pairMode = d->pairMode;
}

// "ck" objects are for the human-sized player, "rk" ones for the robot.
void size_rule(UwamonoRecord &r, const char *name) {
  if (!strncmp(name, "ck", 2)) r.flags &= ~UWAMONO_ROBOT_SIZED;
  if (!strncmp(name, "rk", 2)) r.flags |= UWAMONO_ROBOT_SIZED;
}

// The row holds full width and depth, the record half of each: a width of 1.5 becomes 0.75. Height
// is kept whole.
void from_row(UwamonoRecord &r, const MapObjectResourceRow &row) {
  r.collisionSize = {row.width / 2, row.height, row.depth / 2, 1.0f};
}

// Sets up the "_sh" part of a two-part object. Its main part is looked for one entry earlier in
// the map table and must already have a record; otherwise this part is left without a target. It
// has no collision, break effect or break sound of its own.
void second_part(s32 index, UwamonoRecord &r, const char *name) {
  r.flags |= UWAMONO_FALLS;
  r.collisionSize = {0, 0, 0, 1.0f};
  r.actionSize = r.collisionShape = 0;
  r.breakEffect = r.breakSound = 0;
  const s32 main = uwamonoFindRecord(UWAMONO_MAP_OBJECT, r.source - 1);
  if (in_table(main) && main != index) {
    const UwamonoRecord &m = uwamonoRecords[main];
    // Mode 1 is chosen when both parts stand on the same x and z or the main part is unrotated,
    // otherwise mode 2. The comparisons are exact, so the positions and rotations must be set
    // before the defaults are applied.
    const bool rigid = (m.position.x == r.position.x && m.position.z == r.position.z) ||
                       (m.rotation.x == 0 && m.rotation.y == 0 && m.rotation.z == 0);
    uwamonoSetTarget(index, main, rigid ? 1 : 2);
  }
  size_rule(r, name);
}

// pxyGetEntry serves as the range check here; the matrices lie in one array at a byte offset from
// the start of the table.
const ZglMatrix *entry_matrix(s32 entry) {
  if (!pxyGetEntry(mapObjectTable, entry)) return nullptr;
  return (const ZglMatrix *)((const u8 *)mapObjectTable + mapObjectTable->nodeMatrixOffset) + entry;
}

// Writes the idle state over one record. Index fields get -1 rather than 0, since 0 is a valid
// record. Neither the AI slot nor the effects are given back here, only forgotten, so a caller
// that wants them freed must do so first.
void reset_one(s32 i, s32 keepPersistent) {
  UwamonoRecord &r = uwamonoRecords[i];
  r.state = UWAMONO_FREE;
  r.kind = -1;
  r.parent = r.specialFrame = r.transition.word = r.moveEndMotion = -1;
  r.moveFrame = r.rotateFrame = r.scaleFrame = r.fadeFrame = -1;
  for (s32 k = 0; k < 3; ++k) r.lightColourFrame[k] = r.lightDirFrame[k] = -1;
  r.ambientFrame = r.lightLevelFrame = r.lightColour2Frame = -1;
  r.aiMode = 4;
  r.rotateTurn = 5;
  r.position = r.rotation = r.velocity = r.pivotOffset = {0, 0, 0, 1};
  r.scale = {1, 1, 1, 1};
  r.transparency = 0;
  r.collisionSize = r.markerOffset = {0, 0, 0, 1};
  r.flags = UWAMONO_FLAGS_AFTER_RESET;
  r.status = 0;
  r.cellMask = UWAMONO_CELLS_EVERYWHERE;
  r.collisionShape = 0;
  r.sizeClass = UWAMONO_HUMAN_SIZE;
  r.reachState = 0;
  r.matrixSource = nullptr;
  r.doorType = 0;
  r.pair = r.eventIndex = r.child = r.breakEffect = r.revealRecord = r.popRecord = r.lightArea = -1;
  r.elevatorLink.elevator = -1;
  r.elevatorLink.value = 0;
  // The effects are the release's to delete, not the reset's.
  r.effect = r.markerEffect1 = r.markerEffect2 = nullptr;
  r.moveStepCount = r.rotateStepCount = 0;
  r.aiState = nullptr;
  // With any other keepPersistent the actor pointer is dropped without a release.
  if (keepPersistent == 1 && r.actor) ZorvActorRelease(r.actor);
  r.actor = nullptr;
  r.matrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// Releases record i during a release asked for `index`. What hangs on it goes first, while its
// links are still readable, then its actor and effects, and the reset comes last.
void release_one(s32 i, s32 index) {
  UwamonoRecord &r = uwamonoRecords[i];
  // Marked before any recursion: if A is B's parent and also B's child, the nested call finds A
  // marked and stops instead of recursing forever.
  releasing[i] = true;
  for (s32 j = 0; j < UWAMONO_RECORDS; ++j)
    if (uwamonoRecords[j].state != UWAMONO_FREE && uwamonoRecords[j].parent == i && !releasing[j])
      uwamonoReleaseRecord(j);
  if (in_table(r.child) && !releasing[r.child]) uwamonoReleaseRecord(r.child);
  // Has to come before the reset, which clears the record's reachState.
  if (uwamonoFindSelected() == index) UnlockMapUnit();
  switch (r.state) {
    case UWAMONO_MAP_OBJECT:
      // A free-standing object has source -1 and no entry in the map table, so there is no bit to
      // set.
      if (r.source != -1) set_bit(mapSecondHideMask, r.source);
      break;
    case UWAMONO_MAP_PART: set_bit(mapMainHideMask, r.source); break;
    case UWAMONO_CHARACTER:
    case UWAMONO_PERSISTENT:
    case UWAMONO_PERSISTENT_NO_AI:
      if (r.actor) {
        r.actor->stateBits |= ACTOR_RELEASED;
        ZorvActorRelease(r.actor);
        r.actor = nullptr;  // the reset below must not release it again
      }
      break;
    default: break;
  }
  delete_effect(r.effect);
  delete_effect(r.markerEffect1);
  delete_effect(r.markerEffect2);
  // Must precede the reset call, which with keepPersistent 1 spares states 4 and 5; a persistent
  // record would otherwise survive its own release.
  r.state = UWAMONO_FREE;
  // Gives the AI slot back, since -1 is what marks it free. The reset below clears aiState, so
  // this cannot wait.
  if (r.aiState) r.aiState->recordIndex = -1;
  uwamonoResetRecords(i, 1);
  releasing[i] = false;
}

}  // namespace

// Both sides are cut to 16 bits because the stored key is signed: key 40000 is held as -25536 and
// still matches.
s32 uwamonoFindIndexByShortKey(s32 key) {
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i)
    if (uwamonoRecords[i].state != UWAMONO_FREE && (u16)uwamonoRecords[i].key == (u16)key) return i;
  return -1;
}

s32 uwamonoFindIndexByKey(s32 key) { return uwamonoFindIndexByShortKey(key); }

// A miss gives 256, not -1, so check the result with in_table before indexing.
s32 uwamonoFindRecord(s32 state, s32 source) {
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i)
    if (uwamonoRecords[i].state == state && uwamonoRecords[i].source == source) return i;
  return UWAMONO_RECORDS;
}

// Gives the first gap, not the number in use: with records 0, 1 and 3 taken the answer is 2.
s32 uwamonoCountLeadingInUse(void) {
  s32 i = 0;
  while (i < UWAMONO_RECORDS && uwamonoRecords[i].state != UWAMONO_FREE) ++i;
  return i;
}

s32 uwamonoStateCountLeading(void) {
  s32 i = 0;
  while (i < UWAMONO_STATES && uwamonoStates[i].recordIndex != -1) ++i;
  return i;
}

// Reserves nothing. The record stays free until the caller sets its state, and a second call
// before that returns the same index.
s32 uwamono_take_record(void) {
  const s32 i = uwamonoCountLeadingInUse();
  if (i < UWAMONO_RECORDS) return i;
  pc_log("field: all %d field object records are in use: the object is not made", (int)UWAMONO_RECORDS);
  return -1;
}

// Unlike uwamono_take_record, this claims the slot at once by writing the owner. The caller still
// has to store the pointer in the record's aiState.
EnepcRecord *uwamono_take_state(s32 owner) {
  const s32 i = uwamonoStateCountLeading();
  if (i >= UWAMONO_STATES) {
    pc_log("field: all %d AI slots are in use: record %d gets none", (int)UWAMONO_STATES, (int)owner);
    return nullptr;
  }
  uwamonoStates[i].recordIndex = owner;
  return &uwamonoStates[i];
}

s32 uwamono_resource_rows(const MapObjectResourceRow **rows) {
  const void *table = mapObjectResources[MAP_OBJECT_RESOURCE_TABLE];
  *rows = (const MapObjectResourceRow *)table;
  if (!table) return 0;
  // Division drops a partial last row: 4,810 bytes give 100 rows of 48.
  const u32 fit = mapObjectResourceBytes[MAP_OBJECT_RESOURCE_TABLE] / MAP_OBJECT_RESOURCE_ROW_BYTES;
  return fit < (u32)MAP_OBJECT_RESOURCE_ROWS ? (s32)fit : MAP_OBJECT_RESOURCE_ROWS;
}

// Needs source, and kind for a free-standing object, to be set beforehand.
s32 uwamonoInitRecord(s32 index) {
  if (!in_table(index)) return 0;
  UwamonoRecord &r = uwamonoRecords[index];
  if (r.source == -1) {
    apply_kind(r);
    return 1;
  }
  const PxyNode *entry = pxyGetEntry(mapObjectTable, r.source);
  if (!entry) return 0;
  char name[PXY_NODE_NAME + 1] = {};
  // The entry's name may fill its field without a terminator; the extra zeroed byte ends the copy.
  memcpy(name, entry->name, strnlen(entry->name, PXY_NODE_NAME));
  const MapObjectResourceRow *rows;
  const s32 count = uwamono_resource_rows(&rows);
  for (s32 i = 0; i < count; ++i) {
    const MapObjectResourceRow &row = rows[i];
    const size_t len = strnlen(row.name, MAP_OBJECT_RESOURCE_NAME);
    // An empty name marks the end of the table.
    if (len == 0) return 0;
    // A door takes the first row whatever its name.
    if (!strncmp(name, "door", 4)) {
      from_row(r, row);
      r.breakSound = row.width == 1.5f ? DOOR_SOUND_WIDE : DOOR_SOUND;
      r.collisionShape = 1;
      r.flags &= ~UWAMONO_FALLS;
      r.doorFrames = 30;
      r.actionSize = 0;
      r.breakEffect = 0;
      r.doorFlag = 0;
      r.doorReach = 1.0f;
      return 1;
    }
    // Compares only the row name's length, so a row matches every entry name that starts with it.
    // The first such row wins, so a longer name must stand before its own prefix.
    if (memcmp(name, row.name, len) != 0) continue;
    if (!memcmp(name + 9, "_sh", 3)) {
      second_part(index, r, name);
      return 1;
    }
    from_row(r, row);
    r.actionSize = row.actionSize;
    r.collisionShape = row.collisionShape;
    // Row value 5 gives 905 (0x389), hence 0x100C8389. The sum is at most 1,155 and never touches
    // the base's bits.
    r.breakEffect = BREAK_EFFECT_BASE | (BREAK_EFFECT_FIRST + row.breakEffect);
    r.breakSound = SOUND_BASE + row.sound;
    r.flags |= MAP_OBJECT_FLAGS;
    size_rule(r, name);
    return 1;
  }
  return 0;
}

// The spline file is handed over on every call, even for a single record or a refused index.
void uwamonoResetRecords(s32 start, s32 keepPersistent) {
  geom_set_spline_file(mapObjectResources[MAP_OBJECT_RESOURCE_SPLINE],
                       mapObjectResourceBytes[MAP_OBJECT_RESOURCE_SPLINE]);
  const bool all = start == -1;
  if (!all && !in_table(start)) return;
  bool spared[UWAMONO_RECORDS] = {};
  for (s32 i = all ? 0 : start; i < (all ? UWAMONO_RECORDS : start + 1); ++i) {
    const u8 state = uwamonoRecords[i].state;
    // The sparing also applies when one record is named, not just to a full reset.
    if (keepPersistent == 1 && (state == UWAMONO_PERSISTENT || state == UWAMONO_PERSISTENT_NO_AI)) {
      spared[i] = true;
      continue;
    }
    reset_one(i, keepPersistent);
  }
  // Slots, points and parameter sets are shared by the whole scene, so resetting one record leaves
  // them alone.
  if (!all) return;
  // Every spared persistent character keeps the slot it owns.
  for (s32 s = 0; s < UWAMONO_STATES; ++s) {
    const s32 owner = uwamonoStates[s].recordIndex;
    // Record and slot must name each other; a one-sided link does not save the slot.
    if (in_table(owner) && spared[owner] && uwamonoRecords[owner].aiState == &uwamonoStates[s]) continue;
    enemySlotReset(&uwamonoStates[s], s);
  }
  uwamonoResetPoints();
  for (f32 &reach : enepcLookAtReachTable) reach = 0;
  enepcParamSets = nullptr;
  enepcParamSetBytes = 0;
}

void uwamonoReleaseRecord(s32 index) {
  if (!in_table(index)) return;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    // State is read afresh on each pass, so records already freed by a nested release are skipped.
    if (r.state == UWAMONO_FREE || releasing[i] || (i != index && r.parent != index)) continue;
    release_one(i, index);
  }
}

void uwamonoReleaseOwnedRecords(const void *effect) {
  if (!effect) return;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    UwamonoRecord &r = uwamonoRecords[i];
    if (r.state != UWAMONO_EFFECT || r.effect != effect) continue;
    // Cleared first, or the release would delete an effect its owner is already freeing.
    r.effect = nullptr;
    uwamonoReleaseRecord(i);
  }
}

void UnlockMapUnit(void) {
  for (UwamonoRecord &r : uwamonoRecords) {
    if (r.state == UWAMONO_FREE || r.state == UWAMONO_PERSISTENT) continue;
    r.reachState = 0;
    delete_effect(r.markerEffect1);
    delete_effect(r.markerEffect2);
  }
}

void gameRowFlagsClear(void) {
  memset(gameWork.rowFlags, 0, sizeof gameWork.rowFlags);
  memset(gameWork.rowFlags2, 0, sizeof gameWork.rowFlags2);
}

void gameEventFlagsClear(void) { memset(gameWork.eventFlags, 0, sizeof gameWork.eventFlags); }

void uwamonoObjectEntryPositionGet(ZglVector *out, s32 entry) {
  const ZglMatrix *m = entry_matrix(entry);
  *out = m ? ZglVector{m->m[3][0], m->m[3][1], m->m[3][2], 1.0f} : ZglVector{0, 0, 0, 1.0f};
}

// Points into the table itself, so writing through it changes the entry's transform.
ZglMatrix *uwamono_map_entry_matrix(s32 entry) { return (ZglMatrix *)entry_matrix(entry); }

void uwamono_matrix_angles(const ZglMatrix *mat, ZglVector *out) {
  const f32(&m)[4][4] = mat->m;
  // Rounding can push an element slightly past 1, where asin would return NaN.
  auto clamp = [](f32 v) { return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v; };
  const f32 x = std::asin(clamp(m[2][1]));
  const f32 y = std::atan2(m[2][0], m[2][2]);
  // Looking straight up or down the roll is not defined by these axes: 0.
  const f32 d = std::sqrt(1.0f - clamp(m[2][1]) * clamp(m[2][1]));
  f32 z = d > 0.0f ? std::asin(clamp(m[0][1] / d)) : 0.0f;
  // asin only covers a quarter turn either way; a negative m[1][1] means the other half. A sine of
  // 0.5 then gives 2.618 instead of 0.524.
  if (m[1][1] < 0.0f) z = 3.14159265f - z;
  *out = {x, y, z, 1.0f};
}

void uwamonoObjectEntryAnglesGet(ZglVector *out, s32 entry) {
  const ZglMatrix *m = entry_matrix(entry);
  if (m)
    uwamono_matrix_angles(m, out);
  else
    *out = {0, 0, 0, 1.0f};
}

s32 uwamonoFindEntry(s32 key) {
  if (!uwamonoEntries || !uwamonoEntryCountPtr) return -1;
  for (s32 i = 0; i < *uwamonoEntryCountPtr; ++i)
    if (uwamonoEntries[i].key == (u16)key) return i;
  return -1;
}

f32 uwamonoGetEntryPose(s32 key, ZglVector *out) {
  if (!uwamonoEntries || !uwamonoEntryCountPtr) return -1.0f;
  const s32 i = uwamonoFindEntry(key);
  // An entry with angle 0 also returns 0; uwamonoFindEntry tells the two apart.
  if (i < 0) return 0.0f;
  const UwamonoEntry &e = uwamonoEntries[i];
  if (out) *out = {e.x, e.y, e.z, 1.0f};
  // An angle of 1,024 is a quarter turn, 1.5708.
  return (f32)e.angle * TWO_PI / 4096.0f;
}

void uwamonoPlayerUpdateDummy(void) {}
void mapDummy(void) {}
s32 uwamonoUnusedReturnZero(void) { return 0; }

// The actor stays attached to its record; its model pointers are dropped, not freed here.
void uwamonoActorsResetByKey(s32 id) {
  for (UwamonoRecord &r : uwamonoRecords) {
    if (r.state == UWAMONO_FREE || r.source != id || !r.actor) continue;
    ZorvActor *a = r.actor;
    a->model = nullptr;
    a->texture = nullptr;
    a->hierarchy = nullptr;
    a->pointData = nullptr;
    ZorvActorAllocMatrices(a);
    tiMRPackageInit(&a->motionPack);
    tiMRPackageSetAnimData(&a->motionPack, nullptr);
  }
}

void uwamono_reset_for_tests(void) {
  memset(uwamonoRecords, 0, sizeof uwamonoRecords);
  memset(releasing, 0, sizeof releasing);
  memset(mapMainHideMask, 0, sizeof mapMainHideMask);
  memset(mapSecondHideMask, 0, sizeof mapSecondHideMask);
  mapObjectTable = nullptr;
  for (s32 i = 0; i < MAP_OBJECT_RESOURCES; ++i) {
    mapObjectResources[i] = nullptr;
    mapObjectResourceBytes[i] = 0;
  }
  uwamonoEntries = nullptr;
  uwamonoEntryCountPtr = nullptr;
  uwamonoCurrentIndex = -1;
  // Runs last, on zeroed records: it turns the zeros that would name record 0 into -1 and passes
  // on the now empty spline resource. With every state free and every actor null, nothing is
  // spared or released.
  uwamonoResetRecords(-1, 0);
}
