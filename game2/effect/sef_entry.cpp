/*
 * Resolves where effects sit in the world. sefRebuildEntryTable collects the objects that effect
 * records refer to, sefUpdateEntryTransforms samples their joints, and sef_entry_load_record then
 * copies one record's words into sefRequestBuffer and sefRequestFrames. The point, direction and
 * matrix functions answer codes from those two globals, so their results belong to the record
 * loaded last and to the joints sampled last. Other functions draw random offsets, build particle
 * matrices from rotation and orientation, and gather effect light per entry before handing it to
 * the actors.
 */
#include "game2/effect/sef_entry.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game2/battle/unit.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_light.h"
#include "game2/effect/sef_group.h"
#include "game2/effect/sef_random.h"
#include "game2/effect/sef_start.h"
#include "game2/effect/sef_track.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/mmath.h"
#include "game2/render/vu0_effect.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

namespace {

constexpr ZglMatrix IDENTITY = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
constexpr ZglVector ORIGIN = {0, 0, 0, 1.0f};
constexpr f32 DEG = 3.14159265358979f / 180.0f;
constexpr s32 EFFECT_LIGHT_SLOT = 3, EFFECT_LIGHT_SLOTS = 3;

// a then b, rows applied to row vectors.
ZglMatrix mul(const ZglMatrix &a, const ZglMatrix &b) {
  ZglMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

ZglVector transform(const ZglMatrix &m, const ZglVector &v) {
  ZglVector r;
  cmn_row_times(&r.x, &v.x, m.m);
  return r;
}

ZglVector position(const ZglMatrix &m) { return {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f}; }

// Rotation rows of `rot` at `at`.
ZglMatrix placed(const ZglMatrix &rot, const ZglVector &at) {
  ZglMatrix m = rot;
  m.m[3][0] = at.x, m.m[3][1] = at.y, m.m[3][2] = at.z, m.m[3][3] = 1.0f;
  return m;
}

// Record words may hold numbers or pointers to other things: only the
// actor pool's records are read as actors.
const ZorvActor *actor_of(const void *object) {
  const ZorvActor *a = static_cast<const ZorvActor *>(object);
  // The range test comes before any read through the pointer, since the word may be a plain
  // number.
  if (!a || !ZorvActorPool || a < ZorvActorPool || a >= ZorvActorPool + ZorvActorPoolCount) return nullptr;
  const size_t at = (size_t)((const u8 *)a - (const u8 *)ZorvActorPool);
  // An address inside the pool must also fall on the start of a record; one pointing half-way into
  // an actor leaves a remainder and is refused.
  return at % sizeof(ZorvActor) == 0 ? a : nullptr;
}

ZglMatrix world_matrix(const void *object) {
  object = actor_of(object);
  // Anything that is not a pool actor gets the identity, so callers can pass any record word here.
  if (!object) return IDENTITY;
  ZglMatrix m;
  memcpy(&m, actor_of(object)->drawMatrix, sizeof m);
  return m;
}

// Joints are the points of a skeleton with nodes.
bool has_skeleton(const ZorvActor *a) {
  if (!actor_of(a)) return false;
  const auto *h = static_cast<const ZhrHeader *>(a->motionPack.pHrcData);
  return h && h->numTransform != 0 && a->motionPack.pointData;
}

// Guards every array of SEF_JOINTS elements in an entry, so a joint number taken from effect data
// must pass here before it is used as an index.
bool joint_ok(s32 joint) { return joint >= 0 && joint < SEF_JOINTS; }

// Codes of effect data naming a joint outside 0-31 are refused once.
void log_bad_code(s32 code) {
  const s32 record = sefCurrentRecord ? (s32)(sefCurrentRecord - pcSefScheduler) : -1;
  // Starts at -2 because -1 stands for no current record, which must also be able to log. Only the
  // last record logged is remembered, so two records taking turns with bad codes log each time.
  static s32 last = -2;
  if (last == record) return;
  last = record;
  pc_log("effect: record %d names point code %d, which has no point; the origin is used", record, code);
}

SefEntry *slot_entry(s32 slot) { return sefRequestFrames.entries[slot]; }

// Kind of the point calls to a request slot.
constexpr s32 KIND_SLOT[7] = {SEF_SLOT_ATTACHMENT, SEF_SLOT_OWNER, SEF_SLOT_WORD3, SEF_SLOT_WORD4,
                              SEF_SLOT_WORD5,      SEF_SLOT_SECOND, SEF_SLOT_WORD6};

// The kinds number the objects differently from the slots: kind 0 is the attachment and kind 1 the
// owner. A kind outside 0 to 6 gives no entry.
SefEntry *kind_entry(s32 kind) { return kind >= 0 && kind < 7 ? slot_entry(KIND_SLOT[kind]) : nullptr; }

const ZglMatrix &attachment_frame() {
  // With the motion flag set, the attachment's frame is the one facing from the owner towards it,
  // not its own rotation.
  return sefPointMotionFlag ? sefRequestFrames.direction : sefRequestFrames.matrix[SEF_SLOT_ATTACHMENT];
}

// A joint group of point codes: its first code, its slot.
struct JointGroup {
  s32 bit, first, slot;
};
constexpr JointGroup JOINT_GROUPS[] = {
    {0x40, SEF_PT_OWNER_JOINT, SEF_SLOT_OWNER},       {0x100, SEF_PT_SECOND_JOINT, SEF_SLOT_SECOND},
    {0x80, SEF_PT_ATTACHMENT_JOINT, SEF_SLOT_ATTACHMENT}, {0x400, SEF_PT_WORD3_JOINT, SEF_SLOT_WORD3},
    {0x800, SEF_PT_WORD4_JOINT, SEF_SLOT_WORD4},      {0x1000, SEF_PT_WORD5_JOINT, SEF_SLOT_WORD5},
    {0x200, SEF_PT_WORD6_JOINT, SEF_SLOT_WORD6},
};

const JointGroup *joint_group(s32 code) {
  // The first row whose bit is in the code wins, so the table's order decides for a code that
  // holds several of these bits.
  for (const JointGroup &g : JOINT_GROUPS)
    if (code & g.bit) return &g;
  return nullptr;
}

// Word 4's joints fall back to word 3's when word 4 is none.
s32 joint_slot(const JointGroup &g) {
  if (g.slot == SEF_SLOT_WORD4 && !sefRequestFrames.objects[SEF_SLOT_WORD4]) return SEF_SLOT_WORD3;
  return g.slot;
}

const ZglMatrix &slot_frame(s32 slot) {
  // The attachment goes through attachment_frame so that sefPointMotionFlag takes effect; the
  // other slots use their loaded matrix directly.
  return slot == SEF_SLOT_ATTACHMENT ? attachment_frame() : sefRequestFrames.matrix[slot];
}

ZglVector record_scaled(const ZglVector &v) {
  if (!sefCurrentRecord) return v;
  const f32 *s = sefCurrentRecord->scale;
  return {v.x * s[0], v.y * s[1], v.z * s[2], v.w};
}

ZglVector noise_vector() {
  ZglVector v;
  sefNoiseNextVector(&v.x);
  return v;
}


bool in_battle() { return _sefBattleMode != 0; }

bool record_actor(const void *actor) {
  const EffectScheduler *r = sefCurrentRecord;
  // The null test matters: an empty owner, attachment or second actor would otherwise match a null
  // actor.
  return r && actor && (actor == r->owner || actor == r->attachment || actor == r->secondActor);
}

void restore_effect_slots(ZorvActor *a) {
  // Puts slots 3 to 5 of the actor's directions and colours back to those of the active light set;
  // these are the three that effect light may take over.
  for (s32 k = 0; k < EFFECT_LIGHT_SLOTS; ++k) {
    a->lightSet.v[LIGHT_SET_DIRECTION + EFFECT_LIGHT_SLOT + k] =
        sefActiveLightSet.v[LIGHT_SET_DIRECTION + EFFECT_LIGHT_SLOT + k];
    a->lightSet.v[LIGHT_SET_COLOUR + EFFECT_LIGHT_SLOT + k] =
        sefActiveLightSet.v[LIGHT_SET_COLOUR + EFFECT_LIGHT_SLOT + k];
  }
}

}  // namespace

extern "C" {

SefGlobalTransform sefGlobalTransform;
const ZglMatrix *sefEntryLinkMatrix;
SefEntryTable sefEntryTable;
SefRequestFrames sefRequestFrames;
ZglMatrix sefScratchMatrix;
ZglVector sefEntryScaleOffsetVector = {0, 0, 0, 1.0f};
const ZglVector sefDirectionAxes[2] = {{0, 0, 1.0f, 1.0f}, {0, 0, -1.0f, 1.0f}};
// While non-zero, joint codes in sefGetPoint give the joint's local point plus the unrotated
// offset, and no matrix.
s32 sefVectorMode;
s32 sefPointMotionFlag;
// Null makes the linked codes resolve to the origin.
const ZglVector *sefLinkedPoint;

s32 sefRegisterEntry(void *actor, s32 kind) {
  SefEntryTable &t = sefEntryTable;
  // SEF_ENTRIES, one past the last index, means that nothing was registered: the object was null
  // or the table full.
  if (!actor) return SEF_ENTRIES;
  for (s32 i = 0; i < t.count; ++i)
    if (t.entries[i].actor == actor) return i;
  if (t.count >= SEF_ENTRIES) return SEF_ENTRIES;
  SefEntry &e = t.entries[t.count];
  e.actor = actor;
  e.kind = (u16)kind;
  e.flags = 0;
  e.rowsUsed = 0;
  memset(e.rowCounters, 0, sizeof e.rowCounters);
  memset(e.present, 0, sizeof e.present);
  e.scale = 1.0f;
  ZglVector p;
  // The scale is half the local height of joint 0, held between 0.25 and 4: a height of 1.5 gives
  // 0.75, and 0.3 gives 0.25. Objects without a skeleton keep 1.
  if (sefActorMulLocalVector(actor_of(actor), 0, &p, 0)) {
    const f32 s = p.y * 0.5f;
    e.scale = s < 0.25f ? 0.25f : s > 4.0f ? 4.0f : s;
  }
  return t.count++;
}

void sefRegisterListEntries(void) {
  // Battle units are listed even when no record names them, which lets sefAccumulateEntryInfluence
  // light them too.
  if (!in_battle()) return;
  BattleUnit **units = nullptr;
  const s32 n = unitTblGet(2, &units);
  for (s32 i = 0; i < n && units; ++i)
    if (units[i] && units[i]->actor) sefRegisterEntry(units[i]->actor, SEF_ENTRY_ACTOR);
}

void sefRebuildEntryTable(void) {
  SefEntryTable &t = sefEntryTable;
  t.count = 0;
  t.groupCentre = ORIGIN;
  for (SefEntry &e : t.entries) {
    e.actor = nullptr;
    e.kind = 0;
    e.flags = 0;
    e.rowsUsed = 0;
    memset(e.rowCounters, 0, sizeof e.rowCounters);
  }
  for (const EffectScheduler &r : pcSefScheduler) {
    // A marked owner is an UwamonoRecord and not an actor, so sefLoadRequestBuffer takes its
    // matrix directly and the record needs no entries here.
    if (!r.table || (r.flags & SEF_FLAG_MARKED_OWNER)) continue;
    sefRegisterEntry(r.owner, SEF_ENTRY_ACTOR);
    sefRegisterEntry(r.attachment, SEF_ENTRY_ATTACHMENT);
    sefRegisterEntry(r.secondActor, SEF_ENTRY_ACTOR);
    // These words may be numbers or other pointers. They are stored only for comparison, and
    // actor_of decides later whether one may be read as an actor.
    for (void *w : {r.model, r.vector, r.callback, (void *)(uintptr_t)(u32)r.word6})
      sefRegisterEntry(w, SEF_ENTRY_OTHER);
  }
  // The units come last, so when the table runs full the objects named by records have already had
  // their places.
  sefRegisterListEntries();
}

s32 sefActorMulLocalMatrix(const ZorvActor *actor, s32 joint, ZglMatrix *out, s32 world) {
  if (!actor || !out || !has_skeleton(actor)) return 0;
  ZglMatrix m;
  // On failure *out is left untouched, so the caller has to check the result or preset the matrix.
  if (!tiMRPackageGetNodeMatrix(&actor->motionPack, joint, m.m, 1)) return 0;
  *out = world ? mul(m, world_matrix(actor)) : m;
  return 1;
}

s32 sefActorMulLocalVector(const ZorvActor *actor, s32 joint, ZglVector *out, s32 world) {
  if (!actor || !out || !has_skeleton(actor)) return 0;
  ZglVector p;
  if (!tiMRPackageGetNodePoint(&actor->motionPack, joint, &p.x, 1)) return 0;
  // With w at 1 the actor's translation applies to the joint; at 0 it would only be turned.
  p.w = 1.0f;
  *out = world ? transform(world_matrix(actor), p) : p;
  return 1;
}

void sefUpdateEntryTransforms(void) {
  SefEntryTable &t = sefEntryTable;
  for (s32 i = 0; i < t.count; ++i) {
    SefEntry &e = t.entries[i];
    const ZorvActor *a = actor_of(e.actor);
    // Entries without a skeleton keep the cleared present marks from their registration, so their
    // joints read as missing.
    if (!a || !has_skeleton(a)) continue;
    // Clearing also drops the SEF_JOINT_ASKED marks, and a joint that can no longer be sampled
    // stops counting as present.
    memset(e.present, 0, sizeof e.present);
    for (s32 j = 0; j < SEF_JOINTS; ++j) {
      sefActorMulLocalMatrix(a, j, &e.world[j], 1);
      sefActorMulLocalMatrix(a, j, &e.local[j], 0);
      if (sefActorMulLocalVector(a, j, &e.worldPoint[j], 1)) {
        e.present[j] |= SEF_JOINT_PRESENT;
        ZglVector &p = e.worldPoint[j];
        // A joint exactly at the world origin is moved to SEF_ZERO_JOINT_Y. Its matrix and local
        // point stay unchanged.
        if (p.x == 0.0f && p.y == 0.0f && p.z == 0.0f) p.y = SEF_ZERO_JOINT_Y;
      }
      sefActorMulLocalVector(a, j, &e.localPoint[j], 0);
    }
  }
}

void sefResetEntryFlags(void) {
  sefEntryTable.groupCentre = ORIGIN;
  // rowsUsed back at 0 makes the next light that reaches the entry clear the actor's effect slots
  // before adding its row.
  for (SefEntry &e : sefEntryTable.entries) e.flags = 0, e.rowsUsed = 0;
}

SefEntry *sefFindEntryById(const void *actor) {
  if (!actor) return nullptr;
  for (s32 i = 0; i < sefEntryTable.count && i < SEF_ENTRIES; ++i)
    if (sefEntryTable.entries[i].actor == actor) return &sefEntryTable.entries[i];
  return nullptr;
}

u32 sefGetEntryFlags(const void *actor) {
  const SefEntry *e = sefFindEntryById(actor);
  // An unlisted actor yields SEF_ENTRY_FLAGS_NONE, and the two tests below take their bits from
  // that value.
  return e ? e->flags : SEF_ENTRY_FLAGS_NONE;
}

s32 sefIsHitActor(const void *actor) { return (s32)(sefGetEntryFlags(actor) & 1); }
s32 sefEntryHasFlag2(const void *actor) { return (s32)((sefGetEntryFlags(actor) >> 1) & 1); }

void sefOrEntryFlags(const void *actor, u32 bits) {
  if (SefEntry *e = sefFindEntryById(actor)) e->flags |= bits;
}

void sefClearEntryFlags(const void *actor, u32 bits) {
  if (SefEntry *e = sefFindEntryById(actor)) e->flags &= ~bits;
}

f32 sefGetEntryScale(const void *actor) {
  // For this key the loaded request decides the scale and the actor is ignored, so
  // sefRequestBuffer has to be filled before this is called.
  if (sefRequestBuffer.key == SEF_KEY_PE320_008) return sefRequestBuffer.unitMode == 3 ? 4.0f : 1.0f;
  const SefEntry *e = sefFindEntryById(actor);
  return e ? e->scale : 1.0f;
}

void sefLoadRequestBuffer(void *owner, void *second, void *attachment, void *w3, void *w4, void *w5, void *w6,
                          s32 marked) {
  SefRequestFrames &b = sefRequestFrames;
  // The order must match the SEF_SLOT numbering, because the loop index serves as the slot number.
  void *objects[SEF_SLOTS] = {owner, second, attachment, w3, w4, w5, w6};
  for (s32 i = 0; i < SEF_SLOTS; ++i) {
    b.objects[i] = objects[i];
    // A marked owner has no entry, so codes that name its joints find nothing.
    b.entries[i] = i == SEF_SLOT_OWNER && marked ? nullptr : sefFindEntryById(objects[i]);
    b.matrix[i] = world_matrix(objects[i]);
  }
  if (owner && marked) {
    const auto *object = static_cast<const UwamonoRecord *>(owner);
    // An object whose state is 0 is placed at SEF_INACTIVE_OWNER_Y; an active one prefers the
    // matrix it points to over its own.
    if (object->state)
      b.matrix[SEF_SLOT_OWNER] = object->matrixSource ? *object->matrixSource : object->matrix;
    else
      b.matrix[SEF_SLOT_OWNER] = placed(IDENTITY, {0, SEF_INACTIVE_OWNER_Y, 0, 1.0f});
  }
  const SefEntry *oe = b.entries[SEF_SLOT_OWNER];
  // For field records, an owner whose matrix is exactly the identity takes the world matrix of
  // joint 0 instead, provided that joint was sampled.
  if (b.fieldFlag && oe && (oe->present[0] & SEF_JOINT_PRESENT) &&
      memcmp(&b.matrix[SEF_SLOT_OWNER], &IDENTITY, sizeof IDENTITY) == 0)
    b.matrix[SEF_SLOT_OWNER] = oe->world[0];
  const ZglMatrix &att = b.matrix[SEF_SLOT_ATTACHMENT];
  // With no owner there is no direction to derive, so the attachment's own rotation is kept.
  if (!owner) {
    b.direction = placed(att, position(att));
  } else {
    const SefEntry *ae = b.entries[SEF_SLOT_ATTACHMENT];
    // The facing runs from joint 1 of the owner to joint 1 of the attachment; a missing joint
    // counts as the origin.
    ZglVector from = oe && (oe->present[1] & SEF_JOINT_PRESENT) ? oe->worldPoint[1] : ORIGIN;
    ZglVector to = ae && (ae->present[1] & SEF_JOINT_PRESENT) ? ae->worldPoint[1] : ORIGIN;
    // Flattening both points removes any tilt: from (0, 1, 0) to (3, 2, 4) the direction is (0.6,
    // 0, 0.8).
    from.y = 0.0f, to.y = 0.0f;
    // Preset because sefGetVecMatrix writes nothing when the two points coincide.
    ZglMatrix d = IDENTITY;
    sefGetVecMatrix(&d, &from, &to, sefDirectionAxes);
    b.direction = placed(d, position(att));
  }
  // Moves the attachment's top point along z of the facing frame by a tenth of the scale: a scale
  // of 4 gives 0.4.
  sefEntryScaleOffsetVector.z = sefGetEntryScale(attachment) * 0.1f;
}

SefRequestFrames *sefGetBattleData(void) { return &sefRequestFrames; }

s32 sefCopyRecordSlotVector(ZglVector *out, const void *actor, s32 joint) {
  const SefEntry *e = sefFindEntryById(actor);
  if (!e || !joint_ok(joint)) return 0;
  // Any mark copies the point, but the result reports only the present bit, so a joint that was
  // merely asked for fills *out and still returns 0.
  if (e->present[joint]) *out = e->worldPoint[joint];
  return e->present[joint] & SEF_JOINT_PRESENT;
}

s32 sefGetLinkedFlag(s32 index) {
  const SefEntry *e = slot_entry(SEF_SLOT_OWNER);
  return e && joint_ok(index) ? e->present[index] & SEF_JOINT_PRESENT : 0;
}

static s32 kind_point(ZglVector *out, s32 joint, s32 kind, bool world) {
  SefEntry *e = kind_entry(kind);
  if (!e || !joint_ok(joint)) return 0;
  // Records the request for a joint that has no mark yet. The stored point is written out even
  // then, and the return value tells whether it was sampled.
  if (!e->present[joint]) e->present[joint] = SEF_JOINT_ASKED;
  *out = world ? e->worldPoint[joint] : e->localPoint[joint];
  // Kind 1 is the owner. An override of 0 means none, so a height of exactly 0 cannot be forced.
  if (kind == 1 && sefRequestFrames.heightOverride != 0.0f) out->y = sefRequestFrames.heightOverride;
  return e->present[joint] & SEF_JOINT_PRESENT;
}

// The unnamed pointer is ignored; the object comes from the loaded record by its kind.
s32 sefGetKindSlotVector(ZglVector *out, const void *, s32 joint, s32 kind) { return kind_point(out, joint, kind, true); }
s32 sefGetKindVector(ZglVector *out, const void *, s32 joint, s32 kind) { return kind_point(out, joint, kind, false); }

static void kind_matrix(ZglMatrix *out, s32 joint, s32 kind, bool world) {
  const SefEntry *e = kind_entry(kind);
  const bool word = kind == 2 || kind == 3 || kind == 4 || kind == 6;
  if (!e || !joint_ok(joint)) {
    // The kinds that stand for record words 3 to 6 fall back to the identity. For the others *out
    // stays as the caller left it, so it should be preset.
    if (word) *out = IDENTITY;
    return;
  }
  *out = world ? e->world[joint] : e->local[joint];
}

void sefGetKindMatrix(ZglMatrix *out, const void *, s32 joint, s32 kind) { kind_matrix(out, joint, kind, true); }
void sefGetKindMatrixSecondHalf(ZglMatrix *out, const void *, s32 joint, s32 kind) {
  kind_matrix(out, joint, kind, false);
}

void sefGetPartMatrix(ZglMatrix *out, s32 code) {
  const SefRequestFrames &b = sefRequestFrames;
  switch (code) {
    case SEF_PT_OWNER: *out = b.matrix[SEF_SLOT_OWNER]; return;
    // Uses the attachment's own matrix whatever sefPointMotionFlag says, unlike sefGetPoint.
    case SEF_PT_ATTACHMENT: *out = b.matrix[SEF_SLOT_ATTACHMENT]; return;
    case SEF_PT_ATTACHMENT_GROUND:
      *out = b.matrix[SEF_SLOT_ATTACHMENT];
      out->m[3][1] = 0.0f;
      return;
    case SEF_PT_SECOND: *out = b.matrix[SEF_SLOT_SECOND]; return;
    default: break;
  }
  const JointGroup *g = code > SEF_PT_LAST ? nullptr : joint_group(code);
  // The joint is the distance from the group's first code: SEF_PT_OWNER_JOINT + 5 is joint 5 of
  // the owner.
  const s32 joint = g ? code - g->first : -1;
  const SefEntry *e = g ? slot_entry(joint_slot(*g)) : nullptr;
  if (!g || !joint_ok(joint)) {
    log_bad_code(code);
    *out = IDENTITY;
  } else if (e) {
    *out = e->world[joint];
  } else {
    *out = IDENTITY;
  }
}

const ZglMatrix *sefGetPoint(ZglVector *out, const ZglVector *offset, s32 code) {
  // A zero offset counts as none, which lets the end of the function take the frame's position
  // without a transform.
  const bool given = offset && (offset->x != 0.0f || offset->y != 0.0f || offset->z != 0.0f);
  const ZglVector off = given ? ZglVector{offset->x, offset->y, offset->z, 1.0f} : ORIGIN;
  const ZglVector plain = given ? ZglVector{off.x, off.y, off.z, 1.0f} : ORIGIN;
  *out = ORIGIN;
  const ZglMatrix *m = nullptr;
  // The returned pointer is the frame used, or null where the point has none. It may be
  // sefScratchMatrix, which a later call overwrites, so copy it if it has to last.
  const SefRequestFrames &b = sefRequestFrames;
  if (code >= 2 && code <= 8) {
    *out = plain;
    return nullptr;
  }
  // Codes past the last one give the plain origin and drop the offset.
  if (code > SEF_PT_LAST) return nullptr;
  if (code < 9) {
    // The camera's point needs the effect camera; none here yet: the offset.
    *out = plain;
    return nullptr;
  }
  ZglVector use = off;
  if (code == SEF_PT_OWNER) {
    m = &b.matrix[SEF_SLOT_OWNER];
    // Only the owner's offset follows the record's scale; for the other codes it is used as given.
    use = record_scaled(off);
  } else if (code == SEF_PT_SECOND) {
    m = &b.matrix[SEF_SLOT_SECOND];
  } else if (code == SEF_PT_ATTACHMENT) {
    m = &attachment_frame();
  } else if (code == SEF_PT_ATTACHMENT_GROUND) {
    // Works on a copy, so putting the height to 0 does not alter the shared attachment frame.
    sefScratchMatrix = attachment_frame();
    sefScratchMatrix.m[3][1] = 0.0f;
    m = &sefScratchMatrix;
  } else if (code == SEF_PT_LINKED || code == SEF_PT_LINKED_PART) {
    // The linked particle's point (its part point needs the particle).
    *out = sefLinkedPoint ? *sefLinkedPoint : ORIGIN;
    out->w = 1.0f;
    return nullptr;
  } else if (code == SEF_PT_GROUP_CENTRE) {
    *out = sefEntryTable.groupCentre;
    return nullptr;
  } else if (const JointGroup *g = joint_group(code)) {
    const bool top = code == SEF_PT_ATTACHMENT_TOP;
    // The top code always means joint 31, whatever its distance from the group's first code.
    const s32 joint = top ? 31 : code - g->first;
    if (!joint_ok(joint)) {
      log_bad_code(code);
      *out = plain;
      return nullptr;
    }
    const s32 slot = joint_slot(*g);
    const SefEntry *e = slot_entry(slot);
    // For a joint that was not sampled the caller gets the offset alone, as if the joint lay at
    // the origin.
    if (!e || !(e->present[joint] & SEF_JOINT_PRESENT)) {
      *out = plain;
      return nullptr;
    }
    if (sefVectorMode) {
      const ZglVector &p = e->localPoint[joint];
      *out = {p.x + plain.x, p.y + plain.y, p.z + plain.z, 1.0f};
      return nullptr;
    }
    const ZglMatrix &rot = top ? b.direction : slot_frame(slot);
    // Combines the object's rotation with the joint's position; the joint's own rotation plays no
    // part.
    sefScratchMatrix = placed(rot, e->worldPoint[joint]);
    m = &sefScratchMatrix;
    // Returns here because the scale offset has to apply even when the caller gave none, while the
    // common ending would then skip the transform.
    if (top) {
      use = {off.x + sefEntryScaleOffsetVector.x, off.y + sefEntryScaleOffsetVector.y,
             off.z + sefEntryScaleOffsetVector.z, 1.0f};
      *out = transform(*m, use);
      return m;
    }
  } else {
    *out = plain;
    return nullptr;
  }
  *out = given ? transform(*m, use) : position(*m);
  return m;
}

void sefGetPosition(ZglVector *out, const ZglVector *offset, s32 code) {
  if (!out) return;
  // Codes 97 and 98 are treated as the owner's point.
  if (code == 97 || code == 98) code = SEF_PT_OWNER;
  sefGetPoint(out, offset ? offset : &ORIGIN, code);
  out->w = 1.0f;
}

void sefGetCirclePos(ZglVector *out, f32 radius) {
  const f32 a = sefRandAngle();
  *out = {std::cos(a) * radius, 0.0f, std::sin(a) * radius, 1.0f};
}

// A noise vector of exactly zero stays zero here, so the result is not always of length 1.
void sefGetUnitDirection(ZglVector *out) { *out = sef_unit_vector(noise_vector()); }

void sefGetSpherePos(ZglVector *out, f32 radius) {
  const ZglVector u = sef_unit_vector(noise_vector());
  *out = {u.x * radius, u.y * radius, u.z * radius, 1.0f};
}

void sefGetCubePos(ZglVector *out, const ZglVector *size) {
  const ZglVector n = noise_vector();
  *out = {n.x * size->x, n.y * size->y, n.z * size->z, 1.0f};
}

void sefGetCubePosBtm(ZglVector *out, const ZglVector *size) {
  const ZglVector n = noise_vector();
  *out = {n.x * size->x, (n.y + 0.5f) * size->y, n.z * size->z, 1.0f};
}

void sefGetCubePosTop(ZglVector *out, const ZglVector *size) {
  sefGetCubePosBtm(out, size);
  // Mirrors the raised box, so heights that ran from 0 to size y now run from 0 to -size y.
  out->y = -out->y;
}

void sefGetOfsRange(ZglVector *out, const ZglVector *range, s32 type) {
  *out = ORIGIN;
  const f32 x = range->x;
  // Types 0 and 1 use only x as a radius, inside and on a sphere; 2 to 4 read a box size; an
  // unknown type leaves the origin.
  switch (type) {
    case 0:
      if (x != 0.0f) sefGetSpherePos(out, sefRandf() * x);
      return;
    case 1:
      if (x != 0.0f) sefGetSpherePos(out, x);
      return;
    case 2: sefGetCubePos(out, range); return;
    case 3: sefGetCubePosTop(out, range); return;
    case 4: sefGetCubePosBtm(out, range); return;
    case 5: {
      ZglVector p;
      sefGetCirclePos(&p, x);
      // Tilts the circle by y degrees about X, then by z degrees about Z. With a radius of 2 and
      // angles 90 and 0, the point (0, 0, 2) becomes (0, -2, 0).
      const f32 ax = range->y * DEG, az = range->z * DEG;
      const f32 y1 = p.y * std::cos(ax) - p.z * std::sin(ax), z1 = p.y * std::sin(ax) + p.z * std::cos(ax);
      const f32 x2 = p.x * std::cos(az) - y1 * std::sin(az), y2 = p.x * std::sin(az) + y1 * std::cos(az);
      *out = {x2, y2, z1, 1.0f};
      return;
    }
    case 6: {
      // Fills a cylinder: x scales the random radius and y the random height, while z is not read.
      const f32 r = sefRandf() * x;
      sefGetCirclePos(out, r);
      out->y = sefRandf() * range->y;
      return;
    }
    default: return;
  }
}

void sefApplyMatrixVector(ZglVector *out, const ZglMatrix *m, const ZglVector *v) {
  // Built in a local first so that out and v may be the same vector. The translation row is left
  // out, so this turns and scales directions but does not move points.
  const ZglVector r = {v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0],
                       v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1],
                       v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2],
                       v->x * m->m[0][3] + v->y * m->m[1][3] + v->z * m->m[2][3] + v->w};
  *out = r;
}

