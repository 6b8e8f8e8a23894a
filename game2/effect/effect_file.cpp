/*
 * Loads effect files from the disc into the buffers of a record table and has image mappers built
 * for the ones that arrive. A pack loader fills in a record, marks it as waiting and calls
 * read_file with the record's index as tag, by which srsCdReadCallback finds the record again when
 * a read fails. After a read, mapping is held back until the pending count _nRead is down to zero;
 * sresDataMapping then goes through the records. Releasing runs the other way: the mapper goes
 * first, then the buffer it was built from.
 */
#include "game2/effect/effect_file.h"

#include <cstdio>
#include <cstring>

#include "common/effect/effect_common.h"
#include "common/engine/cd_within.h"
#include "game2/data_folders.h"
#include "game2/effect/cell_memory.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/effect_slot.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/load_queue.h"
#include "game2/engine/cd_read.h"
#include "platform/console/log.h"

namespace {

const CdWithinCalls *disc_calls = nullptr;
const CdWithinCalls &disc() { return disc_calls ? *disc_calls : zgl_cd_within_calls(); }

// The record whose buffer starts at `buffer`, or -1.
s32 record_of(const void *buffer) {
  // The search stops before SRS_RECORD_STAMP, so that record's index is never found here.
  for (s32 r = 0; r < SRS_RECORD_STAMP; ++r)
    if (buffer && srsRecordTable[r].data == buffer) return r;
  return -1;
}

void note_name(SrsRecord &rec, const char *name) { snprintf(rec.name, sizeof rec.name, "%s", name ? name : ""); }

// The read of `name` into `room` bytes at `buffer`, told to the callback
// under `tag`; the size, -1 on failure. A synchronous read asked while the
// reader serves another goes queued instead.
s32 read_file(void *buffer, const char *name, bool queued, u32 room, s32 tag) {
  char path[SRS_PATH_BYTES];
  if (!buffer || !srsMakeFileName(path, name)) return -1;
  if (!queued && zglCdGetServicePending() != 0) queued = true;
  // The read tag is shared state of the disc reader, so the old value is put back once this read
  // has been issued.
  const s32 before = zglCdReadTag;
  zglCdSetReadTag(tag);
  const s32 r = zgl_effect_read(disc(), path, path, buffer, room, queued, (void *)srsCdReadCallback,
                                nullptr);
  zglCdSetReadTag(before);
  if (r >= 0 && tag >= 0 && tag < SRS_RECORD_STAMP) srsRecordTable[tag].bytes = (u32)r;
  // A synchronous read is complete: what waits is mapped once none is pending.
  if (r >= 0 && !queued && _nRead <= 0) sresDataMapping();
  return r;
}

// Builds the mapper of record r when its data arrived and wait for it.
void map_record(s32 r, s32 prefix, s32 tag) {
  SrsRecord &rec = srsRecordTable[r];
  if (!rec.data || !rec.mappingPending) return;
  // Cleared before the failure test, so one request is used up by one pass whether or not a mapper
  // comes of it.
  rec.mappingPending = 0;
  if (rec.failed) return;
  const char *name = rec.name[0] ? rec.name : "(no name)";
  pc_log("effect: mapping %s into mapper %d", name, r);
  svAddImageMapper(r, prefix, rec.data, rec.bytes, tag, name);
}

// The buffer of record r, taken from the arena when it has none.
bool ensure_buffer(SrsRecord &rec, u32 bytes) {
  // A buffer already held is kept whatever its size; callers therefore pass rec.room, not the size
  // they asked for, as the limit of the read.
  if (rec.data) return true;
  rec.data = (u8 *)smAlloc((s32)bytes);
  if (!rec.data) return false;
  rec.room = bytes;
  rec.storage = SRS_STORAGE_ARENA;
  return true;
}

// Only arena buffers are freed here; a buffer of another storage kind is merely forgotten when the
// record is reset. The reset also zeroes the key, so the record no longer passes for a loaded
// pack.
void release_pack(s32 r) {
  svDeleteImageMapper(r);
  if (srsRecordTable[r].data && srsRecordTable[r].storage == SRS_STORAGE_ARENA) smFree(srsRecordTable[r].data);
  srsRecordTable[r] = SrsRecord{};
}

}  // namespace

void srs_effect_disc_bind(const CdWithinCalls *calls) { disc_calls = calls; }

