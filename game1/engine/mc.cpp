/*
 * Queues memory-card requests in a ring and turns each into card calls. zglMcRequest fills the
 * entry at queue_end; zglMcMain hands the callback table game to the shared core, through which
 * start_next copies the oldest entry into the work area and start issues its first card call.
 * Folder creation and the listing then advance in step, on the result of the call before. Path,
 * title and current request sit in one work area, so one request is served at a time.
 */
#include "game1/engine/mc.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/scalar.h"
#include "platform/console/log.h"
#include "platform/console/memcard.h"

extern "C" {
sMcRequest queue[ZGL_MC_RING];
u8 queue_top, queue_end;
sMcWork pc_mc_workspace;
}

namespace {

sMcWork &w = pc_mc_workspace;
ZglMcCore &c = pc_mc_workspace.core;

constexpr const char *FOLDER = "/" PC_MC_GAME1_PREFIX;
constexpr u32 ICON_SYS = 64, ICON_SYS_BYTES = 964, ICON_MODEL = 1088;
constexpr u32 LISTED = 100;  // the listing's most entries
// Spread of the random value written into the icon model; no checksum uses it.
constexpr f32 checksumNoiseScale = 0.6f;

// The wrapped difference stays right because 8 divides 2^32: top 6 and end 1 give 3. Equal indices
// read as empty, so at most seven waiting entries can be told apart.
u32 waiting() { return (u32)(queue_end - queue_top) % ZGL_MC_RING; }

extern const ZglMcGame game;

void set_result(s32 v) { zgl_mc_set_result(game, v); }
void fail(s32 error) { zgl_mc_fail(game, error); }

McDirEntry *listing_at(u32 data) { return zgl_mc_listing_at((void *)(uintptr_t)data); }

bool slot_ok(s32 slot) { return slot >= 0 && slot <= 99; }

void mark_listing(s32 count) {
  zgl_mc_mark_listing((u8 *)(uintptr_t)w.request.data, listing_at(w.request.data), count, PC_MC_GAME1_PREFIX);
}

// The path of a request: the slot's data file, or its name in slot 0's folder.
const char *request_path() {
  const sMcRequest &r = w.request;
  const bool by_name = r.type == ZGL_MC_EXIST_NAME || r.type == ZGL_MC_LOAD_NAME || r.type == ZGL_MC_SAVE_NAME;
  return by_name ? zglMcSetFullPath(0, (intptr_t)r.name) : zglMcSetFullPath(r.slot, 0);
}

// The icon model of a type 8 request: its float's offset and the length
// written, both inside what the caller gave.
bool icon_model(u32 &float_at, u32 &length) {
  const sMcRequest &r = w.request;
  const u8 *d = (const u8 *)(uintptr_t)r.data;
  // The 20 bytes cover both header words read at offsets 4 and 16 of the model.
  if (r.length < (s32)ICON_MODEL + 20) return false;
  u32 w1, w2, m1, m2;
  memcpy(&w1, d + 4, 4);
  memcpy(&w2, d + 8, 4);
  const u32 room = (u32)r.length - ICON_MODEL;
  // The length comes from two offsets in the buffer's head: 1000 and 5040 give 4000 bytes. A
  // wrapped difference is caught by the next line before the length is used.
  length = w2 - w1 - 40;
  if (w2 < w1 + 40 || length > room) return false;
  memcpy(&m1, d + ICON_MODEL + 4, 4);
  memcpy(&m2, d + ICON_MODEL + 16, 4);
  // With m1 = 1 and m2 = 100 the float lies at 28 + 8 * 3 * 100 = 2428, so the model must be at
  // least 2432 bytes long.
  const u64 at = 28 + 8ull * ((u64)m1 + 2) * m2;
  if (at + 4 > length) return false;
  float_at = (u32)at;
  return true;
}

void start() {
  const sMcRequest &r = w.request;
  const int port = r.port;
  const bool slotted = r.type == ZGL_MC_EXIST || r.type == ZGL_MC_LOAD || r.type == ZGL_MC_SAVE ||
                       r.type == ZGL_MC_CREATE;
  // Paths carry two slot digits taken modulo 100, so slot 100 would otherwise reach slot 0's
  // files. Only the existence request may pass -1, which selects the listing.
  if (slotted && !slot_ok(r.slot) && !(r.type == ZGL_MC_EXIST && r.slot == -1)) {
    pc_log("mc: slot %d is outside 0-99: request of type %u refused", r.slot, r.type);
    set_result(-1);
    return;
  }
  switch (r.type) {
    case ZGL_MC_INFO: sceMcGetInfo(port, 0, &c.cardType, r.result, &c.cardFormat); break;
    case ZGL_MC_EXIST:
      if (r.slot == -1) {
        sceMcGetDir(port, 0, zglMcSetFullPath(-1, -1), 0, (int)LISTED, listing_at(r.data));
        c.op = 6;
        break;
      }
      [[fallthrough]];
    case ZGL_MC_EXIST_NAME:
      sceMcOpen(port, 0, request_path(), 1);
      c.op = 2;
      break;
    case ZGL_MC_LOAD:
    case ZGL_MC_LOAD_NAME:
      sceMcOpen(port, 0, request_path(), 1);
      c.op = 4;
      break;
    case ZGL_MC_SAVE:
    case ZGL_MC_SAVE_NAME:
      // A slot's data file is written whole: what was longer loses its tail.
      sceMcOpen(port, 0, request_path(),
                MC_OPEN_CREATE | MC_ACCESS_WRITE | (r.type == ZGL_MC_SAVE ? MC_OPEN_TRUNC : 0));
      c.op = 3;
      break;
    case ZGL_MC_CREATE:
      sceMcMkdir(port, 0, zglMcSetFullPath(r.slot, -1));
      c.op = 5;
      break;
    case ZGL_MC_FORMAT: sceMcFormat(port, 0); break;
    case ZGL_MC_UNFORMAT: sceMcUnformat(port, 0); break;
    default: break;
  }
}

// Type 8 after its call `c.step` finished with `result`.
void create_step(s32 result) {
  const sMcRequest &r = w.request;
  // Steps 0 and 1 go on after MC_RESULT_FAILED; from step 2 on a negative result ends the request,
  // as results are then needed as file descriptors or report a write or close.
  if (result < 0 && (c.step >= 2 || result != MC_RESULT_FAILED)) {
    fail(result);
    return;
  }
  u8 *const d = (u8 *)(uintptr_t)r.data;
  switch (c.step) {
    // The slot's save stays until the save that follows replaces it whole:
    // deleted here, it would be lost to a save that then fails.
    case 0: break;
    case 1: sceMcOpen(r.port, 0, zglMcSetFullPath(r.slot, 1), MC_OPEN_CREATE | MC_ACCESS_WRITE); break;
    case 2:
      c.fd = result;
      zglMcWriteMapName(d + ICON_SYS, r.slot);
      sceMcWrite(c.fd, d + ICON_SYS, (int)ICON_SYS_BYTES);
      break;
    case 3: sceMcClose(c.fd); break;
    case 4: sceMcOpen(r.port, 0, zglMcSetFullPath(r.slot, 2), MC_OPEN_CREATE | MC_ACCESS_WRITE); break;
    case 5: {
      // Kept before the model is checked, so that the refusal below can still close the file.
      c.fd = result;
      u32 at = 0, length = 0;
      if (!icon_model(at, length)) {
        pc_log("mc: the icon model of slot %d does not fit its save buffer: the save fails", r.slot);
        sceMcClose(c.fd);
        fail(-1);
        return;
      }
      // A draw of 1.5 gives exactly 1, a draw of 2 gives 1.3. The value goes into the caller's own
      // buffer, as the slot digits did in step 2.
      const f32 v = 1.0f + (zglFRand() - 1.5f) * checksumNoiseScale;
      memcpy(d + ICON_MODEL + at, &v, 4);
      sceMcWrite(c.fd, d + ICON_MODEL, (int)length);
      break;
    }
    default:
      sceMcClose(c.fd);
      c.op = 0;
      return;
  }
  ++c.step;
  set_result(c.step);
}

// The first game's own operations: 5 the folder and its icons, 6 the listing.
s32 step(s32 result) {
  if (c.op == 5) {
    create_step(result);
  } else if (c.op == 6) {
    set_result(result);
    mark_listing(result);
    c.op = ZGL_MC_OP_IDLE;
  } else {
    c.op = ZGL_MC_OP_IDLE;
  }
  return ZGL_MC_BUSY;
}

void start_next() {
  // Copied out first, because advancing queue_top frees the entry for a new request. The caller
  // must know that one is waiting.
  w.request = queue[queue_top];
  queue_top = (u8)((queue_top + 1) % ZGL_MC_RING);
  start();
}

ZglMcCall call() { return {w.request.result, w.request.port, (void *)(uintptr_t)w.request.data, w.request.length}; }

const ZglMcGame game = {&c, waiting, start_next, call, nullptr, step, true};

}  // namespace

