// GS local memory: 4 MiB of 512 pages (8 KiB), each of 32 blocks (256 bytes)
// of 4 columns, and where every pixel format puts its pixels in it.
#pragma once
#include <array>

#include "platform/core/types.h"

constexpr u32 GS_MEM_BYTES = 4u << 20;
constexpr u32 GS_PAGE_BYTES = 8192;
constexpr u32 GS_PAGES = 512;
constexpr u32 GS_BLOCK_BYTES = 256;
constexpr u32 GS_BLOCKS_PER_PAGE = 32;

// Pixel formats as PSM fields carry them.
enum : u32 {
  PSMCT32 = 0x00,
  PSMCT24 = 0x01,
  PSMCT16 = 0x02,
  PSMCT16S = 0x0A,
  PSMT8 = 0x13,
  PSMT4 = 0x14,
  PSMT8H = 0x1B,
  PSMT4HL = 0x24,
  PSMT4HH = 0x2C,
  PSMZ32 = 0x30,
  PSMZ24 = 0x31,
  PSMZ16 = 0x32,
  PSMZ16S = 0x3A,
};

extern u8 gs_mem[GS_MEM_BYTES];

// Block tables: block number within a page by (block row, block column).
extern const u8 blk32[32], blkz32[32], blk16[32], blk16s[32], blkz16[32], blkz16s[32];
// Column tables: element within a block by (row, column) of the block.
extern const std::array<u8, 64> col32;
extern const std::array<u8, 128> col16;
extern const std::array<u8, 256> col8;
extern const std::array<u16, 512> col4;

// Bits per pixel in transfers; unknown formats count as 32.
u32 gs_psm_bpp(u32 psm);
// Pages one buffer row spans for a width in 64-pixel units.
u32 gs_pages_per_row(u32 psm, u32 bw);

// Element addresses of pixel (x, y) of a buffer at block bp, width bw:
// words (modulo 2^20), halfwords (2^21), bytes (2^22), nibbles (2^23).
u32 gs_addr32(u32 bp, u32 bw, u32 x, u32 y, bool z);
u32 gs_addr16(u32 psm, u32 bp, u32 bw, u32 x, u32 y);
u32 gs_addr8(u32 bp, u32 bw, u32 x, u32 y);
u32 gs_addr4(u32 bp, u32 bw, u32 x, u32 y);

// The stored bits of one pixel (24 for CT24/Z24, 8 for T8H, 4 for T4HL/HH,
// ...), read and written through the format's layout. Formats without a
// layout of their own are treated as CT32.
u32 gs_pixel_read(u32 psm, u32 bp, u32 bw, u32 x, u32 y);
void gs_pixel_write(u32 psm, u32 bp, u32 bw, u32 x, u32 y, u32 value);

// Span of pages that rows y0..y1 of a buffer occupy over its full width;
// the whole memory when the rows or pages run past the end.
void page_rows(u32 bp, u32 bw, u32 psm, int y0, int y1, int *first, int *last);
// Span of pages covering a rectangle; page_rows when it is not a simple one.
void page_rect(u32 bp, u32 bw, u32 psm, int x0, int y0, int x1, int y1, int *first, int *last);
