// Effect memory: the block allocator over the effect arena and the memory
// slots with their loaders per mode. A slot's file is mapped into the image
// mapper of its number once its read is complete.
#include "game1/effect/effect_mem.h"

#include <cstdint>
#include <cstring>

#include "game1/effect/effect_internal.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/image_mapper.h"
#include "game1/effect/sef.h"
#include "platform/console/log.h"

namespace {

constexpr u32 CELL = 16;
constexpr s32 UNIT_BYTES = 2048;

// Built from the two globals on every use, so smInitilize must have run before a block is asked
// for.
CellPool pool() { return CellPool{pmcHead, nMemCell, CELL}; }

// The data keys the slots are mapped with.
s32 slot_key(int slot) {
  if (slot == SRS_SLOT_COMMON) return 3000;
  if (slot == SRS_SLOT_SHARED) return 3100;
  // The order of the tests matters: the party slots lie below the enemy's, and those below the
  // battle slot.
  if (slot < SRS_SLOT_ENEMY) return 2000;
  if (slot < SRS_SLOT_BATTLE) return 2100;
  if (slot == SRS_SLOT_BATTLE) return 3400;
  if (slot == SRS_SLOT_FIELD_COMMON) return 3500;
  return 3600;
}

struct MemState {
  u32 bytes[SRS_SLOTS];  // what the slot's read brought: its mapping walks no further
};
MemState ms;

u8 *data_of(sMemCell *c) { return (u8 *)(c + 1); }

void free_slot(int slot) {
  // The mapper points into the block, so it goes first. The loaded number is left to the caller.
  svDeleteImageMapper(slot);
  smFree(_srsMemRes.memory[slot]);
  _srsMemRes.memory[slot] = nullptr;
  _srsMemRes.pending[slot] = 0;
  ms.bytes[slot] = 0;
}

// A party member's three slots share the member's block.
void free_member(int member) {
  const int first = SRS_SLOT_PARTY + 3 * member;
  for (int k = 0; k < 3; ++k) svDeleteImageMapper(first + k);
  // Only the first slot's pointer is the block itself; the other two may point inside it and are
  // just cleared.
  smFree(_srsMemRes.memory[first]);
  for (int k = 0; k < 3; ++k) {
    _srsMemRes.memory[first + k] = nullptr;
    _srsMemRes.pending[first + k] = 0;
    _srsMemRes.loaded[first + k] = -1;
    ms.bytes[first + k] = 0;
  }
}

void free_field_slot(int slot) {
  free_slot(slot);
  _srsMemRes.loaded[slot] = -1;
  _srsMemRes.extra[slot - SRS_FIELD_SLOT] = 0;
}

void map_slot(int slot) {
  // Pending doubles as the owner id for these slots, so it is passed on before it is cleared; the
  // other slots are mapped with owner 0.
  const bool owned = (slot >= SRS_SLOT_PARTY && slot < SRS_SLOT_BATTLE) || slot >= SRS_FIELD_SLOT;
  sv_map_file(slot, owned ? _srsMemRes.pending[slot] : 0, _srsMemRes.memory[slot], ms.bytes[slot], slot_key(slot));
  _srsMemRes.pending[slot] = 0;
}

// A queued read of a pack into a slot: pending with the owner id, or
// cleared when the read cannot start. The read's result.
s32 queue_pack(int slot, void *at, u32 room, const char *name, s16 owner) {
  // Both are set before the read starts, because its completion is told to the slot. When it
  // cannot start, the block stays in the slot for the next load.
  _srsMemRes.memory[slot] = at;
  _srsMemRes.pending[slot] = owner;
  const s32 r = name ? srs_read(at, room, name, true, slot) : -1;
  if (r < 0) {
    _srsMemRes.pending[slot] = 0;
    ms.bytes[slot] = 0;
  }
  return r;
}

void *member_block(int member) {
  // A reference, so a new block is stored at once and used again by later loads until free_member;
  // after a failed allocation the next call tries again.
  void *&block = _srsMemRes.memory[SRS_SLOT_PARTY + 3 * member];
  if (!block) block = smAlloc(SRS_MEMBER_BYTES);
  return block;
}

// "#### ＣＦエフェクトメモリが足りません!!" (not enough field effect memory).
const char CF_MEMORY_FULL[] =
    "#### \xa3\xc3\xa3\xc6\xa5\xa8\xa5\xd5\xa5\xa7\xa5\xaf\xa5\xc8\xa5\xe1\xa5\xe2\xa5\xea\xa4\xac\xc2\xad\xa4\xea"
    "\xa4\xde\xa4\xbb\xa4\xf3!!";

s32 load_cf(const void *source, s32 n, s32 length) {
  s32 set = 0, category = 0;
  srsAnalyzeEftNo(n, &set, &category);
  // An effect of the common field pack needs no slot of its own; its category is the answer.
  if (category == SRS_CAT_FIELD_COMMON) return SRS_CAT_FIELD_COMMON;
  if (category < SRS_FIELD_SLOT || category >= SRS_SLOTS) {
    tracePrint("-- err category(%d) eft(%d)", category, n);
    tracePrint("-- err : eftNo is not cf load");
    return -1;
  }
  int slot = -1;
  // Runs on even after a free slot is found, since a later one may already hold effect n.
  for (int i = SRS_FIELD_SLOT; i < SRS_SLOTS; ++i) {
    if (_srsMemRes.memory[i] && _srsMemRes.loaded[i] == n) return 0;
    if (slot < 0 && !_srsMemRes.memory[i]) slot = i;
  }
  if (slot < 0) {
    tracePrint("-- err : eftNo is not cf load");
    return -1;
  }
  const char *name = nullptr;
  if (!source) {
    name = srsGetEffectName(n);
    if (!name) return 0;
    length = srsGetFileLen(name);
  }
  if (length <= 0) return -1;
  void *block = smAlloc(length);
  if (!block) {
    tracePrint("%s", CF_MEMORY_FULL);
    return -1;
  }
  s32 got = length;
  if (source) {
    memcpy(block, source, (size_t)length);
  } else {
    got = srs_read(block, sm_room_from(block), name, false, slot);
    if (got < 0) {
      smFree(block);
      return -1;
    }
  }
  // The slot is filled only now, so the failures above leave it free. The pending 1 is also the
  // owner id that map_slot passes on.
  _srsMemRes.memory[slot] = block;
  _srsMemRes.pending[slot] = 1;
  _srsMemRes.loaded[slot] = (s16)n;
  // A copy from memory does not pass through srs_read, so its byte count is noted here.
  if (source) ms.bytes[slot] = (u32)got;
  sresDataMapping();
  return got;
}

}  // namespace