void sefApplyPartTransform(ZglVector *out, const ZglVector *vector, s32 code) {
  const SefRequestFrames &b = sefRequestFrames;
  s32 slot = -1;
  // Only the group bit matters here, not the joint. A code with no such bit, or whose object is
  // missing, returns the vector unchanged.
  if (code & 0x80) slot = SEF_SLOT_ATTACHMENT;
  else if (code & 0x40) slot = SEF_SLOT_OWNER;
  else if (code & 0x100) slot = SEF_SLOT_SECOND;
  else if (code & 0x400) slot = SEF_SLOT_WORD3;
  else if (code & 0x800) slot = SEF_SLOT_WORD4;
  else if (code & 0x1000) slot = SEF_SLOT_WORD5;
  else if (code & 0x200) slot = SEF_SLOT_WORD6;
  // The camera's and the linked particle's frames are not here yet.
  if (slot < 0 || !b.objects[slot]) {
    *out = *vector;
    return;
  }
  const ZglMatrix &m = slot_frame(slot);
  // Read before the call below, which would overwrite it when out and vector are the same.
  const f32 w = vector->w;
  ZglVector v = {vector->x, vector->y, vector->z, 0.0f};
  sefApplyMatrixVector(out, &m, &v);
  out->w = w;
}

s32 sefGetDirMatrix(ZglMatrix *out, const ZglVector *direction, const ZglVector *axes) {
  const ZglVector d = sef_unit_vector(*direction);
  // A zero direction returns 0 and leaves *out alone, which is why callers start from the
  // identity.
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return 0;
  // Only axes[0] is read, which is +Z in sefDirectionAxes; the second axis has no effect.
  const ZglVector a = {axes[0].x, axes[0].y, axes[0].z, 0.0f}, t = {d.x, d.y, d.z, 0.0f};
  MMathMatrixBetweenVectors(out, &a, &t);
  return 1;
}

