// Texture and full-screen movies. The IPU is not emulated: texture frames
// come from the platform's decoder as RGBA pixels, full-screen frames from
// its movie player already in 16 x 16 tiles; what stays here is the
// console's pixel rule and the GS upload chains of 16 x 16 tiles.
#include "game1/engine/movie.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/cd.h"
#include "common/engine/dma.h"
#include "common/engine/movie_tiles.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/render.h"
#include "platform/console/fileio.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"
#include "platform/console/movie.h"
#include "platform/console/mpeg.h"

namespace {

constexpr u32 PACKET_0 = 0x70000040, PACKET_1 = 0x70001000;
constexpr u32 TILE = MOVIE_TILE, TILE_PIXELS = MOVIE_TILE_PIXELS;
constexpr u32 UPLOAD_DBW = 8;  // 512 pixels

// The registers zglMovieClose writes.
constexpr u32 D_ENABLEW = 0x1000F590, D_ENABLE_SUSPEND = 1u << 16;
constexpr u32 IPU_TO_CHCR = 0x1000B400;
constexpr u32 IPU_CTRL = 0x10002010, IPU_CTRL_RESET = 0x40000000;
constexpr u32 IPU_CMD = 0x10002000;

const ZglMoviePlayer platform_player = {pc_movie_open, pc_movie_play, pc_movie_ps2_frame, pc_movie_close};

struct MovieState {
  ZglIpumFrameFn decode = pc_ipum_frame;
  const ZglMoviePlayer *player = &platform_player;
  bool streamed_told = false;
  u128 draw[12];
};
MovieState s;

volatile u32 *reg(u32 addr) { return (volatile u32 *)(uintptr_t)addr; }

u32 le32(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }
u16 le16(const u8 *p) { return (u16)(p[0] | p[1] << 8); }

void wait_gs_path() { sceGsSyncPath(0, 0); }

// Uploads go to a 512-wide 32-bit buffer at GS page `page`.
u64 upload_to(u32 page) { return zgs::bitbltbuf(0, 0, 0, page * zgs::PAGE_BLOCKS, UPLOAD_DBW, 0); }

u32 target_page(const sMovieInfo *m) {
  switch (m->mode) {
    case ZGL_MOVIE_TEXTURE_AREA: return sRender.tex_page;
    case ZGL_MOVIE_GS_ADDRESS: return m->gs_dest & 0xFFFF;
    default: return sRender.spare_page;
  }
}

// Sixteen bytes are asked for because the fields read reach byte 13. A width of 500 fails on 500 %
// 16 = 4; 640 fails when the movie is held in memory but passes when it is streamed.
bool header_ok(const sMovieInfo *m) {
  if (!m->data || m->length < 16 || memcmp(m->data, "ipum", 4) != 0) return false;
  const u16 w = le16(m->data + 8), h = le16(m->data + 10);
  // A streamed movie is not uploaded here: the upload row's width does not bind it.
  const bool too_wide = w > ZGL_MOVIE_MAX_WIDTH && !m->streamed;
  if (!w || !h || w % TILE || h % TILE || too_wide) {
    pc_log("zgl: texture movie at 0x%08x: %u x %u cannot be uploaded (multiples of 16, at most 512 wide)",
           (u32)(uintptr_t)m->data, w, h);
    return false;
  }
  return true;
}

// Modes other than 255: the frame in bands of 16 rows, each band's tiles
// into the current buffers and sent, the buffers swapped band by band.
void upload_frame(sMovieInfo *m, const u32 *frame) {
  const u32 cols = m->width / TILE, bands = m->height / TILE, page = target_page(m);
  wait_gs_path();
  for (u32 b = 0; b < bands; ++b) {
    // Each band fills one pair of buffers while the pair sent just before is left alone. px must
    // hold a whole band, 8,192 pixels at width 512.
    u32 *px = m->pixels[m->buffer];
    u128 *pk = m->packets[m->buffer];
    if (!px || !pk) return;
    // Rows of the frame become rows of tiles: tile 2, row 3 goes to px + 560, from column 32 of
    // the band's fourth row.
    for (u32 c = 0; c < cols; ++c)
      for (u32 r = 0; r < TILE; ++r)
        movie_pixels(px + c * TILE_PIXELS + r * TILE, frame + (size_t)(b * TILE + r) * m->width + c * TILE, TILE,
                     m->alpha_low, m->alpha_high);
    movie_tile_chain(pk, upload_to(page), cols,
                     [&](u32 i) { return MovieTileRef{px + i * TILE_PIXELS, i * TILE, b * TILE}; });
    zglDmaDirectSrcChain(2, pk);
    m->buffer ^= 1;
  }
  wait_gs_path();
}

// The full-screen picture over the screen from the spare buffer, depth
// test off for it and back on after.
void build_draw(u32 spare_page) {
  // The picture is centred on 2048, in sixteenths of a pixel: a 512-wide screen gives x0 = (2048 -
  // 256) x 16 = 28,672.
  const u32 x0 = (2048 - sRender.width / 2) * 16, y0 = (2048 - sRender.height / 2) * 16;
  const u64 tex0 = (u64)(spare_page * zgs::PAGE_BLOCKS) | (u64)UPLOAD_DBW << 14 | (u64)0 << 20 | (u64)9 << 26 |
                   (u64)9 << 30 | (u64)1 << 34 | (u64)1 << 35;  // 512 x 512, 32-bit, RGBA, decal
  // UV must come before XYZ2, whose write takes up the corner; the second one draws the sprite. A
  // change in the number of rows must also reach the tag's count of 11 and the 12 sent by
  // zglMpeg2Play.
  const u128 d[12] = {
      zgs::ad_tag(11),
      zgs::ad(zgs::TEXFLUSH, 0),
      zgs::ad(zgs::TEX0_1, tex0),
      zgs::ad(zgs::TEX1_1, 0),
      zgs::ad(zgs::TEST_1, zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS),
      zgs::ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_FST),
      zgs::ad(zgs::RGBAQ, zgs::rgbaq(0x80808080u, 1.0f)),
      zgs::ad(zgs::UV, zgs::uv(0, 0)),
      zgs::ad(zgs::XYZ2, zgs::xyz2(x0, y0, 0)),
      zgs::ad(zgs::UV, zgs::uv(ZGL_MPEG2_W * 16, ZGL_MPEG2_H * 16)),
      zgs::ad(zgs::XYZ2, zgs::xyz2(x0 + ZGL_MPEG2_W * 16, y0 + ZGL_MPEG2_H * 16, 0)),
      zgs::ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL),
  };
  memcpy(s.draw, d, sizeof d);
}

