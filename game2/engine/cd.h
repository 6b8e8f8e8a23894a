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
}
