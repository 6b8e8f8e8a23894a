// The battle's file loading: the battle's own files into fixed blocks of the
// battle heap, the units' model, motion and voice sets measured and then
// loaded into their data slots' arenas, the arena maps' stream slots, the
// entry block of the action being shown, the counted queued reads, the
// action and effect resource paths and the battle's two data objects.
#pragma once
#include <cstddef>

#include "game2/battle/tables.h"
#include "platform/console/types.h"

constexpr u32 THINK_BUF_BYTES = 73728;
constexpr u32 STAT_BUF_BYTES = 266240, FACE_BUF_BYTES = 32768;
constexpr u32 SE_PRJ_BYTES = 2048, SE_VSF_BYTES = 124928;
constexpr u32 DATA_CD_ARENA_BYTES = 71680;
constexpr u32 ENTRY_BLOCK_BYTES = 190464;
constexpr u32 UNIT_ARENA_BYTES = 821248, UNIT_ARENA_RESIDENT_BYTES = 462848, MECH_ARENA_EXTRA = 410624;
constexpr u32 STREAM_ARENA_BYTES = 2097152, STREAM_ARENA_SMALL_BYTES = 174080;
constexpr s32 DATA_SLOTS = 11, DATA_PARTY_SLOTS = 8, DATA_STREAMS = 2, DATA_OBJS = 2;
constexpr s32 DATA_SETS = 4, DATA_MODEL_FILES = 4;
constexpr s32 FACE_RESOURCE_ID = 0x30041;

// What is loaded and where: the id (model, motion, voice or map number),
// the file's address (0 when none or missing) and its size rounded up to
// whole sectors.
struct DataFileRecord {
  s32 id;
  u8 *address;
  s32 size;
};

// The block files are written into: the write cursor and the block.
struct DataOwner {
  u8 *cursor;
  u8 *arena;
  u32 bytes;  // the block's size, what the files must fit in
};

struct DataModelSet {
  DataFileRecord file[DATA_MODEL_FILES];  // .pxy .txy .zhr .epf
};

struct BattleDataSlot {
  DataOwner owner;
  s32 key;  // 0 free
  s32 voiceHandle;
  DataModelSet model[DATA_SETS];  // 0 the body, 1-3 part models
  DataFileRecord motion[DATA_SETS];
  DataFileRecord voice[2];  // .prj (its id the voice row), .vsf
  u8 *voiceBlock;
  s32 voiceUploaded;
};

struct BattleStreamSlot {
  DataOwner owner;
  s32 key;
  DataFileRecord map[2];  // .pxy (its id the map number), .txy
  MonsMapFiles files;
};

struct DataEntryBlock {
  DataOwner owner;
  DataModelSet model;
  DataFileRecord motion[4];
};

// A battle data object in the battle's slot form.
struct DataObj {
  Ov01SlotHead head;
  u8 work[64];
};

struct BattleUnit;

