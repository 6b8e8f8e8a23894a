// The read engine. The first queued read starts at once; the rest wait in
// a ring that the per-frame service drains one read at a time. Stored data
// of a packed file are placed at the end of its unpacked room so that
// unpacking runs forwards in place.
#include "game2/engine/cd_read.h"

#include <cstring>

#include "common/formats/arx.h"
#include "platform/console/cdvd.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"

namespace {

constexpr u32 HOST_CHUNK = 65536;
constexpr uintptr_t MAIN_START = 0x00100000, MAIN_END = 0x02000000, PACKETS = 0x00C00000;

struct ReadState {
  s32 fd = -1;
  u8 *writePtr = nullptr;
  s32 remaining = 0, done = 0;
  s32 kind = 0;
  ZglCdReadCallback readCallback = nullptr;
  s32 readTag = 0;
  u8 *readDest = nullptr, *dest = nullptr;
  s32 readBytes = 0, stored = 0, unpacked = 0;
  bool keepPacked = false;
  u8 pending = 0, spindle = 0;
  u8 head = 0, tail = 0;
  ZglCdRequest ring[ZGL_CD_RING_SLOTS];
};
ReadState LW;

ZglCdReadCallback global_callback = zglCdDefaultCallback;
bool service_active = false;

u32 round2048(u32 n) { return (n + 2047) & ~2047u; }

ZglCdReadCallback resolve(ZglCdReadCallback sel) {
  const uintptr_t v = (uintptr_t)sel;
  if (v == 1 || v == 2) return zglCdDummyCallback;
  if (v == 0) return global_callback;
  return sel;
}

bool main_memory(const void *p, u32 bytes) {
  const uintptr_t a = (uintptr_t)p;
  return a >= MAIN_START && a <= MAIN_END && bytes <= MAIN_END - a;
}

// Unpacking's free memory: from the end of the disc's directories up to
// the frame packets (none before they are loaded: the decoder then keeps
// what it moves in a buffer of its own).
ZglArxMemory arx_memory() {
  const uintptr_t from = (uintptr_t)zgl_cd_dirs_end();
  return {main_memory, from && from < PACKETS ? from : PACKETS, PACKETS};
}

// The rest of a host file's last sector: k bytes counting down from k.
void fill_tail(u8 *end, s32 n) {
  const u32 k = (u32)(-n) & 2047u;
  for (u32 i = 0; i < k; ++i) end[i] = (u8)(k - i);
}

void close_fd() {
  if (LW.fd >= 0) sceClose(LW.fd);
  LW.fd = -1;
}

// A host or hard-disk read that failed: the file closed. The error screen
// of the hard-disk install stands here once it is built.
void hdd_error() {
  pc_log("zgl: reading a host or hard-disk file failed: the read is given up");
  close_fd();
}

// Reads the next chunk of a host file: false when the read failed.
bool host_chunk() {
  const s32 n = LW.remaining > (s32)HOST_CHUNK ? (s32)HOST_CHUNK : LW.remaining;
  if (sceRead(LW.fd, LW.writePtr, n) != n) return false;
  LW.writePtr += n;
  LW.remaining -= n;
  LW.done += n;
  return true;
}

// The unpack step with its result: -1 when packed data were refused.
s32 unpack(void *dest, const void *stored, s32 size) {
  if (zgl_arx_is_packed(stored)) return zgl_arx_extract(arx_memory(), dest, stored) < 0 ? -1 : 0;
  if (dest != stored && size > 0) memmove(dest, stored, ((u32)size + 3) & ~3u);
  return 0;
}

// One disc read of the current request, tried again after a failure a few
// times: true when it came in.
bool disc_read(u32 lsn, bool sync) {
  cdvd_read_mode mode{0, LW.spindle, 0, 0};
  for (int tries = 0; tries < ZGL_CD_READ_TRIES; ++tries) {
    sceCdSync(0);
    sceCdDiskReady(0);
    const bool started = sceCdRead(lsn, (u32)LW.readBytes / ZGL_CD_SECTOR_BYTES, LW.readDest, &mode) != 0;
    if (!sync) return started;
    while (sceCdSync(1) > 0) LW.readCallback(2, (s32)sceCdGetReadPos(), LW.readTag);
    const int err = sceCdGetError();
    if (started && err <= 1) return true;
    LW.readCallback(-2, err, LW.readTag);
  }
  pc_log("zgl: the disc read at sector %u failed %d times: given up", lsn, ZGL_CD_READ_TRIES);
  return false;
}

}  // namespace