u8 *align64(uintptr_t a) { return (u8 *)((a + 63) & ~(uintptr_t)63); }

}  // namespace

void zgl_movie_decoder_for_tests(ZglIpumFrameFn fn) { s.decode = fn ? fn : pc_ipum_frame; }
void zgl_movie_untold_for_tests(void) { s.streamed_told = false; }
void zgl_movie_player_for_tests(const ZglMoviePlayer *p) { s.player = p ? p : &platform_player; }
const u128 *zgl_mpeg2_draw_for_tests(void) { return s.draw; }

extern "C" {

// Leaves data, length, the pixel buffers and gs_dest to the caller. The frame of -1 keeps
// zglMoviePlay from decoding before zglMovieOpen has accepted the movie.
void zglMovieInfoInit(sMovieInfo *m) {
  zglCdStreamParamInit(&m->stream);
  m->packets[0] = (u128 *)(uintptr_t)PACKET_0;
  m->packets[1] = (u128 *)(uintptr_t)PACKET_1;
  m->frame = -1;
  m->mode = ZGL_MOVIE_PIXELS;
  m->loop = 0;
  m->alpha_low = m->alpha_high = 0;
}

s32 zglMovieOpen(sMovieInfo *m, char *name) {
  // Set before anything can fail, because zglMovieClose goes by it when deciding whether to close
  // the stream.
  m->streamed = name ? 1 : 0;
  if (name) {
    // The ring is the record's data area: two blocks, the first read now.
    u8 *ring = (u8 *)m->data;
    if (!ring || zglCdStreamOpen(&m->stream, name) != 0) {
      zglMovieClose(m);
      return 1;
    }
    m->stream.ring[0] = {ring, 2 * m->stream.block, 0, 0};
    m->stream.ring[1] = {};
    m->length = 2 * m->stream.block;
    zglCdStreamReadRing(&m->stream, (s32)m->stream.block);
  }
  // A stream's header is in the ring only after the first block has been read, so this check
  // cannot move up.
  if (!header_ok(m)) {
    zglMovieClose(m);
    return 1;
  }
  m->width = le16(m->data + 8);
  m->height = le16(m->data + 10);
  m->frames = le16(m->data + 12);
  // A tile of 32-bit pixels is 1,024 bytes, or 64 quadwords: 256 x 128 gives 16 x 64 = 1,024 a row
  // and 8,192 in all.
  m->mb_row = (u32)(m->width / TILE) * 64;
  m->mb_total = (u32)(m->height / TILE) * m->mb_row;
  m->frame = 0;
  m->buffer = 0;
  return 0;
}

// Handles the present frame, then steps on. With 3 frames the calls return 0, 0, 1, the 1 coming
// with the last frame; after that frame is 0 when looping, else 3, and further calls return 1
// again.
s32 zglMoviePlay(sMovieInfo *m) {
  if (m->streamed) {
    if (!s.streamed_told) {
      s.streamed_told = true;
      printf("zglMoviePlay: streamed texture movie not decoded on the PC\n");
      fflush(stdout);
    }
    if (m->mode == ZGL_MOVIE_PIXELS) {
      m->buffer ^= 1;
    } else {
      wait_gs_path();
      wait_gs_path();
    }
  } else if (m->frame >= 0) {
    const u32 *frame = (const u32 *)s.decode(m->data, (s32)m->length, m->width, m->height, m->frames, m->frame);
    if (m->mode == ZGL_MOVIE_PIXELS) {
      if (frame && m->pixels[m->buffer])
        movie_pixels(m->pixels[m->buffer], frame, (u32)m->width * m->height, m->alpha_low, m->alpha_high);
      // Toggled even when nothing was decoded; a picture just written is from here on in
      // pixels[buffer ^ 1].
      m->buffer ^= 1;
    } else if (frame) {
      upload_frame(m, frame);
    }
  }
  if (m->frame + 1 < (s32)m->frames) {
    ++m->frame;
    return 0;
  }
  if (m->loop) {
    m->frame = 0;
    if (m->streamed) {
      zglCdStreamRewind(&m->stream);
      m->stream.ring[0].fill = m->stream.ring[0].free_to = 0;
      zglCdStreamReadRing(&m->stream, (s32)m->stream.block);
    }
  } else {
    m->frame = (s16)m->frames;
  }
  return 1;
}

// DMA is suspended round the write that stops the IPU's input channel, and resumed before the IPU
// is reset. If the sync fails, the command register is left alone and -1 is returned.
s32 zglMovieClose(sMovieInfo *m) {
  if (m->streamed) zglCdStreamClose(&m->stream);
  *reg(D_ENABLEW) = *reg(D_ENABLEW) | D_ENABLE_SUSPEND;
  *reg(IPU_TO_CHCR) = 0;
  *reg(D_ENABLEW) = *reg(D_ENABLEW) & ~D_ENABLE_SUSPEND;
  *reg(IPU_CTRL) = IPU_CTRL_RESET;
  if (sceIpuSync(0, 0) != 0) return -1;
  *reg(IPU_CMD) = 0;
  return 0;
}

// Needs the sizes set by zglMovieOpen, and 80 bytes at out. From byte 48 come a quadword ending in
// the DIRECT code, the GIF tag and n quadwords of pixels, hence n + 2, while DIRECT covers n + 1.
// n must stay within the tag's 32,767 loops: 512 x 240 gives 30,720.
void zglMovieMakeZtxHeader(const sMovieInfo *m, u32 *out) {
  const u32 n = m->mb_total;
  const u32 w[20] = {
      le32((const u8 *)"ZTX\0"), 80, 1, 16,                  // magic, size of this head, one image, its entry
      m->width + 0x40000u, m->height, 0, n + 2, 48,          // 256 wide in GS memory, its data at byte 48
      0, 0, 0, 0, 0, 0, vif_code(VIF_CMD_DIRECT, 0, n + 1),  // DIRECT of the tag and the pixels
      (u32)gif_tag_lo(n, true, GIF_FLG_IMAGE, 0), (u32)(gif_tag_lo(n, true, GIF_FLG_IMAGE, 0) >> 32), 0, 0,
  };
  memcpy(out, w, sizeof w);
}

// The frame takes 512 x 448 x 4 = 917,504 bytes from the aligned base; the packet and the ring
// follow. With a 64-byte aligned start and the ring of zglMpeg2InfoInit, work must hold 3,762,112
// bytes.
u8 *zglMpeg2InfoInit2(sMpeg2Info *m, void *work, u32 ring_size) {
  const uintptr_t area = (uintptr_t)work;
  u8 *base = align64(area + ZGL_MPEG2_WORK);
  m->work = (u8 *)work;
  m->work_size = ZGL_MPEG2_WORK;
  m->frame = (u32 *)base;
  m->packet = (u128 *)(base + ZGL_MPEG2_PACKET);
  m->ring = base + ZGL_MPEG2_RING;
  m->ring_size = ring_size;
  m->frame_no = 0;
  m->picture = nullptr;
  zglCdStreamParamInit(&m->stream);
  return align64((uintptr_t)(base + ZGL_MPEG2_RING) + ring_size);
}

u8 *zglMpeg2InfoInit(sMpeg2Info *m, void *work) { return zglMpeg2InfoInit2(m, work, 1u << 20); }

s32 zglMpeg2Open(sMpeg2Info *m, char *name) {
  u32 sector = 0;
  s32 size = 0;
  zgl_movie_disc_range(name, &sector, &size);
  m->frame_no = 0;
  return s.player->open(name, sector, size);
}

s32 zglMpeg2Play(sMpeg2Info *m) {
  int frame = 0;
  const s32 r = s.player->play(&frame);
  m->frame_no = frame;
  if (r != 0) return r;
  // An upload still running would read m->frame while the player overwrites it.
  wait_gs_path();
  if (!m->frame || !s.player->frame(m->frame, ZGL_MPEG2_W, ZGL_MPEG2_H)) return 0;
  if (m->picture) {
    m->picture->width = ZGL_MPEG2_W;
    m->picture->height = ZGL_MPEG2_H;
  }
  // The player's tiles run down each column of 28 before the next column.
  constexpr u32 ROWS = ZGL_MPEG2_H / TILE, TILES = (ZGL_MPEG2_W / TILE) * ROWS;
  const u32 spare = sRender.spare_page;
  // Tile 30 is in column 30 / 28 = 1, row 30 % 28 = 2, and so lands at x 16, y 32.
  movie_tile_chain(m->packet, upload_to(spare), TILES, [&](u32 i) {
    return MovieTileRef{m->frame + i * TILE_PIXELS, i / ROWS * TILE, i % ROWS * TILE};
  });
  zglDmaDirectSrcChain(2, m->packet);
  // The draw samples the spare buffer, so the upload must have ended first.
  wait_gs_path();
  build_draw(spare);
  zgl_render_direct_send(5, s.draw, 12);
  return 0;
}

// The player's calls take no record, so one full-screen movie plays at a time.
void zglMpeg2Close(sMpeg2Info *) { s.player->close(); }

}  // extern "C"

void zgl_movie_disc_range(char *name, u32 *sector, s32 *size) {
  *sector = 0;
  *size = 0;
  sCdFilePos pos{};
  if (!name || zglCdGetFileData(name, &pos) != 0) return;
  // A file found elsewhere comes with a handle, closed here because the player is given only a
  // path and a disc range.
  if (pos.kind != ZGL_CD_DISC) {
    sceClose(pos.handle);
    return;
  }
  *sector = pos.sector;
  *size = (s32)pos.size;
}