s32 sefSetSlotDirectionDefault(ZglMatrix *out, const ZglVector *direction) {
  return sefGetDirMatrix(out, direction, sefDirectionAxes);
}

s32 sefGetVecMatrix(ZglMatrix *out, const ZglVector *from, const ZglVector *to, const ZglVector *axes) {
  const ZglVector d = {to->x - from->x, to->y - from->y, to->z - from->z, 1.0f};
  return sefGetDirMatrix(out, &d, axes);
}

s32 sefSetSlotDirectionBetweenDefault(ZglMatrix *out, const ZglVector *from, const ZglVector *to) {
  return sefGetVecMatrix(out, from, to, sefDirectionAxes);
}

static ZglVector part_offset(const SefParticleFrame *p, s32 part) {
  // A negative or too large part number, or a particle without parts, has no offset.
  return p->partOffsets && part >= 0 && part < p->partCount ? p->partOffsets[part] : ORIGIN;
}

void sefTransformPartPoint(const SefParticleFrame *p, ZglVector *out, s32 part, const ZglVector *offset) {
  ZglMatrix m = placed(p->matrix, p->position);
  const f32 *s = &p->scale.x;
  const ZglVector off = part_offset(p, part);
  if (part == 0) {
    // The part's move before the scaling: its offset is not scaled.
    const ZglVector at = transform(m, {off.x, off.y, off.z, 1.0f});
    m = placed(m, at);
  }
  // Scales the three axis rows and leaves the translation row, so the particle's place does not
  // shift.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] *= s[i];
  // Later parts move after the scaling. With a scale of 2 and an offset of (1, 0, 0), part 0 moves
  // by 1 and part 1 by 2.
  if (part > 0) m = placed(m, transform(m, {off.x, off.y, off.z, 1.0f}));
  *out = offset ? transform(m, {offset->x, offset->y, offset->z, 1.0f}) : position(m);
}

