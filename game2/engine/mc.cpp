#include "game2/engine/mc.h"

#include <cstdio>
#include <cstring>

#include "common/engine/clock.h"
#include "game2/menu/save_data.h"
#include "platform/console/log.h"
#include "platform/console/memcard.h"

extern "C" {
zglMcEntry zglMcQueue[ZGL_MC_QUEUE];
u8 zglMcQueueTop, zglMcQueueEnd;
zglMcStateRecord zglMcState;
}

namespace {

constexpr u32 LISTED = 100;
constexpr u32 FOLDER_FILES = 16;  // a save folder's listing

// The request being served and the card machine's head.
zglMcStateRecord &w = zglMcState;
ZglMcCore &c = zglMcState.core;
constexpr u32 ICON_SYS_AT = 64;   // in a save image
constexpr u32 ICON_ALIGN = 64, ICON_CLUSTER = 1024;
constexpr s32 OPEN_READ = 1;
constexpr s32 OPEN_CREATE = MC_OPEN_CREATE | MC_ACCESS_WRITE | MC_OPEN_TRUNC;

// The game's own operations.
enum : u8 { OP_CREATE = 5, OP_LIST = 6, OP_SCAN = 7, OP_FIRST_GAME = 8, OP_CARD = 9 };

// Steps of the listings and scans.
enum : u8 { S_LISTED = 0, S_NEXT = 1, S_OPENED = 2, S_READ = 3, S_FOLDER = 4 };

// The first game's folder kinds the option screen's scan reads.
struct FirstGameKind {
  const char *folder;
  bool numbered;
};
const FirstGameKind first_game_kinds[] = {
    {"/" PC_MC_GAME1_PREFIX, true},
    {"/BISLPS-97111Zorv", true},
    {"/BISLPS-97112", false},
};
constexpr u8 KINDS = sizeof first_game_kinds / sizeof first_game_kinds[0];

// The first game's save bytes the digest copies, digest byte by byte, for
// kinds 0 and 1 (byte 0: whether the first is 10; 0: a zero) and kind 2.
constexpr u32 DIGEST_FLAG = 66128;
constexpr u32 DIGEST_BYTES[] = {DIGEST_FLAG, 66584, 66968, 67352, 0, 68120, 68504, 68888};
constexpr u32 DIGEST_KIND2[] = {164, 80};

// Filler past the end of a short save image.
u8 zero_filler[ZGL_MC_ICON_ROOM];

u32 waiting() { return (u32)(zglMcQueueEnd - zglMcQueueTop) % ZGL_MC_QUEUE; }

extern const ZglMcGame game;

void set_result(s32 v) { zgl_mc_set_result(game, v); }

u8 *buffer() { return (u8 *)(uintptr_t)w.request.a1; }
u8 *read_data() { return buffer() + ZGL_MC_SCAN_DATA; }
ZglMcScanCallback callback() { return (ZglMcScanCallback)(uintptr_t)w.request.a3; }
s32 tell(s32 number, void *data) {
  ZglMcScanCallback cb = callback();
  return cb ? cb(number, data) : -1;
}

bool slot_ok(s32 slot) { return slot >= 0 && slot <= 99; }

u32 word(const u8 *image, u32 i) {
  u32 v;
  memcpy(&v, image + 4 * i, 4);
  return v;
}

u32 up(u32 v, u32 to) { return (v + to - 1) / to * to; }

// Icon k (1-3) of a create request's image: its place and length.
struct Icon {
  u32 at, length;
};
Icon icon(u32 k) {
  const u8 *image = buffer();
  const u32 base = up(word(image, 0), ICON_ALIGN);
  const u32 from = base + up(word(image, k), ICON_ALIGN);
  return {from, base + word(image, k + 1) - from};
}
u32 icons(const u8 *image) { return word(image, 3) == 0 ? 1 : 3; }

// The save image is game code's: every icon inside its length.
bool image_fits() {
  const u8 *image = buffer();
  const u64 length = (u64)(u32)w.request.a2;
  if (!image || w.request.a2 < (s32)(ICON_SYS_AT + ZGL_MC_ICON_SYS)) return false;
  const u64 base = up(word(image, 0), ICON_ALIGN);
  for (u32 k = 1; k <= icons(image); ++k) {
    const u64 from = base + up(word(image, k), ICON_ALIGN), to = base + (u64)word(image, k + 1);
    if (from > to || to > length) return false;
  }
  return true;
}

McDirEntry *listing() { return zgl_mc_listing_at(buffer()); }

// After a listing: byte 101 = 1, and the numbers marked.
void mark(s32 count, const char *prefix) {
  zgl_mc_mark_listing(buffer(), listing(), count, prefix);
  buffer()[ZGL_MC_LISTING] = 1;
}

void end_scan(s32 why) {
  buffer()[ZGL_MC_LISTING] = 2;
  tell(why, buffer());
  c.op = 0;
}

// The first game's folder name of the kind being scanned, with a number.
const char *first_game_path(s32 number) {
  const FirstGameKind &k = first_game_kinds[w.kind];
  if (number < 0) return zglMcBuildPath(k.folder, -1, -1);
  return zglMcBuildPath(k.folder, k.numbered ? number : -2, 0);
}

void list_first_game_kind() {
  sceMcGetDir(w.request.port, 0, first_game_path(-1), 0, (int)LISTED, listing());
  c.step = S_LISTED;
}

void open_for_scan(const char *path) {
  sceMcOpen(w.request.port, 0, path, OPEN_READ);
  c.step = S_OPENED;
}

// Op 7's next save: its folder listed.
void zglMcStartDirectoryScan() {
  const s32 n = zglMcFindNearestSlot(buffer(), w.hint);
  if (n < 0) {
    end_scan(-2);
    return;
  }
  w.current = (u8)n;
  sceMcGetDir(w.request.port, 0, zglMcSetFullPath(n, (intptr_t) "*"), 0, (int)FOLDER_FILES, listing());
  c.step = S_FOLDER;
}

// Op 8's next save, or the next kind of folder.
void zglMcOpenNearestSave() {
  if (first_game_kinds[w.kind].numbered) {
    const s32 n = zglMcFindNearestSlot(buffer(), w.hint);
    if (n >= 0) {
      w.current = (u8)n;
      open_for_scan(first_game_path(n));
      return;
    }
  }
  if (++w.kind >= KINDS) {
    end_scan(-2);
    return;
  }
  if (first_game_kinds[w.kind].numbered)
    list_first_game_kind();
  else
    open_for_scan(first_game_path(0));
}

void digest() {
  u8 *d = read_data();
  constexpr u32 n = sizeof DIGEST_BYTES / sizeof DIGEST_BYTES[0];
  u8 out[n];
  if (first_game_kinds[w.kind].numbered) {
    for (u32 i = 0; i < n; ++i) out[i] = DIGEST_BYTES[i] ? d[DIGEST_BYTES[i]] : 0;
    out[0] = d[DIGEST_FLAG] == 10;
    memcpy(d, out, n);
  } else {
    out[0] = d[DIGEST_KIND2[0]];
    out[1] = d[DIGEST_KIND2[1]];
    memcpy(d, out, 2);
  }
}

bool carries_on(s32 result) { return result >= -9 && result <= -1; }

// Ops 6, 7 and 8 after their call ended with `result`.
void scan_step(s32 result) {
  const u8 op = c.op;
  if (result < 0) {
    const bool kind2 = op == OP_FIRST_GAME && !first_game_kinds[w.kind].numbered;
    if (op == OP_FIRST_GAME && c.step == S_OPENED && kind2) {
      end_scan(carries_on(result) ? -2 : -3);
      return;
    }
    if (c.step == S_OPENED) {
      // Nothing to read: step 3 with nothing read.
      buffer()[ZGL_MC_HAS_ICON] = 0;
      memset(read_data(), 0, op == OP_SCAN ? (size_t)w.request.a2 : ZGL_MC_FIRST_GAME_READ);
      c.fd = -1;
      c.step = S_READ;
      return;
    }
    const bool on = op == OP_LIST || ((c.step == S_READ || c.step == S_FOLDER) && carries_on(result));
    if (!on) {
      end_scan(-3);
      return;
    }
    if (c.step == S_READ || c.step == S_FOLDER) result = 0;
  }
  switch (c.step) {
    case S_LISTED:
      if (op != OP_FIRST_GAME) set_result(result);
      mark(result, op == OP_FIRST_GAME ? first_game_kinds[w.kind].folder + 1 : PC_MC_GAME2_PREFIX);
      if (op == OP_LIST) {
        c.op = 0;
        return;
      }
      if (op == OP_SCAN) {
        const s32 h = tell(-1, buffer());
        w.hint = (u8)(h < 0 ? buffer()[ZGL_MC_NEWEST] : h);
      } else {
        w.hint = buffer()[ZGL_MC_NEWEST];
      }
      c.step = S_NEXT;
      return;
    case S_NEXT:
      if (op == OP_SCAN)
        zglMcStartDirectoryScan();
      else
        zglMcOpenNearestSave();
      return;
    case S_FOLDER: {
      u8 has = 0;
      const McDirEntry *e = listing();
      for (s32 i = 0; i < result && i < (s32)FOLDER_FILES; ++i)
        if (strncmp(e[i].name, "icon.sys", sizeof e[i].name) == 0 && e[i].size == ZGL_MC_ICON_SYS) has = 1;
      buffer()[ZGL_MC_HAS_ICON] = has;
      open_for_scan(zglMcSetFullPath(w.current, 0));
      return;
    }
    case S_OPENED: {
      c.fd = result;
      const s32 n = op == OP_SCAN ? w.request.a2 : (s32)ZGL_MC_FIRST_GAME_READ;
      // What a short file leaves unread reads as zeros, not as the save before it.
      memset(read_data(), 0, (size_t)n);
      sceMcRead(c.fd, read_data(), n);
      c.step = S_READ;
      return;
    }
    default: {
      if (c.fd >= 0) sceMcClose(c.fd);
      c.fd = -1;
      c.step = S_NEXT;
      if (op == OP_SCAN) {
        buffer()[w.current] = 2;
        if (!buffer()[ZGL_MC_HAS_ICON]) memset(read_data(), 0, (size_t)w.request.a2);
        const s32 h = tell(w.current, read_data());
        if (h >= 0) w.hint = (u8)h;
      } else {
        if (first_game_kinds[w.kind].numbered) buffer()[w.current] = 2;
        digest();
        tell(w.kind, read_data());
        w.hint = w.current;
      }
      return;
    }
  }
}

// One step of the create sequence after its call ended with `result`: 0 on,
// 1 done, -1 failed.
s32 zglMcCreateStep(s32 result) {
  const zglMcEntry &r = w.request;
  if (result < 0 && !(c.step <= 2 && result == MC_RESULT_FAILED)) {
    zgl_mc_fail(game, result);
    return -1;
  }
  const u8 *image = buffer();
  const u8 step = c.step;
  switch (step) {
    // The slot's save file stays: the write that follows replaces it whole,
    // and a create that fails leaves it as it was.
    case 0: break;
    case 1: sceMcDelete(r.port, 0, zglMcSetFullPath(r.a0, 5)); break;
    case 2:
      memcpy(w.iconSys, image + ICON_SYS_AT, ZGL_MC_ICON_SYS);
      w.iconSysSet = 1;
      w.written = 0;
      break;
    case 3: break;
    case 4:
    case 7:
    case 10:
      if (step == 7 && icons(image) == 1) return 1;
      sceMcOpen(r.port, 0, zglMcSetFullPath(r.a0, 2 + (step - 4) / 3), OPEN_CREATE);
      break;
    case 5:
    case 8:
    case 11: {
      c.fd = result;
      const Icon ic = icon(1 + (step - 5) / 3);
      sceMcWrite(c.fd, image + ic.at, (int)ic.length);
      w.written += (s32)up(ic.length, ICON_CLUSTER);
      break;
    }
    case 6:
    case 9:
    case 12:
    case 15: sceMcClose(c.fd); break;
    case 13: sceMcOpen(r.port, 0, zglMcSetFullPath(r.a0, 5), OPEN_CREATE); break;
    case 14: {
      c.fd = result;
      const s32 n = w.written < (s32)ZGL_MC_ICON_ROOM ? (s32)ZGL_MC_ICON_ROOM - w.written : 0;
      // Filler: from the image's start while it reaches, else zeros.
      sceMcWrite(c.fd, n <= r.a2 ? image : zero_filler, n);
      break;
    }
    default: return 1;
  }
  c.step = (u8)(step + 1);
  set_result(c.step);
  return 0;
}

s32 step(s32 result) {
  switch (c.op) {
    case OP_CREATE:
      switch (zglMcCreateStep(result)) {
        case 1: c.op = 0; return (s32)c.status;
        case -1: return ZGL_MC_BUSY;
        default: return ZGL_MC_BUSY;
      }
    case OP_LIST:
    case OP_SCAN:
    case OP_FIRST_GAME: scan_step(result); return ZGL_MC_BUSY;
    case OP_CARD:
      // A card call that failed leaves its error, never a 0 read as success.
      if (result < 0) set_result(result);
      c.op = 0;
      return ZGL_MC_BUSY;
    default: c.op = 0; return ZGL_MC_BUSY;
  }
}

// Starts the request in zglMcState.request.
void zglMcExecute() {
  const zglMcEntry &r = w.request;
  const s32 port = r.port;
  const bool slotted = (r.type == ZGL_MC_TEST && r.a0 != -1) || r.type == ZGL_MC_READ || r.type == ZGL_MC_WRITE ||
                       r.type == ZGL_MC_CREATE;
  const bool buffered = r.type == ZGL_MC_TEST || r.type == ZGL_MC_SCAN || r.type == ZGL_MC_READ ||
                        r.type == ZGL_MC_WRITE || r.type == ZGL_MC_CREATE || r.type == ZGL_MC_FIRST_GAME;
  if (slotted && !slot_ok(r.a0)) {
    pc_log("mc: save number %d is outside 0-99: a request of type %d refused", r.a0, r.type);
    set_result(-1);
    return;
  }
  if (buffered && !(r.type == ZGL_MC_TEST && r.a0 != -1) && (!r.a1 || r.a2 < 0)) {
    pc_log("mc: a request of type %d without its buffer refused", r.type);
    set_result(-1);
    return;
  }
  if (r.type == ZGL_MC_CREATE && !image_fits()) {
    pc_log("mc: the save image of number %d does not hold its icons: nothing is written", r.a0);
    set_result(-1);
    return;
  }
  switch (r.type) {
    case ZGL_MC_INFO:
      sceMcGetInfo(port, 0, &c.cardType, r.result, &c.cardFormat);
      c.op = OP_CARD;
      break;
    case ZGL_MC_TEST:
      if (r.a0 == -1) {
        sceMcGetDir(port, 0, zglMcSetFullPath(-1, -1), 0, (int)LISTED, listing());
        c.op = OP_LIST;
      } else {
        sceMcOpen(port, 0, zglMcSetFullPath(r.a0, 0), OPEN_READ);
        c.op = ZGL_MC_OP_TEST;
      }
      break;
    case ZGL_MC_SCAN:
      sceMcGetDir(port, 0, zglMcSetFullPath(-1, -1), 0, (int)LISTED, listing());
      c.op = OP_SCAN;
      break;
    case ZGL_MC_READ:
      sceMcOpen(port, 0, zglMcSetFullPath(r.a0, 0), OPEN_READ);
      c.op = ZGL_MC_OP_READ;
      break;
    case ZGL_MC_WRITE:
      // The save file is written whole: what was longer loses its tail.
      sceMcOpen(port, 0, zglMcSetFullPath(r.a0, 0), OPEN_CREATE);
      c.op = ZGL_MC_OP_WRITE;
      break;
    case ZGL_MC_CREATE:
      sceMcMkdir(port, 0, zglMcSetFullPath(r.a0, -1));
      c.op = OP_CREATE;
      break;
    case ZGL_MC_FORMAT:
    case ZGL_MC_UNFORMAT:
      if (r.type == ZGL_MC_FORMAT)
        sceMcFormat(port, 0);
      else
        sceMcUnformat(port, 0);
      c.op = OP_CARD;
      break;
    case ZGL_MC_FIRST_GAME:
      w.kind = 0;
      list_first_game_kind();
      c.op = OP_FIRST_GAME;
      break;
    default: break;
  }
}

void start_next() {
  w.request = zglMcQueue[zglMcQueueTop];
  zglMcQueueTop = (u8)((zglMcQueueTop + 1) % ZGL_MC_QUEUE);
  zglMcExecute();
}

ZglMcCall call() { return {w.request.result, w.request.port, buffer(), w.request.a2}; }

// A write goes on to the icon description of the create before it; with
// none made in this run the card's own is kept.
const char *write_also(const void **data, s32 *length) {
  if (!w.iconSysSet) return nullptr;
  *data = w.iconSys;
  *length = (s32)ZGL_MC_ICON_SYS;
  return zglMcSetFullPath(w.request.a0, 1);
}

const ZglMcGame game = {&c, waiting, start_next, call, write_also, step, false};

// Two full-width digits: second bytes 0x4F + digit.
void full_width_digits(u8 *image, u32 tens_at, u32 units_at, s32 v) {
  image[tens_at] = (u8)(0x4F + v / 10 % 10);
  image[units_at] = (u8)(0x4F + v % 10);
}

}  // namespace

