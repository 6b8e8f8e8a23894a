// The 48 effect slots: single effect files loaded on demand into records
// 9-56, found again by key, and reclaimed when slots or memory run out (the
// least recently used finished "pe" slot first; for "ce" and "ee" every
// finished slot of another owner).
#pragma once
#include "common/effect/cell_pool.h"
#include "platform/console/types.h"

// What the slots ask of the effect records: the current owner, whether an
// effect key still runs, and the freeing of the effects drawing with a
// mapper. The effect records answer what a binding leaves null.
struct SrsSlotHooks {
  void *(*currentOwner)(void);
  bool (*running)(s32 key);
  void (*freeEffectsOfMapper)(s32 mapper);
};
void srs_slot_hooks_bind(const SrsSlotHooks &hooks);
const SrsSlotHooks &srs_slot_hooks(void);

constexpr s32 SRS_KEPT_KEYS = 6;

extern "C" {
extern u32 srsEffectStamp;
extern const s32 srsKeptEffectKeys[SRS_KEPT_KEYS];

// Loads `key`'s file into a slot (into the caller's `buffer` of `bytes`
// when given): 1 read started, 0 already held (owner and stamp refreshed),
// -1 key 0, not single, file missing or longer than the buffer, -2 no room
// now ("pe" keys wait in the load queue).
s32 srsLoadEffectSlot(void *buffer, u32 bytes, s32 key, s32 mode);
s32 srsFindFreeEffectSlot(void);
void srsFreeEffectSlot(s32 slot);
void srsUnloadEffectSlot(s32 slot);
s32 srsEvictEffectSlot(void);
// Evicts until the arena has a cell for `bytes`: that cell, or null.
CellHead *srsEvictEffectSlotsForSize(s32 bytes);
s32 srsIsEffectKeyListed(s32 key);
void srsReleaseOtherOwnerEffectSlots(void);
void srsReleaseEffectRecords(void);
void sresInitMemoryRes(void);
}
