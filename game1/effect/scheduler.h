// The 128 effect schedulers: one running effect each, with its placement,
// its 32 effect lines and the work of its devices; the context of the
// scheduler being stepped, the battle actors the effects touch and the
// reaction effects of hits. Field code and the script natives reach a
// scheduler only as one of these records.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game1/engine/math.h"

struct sActor;
struct sMapUnit;

constexpr int SEF_SCHEDULERS = 128;
constexpr int SEF_LINES = 32;
constexpr int SEF_BATTLE_ACTORS = 24;
constexpr s16 SEF_FRAME_LAST = 1022;  // the frame counter stays here

// Scheduler flags.
constexpr u32 SEF_F_REWIND = 0x1;  // the texture animations restart
constexpr u32 SEF_F_FOLLOW = 0x2;  // placed by the parent (actor or caster object)
constexpr u32 SEF_F_NO_DEPTH = 0x4;
constexpr u32 SEF_F_STEPPED = 0x8;  // cleared by each active step
constexpr u32 SEF_F_CLIP = 0x10;
constexpr u32 SEF_F_LOOP = 0x20;
constexpr u32 SEF_F_NOT_BUSY = 0x40;
constexpr u32 SEF_F_MOTION = 0x80;  // follow a null of the actor
constexpr u32 SEF_F_HOLD = 0x100;  // no new particles or lines: how the battle hides a standing effect
constexpr u32 SEF_F_BACKGROUND = 0x200;  // a status effect: freed the field way
constexpr u32 SEF_F_NO_ATTACH = 0x400;   // every emitter loops
constexpr u32 SEF_F_WITH_EMITTER = 0x800;
constexpr u32 SEF_F_OWN_MATRIX = 0x1000;
constexpr u32 SEF_F_ARENA_HIDDEN = 0x4000;  // shows arena group 0 again when its lines end

// Line-table keys and links.
constexpr u16 SEF_KEY_FRAME = 0x3FF;
constexpr u16 SEF_KEY_SOUND = 0x800;
constexpr u16 SEF_KEY_HIT_GATED = 0x1000;
constexpr u16 SEF_KEY_HIT = 0x2000;
constexpr u16 SEF_KEY_NOT_BUSY = 0x4000;
constexpr u16 SEF_LINE_TABLE_END = 0x8000;
constexpr u16 SEF_LINK_OPTIONAL = 0xFF00, SEF_LINK_SHOW = 0xFE00, SEF_LINK_HIDE = 0xFEFF;
// Line flags.
constexpr u16 SEF_LINE_OPENED = 0x1, SEF_LINE_SHOW = 0x10, SEF_LINE_HIDE = 0x20;
// The line's particles are carried by their own frames when drawn.
constexpr u16 SEF_LINE_OWN_MATRICES = 0x4;
// A line's data word for a line without data.
inline const void *const SEF_LINE_NO_DATA = (const void *)1;

// A start request, copied by value.
struct EffectRequest {
  void *actor;
  void *target;
  void *weapon;
  s16 actorKind;
  s16 targetKind;
  s16 actorId;
  s16 targetId;
  s16 eftNo;
  u16 reaction;
  u8 element;
  u8 reserved0;
  s16 unitFlags;
  s16 gameFlags;
  s16 options;
  s32 extra;
};
static_assert(sizeof(EffectRequest) == 36);
static_assert(offsetof(EffectRequest, actorKind) == 12);
static_assert(offsetof(EffectRequest, element) == 24);
static_assert(offsetof(EffectRequest, extra) == 32);

// One effect line: a track of the effect data and its emitter slots.
struct EffectLine {
  u8 instances[32];  // emitter index of each slot; 0xFF empty
  const void *data;  // 0 inactive, SEF_LINE_NO_DATA a line without data
  u16 key;
  s16 scheduler;
  s16 next;
  u16 flags;
  s16 stepped;
  u16 reserved0;
};
static_assert(sizeof(EffectLine) == 48);
static_assert(offsetof(EffectLine, data) == 32);
static_assert(offsetof(EffectLine, stepped) == 44);

// A device table's sequence cursor (sounds, specials, trails).
struct sSdvSeq {
  const s16 *table;  // null: the device is off
  const void *script;
  s32 frameCount;
  s32 row;
  s32 stride;     // row length in 16-bit words
  s32 loopSound;  // the sound playing for the effect
};
static_assert(sizeof(sSdvSeq) == 24);

struct SdvCameraChannel {
  s32 key;
  s32 frameCount;
  const s16 *keys;
};

// The camera keys: eye, target, lens and shake channels.
struct sSdvCamera {
  const void *selected;
  const void *script;
  u32 cleared;
  SdvCameraChannel channel[4];
};
static_assert(sizeof(sSdvCamera) == 60);

