// Starting effects: battle starts by request, field starts by key at a
// position, the key aliases and canonical keys, the loads that register
// effect handles, and the area spawns that scatter copies of an effect over
// a box for a number of frames.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct EffectScheduler;

// A battle start's request; battle callers zero it and set the key to
// (group & 0xFFFFFF) << 12 | number.
struct EffectRequest {
  void *firstActor;  // source and owner
  void *secondActor;
  void *attachment;
  void *model;
  void *vector;
  void *callback;
  s32 word6;
  s32 key;    // <= 0 starts nothing
  f32 speed;  // 0: 1.0
  u8 childSwitch;
  u8 pad0;
  u16 childMask;
  u16 kept1;
  u16 kept2;
  s8 unitMode;
  u8 pad1[3];
  s32 extra[2];  // copied with the rest, read by nothing
};
static_assert(sizeof(void *) != 4 || sizeof(EffectRequest) == 56, "request size");
static_assert(sizeof(void *) != 4 || offsetof(EffectRequest, key) == 28, "key word at byte 28");

constexpr s32 SEF_SPAWN_SLOTS = 32;

// One area spawn.
struct EffectSlot {
  f32 centre[4];
  f32 extent[4];  // each copy's scale
  f32 size[4];    // the box the copies are scattered in
  s32 key;        // 0: free
  f32 angle;      // of the box about Y
  u16 duration;
  u16 framesDone;
  u16 perFrame;
  u16 coarse;
};

// Keys the starts treat apart.
constexpr s32 SEF_KEY_CE200_900 = 0x100C8384, SEF_KEY_CE200_901 = 0x100C8385, SEF_KEY_CE200_939 = 0x100C83AB;
constexpr s32 SEF_KEY_CE200_906 = 0x100C838A, SEF_KEY_CE200_908 = 0x100C838C, SEF_KEY_CE000_053 = 0x10000035;

extern "C" {
extern EffectRequest sefRequestBuffer;
extern const void *sefCurrentLoadTag;
extern EffectSlot sefEffectSlots[SEF_SPAWN_SLOTS];

s32 sefCreateEffect(const EffectRequest *request);
s32 sefStartEffectAtPosition(const EffectRequest *request, const f32 *position);
// The record's index, -1 when none was free (or the key <= 0), 0 when the
// key has no record, or a group start's group index.
s32 sefStartEffect(const EffectRequest *request, const f32 *position);
s32 sefCreateScheduler(const void *entry, const EffectRequest *request, const f32 *position, const void *loadTag,
                       s32 index);
s32 sefCreateScheduler2(const void *entry, const EffectRequest *request, const f32 *position, const void *loadTag,
                        s32 delay, s32 index, s32 counted);

// The field record (or resource slot) started, null when none was.
void *sefCreateEffectCf2(s32 key, const f32 *position, const f32 *rotation, const f32 *scale, s32 index);
void *sefCreateEffectCf(s32 key, const f32 *position, const f32 *rotation);
void *sefSpawnEffectRecordByCode(const char *name, const f32 *position, const f32 *rotation, const f32 *scale);
// Owned by the request's first actor.
void *sefSpawnOwnedEffect(const EffectRequest *source, const f32 *position, const f32 *rotation, const f32 *scale);
// Stops and frees a field effect; null is ignored.
void sefDeleteEffectCf(void *effect);

s32 sefResolveEffectAlias(s32 key);
s32 sefCanonicalEffectId(s32 key);

// The load's result (> 0 loaded, -2 queued), 0 for a key <= 0.
s32 sefStartEffectKey(void *fileData, s32 key, s32 mode);
s32 sefStartEffectKeyDefault(void *fileData, s32 key);
void sefLoadEffectCfName(void *fileData, const char *name);
void sefLoadEffect(s32 key);

void sefSpawnEffect(s32 key, const f32 *position, const f32 *extent, const f32 *size, f32 angle, s32 count);
void sefSpawnEffectById(s32 key, const f32 *position, const f32 *extent, const f32 *size, f32 angle, s32 count);
void sefSpawnEffectByName(const char *name, const f32 *position, const f32 *extent, const f32 *size, f32 angle,
                          s32 count);
void sefUpdateEffectSlots(void);
void sefResetEffectSlots(void);
}
