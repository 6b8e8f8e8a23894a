/*
 * Serves card requests as a state machine: a call of zgl_mc_main asks whether the card call in
 * flight has ended and, if so, uses its result to start the next one. The op field picks who
 * handles that result (the core, transfer or the game's step function), and the step field tells
 * transfer how far it has come. The two easy calls work apart from this: they block on each card
 * call and never touch the core record, so they need the card idle when they start.
 */
#include "common/engine/mc_core.h"

#include <cstring>

#include "common/engine/clock.h"
#include "platform/console/log.h"
#include "platform/console/memcard.h"

namespace {

// The one wait of the synchronous calls: the call's result.
s32 easy_wait() {
  int cmd = 0, result = 0;
  // Mode 0 blocks until the call ends. A negative answer means no call was in flight and counts as
  // 0.
  if (sceMcSync(0, &cmd, &result) < 0) return 0;
  return result;
}

// The 964-byte icon description a write also puts down, in three calls.
enum : u8 { WRITE_DATA = 0, WRITE_CLOSE = 1, ALSO_OPEN = 2, ALSO_WRITE = 3, ALSO_CLOSE = 4 };

void set_port_status(ZglMcCore &c, u32 port, u16 status) {
  // Replaces one half of the word and keeps the other: status 0x81 for port 1 over 0x00000001
  // gives 0x00810001.
  const u32 shift = 16 * (port & 1);
  c.status = (c.status & ~(0xFFFFu << shift)) | (u32)status << shift;
}

// The write or read of an opened file, then its close; a write may go on to
// a second file.
s32 transfer(const ZglMcGame &g, s32 result) {
  // Each step receives the result of the call started by the step before: the open's handle at
  // WRITE_DATA, the byte count at WRITE_CLOSE. A negative result at any step ends the request.
  ZglMcCore &c = *g.core;
  if (result < 0) {
    zgl_mc_fail(g, result);
    return ZGL_MC_BUSY;
  }
  const ZglMcCall r = g.call();
  switch (c.step) {
    case WRITE_DATA:
      c.fd = result;
      if (c.op == ZGL_MC_OP_WRITE)
        sceMcWrite(c.fd, r.data, r.length);
      else
        sceMcRead(c.fd, r.data, r.length);
      c.step = WRITE_CLOSE;
      return ZGL_MC_BUSY;
    case WRITE_CLOSE:
      // The bytes moved: a reader can tell a short file from a whole one.
      zgl_mc_set_result(g, result);
      sceMcClose(c.fd);
      c.step = ALSO_OPEN;
      // The core goes idle while the close is still in flight. The next request cannot overtake
      // it, because zgl_mc_main does nothing more until sceMcSync reports the end.
      if (c.op == ZGL_MC_OP_READ || !g.write_also) c.op = ZGL_MC_OP_IDLE;
      return ZGL_MC_BUSY;
    case ALSO_OPEN: {
      const void *data;
      s32 length;
      const char *path = g.write_also(&data, &length);
      // A null path means no second file this time. No call is then in flight, which zgl_mc_main
      // takes as a result of 0.
      if (!path) {
        c.op = ZGL_MC_OP_IDLE;
        return ZGL_MC_BUSY;
      }
      sceMcOpen(r.port, 0, path, MC_OPEN_CREATE | MC_ACCESS_WRITE);
      c.step = ALSO_WRITE;
      return ZGL_MC_BUSY;
    }
    case ALSO_WRITE: {
      c.fd = result;
      const void *data;
      s32 length;
      // Asked a second time, now for the data and length only, so the callback has to give the
      // same answer as at ALSO_OPEN.
      g.write_also(&data, &length);
      sceMcWrite(c.fd, data, length);
      c.step = ALSO_CLOSE;
      return ZGL_MC_BUSY;
    }
    default:
      sceMcClose(c.fd);
      c.op = ZGL_MC_OP_IDLE;
      return ZGL_MC_BUSY;
  }
}

}  // namespace

bool zgl_mc_queue_takes(u32 waiting, u32 size, s32 type, s32 *result) {
  if (result) *result = 0;
  // A queue of 8 accepts a request while 6 wait and refuses it at 7. A size of 0 would wrap
  // around, so size must be at least 1.
  if (waiting < size - 1) return true;
  pc_log("mc: %u requests already wait: a request of type %d refused", waiting, type);
  if (result) *result = -1;
  return false;
}

void zgl_mc_set_result(const ZglMcGame &g, s32 value) {
  if (s32 *r = g.call().result) *r = value;
}

void zgl_mc_fail(const ZglMcGame &g, s32 error) {
  zgl_mc_set_result(g, error);
  g.core->op = ZGL_MC_OP_IDLE;
  // Both ports now read 0xFF. A poll rewrites only its own port's half, so the other half stays
  // busy until that port's turn.
  g.core->status = (u32)ZGL_MC_BUSY;
}

u16 zgl_mc_card_status(s32 type, s32 result, s32 format) {
  // Tested before the type, so a changed card is reported as such once, whatever kind it is.
  if (result == -1 || result == -2) return ZGL_MC_CARD_CHANGED;
  switch (type) {
    case 2: return result == 0 && !format ? ZGL_MC_CARD_UNFORMATTED : ZGL_MC_CARD_PS2;
    case 1: return ZGL_MC_CARD_PS1;
    case 3: return ZGL_MC_CARD_TYPE3;
    default: return ZGL_MC_CARD_NONE;
  }
}

