// Streams: a file read sector by sector into a ring while the drive is left
// to it; the CD service feeds up to two open streams, taking turns.
#pragma once
#include <cstddef>

#include "common/engine/cd_stream_map.h"
#include "platform/console/types.h"

struct ZglCdRing {
  u8 *base;  // null: no ring
  s32 size;
  s32 fillOffset;   // where the next sector goes
  s32 limitOffset;  // the consumer's release point: filling stops there
};

struct ZglCdStream {
  sCdStreamMap *xss;  // null: a plain stream
  u8 ended;          // the whole file has been read
  u8 kind;           // ZGL_ARC_DISC, ZGL_ARC_HOST or ZGL_ARC_HDD
  s32 align;
  s32 source;  // disc: the first sector; else the open handle; -1 closed
  s32 fileSize, remaining;
  s32 sectorsRead;  // since open or the last seek
  ZglCdRing ring[2];
};

// Two streams share the drive: each has it for framesPerTurn frames.
struct ZglCdStreamService {
  u16 framesLeft, framesPerTurn;
  u8 current;
  ZglCdStream *slot[2];
};

extern "C" {
extern ZglCdStreamService zglCdStreamService;

void zglCdStreamParamInit(ZglCdStream *stream);
// 0, or -1 when the file is not there (the drive then left to the reads).
s32 zglCdStreamOpen(ZglCdStream *stream, char *path);
void zglCdStreamClose(ZglCdStream *stream);
void zglCdStreamSeek(ZglCdStream *stream, s32 sector);
void zglCdStreamRewind(ZglCdStream *stream);
// Sectors ready to be read.
s32 zglCdStreamStat(ZglCdStream *stream);
s32 StreamReadRingCoreSub(ZglCdStream *stream, void *buffer, s32 sectors);
// Whole sectors straight into `buffer`: the bytes rounded up to the block;
// at the file's end `ended` is set and the last block's rest zeroed.
s32 zglCdStreamRead(ZglCdStream *stream, void *buffer, s32 bytes);
void StreamReadRingCoreNormal(ZglCdStream *stream);
void StreamReadRingCoreXss(ZglCdStream *stream);
void zglCdStreamReadRingCore(ZglCdStream *stream);
// Releases `bytes` (rounded up to 2048) of ring 0, then fills it until the
// file ends or the ring is full again.
void zglCdStreamReadRing(ZglCdStream *stream, s32 bytes);
}

// The service's turn, once a frame while a stream owns the drive.
void zgl_cd_stream_service(void);
// Both slots empty, 64 frames a turn, slot 0 first.
void zgl_cd_stream_service_reset(void);