f32 sefPlacePart(SefParticleFrame *p, ZglVector *out, s32 part) {
  f32 factor = 1.0f;
  ZglVector at = p->position;
  ZglMatrix m = p->matrix;
  // The global transform scales the position, then applies its matrix to rotation and position
  // together. Its factor is returned for the caller and not applied here.
  if (sefGlobalTransform.active) {
    const ZglVector &s = sefGlobalTransform.scale;
    at = {at.x * s.x, at.y * s.y, at.z * s.z, 1.0f};
    m = mul(placed(m, at), sefGlobalTransform.matrix);
    at = position(m);
    factor = sefGlobalTransform.factor;
  }
  // The result goes back into p->matrix but not into p->position, so a second call without
  // rebuilding the matrix would turn it twice.
  p->matrix = placed(m, at);
  const ZglVector off = part_offset(p, part);
  *out = part < 0 ? position(p->matrix) : transform(p->matrix, {off.x, off.y, off.z, 1.0f});
  return factor;
}

void sefSetTransformRotation(SefParticleFrame *p, s32 mode) {
  // Saved first because p->matrix is rebuilt below and has to keep its position.
  const ZglVector at = position(p->matrix);
  ZglMatrix m;
  if (!mode) {
    MMathRotateMatrixZ(&m, nullptr, p->zTurn[0] + p->zTurn[1]);
  } else if (p->flags & SEF_PARTICLE_RANDOM_START) {
    // A random start rotation comes first and the entry's link matrix after it; the angles are
    // then applied on this base.
    const ZglMatrix base = sefEntryLinkMatrix ? mul(p->startRotation, *sefEntryLinkMatrix) : p->startRotation;
    MMathRotateMatrixYXZ(&m, &base, &p->angles);
  } else {
    MMathRotateMatrixYXZ(&m, sefEntryLinkMatrix, &p->angles);
  }
  // The rotation rows rebuilt; the particle stays where it is.
  if (mode) p->rotation = placed(m, ORIGIN);
  p->matrix = placed(m, at);
}

