// The 128 effect schedulers: one running effect each, with its placement,
// its 32 effect lines and the work of its devices. Field code and the
// script natives reach a scheduler only as one of these records.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game1/engine/math.h"

constexpr int SEF_SCHEDULERS = 128;
constexpr int SEF_LINES = 32;

// Scheduler flags the field and the script natives switch.
constexpr u32 SEF_F_REWIND = 0x1;
constexpr u32 SEF_F_FOLLOW = 0x2;
constexpr u32 SEF_F_CLIP = 0x10;
constexpr u32 SEF_F_LOOP = 0x20;
constexpr u32 SEF_F_MOTION = 0x80;
constexpr u32 SEF_F_NO_ATTACH = 0x400;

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
  const void *data;  // 0 inactive, 1 a line without data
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
  s32 stride;  // row length in 16-bit words
  s32 loopSound;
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
  const void *table;  // non-null while the scheduler is live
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
struct EffectContext {
  EffectRequest request;
};

extern "C" {
extern EffectScheduler _scheduler[SEF_SCHEDULERS];
extern EffectContext _battleData;
}

// The scheduler at that address, or null when it is none of the records.
EffectScheduler *sef_scheduler_at(uintptr_t address);