extern "C" {

void zglMcInitial(void) {
  sceMcInit();
  zglMcReset();
}

void zglMcReset(void) {
  // Requests still waiting are dropped without their result words being written.
  queue_top = queue_end = 0;
  memset(w.title, 0, sizeof w.title);
  c.op = ZGL_MC_OP_IDLE;
}

s32 zglMcRequest(s32 port, s32 type, const sMcArgs *args, s32 *result) {
  if (!zgl_mc_queue_takes(waiting(), ZGL_MC_RING, type, result)) return -1;
  sMcRequest &r = queue[queue_end];
  memset(&r, 0, sizeof r);
  r.port = (u16)(port & 1);
  r.type = (u16)(type >= 0 && type <= ZGL_MC_UNFORMAT ? type : ZGL_MC_NONE);
  // Only the pointers to the result word and data are kept, so both must outlive the request; a
  // name is copied.
  r.result = result;
  r.slot = -1;
  const bool slotted = type == ZGL_MC_EXIST || type == ZGL_MC_LOAD || type == ZGL_MC_SAVE || type == ZGL_MC_CREATE;
  const bool named = type == ZGL_MC_EXIST_NAME || type == ZGL_MC_LOAD_NAME || type == ZGL_MC_SAVE_NAME;
  if ((slotted || named) && args) {
    r.slot = args->slot;
    r.data = (u32)(uintptr_t)args->data;
    r.length = args->length;
  }
  if (named) {
    const char *name = args ? args->name : nullptr;
    // At most 107 bytes pass, leaving room for the terminator. A refusal here leaves queue_end
    // alone, so the half-filled entry is never served.
    const size_t n = name ? strnlen(name, ZGL_MC_NAME) : ZGL_MC_NAME;
    if (n >= ZGL_MC_NAME) {
      pc_log("mc: a card name of %s is refused", name ? "108 bytes or more" : "no text");
      if (result) *result = -1;
      return -1;
    }
    memcpy(r.name, name, n + 1);
  }
  queue_end = (u8)((queue_end + 1) % ZGL_MC_RING);
  return 0;
}

s32 zglMcMain(void) { return zgl_mc_main(game); }

u32 zglMcGetState(void) { return c.status; }

// Each call overwrites the same buffer, so a returned path lasts until the next call. Slot 7 gives
// a folder ending in 07, and kind 0 repeats that folder name as the file name inside it.
const char *zglMcSetFullPath(s32 slot, intptr_t kind) {
  char folder[32];
  if (slot < 0)
    snprintf(folder, sizeof folder, "%s*", FOLDER);
  else
    snprintf(folder, sizeof folder, "%s%02d", FOLDER, slot % 100);
  switch (kind) {
    case -1: snprintf(w.path, sizeof w.path, "%s", folder); break;
    case 0: snprintf(w.path, sizeof w.path, "%s%s", folder, folder); break;
    case 1: snprintf(w.path, sizeof w.path, "%s/icon.sys", folder); break;
    case 2: snprintf(w.path, sizeof w.path, "%s/zorvanel.ico", folder); break;
    default: snprintf(w.path, sizeof w.path, "%s/%s", folder, (const char *)kind); break;
  }
  return w.path;
}

s32 zglMcSetMapName(const char *title, const char *map) {
  u8 *o = (u8 *)w.title;
  s32 chars = 0;
  // EUC-JP to Shift JIS: A4 A2 gives j1 = 0x24 and j2 = 0x22, hence 82 A0. Odd rows add 0x20 from
  // 0x60 up to step over 0x7F, which is no valid trail byte.
  auto put = [&](u8 c1, u8 c2) {
    const u32 j1 = c1 - 0x80u, j2 = c2 - 0x80u;
    u32 s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    u32 s2 = j2 + ((j1 & 1) ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E);
    // The Roman numeral one becomes the full-width digit 1.
    if (s1 == 0x87 && s2 == 0x54) s1 = 0x82, s2 = 0x50;
    o[2 * chars] = (u8)s1;
    o[2 * chars + 1] = (u8)s2;
    ++chars;
  };
  auto two_byte = [](const u8 *p) { return p[0] >= 0xA1 && p[0] <= 0xFE && p[1] >= 0xA1 && p[1] <= 0xFE; };
  const u8 *t = (const u8 *)(title ? title : "");
  // Stops at the first byte that does not begin a two-byte character, including the terminator;
  // the rest of the text is dropped.
  for (; chars < 16 && two_byte(t); t += 2) put(t[0], t[1]);
  const u8 *m = (const u8 *)(map ? map : "");
  // The middle dot between title and map counts as one of the 16 characters, so a title of 15
  // leaves no room for the map name.
  if (chars < 16 && two_byte(m)) {
    o[2 * chars] = 0x81;
    o[2 * chars + 1] = 0x45;
    ++chars;
    for (; chars < 16 && two_byte(m); m += 2) put(m[0], m[1]);
  }
  memset(o + 2 * chars, 0, 34 - 2 * (size_t)chars);
  return 2 * chars;
}

void zglMcWriteMapName(u8 *icon_sys, s32 slot) {
  // Only the trail bytes are written, so the lead bytes must already be 0x82. Slot 9 gives 0x50
  // and 0x4F, digits 1 and 0; slot 99 wraps to 00.
  const s32 n = (slot + 1) % 100;
  icon_sys[227] = (u8)(0x4F + n / 10);
  icon_sys[229] = (u8)(0x4F + n % 10);
}

}  // extern "C"
