// Local memory layouts: where pixels of each format land, that every format
// fills a page one-to-one, round trips, and the page spans of buffers.
#include "platform/gs/gs_mem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

enum Unit { WORD, HALF, BYTE, NIBBLE };

struct AddrCase {
  u32 psm;
  u32 bp, bw, x, y;
  Unit unit;
  u32 addr;  // in the unit's elements, worked out by hand from the tables
};

u32 address_of(const AddrCase &c) {
  switch (c.psm) {
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return gs_addr16(c.psm, c.bp, c.bw, c.x, c.y);
    case PSMT8: return gs_addr8(c.bp, c.bw, c.x, c.y);
    case PSMT4: return gs_addr4(c.bp, c.bw, c.x, c.y);
    default: return gs_addr32(c.bp, c.bw, c.x, c.y, c.psm == PSMZ32 || c.psm == PSMZ24);
  }
}

TEST(GsMem, AddressesOfEveryFormat) {
  static const AddrCase cases[] = {
      {PSMCT32, 0, 1, 0, 0, WORD, 0},
      {PSMCT32, 0, 1, 8, 0, WORD, 64},        // block 1
      {PSMCT32, 0, 1, 0, 8, WORD, 128},       // block 2
      {PSMCT32, 0, 1, 1, 0, WORD, 1},
      {PSMCT32, 0, 1, 2, 0, WORD, 4},
      {PSMCT32, 0, 1, 0, 1, WORD, 2},
      {PSMCT32, 0, 1, 0, 2, WORD, 16},
      {PSMCT32, 0, 1, 63, 31, WORD, 2047},    // last word of page 0
      {PSMCT32, 0, 2, 64, 0, WORD, 2048},     // page 1 to the right
      {PSMCT32, 0, 2, 0, 32, WORD, 4096},     // page 2 below
      {PSMCT32, 16, 1, 0, 0, WORD, 1024},     // base block 16
      {PSMCT32, 16383, 1, 8, 0, WORD, 0},     // block numbers wrap
      {PSMCT24, 0, 1, 8, 0, WORD, 64},
      {PSMCT24, 0, 1, 0, 8, WORD, 128},
      {PSMT8H, 0, 1, 2, 1, WORD, 6},
      {PSMT4HL, 0, 1, 0, 8, WORD, 128},
      {PSMT4HH, 0, 1, 16, 0, WORD, 256},      // block 4
      {PSMZ32, 0, 1, 0, 0, WORD, 1536},       // block 24
      {PSMZ32, 0, 1, 8, 0, WORD, 1600},
      {PSMZ32, 0, 1, 0, 8, WORD, 1664},
      {PSMZ24, 0, 1, 32, 0, WORD, 512},       // block 8
      {PSMCT16, 0, 1, 0, 0, HALF, 0},
      {PSMCT16, 0, 1, 1, 0, HALF, 2},
      {PSMCT16, 0, 1, 8, 0, HALF, 1},
      {PSMCT16, 0, 1, 0, 1, HALF, 4},
      {PSMCT16, 0, 1, 0, 2, HALF, 32},
      {PSMCT16, 0, 1, 16, 0, HALF, 256},      // block 2
      {PSMCT16, 0, 1, 0, 8, HALF, 128},       // block 1
      {PSMCT16, 0, 1, 32, 0, HALF, 1024},     // block 8
      {PSMCT16, 0, 1, 0, 32, HALF, 2048},     // block 16
      {PSMCT16, 0, 1, 0, 64, HALF, 4096},     // page 1
      {PSMCT16S, 0, 1, 16, 0, HALF, 256},
      {PSMCT16S, 0, 1, 32, 0, HALF, 2048},    // block 16
      {PSMCT16S, 0, 1, 0, 32, HALF, 512},     // block 4
      {PSMZ16, 0, 1, 0, 0, HALF, 3072},       // block 24
      {PSMZ16, 0, 1, 16, 0, HALF, 3328},      // block 26
      {PSMZ16S, 0, 1, 0, 0, HALF, 3072},
      {PSMZ16S, 0, 1, 32, 0, HALF, 1024},     // block 8
      {PSMT8, 0, 2, 0, 0, BYTE, 0},
      {PSMT8, 0, 2, 1, 0, BYTE, 4},
      {PSMT8, 0, 2, 8, 0, BYTE, 2},
      {PSMT8, 0, 2, 0, 1, BYTE, 8},
      {PSMT8, 0, 2, 0, 2, BYTE, 33},
      {PSMT8, 0, 2, 0, 4, BYTE, 96},
      {PSMT8, 0, 2, 16, 0, BYTE, 256},        // block 1
      {PSMT8, 0, 2, 0, 16, BYTE, 512},        // block 2
      {PSMT8, 0, 2, 128, 0, BYTE, 8192},      // one page per row at width 2
      {PSMT8, 0, 4, 0, 64, BYTE, 16384},      // two per row at width 4
      {PSMT4, 0, 2, 0, 0, NIBBLE, 0},
      {PSMT4, 0, 2, 1, 0, NIBBLE, 8},
      {PSMT4, 0, 2, 2, 0, NIBBLE, 32},
      {PSMT4, 0, 2, 8, 0, NIBBLE, 2},
      {PSMT4, 0, 2, 9, 0, NIBBLE, 10},
      {PSMT4, 0, 2, 0, 1, NIBBLE, 16},
      {PSMT4, 0, 2, 0, 2, NIBBLE, 65},        // odd: the high nibble
      {PSMT4, 0, 2, 32, 0, NIBBLE, 1024},     // block 2
      {PSMT4, 0, 2, 0, 16, NIBBLE, 512},      // block 1
      {PSMT4, 0, 2, 0, 128, NIBBLE, 16384},   // page 1
  };
  for (const auto &c : cases)
    EXPECT_EQ(address_of(c), c.addr) << "psm " << c.psm << " (" << c.x << "," << c.y << ") bp " << c.bp;
}

