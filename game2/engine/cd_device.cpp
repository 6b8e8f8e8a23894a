/*
 * Decides whether the disc in the drive belongs to the game, loads program overlays, opens the
 * middleware's file device and runs a file browser over a text list. The disc check and the
 * overlay loader reach the platform through one table of calls in `s`, which also remembers an
 * accepted disc so that later checks are short. The browser keeps its state in the caller's
 * record: each frame's call first brings the listing up to date, then applies the pad and draws,
 * and a choice takes effect in the listing at the next call.
 */
#include "game2/engine/cd_device.h"

#include <cstdio>
#include <cstring>

#include "common/engine/memory.h"
#include "game2/engine/cd.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/pad.h"
#include "game2/engine/services.h"
#include "platform/console/adx.h"
#include "platform/console/cdvd.h"
#include "platform/console/gs_lib.h"
#include "platform/console/kernel.h"
#include "platform/console/log.h"
#include "platform/console/sif.h"

extern "C" {
s32 zglCdDeviceHandle;
u32 loaded_overlay = 2;  // the overlay present at start
}

namespace {

constexpr int STATUS_TRAY_OPEN = 1;
constexpr int READY_CODE_6 = 6;
constexpr int TYPE_GAME_DVD = 20, TYPE_FIRST_OTHER = 5;
// The disc check's archives: a first-layer stand-in of each is this small.
constexpr s32 ARCHIVE_STAND_IN_MAX = 6144;
// Of "system.cnf", what the check reads; the boot line is near its start.
constexpr s32 CNF_BYTES = 2048;

// DISC_CHANGED differs from DISC_UNCHECKED in one way: while the drive is not ready, the check
// then reports the tray instead of "not the game".
enum : u8 { DISC_UNCHECKED = 0, DISC_ACCEPTED = 1, DISC_CHANGED = 2 };

// Filled by position, so the order must match the fields of ZglCdDeviceCalls.
const ZglCdDeviceCalls platform_calls = {
    sceCdStatus, sceCdDiskReady, sceCdGetDiskType, sceCdReadDvdDualInfo, sceCdTrayReq, sceSifLoadElf, sceGsSyncV,
};

// `discFlags` has a meaning only while `diskState` is DISC_ACCEPTED.
struct DeviceState {
  const ZglCdDeviceCalls *calls = &platform_calls;
  u8 diskState = DISC_UNCHECKED;
  u8 discFlags = 0;
};
DeviceState s;

bool dual_layer() {
  int dual = 0;
  return s.calls->dual_info(&dual) && dual;
}

// An accepted disc stays accepted while the tray is closed and the disc was
// not changed.
s32 check_accepted() {
  u32 changed = 0;
  // Mode 2 asks about the tray without moving it. A failed request counts as a change, and either
  // one makes the next call run the check again instead of trusting the old flags.
  if (!s.calls->tray_req(2, &changed) || changed) {
    s.diskState = DISC_CHANGED;
    return ZGL_DISC_TRAY;
  }
  if (s.calls->status() == STATUS_TRAY_OPEN) {
    s.diskState = DISC_UNCHECKED;
    return ZGL_DISC_TRAY;
  }
  return s.discFlags;
}

bool archive_stand_in(const char *name) {
  char path[16];
  snprintf(path, sizeof path, "%s", name);
  const s32 size = zglCdGetFileSize(path);
  // A missing file comes back as -1 and an empty one as 0; both fail the lower bound, and a
  // full-sized archive fails the upper one.
  return size >= 1 && size <= ARCHIVE_STAND_IN_MAX;
}

// "BOOT2 = cdrom0:\SLUS_..." of this game's region: 'U' the third letter of
// the boot file's name.
bool region_ours() {
  char name[] = "system.cnf";
  // Borrows the free memory at WorkEnd without claiming it; the text is needed just until this
  // function returns.
  u8 *at = (u8 *)(uintptr_t)WorkEnd;
  // Its first sector at most: a larger file cannot run over the work memory.
  const s32 got = zglCdReadFilePart(name, at, ZGL_READ_FORCE, ZGL_CD_SILENT_CALLBACK, 0, CNF_BYTES);
  if (got <= 0) return false;
  // A part read returns the whole file's size rounded up to sectors, which can be more than the
  // bytes that came in.
  const s32 n = got < CNF_BYTES ? got : CNF_BYTES;
  // The first backslash decides: in "\SLUS" it stands at i, and the 'U' at i + 3.
  for (s32 i = 0; i < n; ++i)
    if (at[i] == '\\') return i + 3 < n && at[i + 3] == 'U';
  return false;
}

// ---- File browser -------------------------------------------------------------------

// The list's lines, each ended by a zero; the buffer's end bounds every walk.
const char *list_end(const ZglFileSelect *sel) { return (const char *)sel->listBuf + sel->listLen; }

// The line after `line`, or null at the buffer's end.
const char *next_line(const ZglFileSelect *sel, const char *line) {
  const char *end = list_end(sel);
  const char *z = (const char *)memchr(line, 0, (size_t)(end - line));
  // A last line without its zero, or with the zero as the buffer's last byte, has no successor.
  return z && z + 1 < end ? z + 1 : nullptr;
}

// Whether `line` is `key` and ends before the buffer does.
bool line_is(const ZglFileSelect *sel, const char *line, const char *key) {
  const size_t n = strlen(key);
  // The length test comes first so that neither the comparison nor the look at line[n] passes the
  // buffer's end.
  return (size_t)(list_end(sel) - line) > n && memcmp(line, key, n) == 0 && line[n] == 0;
}

// Entry `i` of the current folder's block, or null.
const char *entry_at(const ZglFileSelect *sel, s32 i) {
  // `entries` lives in the caller's record, so it is checked against the buffer before use. An
  // empty line ends the folder's block.
  const char *l = sel->entries;
  if (!l || !sel->listBuf || l < (const char *)sel->listBuf || l >= list_end(sel)) return nullptr;
  for (; l && *l; l = next_line(sel, l))
    if (i-- == 0) return l;
  return nullptr;
}

s32 entry_count(const ZglFileSelect *sel) {
  s32 n = 0;
  while (entry_at(sel, n)) ++n;
  return n;
}

// Finds the current folder's block.
void list_folder(ZglFileSelect *sel) {
  // Each block in the list opens with its folder's name and a colon: path "data/menu/" looks for
  // "data/menu:", the top for ".:". The two extra bytes hold the colon and the zero.
  char key[sizeof sel->path + 2];
  const size_t n = strnlen(sel->path, sizeof sel->path - 1);
  if (n == 0)
    snprintf(key, sizeof key, ".:");
  else
    snprintf(key, sizeof key, "%.*s:", (int)(sel->path[n - 1] == '/' ? n - 1 : n), sel->path);
  if (sel->listBuf && sel->listLen > 0) {
    // A header counts only at the start of the list or after an empty line, so a file whose name
    // looks like one is not taken for it.
    bool block_start = true;
    for (const char *l = (const char *)sel->listBuf; l; l = next_line(sel, l)) {
      if (block_start && line_is(sel, l, key)) {
        const char *after = next_line(sel, l);
        sel->entries = (char *)(after ? after : l);
        break;
      }
      block_start = *l == 0;
    }
  }
  // Below the top, two rows ("..", ".") come before the entries.
  sel->count = (u16)(entry_count(sel) + (n ? 2 : 0));
  sel->state = 2;
}

// Cuts the last folder (or file) from the path.
void path_up(ZglFileSelect *sel) {
  const size_t n = strnlen(sel->path, sizeof sel->path - 1);
  size_t cut = 0;
  // Stops short of the last character, so a trailing slash is not the one found: "a/b/" becomes
  // "a/", "a/file" also "a/", and "a/" becomes empty.
  for (size_t i = 0; i + 1 < n; ++i)
    if (sel->path[i] == '/') cut = i + 1;
  sel->path[cut] = 0;
}

void move_cursor(ZglFileSelect *sel) {
  const PadPort &p = PadData[0];
  const s32 last = sel->count > 0 ? sel->count - 1 : 0;
  s32 c = sel->cursor;
  if (p.repeat & ZGL_PAD_LEFT) c -= sel->lines;
  if (p.repeat & ZGL_PAD_UP) c -= 1;
  if (p.repeat & ZGL_PAD_RIGHT) c += sel->lines;
  if (p.repeat & ZGL_PAD_DOWN) c += 1;
  // Going past an end wraps around on a fresh press of up or down; a held button, or a page step
  // alone, stops at the end.
  if (c < 0) c = p.pressed & ZGL_PAD_UP ? last : 0;
  if (c > last) c = p.pressed & ZGL_PAD_DOWN ? 0 : last;
  sel->cursor = (s16)c;
  // Keeps a row visible on either side of the cursor where the list allows. With 10 lines, 30
  // rows, first 0 and cursor 15, first becomes 7 and the cursor sits on row 8 of 0 to 9. The limit
  // at 0 comes last, for lists shorter than the window.
  s32 f = sel->first;
  if (f > c - 1) f = c - 1;
  if (f < c - (sel->lines - 2)) f = c - (sel->lines - 2);
  if (f > (s32)sel->count - sel->lines) f = (s32)sel->count - sel->lines;
  if (f < 0) f = 0;
  sel->first = (s16)f;
}

// Circle on the cursor's row: a result, or 0 browsing on.
s32 choose(ZglFileSelect *sel) {
  const bool below_top = sel->path[0] != 0;
  s32 result = 0;
  if (below_top && sel->cursor == 1) {
    sel->state = 2;
    result = 3;
  } else if (below_top && sel->cursor == 0) {
    sel->state = 3;
  } else {
    const char *name = entry_at(sel, sel->cursor - (below_top ? 2 : 0));
    if (!name) return 0;
    const size_t have = strnlen(sel->path, sizeof sel->path - 1), add = strlen(name);
    // The sum must stay below the array's size, as the copy brings the ending zero along.
    if (have + add >= sizeof sel->path) {
      pc_log("zgl: the file browser's path would pass %u characters: %s not entered", (unsigned)sizeof sel->path - 1,
             name);
      return 0;
    }
    memcpy(sel->path + have, name, add + 1);
    // entry_at gives no empty names, so `add` is at least 1. A file gets state 3: its full path
    // stands in the record until the next call, which cuts the name off again.
    const bool folder = name[add - 1] == '/';
    sel->state = folder ? 1 : 3;
    result = folder ? 0 : 1;
  }
  sel->cursor = sel->first = 0;
  return result;
}

void draw(const ZglFileSelect *sel) {
  if (!sel->print) return;
  sel->print(sel->x, sel->y, "PATH:/%s", sel->path);
  const bool below_top = sel->path[0] != 0;
  for (s32 row = 0; row < sel->lines; ++row) {
    const s32 i = sel->first + row;
    if (i >= sel->count) break;
    const s32 y = sel->y + 12 + 8 * row;
    // The arrows show on the first and last row when more rows lie beyond them.
    if (row == 0 && sel->first > 0) sel->print(sel->x, y, "%s", "^");
    if (row == sel->lines - 1 && i + 1 < sel->count) sel->print(sel->x, y, "%s", "v");
    if (i == sel->cursor) sel->print(sel->x + 8, y, "%s", ">");
    const char *text = below_top && i < 2 ? (i == 0 ? ".." : ".") : entry_at(sel, i - (below_top ? 2 : 0));
    if (text) sel->print(sel->x + 16, y, "%s", text);
  }
}

}  // namespace

