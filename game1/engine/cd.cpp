// Disc archives and file positions: the directories of the four archive
// files, loaded once at start-up below the work memory, the lookup that
// turns a name into a position, the disc check, module and overlay paths,
// and the debug file selector.
#include "game1/engine/cd.h"

#include "common/formats/arc_dir.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/memory.h"
#include "game1/engine/cd_internal.h"
#include "game1/engine/hdd.h"
#include "game1/engine/pad.h"
#include "game1/engine/thread.h"
#include "platform/console/cdvd.h"
#include "platform/console/fileio.h"
#include "platform/console/kernel.h"
#include "platform/console/log.h"
#include "platform/console/sif.h"

extern "C" {
sArcRecord ArcHeader[4];
char system_cnf[80];
}

namespace {

constexpr u32 DEPTH_MAX = 15;
constexpr char ROOT[] = "data\\";
constexpr u32 ROOT_LEN = sizeof ROOT - 1;

// Single-layer discs: the second directory 90 sectors past the first, with
// room for 4 sectors; the work memory starts after them.
constexpr u32 SECOND_DIR_OFFSET = 90 * ZGL_CD_SECTOR;
constexpr u32 SECOND_DIR_SECTORS = 4;
constexpr u32 SINGLE_LAYER_DIRS = 94 * ZGL_CD_SECTOR;

constexpr u8 TRAY_OPEN = 0x01;  // sceCdStatus
constexpr int DISC_TYPE_NONE = 0, DISC_TYPE_DETECTING_LAST = 4, DISC_TYPE_GAME_DVD = 0x14;
constexpr s32 DUAL_LAYER_MASK = 0x7F;
constexpr u32 HOST_SEEK_STEP = 0x40000000;

const char *const second_archives[3] = {"zorvanel.10", "zorvanel.20", "zorvanel.30"};

struct ArcState {
  // The archive file behind each record, and how far its directory was
  // found sound when it was loaded (a later walk stops there).
  const char *file[4];
  u32 limit[4];
  s32 loaded_overlay = 2;
  bool skip_hdd;  // the lookup again, once the HDD check has failed
};
ArcState s;

u32 le(const u8 *p, int bytes) {
  u32 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

u8 *round64(u8 *p) { return (u8 *)(((uintptr_t)p + 63) & ~(uintptr_t)63); }

// The first game's names stand as they are, every path from "data\".
constexpr ArcDirFormat FORMAT{ArcDirNames::plain, ROOT, DEPTH_MAX};

// An empty directory at `at` (no sectors, no entries).
void write_empty(u8 *at) {
  at[0] = 0;
  at[1] = 0;
}

// Loads the directory of archive file `file` from the disc to `at`: its
// sector count, or -1 (the place then holds an empty directory).
s32 load_dir(int rec, const char *file, u8 *at, u32 max_sectors, u32 limit) {
  if ((uintptr_t)at + ZGL_CD_SECTOR > limit || !zgl_game_memory(at, ZGL_CD_SECTOR)) {
    pc_log("zgl: no room for the directory of %s at %#x: refused", file, (u32)(uintptr_t)at);
    return -1;
  }
  write_empty(at);
  char name[16];
  snprintf(name, sizeof name, "%s", file);
  sCdFilePos pos;
  if (!zglCdGetFilePos(&pos, name, zglCdDummyCallback)) return -1;
  if (pos.kind != ZGL_CD_DISC) return -1;
  if (!zgl_cd_read_sectors(pos.sector, 1, at, zglCdDummyCallback)) {
    write_empty(at);
    pc_log("zgl: the directory of %s cannot be read", file);
    return -1;
  }
  const u32 count = at[0];
  if (count == 0 || count > max_sectors || (uintptr_t)at + count * ZGL_CD_SECTOR > limit) {
    pc_log("zgl: the directory of %s takes %u sectors at %#x, more than its room (%u sectors, below %#x): refused",
           file, count, (u32)(uintptr_t)at, max_sectors, limit);
    write_empty(at);
    return -1;
  }
  if (count > 1 && !zgl_cd_read_sectors(pos.sector + 1, count - 1, at + ZGL_CD_SECTOR, zglCdDummyCallback)) {
    write_empty(at);
    pc_log("zgl: the directory of %s cannot be read", file);
    return -1;
  }
  bool found = false;
  ArcHeader[rec] = sArcRecord{ZGL_CD_DISC, 0, {}, at, pos.sector, 0, 0, 0};
  s.file[rec] = file;
  s.limit[rec] = arc_dir_walk(at, count * ZGL_CD_SECTOR, FORMAT, nullptr, 0, file, nullptr, &found);
  return (s32)count;
}

// The installed archive's directory from the HDD: its sector count, or -1.
s32 load_hdd_dir(u8 *at, u32 limit) {
  s32 fd = sceOpen("pfs0:/zorvanel.00", 1);
  if (fd < 0) return -1;
  s32 count = -1;
  if ((uintptr_t)at + ZGL_CD_SECTOR <= limit && sceRead(fd, at, ZGL_CD_SECTOR) == (s32)ZGL_CD_SECTOR) {
    const u32 n = at[0];
    const u32 rest = n ? (n - 1) * ZGL_CD_SECTOR : 0;
    if (n != 0 && (uintptr_t)at + n * ZGL_CD_SECTOR <= limit &&
        sceRead(fd, at + ZGL_CD_SECTOR, (s32)rest) == (s32)rest)
      count = (s32)n;
  }
  sceClose(fd);
  if (count < 0) return -1;
  bool found = false;
  ArcHeader[0] = sArcRecord{ZGL_CD_HDD, 0, {}, at, 0, 0, 0, 0};
  s.file[0] = "zorvanel.00";
  s.limit[0] = arc_dir_walk(at, (u32)count * ZGL_CD_SECTOR, FORMAT, nullptr, 0, "zorvanel.00", nullptr, &found);
  return count;
}

// Loads a dual-layer disc's directory at `at`, trying again after a failure.
void load_dir_retrying(int rec, const char *file, u8 *at, u32 limit) {
  for (int tries = 0; tries <= ZGL_CD_RETRIES; ++tries)
    if (load_dir(rec, file, at, 255, limit) >= 0) return;
  pc_log("zgl: the directory of %s could not be loaded", file);
}

// How far a record's directory reaches (past its ending 0 byte).
u8 *dir_end(int rec) { return ArcHeader[rec].kind == ZGL_CD_ABSENT ? nullptr : ArcHeader[rec].dir + s.limit[rec]; }

// Loads every directory from `load`; the new work-memory start, or 0 when
// there is no "zorvanel.00" (or no room for the directories below `limit`).
u32 load_all(u8 *load, u32 limit) {
  for (sArcRecord &r : ArcHeader) r = sArcRecord{ZGL_CD_ABSENT, 0, {}, nullptr, 0, 0, 0, 0};
  const bool single = !LW.dual;
  if (single && (uintptr_t)load + SINGLE_LAYER_DIRS > limit) {
    pc_log("zgl: no room for the archive directories at %#x: refused", (u32)(uintptr_t)load);
    return 0;
  }
  bool from_hdd = HddActive == 1 && load_hdd_dir(load, limit) > 0;
  if (!from_hdd && load_dir(0, "zorvanel.00", load, single ? SECOND_DIR_OFFSET / ZGL_CD_SECTOR : 255, limit) < 0) {
    ArcHeader[0].kind = ZGL_CD_ABSENT;
    return 0;
  }
  if (!single) {
    u8 *at10 = round64(dir_end(0));
    load_dir_retrying(1, "zorvanel.10", at10, limit);
    u8 *end10 = ArcHeader[1].kind == ZGL_CD_ABSENT ? at10 + 2 : dir_end(1);
    u8 *at20 = round64(end10);
    LW.layer = 1;
    load_dir_retrying(2, "zorvanel.20", at20, limit);
    LW.layer = 0;
    const u32 extent = ArcHeader[2].kind == ZGL_CD_ABSENT ? 2 : s.limit[2];
    const u32 end = (u32)(uintptr_t)at20 + zgl_cd_round(extent);
    // With no room there even for an empty directory, nothing lies at its place.
    return end <= limit ? end : (u32)(uintptr_t)at20;
  }
  u8 *at = load + SECOND_DIR_OFFSET;
  for (const char *file : second_archives)
    if (load_dir(1, file, at, SECOND_DIR_SECTORS, limit) >= 0) break;
  if (ArcHeader[1].kind == ZGL_CD_ABSENT) write_empty(at);
  return (u32)(uintptr_t)load + SINGLE_LAYER_DIRS;
}

void upper_into(char *out, const char *in) {
  for (; *in; ++in) {
    u8 c = (u8)*in;
    *out++ = (char)(c > 0x60 ? c - 0x20 : c);
  }
  *out = '\0';
}

// Opens a host or HDD file and fills the position; false when it cannot be opened.
bool open_host(sCdFilePos *pos, const char *path, const sArcRecord *hit) {
  s32 fd = sceOpen(path, 1);
  if (fd < 0) return false;
  if (hit) {
    pos->sector = hit->first_sector + hit->offset;
    pos->size = hit->size;
    pos->unpacked = hit->unpacked;
    pos->packed = hit->packed;
  } else {
    u8 head[16] = {};
    pos->sector = 0;
    s32 got = sceRead(fd, head, sizeof head);
    const bool arx = got == (s32)sizeof head && zgl_arx_is_packed(head);
    pos->packed = arx;
    s32 length = sceLseek(fd, 0, 2);
    pos->size = length < 0 ? 0 : (u32)length;
    pos->unpacked = arx ? le(head + 4, 4) : pos->size;
  }
  zgl_cd_seek_sector(fd, pos->sector);
  pos->handle = fd;
  return true;
}

// Lines of the selector's list: the non-empty strings between the NULs
// that stand in for its line ends.
const char *skip_ends(const sCdFileSelect *sel, const char *p) {
  const char *end = sel->buffer + sel->buffer_size;
  while (p < end && !*p) ++p;
  return p < end ? p : nullptr;
}
const char *first_line(const sCdFileSelect *sel) { return skip_ends(sel, sel->buffer); }
const char *next_line(const sCdFileSelect *sel, const char *p) { return skip_ends(sel, p + strlen(p)); }

// A line directly below the current folder: a file, or a folder ending in '/'.
bool below(const char *line, const char *folder, size_t folder_len) {
  if (strncmp(line, folder, folder_len) != 0 || !line[folder_len]) return false;
  const char *slash = strchr(line + folder_len, '/');
  return !slash || !slash[1];
}

// Reads the list on the first call: false when there is none.
bool read_list(sCdFileSelect *sel) {
  char list[PC_IO_PATH_MAX];
  snprintf(list, sizeof list, "%s.filelist", sel->base ? sel->base : "");
  sel->lines = -1;
  s32 fd = sel->buffer && sel->buffer_size > 1 ? sceOpen(list, 1) : -1;
  s32 got = -1;
  if (fd >= 0) {
    got = sceRead(fd, sel->buffer, (s32)(sel->buffer_size - 1));
    sceClose(fd);
  }
  if (got > 0) {
    memset(sel->buffer + got, 0, sel->buffer_size - (u32)got);
    for (char *c = sel->buffer; c < sel->buffer + got; ++c)
      if (*c == '\n' || *c == '\r') *c = '\0';
    sel->lines = 0;
    for (const char *l = first_line(sel); l; l = next_line(sel, l)) ++sel->lines;
  }
  if (sel->lines <= 0) {
    pc_log("zgl: file list %s cannot be read", list);
    sel->lines = -1;
    return false;
  }
  sel->path[0] = '\0';
  sel->cursor = sel->top = 0;
  return true;
}

}  // namespace

void zgl_cd_seek_sector(s32 fd, u32 sector) {
  sceLseek(fd, 0, 0);
  for (u64 left = (u64)sector * ZGL_CD_SECTOR; left;) {
    u32 step = left > HOST_SEEK_STEP ? HOST_SEEK_STEP : (u32)left;
    sceLseek(fd, (s32)step, 1);
    left -= step;
  }
}

extern "C" {

sCdFilePos *zglCdGetFilePos(sCdFilePos *pos, char *name, ZglCdCallback cb) {
  s.skip_hdd = false;
  if (strnlen(name, ZGL_CD_NAME_MAX) >= ZGL_CD_NAME_MAX) {
    pc_log("zgl: the name %.111s... is 112 bytes or more: not looked up", name);
    return nullptr;
  }
  for (;;) {
    pos->kind = ZGL_CD_DISC;
    pos->handle = -1;
    if (name[0] != '\\')
      for (char *c = name; *c; ++c)
        if (*c == '/') *c = '\\';
    const u32 len = (u32)strlen(name);
    const sArcRecord *hit = nullptr;
    const char *open_name = name;
    for (int r = 0; r < 4 && !hit; ++r) {
      sArcRecord &rec = ArcHeader[r];
      if (rec.kind == ZGL_CD_ABSENT || (rec.kind == ZGL_CD_HDD && s.skip_hdd)) continue;
      ArcDirHit h;
      bool found = false;
      arc_dir_walk(rec.dir, s.limit[r], FORMAT, name, len, nullptr, &h, &found);
      if (!found) continue;
      rec.offset = h.sector;
      rec.size = h.size;
      rec.unpacked = h.unpacked;
      rec.packed = h.packed;
      pos->kind = rec.kind;
      open_name = s.file[r];
      hit = &rec;
    }
    char path[ZGL_CD_NAME_MAX + 16];
    if (name[0] == '\\') {
      snprintf(path, sizeof path, "%s", name + 1);
      pos->kind = ZGL_CD_HOST;
    } else if (pos->kind == ZGL_CD_DISC) {
      path[0] = '\\';
      upper_into(path + 1, open_name);
      strcat(path, ";1");
    } else {
      snprintf(path, sizeof path, "pfs0:/%s", open_name);
      for (char *c = path; *c; ++c)
        if (*c == '\\') *c = '/';
    }
    cb(ZGL_CD_EV_LOOKUP, (s32)(uintptr_t)name);
    if (pos->kind == ZGL_CD_DISC) {
      if (hit) {
        pos->sector = hit->first_sector + hit->offset;
        pos->size = hit->size;
        pos->unpacked = hit->unpacked;
        pos->packed = hit->packed;
        return pos;
      }
      if (!sceCdLayerSearchFile((cdvd_file *)pos, path, LW.layer)) return nullptr;
      pos->packed = 1;
      pos->unpacked = pos->size;
      return pos;
    }
    if (pos->kind == ZGL_CD_HDD && !s.skip_hdd && zglHddCheck() != 0) {
      s.skip_hdd = true;  // the HDD is off now: the lookup again without it
      continue;
    }
    return open_host(pos, path, hit) ? pos : nullptr;
  }
}

s32 zglCdGetFileData(char *name, sCdFilePos *pos) { return zglCdGetFilePos(pos, name, zglCdDummyCallback) ? 0 : -1; }

s32 zglCdGetFileSize(char *name) {
  sCdFilePos pos;
  if (!zglCdGetFilePos(&pos, name, zglCdDummyCallback)) return -1;
  if (pos.kind != ZGL_CD_DISC) sceClose(pos.handle);
  return (s32)pos.unpacked;
}

s32 zglCdArcInit(void) {
  u32 work = load_all((u8 *)(uintptr_t)WorkEnd, ZGL_CD_WORK_LIMIT);
  if (!work) return 0;
  WorkEnd = work;
  return 1;
}

s32 zglCdArcCheck(void) {
  u8 *at = ArcHeader[0].dir;
  if (!at) return 0;  // never loaded: nothing to load again
  // The directories may not grow into what was placed after them.
  return load_all(at, WorkEnd > (uintptr_t)at ? WorkEnd : ZGL_CD_WORK_LIMIT) ? 1 : 0;
}

void zglCdInitial(void) {
  LW.checked = 0;
  LW.arc_mask = 0;
  LW.dual = 0;
  LW.layer = 0;
  LW.power_off = 0;
  LW.spindle = 0;
  sceCdInit(0);
  sceCdMmode(2);
  zglCdReset();
  int dual = 0;
  sceCdReadDvdDualInfo(&dual);
  LW.dual = dual ? 1 : 0;
  s.loaded_overlay = 2;
  for (sArcRecord &r : ArcHeader) r.kind = ZGL_CD_ABSENT;
  char cnf[] = "system.cnf";
  u8 *at = (u8 *)(uintptr_t)WorkEnd;
  if (zglCdReadFile(cnf, at, 0, zgl_cd_selector(0)) > 0) memcpy(system_cnf, at, sizeof system_cnf);
  zglHddMount();
  zglCdArcInit();
}

s32 zglCdDiskCheck(void) {
  if (sceCdStatus() & TRAY_OPEN) {
    LW.checked = 0;
    return -2;
  }
  if (LW.checked) return LW.arc_mask;
  if (sceCdDiskReady(1) != CDVD_READY) return -3;
  int type = sceCdGetDiskType();
  if (type == DISC_TYPE_NONE) return 0;
  if (type <= DISC_TYPE_DETECTING_LAST) return -3;
  if (type != DISC_TYPE_GAME_DVD) return -1;
  s32 mask = 0;
  if (LW.dual) {
    mask = DUAL_LAYER_MASK;
  } else {
    for (int i = 0; i < 3; ++i) {
      char name[16];
      snprintf(name, sizeof name, "%s", second_archives[i]);
      if (zglCdGetFileSize(name) > 0) mask |= 1 << i;
    }
  }
  LW.arc_mask = mask;
  LW.checked = 1;
  return mask;
}

s32 zglCdLoadOverlay(s32 n) {
  if (n == s.loaded_overlay) return n;
  if (n < 0 || n > 99) {
    pc_log("zgl: overlay %d does not exist", n);
    return -1;
  }
  char path[24];
  snprintf(path, sizeof path, "cdrom0:\\OV%02d.OVL;1", (int)n);
  u32 elf_data[4] = {};
  FlushCache(0);
  s32 r = sceSifLoadElf(path, elf_data);
  FlushCache(0);
  if (r >= 0) s.loaded_overlay = n;
  return r;
}

s32 zglCdFileSelect(sCdFileSelect *sel) {
  if (sel->lines == 0 && !read_list(sel)) return 2;
  if (sel->lines < 0) return 2;
  const u16 rep = PadData[0].word1.repeat, pressed = PadData[0].word1.pressed;
  if (pressed & ZGL_PAD_CROSS) return 2;

  // The rows: ".." below the top folder, then the entries of this folder.
  const size_t folder_len = strlen(sel->path);
  s32 count = folder_len ? 1 : 0;
  for (const char *l = first_line(sel); l; l = next_line(sel, l)) count += below(l, sel->path, folder_len);
  if ((rep & ZGL_PAD_UP) && sel->cursor > 0) --sel->cursor;
  if ((rep & ZGL_PAD_DOWN) && sel->cursor + 1 < count) ++sel->cursor;
  if (sel->rows < 1) sel->rows = 1;
  if (sel->cursor < sel->top) sel->top = sel->cursor;
  if (sel->cursor >= sel->top + sel->rows) sel->top = (s16)(sel->cursor - sel->rows + 1);

  sel->print(sel->x, sel->y, "PATH:/%s", sel->path);
  const char *chosen = nullptr;
  s32 row = 0;
  auto show = [&](const char *text) {
    if (row >= sel->top && row < sel->top + sel->rows)
      sel->print(sel->x + 8, sel->y + 8 * (row - sel->top + 1), "%c%s", row == sel->cursor ? '>' : ' ', text);
    ++row;
  };
  if (folder_len) show("..");
  for (const char *l = first_line(sel); l; l = next_line(sel, l)) {
    if (!below(l, sel->path, folder_len)) continue;
    if (row == sel->cursor) chosen = l;
    show(l + folder_len);
  }
  if (sel->top > 0) sel->print(sel->x, sel->y + 8, "^");
  if (sel->top + sel->rows < count) sel->print(sel->x, sel->y + 8 * sel->rows, "v");

  if (!(pressed & ZGL_PAD_CIRCLE)) return 0;
  sel->top = 0;
  if (folder_len && sel->cursor == 0) {
    // Up: drop the last folder name and its '/'.
    size_t n = folder_len - 1;
    while (n > 0 && sel->path[n - 1] != '/') --n;
    sel->path[n] = '\0';
    sel->cursor = 0;
    return 0;
  }
  if (!chosen) return 0;
  snprintf(sel->path, sizeof sel->path, "%s", chosen);
  sel->cursor = 0;
  const size_t n = strlen(sel->path);
  return sel->path[n - 1] == '/' ? 0 : 1;
}

}  // extern "C"
