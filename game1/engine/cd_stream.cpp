// Ring streams: the file is looked up once, then read a sector at a time
// into the owner's ring as the owner frees it, by the CD control thread's
// turn (state 3) or at once by zglCdStreamReadRing.
#include "game1/engine/cd_stream.h"

#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/cd_internal.h"
#include "platform/console/cdvd.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"
#include "platform/console/sif.h"

extern "C" {
sCdStream *StrList;
}

namespace {

constexpr u32 HOST_SECTORS = 32;  // a host or HDD stream's sectors a turn
constexpr u32 IOP_ALIGN = 128;
constexpr int KEPT_STARTS = 4;

struct StreamState {
  // The drive's stream buffer on the IOP, kept across streams: the IOP heap
  // gives nothing back.
  void *iop_buffer;
  u32 iop_size;
  // Where each open host stream's data begin in its file (rewind goes back
  // there: an archive's member does not begin at 0).
  struct {
    const sCdStream *stream;
    u32 sector;
  } start[KEPT_STARTS];
  int next_start;
};
StreamState ss;

void keep_start(const sCdStream *s, u32 sector) {
  for (auto &k : ss.start)
    if (k.stream == s) {
      k.sector = sector;
      return;
    }
  ss.start[ss.next_start] = {s, sector};
  ss.next_start = (ss.next_start + 1) % KEPT_STARTS;
}

u32 start_of(const sCdStream *s) {
  for (const auto &k : ss.start)
    if (k.stream == s) return k.sector;
  return 0;
}

// A ring the layer may fill: whole sectors, offsets inside it.
bool ring_ok(const sCdRing &r) {
  return r.base && r.size >= ZGL_CD_SECTOR && r.size % ZGL_CD_SECTOR == 0 && r.fill < r.size &&
         r.free_to < r.size && r.fill % ZGL_CD_SECTOR == 0 && r.free_to % ZGL_CD_SECTOR == 0;
}

// Free sectors from the fill offset up to the ring's end, or to free_to.
u32 contiguous_free(const sCdRing &r) {
  if (r.fill == r.free_to) return 0;
  u32 end = r.free_to > r.fill ? r.free_to : r.size;
  return (end - r.fill) / ZGL_CD_SECTOR;
}

bool is_disc(const sCdStream *s) { return s->source == ZGL_CD_DISC; }

// Reads up to `sectors` sectors into `to`; the bytes of the file read.
u32 read_sectors(sCdStream *s, u8 *to, u32 sectors) {
  if (is_disc(s)) {
    u32 error = 0;
    s32 got = sceCdStRead(sectors, (u32 *)to, 0, &error);
    return got > 0 ? (u32)got * ZGL_CD_SECTOR : 0;
  }
  s32 got = sceRead(s->handle, to, (s32)(sectors * ZGL_CD_SECTOR));
  return got > 0 ? (u32)got : 0;
}

// Counts `bytes` of the file as consumed; at its end, the end flag and the
// last sector's tail zeroed.
void consume(sCdStream *s, u8 *sector_base, u32 bytes) {
  if (bytes >= s->remaining) {
    u32 used = s->remaining;
    s->remaining = 0;
    s->end = 1;
    u32 tail = used % ZGL_CD_SECTOR;
    if (tail && sector_base) memset(sector_base + used, 0, ZGL_CD_SECTOR - tail);
    return;
  }
  s->remaining -= bytes;
}

// Plain stream: ring 0, up to the available sectors, wrapping once.
bool serve_plain(sCdStream *s) {
  sCdRing &r = s->ring[0];
  if (!ring_ok(r)) return false;
  u32 avail = is_disc(s) ? (u32)sceCdStStat() : HOST_SECTORS;
  bool moved = false;
  for (int part = 0; part < 2 && s->remaining && avail; ++part) {
    u32 n = contiguous_free(r);
    u32 left = (s->remaining + ZGL_CD_SECTOR - 1) / ZGL_CD_SECTOR;
    if (n > avail) n = avail;
    if (n > left) n = left;
    if (!n) break;
    u8 *to = r.base + r.fill;
    u32 got = read_sectors(s, to, n);
    if (!got) break;
    u32 whole = (got + ZGL_CD_SECTOR - 1) / ZGL_CD_SECTOR;
    consume(s, to, got);
    r.fill = (r.fill + whole * ZGL_CD_SECTOR) % r.size;
    avail -= whole;
    moved = true;
    if (whole < n) break;  // the file or the image ended early
  }
  return moved;
}

// Interleaved stream: each sector goes to the ring its map bit names.
bool serve_interleaved(sCdStream *s) {
  sCdStreamMap &m = *s->map;
  if (!m.sectors || !ring_ok(s->ring[0]) || !ring_ok(s->ring[1])) return false;
  u32 avail = is_disc(s) ? (u32)sceCdStStat() : HOST_SECTORS;
  bool moved = false;
  for (; avail && s->remaining; --avail) {
    const int to = cd_stream_map_ring(m, CdMapBits::low_first);
    if (to == CD_MAP_SECTOR) {
      u32 got = read_sectors(s, m.sectors, 1);
      if (!got) break;
      consume(s, nullptr, got);
      cd_stream_map_begin(m);
      moved = true;
      continue;
    }
    sCdRing &r = s->ring[to];
    if (r.fill == r.free_to) break;  // that ring is full: the bit waits for the next turn
    u32 got = read_sectors(s, r.base + r.fill, 1);
    if (!got) break;
    cd_stream_map_advance(m, CdMapBits::low_first);
    consume(s, r.base + r.fill, got);
    r.fill = (r.fill + ZGL_CD_SECTOR) % r.size;
    moved = true;
  }
  return moved;
}

bool serve(sCdStream *s) {
  if (!s || s->handle < 0 || !s->remaining) return false;
  return s->map ? serve_interleaved(s) : serve_plain(s);
}

}  // namespace

