/*
 * Keeps single effect files in records of their own, loads them on request and takes records back
 * when slots or arena memory run short. A slot is free exactly when its record's data pointer is
 * null, and its record number is also its mapper number. srsLoadEffectSlot looks for the key,
 * finds room, fills the record and only then asks for the read; both ways of reclaiming end in
 * srsUnloadEffectSlot. The order of use comes from srsEffectStamp, raised for each new load and
 * each repeated request.
 */
#include "game2/effect/effect_slot.h"

#include <cstring>

#include "game2/effect/cell_memory.h"
#include "game2/effect/effect_file.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/load_queue.h"
#include "game2/effect/scheduler.h"
#include "game2/field/resource.h"
#include "platform/console/log.h"

namespace {

bool record_running(s32 key) { return sefIsFinishEffect2(key) == 0; }

const SrsSlotHooks kRecords = {sefGetCurrentOwner, record_running, sef_release_mapper_records};
SrsSlotHooks hooks = kRecords;

SrsRecord &slot_record(s32 slot) { return srsRecordTable[SRS_RECORD_SLOT0 + slot]; }

void *current_owner() { return hooks.currentOwner ? hooks.currentOwner() : nullptr; }

// Keys of 0 or below count as finished, so they never hold a slot back.
bool finished(s32 key) { return key <= 0 || !hooks.running || !hooks.running(key); }

s32 held_slot(s32 key) {
  for (s32 s = 0; s < SRS_SLOTS; ++s)
    if (slot_record(s).data && slot_record(s).key == key) return s;
  return -1;
}

}  // namespace

void srs_slot_hooks_bind(const SrsSlotHooks &h) {
  hooks.currentOwner = h.currentOwner ? h.currentOwner : kRecords.currentOwner;
  hooks.running = h.running ? h.running : kRecords.running;
  hooks.freeEffectsOfMapper = h.freeEffectsOfMapper ? h.freeEffectsOfMapper : kRecords.freeEffectsOfMapper;
}
const SrsSlotHooks &srs_slot_hooks(void) { return hooks; }

