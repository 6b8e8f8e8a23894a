// Streams. A stream owns the drive while it is open (the read service's
// state 3): the service fills the rings of up to two streams, each for a
// turn of frames, seeking the drive back to where a stream stopped.
#include "game2/engine/cd_stream.h"

#include <cstring>

#include "game2/engine/cd.h"
#include "game2/engine/cd_read.h"
#include "platform/console/cdvd.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"

extern "C" {
ZglCdStreamService zglCdStreamService;
}

namespace {

constexpr s32 SECTOR = (s32)ZGL_CD_SECTOR_BYTES;
constexpr s32 HOST_SECTORS = 32;  // a host or hard-disk stream's sectors a step
constexpr u16 FRAMES_PER_TURN = 64;
constexpr u8 STREAM_STATE = 3;

ZglCdStreamService &svc = zglCdStreamService;
// The disc stream the drive's position belongs to: opening a second stream
// moves the drive to that one's start.
const ZglCdStream *drive_at = nullptr;

bool is_disc(const ZglCdStream *s) { return s->kind == ZGL_ARC_DISC; }

s32 sectors_of(s32 bytes) { return (bytes + SECTOR - 1) / SECTOR; }

// A ring the service may fill: whole sectors, offsets inside it.
bool ring_ok(const ZglCdRing &r) {
  return r.base && r.size >= SECTOR && r.size % SECTOR == 0 && r.fillOffset >= 0 && r.fillOffset < r.size &&
         r.limitOffset >= 0 && r.limitOffset < r.size && r.fillOffset % SECTOR == 0 && r.limitOffset % SECTOR == 0;
}

bool ring_told = false;
bool rings_ok(const ZglCdStream *s) {
  const bool ok = ring_ok(s->ring[0]) && (!s->xss || ring_ok(s->ring[1]));
  if (!ok && !ring_told) {
    ring_told = true;
    pc_log("zgl: a stream's ring lies outside its buffer (size %d, fill %d, limit %d): not filled", s->ring[0].size,
           s->ring[0].fillOffset, s->ring[0].limitOffset);
  }
  return ok;
}

bool other_stream(const ZglCdStream *s) {
  for (ZglCdStream *o : svc.slot)
    if (o && o != s) return true;
  return false;
}

// Counts `got` bytes read into `at` against the file: at its end the
// stream has ended and the rest of the last block after the data is zero.
void consume(ZglCdStream *s, u8 *at, s32 got) {
  const s32 data = got < s->remaining ? got : s->remaining;
  s->remaining -= got;
  if (s->remaining > 0) return;
  s->remaining = 0;
  s->ended = 1;
  if (at && data % SECTOR) memset(at + data, 0, (size_t)(SECTOR - data % SECTOR));
}

// Reads up to `n` sectors of the file (never past its end) to `to`: the
// sectors read.
s32 read_into(ZglCdStream *s, u8 *to, s32 n) {
  const s32 left = sectors_of(s->remaining);
  if (n > left) n = left;
  if (n <= 0) return 0;
  const s32 got = StreamReadRingCoreSub(s, to, n);
  if (got <= 0) return 0;
  consume(s, to, got);
  return sectors_of(got);
}

}  // namespace

void zgl_cd_stream_service_reset(void) {
  drive_at = nullptr;
  svc.framesLeft = svc.framesPerTurn = FRAMES_PER_TURN;
  svc.current = 0;
  svc.slot[0] = svc.slot[1] = nullptr;
}

void zgl_cd_stream_service(void) {
  if (ZglCdStream *s = svc.slot[svc.current]) zglCdStreamReadRingCore(s);
  if (svc.framesLeft) {
    --svc.framesLeft;
    return;
  }
  svc.framesLeft = svc.framesPerTurn;
  const u8 next = svc.current == 0 && svc.slot[1] ? 1 : 0;
  if (next == svc.current) return;
  svc.current = next;
  if (ZglCdStream *s = svc.slot[next]) zglCdStreamSeek(s, s->sectorsRead);
}

