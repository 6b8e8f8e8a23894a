// The 64 effect records: their ring allocation and release, the queries and
// setters other subsystems use on them, and the scheduler step that
// advances each record's time.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr s32 SEF_RECORD_COUNT = 64;
constexpr s32 SEF_RECORD_LINES = 32;
constexpr s32 SEF_TIME_CAP_FRAME = 1022;
constexpr s32 SEF_TIME_CAP_TICKS = 1020000;

enum : u32 {
  SEF_FLAG_STEP_BITS = 0x9,
  SEF_FLAG_FIELD = 0x2,
  SEF_FLAG_LOOP = 0x20,
  SEF_FLAG_UNCOUNTED = 0x40,
  SEF_FLAG_HIDDEN = 0x80,
  SEF_FLAG_CHILD = 0x100,
  SEF_FLAG_CAMERA = 0x200,
  SEF_FLAG_MARKED_OWNER = 0x400,
  SEF_FLAG_IDLE = 0x800,
  SEF_FLAG_DISABLED = 0x400000,
  SEF_FLAG_COUNTED = 0x2000000,
  SEF_FLAG_KEEP = 0x4000000,
  SEF_FLAG_LEADER = 0x8000000,
};

// One running effect. The header through `key` is laid out as the field
// resource slots' header, told apart by `kind`.
struct EffectScheduler {
  f32 position[4];
  f32 rotation[4];
  f32 scale[4];
  f32 tint[4];
  u32 kind;
  u32 flags;
  const void *table;  // non-null: in use
  const void *loadTag;
  void *owner;
  void *secondActor;
  void *attachment;
  void *model;
  void *vector;
  void *callback;
  s32 word6;
  s16 mapperIndex;
  u16 visible;
  f32 time;
  s32 key;
  f32 speed;
  u8 childSwitch;
  u8 pad0;
  u16 childMask;
  u16 kept1;
  u16 kept2;
  // The 32 effect-data lines and the sequence, shadow, alter, camera,
  // special and wind schedules, kept by the code that runs each.
  u8 linesAndSchedules[2520];
  f32 heightOverride;
  f32 cullRadius;
  u16 groupKey;
  u16 delay;
  u16 ownIndex;
  s8 restartFrame;
  u8 fileClass;
  s8 unitMode;
  u8 pad1[3];
};
static_assert(sizeof(void *) != 4 || sizeof(EffectScheduler) == 2672, "effect record size");
static_assert(offsetof(EffectScheduler, kind) == 64, "kind word after the four vectors");
static_assert(sizeof(void *) != 4 || offsetof(EffectScheduler, key) == 116, "header ends with the key");

// What the step asks of the effect code: the lines' run (the count
// still active), their reload from the record's table, whether a map object
// still names a free record, and the time scale (studio camera 2's).
// Unbound: the effect data lines run and load from the table; nothing names
// a record.
struct SefSchedulerCalls {
  s32 (*runLines)(EffectScheduler *record, s32 frame);
  void (*reloadLines)(EffectScheduler *record);
  bool (*namedByMapObject)(const EffectScheduler *record);
  f32 (*cameraTimeScale)(void);
};
void sef_scheduler_calls_bind(const SefSchedulerCalls &calls);
// A new record's lines loaded from its table.
void sef_scheduler_load_lines(EffectScheduler *record);

// The effects drawing with an image mapper freed (its file goes away).
void sef_release_mapper_records(s32 mapper);

extern "C" {
extern EffectScheduler pcSefScheduler[SEF_RECORD_COUNT];
extern s32 sefEffectRecordHead;
extern EffectScheduler *sefCameraOwnerRecord;
extern EffectScheduler *sefCurrentRecord;
extern void *sefCurrentOwner;
extern f32 sefTimeScale;
extern f32 sefStepScale;
extern f32 sefPointTimeScale;
extern u16 sefGroupKey;

s32 sefAllocScheduler(const void *table);
s32 sefAllocUnownedScheduler(const void *table);
void sefFreeScheduler(s32 index);
void sefFreeSchedulerCf(void *object);
void sefInitScheduler(void);
void sefDestroyRecordEffects(void *record, s32 keepDisabled);
void sefDestroyRecordEffectsClearFlag(void *record);
// The running instances of an effect key (-1: all, and the ring head back
// to 0) ended.
void sefKillEffect(s32 key);
// Every effect killed; the owner (a scene number) made current.
void sefSetCurrentOwner(s32 owner);
void *sefGetCurrentOwner(void);
void sefReleaseUnitRecords(void *owner, s32 all);
void sefReleaseRecordsOfOwner(void *owner);

s32 sefIsDeadSchduler(s32 index);
s32 sefIsFinishEffect(s32 key);
s32 sefIsFinishEffect2(s32 key);
s32 sefOwnerInUse(s32 key);
s32 sefOwnerPairInUse(void *owner, s32 key);
s32 sefOwnerGroupInUse(s32 key, s32 group);
s32 sefCountOwnerGroupRecords(s32 key, s32 group);
void sefClearOwnerGroupFlags(s32 key, s32 group, u32 bits);

void sefApplyRecordMode(void *owner, s32 key, s32 mode);
void sefSetOwnerFlags(s32 key, u32 flags);
void sefClearOwnerFlags(s32 key, u32 flags);
// An effect record bound to an actor (null record ignored), or to a field
// object record.
void sefSetRecordOwner(void *record, void *actor);
void sefSetRecordOwnerMarked(void *record, void *owner);
void sefSetRecordValues(void *record, void *model, void *vector, void *callback);
void sefSetRecordBlock(void *record, const f32 *vector);

// The image mapper of the key's file: rows 9-56 by key for a single file,
// 1-8 by file number for a pack, 0 for a resident key; -1 when not loaded.
s32 sefSearchMapperIndex(s32 key);

// The scheduler step over every record (null) or one record: 1 when some
// record counted as running.
s32 sefExecScheduler(EffectScheduler *only);
}
