// Texture movies. The image decoder is not emulated: the platform decodes
// a frame of the file to RGBA, and the player keeps what lies around the
// decoder: its register writes and input chain, the ring's halves released
// as the input passes them, the thresholds' alpha rule and the uploads of
// 16 x 16 tiles. A ring-streamed movie is decoded from a copy of its file
// read when it opens; the decoder's input moves through the ring by each
// frame's share of the file.
#include "game2/engine/movie.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/engine/dma.h"
#include "common/engine/movie_tiles.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/cd.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/render.h"
#include "platform/console/cdvd.h"
#include "platform/console/fileio.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"
#include "platform/console/movie.h"
#include "platform/console/mpeg.h"

namespace {

constexpr u32 PACKET_0 = 0x70000040, PACKET_1 = 0x70001000, SCRATCHPAD = 0x70000000;
constexpr u32 SCRATCHPAD_BYTES = 16384;
constexpr u32 IPU_CMD = 0x10002000, IPU_CTRL = 0x10002010, IPU_BP = 0x10002020;
constexpr u32 IPU_RESET = 0x40000000, IPU_FDEC = 0x40000000, IPU_SKIP_PICTURE = 0x40000020;
constexpr u32 TO_IPU = 0x1000B400, FROM_IPU = 0x1000B000;
constexpr u32 CHCR = 0, MADR = 0x10, QWC = 0x20, TADR = 0x30;
constexpr u32 D_ENABLEW = 0x1000F590, D_ENABLE_HOLD = 1u << 16;
constexpr u32 CHCR_STR = 0x100, CHCR_STOP = 5, CHCR_NORMAL = 0x105, CHCR_CHAIN = 0x30000105;
constexpr u32 UPLOAD_DBW = 8;                   // 512 pixels
constexpr u32 WHOLE_COPY_MAX = 64u << 20;       // a ring-streamed file's decoding copy
constexpr u32 MB_BYTES = MOVIE_TILE_PIXELS * 4;  // one decoded macroblock

volatile u32 *reg(u32 addr) { return (volatile u32 *)(uintptr_t)addr; }

u16 le16(const u8 *p) { return (u16)(p[0] | p[1] << 8); }

u128 tag(u32 id, u32 qwc, const void *addr) {
  return u128{(u64)dma_tag_w0(id, qwc) | (u64)(zgl_dma_addr(addr) & DMA_TAG_ADDR_MASK) << 32, 0};
}

// The decoding copies of ring-streamed movies, by record.
struct Copy {
  const ZglMovie *movie;
  std::vector<u8> bytes;
};
std::vector<Copy> copies;

std::vector<u8> *copy_of(const ZglMovie *m) {
  for (Copy &c : copies)
    if (c.movie == m) return &c.bytes;
  return nullptr;
}

void drop_copy(const ZglMovie *m) {
  for (size_t i = 0; i < copies.size(); ++i)
    if (copies[i].movie == m) {
      copies.erase(copies.begin() + (long)i);
      return;
    }
}

// The whole file of `path` for the decoder: empty when it cannot be read.
std::vector<u8> read_whole(char *path) {
  std::vector<u8> out;
  ZglCdFilePos pos;
  if (!zglCdGetFilePos(&pos, path, zglCdDummyCallback)) return out;
  const u32 size = pos.file.size;
  if (size > WHOLE_COPY_MAX) {
    pc_log("zgl: texture movie %s is %u bytes, more than %u: not decoded", path, size, WHOLE_COPY_MAX);
  } else if (pos.kind == ZGL_ARC_DISC) {
    out.resize((size_t)(size + ZGL_CD_SECTOR_BYTES - 1) / ZGL_CD_SECTOR_BYTES * ZGL_CD_SECTOR_BYTES);
    cdvd_read_mode mode{0, 0, 0, 0};
    if (!sceCdRead(pos.file.lsn, (u32)out.size() / ZGL_CD_SECTOR_BYTES, out.data(), &mode) || (sceCdSync(0), 0) ||
        sceCdGetError() > 1)
      out.clear();
    else
      out.resize(size);
  } else {
    out.resize(size);
    if (sceRead(pos.fd, out.data(), (s32)size) != (s32)size) out.clear();
  }
  if (pos.kind != ZGL_ARC_DISC && pos.fd >= 0) sceClose(pos.fd);
  return out;
}

bool ipu_wait() { return sceIpuSync(0, 0) >= 0; }

// Writes the toIPU channel's control with the DMA controller held.
void setD4_CHCR(u32 value) {
  *reg(D_ENABLEW) = *reg(D_ENABLEW) | D_ENABLE_HOLD;
  *reg(TO_IPU + CHCR) = value;
  *reg(D_ENABLEW) = *reg(D_ENABLEW) & ~D_ENABLE_HOLD;
}

void start_input(ZglMovie *m) {
  *reg(TO_IPU + MADR) = (u32)m->savedMadr;
  *reg(TO_IPU + QWC) = m->savedQwc > 0xFFFF ? 0xFFFF : (u32)m->savedQwc;
  *reg(TO_IPU + TADR) = (u32)m->savedTadr;
  setD4_CHCR((u32)m->savedChcr);
}

// Where the input stands in the ring after `frame` frames: each frame takes
// its share of the file.
s32 input_at(const ZglMovie *m, s32 frame) {
  const s64 at = (s64)m->stream.fileSize * frame / (m->frameCount > 0 ? m->frameCount : 1);
  return (s32)(at % (2 * (s64)m->half));
}

// The ring's input check: releases the half the input has left, when the
// stream has refilled the other in time. False for a frame drop.
bool checkdma(ZglMovie *m) {
  if (m->state == ZGL_MOVIE_INPUT_DONE) return true;
  setD4_CHCR(CHCR_STOP);
  const s32 d = (s32)(*reg(TO_IPU + MADR) - (u32)(uintptr_t)m->buffer);
  const ZglCdRing &r = m->stream.ring[0];
  const bool room = r.fillOffset == r.limitOffset || m->stream.ended;
  // Filled data lie from the limit up to the fill offset (all of the ring
  // when they meet); what of it lies ahead of the input.
  auto ahead = [&](s32 from) {
    const s32 filled = r.fillOffset == r.limitOffset ? r.size : ((r.fillOffset - r.limitOffset) % r.size + r.size) % r.size;
    const s32 in = ((from - r.limitOffset) % r.size + r.size) % r.size;
    return in < filled && filled - in >= m->half / 2;
  };
  u32 restart = CHCR_CHAIN;
  bool ok = true;
  switch (m->state) {
    case 0:
    case 1: {
      const bool left = m->state == 0 ? d > m->half : d < m->half;
      if (!left) {
        *reg(TO_IPU + TADR) = (u32)(uintptr_t)&m->tags[m->state == 0 ? 2 : 1];
      } else {
        if (room || ahead(d)) {
          // The half left behind goes back to the stream, which refills it.
          m->stream.ring[0].limitOffset = m->state == 0 ? m->half : 0;
          const bool more = !m->stream.ended;
          *reg(TO_IPU + TADR) = (u32)(uintptr_t)&m->tags[more ? (m->state == 0 ? 1 : 2) : 3];
          m->state = more ? (u8)(m->state ^ 1) : (u8)(m->state == 0 ? 3 : 2);
        } else {
          ok = false;
        }
      }
      break;
    }
    default: {
      const bool left = m->state == 2 ? d > m->half : d < m->half;
      if (left) {
        m->state = ZGL_MOVIE_INPUT_DONE;
        restart = CHCR_NORMAL;
      }
      break;
    }
  }
  setD4_CHCR(restart);
  return ok;
}

u64 upload_dest(const ZglMovie *m) {
  switch (m->outMode) {
    case ZGL_MOVIE_TO_TEXTURE: return zgs::bitbltbuf(0, 0, 0, sRender.sRenderTextureBase * 32u, UPLOAD_DBW, 0);
    case ZGL_MOVIE_TO_GS_DEST: return (u64)(u32)m->gsDestHi << 32 | (u32)m->gsDestLo;
    default: return zgs::bitbltbuf(0, 0, 0, sRender.sRenderFrameBase * 32u, UPLOAD_DBW, 0);
  }
}

// The decoded frame out: into the texture in main memory, or row by row
// into the output buffers and up to GS memory.
void put_frame(ZglMovie *m, const u32 *rgba) {
  const u32 w = (u32)m->width, cols = w / MOVIE_TILE, rows = (u32)m->height / MOVIE_TILE;
  if (m->outMode == ZGL_MOVIE_TO_MEMORY) {
    if (m->outBuf[m->outIndex])
      movie_pixels((u32 *)m->outBuf[m->outIndex], rgba, w * (u32)m->height, m->thresholdLo, m->thresholdHi);
    m->outIndex ^= 1;
    return;
  }
  sceGsSyncPath(0, 0);
  for (u32 row = 0; row < rows; ++row) {
    u32 *px = (u32 *)m->outBuf[m->outIndex];
    u128 *pk = m->gsPacket[m->outIndex];
    if (!px || !pk) return;
    for (u32 c = 0; c < cols; ++c)
      for (u32 y = 0; y < MOVIE_TILE; ++y)
        movie_pixels(px + c * MOVIE_TILE_PIXELS + y * MOVIE_TILE, rgba + (size_t)(row * MOVIE_TILE + y) * w + c * MOVIE_TILE,
                     MOVIE_TILE, m->thresholdLo, m->thresholdHi);
    movie_tile_chain(pk, upload_dest(m), cols, [&](u32 i) {
      return MovieTileRef{px + i * MOVIE_TILE_PIXELS, i * MOVIE_TILE, row * MOVIE_TILE};
    });
    zglDmaDirectSrcChain(2, pk);
    m->outIndex ^= 1;
  }
  sceGsSyncPath(0, 0);
}

const u8 *movie_data(const ZglMovie *m, s32 *size) {
  if (const std::vector<u8> *c = copy_of(m)) {
    *size = (s32)c->size();
    return c->data();
  }
  *size = m->half;
  return m->buffer;
}

bool header_ok(const ZglMovie *m) {
  s32 size = 0;
  const u8 *d = movie_data(m, &size);
  if (!d || size < 16 || memcmp(d, "ipum", 4) != 0) return false;
  const u16 w = le16(d + 8), h = le16(d + 10);
  const s16 frames = (s16)le16(d + 12);
  const bool wide = m->outMode == ZGL_MOVIE_TO_MEMORY && !m->copyDest && (u32)w * 64 > SCRATCHPAD_BYTES;
  if (!w || !h || w % MOVIE_TILE || h % MOVIE_TILE || w > 512 || frames <= 0 || wide) {
    pc_log("zgl: texture movie %u x %u, %d frames cannot be shown (multiples of 16, at most 512 wide%s)", w, h, frames,
           wide ? "; wider than 256 needs copyDest" : "");
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

void zglMovieInfoInit(ZglMovie *m) {
  zglCdStreamParamInit(&m->stream);
  m->gsPacket[0] = (u128 *)(uintptr_t)PACKET_0;
  m->gsPacket[1] = (u128 *)(uintptr_t)PACKET_1;
  m->frame = -1;
  m->outMode = ZGL_MOVIE_TO_MEMORY;
  m->loop = 0;
  m->thresholdHi = m->thresholdLo = 0;
  m->copyDest = nullptr;
}

s32 zglMovieOpen(ZglMovie *m, char *path) {
  drop_copy(m);
  if (path) {
    if (m->half > ZGL_MOVIE_HALF_MAX) {
      printf("ring buffer size too large.\n");
      m->half = ZGL_MOVIE_HALF_SAFE;
    }
    m->half &= ~(s32)(ZGL_CD_SECTOR_BYTES - 1);
    if (!m->buffer || m->half <= 0) {
      pc_log("zgl: texture movie %s has no ring", path);
      return 1;
    }
    char look[256];
    snprintf(look, sizeof look, "%s", path);
    copies.push_back({m, read_whole(look)});
    m->stream.ring[0] = {m->buffer, 2 * m->half, 0, 0};
    m->stream.ring[1] = {};
    if (zglCdStreamOpen(&m->stream, path) != 0) {
      zglMovieClose(m);
      return 1;
    }
    const s32 fs = m->stream.fileSize;
    m->tags[0] = tag(DMA_ID_REFE, (u32)m->half / 16 - 1, m->buffer + 16);
    m->tags[1] = tag(DMA_ID_REFE, (u32)m->half / 16, m->buffer);
    m->tags[2] = tag(DMA_ID_REFE, (u32)m->half / 16, m->buffer + m->half);
    m->tags[3] = tag(DMA_ID_REFE, (u32)(fs % m->half + 15) / 16, m->buffer + ((fs / m->half) & 1 ? m->half : 0));
    zglCdStreamReadRing(&m->stream, m->half);
    m->stream.ring[0].limitOffset = 0;
    m->savedChcr = (s32)CHCR_NORMAL;
    m->savedTadr = (s32)(uintptr_t)&m->tags[0];
    m->state = 0;
    m->savedMadr = m->savedQwc = 0;
  } else {
    m->savedChcr = (s32)CHCR_NORMAL;
    m->savedMadr = (s32)(uintptr_t)(m->buffer + 16);
    m->savedQwc = (m->half - 1) / 16;
    m->savedTadr = 0;
  }
  m->bitPos = 0;
  if (!header_ok(m)) {
    zglMovieClose(m);
    return 1;
  }
  s32 size = 0;
  const u8 *d = movie_data(m, &size);
  m->width = (s16)le16(d + 8);
  m->height = (s16)le16(d + 10);
  m->frameCount = (s16)le16(d + 12);
  m->rowQwc = m->width / 16 * 64;
  m->frameQwc = m->height / 16 * m->rowQwc;
  m->frame = 0;
  m->outIndex = 0;
  return 0;
}

s32 zglMoviePlay(ZglMovie *m) {
  if (m->frame < 0) return 1;  // never opened
  if (!m->loop && m->frame >= m->frameCount) return 1;
  if (!(*reg(TO_IPU + CHCR) & CHCR_STR)) {
    *reg(IPU_CTRL) = IPU_RESET;
    if (!ipu_wait()) return -1;
    *reg(IPU_CMD) = 0x90000000u | (u32)m->thresholdHi << 16 | m->thresholdLo;  // SETTH
    if (!ipu_wait()) return -1;
    *reg(IPU_CMD) = m->bitPos;  // BCLR at the saved bit position
    if (!ipu_wait()) return -1;
    start_input(m);
  }
  const bool ringed = copy_of(m) != nullptr;
  if (ringed) {
    // The decoder's input has reached this frame's end.
    *reg(TO_IPU + MADR) = (u32)(uintptr_t)m->buffer + (u32)input_at(m, m->frame + 1);
    if (!checkdma(m)) {
      printf("frame drop\n");
      return -1;
    }
  }
  *reg(IPU_CMD) = IPU_FDEC;
  if (!ipu_wait()) return -1;
  const u32 b = *reg(IPU_CMD);
  *reg(IPU_CMD) = IPU_FDEC | 8;
  if (!ipu_wait()) return -1;
  *reg(IPU_CTRL) = (b >> 8) & 0xFB0000;
  *reg(IPU_CMD) = ((b >> 2) & 0x1000000) | 0x10010000;  // IDEC
  s32 size = 0;
  const u8 *data = movie_data(m, &size);
  if (const void *rgba = pc_ipum_frame(data, size, m->width, m->height, m->frameCount, m->frame))
    put_frame(m, (const u32 *)rgba);
  if (!ipu_wait()) return -1;
  *reg(IPU_CMD) = IPU_SKIP_PICTURE;
  if (!ipu_wait()) return -1;
  ++m->frame;
  if (m->frame < m->frameCount) {
    setD4_CHCR(CHCR_STOP);
    m->savedChcr = (s32)*reg(TO_IPU + CHCR);
    const u32 bp = *reg(IPU_BP), held = ((bp >> 16) & 3) + ((bp >> 8) & 0xF);
    m->savedMadr = (s32)(*reg(TO_IPU + MADR) - held * 16);
    m->savedQwc = (s32)(*reg(TO_IPU + QWC) + held);
    m->savedTadr = (s32)*reg(TO_IPU + TADR);
    m->bitPos = (u8)(bp & 0x7F);
    return 0;
  }
  if (m->loop) {
    zglMovieRewind(m);
  } else {
    m->frame = m->frameCount;
    *reg(FROM_IPU + CHCR) = 0;
  }
  return 1;
}

void zglMovieRewind(ZglMovie *m) {
  m->frame = 0;
  setD4_CHCR(0);
  *reg(FROM_IPU + CHCR) = 0;
  if (copy_of(m)) {
    zglCdStreamRewind(&m->stream);
    m->stream.ring[0].fillOffset = m->stream.ring[0].limitOffset = 0;
    zglCdStreamReadRing(&m->stream, m->half);
    m->stream.ring[0].limitOffset = 0;
    m->savedTadr = (s32)(uintptr_t)&m->tags[0];
    m->savedMadr = m->savedQwc = 0;
    m->state = 0;
  } else {
    m->savedMadr = (s32)(uintptr_t)(m->buffer + 16);
    m->savedQwc = (m->half - 1) / 16;
    m->savedTadr = 0;
  }
  m->savedChcr = (s32)CHCR_NORMAL;
  m->bitPos = 0;
}

s32 zglMovieClose(ZglMovie *m) {
  if (copy_of(m)) zglCdStreamClose(&m->stream);
  drop_copy(m);
  m->frame = -1;
  setD4_CHCR(0);
  if (!ipu_wait()) return -1;
  *reg(IPU_CTRL) = IPU_RESET;
  if (!ipu_wait()) return -1;
  *reg(IPU_CMD) = 0;
  return ipu_wait() ? 0 : -1;
}
}
