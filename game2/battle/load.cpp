/*
 * Brings a battle's files into heap blocks and hands out their addresses. Each unit key gets a
 * slot in dataSlotPool, and a set is loaded in two passes: the first measures the files into their
 * records, the second queues reads that advance the owner's cursor. Queued reads raise
 * ov01CdPendingCount and dataNBreadCB lowers it again, so an address obtained here points at
 * finished data once dataCdSync gives 0. dataFileInit has to run first, since it sets up the heap
 * and clears the pools and the loader's state. The rest picks action file names from the battle's
 * situation and runs a small table of drawable objects.
 */
#include "game2/battle/load.h"

#include <cstdio>
#include <cstring>

#include "common/battle/battle_common.h"
#include "common/engine/cd_within.h"
#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/battle/heap.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/unit.h"
#include "game2/data_folders.h"
#include "game2/effect/load_queue.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_work.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// Raised in queue_read just before a request is issued and lowered in dataNBreadCB when a read
// ends or fails. Both places that lower it stop at zero.
PC_OVL_BSS(01) s32 ov01CdPendingCount;
PC_OVL_BSS(01) BattleDataSlot dataSlotPool[DATA_SLOTS];
PC_OVL_BSS(01) BattleStreamSlot dataStreamPool[DATA_STREAMS];
PC_OVL_BSS(01) DataEntryBlock dataEntryBlock;
PC_OVL_BSS(01) DataObj dataObjTable[DATA_OBJS];
}