struct FormatCase {
  u32 psm;
  u32 pw, ph;  // page in pixels
  Unit unit;
};

const FormatCase formats[] = {
    {PSMCT32, 64, 32, WORD},  {PSMCT24, 64, 32, WORD}, {PSMCT16, 64, 64, HALF}, {PSMCT16S, 64, 64, HALF},
    {PSMT8, 128, 64, BYTE},   {PSMT4, 128, 128, NIBBLE}, {PSMT8H, 64, 32, WORD}, {PSMT4HL, 64, 32, WORD},
    {PSMT4HH, 64, 32, WORD},  {PSMZ32, 64, 32, WORD},  {PSMZ24, 64, 32, WORD},  {PSMZ16, 64, 64, HALF},
    {PSMZ16S, 64, 64, HALF},
};

TEST(GsMem, EachFormatFillsItsPageOneToOne) {
  for (const auto &f : formats) {
    std::vector<int> seen(8192 * 2, 0);  // nibbles of one page
    const u32 per = f.unit == WORD ? 8 : f.unit == HALF ? 4 : f.unit == BYTE ? 2 : 1;
    const u32 bp = 32 * 5, bw = f.psm == PSMT8 || f.psm == PSMT4 ? 2 : 1;
    bool inside = true;
    for (u32 y = 0; y < f.ph; ++y)
      for (u32 x = 0; x < f.pw; ++x) {
        AddrCase c{f.psm, bp, bw, x, y, f.unit, 0};
        u32 nib = address_of(c) * per - 5 * 8192 * 2;
        if (nib >= seen.size()) {
          inside = false;
          continue;
        }
        seen[nib]++;
      }
    ASSERT_TRUE(inside) << "psm " << f.psm;
    // Every element of the page is hit exactly once (T8H and T4HL/HH share
    // words with the 24-bit formats, so they hit words once as well).
    for (size_t i = 0; i < seen.size(); i += per) EXPECT_EQ(seen[i], 1) << "psm " << f.psm << " nibble " << i;
  }
}

// In memory a pixel takes the bits of its layout's unit, and a page of them
// is 8 KiB; an unknown format counts as 32 either way.
TEST(GsMem, MemoryBitsAreTheLayoutsUnitAndFillAPage) {
  for (const auto &f : formats) {
    const u32 bits = f.unit == WORD ? 32 : f.unit == HALF ? 16 : f.unit == BYTE ? 8 : 4;
    EXPECT_EQ(gs_psm_bpp(f.psm, GS_BITS_MEMORY), bits) << "psm " << f.psm;
    EXPECT_EQ(f.pw * f.ph * gs_psm_bpp(f.psm, GS_BITS_MEMORY), 8192u * 8) << "psm " << f.psm;
    EXPECT_LE(gs_psm_bpp(f.psm), gs_psm_bpp(f.psm, GS_BITS_MEMORY)) << "psm " << f.psm;
  }
  EXPECT_EQ(gs_psm_bpp(0x3F, GS_BITS_MEMORY), 32u);
  EXPECT_EQ(gs_psm_bpp(0x3F), 32u);
}