void sefCalcLocalMatrix(SefParticleFrame *p, const SefParticleMotion *m, s32 d, s32 r, u32 flags) {
  // The orientation is kept from the first call and computed again only for these two r values, on
  // flag 2, or while none is stored.
  const bool again = r == 8192 || r == 16384 || (flags & 2) || !(p->flags & SEF_PARTICLE_ORIENTED);
  if (again && m) {
    ZglMatrix o = IDENTITY;
    const SefRequestFrames &b = sefRequestFrames;
    if (r == 8192) {
      ZglVector v = m->fallVelocity;
      // Until it lands, a particle faces its combined motion; afterwards only the fall velocity
      // counts. With no velocity the identity remains.
      if (!(m->flags & SEF_PARTICLE_LANDED))
        v = {v.x + m->speedVelocity.x, v.y + m->speedVelocity.y, v.z + m->speedVelocity.z, 1.0f};
      sefGetDirMatrix(&o, &v, sefDirectionAxes);
    } else if (r == 0x3000) {
      // The low five bits of d select the joint: 37 gives joint 5.
      if (const SefEntry *e = slot_entry(SEF_SLOT_OWNER)) o = e->world[d & 31];
      p->flags |= SEF_PARTICLE_JOINT_FRAME;
    } else if (d == SEF_PT_LINKED) {
      if (flags & 1) o = m->pathMatrix;
      else if (m->linkedVelocity) sefGetDirMatrix(&o, m->linkedVelocity, sefDirectionAxes);
    } else if (d == r && (d == SEF_PT_OWNER || d == SEF_PT_SECOND || d == SEF_PT_ATTACHMENT)) {
      o = b.matrix[d == SEF_PT_OWNER ? SEF_SLOT_OWNER : d == SEF_PT_SECOND ? SEF_SLOT_SECOND : SEF_SLOT_ATTACHMENT];
    } else if (d == r && d == SEF_PT_ATTACHMENT_TOP) {
      o = b.direction;
    } else if (d >= 32) {
      ZglVector to = m->target;
      // Code 33 aims at the particle's own target; any other code reaching here is looked up as a
      // point.
      if (d != 33) sefGetPosition(&to, nullptr, d);
      // Its direction is first minus second: +Z turned from the particle to the point.
      vu0SetRotationFromDirection(&o, &to, &m->position);
    }
    p->orientation = placed(o, ORIGIN);
    p->flags |= SEF_PARTICLE_ORIENTED;
  }
  if (!(p->flags & SEF_PARTICLE_ORIENTED)) p->orientation = IDENTITY;
  // The particle's own rotation is applied first and the orientation after it, while the position
  // stays.
  p->matrix = placed(mul(p->rotation, p->orientation), position(p->matrix));
}