s32 zgl_mc_main(const ZglMcGame &g) {
  ZglMcCore &c = *g.core;
  int cmd = 0, result = 0;
  const int sync = sceMcSync(1, &cmd, &result);
  // While a poll runs with no request waiting, callers keep getting the last known status. As soon
  // as one waits the answer is busy.
  if (sync == 0) return c.op == ZGL_MC_OP_POLL && !g.waiting() ? (s32)c.status : ZGL_MC_BUSY;
  if (sync < 0) result = 0;  // no call in flight: as one that ended well
  switch (c.op) {
    case ZGL_MC_OP_POLL:
      // The fd field holds the polled port during a poll. With a request waiting the poll's result
      // is dropped.
      if (!g.waiting()) set_port_status(c, (u32)c.fd, zgl_mc_card_status(c.cardType, result, c.cardFormat));
      c.op = ZGL_MC_OP_IDLE;
      [[fallthrough]];
    case ZGL_MC_OP_IDLE:
      if (g.waiting()) {
        // Cleared before start_next, so a read or write enters transfer at WRITE_DATA.
        c.step = 0;
        g.start_next();
        return ZGL_MC_BUSY;
      }
      c.fd = c.pollPort;
      sceMcGetInfo(c.pollPort, 0, &c.cardType, nullptr, &c.cardFormat);
      c.op = ZGL_MC_OP_POLL;
      c.pollPort ^= 1;
      return (s32)c.status;
    case ZGL_MC_OP_TEST:
      zgl_mc_set_result(g, result);
      c.op = ZGL_MC_OP_IDLE;
      // The result is that of an open: negative when it failed, else a handle that has to be
      // closed again.
      if (result < 0) return g.test_error_status ? (s32)c.status : ZGL_MC_BUSY;
      sceMcClose(result);
      return ZGL_MC_BUSY;
    case ZGL_MC_OP_WRITE:
    case ZGL_MC_OP_READ: return transfer(g, result);
    default: return g.step(result);
  }
}

// Adding 100 + 63 and clearing the low six bits rounds up: a buffer at 0x1000 gives 0x1080, byte
// 128.
McDirEntry *zgl_mc_listing_at(void *buffer) { return (McDirEntry *)(((uintptr_t)buffer + 163) & ~(uintptr_t)63); }

s32 zgl_mc_slot_of(const McDirEntry &e, const char *prefix) {
  const size_t n = strlen(prefix);
  const char *name = e.name;
  // Card data: only the prefix and two decimal digits name a save.
  if (e.attr != MC_ATTR_FOLDER || strnlen(name, sizeof e.name) != n + 2 || strncmp(name, prefix, n) != 0) return -1;
  const char a = name[n], b = name[n + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

void zgl_mc_mark_listing(u8 *marks, const McDirEntry *e, s32 count, const char *prefix) {
  constexpr s32 LISTED = 100;
  memset(marks, 0, LISTED + 1);
  u32 newest = 0;
  // Lets the first save count as newest even when its time converts to 0. On equal times the
  // earlier entry stays.
  bool any = false;
  for (s32 i = 0; i < count && i < LISTED; ++i) {
    const s32 slot = zgl_mc_slot_of(e[i], prefix);
    if (slot < 0) continue;
    // A listing that names a slot again has gone round: it ends there.
    if (marks[slot]) {
      pc_log("mc: %.*s is listed twice; the listing stops there", (int)sizeof e[i].name, e[i].name);
      break;
    }
    marks[slot] = 1;
    const u32 t = zglClockDayTime2UInt((const sZglDate *)&e[i].modified);
    if (!any || t > newest) {
      newest = t;
      marks[LISTED] = (u8)slot;
      any = true;
    }
  }
}

extern "C" {

s32 zglMcEasyLoad(const char *path, void *buffer, s32 size) {
  int type = 0, free_clusters = 0, format = 0;
  sceMcGetInfo(0, 0, &type, &free_clusters, &format);
  const s32 info = easy_wait();
  // An answer of -1 goes on, since it reports a newly seen formatted card and not a failure.
  if (info < -1) return info;
  if (!format) return -1;
  sceMcOpen(0, 0, path, 1);
  const s32 fd = easy_wait();
  if (fd < 0) return fd;
  sceMcRead(fd, buffer, size);
  const s32 got = easy_wait();
  sceMcClose(fd);
  easy_wait();
  return got;
}

s32 zglMcEasySave(const char *path, const void *data, s32 length) {
  int type = 0, free_clusters = 0, format = 0;
  sceMcGetInfo(0, 0, &type, &free_clusters, &format);
  if (easy_wait() < -1 || !format) return -1;
  sceMcOpen(0, 0, path, MC_OPEN_CREATE | MC_ACCESS_WRITE);
  const s32 fd = easy_wait();
  if (fd < 0) return -1;
  sceMcWrite(fd, data, length);
  const s32 put = easy_wait();
  sceMcClose(fd);
  const s32 closed = easy_wait();
  // A short write or a failed close also counts as a failed save.
  return put == length && closed >= 0 ? 0 : -1;
}

}  // extern "C"
