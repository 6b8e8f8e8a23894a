// The file read queue: synchronous reads run to the end on the caller's
// thread; asynchronous ones are advanced by the CD control thread once a
// turn, and requests made meanwhile wait in a ring of 32 slots.
#include <cstdio>
#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/cd_internal.h"
#include "game1/engine/cd_stream.h"
#include "common/engine/clock.h"
#include "game1/engine/hdd.h"
#include "game1/engine/memory.h"
#include "game1/engine/thread.h"
#include "platform/console/cdvd.h"
#include "platform/console/env.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"
#include "platform/console/music.h"

extern "C" {
sCdWork LW;
}

namespace {

constexpr s32 HOST_CHUNK = 65536;
constexpr uintptr_t SELECT_CURRENT = 0, SELECT_DUMMY = 1, SELECT_DEFAULT = 2;
constexpr intptr_t SET_QUERY = -1;
// Device controls of the power-off: close every file of a partition, and
// the drive's power. This platform has no drive and answers them with -1.
constexpr s32 DEVCTL_CLOSE_ALL = 0x5003, DEVCTL_POWER_OFF = 0x4402;

struct QueueState {
  ZglCdCallback current = zglCdDefaultCallback;
  u32 capacity;     // room at the destination of the current read
  bool keep;        // the current read keeps packed data as stored
  u32 sector;       // the current asynchronous disc read, for a retry
  int retries;      // of that read
  int restarts;     // synchronous host reads started again
  u32 cancels;      // counts zglCdReadCancel, so a read in progress notices
  int old_queue = -1;  // ZORV_PC_CDQ_OLD, read once
  cdvd_read_mode mode;
};
QueueState q;

ZglCdCallback resolve(ZglCdCallback sel) {
  switch ((uintptr_t)sel) {
    case SELECT_CURRENT:
      return q.current;
    case SELECT_DUMMY:
      return zglCdDummyCallback;
    case SELECT_DEFAULT:
      return zglCdDefaultCallback;
    default:
      return sel;
  }
}

bool old_queue() {
  if (q.old_queue < 0) q.old_queue = pc_env_flag("ZORV_PC_CDQ_OLD");
  return q.old_queue;
}

u32 waiting() { return (u32)(LW.q_write - LW.q_read) & (ZGL_CD_SLOTS - 1); }

bool issue_read(u32 sector, u32 count, void *buffer) {
  while (sceCdDiskReady(0) != CDVD_READY) {
  }
  q.mode = cdvd_read_mode{0, LW.spindle, 0, 0};
  return sceCdRead(sector, count, buffer, &q.mode) != 0;
}

// The data in place: unpacked, or moved to the destination.
bool settle() { return q.keep || zgl_arx_settle(zgl_arx_memory(), LW.dest, q.capacity, LW.read_pos, LW.rounded) >= 0; }

void fail_log(const char *why) {
  pc_log("zgl: read to %#x failed (%s)", (u32)(uintptr_t)LW.dest, why);
}

// Starts waiting requests until one runs; 1 when none did.
s32 start_waiting() {
  while (LW.q_read != LW.q_write) {
    sCdRequest r = LW.slot[LW.q_read];
    LW.q_read = (u8)((LW.q_read + 1) % ZGL_CD_SLOTS);
    if (zglCdReadFilePart(r.name, r.dest, ZGL_CD_ASYNC, r.callback, r.offset, r.length) >= 0) return 0;
    // Not found or refused: with the old queue the rest waits for a later
    // request to finish; otherwise this one is reported done and the next tried.
    if (old_queue()) return 1;
    r.callback(ZGL_CD_EV_DONE, (s32)waiting());
  }
  return 1;
}

// The current asynchronous request is over: its callback is told, the next
// waiting one starts.
void queue_next(bool failed) {
  ZglCdCallback done = LW.callback;
  done(ZGL_CD_EV_DONE, failed ? -1 : (s32)waiting());
  LW.state = ZGL_CD_IDLE;
  start_waiting();
}

void pad_host_read() {
  u8 *end = LW.read_pos + LW.rounded;
  if (LW.write_ptr < end) memset(LW.write_ptr, 0, (size_t)(end - LW.write_ptr));
  sceClose(LW.handle);
  LW.handle = -1;
}

void turn_disc() {
  LW.callback(ZGL_CD_EV_ASYNC, (s32)sceCdGetReadPos());
  if (sceCdSync(1)) return;  // still reading
  int err = sceCdGetError();
  if (err > 1) {
    if (q.retries < ZGL_CD_RETRIES) {
      ++q.retries;
      LW.callback(ZGL_CD_EV_RETRY, err);
      issue_read(q.sector, LW.rounded / ZGL_CD_SECTOR, LW.read_pos);
      return;
    }
    fail_log("disc read error");
    queue_next(true);
  } else if (!settle()) {
    queue_next(true);
  } else {
    queue_next(false);
  }
  if (LW.state == ZGL_CD_IDLE) sceCdPause();
}

// One chunk of a host read into place; a failed one closes the file and
// shows the error screen (false).
bool read_host_chunk() {
  s32 chunk = LW.remaining < HOST_CHUNK ? LW.remaining : HOST_CHUNK;
  s32 got = sceRead(LW.handle, LW.write_ptr, chunk);
  if (got <= 0) {
    sceClose(LW.handle);
    LW.handle = -1;
    zglHddErrorScreen();
    return false;
  }
  LW.write_ptr += got;
  LW.remaining -= got;
  return true;
}

void turn_host() {
  if (LW.remaining > 0) {
    if (!read_host_chunk()) {
      fail_log("file read error");
      queue_next(true);
      return;
    }
    LW.callback(ZGL_CD_EV_ASYNC, sceLseek(LW.handle, 0, 1));
  }
  if (LW.remaining > 0) return;
  pad_host_read();
  queue_next(!settle());
}

// Finishes a synchronous read: the data in place, then the finish event.
s32 finish_sync(bool read_ok, u32 unpacked) {
  ZglCdCallback cb = LW.callback;
  bool ok = read_ok && settle();
  LW.state = ZGL_CD_IDLE;
  cb(ZGL_CD_EV_DONE, ok ? 0 : -1);
  return ok ? (s32)zgl_cd_round(unpacked) : -1;
}

s32 refuse(const char *name, const char *why) {
  pc_log("zgl: read of %.111s refused: %s", name, why);
  return -1;
}

}  // namespace