extern "C" {

void zglMcInitial(void) {
  sceMcInit();
  zglMcReset();
  memset(&SaveData, 0, sizeof SaveData);
}

void zglMcReset(void) {
  zglMcQueueTop = zglMcQueueEnd = 0;
  c.op = 0;
  w.iconSysSet = 0;
}

s32 zglMcRequest(s32 port, s32 type, const s32 *args, s32 *result) {
  // A 16th waiting request: refused, its result word never left at 0.
  if (!zgl_mc_queue_takes(waiting(), ZGL_MC_QUEUE, type, result)) return -1;
  zglMcEntry &r = zglMcQueue[zglMcQueueEnd];
  memset(&r, 0, sizeof r);
  r.port = (s16)(port & 1);
  r.type = (s16)(type >= ZGL_MC_INFO && type <= ZGL_MC_UNFORMAT ? type : ZGL_MC_NONE);
  r.result = result;
  r.a0 = -1;
  const bool takes_args = type >= ZGL_MC_TEST && (type <= ZGL_MC_CREATE || type == ZGL_MC_FIRST_GAME);
  if (takes_args && args) {
    r.a0 = args[0];
    r.a1 = (u32)args[1];
    r.a2 = args[2];
    r.a3 = (u32)args[3];
  }
  zglMcQueueEnd = (u8)((zglMcQueueEnd + 1) % ZGL_MC_QUEUE);
  zglMcMain();
  return 0;
}

s32 zglMcMain(void) { return zgl_mc_main(game); }

u32 zglMcGetState(void) { return c.status; }

char *zglMcBuildPath(const char *base, s32 slot, intptr_t file) {
  char *const p = w.path;
  const size_t size = sizeof w.path;
  int n = snprintf(p, size, "%s", base ? base : "");
  if (slot == -1)
    n += snprintf(p + n, size - (size_t)n, "*");
  else if (slot != -2)
    n += snprintf(p + n, size - (size_t)n, "%02d", (slot % 100 + 100) % 100);
  if ((size_t)n >= size) return p;
  static const char *const files[] = {"/icon.sys", "/system.ico", "/copy.ico", "/delete.ico", "/dummy.bin"};
  if (file == 0) {
    char again[sizeof w.path];
    memcpy(again, p, (size_t)n + 1);
    snprintf(p + n, size - (size_t)n, "%s", again);
  } else if (file >= 1 && file <= 5) {
    snprintf(p + n, size - (size_t)n, "%s", files[file - 1]);
  } else if (file != -1) {
    snprintf(p + n, size - (size_t)n, "/%s", (const char *)file);
  }
  return p;
}

char *zglMcSetFullPath(s32 slot, intptr_t file) { return zglMcBuildPath("/" PC_MC_GAME2_PREFIX, slot, file); }

s32 zglMcFindNearestSlot(const u8 *table, s32 start) {
  for (s32 d = 0; d < 200; ++d) {
    if (start + d >= 0 && start + d < (s32)LISTED && table[start + d] == 1) return start + d;
    if (d && start - d >= 0 && start - d < (s32)LISTED && table[start - d] == 1) return start - d;
  }
  return -1;
}

void zglMcSetEntryNumbers(u8 *image, s32 number, const sZglDate *clock) {
  if (number <= 0) return;
  full_width_digits(image, 283, 285, number);
  if (!clock) return;
  const s32 hour = clock->hour % 100;
  if (hour / 10 == 0) {
    image[288] = 0x81;
    image[289] = 0x40;  // a full-width space for the leading zero
  } else {
    image[288] = 0x82;
    image[289] = (u8)(0x4F + hour / 10);
  }
  image[290] = 0x82;
  image[291] = (u8)(0x4F + hour % 10);
  full_width_digits(image, 295, 297, clock->minute);
}
}