void sefAccumulateEntryInfluence(const ZglVector *point, const ZglVector *colour, f32 radius) {
  const f32 r2 = radius * radius;
  for (s32 i = 0; i < sefEntryTable.count; ++i) {
    SefEntry &e = sefEntryTable.entries[i];
    // An entry takes part while it has a free row and its joint 3 was sampled, since the distance
    // is measured from there.
    if (e.kind > SEF_ENTRY_ACTOR || e.rowsUsed >= SEF_LIGHT_ROWS || !(e.present[3] & SEF_JOINT_PRESENT)) continue;
    const ZglVector &j = e.worldPoint[3];
    const ZglVector d = {point->x - j.x, point->y - j.y, point->z - j.z, 0.0f};
    const f32 d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // The strict test also drops a radius of 0, so the division below never has a zero divisor.
    if (!(d2 < r2)) continue;
    // Falls from 1/128 at the joint to 0 at the radius. At half the radius the weight is 0.75/128,
    // so a colour of 128 adds 0.75.
    const f32 w = (r2 - d2) / r2 / 128.0f;
    ZorvActor *a = const_cast<ZorvActor *>(actor_of(e.actor));
    if (!a) continue;
    // The first light since the reset clears the actor's three effect slots and the row marks.
    if (e.rowsUsed == 0) {
      for (s32 k = 0; k < EFFECT_LIGHT_SLOTS; ++k) {
        a->lightSet.v[LIGHT_SET_DIRECTION + EFFECT_LIGHT_SLOT + k] = {};
        a->lightSet.v[LIGHT_SET_COLOUR + EFFECT_LIGHT_SLOT + k] = {};
      }
      memset(e.rowCounters, 0, sizeof e.rowCounters);
    }
    const s32 row = e.rowsUsed++;
    e.lightOffset[row] = d;
    e.lightColour[row] = {colour->x * w, colour->y * w, colour->z * w, 0.0f};
    // Marks lights from an effect that involves this actor, so that sefRefreshEntryRows can hand
    // them out first.
    if (record_actor(e.actor)) ++e.rowCounters[row];
  }
}

