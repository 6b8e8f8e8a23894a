// Archive directories and file lookup. Names are coded against the name
// before them and paths have no root folder; the walk itself is the one the
// first game's archives use.
#include "game2/engine/cd.h"

#include <cstring>

#include "common/formats/arc_dir.h"
#include "platform/console/log.h"

namespace {

constexpr ArcDirFormat FORMAT{ArcDirNames::coded, "", 16};

}  // namespace

extern "C" {

ZglArcHeader ArcHeader[4] = {{ZGL_ARC_EMPTY, 0, 0, nullptr, 0, 0, 0, 0},
                             {ZGL_ARC_EMPTY, 0, 0, nullptr, 0, 0, 0, 0},
                             {ZGL_ARC_EMPTY, 0, 0, nullptr, 0, 0, 0, 0},
                             {ZGL_ARC_EMPTY, 0, 0, nullptr, 0, 0, 0, 0}};

char *zglCdArcNameExpand(char *at, u32 room, const u8 *coded, u32 avail) {
  if (!at || room == 0) return nullptr;
  const char *why = nullptr;
  u32 len = (u32)strnlen(at, room - 1);
  return arc_name_expand(at, &len, room - 1, coded, avail, &why) ? at + len : nullptr;
}

s32 zglCdGetFilePosSub(ZglArcHeader *arc, const char *name) {
  if (!arc || !arc->directory || !name) return 0;
  const u32 len = (u32)strnlen(name, ARC_DIR_PATH_BYTES);
  if (len >= ARC_DIR_PATH_BYTES) return 0;
  ArcDirHit hit;
  bool found = false;
  // Byte 0 is the directory's sector count: it never reaches beyond them.
  arc_dir_walk(arc->directory, arc->directory[0] * ZGL_CD_SECTOR_BYTES, FORMAT, name, len, nullptr, &hit, &found);
  if (!found) return 0;
  arc->sector = (s32)hit.sector;
  arc->size = (s32)hit.size;
  arc->compressed = hit.packed ? 0x40 : 0;
  arc->unpackedSize = (s32)hit.unpacked;
  return 1;
}

u8 *zglCdArcInitSub2(u8 *directory) {
  const u32 limit = directory[0] * ZGL_CD_SECTOR_BYTES;
  bool found = false;
  const u32 end = limit ? arc_dir_walk(directory, limit, FORMAT, nullptr, 0, nullptr, nullptr, &found) : 2;
  u8 *next = (u8 *)(((uintptr_t)directory + end + 63) & ~(uintptr_t)63);
  next[0] = 0;
  next[1] = 0;
  return next;
}
}