extern "C" {

void zglCdDefaultCallback(s32, s32, s32) {}
void zglCdDummyCallback(s32, s32, s32) {}

ZglCdReadCallback zglCdSetCallback(ZglCdReadCallback cb) {
  const ZglCdReadCallback before = global_callback;
  if ((intptr_t)cb == -1) return before;
  global_callback = !cb ? zglCdDefaultCallback : (uintptr_t)cb == 1 ? zglCdDummyCallback : cb;
  return before;
}

void zglCdSetReadTag(s32 tag) { zglCdReadTag = tag; }

u32 zglCdQueuedCount(void) { return (u32)(LW.tail - LW.head) % ZGL_CD_RING_SLOTS; }

void extract(void *dest, const void *stored, s32 size) { unpack(dest, stored, size); }

s32 zglCdReadFilePart(char *path, void *buffer, s32 flags, ZglCdReadCallback sel, s32 offset, s32 length) {
  if (!path || !buffer) return ZGL_READ_NOT_FOUND;
  const ZglCdReadCallback cb = resolve(sel);
  if ((flags & ZGL_READ_QUEUED) && (LW.pending == 1 || LW.pending == 2)) {
    if (strnlen(path, ZGL_CD_RING_PATH) >= ZGL_CD_RING_PATH) {
      pc_log("zgl: the path %.40s... is longer than %u characters: not queued", path, ZGL_CD_RING_PATH - 1);
      return ZGL_READ_NOT_FOUND;
    }
    const u8 next = (u8)((LW.tail + 1) % ZGL_CD_RING_SLOTS);
    if (next == LW.head) {
      pc_log("zgl: %u reads wait already: %s refused", ZGL_CD_RING_SLOTS - 1, path);
      return ZGL_READ_BUSY;
    }
    ZglCdRequest &r = LW.ring[LW.tail];
    r.buffer = buffer;
    r.offset = offset;
    r.length = length;
    r.callback = cb;
    r.tag = zglCdReadTag;
    memcpy(r.path, path, strlen(path) + 1);
    LW.tail = next;
    return 0;
  }
  if (LW.pending != 0 && flags != ZGL_READ_FORCE) return ZGL_READ_BUSY;
  ZglCdFilePos pos;
  if (!zglCdGetFilePos(&pos, path, cb)) return ZGL_READ_NOT_FOUND;
  pos.file.lsn += (u32)offset >> 11;
  if (length > 0) pos.file.size = (u32)length;
  LW.stored = (s32)pos.file.size;
  LW.readBytes = (s32)round2048(pos.file.size);
  LW.unpacked = pos.unpackedSize;
  cb(1, LW.readBytes, zglCdReadTag);
  LW.readCallback = cb;
  LW.readTag = zglCdReadTag;
  LW.dest = (u8 *)buffer;
  LW.keepPacked = flags & ZGL_READ_KEEP_PACKED;
  LW.readDest = LW.dest;
  const u32 room = round2048((u32)pos.unpackedSize);
  // A packed entry whose stored size passes its unpacked one is read where
  // it is asked for: never before the buffer.
  if (pos.compressed && !LW.keepPacked && room >= (u32)LW.readBytes) LW.readDest = LW.dest + room - LW.readBytes;
  LW.kind = pos.kind;
  LW.done = 0;
  const bool queued = flags & ZGL_READ_QUEUED;
  if (LW.kind == ZGL_ARC_DISC) {
    if (queued) {
      if (!disc_read(pos.file.lsn, false)) return ZGL_READ_NOT_FOUND;
      LW.pending = 2;
      return LW.unpacked;
    }
    LW.pending = 1;
    if (!disc_read(pos.file.lsn, true)) {
      LW.pending = 0;
      return ZGL_READ_NOT_FOUND;
    }
  } else {
    LW.fd = pos.fd;
    LW.writePtr = LW.readDest;
    LW.remaining = LW.stored;
    if (queued) {
      LW.pending = 2;
      return LW.unpacked;
    }
    LW.pending = 1;
    while (LW.remaining > 0) {
      if (!host_chunk()) {
        hdd_error();
        LW.pending = 0;
        return ZGL_READ_NOT_FOUND;
      }
      cb(2, LW.done, LW.readTag);
    }
    fill_tail(LW.readDest + LW.stored, LW.stored);
    close_fd();
  }
  const s32 ok = LW.keepPacked ? 0 : unpack(LW.dest, LW.readDest, LW.readBytes);
  cb(4, 0, LW.readTag);
  LW.pending = 0;
  return ok < 0 ? ZGL_READ_NOT_FOUND : (s32)round2048((u32)LW.unpacked);
}

s32 zglCdReadFile(char *path, void *buffer, s32 flags, ZglCdReadCallback cb) {
  return zglCdReadFilePart(path, buffer, flags, cb, 0, -1);
}

s32 queue_next(void) {
  for (;;) {
    LW.readCallback(4, (s32)zglCdQueuedCount(), LW.readTag);
    LW.pending = 0;
    if (LW.head == LW.tail) return 1;
    ZglCdRequest r = LW.ring[LW.head];
    LW.head = (u8)((LW.head + 1) % ZGL_CD_RING_SLOTS);
    zglCdReadTag = r.tag;
    // A request that cannot start is told as ended, and the next one goes.
    if (zglCdReadFilePart(r.path, r.buffer, ZGL_READ_QUEUED, r.callback, r.offset, r.length) >= 0) return 0;
    pc_log("zgl: the queued read of %s cannot start: skipped", r.path);
    LW.readCallback = resolve(r.callback);
    LW.readTag = r.tag;
  }
}

void zglCdServiceRead(void) {
  if (LW.pending != 2) return;
  if (LW.kind == ZGL_ARC_DISC) {
    if (!service_active) LW.readCallback(3, (s32)sceCdGetReadPos(), LW.readTag);
    if (sceCdSync(1) == 0) {
      if (!LW.keepPacked) extract(LW.dest, LW.readDest, LW.readBytes);
      if (queue_next()) sceCdPause();
    }
  } else if (LW.remaining > 0 && !host_chunk()) {
    hdd_error();
    queue_next();
  } else {
    if (!service_active) LW.readCallback(3, LW.done, LW.readTag);
    if (LW.remaining == 0) {
      fill_tail(LW.readDest + LW.stored, LW.stored);
      close_fd();
      if (!LW.keepPacked) extract(LW.dest, LW.readDest, LW.readBytes);
      queue_next();
    }
  }
  service_active = true;
}

s32 zglCdServiceIfPending(void) {
  if (LW.pending == 0) return 0;
  zglCdServiceRead();
  return 1;
}

u8 zglCdGetServicePending(void) { return LW.pending; }

void zglCdControlThread(void) {
  if (LW.pending == 2)
    zglCdServiceRead();
  else if (LW.pending >= 4)
    LW.pending = 0;
  service_active = false;
}

void zglCdReadCancel(s32) {
  LW.tail = LW.head;
  if (LW.kind == ZGL_ARC_DISC) {
    sceCdBreak();
    sceCdPause();
  } else if (LW.pending == 1) {
    LW.remaining = 0;
  } else {
    close_fd();
  }
  LW.pending = 0;
}

s32 zglCdSyncDone(void) { return sceCdSync(1) == 0 ? 1 : 0; }

void zglCdWaitIdle(void) {
  for (int pass = 0; pass < ZGL_CD_WAIT_PASSES; ++pass)
    if (!zglCdServiceIfPending()) return;
  pc_log("zgl: the reads are still not done after %d passes: %u waiting, not waited for", ZGL_CD_WAIT_PASSES,
         zglCdQueuedCount());
}

void zglCdReset(void) {
  LW.head = LW.tail = 0;
  LW.pending = 0;
  close_fd();
  global_callback = zglCdDefaultCallback;
  sceCdPause();
  sceCdSync(0);
}
}