extern "C" {
extern s32 ov01CdPendingCount;
extern BattleDataSlot dataSlotPool[DATA_SLOTS];
extern BattleStreamSlot dataStreamPool[DATA_STREAMS];
extern DataEntryBlock dataEntryBlock;
extern DataObj dataObjTable[DATA_OBJS];

// A whole file read now into `area` bytes at `dst`: 1, or 0 (said) when it
// is missing or larger than the area.
s32 dataFileLoad(const char *path, void *dst, u32 area);
// The same read queued and counted (dataNBreadCB ends it): 1 started.
s32 dataFileLoadNB(const char *path, void *dst, u32 area);
void dataNBreadCB(s32 event, s32 value, s32 tag);
s32 dataCdSync(void);
void dataCdSyncClear(void);
// `size` bytes from the battle heap with the read queued into them; the
// record keeps {block, size} (block 0 when none could be had).
void dataFileBufLoad(DataFileRecord *rec, const char *path, u32 size);
// Pass 0 measures (a missing file or no path 0), pass 1 queues the read at
// the owner's cursor when the measured size fits its block. The size.
s32 dataFileSlotLoad(DataFileRecord *rec, const char *path, DataOwner *owner, s32 pass);

s32 dataThinkScriptLoad(s32 n);
void dataStatFileLoad(void);
void dataFaceFileLoad(void);
void dataBattleSeLoad(void);
void dataBattleSeUpload(void);
u8 *dataStatBufGet(void);
u8 *dataFaceHandleGet(void);
void dataCdArenaOpen(void);

BattleDataSlot *dataSlotFind(s32 key);
BattleDataSlot *dataUnitFileGet(s32 key);
BattleDataSlot *dataUnitFileLoad(s32 key);
void dataUnitFileIdLoad(BattleDataSlot *slot, s32 key, s32 set);
void dataModelLoad(BattleDataSlot *slot, s32 model, s32 set);
void dataMotSetLoad(BattleDataSlot *slot, s32 key, s32 set);
void dataModelMotLoad(BattleDataSlot *slot, s32 model, s32 set);
void dataVoiceSetLoad(BattleDataSlot *slot, s32 key);
void dataSlotVoiceUpload(BattleDataSlot *slot);
// Whether the slot's voice bank is uploaded already.
s32 dataSlotVoiceUploaded(BattleDataSlot *slot);
void dataSlotVoiceReset(s32 key);
s32 dataSlotRelease(s32 key);
void dataSlotFlagSet(s32 key);
void dataSlotFlagClear(s32 key);
s32 dataSlotReclaim(u32 size);
void unitEffectFilesSetup(s32 key);

void dataFileInit(void);
void dataFileBufAlloc(void);
void dataEntryBlockReset(void);
// A party unit in the fight with HP at most a quarter of its maximum.
s32 partyUnitHpLow(const BattleUnit *unit);
DataEntryBlock *dataEntryBlockGet(void);
void dataModelEntryLoad(s32 model);
void dataMotEntryLoad(s32 row, s32 place, s32 variant);
void dataVoiceEntryLoad(s32 n);
s32 dataEntryVoiceLoad(void);

const char *dataModelNameGet(s32 n);
const char *dataMotNameGet(s32 n);
const char *dataMapNameGet(s32 n);
const char *dataVoiceNameGet(s32 n);
s32 dataModelKeyGet(s32 n);
s32 dataMotNameIndexGet(s32 n);
s32 dataVoiceNameIndexGet(s32 n);

BattleStreamSlot *dataStreamFind(s32 key);
BattleStreamSlot *dataStreamAcquire(s32 key);
s32 dataStreamRelease(s32 key);
// The arena map of `map` opened in a stream slot of `kind`; none when it
// cannot be.
const MonsMapFiles *dataStreamOpen(s32 map, s32 kind);

const char *dataBattleCodePathGet(BattleUnit *unit, s32 code);
const char *dataBattleActionPathGet(s32 character, s32 n);
const char *dataBattleRandomPathGet(s32 character, s32 kind);
s32 battleCodeMatches(s32 character, s32 code);

void dataObjResetAll(void);
void dataObjUpdateAll(void);
void dataObjDrawAll(void);
DataObj *dataObjAlloc(void);
void unitSlotRelease(void *slot);
}

// A whole file read now with its line: its size, or CD_WITHIN_* (nothing
// read). `size` (may be null) gets the file's size when it was found.
s32 data_file_load_within(const char *path, void *dst, u32 area, s32 *size);

// The name tables (load_names.cpp): a row's text, null when the row is
// empty (said once per table and row).
enum DataNameTable : s32 {
  NAMES_MODEL,
  NAMES_MOTION,
  NAMES_VOICE,
  NAMES_MAP,
  NAMES_CODE_PATH,
  NAMES_SPECIAL_PATH,  // row x 7 + column
  NAMES_ACTION,        // (character - 1) x 8 + column
  NAMES_BST,           // by character 1-7: the stem, then 11 condition codes
  NAMES_BED,
  NAMES_PART,  // 0 the scabbard part of part actor 1, 1 the right-arm part
};
const char *data_name_row(DataNameTable table, s32 row);
// The resident resource id of a part model (0 none).
s32 data_model_key(s32 model);
// A character's variant set (NAMES_BST or NAMES_BED): its stem into `stem`
// and its condition codes 1-11 (0 none) into codes[0..10]; false when the
// set is empty.
constexpr s32 DATA_VARIANT_CODES = 11;
bool data_variant_set(DataNameTable table, s32 character, char *stem, u32 stem_bytes,
                      s32 codes[DATA_VARIANT_CODES]);
