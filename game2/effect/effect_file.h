// Effect files of the second game: where on the disc they are, how they
// are read with the counter of pending reads, the 58 resource records that
// hold them (the default pack, eight packs, 48 slots) and the mapping pass
// that builds their image mappers once no read is pending.
#pragma once
#include "common/effect/effect_chunk.h"
#include "platform/console/types.h"

constexpr u32 SRS_PATH_BYTES = 260;
constexpr s32 SRS_RECORDS = 58;
constexpr s32 SRS_RECORD_DEFAULT = 0, SRS_RECORD_PACK1 = 1, SRS_PACKS = 8, SRS_RECORD_SLOT0 = 9, SRS_SLOTS = 48,
              SRS_RECORD_STAMP = 57;
constexpr u32 SRS_DEFAULT_PACK_BYTES = 165888, SRS_PACK_BYTES = 114688, SRS_IMAGE_PACK_BYTES = 65536;
enum : u8 { SRS_STORAGE_ARENA = 0, SRS_STORAGE_GAME_RES = 1, SRS_STORAGE_CALLER = 2 };

struct SrsRecord {
  u8 *data;  // the loaded file's buffer; null: free
  s32 key;
  s32 size;  // slots: bytes allocated; 0 for a caller's buffer
  void *owner;
  s32 loadMode;
  u32 stamp;
  s16 packNumber;
  u8 storage;
  u8 mappingPending;  // from a read's start until its mapper is built
  u32 room;           // bytes of the buffer
  u32 bytes;          // bytes of the file read into it
  u8 failed;          // its read failed: never mapped
  char name[32];      // the file it holds, for the log
};

struct EffectImageMapper;
struct CdWithinCalls;

// The disc calls effect reads go through (null: the program's own).
void srs_effect_disc_bind(const CdWithinCalls *calls);

extern "C" {
extern SrsRecord srsRecordTable[SRS_RECORDS];

// The effect data folder + `name` into `out` (SRS_PATH_BYTES), "/" as the
// disc reader's "\". An absent name, an unset folder or a path too long
// for the buffer gives "" and 0; else 1.
s32 srsMakeFileName(char *out, const char *name);
// Every "/" of `path` turned into "\".
void srsChangeSeparator(char *path);
// The file's length rounded up to 2,048 bytes; 0 when it is missing.
s32 srsGetFileLen(const char *name);
// Reads `name` into the `room` bytes at `buffer`, synchronously or queued:
// the file's size, -1 when it is absent, missing, too big (logged) or refused.
s32 fileLoad(void *buffer, const char *name, s32 queued, u32 room);
s32 srsFileLoad(void *buffer, const char *name, s32 queued, u32 room);
s32 srsLoadFileSync(void *buffer, const char *name, u32 room);
// The queued read of `key`'s single file into the record buffer `buffer`.
s32 srsLoadEffectData(void *buffer, s32 key);
// The disc reader's callback of effect reads (tag: the record, -1 none).
void srsCdReadCallback(s32 event, s32 value, s32 tag);
void sresDataMapping(void);
void srsLoadEspFile(s32 reload, s32 field);
void srsLoadDefaultEsp(void);
// `list`: eight pack numbers, eight unused entries, eight request flags.
void srsLoadPendingEffects(s16 *list);
s32 srsLoadEffectBlock(s32 key);
void srsReleaseSlotsByIndex(s32 file);
void srsReleaseAllSlots(void);
void sresFreeReloaderMemory(void);
void sresFreeMemoryRes(void);
}

// Walks the chain of `bytes` at `first` into `list` (null: only walked),
// logging under `file`: the kind the walk ended at.
s32 svAnalyzeChunk(EffectImageMapper *list, const void *first, u32 bytes, const char *file);
