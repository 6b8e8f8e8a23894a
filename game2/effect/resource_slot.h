// The field's particle resource slots: 192 slots, each a running particle
// effect of one to five emitters with their textures and one small-heap
// block of handle rings, run once a frame and released once empty.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "game2/effect/sef_engine.h"
#include "platform/console/types.h"

constexpr s32 SEF_RESOURCE_SLOTS = 192;
constexpr s32 SEF_SLOT_EMITTERS = 5;
constexpr s32 SEF_PARTICLE_IMAGE_ENTRIES = 22;
constexpr u32 SEF_PARTICLE_IMAGE_RECORD_BYTES = 4 + 12 * SEF_PARTICLE_IMAGE_ENTRIES;
constexpr u32 SEF_SLOT_FLAG_CREATED = 0x2, SEF_SLOT_FLAG_STOPPED = 0x80, SEF_SLOT_FLAG_DISABLED = 0x400000,
              SEF_SLOT_FLAG_PERSISTENT = 0x4000000;

struct ParticleEmitter {
  u32 texture[2];  // TEX0: low word, high word
  u16 *ring;
  f32 time;
  f32 delay;
  s32 lastSpawnFrame;
  u16 ringStart;
  u16 activeCount;
  u16 spawnWord;
  u16 pad;
};

// The header through `key` is the effect records' header, told apart by a
// nonzero kind word.
struct ParticleResourceSlot {
  f32 position[4];
  f32 rotation[4];
  f32 scale[4];
  f32 tint[4];
  u32 kindWord;
  u32 flags;
  const void *inUse;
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
  ZglMatrix matrix;
  ParticleEmitter emitters[SEF_SLOT_EMITTERS];
  u16 *cells;
  s32 ringSize;
  s32 emitterCount;
  s16 kind;
  u16 liveTotal;
};
static_assert(offsetof(ParticleResourceSlot, kindWord) == 64, "kind word after the four vectors");
static_assert(sizeof(void *) != 4 || offsetof(ParticleResourceSlot, key) == 116, "header ends with the key");

// An emitter's texture and palette image ids.
struct SefImagePair {
  u16 texture;
  u16 palette;
};

// TEX0 (low word, high word) of a texture and palette of the image mapper;
// false, `out` untouched, when either image item is missing.
bool sef_image_texture_word(s32 mapper, const SefImagePair &pair, u32 out[2]);

extern "C" {
extern ParticleResourceSlot sefResourceTable[SEF_RESOURCE_SLOTS];
extern s32 sefActiveCount;
extern f32 sefFloorHeight;

// The slot made for a particle key from its particle image record (at least
// SEF_PARTICLE_IMAGE_RECORD_BYTES); null when none was.
void *sefCreateKindResourceSlot(s32 key, const void *record, s32 kind, const f32 *position, const f32 *rotation,
                                const f32 *scale, s32 index);
void *sefCreateResourceSlot(s32 key, const SefImagePair *pairs, s32 kind, const f32 *position, const f32 *rotation,
                            const f32 *scale, s32 count, s32 index, f32 delayStep);
// One frame of one slot, or of every slot when null.
void sefRunEmitters(void *slot);
void sefReleaseCellSlot(void *slot);
void sefFreeSlotCells(ParticleResourceSlot *slot);
// -1: every slot.
void sefReleaseByKey(s32 key);
void sefResetAll(void);
void sefResetResourceTable(void);
void sefResetSlotRecords(void *slot, s32 disable);
void sefSetSlotFlags(s32 key, u32 bits);
void sefClearSlotFlags(s32 key, u32 bits);
void sefObjectSetFlags(void *slot, u32 bits);
void sefObjectClearFlags(void *slot, u32 bits);
void sefSetSlotTransform(void *slot, const f32 *position, const f32 *rotation, const f32 *scale);
ParticleResourceSlot *sefGetResourceSlot(s32 index);
s32 sefGetActiveCount(void);
// Rows from n on (below 64) for the persistent slots in use; the rows used.
s32 sefCollectPersistentSlots(SefSavedEffect *list, s32 n);
void sefNoOp(void);
}

// True for an address inside the slot table.
bool sef_is_resource_slot(const void *p);