void sefRefreshEntryRows(void) {
  if (!in_battle()) return;
  for (s32 i = 0; i < sefEntryTable.count; ++i) {
    SefEntry &e = sefEntryTable.entries[i];
    ZorvActor *a = const_cast<ZorvActor *>(actor_of(e.actor));
    if (!a || e.kind > SEF_ENTRY_ACTOR) continue;
    if (e.rowsUsed) {
      // Restored before the rows are copied, so a slot that gets no row shows the active set's
      // light.
      restore_effect_slots(a);
      a->drawFlags |= ZORV_DRAW_LIGHT_SET;
      // Remembers that the actor's lights were replaced, so the first refresh without rows undoes
      // it once.
      e.overrideMark = 1;
      s32 slot = 0;
      // The marked rows go first, then the rest, until the three slots are full. If rows 1 and 3
      // of four are marked, the slots get rows 1, 3 and 0.
      for (s32 pass = 0; pass < 2; ++pass)
        for (s32 row = 0; row < e.rowsUsed && slot < EFFECT_LIGHT_SLOTS; ++row) {
          if ((e.rowCounters[row] != 0) != (pass == 0)) continue;
          a->lightSet.v[LIGHT_SET_DIRECTION + EFFECT_LIGHT_SLOT + slot] = e.lightOffset[row];
          a->lightSet.v[LIGHT_SET_COLOUR + EFFECT_LIGHT_SLOT + slot] = e.lightColour[row];
          ++slot;
        }
    } else if (e.overrideMark) {
      e.overrideMark = 0;
      // The draw flag stays on while sefGateOwnerZeroFlag is set; the slots are restored either
      // way.
      if (!sefGateOwnerZeroFlag) a->drawFlags &= ~ZORV_DRAW_LIGHT_SET;
      restore_effect_slots(a);
    }
  }
}

}  // extern "C"

