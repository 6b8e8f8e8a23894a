// Where effects place things: the per-step table of the actors effects refer
// to (their joint matrices and points, effect flags and light rows), the
// frames of the stepped record's objects, the point codes of effect data,
// the random offset ranges and the direction frames.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

struct EffectScheduler;
struct ZorvActor;

constexpr s32 SEF_ENTRIES = 24, SEF_JOINTS = 32, SEF_LIGHT_ROWS = 16;
constexpr f32 SEF_ZERO_JOINT_Y = -10000.0f;  // a joint at exactly the origin is put far below
constexpr f32 SEF_INACTIVE_OWNER_Y = -20000.0f;
constexpr s32 SEF_KEY_PE320_008 = 0x140008;

enum : u8 { SEF_JOINT_PRESENT = 0x1, SEF_JOINT_ASKED = 0x80 };
enum : u16 { SEF_ENTRY_ATTACHMENT = 0, SEF_ENTRY_ACTOR = 1, SEF_ENTRY_OTHER = 2 };
constexpr u32 SEF_ENTRY_FLAGS_NONE = 8;  // what a missing entry answers

// Point codes.
enum : s32 {
  SEF_PT_CAMERA = 1,
  SEF_PT_LINKED = 16,
  SEF_PT_LINKED_PART = 17,
  SEF_PT_GROUP_CENTRE = 32,
  SEF_PT_OWNER = 64,
  SEF_PT_OWNER_JOINT = 65,
  SEF_PT_ATTACHMENT = 128,
  SEF_PT_ATTACHMENT_JOINT = 129,
  SEF_PT_ATTACHMENT_TOP = 161,
  SEF_PT_ATTACHMENT_GROUND = 162,
  SEF_PT_SECOND = 256,
  SEF_PT_SECOND_JOINT = 257,
  SEF_PT_WORD6_JOINT = 513,
  SEF_PT_WORD3_JOINT = 1025,
  SEF_PT_WORD4_JOINT = 2049,
  SEF_PT_WORD5_JOINT = 4097,
  SEF_PT_LAST = 8191,
};

struct alignas(16) SefEntry {
  ZglMatrix world[SEF_JOINTS];
  ZglMatrix local[SEF_JOINTS];
  ZglVector worldPoint[SEF_JOINTS];
  ZglVector localPoint[SEF_JOINTS];
  ZglVector lightOffset[SEF_LIGHT_ROWS];  // point minus joint 3
  ZglVector lightColour[SEF_LIGHT_ROWS];
  u8 rowCounters[SEF_LIGHT_ROWS];  // the stepped record's own actors' adds
  void *actor;
  u32 flags;
  f32 scale;
  u8 present[SEF_JOINTS];
  u16 kind;
  u16 rowsUsed;
  u16 overrideMark;
};

struct alignas(16) SefEntryTable {
  SefEntry entries[SEF_ENTRIES];
  ZglVector groupCentre;
  s32 count;
};

// The object slots of the stepped record, in request order.
enum : s32 {
  SEF_SLOT_OWNER,
  SEF_SLOT_SECOND,
  SEF_SLOT_ATTACHMENT,
  SEF_SLOT_WORD3,
  SEF_SLOT_WORD4,
  SEF_SLOT_WORD5,
  SEF_SLOT_WORD6,
  SEF_SLOTS
};

// The frames of the request in sefRequestBuffer (the request itself lives
// with the starts).
struct alignas(16) SefRequestFrames {
  ZglMatrix matrix[SEF_SLOTS];  // each object's world matrix, the identity for none
  ZglMatrix direction;          // +Z from the owner's joint 1 to the attachment's, flat
  void *objects[SEF_SLOTS];
  SefEntry *entries[SEF_SLOTS];  // the owner's null for a marked owner
  void *linkInstance;
  u32 recordFlags;
  u32 fieldFlag;
  f32 heightOverride;
};

// What placing a particle reads and writes of it.
struct alignas(16) SefParticleFrame {
  ZglMatrix matrix;        // rotation rows; row 3 written by the placing
  ZglMatrix rotation;      // its own rotation rows, before the orientation
  ZglMatrix orientation;   // kept between steps unless recomputed
  ZglMatrix startRotation; // flag 8's random start rotation
  ZglVector scale;
  ZglVector position;
  ZglVector angles;        // rotation angles (x, y, z)
  f32 zTurn[2];            // mode 0 turns about Z by their sum
  u32 flags;
  const ZglVector *partOffsets;  // part i's offset; null: none
  s32 partCount;
};
enum : u32 { SEF_PARTICLE_ORIENTED = 0x4, SEF_PARTICLE_RANDOM_START = 0x8, SEF_PARTICLE_JOINT_FRAME = 0x8000 };
struct SefParticleMotion;

// The running instance's optional extra transform.
struct alignas(16) SefGlobalTransform {
  ZglMatrix matrix;
  ZglVector scale;
  f32 factor;
  s32 active;
};

