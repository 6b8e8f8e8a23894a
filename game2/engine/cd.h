// The second game's archive directories and file lookup: the directories of
// "zorvanel.00", "zorvanel.10" and "zorvanel.20" in four slots, and the
// search of one directory for a name.
#pragma once
#include <cstddef>

#include "platform/console/cdvd.h"
#include "platform/console/types.h"

enum : u8 { ZGL_ARC_DISC = 0, ZGL_ARC_HOST = 1, ZGL_ARC_HDD = 2, ZGL_ARC_EMPTY = 255 };

// One archive slot: where its directory lies and the last entry found.
struct ZglArcHeader {
  u8 kind;  // ZGL_ARC_DISC, ZGL_ARC_HDD or ZGL_ARC_EMPTY
  u8 spare;
  u8 compressed;  // 0x40 when the last entry found is packed
  u8 *directory;
  s32 baseSector;
  s32 sector, size, unpackedSize;
};

// Where a file lies: the disc's file record, then how to reach it.
struct ZglCdFilePos {
  cdvd_file file;
  u8 kind;  // ZGL_ARC_DISC, ZGL_ARC_HOST or ZGL_ARC_HDD
  u8 spare;
  u8 compressed;  // 0x40 a packed archive entry, 1 a plain disc file
  s32 fd;
  s32 unpackedSize;
};
static_assert(offsetof(ZglCdFilePos, kind) == 32);
static_assert(offsetof(ZglCdFilePos, compressed) == 34);
static_assert(offsetof(ZglCdFilePos, fd) == 36);
static_assert(offsetof(ZglCdFilePos, unpackedSize) == 40);

constexpr u32 ZGL_CD_SECTOR_BYTES = 2048;

extern "C" {
extern ZglArcHeader ArcHeader[4];

// Decodes one coded name from the `avail` bytes at `coded` over the name that
// stands at `at` (the previous one at its level), with `room` bytes to the
// end of the path buffer: the place of its ending zero, or null.
char *zglCdArcNameExpand(char *at, u32 room, const u8 *coded, u32 avail);
// Searches one slot's directory for `name` (backslashes between folders, no
// leading one): 1 with the slot's sector, size, compressed and unpacked size
// set, else 0.
s32 zglCdGetFilePosSub(ZglArcHeader *arc, const char *name);
// Past the end mark of `directory`, on the next 64-byte boundary: an empty
// directory is written there and its place returned.
u8 *zglCdArcInitSub2(u8 *directory);

// A read callback: (event, value, tag). Event 0 is a lookup, its value the
// path as the caller gave it.
typedef void (*ZglCdReadCallback)(s32 event, s32 value, s32 tag);

// Where `path` lies (a "data\\" prefix dropped, '/' taken for '\\'): the
// archives of slots 0-2 in turn, else the disc's file system; a path with a
// leading '\\' is a host file below the working folder. Null when it is
// nowhere; a host or hard-disk file is left open in `fd`.
ZglCdFilePos *zglCdGetFilePos(ZglCdFilePos *pos, char *path, ZglCdReadCallback cb);
// 0 when the file is there (its handle closed again), -1 when not.
s32 zglCdGetFileData(char *path, ZglCdFilePos *pos);
// The file's size after unpacking, or -1.
s32 zglCdGetFileSize(char *path);
// Reads sector `n` of the file (0 its first, else the n after it) to
// `buffer`: 1 when read.
s32 zglCdArcInitSub0(ZglCdFilePos *pos, void *buffer, s32 n);
// Loads the directory of archive `name` into `buffer` for slot `arc`: its
// sector count plus 1, or 0 when the archive is missing. `room` bounds it.
s32 zglCdArcInitSub1(ZglArcHeader *arc, const char *name, u8 *buffer);
// Loads the archive directories at WorkEnd and moves WorkEnd past them:
// the last directory's sector count plus 1, or 0 without "zorvanel.00".
s32 zglCdArcInit(void);
// Loads the directories again at the first one's place.
s32 zglCdArcCheck(void);
// The read tag and the layer lookups search; set by the read service.
extern s32 zglCdReadTag;
extern u8 zglCdSearchLayer;
}

// The directories from `at` up: the new end of the loaded data, or 0 when
// "zorvanel.00" is missing. `dual` the disc's two layers.
u8 *zgl_cd_arc_load(u8 *at, bool dual);
// The end of the directories last loaded; null before.
u8 *zgl_cd_dirs_end();