struct alignas(16) EffectScheduler {
  ZglMatrix world;
  ZglMatrix local;
  ZglVector position;
  ZglVector rotation;  // radians
  ZglVector scale;
  EffectLine lines[SEF_LINES];
  const void *table;  // the line table; non-null while the scheduler is live
  const void *script;
  u32 owner;  // the script object of a field effect
  void *actor;
  void *target;
  void *casterObject;  // the map unit the effect follows
  void *targetObject;
  sSdvSeq sound;
  sSdvCamera camera;
  sSdvSeq special;
  sSdvSeq trail;
  EffectRequest request;
  f32 param;
  u32 flags;
  s16 frame;
  s16 scriptSlot;
  s16 scriptTask;
  s16 loopFrame;
  s16 category;
  u8 visible;  // 0: not stepped, not shown
  u8 reactions;
  s16 delay;
  s16 index;
  s16 set;
  s16 mapper;
};
static_assert(offsetof(EffectScheduler, position) == 128);
static_assert(offsetof(EffectScheduler, lines) == 176);
static_assert(offsetof(EffectScheduler, table) == 1712);
static_assert(offsetof(EffectScheduler, sound) == 1740);
static_assert(offsetof(EffectScheduler, request) == 1872);
static_assert(offsetof(EffectScheduler, flags) == 1912);
static_assert(offsetof(EffectScheduler, visible) == 1926);
static_assert(sizeof(EffectScheduler) == 1936);

// The effect context of the step under way; it begins with the request.
struct alignas(16) EffectContext {
  EffectRequest request;
  ZglVector position;  // the work position
  void *casterObject;  // null unless one of the field's objects
  void *targetObject;
  ZglMatrix actorMatrix;
  ZglMatrix targetMatrix;
  ZglMatrix parentMatrix;
  s32 rotated;  // the scheduler has a rotation
  f32 param;
  f32 parentScale;  // length of the parent matrix's first row
  u32 flags;
  s32 follow;  // flag 0x2
};
static_assert(offsetof(EffectContext, request) == 0);

// An actor the effects of the battle touch.
struct alignas(16) EffectBattleActor {
  ZglVector light;  // accumulated effect light
  ZglVector lightColour;
  ZglVector lightPosition;
  sActor *actor;
  s16 kind;  // 1 the acting actor, 0 a target
  s16 lit;
  s16 hits;
  s16 unitId;
  s16 signals;  // sound signals
};

struct alignas(16) EffectBattleActors {
  EffectBattleActor entry[SEF_BATTLE_ACTORS];
  ZglVector centre;  // of the targets
  s32 count;
};

extern "C" {
extern EffectScheduler _scheduler[SEF_SCHEDULERS];
extern EffectContext _battleData;
extern EffectBattleActors _battleActor;
// The ring cursor of creation.
extern s32 _schridx;
// The scheduler being stepped, its script data, effect, script slot and task.
extern EffectScheduler *_nowScheduler;
extern const void *_nowScriptAdr;
extern s32 _nowEftNo;
extern s32 _nowScript, _nowEvent;
// Mirror the effect's z axis.
extern s32 _revDirZ;

void sefInitScheduler(void);
// The effect table `table` of script data `script` into scheduler `index`,
// or into a free one of the ring for -1; its index, or -1.
s32 sefCreateScheduler(const void *table, const EffectRequest *request, const ZglVector *position, const void *script,
                       s32 index);
s32 sefCreateScheduler2(const void *table, const EffectRequest *request, const ZglVector *position,
                        const void *script, s32 delay, s32 index);
// Loads the scheduler's lines from its line table (options bit 0: the
// optional lines too).
void sefInitEffectTbl(const void *lineTable, EffectScheduler *scheduler, s32 options);
// One step of every scheduler; non-zero while a busy one remains.
s32 sefExecScheduler(void);
void sefFreeScheduler(s32 index);
// Frees a scheduler the field way: its sound stopped, its script slot
// untouched. 0 for null or a dead one.
s32 sefFreeSchedulerCf(EffectScheduler *scheduler);
void sefDestroyScriptScheduler(s32 slot);
void sefDestroyScriptScheduler2(s32 slot, s32 task);
s32 sefIsDeadSchduler(s32 index);
f32 sefGetMatrixScale(const ZglMatrix *m);
// The centre of the battle actors that are targets (w 1).
ZglVector *sefCaclAllTarget(ZglVector *out);
void sefCreateBattleActorTbl(s32 eftNo);
// Starts the reaction effects of the context's request.
void sefCreateReactionEffect(void);
}

// The scheduler at that address, or null when it is none of the records.
EffectScheduler *sef_scheduler_at(uintptr_t address);
// The actor at that address, or null when it is none of the actor records.
sActor *sef_actor_at(const void *address);
// The field object at that address (a map unit), or null.
sMapUnit *sef_field_object_at(const void *address);
// The battle actor table's entry of an actor, or null.
EffectBattleActor *sef_battle_actor(const void *actor);