void sef_entry_load_record(EffectScheduler *r) {
  if (!r) return;
  EffectRequest &q = sefRequestBuffer;
  // The key and unit mode must be in place before sefLoadRequestBuffer runs, because
  // sefGetEntryScale reads them there.
  q.key = r->key;
  q.speed = r->speed;
  q.childSwitch = r->childSwitch;
  q.childMask = r->childMask;
  q.kept1 = r->kept1, q.kept2 = r->kept2;
  q.unitMode = r->unitMode;
  SefRequestFrames &b = sefRequestFrames;
  b.recordFlags = r->flags;
  // Set before the load below, which uses it to decide on the owner's joint 0 matrix.
  b.fieldFlag = r->flags & SEF_FLAG_FIELD;
  b.heightOverride = r->heightOverride;
  sefGetGroupCenter(&sefEntryTable.groupCentre.x, r->key, r->groupKey);
  sefLoadRequestBuffer(r->owner, r->secondActor, r->attachment, r->model, r->vector, r->callback,
                       (void *)(uintptr_t)(u32)r->word6, (r->flags & SEF_FLAG_MARKED_OWNER) ? 1 : 0);
  static s32 log = -1, lines = 0;
  // The environment is read on the first call only, and the log stops after 200 lines.
  if (log < 0) log = pc_env_flag("ZORV_PC_LOG_CAM") ? 1 : 0;
  if (!log || lines >= 200) return;
  ++lines;
  ZglVector at;
  sefGetPosition(&at, nullptr, SEF_PT_OWNER);
  pc_log("effect: record %d at (%.2f, %.2f, %.2f)", (int)(r - pcSefScheduler), at.x, at.y, at.z);
}

ZglVector sef_unit_vector(const ZglVector &v) {
  const f32 n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector stays zero instead of dividing by 0; sefGetDirMatrix relies on this to detect a
  // missing direction.
  if (n == 0.0f) return {0, 0, 0, 1.0f};
  return {v.x / n, v.y / n, v.z / n, 1.0f};
}