namespace {

// The mechs, 11 to 15, are the upper part of the party range, so a test against PARTY_KEY_LAST
// includes them. Keys above 140 are neither party nor enemy, yet they use the party's slots.
constexpr s32 PARTY_KEY_LAST = 15, MECH_KEY_FIRST = 11, ENEMY_KEY_FIRST = 16, ENEMY_KEY_LAST = 140;
// Part motions follow the unit motions in the same name table: model 5 uses row 143 + 5 = 148.
constexpr s32 PART_MOTION_ROW = 143;
constexpr s32 SE_BANK = 2;
constexpr u32 PATH_BYTES = 160;
// The slot number travels in the low byte of the read tag, so this must not exceed 256.
constexpr s32 PENDING_READS = 64;
// Tags of this loader's queued reads: the kind byte no counted load uses.
constexpr s32 READ_TAG_KIND = 0x7F00;
// BattleEntry fields the loader reads.
constexpr u32 ENTRY_HP_MAX_AT = 2, ENTRY_FLAGS_AT = 28, ENTRY_HP_AT = 92, ENTRY_KEY_AT = 98, ENTRY_PARTS_AT = 116,
              ENTRY_SECOND_KEY_AT = 144;
constexpr u32 PROGRESS_FLAG_401 = 401;

// The order matters: a record's index in DataModelSet selects its extension here, a resident
// header lists its addresses in the same order, and dataStreamOpen takes the first two for a map.
const char *const kModelExt[DATA_MODEL_FILES] = {".pxy", ".txy", ".zhr", ".epf"};

// A queued read in flight: its record (marked missing when it fails).
struct PendingRead {
  // Set when the read is counted, not when the slot is chosen, and cleared by dataNBreadCB. While
  // it is set, rec must stay valid, because a failing read writes to it.
  bool used;
  // May be null, as for dataFileLoadNB; a failure is then logged and nothing else is marked.
  DataFileRecord *rec;
  char path[PATH_BYTES];
};

struct LoadState {
  PendingRead pending[PENDING_READS];
  // Allocated at the first think script and reused by later ones, each overwriting the one before.
  u8 *think;
  DataFileRecord stat, face, sePrj, seVsf;
  u8 *cdArena;
  char shared[PATH_BYTES];  // the action paths' one buffer
  u32 saidNoArena;          // once per battle: a unit without its arena
};
// dataFileInit clears it as a whole without freeing the blocks it points to, as the heap is set up
// anew right after.
LoadState ld;

bool is_enemy(s32 key) { return key >= ENEMY_KEY_FIRST && key <= ENEMY_KEY_LAST; }
bool is_mech(s32 key) { return key >= MECH_KEY_FIRST && key <= PARTY_KEY_LAST; }

// Copies the bytes instead of casting the pointer, because fields need not be aligned for their
// type: the 4-byte maximum HP sits at offset 2.
s32 entry_s16(const u8 *e, u32 at) {
  s16 v;
  memcpy(&v, e + at, 2);
  return v;
}
s32 entry_s32(const u8 *e, u32 at) {
  s32 v;
  memcpy(&v, e + at, 4);
  return v;
}

// The designer folder + the rest; false (said) when there is none or it is
// too long.
bool designer_path(char *out, const char *format, const char *rest) {
  const char *folder = data_folder(DATA_FOLDER_BATTLE);
  if (!folder[0]) return false;
  if (snprintf(out, PATH_BYTES, format, folder, rest) >= (int)PATH_BYTES) {
    pc_log("battle: the path %s%s is too long: not read", folder, rest);
    return false;
  }
  return true;
}

// Works on a local copy of the name, which must fit PATH_BYTES with its terminator. A null or
// longer path gives -1, which dataFileSlotLoad turns into a size of 0.
s32 file_size(const char *path) {
  char name[PATH_BYTES];
  if (!path || snprintf(name, sizeof name, "%s", path) >= (int)sizeof name) return -1;
  return zglCdGetFileSize(name);
}

// Queues a read counted until it ends into `area` bytes; false (said) when
// it cannot be.
bool queue_read(const char *path, void *dst, u32 area, DataFileRecord *rec) {
  s32 slot = -1;
  for (s32 i = 0; i < PENDING_READS && slot < 0; ++i)
    if (!ld.pending[i].used) slot = i;
  if (slot < 0) {
    pc_log("battle: %d reads are in flight already: %s not read", PENDING_READS, path);
    return false;
  }
  // The request carries this slot in its tag: slot 5 gives 0x7F05, from which dataNBreadCB
  // recovers the kind 0x7F00 and the index 5. The previous tag is put back afterwards so that
  // other reads keep theirs.
  PendingRead &p = ld.pending[slot];
  s32 size = 0;
  const s32 tag = zglCdReadTag;
  zglCdSetReadTag(READ_TAG_KIND | slot);
  // Counted before it is asked: the first read of an idle drive starts at once.
  const auto count = [](void *context, s32) {
    PendingRead *r = (PendingRead *)context;
    r->used = true;
    ++ov01CdPendingCount;
    return true;
  };
  // used stays false here; the count callback sets it together with the counter, so a request that
  // ends before being counted leaves the slot free and the counter untouched.
  p = {false, rec, {}};
  snprintf(p.path, sizeof p.path, "%s", path);
  const s32 r = zgl_cd_queue_within(zgl_cd_within_calls(), path, dst, area, (void *)dataNBreadCB, &size, count, &p);
  zglCdSetReadTag(tag);
  // A refusal is the one result that takes the count back here, because no callback will lower it.
  // The check against zero keeps the counter from going negative.
  if (r == CD_WITHIN_REFUSED) {
    p.used = false;
    if (ov01CdPendingCount > 0) --ov01CdPendingCount;
  }
  if (r == CD_WITHIN_TOO_BIG)
    pc_log("battle: %s is %d bytes, more than its block of %u bytes: not read", path, (int)size, area);
  else if (r < 0)
    pc_log("battle: %s cannot be read", path);
  else
    pc_log("battle: reading %s (%d bytes)", path, (int)r);
  return r >= 0;
}

// Arena and cursor both start at the block. A null block gets zero bytes, so later loads find no
// room in it and write nothing.
DataOwner owner_of(u8 *block, u32 bytes) { return {block, block, block ? bytes : 0}; }

void clear_set(DataModelSet &s) { memset(&s, 0, sizeof s); }

// Measures (pass 0) or loads (pass 1) the four model files of `base`.
s32 model_files(DataModelSet &set, const char *base, DataOwner *owner, s32 pass) {
  // Pass 1 relies on the sizes that pass 0 left in the same records, so the set must not be
  // cleared between the two. A base that is null or too long passes a null path, which measures as
  // 0 and is then skipped.
  s32 total = 0;
  for (s32 i = 0; i < DATA_MODEL_FILES; ++i) {
    char path[PATH_BYTES];
    const bool named = base && snprintf(path, sizeof path, "%s%s", base, kModelExt[i]) < (int)sizeof path;
    total += dataFileSlotLoad(&set.file[i], named ? path : nullptr, owner, pass);
  }
  return total;
}

// The four files of a set the field holds already: its resource block
// starts with the header of the addresses its files were placed at.
bool resident_set(DataModelSet &set, s32 id) {
  // The header holds four 32-bit addresses at offsets 0, 4, 8 and 12. No read is queued, the sizes
  // stay 0 and the memory belongs to the resource, not to the slot's owner.
  const u8 *found = (const u8 *)ov01LookupNonHeap(id);
  if (!found) return false;
  clear_set(set);
  for (s32 k = 0; k < DATA_MODEL_FILES; ++k) {
    u32 at;
    memcpy(&at, found + 4 * k, 4);
    set.file[k].address = (u8 *)(uintptr_t)at;
  }
  set.file[0].id = id;
  return true;
}

// An enemy's set takes a heap block of exactly its measured size.
bool enemy_block(BattleDataSlot *slot, s32 bytes) {
  // Nothing to load counts as success and leaves the owner alone. Otherwise the new block replaces
  // the slot's owner, so an enemy's model set and its motion lie in separate blocks and the owner
  // describes the latest one.
  if (bytes <= 0) return true;
  u8 *block = (u8 *)ov01HeapAlloc((u32)bytes);
  if (!block) {
    pc_log("battle: no %d-byte block for unit %d's files: it goes without them", (int)bytes, (int)slot->key);
    slot->owner = owner_of(nullptr, 0);
    return false;
  }
  slot->owner = owner_of(block, (u32)bytes);
  return true;
}

// A model set from its base name into `set` of the slot: measure, then load.
void load_model_set(BattleDataSlot *slot, DataModelSet &set, s32 id, const char *base) {
  // The id is stored before the block is requested, so it stays set even when an enemy gets no
  // block. The callers compare this id first and will not try the same set again until the slot is
  // cleared.
  clear_set(set);
  set.file[0].id = id;
  DataOwner measure{};
  const s32 bytes = model_files(set, base, &measure, 0);
  if (is_enemy(slot->key) && !enemy_block(slot, bytes)) return;
  model_files(set, base, &slot->owner, 1);
  set.file[0].id = id;
}

// slot is used just for enemies, who get a block of the measured size; others load at the cursor
// of owner, and slot may then be null. The row is noted at the end even if the read was not
// queued, which is why callers also check the address before treating the motion as loaded.
void load_motion(DataFileRecord &rec, s32 row, const char *stem, DataOwner *owner, bool enemy, BattleDataSlot *slot) {
  char rest[PATH_BYTES], path[PATH_BYTES];
  memset(&rec, 0, sizeof rec);
  if (!stem || snprintf(rest, sizeof rest, "mot\\%s.zap", stem) >= (int)sizeof rest || !designer_path(path, "%s%s", rest))
    return;
  const s32 bytes = dataFileSlotLoad(&rec, path, owner, 0);
  if (enemy && !enemy_block(slot, bytes)) return;
  dataFileSlotLoad(&rec, path, enemy ? &slot->owner : owner, 1);
  rec.id = row;
}

void unit_arena(BattleDataSlot *slot, s32 key) {
  // Enemies are left out because their blocks are sized per set by enemy_block. An arena already
  // held is kept, so loading a unit again does not allocate twice.
  if (slot->owner.arena || is_enemy(key)) return;
  const s32 file = unitFileIdGet(key);
  // When the unit's own model files are already resident they are used in place, so the arena can
  // be the resident size.
  u32 bytes = file && ov01LookupNonHeap(file) ? UNIT_ARENA_RESIDENT_BYTES : UNIT_ARENA_BYTES;
  if (is_mech(key)) bytes += MECH_ARENA_EXTRA;
  u8 *block = (u8 *)ov01HeapAlloc(bytes);
  // One reclaim and one retry. The slot being filled has no arena yet, so dataSlotReclaim passes
  // over it and cannot clear it.
  if (!block && dataSlotReclaim(bytes)) block = (u8 *)ov01HeapAlloc(bytes);
  if (!block) {
    if (pc_log_first(&ld.saidNoArena))
      pc_log("battle: no %u-byte arena for unit %d even after reclaiming: it goes without its files", bytes,
             (int)key);
    return;
  }
  slot->owner = owner_of(block, bytes);
  // Party arenas are marked kept so that a later shortage does not take them. dataSlotFlagSet
  // looks the slot up by key, so the key must already be stored, as dataUnitFileGet does. Keys
  // above 140 stay reclaimable.
  if (key <= PARTY_KEY_LAST) dataSlotFlagSet(key);
}

// Party keys outside the enemies' range: slots 0-7; enemies 8-10.
BattleDataSlot *slot_range(s32 key, s32 *count) {
  *count = is_enemy(key) ? DATA_SLOTS - DATA_PARTY_SLOTS : DATA_PARTY_SLOTS;
  return is_enemy(key) ? &dataSlotPool[DATA_PARTY_SLOTS] : dataSlotPool;
}

// Units of both sides with their battle records.
template <class F>
void each_entry(F f) {
  // Empty places in the unit table and units without a battle record are skipped, so f never
  // receives null.
  BattleUnit **units = nullptr;
  const s32 n = unitTblGet(2, &units);
  for (s32 i = 0; i < n && units; ++i) {
    const u8 *e = units[i] ? unitEntryGet(units[i]) : nullptr;
    if (e) f(units[i], e);
  }
}

// Both ends are included. Units that are out of action still count, because the key alone is
// tested.
bool key_present(s32 lo, s32 hi) {
  bool found = false;
  each_entry([&](BattleUnit *, const u8 *e) {
    const s32 k = entry_s16(e, ENTRY_KEY_AT);
    if (k >= lo && k <= hi) found = true;
  });
  return found;
}

// The body category is the low two bits of the entry's flags, so it ranges from 0 to 3.
bool enemy_of_body(s32 category) {
  bool found = false;
  each_entry([&](BattleUnit *, const u8 *e) {
    if (is_enemy(entry_s16(e, ENTRY_KEY_AT)) && (entry_s16(e, ENTRY_FLAGS_AT) & 3) == category) found = true;
  });
  return found;
}

// The quarter is rounded down by integer division: with a maximum of 1003 the limit is 250, so 250
// HP is low and 251 is not. Enemies never qualify.
bool hp_low(BattleUnit *u, const u8 *e) {
  return !unit_out_of_action(u) && entry_s16(e, ENTRY_KEY_AT) >= 1 && entry_s16(e, ENTRY_KEY_AT) <= PARTY_KEY_LAST &&
         entry_s32(e, ENTRY_HP_AT) <= entry_s32(e, ENTRY_HP_MAX_AT) / 4;
}

// With other set, it asks about every party member except key; otherwise about key alone.
bool member_low(s32 key, bool other) {
  bool found = false;
  each_entry([&](BattleUnit *u, const u8 *e) {
    const s32 k = entry_s16(e, ENTRY_KEY_AT);
    if ((other ? k != key : k == key) && hp_low(u, e)) found = true;
  });
  return found;
}

// The result points into ld.shared and is overwritten by the next successful lookup, so a caller
// who needs two paths must copy the first. An empty stem gives null, not the bare folder.
const char *shared_path(const char *stem) {
  if (!stem || !stem[0]) return nullptr;
  return snprintf(ld.shared, sizeof ld.shared, "battle/%s", stem) < (int)sizeof ld.shared ? ld.shared : nullptr;
}

template <size_t N>
void clear_objs(DataObj (&table)[N]) {
  for (DataObj &o : table) ov01SlotClear(&o);
}

}  // namespace

