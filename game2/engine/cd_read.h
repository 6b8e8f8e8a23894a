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
void zglCdReadCancel(s32 immediate);
s32 zglCdSyncDone(void);
void extract(void *dest, const void *stored, s32 size);
// The number of requests waiting in the ring.
u32 zglCdQueuedCount(void);
void zglCdWaitIdle(void);
void zglCdReset(void);
}