extern "C" {

void zglCdStreamParamInit(ZglCdStream *stream) {
  memset(stream, 0, sizeof *stream);
  stream->source = -1;
  stream->align = SECTOR;
}

s32 zglCdStreamOpen(ZglCdStream *stream, char *path) {
  const u8 before = zglCdGetServicePending();
  if (before == 1 || before == 2) {
    // The read in service would never end.
    pc_log("zgl: stream %.107s not opened: a read is in service", path ? path : "");
    return -1;
  }
  zglCdSetPending(STREAM_STATE);
  ZglCdFilePos pos;
  if (!path || !zglCdGetFilePos(&pos, path, zglCdDummyCallback)) {
    if (before != STREAM_STATE) zglCdSetPending(0);
    return -1;
  }
  stream->kind = pos.kind;
  stream->fileSize = stream->remaining = (s32)pos.file.size;
  stream->align = SECTOR;
  stream->ended = 0;
  stream->sectorsRead = 0;
  if (pos.kind == ZGL_ARC_DISC) {
    stream->source = (s32)pos.file.lsn;
    if (before == STREAM_STATE) {
      zglCdStreamSeek(stream, 0);
    } else {
      sceCdSync(0);
      sceCdDiskReady(0);
      cdvd_read_mode mode{0, 0, 0, 0};
      sceCdStStart(pos.file.lsn, &mode);
      drive_at = stream;
    }
  } else {
    stream->source = pos.fd;
  }
  if (!stream->ring[0].base) return 0;
  for (ZglCdRing &r : stream->ring) r.fillOffset = r.limitOffset = 0;
  for (ZglCdStream *&slot : svc.slot)
    if (!slot || slot == stream) {
      slot = stream;
      break;
    }
  return 0;
}

void zglCdStreamClose(ZglCdStream *stream) {
  for (ZglCdStream *&slot : svc.slot)
    if (slot == stream) slot = nullptr;
  if (stream->source < 0) return;
  const bool others = other_stream(stream);
  if (!is_disc(stream))
    sceClose(stream->source);
  else if (!others)
    sceCdStStop();
  if (drive_at == stream) drive_at = nullptr;
  stream->source = -1;
  if (!others) zglCdSetPending(0);
}

void zglCdStreamSeek(ZglCdStream *stream, s32 sector) {
  if (sector < 0 || sector > sectors_of(stream->fileSize)) sector = 0;
  stream->ended = 0;
  stream->remaining = stream->fileSize - sector * SECTOR;
  if (stream->remaining < 0) stream->remaining = 0;
  stream->sectorsRead = sector;  // where its reading goes on after a turn
  if (stream->source < 0) return;
  if (is_disc(stream)) {
    sceCdStSeek((u32)(stream->source + sector));
    drive_at = stream;
  } else {
    sceLseek(stream->source, sector * SECTOR, 0);
  }
}

void zglCdStreamRewind(ZglCdStream *stream) { zglCdStreamSeek(stream, 0); }

s32 zglCdStreamStat(ZglCdStream *stream) { return is_disc(stream) ? sceCdStStat() : HOST_SECTORS; }

s32 StreamReadRingCoreSub(ZglCdStream *stream, void *buffer, s32 sectors) {
  if (stream->source < 0 || sectors <= 0) return 0;
  s32 got;
  if (is_disc(stream)) {
    // Another stream moved the drive: back to where this one stands.
    if (drive_at != stream) zglCdStreamSeek(stream, stream->sectorsRead);
    u32 error = 0;
    const s32 n = sceCdStRead((u32)sectors, (u32 *)buffer, 1, &error);
    got = n > 0 ? n * SECTOR : 0;
  } else {
    got = sceRead(stream->source, buffer, sectors * SECTOR);
    if (got < 0) got = 0;
  }
  stream->sectorsRead += sectors_of(got);
  return got;
}

s32 zglCdStreamRead(ZglCdStream *stream, void *buffer, s32 bytes) {
  if (!buffer || bytes < SECTOR) return 0;
  return read_into(stream, (u8 *)buffer, bytes / SECTOR) * stream->align;
}

void StreamReadRingCoreNormal(ZglCdStream *stream) {
  if (stream->remaining <= 0 || !rings_ok(stream)) return;
  ZglCdRing &r = stream->ring[0];
  s32 c, w;
  if (r.limitOffset < r.fillOffset) {
    c = (r.size - r.fillOffset) / SECTOR;
    w = r.limitOffset / SECTOR;
  } else {
    c = (r.limitOffset - r.fillOffset) / SECTOR;
    w = 0;
  }
  const s32 ready = zglCdStreamStat(stream);
  s32 n;
  if (ready < c) {
    n = read_into(stream, r.base + r.fillOffset, ready);
  } else {
    n = read_into(stream, r.base + r.fillOffset, c);
    const s32 more = w < ready - c ? w : ready - c;
    if (n == c && more > 0) n += read_into(stream, r.base, more);
  }
  r.fillOffset = (r.fillOffset + n * SECTOR) % r.size;
}

void StreamReadRingCoreXss(ZglCdStream *stream) {
  if (!stream->xss || !stream->xss->sectors || !rings_ok(stream)) return;
  sCdStreamMap &m = *stream->xss;
  for (s32 ready = zglCdStreamStat(stream); ready > 0 && stream->remaining > 0; --ready) {
    const int to = cd_stream_map_ring(m, CdMapBits::high_first);
    if (to == CD_MAP_SECTOR) {
      if (!read_into(stream, m.sectors, 1)) return;
      cd_stream_map_begin(m);
      continue;
    }
    ZglCdRing &r = stream->ring[to];
    if (r.fillOffset == r.limitOffset) return;  // that ring is full: the bit waits
    if (!read_into(stream, r.base + r.fillOffset, 1)) return;
    cd_stream_map_advance(m, CdMapBits::high_first);
    r.fillOffset = (r.fillOffset + SECTOR) % r.size;
  }
}

void zglCdStreamReadRingCore(ZglCdStream *stream) {
  if (stream->xss)
    StreamReadRingCoreXss(stream);
  else
    StreamReadRingCoreNormal(stream);
}

void zglCdStreamReadRing(ZglCdStream *stream, s32 bytes) {
  ZglCdRing &r = stream->ring[0];
  if (!r.base || r.size < SECTOR) return;
  const s32 add = bytes > 0 ? ((bytes + SECTOR - 1) / SECTOR) * SECTOR % r.size : 0;
  r.limitOffset = (r.limitOffset + add) % r.size;
  // Each step reads what is ready; one that reads nothing ends the fill.
  while (!stream->ended && stream->remaining > 0 && r.fillOffset != r.limitOffset) {
    const s32 before = stream->remaining;
    zglCdStreamReadRingCore(stream);
    if (stream->remaining == before) break;
  }
}
}