extern "C" {

SrsRecord srsRecordTable[SRS_RECORDS];

void srsChangeSeparator(char *path) {
  for (char *p = path; p && *p; ++p)
    if (*p == '/') *p = '\\';
}

s32 srsMakeFileName(char *out, const char *name) {
  if (!out) return 0;
  out[0] = '\0';
  const char *folder = data_folder(DATA_FOLDER_EFFECT);
  if (!name || !name[0] || !folder[0]) return 0;
  const size_t n = strlen(folder);
  // A folder "data" and the name "esp/default.esp" give "data\esp\default.esp"; a folder that
  // already ends in a separator gets no second one.
  const char *between = folder[n - 1] == '\\' || folder[n - 1] == '/' ? "" : "/";
  const int written = snprintf(out, SRS_PATH_BYTES, "%s%s%s", folder, between, name);
  // snprintf returns the length the whole path needs, so 259 characters still fit with the
  // terminator and 260 are refused instead of being cut short.
  if (written < 0 || (u32)written >= SRS_PATH_BYTES) {
    out[0] = '\0';
    return 0;
  }
  srsChangeSeparator(out);
  return 1;
}

s32 srsGetFileLen(const char *name) {
  char path[SRS_PATH_BYTES];
  if (!srsMakeFileName(path, name)) return 0;
  const s32 size = disc().fileSize(path);
  return size > 0 ? (s32)cd_within_round((u32)size) : 0;
}

s32 fileLoad(void *buffer, const char *name, s32 queued, u32 room) {
  // The tag comes from the buffer's address: a buffer that starts no record gets -1, and a failed
  // read then marks no record.
  return read_file(buffer, name, queued != 0, room, record_of(buffer));
}
s32 srsFileLoad(void *buffer, const char *name, s32 queued, u32 room) { return fileLoad(buffer, name, queued, room); }
s32 srsLoadFileSync(void *buffer, const char *name, u32 room) { return fileLoad(buffer, name, 0, room); }

// The buffer must already belong to a record, since its index and room come from there.
// mappingPending is not set here; unless the caller sets it, the mapping pass skips the record.
s32 srsLoadEffectData(void *buffer, s32 key) {
  const char *name = key > 0 ? srsGetEffectName(key) : nullptr;
  const s32 r = record_of(buffer);
  if (!name || r < 0) return -1;
  note_name(srsRecordTable[r], name);
  return read_file(buffer, name, true, srsRecordTable[r].room, r);
}

void srsCdReadCallback(s32 event, s32 value, s32 tag) {
  const bool failed = event == ZGL_CD_EVENT_NOT_READ || event == -2 || event == -3 || (event == 4 && value < 0);
  // Events that are neither a failure nor event 4 leave the count alone.
  if (!failed && event != 4) return;
  if (failed && tag >= 0 && tag < SRS_RECORD_STAMP) {
    SrsRecord &rec = srsRecordTable[tag];
    rec.failed = 1;
    rec.mappingPending = 0;
    pc_log("effect: the read of %s failed: not mapped", rec.name[0] ? rec.name : "(no name)");
  }
  const s32 before = _nRead;
  // Held at zero, so a completion that comes with nothing counted as pending still runs the
  // mapping pass.
  _nRead = before > 0 ? before - 1 : 0;
  // The pass runs once the last pending read is in, failed or not, so that
  // what arrived before it is not left unmapped.
  if (_nRead == 0) sresDataMapping();
}

// Safe to call repeatedly, as records that are not waiting are passed over. A pack's prefix is
// taken from its key at this moment, so the key has to be in place before the pass runs.
void sresDataMapping(void) {
  map_record(SRS_RECORD_DEFAULT, 0, SV_TAG_DEFAULT);
  for (s32 r = SRS_RECORD_PACK1; r < SRS_RECORD_PACK1 + SRS_PACKS; ++r)
    map_record(r, effect_key_fields(srsRecordTable[r].key).prefix, SV_TAG_PACK);
  for (s32 r = SRS_RECORD_SLOT0; r < SRS_RECORD_SLOT0 + SRS_SLOTS; ++r) map_record(r, 0, SV_TAG_SLOT);
}

void srsLoadEspFile(s32 reload, s32 field) {
  const char *name = field ? "esp/cfdef.esp" : "esp/default.esp";
  const s32 key = field ? SRS_KEY_CFDEF_ESP : SRS_KEY_DEFAULT_ESP;
  SrsRecord &rec = srsRecordTable[SRS_RECORD_DEFAULT];
  const auto read = [&] {
    rec.mappingPending = 1;
    rec.failed = 0;
    rec.key = key;
    note_name(rec, name);
    if (read_file(rec.data, name, false, rec.room, SRS_RECORD_DEFAULT) < 0) {
      rec.mappingPending = 0;
      rec.key = 0;
      return false;
    }
    // read_file may have turned the synchronous read into a queued one; waiting here lets the
    // field pack finish before the caller goes on.
    if (field) zglCdWaitUntilIdle();
    return true;
  };
  if (!rec.data) {
    if (!ensure_buffer(rec, SRS_DEFAULT_PACK_BYTES)) return;
    if (read()) return;
  }
  // Reached when a buffer existed already or the first read failed. The old mapper has to go
  // before its data is mapped again or overwritten.
  svDeleteImageMapper(SRS_RECORD_DEFAULT);
  // The wanted pack is still in the buffer, so it is mapped again without touching the disc.
  if (!reload && rec.key == key) {
    rec.mappingPending = 1;
    sresDataMapping();
    return;
  }
  read();
}

void srsLoadDefaultEsp(void) { srsLoadEspFile(0, 0); }

void srsLoadPendingEffects(s16 *list) {
  if (!list) return;
  for (s32 i = 0; i < SRS_PACKS; ++i) {
    // Pack numbers sit at entries 0 to 7 and their request flags at 16 to 23, so pack i is paired
    // with flag i + 16.
    if (list[i] <= 0 || !list[i + 16]) continue;
    // The request is used up before the read is tried; a pack that fails is not asked for again
    // until its flag is set anew.
    list[i + 16] = 0;
    SrsRecord &rec = srsRecordTable[SRS_RECORD_PACK1 + i];
    // Pack number 301 (0x12D) becomes key 0x12D000, with the low 12 bits clear.
    const s32 key = (s32)list[i] << 12;
    const char *name = srsGetEffectName2(key);
    if (!name) continue;
    if (!ensure_buffer(rec, SRS_PACK_BYTES)) {
      pc_log("effect: no effect memory for %s: not read", name);
      continue;
    }
    rec.mappingPending = 1;
    rec.failed = 0;
    rec.packNumber = list[i];
    note_name(rec, name);
    const s32 r = read_file(rec.data, name, true, rec.room, SRS_RECORD_PACK1 + i);
    if (r <= 0)
      rec.mappingPending = 0;
    else
      rec.key = key;
  }
}

// The low ten bits of the key are dropped, so 0x12D005 and 0x12D3FF both mean block 0x12D000. The
// block always lives in the first pack record. -1 is returned only when no buffer can be had.
s32 srsLoadEffectBlock(s32 key) {
  const s32 base = key & ~0x3FF;
  SrsRecord &rec = srsRecordTable[SRS_RECORD_PACK1];
  if (rec.data && rec.key == base) {
    svDeleteImageMapper(SRS_RECORD_PACK1);
    rec.mappingPending = 1;
    sresDataMapping();
    return 1;
  }
  if (rec.data) {
    svDeleteImageMapper(SRS_RECORD_PACK1);
    // Buffer, room and storage kind are carried over so the memory is reused and can still be
    // freed properly; everything else about the old file is cleared.
    SrsRecord kept{};
    kept.data = rec.data;
    kept.room = rec.room;
    kept.storage = rec.storage;
    rec = kept;
  } else if (!ensure_buffer(rec, SRS_IMAGE_PACK_BYTES)) {
    return -1;
  }
  const char *name = srsGetEffectName2(base);
  rec.mappingPending = 1;
  rec.failed = 0;
  // Stored before the read: a synchronous read maps at once, with its prefix.
  rec.key = base;
  note_name(rec, name);
  if (read_file(rec.data, name, false, rec.room, SRS_RECORD_PACK1) <= 0) {
    rec.mappingPending = 0;
    rec.key = 0;
  } else {
    zglCdWaitUntilIdle();
  }
  return 1;
}

void srsReleaseSlotsByIndex(s32 file) {
  for (s32 r = SRS_RECORD_PACK1; r < SRS_RECORD_PACK1 + SRS_PACKS; ++r) {
    const s32 held = effect_key_fields(srsRecordTable[r].key).file;
    // A file number of 0 releases nothing, because records whose key holds file 0 are passed over.
    if (held != 0 && held == file) release_pack(r);
  }
}

void srsReleaseAllSlots(void) {
  for (s32 r = SRS_RECORD_PACK1; r < SRS_RECORD_PACK1 + SRS_PACKS; ++r) release_pack(r);
}

void sresFreeReloaderMemory(void) {
  srsReleaseAllSlots();
  srsReleaseEffectRecords();
}

// Also releases the default pack, which srsReleaseAllSlots leaves alone.
void sresFreeMemoryRes(void) {
  sresFreeReloaderMemory();
  release_pack(SRS_RECORD_DEFAULT);
}

}  // extern "C"
