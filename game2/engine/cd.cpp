// Archive directories and file lookup. Names are coded against the name
// before them and paths have no root folder; the walk itself is the one the
// first game's archives use.
#include "game2/engine/cd.h"

#include <cstdio>
#include <cstring>

#include "common/engine/memory.h"
#include "common/formats/arc_dir.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/hdd.h"
#include "platform/console/fileio.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"

namespace {

constexpr ArcDirFormat FORMAT{ArcDirNames::coded, "", 16};
const char *const ARCHIVES[3] = {"zorvanel.00", "zorvanel.10", "zorvanel.20"};
constexpr char PREFIX[] = "data\\";
// Leaves out the ending zero, so five characters are compared and cut, not six.
constexpr u32 PREFIX_LEN = sizeof PREFIX - 1;
// Counts the ending zero: the longest path looked up has 255 characters.
constexpr u32 PATH_MAX_BYTES = 256;
// Single-layer discs: slot 0's directory in 0x1A800 bytes, slot 1's in the
// 0x1800 after it.
constexpr u32 SLOT1_OFFSET = 0x1A800, SINGLE_DIRS = 0x1C000;
// A directory gives its own length in sectors in one byte, so 255 is the most it can claim.
constexpr u32 DUAL_DIR_SECTORS = 255;
constexpr int DUAL_TRIES = 8;
// sceLseek takes a signed 32-bit offset; steps of 1 GB stay within it.
constexpr u32 HOST_SEEK_STEP = 0x40000000;
// Where the directories may be loaded: in main memory, with room for the
// largest dual-layer set (three directories of 255 sectors).
constexpr ps2addr DIRS_LOWEST = 0x00100000, DIRS_HIGHEST = 0x02000000 - 3 * 256 * 2048;

// `start` and `dual` let zglCdArcCheck repeat the last load at the same place and with the same
// layout. `end` is null before a load and after one that failed.
struct ArcState {
  const char *file[4];  // the archive file behind each slot
  u8 *start = nullptr;  // where the directories were loaded, for a reload
  u8 *end = nullptr;
  bool dual = false;
};
ArcState s;

// The kind makes zglCdGetFilePos pass over the slot; the null directory makes zglCdGetFilePosSub
// answer 0 when it is called on the slot directly.
void empty_slot(int slot) { ArcHeader[slot] = {ZGL_ARC_EMPTY, 0, 0, nullptr, 0, 0, 0, 0}; }

void silent_cb(s32, s32, s32) {}

// A host path below the working folder: an optional "hostN:" device, then
// folders that never climb out of it.
bool host_path_ok(const char *p) {
  const char *colon = strchr(p, ':');
  if (colon) {
    // At most one character may stand between "host" and the colon: "host:" and "host0:" pass,
    // while "host10:" has its colon at 6 and is refused.
    if (strncmp(p, "host", 4) != 0 || colon - p > 5) return false;
    p = colon + 1;
  }
  if (*p == '/' || *p == '\\' || *p == 0 || strchr(p, ':')) return false;
  for (const char *c = p; *c;) {
    const size_t n = strcspn(c, "/\\");
    // Compares whole folder names: "a/../b" is refused at its second part, while "a..b" passes.
    if (n == 2 && c[0] == '.' && c[1] == '.') return false;
    c += n;
    if (*c) ++c;
  }
  return true;
}

// Positions are 64-bit because a sector number times 2048 can pass what one seek takes. It
// rewinds, then moves forward in relative steps: 0x90000000 takes 0x40000000 twice and then
// 0x10000000.
void seek_to(s32 fd, u64 at) {
  sceLseek(fd, 0, 0);
  while (at > 0) {
    const u32 step = at > HOST_SEEK_STEP ? HOST_SEEK_STEP : (u32)at;
    sceLseek(fd, (s32)step, 1);
    at -= step;
  }
}

// Loads slot `slot`'s directory of archive `name` at `at` within
// `max_sectors`: its sector count plus 1, or 0 (the slot then empty).
s32 load_dir(int slot, const char *name, u8 *at, u32 max_sectors) {
  ZglArcHeader &arc = ArcHeader[slot];
  const s32 r = zglCdArcInitSub1(&arc, name, at);
  if (r == 0) return 0;
  // `r` is the sector count plus 1: a 53-sector directory comes back as 54 and just fills slot 0's
  // room on a single-layer disc (0x1A800 / 2048 = 53).
  if ((u32)(r - 1) > max_sectors) {
    pc_log("zgl: the directory of %s takes %d sectors, more than its room of %u: left out", name, r - 1, max_sectors);
    empty_slot(slot);
    at[0] = at[1] = 0;
    return 0;
  }
  s.file[slot] = ARCHIVES[slot];
  bool found = false;
  arc_dir_walk(at, (u32)(r - 1) * ZGL_CD_SECTOR_BYTES, FORMAT, nullptr, 0, name, nullptr, &found);
  return r;
}

}  // namespace