bool zgl_cd_read_sectors(u32 sector, u32 count, void *buffer, ZglCdCallback cb) {
  const u32 cancels = q.cancels;
  for (int attempt = 0;; ++attempt) {
    bool issued = issue_read(sector, count, buffer);
    while (sceCdSync(1)) cb(ZGL_CD_EV_SYNC, (s32)sceCdGetReadPos());
    int err = issued ? sceCdGetError() : -1;
    if (issued && err <= 1) return true;
    if (attempt == ZGL_CD_RETRIES || q.cancels != cancels) return false;
    cb(ZGL_CD_EV_RETRY, err);
  }
}

void zgl_cd_turn(void) {
  if (ReadClockInterval > 0) --ReadClockInterval;
  if (LW.power_off) {
    LW.power_off = 0;
    sceDevctl("pfs0:", DEVCTL_CLOSE_ALL, nullptr, 0, nullptr, 0);
    sceDevctl("pfs1:", DEVCTL_CLOSE_ALL, nullptr, 0, nullptr, 0);
    sceDevctl("dev9x:", DEVCTL_POWER_OFF, nullptr, 0, nullptr, 0);
    int status = 0;
    sceCdPowerOff(&status);
  }
  switch (LW.state) {
    case ZGL_CD_ASYNC_READ:
      if (LW.kind == ZGL_CD_DISC)
        turn_disc();
      else
        turn_host();
      break;
    case ZGL_CD_STREAM:
      zgl_cd_stream_serve();
      break;
    case ZGL_CD_IDLE:
    case ZGL_CD_SYNC_READ:
      break;
    default:
      LW.state = ZGL_CD_IDLE;
      break;
  }
}

void zgl_cd_forget_env_for_tests(void) { q.old_queue = -1; }