extern "C" {

s32 dataFileLoad(const char *path, void *dst, u32 area) { return data_file_load_within(path, dst, area, nullptr) >= 0; }

// Success means that the read was queued, not that it has finished. With no record attached, a
// later failure shows up in the log alone.
s32 dataFileLoadNB(const char *path, void *dst, u32 area) { return queue_read(path, dst, area, nullptr) ? 1 : 0; }

// Event 4 ends a read, with a negative value for failure; other events except
// ZGL_CD_EVENT_NOT_READ leave everything as it is, so a retry does not lower the counter early. A
// failed read clears its record's address, which is how users of the record learn that there is no
// data.
void dataNBreadCB(s32 event, s32 value, s32 tag) {
  const bool failed = event == ZGL_CD_EVENT_NOT_READ || (event == 4 && value < 0);
  if (event != 4 && !failed) return;  // -2 is the engine's retry notice
  const s32 slot = tag & 0xFF;
  if ((tag & 0xFF00) == READ_TAG_KIND && slot < PENDING_READS && ld.pending[slot].used) {
    PendingRead &p = ld.pending[slot];
    if (failed) {
      pc_log("battle: the queued read of %s failed: it is missing", p.path);
      if (p.rec) {
        p.rec->address = nullptr;
        p.rec->size = 0;
      }
    }
    p.used = false;
  }
  // Lowered even when the tag matches no pending slot.
  if (ov01CdPendingCount > 0) --ov01CdPendingCount;
}

s32 dataCdSync(void) { return ov01CdPendingCount; }

// Forgets the reads without cancelling them. A callback that arrives afterwards finds its slot
// unused and leaves the old record alone.
void dataCdSyncClear(void) {
  ov01CdPendingCount = 0;
  for (PendingRead &p : ld.pending) p.used = false;
}

// Gives a single file a block of its own. The record's size is the block's capacity, not the
// file's length, and its address is set while the read is still in flight, so a non-null address
// alone does not mean that the data has arrived.
void dataFileBufLoad(DataFileRecord *rec, const char *path, u32 size) {
  u8 *block = (u8 *)ov01HeapAlloc(size);
  *rec = {0, block, block ? (s32)size : 0};
  if (!block) {
    pc_log("battle: no %u-byte block for %s: not read", size, path);
    return;
  }
  if (!queue_read(path, block, size, rec)) {
    ov01HeapFree(block);
    *rec = {};
  }
}

// Pass 0 stores the rounded size and needs no owner block; pass 1 must be given the same record,
// since it takes the size from there. Both return the bytes concerned, or 0 when the file is
// absent or not queued.
s32 dataFileSlotLoad(DataFileRecord *rec, const char *path, DataOwner *owner, s32 pass) {
  if (pass == 0) {
    const s32 size = path ? file_size(path) : -1;
    rec->size = size > 0 ? (s32)cd_within_round((u32)size) : 0;
    rec->address = nullptr;
    return rec->size;
  }
  rec->address = nullptr;
  if (rec->size <= 0) return 0;
  // Room is what lies between the cursor and the end of the arena: 0x10000 bytes with the cursor
  // 0xC000 in leaves 0x4000, so a record of 0x4800 is dropped. The cursor does not move then, and
  // a smaller file can still follow.
  const u32 room = owner && owner->arena ? (u32)(owner->arena + owner->bytes - owner->cursor) : 0;
  if ((u32)rec->size > room) {
    pc_log("battle: %s is %d bytes, more than the %u bytes left of its block: not read", path, (int)rec->size, room);
    rec->size = 0;
    return 0;
  }
  u8 *dst = owner->cursor;
  if (!queue_read(path, dst, room, rec)) {
    rec->size = 0;
    return 0;
  }
  rec->address = dst;
  owner->cursor += rec->size;
  return rec->size;
}

// Reads the script and its library one after the other into one buffer, waiting for both. For n =
// 7 these are think007.sb and think007.sbl.
s32 dataThinkScriptLoad(s32 n) {
  if (!ld.think) ld.think = (u8 *)ov01HeapAlloc(THINK_BUF_BYTES);
  if (!ld.think) {
    pc_log("battle: no %u-byte block for the think script: none loaded", THINK_BUF_BYTES);
    return 0;
  }
  gameWork.mapDataBuffer = (u32)(uintptr_t)ld.think;
  // Cleared before reading and set again after both files are in, so a failure never leaves it
  // pointing at the previous script, whose buffer may already be overwritten.
  gameWork.scriptImage = 0;
  char stem[PATH_BYTES], path[PATH_BYTES];
  snprintf(stem, sizeof stem, "think\\think%03d.sb", (int)n);
  if (!designer_path(path, "%s%s", stem)) return 0;
  const s32 size = data_file_load_within(path, ld.think, THINK_BUF_BYTES, nullptr);
  if (size < 0) return 0;
  // The library starts at the rounded end of the script, and that offset must leave room in the
  // buffer.
  const u32 lib = cd_within_round((u32)size);
  snprintf(stem, sizeof stem, "think\\jp\\think%03d.sbl", (int)n);
  if (lib >= THINK_BUF_BYTES || !designer_path(path, "%s%s", stem)) return 0;
  if (data_file_load_within(path, ld.think + lib, THINK_BUF_BYTES - lib, nullptr) < 0) return 0;
  gameWork.scriptImage = (u32)(uintptr_t)(ld.think + lib);
  return 1;
}

void dataStatFileLoad(void) {
  char path[PATH_BYTES];
  ld.stat = {};
  if (designer_path(path, "%s%s", "stat\\stat.ztx")) dataFileBufLoad(&ld.stat, path, STAT_BUF_BYTES);
}

// A resident face file is used in place: its record has size 0 and no heap block behind it.
void dataFaceFileLoad(void) {
  ld.face = {};
  if (u8 *resident = (u8 *)ov01LookupNonHeap(FACE_RESOURCE_ID)) {
    ld.face = {FACE_RESOURCE_ID, resident, 0};
    return;
  }
  dataFileBufLoad(&ld.face, "motion\\face_all.fap", FACE_BUF_BYTES);
}

void dataBattleSeLoad(void) {
  dataFileBufLoad(&ld.sePrj, "sound\\vsf\\battle\\bts_se.prj", SE_PRJ_BYTES);
  dataFileBufLoad(&ld.seVsf, "sound\\vsf\\battle\\bts_se.vsf", SE_VSF_BYTES);
}

// Call it after dataCdSync has reached 0, because the addresses are set from the moment the reads
// are queued. Both files are needed for the upload; the records are cleared either way, so a
// second call uploads nothing.
void dataBattleSeUpload(void) {
  if (ld.sePrj.address && ld.seVsf.address)
    seBankLoadMemory(SE_BANK, ld.seVsf.address, (u32)ld.seVsf.size, ld.sePrj.address, (u32)ld.sePrj.size, 0);
  ov01HeapFree(ld.sePrj.address);
  ov01HeapFree(ld.seVsf.address);
  ld.sePrj = ld.seVsf = {};
}

u8 *dataStatBufGet(void) { return ld.stat.address; }
u8 *dataFaceHandleGet(void) { return ld.face.address; }

void dataCdArenaOpen(void) {
  ld.cdArena = (u8 *)ov01HeapAlloc(DATA_CD_ARENA_BYTES);
  if (!ld.cdArena) {
    pc_log("battle: no %u-byte block for the CD arena: none opened", DATA_CD_ARENA_BYTES);
    return;
  }
  zglCdArenaOpen(ld.cdArena, DATA_CD_ARENA_BYTES);
}

// Key 0 marks a free slot, so it is rejected before the search instead of matching the first empty
// one.
BattleDataSlot *dataSlotFind(s32 key) {
  if (key == 0) return nullptr;
  for (BattleDataSlot &s : dataSlotPool)
    if (s.key == key) return &s;
  return nullptr;
}

// Returns the unit's slot, or claims the first free one in its side's range. A full range gives
// null even if the other side has slots left, so enemies cannot crowd out the party.
BattleDataSlot *dataUnitFileGet(s32 key) {
  if (BattleDataSlot *s = dataSlotFind(key)) return s;
  s32 n = 0;
  BattleDataSlot *range = slot_range(key, &n);
  for (s32 i = 0; i < n && key; ++i)
    if (!range[i].key) {
      memset(&range[i], 0, sizeof range[i]);
      range[i].key = key;
      return &range[i];
    }
  return nullptr;
}

BattleDataSlot *dataUnitFileLoad(s32 key) {
  BattleDataSlot *slot = dataUnitFileGet(key);
  if (!slot) {
    PC_LOG_ONCE("battle: no data slot free for unit %d: it goes without its files", (int)key);
    return nullptr;
  }
  // The arena comes first because the party's loads below all draw on it. Without one a party unit
  // stops here, while an enemy goes on and allocates per set.
  unit_arena(slot, key);
  if (!slot->owner.arena && !is_enemy(key)) return slot;
  dataUnitFileIdLoad(slot, key, 0);
  dataMotSetLoad(slot, key, 0);
  if (key <= PARTY_KEY_LAST) {
    // Set 0 holds the unit itself and the later sets its parts. For key 3 this is row 2 of
    // battleSlotTable, with place 1 read at offset 116 and place 2 at 118; a model number of 0
    // leaves the place empty.
    const u8 *e = (const u8 *)&battleSlotTable[key - 1];
    for (s32 place = 1; place < DATA_SETS; ++place) {
      const s32 model = entry_s16(e, ENTRY_PARTS_AT + 2 * (u32)(place - 1));
      if (!model) continue;
      dataModelLoad(slot, model, place);
      dataModelMotLoad(slot, model, place);
    }
  }
  dataVoiceSetLoad(slot, key);
  return slot;
}

// Tries the cheapest source first: the set already loaded, then the field's resident copy, then
// the disc.
void dataUnitFileIdLoad(BattleDataSlot *slot, s32 key, s32 set) {
  if (!slot || set < 0 || set >= DATA_SETS) return;
  const s32 id = unitFileIdGet(key);
  DataModelSet &s = slot->model[set];
  if (!id || s.file[0].id == id) return;
  if (resident_set(s, id)) return;
  // The file group's folder already names the model folder.
  char name[ZGL_CD_PATH_BYTES], base[PATH_BYTES];
  if (!zglCdBuildFileName(name, id) || snprintf(base, sizeof base, "%s", name) >= (int)sizeof base) {
    PC_LOG_ONCE("battle: file number %#x of unit %d names no file", (unsigned)id, (int)key);
    return;
  }
  load_model_set(slot, s, id, base);
}

void dataModelLoad(BattleDataSlot *slot, s32 model, s32 set) {
  if (!slot || set < 0 || set >= DATA_SETS) return;
  DataModelSet &s = slot->model[set];
  if (!model || s.file[0].id == model) return;
  const s32 resident = data_model_key(model);
  if (resident && resident_set(s, resident)) {
    // resident_set stored the resource's key; the model number replaces it so that the check at
    // the top recognises this model next time.
    s.file[0].id = model;
    return;
  }
  const char *stem = data_name_row(NAMES_MODEL, model);
  char base[PATH_BYTES];
  if (!stem || snprintf(base, sizeof base, "model\\%s", stem) >= (int)sizeof base) return;
  load_model_set(slot, s, model, base);
}

void dataMotSetLoad(BattleDataSlot *slot, s32 key, s32 set) {
  if (!slot || set < 0 || set >= DATA_SETS || key > ENEMY_KEY_LAST || key <= 0) return;
  DataFileRecord &rec = slot->motion[set];
  // The address is checked too, so a motion whose read failed is requested again.
  if (rec.id == key && rec.address) return;
  load_motion(rec, key, data_name_row(NAMES_MOTION, key), &slot->owner, is_enemy(slot->key), slot);
}

void dataModelMotLoad(BattleDataSlot *slot, s32 model, s32 set) {
  if (!slot || set < 0 || set >= DATA_SETS) return;
  const s32 row = PART_MOTION_ROW + model;
  DataFileRecord &rec = slot->motion[set];
  if (rec.id == row && rec.address) return;
  const char *stem = data_name_row(NAMES_MOTION, row);
  // Returning before load_motion keeps the motion already in this place when the row has no name.
  if (!stem) return;
  load_motion(rec, row, stem, &slot->owner, false, slot);
}

// The voice files get a temporary block outside the unit's arena, to be freed by
// dataSlotVoiceUpload once the sound bank has taken them. The old records are cleared even when
// the new key has no voice.
void dataVoiceSetLoad(BattleDataSlot *slot, s32 key) {
  if (!slot || key > ENEMY_KEY_LAST || key <= 0 || slot->voice[0].id == key) return;
  const char *stem = data_name_row(NAMES_VOICE, key);
  memset(slot->voice, 0, sizeof slot->voice);
  if (!stem) return;
  char path[2][PATH_BYTES];
  s32 total = 0;
  DataOwner measure{};
  for (s32 i = 0; i < 2; ++i) {
    snprintf(path[i], sizeof path[i], "sound\\vsf\\battle\\%s%s", stem, i ? ".vsf" : ".prj");
    total += dataFileSlotLoad(&slot->voice[i], path[i], &measure, 0);
  }
  if (total <= 0) return;
  slot->voiceHandle = handleAlloc(is_enemy(key) ? 0 : 1, total);
  u8 *block = (u8 *)ov01HeapAlloc((u32)total);
  if (!block) {
    pc_log("battle: no %d-byte block for unit %d's voice: none loaded", (int)total, (int)key);
    return;
  }
  slot->voiceBlock = block;
  DataOwner own = owner_of(block, (u32)total);
  for (s32 i = 0; i < 2; ++i) dataFileSlotLoad(&slot->voice[i], path[i], &own, 1);
  // Set last, so a voice that got no block is not taken for loaded and the next call tries again.
  slot->voice[0].id = key;
  slot->voiceUploaded = 0;
}

// Needs the voice reads to be finished. The flag is set even when a file failed, so code waiting
// on dataSlotVoiceUploaded does not wait forever. The records keep their old addresses, which must
// not be read once the block is freed; clearing voiceBlock makes a second call do nothing.
void dataSlotVoiceUpload(BattleDataSlot *slot) {
  if (!slot || !slot->voiceBlock) return;
  const DataFileRecord &prj = slot->voice[0], &vsf = slot->voice[1];
  if (prj.address && vsf.address && slot->voiceHandle > 0) {
    seBankLoadMemory(slot->voiceHandle, vsf.address, (u32)vsf.size, prj.address, (u32)prj.size,
                     (s32)handleAddressGet(slot->voiceHandle));
    handleStateSet(slot->voiceHandle);
  }
  slot->voiceUploaded = 1;
  ov01HeapFree(slot->voiceBlock);
  slot->voiceBlock = nullptr;
}

s32 dataSlotVoiceUploaded(BattleDataSlot *slot) { return slot && slot->voiceUploaded; }

void dataSlotVoiceReset(s32 key) {
  if (BattleDataSlot *s = dataSlotFind(key)) {
    memset(s->voice, 0, sizeof s->voice);
    s->voiceHandle = 0;
    s->voiceUploaded = 0;
  }
}

// Empties the slot for another unit but frees no heap block itself.
s32 dataSlotRelease(s32 key) {
  BattleDataSlot *s = dataSlotFind(key);
  if (!s) return 0;
  memset(s, 0, sizeof *s);
  return 1;
}

// The mark sits in the heap block's header, not in the slot, and makes dataSlotReclaim pass the
// block over until dataSlotFlagClear removes it.
void dataSlotFlagSet(s32 key) {
  BattleDataSlot *s = dataSlotFind(key);
  if (s && s->owner.arena) ov01HeapBlockOf(s->owner.arena)->flags |= OV01_HEAP_KEPT;
}

void dataSlotFlagClear(s32 key) {
  BattleDataSlot *s = dataSlotFind(key);
  if (s && s->owner.arena) ov01HeapBlockOf(s->owner.arena)->flags &= ~OV01_HEAP_KEPT;
}

// Frees one block, the first in pool order that is in use, not kept and large enough by itself;
// two smaller blocks are not combined. The whole slot is cleared with it, so the records into that
// block vanish and its unit must be loaded again.
s32 dataSlotReclaim(u32 size) {
  for (BattleDataSlot &s : dataSlotPool) {
    if (!s.key || !s.owner.arena) continue;
    const Ov01HeapBlock *b = ov01HeapBlockOf(s.owner.arena);
    if ((b->flags & OV01_HEAP_USED) && !(b->flags & OV01_HEAP_KEPT) && b->size >= size) {
      ov01HeapFree(s.owner.arena);
      memset(&s, 0, sizeof s);
      return 1;
    }
  }
  return 0;
}

void unitEffectFilesSetup(s32 key) {
  if (key > ENEMY_KEY_LAST) return;
  const BatUnitRecord *r = batUnitRecordGet(key);
  if (!r) return;
  if (key < ENEMY_KEY_FIRST)
    sefSetupPlayer(r->effectSet);
  else
    sefSetupEnemy(r->effectSet);
}

// The order counts: the old pointers are dropped, then the heap is set up, and then the entry
// block is taken from it. Clearing ld also drops the think buffer, so the next script allocates a
// new one.
void dataFileInit(void) {
  memset(dataSlotPool, 0, sizeof dataSlotPool);
  memset(dataStreamPool, 0, sizeof dataStreamPool);
  memset(&dataEntryBlock, 0, sizeof dataEntryBlock);
  ld = {};
  dataCdSyncClear();
  ov01HeapInit();
  dataFileBufAlloc();
  dataEntryBlockReset();
}

void dataFileBufAlloc(void) {
  u8 *block = (u8 *)ov01HeapAlloc(ENTRY_BLOCK_BYTES);
  dataEntryBlock.owner = owner_of(block, ENTRY_BLOCK_BYTES);
}

// Rewinds the cursor and clears the records but keeps the block, which is why the owner is saved
// across the memset.
void dataEntryBlockReset(void) {
  DataOwner o = dataEntryBlock.owner;
  memset(&dataEntryBlock, 0, sizeof dataEntryBlock);
  dataEntryBlock.owner = {o.arena, o.arena, o.bytes};
}

DataEntryBlock *dataEntryBlockGet(void) { return &dataEntryBlock; }

void dataModelEntryLoad(s32 model) {
  DataModelSet &s = dataEntryBlock.model;
  if (!model || s.file[0].id == model) return;
  const char *stem = data_name_row(NAMES_MODEL, model);
  char base[PATH_BYTES];
  if (!stem || snprintf(base, sizeof base, "model\\%s", stem) >= (int)sizeof base) return;
  clear_set(s);
  // Measuring goes through a throwaway owner. The load then appends at the entry block's cursor,
  // so a replaced model's space does not return until dataEntryBlockReset.
  DataOwner measure{};
  model_files(s, base, &measure, 0);
  model_files(s, base, &dataEntryBlock.owner, 1);
  s.file[0].id = model;
}

void dataMotEntryLoad(s32 row, s32 place, s32 variant) {
  if (place < 0 || place >= 4) return;
  const char *stem = data_name_row(NAMES_MOTION, row);
  char name[PATH_BYTES];
  // Rows 199 to 214 have two files each, so row 200 with a non-zero variant loads its stem
  // followed by _b, and with variant 0 by _a.
  if (stem && row >= 199 && row <= 214) {
    snprintf(name, sizeof name, "%s%s", stem, variant ? "_b" : "_a");
    stem = name;
  }
  load_motion(dataEntryBlock.motion[place], row, stem, &dataEntryBlock.owner, false, nullptr);
}

void dataVoiceEntryLoad(s32 n) { dataEntryBlock.motion[2].id = n; }
s32 dataEntryVoiceLoad(void) { return 0; }

const char *dataModelNameGet(s32 n) { return data_name_row(NAMES_MODEL, n); }
const char *dataMotNameGet(s32 n) { return data_name_row(NAMES_MOTION, n); }
// Unlike the other name lookups, an unknown map gives an empty string instead of null.
const char *dataMapNameGet(s32 n) {
  const char *s = data_name_row(NAMES_MAP, n);
  return s ? s : "";
}
const char *dataVoiceNameGet(s32 n) { return data_name_row(NAMES_VOICE, n); }
s32 dataModelKeyGet(s32 n) { return data_model_key(n); }
s32 dataMotNameIndexGet(s32 n) { return n; }
s32 dataVoiceNameIndexGet(s32 n) { return n; }

BattleStreamSlot *dataStreamFind(s32 key) {
  for (BattleStreamSlot &s : dataStreamPool)
    if (s.key == key && key) return &s;
  return nullptr;
}

BattleStreamSlot *dataStreamAcquire(s32 key) {
  if (BattleStreamSlot *s = dataStreamFind(key)) return s;
  for (BattleStreamSlot &s : dataStreamPool)
    if (!s.key && key) {
      memset(&s, 0, sizeof s);
      s.key = key;
      return &s;
    }
  return nullptr;
}

s32 dataStreamRelease(s32 key) {
  BattleStreamSlot *s = dataStreamFind(key);
  if (!s) return 0;
  memset(s, 0, sizeof *s);
  return 1;
}

// Gives the addresses of a map's two files, queueing them if needed; they are usable when
// dataCdSync reaches 0. kind affects just the first call for a map, when its arena is allocated.
const MonsMapFiles *dataStreamOpen(s32 map, s32 kind) {
  BattleStreamSlot *s = dataStreamAcquire(map);
  if (!s) {
    PC_LOG_ONCE("battle: no stream slot free for map %d", (int)map);
    return nullptr;
  }
  if (!s->owner.arena) {
    const u32 bytes = kind == 0 ? STREAM_ARENA_BYTES : STREAM_ARENA_SMALL_BYTES;
    u8 *block = (u8 *)ov01HeapAlloc(bytes);
    if (!block) {
      pc_log("battle: no %u-byte arena for map %d: not read", bytes, (int)map);
      return nullptr;
    }
    s->owner = owner_of(block, bytes);
  }
  // A map whose first file failed has no address and is read again. The cursor returns to the
  // start, so the retry reuses the same arena.
  if (s->map[0].id != map || !s->map[0].address) {
    const char *stem = data_name_row(NAMES_MAP, map);
    char rest[PATH_BYTES], path[2][PATH_BYTES];
    s->owner.cursor = s->owner.arena;
    memset(s->map, 0, sizeof s->map);
    if (!stem) return nullptr;
    for (s32 i = 0; i < 2; ++i) {
      snprintf(rest, sizeof rest, "map\\%s%s", stem, kModelExt[i]);
      if (!designer_path(path[i], "%s%s", rest)) return nullptr;
    }
    DataOwner measure{};
    for (s32 pass = 0; pass < 2; ++pass)
      for (s32 i = 0; i < 2; ++i) dataFileSlotLoad(&s->map[i], path[i], pass ? &s->owner : &measure, pass);
    s->map[0].id = map;
  }
  // A snapshot of the records: a read that fails later clears its record but not this pair, which
  // the next call refreshes.
  s->files = {s->map[0].address, s->map[1].address};
  return &s->files;
}

const char *dataBattleCodePathGet(BattleUnit *unit, s32 code) {
  const u8 *e = unit ? unitEntryGet(unit) : nullptr;
  // The second key, 1 to 7, selects the column, and a unit without a record gets -1. The three
  // code ranges pack into rows 0-6, 7-13 and 14-19: code 55 with second key 3 is row 8, column 2,
  // so name 8 * 7 + 2 = 58.
  const s32 column = (e ? entry_s16(e, ENTRY_SECOND_KEY_AT) : 0) - 1;
  s32 row = -1;
  if (code >= 44 && code <= 50) row = code - 44;
  else if (code >= 54 && code <= 60) row = code - 47;
  else if (code >= 64 && code <= 69) row = code - 50;
  if (row >= 0) {
    // Tested before the column, so until the progress value passes 9 these two codes give a fixed
    // path whatever the second key.
    if ((code == 64 || code == 67) && zglFlagsGet(PROGRESS_FLAG_401, 8) <= 9)
      return shared_path(code == 64 ? "pcr05_sp01" : "pcr05_sp04");
    if (column < 0 || column >= 7) return nullptr;
    return shared_path(data_name_row(NAMES_SPECIAL_PATH, row * 7 + column));
  }
  // The two ranges adjoin in the table: 71-96 give rows 21-46 and 631-780 give rows 47-196.
  if (code >= 71 && code <= 96) return shared_path(data_name_row(NAMES_CODE_PATH, code - 50));
  if (code >= 631 && code <= 780) return shared_path(data_name_row(NAMES_CODE_PATH, code - 584));
  return nullptr;
}

const char *dataBattleActionPathGet(s32 character, s32 n) {
  if (character < 1 || character > 7) return nullptr;
  if (n == 6 || n == 7) return dataBattleRandomPathGet(character, n);
  if (n < 0 || n > 5) return nullptr;
  // Eight entries per character: character 2 with n = 3 reads row 11. Entries 6 and 7 are handled
  // above, where the file depends on the situation.
  return shared_path(data_name_row(NAMES_ACTION, (character - 1) * 8 + n));
}

const char *dataBattleRandomPathGet(s32 character, s32 kind) {
  if (character < 1 || character > 7 || (kind != 6 && kind != 7)) return nullptr;
  char stem[PATH_BYTES];
  s32 codes[DATA_VARIANT_CODES];
  if (!data_variant_set(kind == 6 ? NAMES_BST : NAMES_BED, character, stem, sizeof stem, codes)) return nullptr;
  s32 chosen = 0, candidates[DATA_VARIANT_CODES], count = 0;
  // Runs from the last position down. A matching code above 5 wins at once, while codes 1 to 5 are
  // collected and drawn from at random if no such code matched. With codes 1, 2 and 12, position 3
  // is taken when the character's HP is low; otherwise the draw is among positions 1 and 2, as far
  // as they match.
  for (s32 pos = DATA_VARIANT_CODES; pos >= 1 && !chosen; --pos) {
    const s32 code = codes[pos - 1];
    if (!code || !battleCodeMatches(character, code)) continue;
    if (code > 5)
      chosen = pos;
    else
      candidates[count++] = pos;
  }
  if (!chosen && count) chosen = candidates[rnd(count - 1)];
  if (!chosen) return nullptr;
  char name[PATH_BYTES + 8];
  // The number added to the stem is the 1-based position in the set, not the code found there.
  snprintf(name, sizeof name, "%s%d", stem, (int)chosen);
  return shared_path(name);
}

// Tests one condition against the units now in battle. Code 1 holds in every situation and so
// serves as a fallback; codes 8 and 17 to 19 roll anew at each call, so the same question can get
// different answers.
s32 battleCodeMatches(s32 character, s32 code) {
  switch (code) {
    case 1: return 1;
    case 2: return key_present(2, 2);
    case 3: return key_present(4, 4);
    case 4: return key_present(6, 6);
    case 5: return key_present(3, 3);
    case 6: return enemy_of_body(1);
    case 7: return key_present(110, 140);
    case 8: {
      bool found = false;
      // Each enemy in the range gets its own roll and one failed roll is enough, so several such
      // enemies make a match likelier than one.
      each_entry([&](BattleUnit *, const u8 *e) {
        const s32 k = entry_s16(e, ENTRY_KEY_AT);
        if (k >= 110 && k <= 140 && !ov01RollPercent(50)) found = true;
      });
      return found;
    }
    case 9: return key_present(110, 110) || key_present(122, 122);
    case 10: return key_present(126, 126);
    case 11: return key_present(115, 115) || key_present(127, 127);
    case 12: return member_low(character, false);
    case 13: return member_low(character, true);
    case 14: return member_low(3, false);
    case 15: return enemy_of_body(1) && key_present(2, 2);
    case 16: return key_present(110, 140) && key_present(3, 3);
    case 17: return ov01RollPercent(20);
    case 18: return ov01RollPercent(15);
    case 19: return ov01RollPercent(5);
    default: return 0;
  }
}

void dataObjResetAll(void) { clear_objs(dataObjTable); }

// Goes through the table in order, so an object claimed during the pass in a later place is
// updated in the same pass if its update function is set by then.
void dataObjUpdateAll(void) {
  for (DataObj &o : dataObjTable)
    if (o.head.update && !(o.head.flags & OV01_SLOT_NO_UPDATE)) o.head.update(&o);
}

void dataObjDrawAll(void) {
  for (DataObj &o : dataObjTable)
    if (o.head.draw && !(o.head.flags & OV01_SLOT_NO_DRAW)) o.head.draw(&o);
}

// Gives null when every place is taken, so callers must check.
DataObj *dataObjAlloc(void) {
  for (DataObj &o : dataObjTable)
    if (ov01SlotClaim(&o)) return &o;
  return nullptr;
}

void unitSlotRelease(void *slot) { ov01SlotRelease(slot); }

}  // extern "C"

// Waits for the read and returns a negative result on failure. *size is written in every case, so
// a caller can learn how large a file was that did not fit.
s32 data_file_load_within(const char *path, void *dst, u32 area, s32 *size) {
  s32 found = 0;
  const s32 r = zgl_cd_read_within(zgl_cd_within_calls(), path, dst, area, &found);
  if (size) *size = found;
  if (r == CD_WITHIN_TOO_BIG)
    pc_log("battle: %s is %d bytes, more than its block of %u bytes: not read", path, (int)found, area);
  else if (r < 0)
    pc_log("battle: %s cannot be read", path);
  else
    pc_log("battle: read %s (%d bytes)", path, (int)r);
  return r;
}

// Applies the same rounded-down quarter as hp_low, but to one given unit through its typed record.
// A null unit, one without an entry, one that is out or one outside the party gives 0.
extern "C" s32 partyUnitHpLow(const BattleUnit *unit) {
  const BattleEntry *e = unit ? unit->entry : nullptr;
  if (!e || (unit->flags & UNIT_OUT) || e->key < 1 || e->key > BATTLE_KEY_PARTY_LAST) return 0;
  return e->hp <= e->record.maxHp / 4 ? 1 : 0;
}