extern "C" {

u32 srsEffectStamp;
const s32 srsKeptEffectKeys[SRS_KEPT_KEYS] = {0x10000033, 0x10000035, 0x10000037, 0x10000021, 0x1000003F, 0x10000040};

s32 srsFindFreeEffectSlot(void) {
  for (s32 s = 0; s < SRS_SLOTS; ++s)
    if (!slot_record(s).data) return s;
  return -1;
}

// Gives the block back according to the record's storage; a caller's buffer is only forgotten. The
// mapper is not touched, so a slot whose file has been mapped goes through srsUnloadEffectSlot.
void srsFreeEffectSlot(s32 slot) {
  if (slot < 0 || slot >= SRS_SLOTS) return;
  SrsRecord &rec = slot_record(slot);
  if (rec.data) {
    if (rec.storage == SRS_STORAGE_ARENA)
      smFree(rec.data);
    else if (rec.storage == SRS_STORAGE_GAME_RES)
      GameResBlockFreeByBuffer((u32)(uintptr_t)rec.data);
  }
  rec = SrsRecord{};
}

void srsUnloadEffectSlot(s32 slot) {
  if (slot < 0 || slot >= SRS_SLOTS) return;
  // The mapper's items point into the slot's data, so they are dropped before the block goes.
  svDeleteImageMapper(SRS_RECORD_SLOT0 + slot);
  srsFreeEffectSlot(slot);
}

// Finds the lowest stamp, with the SRS_RECORD_STAMP record holding the minimum so far. Slots that
// are pending, still running or outside the arena are passed over. With stamps 7, 3 and 3 in slots
// 0 to 2, slot 2 goes.
s32 srsEvictEffectSlot(void) {
  srsRecordTable[SRS_RECORD_STAMP].stamp = 0xFFFFFFFFu;
  s32 best = -1;
  for (s32 s = 0; s < SRS_SLOTS; ++s) {
    const SrsRecord &rec = slot_record(s);
    if (!rec.data || rec.mappingPending || rec.storage != SRS_STORAGE_ARENA || !finished(rec.key)) continue;
    // Of equal stamps the later slot goes.
    if (rec.stamp <= srsRecordTable[SRS_RECORD_STAMP].stamp) {
      srsRecordTable[SRS_RECORD_STAMP].stamp = rec.stamp;
      best = s;
    }
  }
  if (best >= 0) srsUnloadEffectSlot(best);
  return best;
}

CellHead *srsEvictEffectSlotsForSize(s32 bytes) {
  for (;;) {
    // A count of 0 asks for any free cell.
    if (CellHead *c = smFindFree(bytes > 0 ? bytes : 1)) return c;
    // Each pass empties one slot, so the loop ends at the latest when no slot qualifies.
    if (srsEvictEffectSlot() < 0) return nullptr;
  }
}

s32 srsIsEffectKeyListed(s32 key) {
  for (s32 k : srsKeptEffectKeys)
    if (k == key) return 1;
  return 0;
}

// Stamps play no part here, and the keys in srsKeptEffectKeys survive, which they do not in
// srsEvictEffectSlot.
void srsReleaseOtherOwnerEffectSlots(void) {
  void *owner = current_owner();
  for (s32 s = 0; s < SRS_SLOTS; ++s) {
    const SrsRecord &rec = slot_record(s);
    if (rec.data && !rec.mappingPending && rec.storage != SRS_STORAGE_CALLER && rec.owner != owner &&
        !srsIsEffectKeyListed(rec.key) && finished(rec.key))
      srsUnloadEffectSlot(s);
  }
}

void srsReleaseEffectRecords(void) {
  for (s32 s = 0; s < SRS_SLOTS; ++s)
    if (slot_record(s).data) srsUnloadEffectSlot(s);
}

void sresInitMemoryRes(void) {
  srsEffectStamp = 0;
  memset(srsRecordTable, 0, sizeof srsRecordTable);
}

s32 srsLoadEffectSlot(void *buffer, u32 bytes, s32 key, s32 mode) {
  if (key == 0) return -1;
  s32 load_class = -1;
  srsAnalyzeEftNo(key, nullptr, &load_class);
  if (load_class != SRS_LOAD_SINGLE) return -1;
  void *owner = current_owner();
  if (const s32 s = held_slot(key); s >= 0) {
    slot_record(s).owner = owner;
    slot_record(s).stamp = ++srsEffectStamp;
    return 0;
  }
  const s32 prefix = effect_key_fields(key).prefix;
  const char *name = srsGetEffectName(key);
  // The length is known before anything is reclaimed, so a missing file costs no loaded effect.
  const s32 len = srsGetFileLen(name);
  if (len <= 0) return -1;
  if (buffer && (u32)len > bytes) {
    pc_log("effect: %s is %d bytes, more than its buffer of %u bytes: not read", name, len, bytes);
    return -1;
  }
  s32 slot = srsFindFreeEffectSlot();
  if (slot < 0 || (!buffer && !smFindFree(len))) {
    if (prefix == 1 || prefix == 2) {
      srsReleaseOtherOwnerEffectSlots();
      slot = srsFindFreeEffectSlot();
      if (slot < 0) return -2;
    } else {
      // Until the arena has room and a slot is free: room alone frees no slot.
      while (srsEvictEffectSlotsForSize(buffer ? 0 : len) && srsFindFreeEffectSlot() < 0 && srsEvictEffectSlot() >= 0) {
      }
      slot = srsFindFreeEffectSlot();
      if (slot < 0) {
        sefSetLoadQue(key, mode);
        return -2;
      }
    }
  }
  SrsRecord &rec = slot_record(slot);
  rec = SrsRecord{};
  if (buffer) {
    rec.data = (u8 *)buffer;
    rec.storage = SRS_STORAGE_CALLER;
    rec.room = bytes;
  } else {
    u8 *data = (u8 *)smAlloc(len);
    u8 storage = SRS_STORAGE_ARENA;
    // Only prefix 1 may fall back on game resource memory; the storage value later sends the block
    // back there.
    if (!data && prefix == 1) {
      data = (u8 *)(uintptr_t)GameResBufferAlloc(len);
      storage = SRS_STORAGE_GAME_RES;
    }
    if (!data) {
      if (prefix == 0) sefSetLoadQue(key, mode);
      return -2;
    }
    rec.data = data;
    rec.storage = storage;
    rec.owner = owner;
    rec.loadMode = mode;
    rec.size = len;
    rec.room = (u32)len;
  }
  rec.stamp = ++srsEffectStamp;
  // Set before the read is requested: while it stands, eviction and the release by owner both
  // leave the slot alone.
  rec.mappingPending = 1;
  rec.key = key;
  if (srsLoadEffectData(rec.data, key) < 0) {
    srsFreeEffectSlot(slot);
    return -1;
  }
  return 1;
}

}  // extern "C"