extern "C" {

alignas(64) u8 _eftBuffer[EFT_BUFFER_BYTES];
sMemCell *pmcHead;
u32 nMemCell;
sMemInfo stMemInfo;
sSrsMemRes _srsMemRes;

void smInitilize(void *arena, s32 bytes) {
  CellPool p;
  zgl_cell_pool_init(p, arena, bytes, CELL);
  pmcHead = p.first;
  nMemCell = p.units;
  stMemInfo = sMemInfo{arena, nMemCell, 0, (nMemCell + 1) * CELL, 0, (nMemCell + 1) * CELL};
}

void *smAlloc(s32 bytes) {
  // The upper limit keeps the rounding below from passing INT32_MAX.
  if (bytes <= 0 || bytes > INT32_MAX - UNIT_BYTES) return nullptr;
  // Rounded up to 2048 bytes, then counted in cells of 16: 5000 bytes take 3 units, which are 384
  // cells or 6144 bytes.
  const u32 units = ((u32)bytes + UNIT_BYTES - 1) / UNIT_BYTES * (UNIT_BYTES / CELL);
  const CellPool p = pool();
  return zgl_cell_payload(p, zgl_cell_pool_alloc(p, units, false));
}

void smFree(void *data) { zgl_cell_pool_free(pool(), data); }

sMemCell *smPrintInfo(void) { return zgl_cell_pool_walk(pmcHead); }

void sresInitMemoryRes(void) {
  memset(&_srsMemRes, 0, sizeof _srsMemRes);
  // -1 stands for no effect; the zero from memset would read as number 0.
  for (s16 &l : _srsMemRes.loaded) l = -1;
  memset(&ms, 0, sizeof ms);
}

s32 sresLoadCommonMemory(void) {
  if (!_srsMemRes.memory[SRS_SLOT_COMMON]) {
    void *block = smAlloc(SRS_COMMON_BYTES);
    const s32 r = block ? srs_read(block, SRS_COMMON_BYTES, "esp/default.esp", false, SRS_SLOT_COMMON) : -1;
    if (r >= 0) {
      _srsMemRes.memory[SRS_SLOT_COMMON] = block;
      // The read was synchronous, so the pack is mapped at once without going through pending.
      sv_map_file(SRS_SLOT_COMMON, 0, block, (u32)r, slot_key(SRS_SLOT_COMMON));
    } else {
      smFree(block);
    }
  }
  // The names are read again on each call, cleared first so that nothing of an earlier list
  // remains. The return value is their size alone, whatever became of the default pack.
  memset(_loadEsdData, 0, sizeof _loadEsdData);
  const s32 names = srs_read(_loadEsdData, sizeof _loadEsdData, "seffect.esp", false, -1);
  return names < 0 ? 0 : names;
}

s32 sresLoadCfMemory(void) {
  if (_srsMemRes.memory[SRS_SLOT_FIELD_COMMON]) return 0;
  void *block = smAlloc(SRS_FIELD_COMMON_BYTES);
  // Out of memory also gives 0, the same answer as already loaded.
  if (!block) return 0;
  const s32 r = srs_read(block, SRS_FIELD_COMMON_BYTES, "esp/cf_def.esp", false, SRS_SLOT_FIELD_COMMON);
  if (r < 0) {
    // Left empty, so the next field start tries again.
    smFree(block);
    return r;
  }
  _srsMemRes.memory[SRS_SLOT_FIELD_COMMON] = block;
  sv_map_file(SRS_SLOT_FIELD_COMMON, 0, block, (u32)r, slot_key(SRS_SLOT_FIELD_COMMON));
  return r;
}

s32 sresLoadBattleData(sBattlePrm *cast) {
  // The field's packs give up their memory before the battle's blocks are taken, even when no cast
  // is given.
  for (int i = SRS_FIELD_SLOT; i < SRS_SLOTS; ++i) free_field_slot(i);
  free_slot(SRS_SLOT_FIELD_COMMON);
  if (!cast) return 0;
  s32 result = 0;
  for (int i = 0; i < 3; ++i) {
    const s16 id = cast->party[i];
    if (!id || !cast->partyPending[i]) continue;
    // Cleared whatever follows, so a member that fails is not tried again until the flag is set
    // anew.
    cast->partyPending[i] = 0;
    if (id > 150) continue;
    u8 *block = (u8 *)member_block(i);
    if (!block) continue;
    const int first = SRS_SLOT_PARTY + 3 * i;
    if (id >= 17 && id <= 32) {
      for (int k = 0; k < 3; ++k) {
        const int slot = first + k;
        // The parts lie one after another in the member's block; the third also gets what is left
        // up to its end.
        const u32 at = SRS_WEAPON_PART * (u32)k;
        // The old mapper must go before the read overwrites the bytes it points to.
        svDeleteImageMapper(slot);
        _srsMemRes.loaded[slot] = -1;
        const s32 effect = srsWeapon2EffectID(cast->weapon[i][k]);
        const char *name = effect > 0 ? srsGetEffectName2(effect) : nullptr;
        const u32 room = k < 2 ? SRS_WEAPON_PART : SRS_MEMBER_BYTES - at;
        result = queue_pack(slot, block + at, room, name, id);
        // Without an effect the name is null, queue_pack answers -1 and the number stays -1.
        if (result >= 0) _srsMemRes.loaded[slot] = (s16)effect;
      }
    } else {
      // The whole block holds one pack: the weapon parts' mappers would
      // point into it.
      for (int k = 1; k < 3; ++k) {
        svDeleteImageMapper(first + k);
        _srsMemRes.memory[first + k] = nullptr;
        _srsMemRes.pending[first + k] = 0;
        _srsMemRes.loaded[first + k] = -1;
      }
      svDeleteImageMapper(first);
      result = queue_pack(first, block, SRS_MEMBER_BYTES, srsGetComboName(id), id);
    }
  }
  for (int i = 0; i < 3; ++i) {
    const s16 id = cast->enemy[i];
    if (!id || !cast->enemyPending[i]) continue;
    cast->enemyPending[i] = 0;
    if (id >= 17 && id <= 32) continue;
    const int slot = SRS_SLOT_ENEMY + i;
    // A block from an earlier load is used again; memory is taken only when the slot is empty.
    void *block = _srsMemRes.memory[slot] ? _srsMemRes.memory[slot] : smAlloc(SRS_ENEMY_BYTES);
    if (!block) continue;
    svDeleteImageMapper(slot);
    result = queue_pack(slot, block, SRS_ENEMY_BYTES, srsGetComboName(id), id);
  }
  return result;
}

void sresFreeReloaderMemoryNo(s32 n) {
  if (n >= 0 && n < 3) {
    if (_srsMemRes.memory[SRS_SLOT_PARTY + 3 * n]) free_member(n);
  } else if (n >= 3 && n < 6) {
    // Numbers 3 to 5 become slots 11 to 13.
    free_slot(8 + n);
  }
}

// Releases what the battle and field loads brought; the common field pack goes only when `all` is
// set.
void sresFreeReloaderMemory(s32 all) {
  free_slot(SRS_SLOT_BATTLE);
  _srsMemRes.loaded[SRS_SLOT_BATTLE] = -1;
  for (int i = SRS_SLOT_ENEMY; i < SRS_SLOT_BATTLE; ++i) free_slot(i);
  for (int m = 0; m < 3; ++m) free_member(m);
  for (int i = SRS_FIELD_SLOT; i < SRS_SLOTS; ++i) free_field_slot(i);
  if (all) free_slot(SRS_SLOT_FIELD_COMMON);
}

void sresFreeMemoryRes(void) {
  sresFreeReloaderMemory(1);
  free_slot(SRS_SLOT_COMMON);
}

void sresDataMapping(void) {
  // map_slot clears pending, so a second call maps nothing twice.
  for (int i = 0; i < SRS_SLOTS; ++i)
    if (_srsMemRes.memory[i] && _srsMemRes.pending[i]) map_slot(i);
}

s32 srsFileLoadCf(s32, s32 n) { return load_cf(nullptr, n, 0); }
s32 srsMemoryLoadCf(const void *source, s32 n, s32 length) {
  if (!source) return -1;
  return load_cf(source, n, length);
}

}  // extern "C"