extern "C" {
extern SefGlobalTransform sefGlobalTransform;
extern const ZglMatrix *sefEntryLinkMatrix;  // the entry-link instance's matrix; null: none
extern SefEntryTable sefEntryTable;
extern SefRequestFrames sefRequestFrames;
extern ZglMatrix sefScratchMatrix;
extern ZglVector sefEntryScaleOffsetVector;
extern const ZglVector sefDirectionAxes[2];
extern s32 sefVectorMode;       // nonzero: joint codes give local points
extern s32 sefPointMotionFlag;  // nonzero: the attachment turns by the direction frame
extern const ZglVector *sefLinkedPoint;

// Every scheduler step: the table emptied and the used records' objects
// (and in battle the units' actors) registered.
void sefRebuildEntryTable(void);
// The actor's entry index; SEF_ENTRIES when the table is full (or no actor).
s32 sefRegisterEntry(void *actor, s32 kind);
void sefRegisterListEntries(void);
void sefUpdateEntryTransforms(void);
// Joint `joint` of the actor's motion package (times its world matrix when
// world is nonzero); 0 when there is no such joint.
s32 sefActorMulLocalMatrix(const ZorvActor *actor, s32 joint, ZglMatrix *out, s32 world);
s32 sefActorMulLocalVector(const ZorvActor *actor, s32 joint, ZglVector *out, s32 world);

void sefResetEntryFlags(void);
SefEntry *sefFindEntryById(const void *actor);
u32 sefGetEntryFlags(const void *actor);
s32 sefIsHitActor(const void *actor);
s32 sefEntryHasFlag2(const void *actor);
void sefOrEntryFlags(const void *actor, u32 bits);
void sefClearEntryFlags(const void *actor, u32 bits);
f32 sefGetEntryScale(const void *actor);

void sefLoadRequestBuffer(void *owner, void *second, void *attachment, void *w3, void *w4, void *w5, void *w6,
                          s32 markedOwner);
SefRequestFrames *sefGetBattleData(void);
s32 sefCopyRecordSlotVector(ZglVector *out, const void *actor, s32 joint);
s32 sefGetLinkedFlag(s32 index);
// Kind 0 attachment, 1 owner, 2-4 words 3-5, 5 second actor, 6 word 6.
s32 sefGetKindSlotVector(ZglVector *out, const void *object, s32 joint, s32 kind);
s32 sefGetKindVector(ZglVector *out, const void *object, s32 joint, s32 kind);
void sefGetKindMatrix(ZglMatrix *out, const void *object, s32 joint, s32 kind);
void sefGetKindMatrixSecondHalf(ZglMatrix *out, const void *object, s32 joint, s32 kind);
void sefGetPartMatrix(ZglMatrix *out, s32 code);

// The point of `code` plus `offset` (null: none); the matrix used or null.
const ZglMatrix *sefGetPoint(ZglVector *out, const ZglVector *offset, s32 code);
// sefGetPoint with the default offset when none is given; 97 and 98 read
// as 64; w = 1.
void sefGetPosition(ZglVector *out, const ZglVector *offset, s32 code);

void sefGetOfsRange(ZglVector *out, const ZglVector *range, s32 type);
void sefGetCirclePos(ZglVector *out, f32 radius);
void sefGetSpherePos(ZglVector *out, f32 radius);
void sefGetUnitDirection(ZglVector *out);
void sefGetCubePos(ZglVector *out, const ZglVector *size);
void sefGetCubePosBtm(ZglVector *out, const ZglVector *size);
void sefGetCubePosTop(ZglVector *out, const ZglVector *size);

// vector turned by the rotation of the object that `code` names; w kept.
void sefApplyPartTransform(ZglVector *out, const ZglVector *vector, s32 code);
// x row 0 + y row 1 + z row 2 + w (0, 0, 0, 1).
void sefApplyMatrixVector(ZglVector *out, const ZglMatrix *matrix, const ZglVector *vector);
// The rotation taking axes[0] to the normalised direction; 0 for a zero one.
s32 sefGetDirMatrix(ZglMatrix *out, const ZglVector *direction, const ZglVector *axes);
s32 sefSetSlotDirectionDefault(ZglMatrix *out, const ZglVector *direction);
s32 sefGetVecMatrix(ZglMatrix *out, const ZglVector *from, const ZglVector *to, const ZglVector *axes);
s32 sefSetSlotDirectionBetweenDefault(ZglMatrix *out, const ZglVector *from, const ZglVector *to);

// A point on a particle's part (negative: the particle itself), offset
// null: the part's position.
void sefTransformPartPoint(const SefParticleFrame *particle, ZglVector *out, s32 part, const ZglVector *offset);
// The particle placed (through the global transform when active) and out
// its part's point; the light scale (the transform's factor, else 1).
f32 sefPlacePart(SefParticleFrame *particle, ZglVector *out, s32 part);
void sefSetTransformRotation(SefParticleFrame *particle, s32 mode);
// The particle's orientation for its direction and rotation codes, then its
// matrix: its own rotation rows times the orientation.
void sefCalcLocalMatrix(SefParticleFrame *particle, const SefParticleMotion *motion, s32 directionCode,
                        s32 rotationCode, u32 flags);

// An effect light row on the actors near `point`.
void sefAccumulateEntryInfluence(const ZglVector *point, const ZglVector *colour, f32 radius);
// Battle: the rows onto the actors' effect light slots (three at most).
void sefRefreshEntryRows(void);
}

// The scheduler's step of one record: its words into the request buffer and
// the buffer loaded for its objects. With ZORV_PC_LOG_CAM the record's point
// is logged ("effect: record N at (x, y, z)", 200 lines a run at most).
void sef_entry_load_record(EffectScheduler *record);

// v's x, y, z made unit length, w 1; (0, 0, 0, 1) for a zero vector.
ZglVector sef_unit_vector(const ZglVector &v);