TEST(GsMem, WriteThenReadReturnsThePixelForEveryFormat) {
  for (const auto &f : formats) {
    memset(gs_mem, 0, GS_MEM_BYTES);
    const u32 bits = gs_psm_bpp(f.psm);
    const u32 mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    const u32 bp = 320, bw = 4;  // a buffer 256 pixels wide, two pages down
    auto value = [&](u32 x, u32 y) { return (x * 2654435761u ^ y * 40503u ^ 0x5A5A5A5Au) & mask; };
    for (u32 y = 0; y < 2 * f.ph; ++y)
      for (u32 x = 0; x < 256; ++x) gs_pixel_write(f.psm, bp, bw, x, y, value(x, y));
    int wrong = 0;
    for (u32 y = 0; y < 2 * f.ph; ++y)
      for (u32 x = 0; x < 256; ++x) wrong += gs_pixel_read(f.psm, bp, bw, x, y) != value(x, y);
    EXPECT_EQ(wrong, 0) << "psm " << f.psm;
  }
}

TEST(GsMem, FormatsSharingAWordKeepTheOtherBits) {
  struct Share {
    u32 psm;
    u32 value;
    u32 word_after;  // the word held 0x11223344 before
  };
  static const Share cases[] = {
      {PSMCT24, 0xABCDEF, 0x11ABCDEF}, {PSMZ24, 0xABCDEF, 0x11ABCDEF}, {PSMT8H, 0xEE, 0xEE223344},
      {PSMT4HL, 0x9, 0x19223344},      {PSMT4HH, 0x9, 0x91223344},
  };
  for (const auto &c : cases) {
    bool z = c.psm == PSMZ24;
    u32 *word = reinterpret_cast<u32 *>(gs_mem) + gs_addr32(0, 1, 5, 3, z);
    *word = 0x11223344;
    gs_pixel_write(c.psm, 0, 1, 5, 3, c.value);
    EXPECT_EQ(*word, c.word_after) << "psm " << c.psm;
    EXPECT_EQ(gs_pixel_read(c.psm, 0, 1, 5, 3), c.value) << "psm " << c.psm;
  }
  // Nibbles of one byte stay apart.
  gs_pixel_write(PSMT4, 0, 2, 0, 0, 0x3);
  gs_pixel_write(PSMT4, 0, 2, 0, 2, 0xC);  // nibble 65: byte 32 high
  EXPECT_EQ(gs_pixel_read(PSMT4, 0, 2, 0, 0), 0x3u);
  EXPECT_EQ(gs_pixel_read(PSMT4, 0, 2, 0, 2), 0xCu);
  EXPECT_EQ(gs_mem[32] >> 4, 0xC);
}

struct SpanCase {
  u32 bp, bw, psm;
  int x0, y0, x1, y1;
  bool rect;
  int first, last;
};

TEST(GsMem, PageSpansOfBuffers) {
  static const SpanCase cases[] = {
      {0, 10, PSMCT32, 0, 0, 0, 31, false, 0, 9},
      {16, 10, PSMCT32, 0, 0, 0, 31, false, 0, 10},
      {0, 10, PSMCT32, 0, 0, 0, 2048, false, 0, 511},   // past the last row
      {32 * 500, 10, PSMCT32, 0, 0, 0, 63, false, 0, 511},  // past the last page
      {0, 10, PSMCT32, 0, 32, 0, 63, false, 10, 19},
      {0, 10, PSMCT16, 0, 0, 0, 63, false, 0, 9},        // 64-row pages
      {0, 10, PSMT8, 0, 0, 0, 63, false, 0, 4},          // 128-pixel pages
      {0, 10, PSMT4, 0, 0, 0, 127, false, 0, 4},
      {0, 10, PSMCT32, 64, 0, 127, 31, true, 1, 1},
      {0, 10, PSMCT32, 0, 32, 63, 40, true, 10, 10},
      {16, 10, PSMCT32, 64, 0, 127, 31, true, 1, 2},     // not page aligned: one more
      {0, 10, PSMCT32, -1, 0, 10, 31, true, 0, 9},       // not simple: the rows
      {0, 2, PSMCT32, 0, 0, 200, 31, true, 0, 1},        // wider than the buffer
  };
  for (const auto &c : cases) {
    int f = -5, l = -5;
    if (c.rect)
      gs_page_rect(c.bp, c.bw, c.psm, c.x0, c.y0, c.x1, c.y1, &f, &l);
    else
      gs_page_rows(c.bp, c.bw, c.psm, c.y0, c.y1, &f, &l);
    EXPECT_EQ(f, c.first) << "bp " << c.bp << " rows " << c.y0 << ".." << c.y1;
    EXPECT_EQ(l, c.last) << "bp " << c.bp << " rows " << c.y0 << ".." << c.y1;
  }
}

}  // namespace
