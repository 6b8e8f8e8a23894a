/*
 * Sets the alpha of decoded movie pixels and builds the chain that uploads them to the GS. The
 * chain's head names the destination and tile size; each tile then adds its position, the transfer
 * start and a reference to its pixels. The pixels are not copied, so they must stay in place until
 * the transfer has ended.
 */
#include "common/engine/movie_tiles.h"

#include "common/engine/dma.h"
#include "common/screen/gs_reg.h"
#include "platform/console/gif_tag.h"
#include "platform/console/mpeg.h"

namespace {

constexpr u32 OPAQUE = 0x80, HALF = 0x40;

u128 dma_tag(u32 id, u32 qwc, const void *addr = nullptr) {
  return u128{(u64)dma_tag_w0(id, qwc) | (u64)(zgl_dma_addr(addr) & DMA_TAG_ADDR_MASK) << 32, 0};
}

constexpr u64 trxpos_dst(u32 x, u32 y) { return (u64)(x & 0x7FF) << 32 | (u64)(y & 0x7FF) << 48; }

}  // namespace

u32 zgl_movie_pixel(u32 rgba, u8 low, u8 high) {
  const u32 r = rgba & 0xFF, g = (rgba >> 8) & 0xFF, b = (rgba >> 16) & 0xFF;
  u32 m = r > g ? r : g;
  if (b > m) m = b;
  // The brightest channel decides: with low 16 and high 64, a maximum of 10 gives 0, 20 gives
  // alpha 0x40 and 64 gives 0x80.
  if (m < low) return 0;
  return (rgba & 0x00FFFFFFu) | (m < high ? HALF : OPAQUE) << 24;
}

void movie_pixels(u32 *dst, const u32 *src, u32 n, u8 low, u8 high) {
  for (u32 i = 0; i < n; ++i) dst[i] = zgl_movie_pixel(src[i], low, high);
}

u32 movie_tile_chain(u128 *out, u64 bitbltbuf, u32 tiles, MovieTileFn tile, const void *ctx) {
  u128 *o = out;
  *o++ = dma_tag(DMA_ID_CNT, 3);
  *o++ = zgs::ad_tag(2);
  *o++ = zgs::ad(zgs::BITBLTBUF, bitbltbuf);
  *o++ = zgs::ad(zgs::TRXREG, zgs::trxreg(MOVIE_TILE, MOVIE_TILE));
  // `tiles` must be at least 1, since only the last tile's tag ends the chain.
  for (u32 i = 0; i < tiles; ++i) {
    const MovieTileRef t = tile(ctx, i);
    *o++ = dma_tag(DMA_ID_CNT, 4);
    *o++ = zgs::ad_tag(2);
    *o++ = zgs::ad(zgs::TRXPOS, trxpos_dst(t.x, t.y));
    *o++ = zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL);
    *o++ = u128{gif_tag_lo(MOVIE_TILE_QWC, true, GIF_FLG_IMAGE, 0), 0};
    *o++ = dma_tag(i + 1 == tiles ? DMA_ID_REFE : DMA_ID_REF, MOVIE_TILE_QWC, t.pixels);
  }
  return (u32)(o - out);
}

extern "C" void zglMovieInit(void) { sceIpuInit(); }
