// The read engine: synchronous and queued reads of files, a ring of waiting
// requests served once a frame, packed data unpacked where it was read.
#pragma once
#include "game2/engine/cd.h"
#include "platform/console/types.h"

enum : s32 {
  ZGL_READ_QUEUED = 1,  // flags: wait in the ring behind a read in service
  ZGL_READ_KEEP_PACKED = 2,
  ZGL_READ_FORCE = 4,  // synchronous even while another read is pending
};
enum : s32 { ZGL_READ_NOT_FOUND = -1, ZGL_READ_BUSY = -3 };
// Kinds of counted loads (a tag's bits 8-15): whose handler a finished load
// goes to, with the tag's low byte as its slot.
enum : s32 { ZGL_LOAD_FONT_OBJECT = 1, ZGL_LOAD_BG_LAYER = 2, ZGL_LOAD_SKILL_MODEL = 3, ZGL_LOAD_MENU_IMAGE = 4 };
// The event a queued request that could not start gets (value -1), in
// place of its end.
constexpr s32 ZGL_CD_EVENT_NOT_READ = -1;
constexpr u32 ZGL_CD_RING_SLOTS = 128;
constexpr u32 ZGL_CD_RING_PATH = 108;  // with its ending zero
constexpr int ZGL_CD_READ_TRIES = 8;
constexpr int ZGL_CD_WAIT_PASSES = 100000;

// Callback selectors of the read calls.
#define ZGL_CD_GLOBAL_CALLBACK ((ZglCdReadCallback)0)
#define ZGL_CD_SILENT_CALLBACK ((ZglCdReadCallback)1)

struct ZglCdRequest {
  void *buffer;
  s32 offset, length;
  ZglCdReadCallback callback;
  s32 tag;
  char path[ZGL_CD_RING_PATH];
};
static_assert(sizeof(ZglCdRequest) == 128 || sizeof(void *) != 4);

extern "C" {
s32 zglCdReadFilePart(char *path, void *buffer, s32 flags, ZglCdReadCallback cb, s32 offset, s32 length);
s32 zglCdReadFile(char *path, void *buffer, s32 flags, ZglCdReadCallback cb);
void zglCdSetReadTag(s32 tag);
ZglCdReadCallback zglCdSetCallback(ZglCdReadCallback cb);
void zglCdDefaultCallback(s32 event, s32 value, s32 tag);
void zglCdDummyCallback(s32 event, s32 value, s32 tag);
s32 queue_next(void);
void zglCdServiceRead(void);
s32 zglCdServiceIfPending(void);
u8 zglCdGetServicePending(void);
void zglCdControlThread(void);
// As if no service ran this frame yet.
void zgl_cd_service_idle(void);
void zglCdReadCancel(s32 immediate);
s32 zglCdSyncDone(void);
void extract(void *dest, const void *stored, s32 size);
// The number of requests waiting in the ring.
u32 zglCdQueuedCount(void);
// Unpacks the ARX image at `packed` to `dest`: its size, or -1 (nothing
// written) when it is no image it can unpack.
s32 zglArxExtract(void *dest, const void *packed);

// Counted loads: a queued read tagged kind << 8 | slot whose end goes to
// the kind's handler. 0 for a null path or buffer, else the read's result.
s32 zglCdReadFileAsync(char *path, void *buffer, s32 kind, s32 slot);
void zglCdReadDoneCallback(s32 event, s32 value, s32 tag);
extern s32 zglCdPendingReads;
void zglCdPendingReadsClear(void);
// Serves the reads until the ring is empty and every counted load is in, a
// bounded number of passes (then the loads left are logged).
void zglCdWaitIdle(void);

// The load arena: the caller's memory when `start` is given (its size
// recorded), else `size` bytes (0: 0x288000) borrowed from the resource
// work area. Reads into it never pass its end.
void *zglCdArenaOpen(void *start, u64 size);
void *zglCdArenaGetStart(void);
// The arena's next 2048-aligned place; it moves on by n rounded up to 2048.
void *zglCdSectorAlloc(u32 n);
// Waits for the reads, tells the loaders their loads are gone, gives a
// borrowed arena back.
void zglCdArenaClose(void);
// A sub-buffer of n bytes of the arena, reserved from and rewound.
void zglCdBufferAlloc(u32 n);
void *zglCdBufferReserve(u32 n);
void zglCdBufferRewind(void);
void zglCdBufferClear(void);

// The middleware's file device; 0 while it is not open.
extern s32 zglCdDeviceHandle;
void zglCdReset(void);
// The drive set up, the archive directories loaded at WorkEnd:
// zglCdArcInit's result.
s32 zglCdInitial(void);
// Whether the disc has two layers (zglCdInitial asks it).
u8 zglCdDualLayer(void);
// Sets the service's state (3: a stream owns the drive), the old one back.
u8 zglCdSetPending(u8 pending);
}

// This program's disc calls for the shared bound reads
// (common/engine/cd_within.h).
struct CdWithinCalls;
const CdWithinCalls &zgl_cd_within_calls();