void zgl_cd_stream_serve(void) { serve(StrList); }

extern "C" {

void zglCdStreamParamInit(sCdStream *stream) {
  stream->buffer_sectors = 64;
  stream->buffer_count = 16;
  stream->handle = -1;
  stream->iop_buffer = nullptr;
  stream->end = 0;
  stream->map = nullptr;
  stream->ring[0].base = nullptr;
}

s32 zglCdStreamOpen(sCdStream *stream, char *name) {
  if (LW.state == ZGL_CD_SYNC_READ || LW.state == ZGL_CD_ASYNC_READ) {
    // The read under way would never be finished.
    pc_log("zgl: stream %.111s not opened: a read is under way", name ? name : "");
    return -1;
  }
  LW.state = ZGL_CD_STREAM;
  sCdFilePos pos{};
  if (!name || !zglCdGetFilePos(&pos, name, zglCdDummyCallback)) {
    if (!StrList) LW.state = ZGL_CD_IDLE;
    return -1;
  }
  stream->source = pos.kind;
  stream->size = pos.size;
  if (pos.kind == ZGL_CD_DISC) {
    sceCdSync(0);
    stream->handle = (s32)pos.sector;
    u32 need = (u32)stream->buffer_sectors * ZGL_CD_SECTOR + IOP_ALIGN;
    if (ss.iop_size < need) {
      void *b = sceSifAllocIopHeap((s32)need);
      if (b) {
        ss.iop_buffer = b;
        ss.iop_size = need;
      }
    }
    if (!ss.iop_buffer || ss.iop_size < need) {
      pc_log("zgl: stream %.111s not opened: no IOP memory for its buffer", name);
      stream->handle = -1;
      if (!StrList) LW.state = ZGL_CD_IDLE;
      return -1;
    }
    stream->iop_buffer = ss.iop_buffer;
    void *aligned = (void *)(((uintptr_t)ss.iop_buffer + IOP_ALIGN - 1) & ~(uintptr_t)(IOP_ALIGN - 1));
    sceCdStInit(stream->buffer_sectors, stream->buffer_count, aligned);
    cdvd_read_mode mode{};
    sceCdStStart(pos.sector, &mode);
  } else {
    stream->handle = pos.handle;
    keep_start(stream, pos.sector);
  }
  stream->remaining = stream->size;
  stream->block = ZGL_CD_SECTOR;
  stream->end = 0;
  if (stream->ring[0].base) {
    stream->ring[0].fill = stream->ring[0].free_to = 0;
    stream->ring[1].fill = stream->ring[1].free_to = 0;
  }
  if (!StrList) StrList = stream;
  return 0;
}

s32 zglCdStreamReadRing(sCdStream *stream, s32 bytes) {
  sCdRing &r = stream->ring[0];
  if (!r.size) return 0;
  u32 add = bytes > 0 ? ((u32)bytes + ZGL_CD_SECTOR - 1) & ~(ZGL_CD_SECTOR - 1) : 0;
  r.free_to = (r.free_to + add) % r.size;
  while (stream->remaining && r.fill != r.free_to && serve(stream)) {
  }
  return 0;
}

s32 zglCdStreamRead(sCdStream *stream, void *buffer, s32 bytes) {
  if (stream->handle < 0 || !buffer || bytes < (s32)ZGL_CD_SECTOR || !stream->remaining) return 0;
  u32 sectors = (u32)bytes / ZGL_CD_SECTOR;
  u32 left = (stream->remaining + ZGL_CD_SECTOR - 1) / ZGL_CD_SECTOR;
  if (sectors > left) sectors = left;
  u32 got = read_sectors(stream, (u8 *)buffer, sectors);
  if (!got) return 0;
  u32 whole = (got + ZGL_CD_SECTOR - 1) / ZGL_CD_SECTOR;
  consume(stream, (u8 *)buffer, got);
  return (s32)(whole * ZGL_CD_SECTOR);
}

s32 zglCdStreamRewind(sCdStream *stream) {
  stream->end = 0;
  stream->remaining = stream->size;
  if (stream->handle < 0) return 0;
  if (is_disc(stream))
    sceCdStSeek((u32)stream->handle);
  else
    zgl_cd_seek_sector(stream->handle, start_of(stream));
  return 0;
}

s32 zglCdStreamClose(sCdStream *stream) {
  if (StrList == stream) StrList = nullptr;
  if (stream->handle < 0) return 0;
  if (is_disc(stream)) {
    sceCdStStop();
    stream->iop_buffer = nullptr;  // kept for the next stream
  } else {
    sceClose(stream->handle);
    keep_start(stream, 0);
  }
  stream->handle = -1;
  if (!StrList) LW.state = ZGL_CD_IDLE;
  return 0;
}

}  // extern "C"
