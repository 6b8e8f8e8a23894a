// The read engine. The first queued read starts at once; the rest wait in
// a ring that the per-frame service drains one read at a time. Stored data
// of a packed file are placed at the end of its unpacked room so that
// unpacking runs forwards in place.
#include "game2/engine/cd_read.h"

#include <cstring>

#include "common/engine/cd_within.h"
#include "common/engine/clock.h"
#include "common/engine/memory.h"
#include "common/formats/arx.h"
#include "game2/engine/cd_device.h"
#include "game2/engine/cd_stream.h"
#include "game2/engine/hdd.h"
#include "game2/field/resource.h"
#include "game2/menu/menu_bg.h"
#include "game2/menu/menu_models.h"
#include "platform/console/program.h"
#include "game2/ui/font_obj.h"
#include "platform/console/adx.h"
#include "platform/console/cdvd.h"
#include "platform/console/fileio.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"
#include "platform/console/sif.h"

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
  u8 pending = 0, spindle = 0, layer = 0, dualLayer = 0, powerOff = 0, diskState = 0, discFlags = 0;
  u8 head = 0, tail = 0;
  ZglCdRequest ring[ZGL_CD_RING_SLOTS];
};
ReadState LW;

ZglCdReadCallback global_callback = zglCdDefaultCallback;
bool service_active = false;

// The load arena and the sub-buffer carved out of it.
struct Arena {
  u8 *start = nullptr, *used = nullptr;
  u64 bytes = 0;
  bool owned = false;
  u8 *bufferBase = nullptr, *bufferCursor = nullptr;
};
Arena arena;

constexpr u32 ARENA_DEFAULT = 0x288000;
constexpr u32 STREAM_SECTORS = 64, STREAM_BANKS = 16, STREAM_IOP_BYTES = 131200, IOP_ALIGN = 128;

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

// Unpacking's free memory: from the work memory's end up to the frame
// packets (none before it is set: the decoder then keeps what it moves in a
// buffer of its own).
ZglArxMemory arx_memory() {
  const uintptr_t from = WorkEnd;
  return {main_memory, from >= MAIN_START && from < PACKETS ? from : PACKETS, PACKETS};
}

