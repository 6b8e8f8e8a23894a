// Ring streams of the CD layer: one open stream at a time (movies, sound
// streams) whose sectors the CD control thread reads into the caller's ring
// as the caller frees it; plain streams fill ring 0, interleaved streams
// deal their sectors to ring 0 or 1 by the bits of a map.
#pragma once
#include <cstddef>

#include "common/engine/cd_stream_map.h"
#include "platform/console/types.h"

struct sCdRing {
  u8 *base;
  u32 size;
  u32 fill;     // where the next sector goes
  u32 free_to;  // free space runs from fill up to here; equal: none
};
static_assert(sizeof(sCdRing) == 16);

struct sCdStream {
  void *iop_buffer;  // disc streams
  u16 buffer_sectors;
  u16 buffer_count;
  u8 end;     // 1 at the end of the data (the sound layer counts on from there)
  u8 source;  // 0 disc, 1 host, 2 HDD
  sCdStreamMap *map;  // null: plain stream
  s32 handle;         // sector, or open handle; -1 closed
  u32 size;
  u32 remaining;
  u32 block;
  sCdRing ring[2];
};
static_assert(sizeof(sCdStream) == 64);
static_assert(offsetof(sCdStream, map) == 12);
static_assert(offsetof(sCdStream, ring) == 32);

extern "C" {
// The stream the CD control thread serves, or null.
extern sCdStream *StrList;

// The defaults: 64 sectors, 16 buffers, closed, no IOP buffer, end clear,
// no map, ring 0 without a base.
void zglCdStreamParamInit(sCdStream *stream);
// Opens `name` (rewritten in place by the lookup): 0, or -1 when it is not
// found or a read is under way. No other read until it is closed.
s32 zglCdStreamOpen(sCdStream *stream, char *name);
// Frees `bytes` (rounded up to sectors) of ring 0 behind the free offset,
// then fills the ring while it has room and the file has data.
s32 zglCdStreamReadRing(sCdStream *stream, s32 bytes);
// Reads whole sectors straight into `buffer`; the bytes read, a last short
// sector zeroed up to its end and counted.
s32 zglCdStreamRead(sCdStream *stream, void *buffer, s32 bytes);
s32 zglCdStreamRewind(sCdStream *stream);
s32 zglCdStreamClose(sCdStream *stream);
}

// One serve of StrList: the CD control thread's turn while a stream is open.
void zgl_cd_stream_serve(void);
