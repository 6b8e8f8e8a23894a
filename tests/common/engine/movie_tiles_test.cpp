// Texture movie output: the thresholds' alpha rule and the tile upload
// chain word for word, to the destination the caller names.
#include "common/engine/movie_tiles.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/screen/gs_reg.h"

namespace {

// Pixels are packed with red in the lowest byte and alpha in the highest, and the same cases go
// through the single-pixel rule and then the row version. The chain test builds an upload for two
// tiles of 16 by 16 pixels and compares every word with a written-out table, so a change in tag
// order or packet size shows at its quadword.
u32 rgb(u32 r, u32 g, u32 b, u32 a = 0xFF) { return r | g << 8 | b << 16 | a << 24; }

TEST(MovieTiles, AlphaFollowsTheBrightestChannelAgainstBothThresholds) {
  struct Case {
    u32 in;
    u8 low, high;
    u32 out;
  };
  const Case cases[] = {
      {rgb(10, 12, 15), 16, 64, 0},                         // all below low: nothing
      {rgb(40, 20, 20), 16, 64, rgb(40, 20, 20, 0x40)},     // below high: half
      {rgb(0, 0, 64), 16, 64, rgb(0, 0, 64, 0x80)},         // at high: opaque
      {rgb(16, 0, 0), 16, 64, rgb(16, 0, 0, 0x40)},         // at low: kept
      {rgb(1, 2, 3, 0x11), 0, 0, rgb(1, 2, 3, 0x80)},       // no thresholds: opaque, alpha replaced
  };
  for (const Case &c : cases) EXPECT_EQ(zgl_movie_pixel(c.in, c.low, c.high), c.out) << std::hex << c.in;
  std::vector<u32> in, out(5);
  for (const Case &c : cases) in.push_back(c.in);
  // One pair of thresholds now covers the whole row, so the last pixel, opaque under its own
  // thresholds of 0, comes out as 0.
  movie_pixels(out.data(), in.data(), 5, 16, 64);
  EXPECT_EQ(out[0], 0u);
  EXPECT_EQ(out[1], rgb(40, 20, 20, 0x40));
  EXPECT_EQ(out[4], 0u);
}

TEST(MovieTiles, TheChainUploadsEachTileToItsPlaceAndEndsWithTheLast) {
  // A DMA tag addresses whole quadwords, hence the alignment to 16 bytes. A tile is 256 pixels of
  // 4 bytes, 1024 bytes or 0x40 quadwords, the count in the tags that point at the pixels.
  alignas(16) static u32 px[2][256];
  const u32 px0 = (u32)(uintptr_t)px[0] & DMA_TAG_ADDR_MASK, px1 = (u32)(uintptr_t)px[1] & DMA_TAG_ADDR_MASK;
  const u64 dest = zgs::bitbltbuf(0, 0, 0, 300 * 32, 8, 0);
  u128 out[movie_tile_chain_qwc(2)];
  const u32 n = movie_tile_chain(out, dest, 2, [&](u32 i) { return MovieTileRef{px[i], i * 16, 32}; });
  EXPECT_EQ(n, movie_tile_chain_qwc(2));
  const u32 *w = (const u32 *)out;
  // Four quadwords set the destination and the size, then six follow for each tile, 16 in all. The
  // tag for the first tile's pixels has id 3, a reference that carries on; the last has id 0, a
  // reference that ends the transfer.
  const u32 want[][4] = {
      {0x10000003, 0, 0, 0},      {0x00008002, 0x10000000, 0xE, 0}, {0, 300 * 32 | 8 << 16, 0x50, 0},
      {16, 16, 0x52, 0},          {0x10000004, 0, 0, 0},            {0x00008002, 0x10000000, 0xE, 0},
      {0, 32 << 16, 0x51, 0},     {0, 0, 0x53, 0},                  {0x00008040, 0x08000000, 0, 0},
      {0x30000040, px0, 0, 0},    {0x10000004, 0, 0, 0},            {0x00008002, 0x10000000, 0xE, 0},
      {0, 16 | 32 << 16, 0x51, 0}, {0, 0, 0x53, 0},                 {0x00008040, 0x08000000, 0, 0},
      {0x00000040, px1, 0, 0},
  };
  for (size_t q = 0; q < sizeof want / sizeof want[0]; ++q)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w[q * 4 + i], want[q][i]) << "quadword " << q << " word " << i;
}

}  // namespace