u32 sm_room_from(const void *p) {
  const u8 *a = (const u8 *)p;
  // An address anywhere inside a block's data will do, not just its start; a free block answers 0.
  for (sMemCell *c = pmcHead; c; c = c->next) {
    const u8 *d = data_of(c), *end = d + c->size * CELL;
    if (a >= d && a < end) return c->magic == SM_MAGIC_USED ? (u32)(end - a) : 0;
  }
  return 0;
}

void sres_note_read(int slot, u32 bytes) {
  if (slot >= 0 && slot < SRS_SLOTS) ms.bytes[slot] = bytes;
}

void sres_read_failed(int slot) {
  if (slot < 0 || slot >= SRS_SLOTS) return;
  pc_log("effect: the read into memory slot %d failed: nothing is mapped from it", slot);
  // With pending 0 sresDataMapping passes the slot over; its memory stays until the slot is freed.
  _srsMemRes.pending[slot] = 0;
  _srsMemRes.loaded[slot] = -1;
  ms.bytes[slot] = 0;
}

u32 sef_file_room(const void *script, const void *p) {
  const uintptr_t base = (uintptr_t)script, at = (uintptr_t)p;
  // Room is counted from the script, not from the block's start: with 2048 bytes from there, a p
  // 48 bytes on has 2000.
  const u32 room = sm_room_from(script);
  if (!room || at < base || at - base >= room) return 0;
  return room - (u32)(at - base);
}

const void *sef_file_at(const void *script, u32 offset, u32 bytes) {
  if (offset == 0 || offset == 0xFFFF || !script) return nullptr;
  // Offsets count 16-bit words: offset 10 is 20 bytes on.
  const void *p = (const u8 *)script + 2 * offset;
  return sef_file_room(script, p) >= bytes ? p : nullptr;
}
