// File ids, file groups and the loaders that read a whole file set into one
// resource block behind a 64-byte header of the addresses it placed.
#pragma once
#include "game2/field/resource.h"
#include "platform/console/types.h"

constexpr s32 ZGL_CD_FILE_GROUPS = 14, ZGL_CD_ZAP_ROWS = 22;
constexpr u32 ZGL_CD_LOAD_QUEUED = 0x80000000u;  // a load request's queued bit
// Kinds of file id (bits 16-23).
enum : s32 {
  ZGL_FILE_MODEL = 1,
  ZGL_FILE_MAP = 2,
  ZGL_FILE_MOTION = 3,
  ZGL_FILE_EFFECT = 4,
  ZGL_FILE_MAP_OBJECT = 7,
  ZGL_FILE_ENEMY = 8
};
// Header words of a set.
enum : s32 { ZGL_SET_PXY = 0, ZGL_SET_TXY = 1, ZGL_SET_ZHR = 2, ZGL_SET_EPF = 3, ZGL_SET_ZAP = 4 };
enum : s32 { ZGL_MAP_ID = 3, ZGL_MAP_BIN = 4, ZGL_MAP_BIN_SIZE = 5 };
constexpr s32 ZGL_SET_HEADER = 64;
// A path these loaders build: folder, base name, extension (or the map's
// language folder), with its ending zero.
constexpr s32 ZGL_CD_PATH_BYTES = 128;

extern "C" {
// One file group: ids first .. first + count - 1; the base name of
// position 0 is the folder, the others come from the release file list.
struct ZglCdFileGroup {
  s32 first;
  s32 count;
  const char *folder;
};
// The groups, ended by one whose first id is -1.
extern const ZglCdFileGroup zglCdFileGroups[ZGL_CD_FILE_GROUPS + 1];
extern const char defaultZapName[];
// The callback value the next block callback gets.
extern s32 zglCdSlotValue;

const ZglCdFileGroup *zglCdFindFileGroup(s32 id);
// The base name of an id (the folder for position 0); null for an unused
// or unknown one.
const char *zglCdFindFileName(s32 id);
// Writes folder and base name into `buffer` (ZGL_CD_PATH_BYTES): the place
// of its ending zero, null (buffer empty) when the id names no file.
char *zglCdBuildFileName(char *buffer, s32 id);
s32 zglCdFindFileId(const char *name);
// "cf" and four digits of n: six characters, no ending zero.
void zglCdFormatFileName(char *buffer, s32 n);
// The shared motion of a model id, null when none is listed.
const char *zglCdZapGroupName(s32 id);

// Loads (or with a null destination, measures) the set of `request`'s id:
// the bytes it occupies, 0 when nothing was or would be loaded. A
// destination 1-127 is a block; anything else an address.
s32 zglCdLoadByKind(s32 request, u32 destination, s32 *size, GameResCallback callback);
s32 zglCdLoadFileSet(s32 id, u32 destination, GameResCallback callback);
s32 zglCdLoadBinFileSet(s32 id, u32 destination, GameResCallback callback);
s32 zglCdLoadZapFile(s32 id, u32 destination, GameResCallback callback);
s32 zglCdLoadEneFile(s32 id, u32 destination, GameResCallback callback);
u32 zglCdSlotGetBuffer(u32 destination);
// Reads `path` to `address`; with a callback, its end is told to the block
// of `destination` (record 0 for a plain address).
s32 zglCdReadFileSlot(char *path, u32 address, GameResCallback callback, u32 destination);
// The file's size, read to `address` when that is set and the size positive.
s32 zglCdReadFileTagged(char *path, u32 address, s32 unused, GameResCallback callback);

// The block's owner word; -1 when the id cannot be loaded now, -2 when no
// block fits it.
s32 GameResLoadID(s32 request, u32 *address, s32 *size, GameResCallback callback);
s32 GameResLoadName(char *path, u32 *address, s32 *size, GameResCallback callback);
u32 GameResFindID(s32 id, s32 *size);
u32 GameResFindName(const char *path, s32 *size);
}

// Waits a frame at a time (bounded) while the CD service is busy: false,
// with a line naming `what`, when it stayed busy.
bool game_res_wait_cd(const char *what);
// GameResLoadID, tried again a frame later while the CD service is busy
// (bounded, with a line when given up).
s32 game_res_load_id_waiting(s32 request, u32 *address, s32 *size, GameResCallback callback);
// Tests: what waits a frame (null: zglSleep again).
void game_res_wait_frame_for_tests(void (*frame)());
