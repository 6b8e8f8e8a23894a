// Texture movie output: the console's alpha rule for decoded pixels (the
// image decoder's two thresholds) and the DMA chain that uploads a frame's
// 16 x 16 tiles into GS memory; and the image decoder's start.
#pragma once
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

constexpr u32 MOVIE_TILE = 16, MOVIE_TILE_PIXELS = MOVIE_TILE * MOVIE_TILE;
constexpr u32 MOVIE_TILE_QWC = MOVIE_TILE_PIXELS / 4;
// Quadwords of a tile chain: the head, then a CNT block and a REF a tile.
constexpr u32 movie_tile_chain_qwc(u32 tiles) { return 4 + 6 * tiles; }

// RGBA in; out with alpha 0 (and no colour) below `low` in all of R, G and
// B, half (0x40) below `high`, else opaque (0x80).
u32 zgl_movie_pixel(u32 rgba, u8 low, u8 high);
// The rule over n pixels.
void movie_pixels(u32 *dst, const u32 *src, u32 n, u8 low, u8 high);

struct MovieTileRef {
  const u32 *pixels;  // the tile's 1024 bytes
  u32 x, y;           // where it goes in the destination
};
typedef MovieTileRef (*MovieTileFn)(const void *ctx, u32 i);

// The chain of `tiles` uploads to the destination `bitbltbuf` names, tile
// i as tile(ctx, i) says; the last tile ends it. Its quadwords.
u32 movie_tile_chain(u128 *out, u64 bitbltbuf, u32 tiles, MovieTileFn tile, const void *ctx);

template <typename Tile>
u32 movie_tile_chain(u128 *out, u64 bitbltbuf, u32 tiles, const Tile &tile) {
  return movie_tile_chain(
      out, bitbltbuf, tiles, [](const void *c, u32 i) { return (*(const Tile *)c)(i); }, &tile);
}

extern "C" {
// Starts the image-processing unit the movies decode on.
void zglMovieInit(void);
}