// The bytes a read may fill from `dest`: to the arena's end when it lies in
// the arena, else to the frame packets or the end of main memory; inside
// the program's own variables (a game buffer the console kept in main
// memory), to the end of their segment.
u32 room_at(const u8 *dest) {
  const uintptr_t d = (uintptr_t)dest, a = (uintptr_t)arena.start;
  if (arena.start && d >= a && d - a < arena.bytes) return (u32)(a + arena.bytes - d);
  if (d < PACKETS) return (u32)(PACKETS - d);
  if (d < MAIN_END) return (u32)(MAIN_END - d);
  if (!pc_program_holds(dest, 1)) return 0;
  u32 room = 1;
  for (u32 step = 1u << 30; step; step >>= 1)
    if (room + step > room && pc_program_holds(dest, room + step)) room += step;
  return room;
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

// A host or hard-disk read that failed: the file closed, and the error
// screen until the player confirms.
void hdd_error() {
  pc_log("zgl: reading a host or hard-disk file failed: the read is given up");
  close_fd();
  zglHddErrorScreen();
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

// The unpack step with its result: -1 when packed data were refused. The
// image may fill no more than the room from the destination on.
s32 unpack(void *dest, const void *stored, s32 size) {
  if (zgl_arx_is_packed(stored)) {
    const u8 *d = (const u8 *)dest, *s = (const u8 *)stored;
    const u32 readable = s >= d && s < d + room_at(d) ? room_at(d) - (u32)(s - d) : (u32)size;
    return zgl_arx_unpack(arx_memory(), dest, room_at(d), stored, readable) < 0 ? -1 : 0;
  }
  if (dest != stored && size > 0) memmove(dest, stored, ((u32)size + 3) & ~3u);
  return 0;
}

// One disc read of the current request, tried again a frame after a
// failure a few times: true when it came in.
bool device_read(u32 lsn, bool sync);

bool disc_read(u32 lsn, bool sync) {
  if (zglCdDeviceHandle) return device_read(lsn, sync);
  cdvd_read_mode mode{0, LW.spindle, 0, 0};
  for (int tries = 0; tries < ZGL_CD_READ_TRIES; ++tries) {
    if (tries) sceGsSyncV(0);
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

// The same through the middleware's file device once it is open.
bool device_read(u32 lsn, bool sync) {
  const s32 h = zglCdDeviceHandle, sectors = LW.readBytes / (s32)ZGL_CD_SECTOR_BYTES;
  for (int tries = 0; tries < ZGL_CD_READ_TRIES; ++tries) {
    if (tries) sceGsSyncV(0);
    ADXF_Seek(h, (s32)lsn, 0);
    const bool started = ADXF_ReadNw(h, sectors, LW.readDest) > 0;
    if (!sync) return started;
    s32 stat;
    for (int polls = 0; (stat = ADXF_GetStat(h)) != ADXF_STAT_READEND && stat != ADXF_STAT_ERROR &&
                        stat != ADXF_STAT_STOP && polls < ZGL_CD_WAIT_PASSES;
         ++polls) {
      ADXM_ExecMain();
      LW.readCallback(2, ADXF_GetNumReadSct(h) * (s32)ZGL_CD_SECTOR_BYTES, LW.readTag);
    }
    if (started && stat == ADXF_STAT_READEND) return true;
    LW.readCallback(-2, ADXF_STAT_ERROR, LW.readTag);
  }
  pc_log("zgl: the file device's read at sector %u failed %d times: given up", lsn, ZGL_CD_READ_TRIES);
  return false;
}

// Whether the disc read in service has come in.
bool disc_done() {
  if (!zglCdDeviceHandle) return sceCdSync(1) == 0;
  const s32 stat = ADXF_GetStat(zglCdDeviceHandle);
  return stat == ADXF_STAT_READEND || stat == ADXF_STAT_ERROR || stat == ADXF_STAT_STOP;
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

s32 zglArxExtract(void *dest, const void *packed) { return zgl_arx_extract(arx_memory(), dest, packed); }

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
  const bool keep = flags & ZGL_READ_KEEP_PACKED;
  const u32 read_bytes = round2048(pos.file.size), room = round2048((u32)pos.unpackedSize);
  // What lands at the buffer must fit before anything is read. A packed
  // entry whose stored size passes its unpacked one is read where it is
  // asked for: never before the buffer.
  const bool to_end = pos.compressed && !keep && room >= read_bytes;
  const u32 lands = to_end ? room : read_bytes;
  if (lands > room_at((u8 *)buffer)) {
    pc_log("zgl: %s takes %u bytes at %#x, which has room for %u: not read", path, lands, (u32)(uintptr_t)buffer,
           room_at((u8 *)buffer));
    if (pos.kind != ZGL_ARC_DISC && pos.fd >= 0) sceClose(pos.fd);
    return ZGL_READ_NOT_FOUND;
  }
  LW.stored = (s32)pos.file.size;
  LW.readBytes = (s32)read_bytes;
  LW.unpacked = pos.unpackedSize;
  cb(1, LW.readBytes, zglCdReadTag);
  LW.readCallback = cb;
  LW.readTag = zglCdReadTag;
  LW.dest = (u8 *)buffer;
  LW.keepPacked = keep;
  LW.readDest = to_end ? LW.dest + room - read_bytes : LW.dest;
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
  LW.readCallback(4, (s32)zglCdQueuedCount(), LW.readTag);
  LW.pending = 0;
  while (LW.head != LW.tail) {
    ZglCdRequest r = LW.ring[LW.head];
    LW.head = (u8)((LW.head + 1) % ZGL_CD_RING_SLOTS);
    zglCdReadTag = r.tag;
    if (zglCdReadFilePart(r.path, r.buffer, ZGL_READ_QUEUED, r.callback, r.offset, r.length) >= 0) return 0;
    // A request that cannot start is told so, and the next one goes: the
    // ring never stalls.
    pc_log("zgl: the queued read of %s cannot start: skipped", r.path);
    resolve(r.callback)(ZGL_CD_EVENT_NOT_READ, ZGL_READ_NOT_FOUND, r.tag);
  }
  return 1;
}

void zglCdServiceRead(void) {
  if (LW.pending != 2) return;
  if (LW.kind == ZGL_ARC_DISC) {
    const s32 h = zglCdDeviceHandle;
    if (h) ADXM_ExecMain();
    if (!service_active)
      LW.readCallback(3, h ? ADXF_GetNumReadSct(h) * (s32)ZGL_CD_SECTOR_BYTES : (s32)sceCdGetReadPos(), LW.readTag);
    if (disc_done()) {
      if (!LW.keepPacked) extract(LW.dest, LW.readDest, LW.readBytes);
      if (queue_next() && !h) sceCdPause();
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
  // The clock's throttle: without it the drive's clock is read once and the
  // play time never moves.
  if (ReadClockInterval > 0) --ReadClockInterval;
  if (LW.pending == 2)
    zglCdServiceRead();
  else if (LW.pending == 3)
    zgl_cd_stream_service();
  else if (LW.pending >= 4)
    LW.pending = 0;
  service_active = false;
}

void zgl_cd_service_idle(void) { service_active = false; }

void zglCdReadCancel(s32 immediate) {
  LW.tail = LW.head;
  if (LW.kind == ZGL_ARC_DISC && zglCdDeviceHandle) {
    if (immediate)
      ADXF_StopNw(zglCdDeviceHandle);
    else
      ADXF_Stop(zglCdDeviceHandle);
  } else if (LW.kind == ZGL_ARC_DISC) {
    sceCdBreak();
    sceCdPause();
  } else if (LW.pending == 1) {
    LW.remaining = 0;
  } else {
    close_fd();
  }
  LW.pending = 0;
}

s32 zglCdSyncDone(void) {
  if (zglCdDeviceHandle) return ADXF_GetStat(zglCdDeviceHandle) != ADXF_STAT_STOP ? 1 : 0;
  return sceCdSync(1) == 0 ? 1 : 0;
}

s32 zglCdPendingReads = 0;

s32 zglCdReadFileAsync(char *path, void *buffer, s32 kind, s32 slot) {
  if (!path || !buffer) return 0;
  zglCdReadTag = (kind & 0xFF) << 8 | (slot & 0xFF);
  const s32 r = zglCdReadFile(path, buffer, ZGL_READ_QUEUED, zglCdReadDoneCallback);
  if (r >= 0) ++zglCdPendingReads;
  return r;
}

void zglCdReadDoneCallback(s32 event, s32, s32 tag) {
  if (event == ZGL_CD_EVENT_NOT_READ) {
    --zglCdPendingReads;  // nothing came in: its loader is not told
    return;
  }
  if (event != 4) return;
  const s32 slot = tag & 0xFF;
  switch ((tag >> 8) & 0xFF) {
    case ZGL_LOAD_FONT_OBJECT: fontObjMarkSlotLoaded(slot); break;
    case ZGL_LOAD_BG_LAYER: bgLayerAdvance(slot); break;
    case ZGL_LOAD_SKILL_MODEL: menuSkillModelReadDone(slot); break;
    case ZGL_LOAD_MENU_IMAGE: menuOxaImageDecode(slot); break;
    default: break;
  }
  --zglCdPendingReads;
}

void zglCdPendingReadsClear(void) { zglCdPendingReads = 0; }

void zglCdWaitIdle(void) {
  // Only a queued read in service moves on; a stream holding the drive or
  // a load that never started leaves nothing to wait for.
  for (int pass = 0; pass < ZGL_CD_WAIT_PASSES; ++pass) {
    if (LW.pending != 2) {
      if (zglCdPendingReads <= 0) return;
      break;
    }
    zglCdServiceIfPending();
  }
  pc_log("zgl: the reads are still not done after %d passes: %u waiting, %d counted loads open: not waited for",
         ZGL_CD_WAIT_PASSES, zglCdQueuedCount(), (int)zglCdPendingReads);
}

void *zglCdArenaOpen(void *start, u64 size) {
  arena = {};
  if (start) {
    arena.start = (u8 *)start;
    arena.bytes = size;
  } else {
    const u32 bytes = size ? (u32)size : ARENA_DEFAULT;
    arena.start = (u8 *)(uintptr_t)GameResourceWorkAlloc((s32)bytes);
    if (!arena.start) {
      pc_log("zgl: no work block of %u bytes for the load arena", bytes);
      return nullptr;
    }
    arena.bytes = bytes;
    arena.owned = true;
  }
  arena.used = (u8 *)round2048((u32)(uintptr_t)arena.start);
  return arena.start;
}

void *zglCdArenaGetStart(void) { return arena.start; }

void *zglCdSectorAlloc(u32 n) {
  u8 *const at = arena.used;
  arena.used += round2048(n);
  // Callers place reads there: a read that would pass the arena's end is
  // refused when it is made (see room_at).
  if (arena.start && (u64)(arena.used - arena.start) > arena.bytes)
    pc_log("zgl: the load arena is %llu bytes: %u more pass its end", (unsigned long long)arena.bytes, n);
  return at;
}

void zglCdArenaClose(void) {
  if (arena.start) {
    zglCdWaitIdle();
    menuSkillModelReset();
    fontObjClearRunLists();
    bgLayerResetState();
    if (arena.owned) GameResArenaRelease();
  }
  arena = {};
}

void zglCdBufferAlloc(u32 n) { arena.bufferBase = arena.bufferCursor = (u8 *)zglCdSectorAlloc(n); }

void *zglCdBufferReserve(u32 n) {
  u8 *const at = arena.bufferCursor;
  arena.bufferCursor += round2048(n);
  return at;
}

void zglCdBufferRewind(void) {
  zglCdWaitIdle();
  fontObjResetBufferSlots();
  menuSkillModelTailReset();
  arena.bufferCursor = arena.bufferBase;
}

void zglCdBufferClear(void) { arena.bufferBase = arena.bufferCursor = nullptr; }

void zglCdReset(void) {
  LW.head = LW.tail = 0;
  LW.pending = 0;
  close_fd();
  zgl_cd_stream_service_reset();
  global_callback = zglCdDefaultCallback;
  sceCdPause();
  sceCdSync(0);
}

s32 zglCdInitial(void) {
  zglCdDeviceHandle = 0;
  LW.spindle = LW.layer = LW.dualLayer = LW.powerOff = LW.diskState = LW.discFlags = 0;
  sceCdInit(0);
  sceCdMmode(2);  // DVD media
  // The drive's stream buffer on the IOP, kept for the program's life.
  static void *stream_buffer = sceSifAllocIopHeap((s32)STREAM_IOP_BYTES);
  if (stream_buffer)
    sceCdStInit(STREAM_SECTORS, STREAM_BANKS,
                (void *)(((uintptr_t)stream_buffer + IOP_ALIGN - 1) & ~(uintptr_t)(IOP_ALIGN - 1)));
  else
    pc_log("zgl: no IOP memory for the stream buffer: streams are off");
  zglCdReset();
  int dual = 0;
  sceCdReadDvdDualInfo(&dual);
  loaded_overlay = (loaded_overlay & ~0xFFu) | 2u;  // the overlay present at start
  LW.dualLayer = dual ? 1 : 0;
  zglHddActivate(256);
  zglHddMount();
  return zglCdArcInit();
}

u8 zglCdDualLayer(void) { return LW.dualLayer; }

u8 zglCdSetPending(u8 pending) {
  const u8 before = LW.pending;
  LW.pending = pending;
  return before;
}
}

const CdWithinCalls &zgl_cd_within_calls() {
  static_assert(ZGL_CD_SECTOR_BYTES == CD_WITHIN_SECTOR);
  static const CdWithinCalls calls = {
      zglCdGetFileSize,
      [](char *path, void *dest, s32 flags, void *cb) {
        return zglCdReadFile(path, dest, flags, (ZglCdReadCallback)cb);
      },
      ZGL_CD_RING_PATH, ZGL_READ_QUEUED, (void *)ZGL_CD_SILENT_CALLBACK};
  return calls;
}