extern "C" {

s32 zglCdDefaultCallback(s32, s32) { return 0; }
s32 zglCdDummyCallback(s32, s32) { return 0; }

s32 zglCdReadFilePart(char *name, void *dest, s32 flags, ZglCdCallback sel, s32 offset, s32 length) {
  ZglCdCallback cb = resolve(sel);
  pc_audio_note_file(name, dest);
  const bool async = flags & ZGL_CD_ASYNC;
  if (!name || strnlen(name, ZGL_CD_NAME_MAX) >= ZGL_CD_NAME_MAX)
    return refuse(name ? name : "(null)", "a name of 112 bytes or more");
  if (async && (LW.state == ZGL_CD_SYNC_READ || LW.state == ZGL_CD_ASYNC_READ)) {
    if (waiting() == ZGL_CD_SLOTS - 1) return refuse(name, "31 requests are waiting already");
    sCdRequest &r = LW.slot[LW.q_write];
    r.dest = dest;
    r.offset = offset;
    r.length = length;
    r.callback = cb;
    memcpy(r.name, name, strlen(name) + 1);
    LW.q_write = (u8)((LW.q_write + 1) % ZGL_CD_SLOTS);
    return 0;
  }
  if (LW.state != ZGL_CD_IDLE) return -3;
  if (offset < 0) return refuse(name, "a negative offset");
  sCdFilePos pos;
  if (!zglCdGetFilePos(&pos, name, cb)) return -1;
  pos.sector += (u32)offset / ZGL_CD_SECTOR;
  if (length > 0) pos.size = (u32)length;
  const bool keep = !async && (flags & ZGL_CD_KEEP_PACKED);
  const u32 rounded = zgl_cd_round(pos.size), room = zgl_cd_round(pos.unpacked);
  u8 *d = (u8 *)dest;
  u8 *at = d;
  const char *why = nullptr;
  if (pos.size > 0xFFFFF800u || pos.unpacked > 0xFFFFF800u)
    why = "a size past 4 GiB";
  else if (pos.packed && !keep && room < rounded)
    why = "its stored size is above its unpacked size";
  if (!why && pos.packed && !keep) at = d + room - rounded;
  if (!why && (!zgl_game_memory(at, rounded) || (pos.packed && !keep && !zgl_game_memory(d, room))))
    why = "the data would leave game memory";
  if (why) {
    if (pos.kind != ZGL_CD_DISC) sceClose(pos.handle);
    return refuse(name, why);
  }
  cb(ZGL_CD_EV_START, (s32)rounded);
  LW.callback = cb;
  LW.dest = d;
  LW.read_pos = at;
  LW.rounded = rounded;
  LW.kind = pos.kind;
  q.capacity = room;
  q.keep = keep;

  if (pos.kind == ZGL_CD_DISC) {
    if (async) {
      q.sector = pos.sector;
      q.retries = 0;
      issue_read(pos.sector, rounded / ZGL_CD_SECTOR, at);
      LW.state = ZGL_CD_ASYNC_READ;
      return (s32)pos.unpacked;
    }
    LW.state = ZGL_CD_SYNC_READ;
    bool ok = zgl_cd_read_sectors(pos.sector, rounded / ZGL_CD_SECTOR, at, cb);
    if (!ok) fail_log("disc read error after 3 retries");
    return finish_sync(ok, pos.unpacked);
  }

  LW.handle = pos.handle;
  LW.write_ptr = at;
  LW.remaining = (s32)pos.size;
  // The part asked for: the handle stands at the file's data.
  if (offset >= (s32)ZGL_CD_SECTOR) sceLseek(pos.handle, offset & ~(s32)(ZGL_CD_SECTOR - 1), 1);
  if (async) {
    LW.state = ZGL_CD_ASYNC_READ;
    return (s32)pos.unpacked;
  }
  LW.state = ZGL_CD_SYNC_READ;
  const u32 cancels = q.cancels;
  while (LW.remaining > 0) {
    if (!read_host_chunk()) {
      LW.state = ZGL_CD_IDLE;
      if (q.restarts >= ZGL_CD_RETRIES) {
        q.restarts = 0;
        fail_log("file read error after 3 restarts");
        cb(ZGL_CD_EV_DONE, -1);
        return -1;
      }
      ++q.restarts;
      s32 r = zglCdReadFilePart(name, dest, flags, sel, offset, length);
      q.restarts = 0;
      return r;
    }
    cb(ZGL_CD_EV_SYNC, (s32)(LW.write_ptr - at));
  }
  if (q.cancels != cancels) {
    if (LW.handle >= 0) sceClose(LW.handle);
    LW.handle = -1;
    return -1;
  }
  pad_host_read();
  return finish_sync(true, pos.unpacked);
}

s32 zglCdReadFile(char *name, void *dest, s32 flags, ZglCdCallback cb) {
  return zglCdReadFilePart(name, dest, flags, cb, 0, -1);
}

s32 zglArxExtract(void *dest, const void *src) { return zgl_arx_extract(zgl_arx_memory(), dest, src); }

s32 zglCdSync(void) { return LW.state != ZGL_CD_IDLE; }

void zglCdReadCancel(void) {
  ++q.cancels;
  LW.q_write = LW.q_read;
  if (LW.state == ZGL_CD_SYNC_READ || LW.state == ZGL_CD_ASYNC_READ) {
    if (LW.kind == ZGL_CD_DISC) {
      sceCdBreak();
      sceCdPause();
    } else if (LW.state == ZGL_CD_SYNC_READ) {
      LW.remaining = 0;
    } else {
      sceClose(LW.handle);
      LW.handle = -1;
    }
  }
  LW.state = ZGL_CD_IDLE;
}

ZglCdCallback zglCdSetCallback(ZglCdCallback sel) {
  ZglCdCallback prev = q.current;
  const intptr_t v = (intptr_t)sel;
  if (v == SET_QUERY) return prev;
  q.current = v == 0 ? zglCdDefaultCallback : v == 1 ? zglCdDummyCallback : sel;
  return prev;
}

void zglCdReset(void) {
  q.current = zglCdDefaultCallback;
  LW.q_read = LW.q_write = 0;
  LW.state = ZGL_CD_IDLE;
  LW.handle = -1;
  StrList = nullptr;  // no stream is served
  sceCdPause();
  sceCdSync(0);
}

void zglCdPowerOffCB(void *) { LW.power_off = 1; }

void zglCdControlThread(void *) {
  for (;;) {
    zglSleep();
    zgl_cd_turn();
  }
}

}  // extern "C"

const CdWithinCalls &zgl_cd_within_calls() {
  static_assert(ZGL_CD_SECTOR == CD_WITHIN_SECTOR);
  static const CdWithinCalls calls = {
      zglCdGetFileSize,
      [](char *name, void *dest, s32 flags, void *cb) { return zglCdReadFile(name, dest, flags, (ZglCdCallback)cb); },
      ZGL_CD_NAME_MAX, ZGL_CD_ASYNC, (void *)zgl_cd_selector(1)};
  return calls;
}