extern "C" {

ZglArcHeader ArcHeader[4] = {{ZGL_ARC_EMPTY, 0, 0, nullptr, 0, 0, 0, 0},
                             {ZGL_ARC_EMPTY, 0, 0, nullptr, 0, 0, 0, 0},
                             {ZGL_ARC_EMPTY, 0, 0, nullptr, 0, 0, 0, 0},
                             {ZGL_ARC_EMPTY, 0, 0, nullptr, 0, 0, 0, 0}};

char *zglCdArcNameExpand(char *at, u32 room, const u8 *coded, u32 avail) {
  if (!at || room == 0) return nullptr;
  const char *why = nullptr;
  // The previous name's length goes in through `len` and the new one's comes out; `room - 1` keeps
  // a byte for the ending zero.
  u32 len = (u32)strnlen(at, room - 1);
  return arc_name_expand(at, &len, room - 1, coded, avail, &why) ? at + len : nullptr;
}

// The hit is stored in the slot itself, so the next successful search of that slot overwrites it
// and callers must copy it out first. The sector counts from the start of the archive, not of the
// disc.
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

s32 zglCdReadTag = 0;
// arc_load sets this to 1 while it looks for slot 2's archive on a dual-layer disc, and back to 0
// afterwards.
u8 zglCdSearchLayer = 0;

s32 zglCdArcInitSub0(ZglCdFilePos *pos, void *buffer, s32 n) {
  if (!pos || !buffer || n < 0) return 0;
  cdvd_read_mode mode{0, 0, 0, 0};
  sceCdSync(0);
  sceCdDiskReady(0);
  // With the file at sector 100, n = 0 reads sector 100 alone and n = 7 reads sectors 101 to 107,
  // so a first sector already loaded is not read twice.
  const u32 first = pos->file.lsn + (n ? 1 : 0), count = n ? (u32)n : 1;
  if (!sceCdRead(first, count, buffer, &mode)) return 0;
  // sceCdRead just starts the transfer; the error code tells about it once this wait is over.
  sceCdSync(0);
  return sceCdGetError() > 1 ? 0 : 1;
}

s32 zglCdArcInitSub1(ZglArcHeader *arc, const char *name, u8 *buffer) {
  char path[16];
  // The lookup takes a writable path and may change its slashes in place, so it gets a copy.
  snprintf(path, sizeof path, "%s", name);
  ZglCdFilePos pos;
  // Only the disc's own file: no archive may stand for it.
  ZglArcHeader saved[4];
  memcpy(saved, ArcHeader, sizeof saved);
  for (int i = 0; i < 4; ++i) empty_slot(i);
  const bool there = zglCdGetFilePos(&pos, path, silent_cb) && pos.kind == ZGL_ARC_DISC;
  // The slots must be back before `*arc` is filled: `arc` may point into ArcHeader, and a later
  // restore would wipe the new header.
  memcpy(ArcHeader, saved, sizeof saved);
  buffer[0] = buffer[1] = 0;
  if (!there) return 0;
  *arc = {ZGL_ARC_DISC, 0, 0, buffer, (s32)pos.file.lsn, 0, 0, 0};
  if (!zglCdArcInitSub0(&pos, buffer, 0)) {
    buffer[0] = buffer[1] = 0;
    pc_log("zgl: the directory of %s cannot be read", name);
    return 0;
  }
  const u32 n = buffer[0];
  // The first sector tells how many follow. A count of 0, or one that reaches past the end of the
  // archive file, is refused before the rest is read.
  if (n == 0 || n * ZGL_CD_SECTOR_BYTES > pos.file.size) {
    pc_log("zgl: the directory of %s says %u sectors, its file has %u bytes: left out", name, n, pos.file.size);
    buffer[0] = buffer[1] = 0;
    return 0;
  }
  // For a count of 53 this reads the other 52 sectors behind the first, and the function returns
  // 54.
  if (n > 1 && !zglCdArcInitSub0(&pos, buffer + ZGL_CD_SECTOR_BYTES, (s32)n - 1)) {
    buffer[0] = buffer[1] = 0;
    pc_log("zgl: the directory of %s cannot be read", name);
    return 0;
  }
  return (s32)n + 1;
}

// Tries the archive slots first and the disc's own file system or a host file after that. The
// caller's string is changed in place ('/' becomes '\'), so it must be writable. For a host or
// hard-disk file the caller owns the open `fd` and has to close it.
ZglCdFilePos *zglCdGetFilePos(ZglCdFilePos *pos, char *path, ZglCdReadCallback cb) {
  if (!pos || !path) return nullptr;
  if (!cb) cb = silent_cb;
  // The callback is told this pointer, not the one moved past the prefix.
  char *given = path;
  if (strnlen(path, PATH_MAX_BYTES) >= PATH_MAX_BYTES) {
    pc_log("zgl: the path %.64s... is %u bytes or more: not looked up", path, PATH_MAX_BYTES);
    return nullptr;
  }
  if (strncmp(path, PREFIX, PREFIX_LEN) == 0) {
    printf("**** replace path [%s]->", path);
    path += PREFIX_LEN;
    printf("[%s]\n", path);
  }
  // A second pass runs when the entry was found in a hard-disk slot but zglHddCheck fails; kind
  // and `fd` are set afresh for it.
  for (int tries = 0; tries < 2; ++tries) {
    pos->kind = ZGL_ARC_DISC;
    pos->fd = -1;
    if (path[0] != '\\')
      for (char *c = path; *c; ++c)
        if (*c == '/') *c = '\\';
    // The lowest slot that knows the name wins, so an entry in slot 0 hides one of the same name
    // in slots 1 and 2.
    int slot = -1;
    if (path[0] != '\\')
      for (int r = 0; r < 3 && slot < 0; ++r)
        if (ArcHeader[r].kind != ZGL_ARC_EMPTY && zglCdGetFilePosSub(&ArcHeader[r], path)) slot = r;
    const char *open_name = slot >= 0 ? ARCHIVES[slot] : path;
    if (slot >= 0) pos->kind = ArcHeader[slot].kind;
    char dev[PATH_MAX_BYTES + 16];
    if (path[0] == '\\') {
      if (!host_path_ok(path + 1)) {
        pc_log("zgl: the host path %s leaves the host folder: refused", path + 1);
        return nullptr;
      }
      snprintf(dev, sizeof dev, "%s", path + 1);
      pos->kind = ZGL_ARC_HOST;
    } else if (pos->kind == ZGL_ARC_DISC) {
      // Builds the ISO 9660 form: "menu\a.bin" becomes "\MENU\A.BIN;1". The loop's bound leaves
      // three bytes for ";1" and the zero.
      u32 n = 0;
      dev[n++] = '\\';
      for (const char *c = open_name; *c && n < sizeof dev - 3; ++c)
        dev[n++] = *c >= 'a' && *c <= 'z' ? (char)(*c - 'a' + 'A') : *c;
      dev[n++] = ';';
      dev[n++] = '1';
      dev[n] = 0;
    } else {
      snprintf(dev, sizeof dev, "pfs0:/%s", open_name);
      for (char *c = dev; *c; ++c)
        if (*c == '\\') *c = '/';
    }
    cb(0, (s32)(uintptr_t)given, zglCdReadTag);
    if (pos->kind == ZGL_ARC_DISC) {
      if (slot >= 0) {
        const ZglArcHeader &a = ArcHeader[slot];
        // Needs no drive access: an archive starting at sector 1000 with the entry at 20 gives
        // 1020.
        pos->file.lsn = (u32)(a.baseSector + a.sector);
        pos->file.size = (u32)a.size;
        pos->compressed = a.compressed;
        pos->unpackedSize = a.unpackedSize;
        return pos;
      }
      sceCdSync(0);
      sceCdDiskReady(0);
      if (!sceCdLayerSearchFile(&pos->file, dev, zglCdSearchLayer)) return nullptr;
      pos->compressed = 1;
      pos->unpackedSize = (s32)pos->file.size;
      return pos;
    }
    if (pos->kind == ZGL_ARC_HDD && !zglHddCheck()) continue;  // back on the disc: again
    const s32 fd = sceOpen(dev, 1);
    if (fd < 0) return nullptr;
    if (slot >= 0) {
      const ZglArcHeader &a = ArcHeader[slot];
      // No base sector here: `fd` is the archive file itself, and the entry's sector already
      // counts from its start.
      pos->file.lsn = (u32)a.sector;
      pos->file.size = (u32)a.size;
      pos->compressed = a.compressed;
      pos->unpackedSize = a.unpackedSize;
    } else {
      // Seeking to the end yields the size; seek_to below then puts the handle back at the start
      // of the data.
      const s32 len = sceLseek(fd, 0, 2);
      pos->file.lsn = 0;
      pos->file.size = len < 0 ? 0 : (u32)len;
      pos->compressed = 0;
      pos->unpackedSize = (s32)pos->file.size;
    }
    seek_to(fd, (u64)pos->file.lsn * ZGL_CD_SECTOR_BYTES);
    pos->fd = fd;
    return pos;
  }
  return nullptr;
}

s32 zglCdGetFileData(char *path, ZglCdFilePos *pos) {
  if (!zglCdGetFilePos(pos, path, silent_cb)) return -1;
  if (pos->kind != ZGL_ARC_DISC && pos->fd >= 0) {
    sceClose(pos->fd);
    pos->fd = -1;
  }
  return 0;
}

s32 zglCdGetFileSize(char *path) {
  ZglCdFilePos pos;
  return zglCdGetFileData(path, &pos) < 0 ? -1 : pos.unpackedSize;
}

s32 zglCdArcInit(void) {
  const ps2addr at = WorkEnd;
  // Checked before anything is written, since the load writes straight to this address. The upper
  // limit is 0x1E80000, 1.5 MB below the end of main memory.
  if (at < DIRS_LOWEST || at > DIRS_HIGHEST) {
    pc_log("zgl: WorkEnd %#x is no place for the archive directories", at);
    return 0;
  }
  u8 *const end = zgl_cd_arc_load((u8 *)(uintptr_t)at, zglCdDualLayer() != 0);
  if (!end) return 0;
  zglHddActivate(256);  // the disc's archives, not an installed copy
  s32 last = 0;
  for (int slot = 0; slot < 3; ++slot) {
    const ZglArcHeader &a = ArcHeader[slot];
    if (a.kind == ZGL_ARC_EMPTY || !a.directory) continue;
    pc_log("zgl: %s: its directory of %u sectors is loaded at %#x", s.file[slot], a.directory[0],
           (u32)(uintptr_t)a.directory);
    last = a.directory[0] + 1;
  }
  // Moved after a successful load alone, so a disc without the first archive leaves the work
  // memory as it was.
  WorkEnd = (ps2addr)(uintptr_t)end;
  pc_log("zgl: the archive directories end at WorkEnd %#x", WorkEnd);
  return last;
}

// WorkEnd stays put here, because the directories go back to the room they already have.
s32 zglCdArcCheck(void) { return s.start && zgl_cd_arc_load(s.start, s.dual) ? 1 : 0; }

// Lets the dual-layer load pack directories closely instead of by whole sectors. One at 0x100000
// whose end mark is passed at 0x1234 gives 0x101240. An empty directory counts as its two zero
// bytes.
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

u8 *zgl_cd_dirs_end() { return s.end; }

static u8 *arc_load(u8 *at, bool dual);

// Records the end whichever way arc_load returns, the null of a failed load included.
u8 *zgl_cd_arc_load(u8 *at, bool dual) { return s.end = arc_load(at, dual); }

static u8 *arc_load(u8 *at, bool dual) {
  for (int i = 0; i < 4; ++i) empty_slot(i);
  s.start = at;
  s.dual = dual;
  if (load_dir(0, ARCHIVES[0], at, dual ? DUAL_DIR_SECTORS : SLOT1_OFFSET / ZGL_CD_SECTOR_BYTES) == 0) {
    pc_log("zgl: the disc has no %s: no archives", ARCHIVES[0]);
    return nullptr;
  }
  if (!dual) {
    // The single-layer layout is fixed: slot 1 has three sectors, and the end is 0x1C000 past the
    // start whatever was loaded.
    u8 *at1 = at + SLOT1_OFFSET;
    const u32 room = (SINGLE_DIRS - SLOT1_OFFSET) / ZGL_CD_SECTOR_BYTES;
    if (load_dir(1, ARCHIVES[1], at1, room) == 0) {
      pc_log("zgl: the disc has no %s: %s is read in its place", ARCHIVES[1], ARCHIVES[2]);
      if (load_dir(1, ARCHIVES[2], at1, room) == 0) {
        pc_log("zgl: the disc has no %s either: the second archive is left out", ARCHIVES[2]);
        empty_slot(1);
        at1[0] = at1[1] = 0;
      } else {
        s.file[1] = ARCHIVES[2];
      }
    }
    return at + SINGLE_DIRS;
  }
  // Both second-layer archives belong on a dual-layer disc: a few tries
  // each, then it goes on without the one missing.
  u8 *next = zglCdArcInitSub2(at);
  for (int slot = 1; slot <= 2; ++slot) {
    if (slot == 2) zglCdSearchLayer = 1;
    int tries = 0;
    // `tries` reaches DUAL_TRIES only if all eight loads failed; a success leaves it lower, which
    // the test below relies on.
    while (tries < DUAL_TRIES && load_dir(slot, ARCHIVES[slot], next, DUAL_DIR_SECTORS) == 0)
      if (++tries < DUAL_TRIES) sceGsSyncV(0);  // the next try a frame later
    if (tries == DUAL_TRIES) {
      pc_log("zgl: the dual-layer disc has no %s after %d tries: its files are left out", ARCHIVES[slot], tries);
      empty_slot(slot);
    }
    // A missing archive left two zero bytes at `next`, so this still moves on by 64 bytes and the
    // following slot loads normally.
    next = zglCdArcInitSub2(next);
  }
  zglCdSearchLayer = 0;
  // Includes the two zero bytes at `next` and rounds the length up to whole sectors: 0x5000 + 2
  // becomes 0x5800.
  return at + (((u32)(next + 2 - at) + ZGL_CD_SECTOR_BYTES - 1) & ~(ZGL_CD_SECTOR_BYTES - 1));
}