void zgl_cd_device_calls_for_tests(const ZglCdDeviceCalls *calls) {
  s.calls = calls ? calls : &platform_calls;
  s.diskState = DISC_UNCHECKED;
  s.discFlags = 0;
}

extern "C" {

s32 zglCdOpenDevice(void) {
  // Clears the read service's mark that it ran this frame. Once the handle below is nonzero, the
  // read engine's disc reads go through this device.
  zgl_cd_service_idle();
  zglCdDeviceHandle = ADXF_Open("CDV:DVD-ROM", nullptr);
  return zglCdDeviceHandle;
}

s32 zglCdDiskCheck(void) {
  // Asked before the remembered state: a dual-layer disc is accepted on this alone, without the
  // archive and region tests, and goes straight to the tray check.
  if (dual_layer()) {
    s.diskState = DISC_ACCEPTED;
    s.discFlags = ZGL_DISC_DUAL_LAYER;
    return check_accepted();
  }
  if (s.diskState == DISC_ACCEPTED) return check_accepted();
  const int status = s.calls->status();
  if (status == STATUS_TRAY_OPEN) {
    s.diskState = DISC_UNCHECKED;
    return ZGL_DISC_TRAY;
  }
  const int ready = s.calls->disk_ready(1);
  if (ready != CDVD_READY) {
    if (s.diskState == DISC_CHANGED || (status == 0 && ready == READY_CODE_6)) return ZGL_DISC_TRAY;
    s.diskState = DISC_UNCHECKED;
    return ZGL_DISC_NOT_GAME;
  }
  s.diskState = DISC_UNCHECKED;
  const int type = s.calls->disk_type();
  if (type == 0) return ZGL_DISC_NONE;
  if (type != TYPE_GAME_DVD) return type >= TYPE_FIRST_OTHER ? ZGL_DISC_WRONG : ZGL_DISC_NOT_GAME;
  // The result is a bit set: "zorvanel.10" alone gives 1, both archives give 3.
  u8 flags = 0;
  if (archive_stand_in("zorvanel.10")) flags |= 1;
  if (archive_stand_in("zorvanel.20")) flags |= 2;
  if (!flags) return ZGL_DISC_WRONG;
  // region_ours reads with ZGL_READ_FORCE, which does not stop for a read in progress and would
  // overwrite its state; queued reads have to finish first.
  zglCdWaitIdle();
  if (!region_ours()) return ZGL_DISC_WRONG;
  s.diskState = DISC_ACCEPTED;
  s.discFlags = flags;
  return flags;
}

s32 zglCdLoadOverlay(s32 number) {
  if ((loaded_overlay & 0xFF) == (u32)number) return number;
  // The file name has two digits, hence the range.
  if (number < 0 || number > 99) {
    pc_log("zgl: overlay %d does not exist", (int)number);
    return -1;
  }
  char path[24];
  snprintf(path, sizeof path, "cdrom0:\\OV%02d.OVL;1", (int)number);
  memset((void *)(uintptr_t)ZGL_CD_OVERLAY_AREA, 0, ZGL_CD_OVERLAY_BYTES);
  u32 elf_data[4] = {};
  for (int tries = 0; tries < ZGL_CD_OVERLAY_TRIES; ++tries) {
    if (tries) s.calls->sync_v(0);
    // Writes the cleared bytes back to memory, so that they cannot land on top of the overlay
    // later.
    FlushCache(0);
    const s32 r = s.calls->load_elf(path, elf_data);
    FlushCache(0);
    if (r == 0) {
      // Just the low byte holds the number; the upper bits are kept.
      loaded_overlay = (loaded_overlay & ~0xFFu) | (u32)number;
      return 0;
    }
  }
  pc_log("zgl: overlay %s did not load in %d tries: given up", path, ZGL_CD_OVERLAY_TRIES);
  return -1;
}

void FileSelectListReload(ZglFileSelect *sel) {
  if (!sel->listBuf || sel->listLen <= 0) return;
  memset(sel->listBuf, 0, (size_t)sel->listLen);
  // The host file root + ".filelist"; the host-file read is a stand-in
  // that fails here, and the list stays empty.
  zglDebFileRead();
  // Line ends become the zeros that next_line looks for, and a blank line becomes the empty line
  // that separates blocks.
  for (s32 i = 0; i < sel->listLen; ++i)
    if (sel->listBuf[i] == '\n' || sel->listBuf[i] == '\r') sel->listBuf[i] = 0;
}

void FileSelectSub(ZglFileSelect *sel) {
  // State 2 falls to the default, so an unchanged folder is not searched for again each frame.
  switch (sel->state) {
    case 3:
      path_up(sel);
      sel->state = 1;
      [[fallthrough]];
    case 1:
      list_folder(sel);
      break;
    case 0:
      FileSelectListReload(sel);
      sel->path[0] = 0;
      sel->cursor = sel->first = 0;
      sel->count = 1;
      // list_folder leaves `entries` alone when it finds no matching block, so it needs a starting
      // value.
      sel->entries = (char *)sel->listBuf;
      sel->state = 1;
      list_folder(sel);
      break;
    default:
      break;
  }
}

s32 zglCdFileSelect(ZglFileSelect *sel) {
  FileSelectSub(sel);
  const PadPort &p = PadData[0];
  // Triangle sends the browser back to the top with a reload at the next call. It and cross return
  // before anything is drawn.
  if (p.pressed & ZGL_PAD_TRIANGLE) {
    sel->state = 0;
    return 0;
  }
  if (p.pressed & ZGL_PAD_CROSS) return 2;
  move_cursor(sel);
  s32 result = 0;
  if (p.pressed & ZGL_PAD_CIRCLE) result = choose(sel);
  draw(sel);
  return result;
}

}  // extern "C"
