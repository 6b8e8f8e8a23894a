// GS local memory: 4 MiB of 512 pages (8 KiB), each of 32 blocks (256 bytes)
// of 4 columns, and where every pixel format puts its pixels in it. The one
// home of GS memory addressing: transfers, the rasteriser, read-outs and
// recordings all address through these inline functions.
#pragma once
#include <array>
#include <atomic>

#include "platform/console/types.h"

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
inline constexpr u8 gs_blk32[32] = {0, 1, 4, 5, 16, 17, 20, 21, 2, 3, 6, 7, 18, 19, 22, 23,
                                    8, 9, 12, 13, 24, 25, 28, 29, 10, 11, 14, 15, 26, 27, 30, 31};
inline constexpr u8 gs_blkz32[32] = {24, 25, 28, 29, 8, 9, 12, 13, 26, 27, 30, 31, 10, 11, 14, 15,
                                     16, 17, 20, 21, 0, 1, 4, 5, 18, 19, 22, 23, 2, 3, 6, 7};
inline constexpr u8 gs_blk16[32] = {0, 2, 8, 10, 1, 3, 9, 11, 4, 6, 12, 14, 5, 7, 13, 15,
                                    16, 18, 24, 26, 17, 19, 25, 27, 20, 22, 28, 30, 21, 23, 29, 31};
inline constexpr u8 gs_blk16s[32] = {0, 2, 16, 18, 1, 3, 17, 19, 8, 10, 24, 26, 9, 11, 25, 27,
                                     4, 6, 20, 22, 5, 7, 21, 23, 12, 14, 28, 30, 13, 15, 29, 31};
inline constexpr u8 gs_blkz16[32] = {24, 26, 16, 18, 25, 27, 17, 19, 28, 30, 20, 22, 29, 31, 21, 23,
                                     8, 10, 0, 2, 9, 11, 1, 3, 12, 14, 4, 6, 13, 15, 5, 7};
inline constexpr u8 gs_blkz16s[32] = {24, 26, 8, 10, 25, 27, 9, 11, 16, 18, 0, 2, 17, 19, 1, 3,
                                      28, 30, 12, 14, 29, 31, 13, 15, 20, 22, 4, 6, 21, 23, 5, 7};

// Column tables: element within a block by (row, column) of the block. They
// follow from a few constants and are computed at compile time, so nothing
// can address memory before they exist.
namespace gs_mem_tables {
constexpr u8 K32[8] = {0, 1, 4, 5, 8, 9, 12, 13};
constexpr u8 K16[16] = {0, 2, 8, 10, 16, 18, 24, 26, 1, 3, 9, 11, 17, 19, 25, 27};
constexpr u8 K8[16] = {0, 4, 16, 20, 32, 36, 48, 52, 2, 6, 18, 22, 34, 38, 50, 54};
constexpr u8 K4[32] = {0, 8,  32, 40, 64, 72, 96,  104, 2, 10, 34, 42, 66, 74, 98,  106,
                       4, 12, 36, 44, 68, 76, 100, 108, 6, 14, 38, 46, 70, 78, 102, 110};

constexpr std::array<u8, 64> col32() {
  std::array<u8, 64> t{};
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 8; ++x) t[y * 8 + x] = (u8)((y >> 1) * 16 + (y & 1) * 2 + K32[x]);
  return t;
}
constexpr std::array<u8, 128> col16() {
  std::array<u8, 128> t{};
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 16; ++x) t[y * 16 + x] = (u8)((y >> 1) * 32 + (y & 1) * 4 + K16[x]);
  return t;
}
constexpr std::array<u8, 256> col8() {
  std::array<u8, 256> t{};
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 0; x < 16; ++x) {
      u32 b = (y >> 2) * 64 + (y & 1) * 8;
      u32 k = (y & 4) ? x ^ 4 : x;
      t[y * 16 + x] = (u8)((y & 2) ? b + K8[k ^ 4] + 1 : b + K8[k]);
    }
  return t;
}
constexpr std::array<u16, 512> col4() {
  std::array<u16, 512> t{};
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 0; x < 32; ++x) {
      u32 b = (y >> 2) * 128 + (y & 1) * 16;
      u32 k = (y & 4) ? x ^ 4 : x;
      t[y * 32 + x] = (u16)((y & 2) ? b + K4[k ^ 4] + 1 : b + K4[k]);
    }
  return t;
}
}  // namespace gs_mem_tables

inline constexpr std::array<u8, 64> gs_col32 = gs_mem_tables::col32();
inline constexpr std::array<u8, 128> gs_col16 = gs_mem_tables::col16();
inline constexpr std::array<u8, 256> gs_col8 = gs_mem_tables::col8();
inline constexpr std::array<u16, 512> gs_col4 = gs_mem_tables::col4();

// ---- Element addresses with the buffer's layout decided once (per
// primitive or transfer): the block table and the pages per buffer row.
// Words (modulo 2^20), halfwords (2^21), bytes (2^22), nibbles (2^23).

// Pages per row for a width in 64-pixel units: 32- and 16-bit formats, and
// the 8- and 4-bit formats (whose pages are 128 pixels wide).
inline u32 gs_pw(u32 bw) { return bw ? bw : 1; }
inline u32 gs_pw8(u32 bw) { return bw >= 2 ? bw / 2 : 1; }

inline u32 gs_word_addr(const u8 *blk, u32 bp, u32 pw, u32 x, u32 y) {
  u32 block = bp + ((y >> 5) * pw + (x >> 6)) * 32 + blk[((y >> 3) & 3) * 8 + ((x >> 3) & 7)];
  return (block * 64 + gs_col32[(y & 7) * 8 + (x & 7)]) & 0xFFFFF;
}
inline u32 gs_half_addr(const u8 *blk, u32 bp, u32 pw, u32 x, u32 y) {
  u32 block = bp + ((y >> 6) * pw + (x >> 6)) * 32 + blk[((y >> 3) & 7) * 4 + ((x >> 4) & 3)];
  return (block * 128 + gs_col16[(y & 7) * 16 + (x & 15)]) & 0x1FFFFF;
}
inline u32 gs_byte_addr(u32 bp, u32 pw, u32 x, u32 y) {
  u32 block = bp + ((y >> 6) * pw + (x >> 7)) * 32 + gs_blk32[((y >> 4) & 3) * 8 + ((x >> 4) & 7)];
  return (block * 256 + gs_col8[(y & 15) * 16 + (x & 15)]) & 0x3FFFFF;
}
inline u32 gs_nibble_addr(u32 bp, u32 pw, u32 x, u32 y) {
  u32 block = bp + ((y >> 7) * pw + (x >> 7)) * 32 + gs_blk16[((y >> 4) & 7) * 4 + ((x >> 5) & 3)];
  return (block * 512 + gs_col4[(y & 15) * 32 + (x & 31)]) & 0x7FFFFF;
}

// The block table of a 16-bit format.
inline const u8 *gs_blk16_for(u32 psm) {
  switch (psm) {
    case PSMCT16S: return gs_blk16s;
    case PSMZ16: return gs_blkz16;
    case PSMZ16S: return gs_blkz16s;
    default: return gs_blk16;
  }
}
// The block table a format addresses its pages with (the 8- and 4-bit
// formats have theirs built into gs_byte_addr and gs_nibble_addr).
inline const u8 *gs_blk_for(u32 psm) {
  switch (psm) {
    case PSMZ32:
    case PSMZ24: return gs_blkz32;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return gs_blk16_for(psm);
    default: return gs_blk32;
  }
}

inline u32 *gs_words(u8 *mem) { return reinterpret_cast<u32 *>(mem); }
inline u16 *gs_halves(u8 *mem) { return reinterpret_cast<u16 *>(mem); }

// ---- Element addresses of pixel (x, y) of a buffer at block bp, width bw.
inline u32 gs_addr32(u32 bp, u32 bw, u32 x, u32 y, bool z) {
  return gs_word_addr(z ? gs_blkz32 : gs_blk32, bp, gs_pw(bw), x, y);
}
inline u32 gs_addr16(u32 psm, u32 bp, u32 bw, u32 x, u32 y) {
  return gs_half_addr(gs_blk16_for(psm), bp, gs_pw(bw), x, y);
}
inline u32 gs_addr8(u32 bp, u32 bw, u32 x, u32 y) { return gs_byte_addr(bp, gs_pw8(bw), x, y); }
inline u32 gs_addr4(u32 bp, u32 bw, u32 x, u32 y) { return gs_nibble_addr(bp, gs_pw8(bw), x, y); }
// Word address of a PSMCT32 pixel, nibble address of a PSMT4 pixel, as plain
// functions for callers that take addressing by pointer (the font patch).
inline u32 gs_addr32_ct(u32 bp, u32 bw, u32 x, u32 y) { return gs_addr32(bp, bw, x, y, false); }
inline u32 gs_addr4_t4(u32 bp, u32 bw, u32 x, u32 y) { return gs_addr4(bp, bw, x, y); }

// A row run of n 32-bit pixels from (x, y), not crossing column 2047, as
// spans of GS memory words in the run's order: single words up to a group
// of 8, then each group's eight pixels as the four adjacent word pairs of
// the column layout. `span` (u32 *words, u32 first pixel, u32 count).
template <class Span>
inline void gs_run32(u32 bp, u32 bw, u32 x, u32 y, u32 n, bool z, Span &&span) {
  u32 *w = gs_words(gs_mem);
  u32 i = 0;
  for (; i < n && (x & 7); ++i, ++x) span(&w[gs_addr32(bp, bw, x, y, z)], i, 1u);
  for (; i + 8 <= n; i += 8, x += 8) {
    u32 *g = &w[gs_addr32(bp, bw, x, y, z)];
    span(g, i, 2u);
    span(g + 4, i + 2, 2u);
    span(g + 8, i + 4, 2u);
    span(g + 12, i + 6, 2u);
  }
  for (; i < n; ++i, ++x) span(&w[gs_addr32(bp, bw, x, y, z)], i, 1u);
}

// ---- Pixels.

// 16-bit colour widened to 8-bit channels, alpha 0x80 from bit 15.
inline u32 gs_widen16(u32 h) {
  return (h & 0x1F) << 3 | ((h >> 5) & 0x1F) << 11 | ((h >> 10) & 0x1F) << 19 | ((h & 0x8000) ? 0x80000000u : 0);
}

// Stores `value` into the bits `mask` of the word at w; `shared`: without
// undoing bits another thread stores into the same word at the same time.
inline void gs_store_bits32(u32 *w, u32 mask, u32 value, bool shared) {
  if (!shared) {
    *w = (*w & ~mask) | (value & mask);
    return;
  }
  std::atomic_ref<u32> a(*w);
  u32 old = a.load(std::memory_order_relaxed);
  while (!a.compare_exchange_weak(old, (old & ~mask) | (value & mask), std::memory_order_relaxed)) {
  }
}
// Stores the low 4 bits of `value` at nibble address n, keeping the other
// nibble of its byte (atomically when `shared`).
inline void gs_store_nibble(u32 n, u32 value, bool shared) {
  u8 *b = &gs_mem[n >> 1];
  u8 mask = (n & 1) ? 0xF0 : 0x0F;
  u8 v = (u8)((n & 1) ? (value & 0xF) << 4 : (value & 0xF));
  if (!shared) {
    *b = (u8)((*b & ~mask) | v);
    return;
  }
  std::atomic_ref<u8> a(*b);
  u8 old = a.load(std::memory_order_relaxed);
  while (!a.compare_exchange_weak(old, (u8)((old & ~mask) | v), std::memory_order_relaxed)) {
  }
}

// The stored bits of one pixel (24 for CT24/Z24, 8 for T8H, 4 for T4HL/HH,
// ...), read and written through the format's layout. Formats without a
// layout of their own are treated as CT32. Writes keep the bits of the word
// or byte that are not the format's; `shared` as for gs_store_nibble.
inline u32 gs_pixel_read(u32 psm, u32 bp, u32 bw, u32 x, u32 y) {
  u32 *words = gs_words(gs_mem);
  switch (psm) {
    case PSMCT24: return words[gs_addr32(bp, bw, x, y, false)] & 0xFFFFFF;
    case PSMZ24: return words[gs_addr32(bp, bw, x, y, true)] & 0xFFFFFF;
    case PSMZ32: return words[gs_addr32(bp, bw, x, y, true)];
    case PSMT8H: return words[gs_addr32(bp, bw, x, y, false)] >> 24;
    case PSMT4HL: return (words[gs_addr32(bp, bw, x, y, false)] >> 24) & 0xF;
    case PSMT4HH: return words[gs_addr32(bp, bw, x, y, false)] >> 28;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return gs_halves(gs_mem)[gs_addr16(psm, bp, bw, x, y)];
    case PSMT8: return gs_mem[gs_addr8(bp, bw, x, y)];
    case PSMT4: {
      u32 n = gs_addr4(bp, bw, x, y);
      return (gs_mem[n >> 1] >> ((n & 1) * 4)) & 0xF;
    }
    default: return words[gs_addr32(bp, bw, x, y, false)];
  }
}

inline void gs_pixel_write(u32 psm, u32 bp, u32 bw, u32 x, u32 y, u32 value, bool shared = false) {
  u32 *words = gs_words(gs_mem);
  switch (psm) {
    case PSMCT24: gs_store_bits32(&words[gs_addr32(bp, bw, x, y, false)], 0x00FFFFFF, value, false); return;
    case PSMZ24: gs_store_bits32(&words[gs_addr32(bp, bw, x, y, true)], 0x00FFFFFF, value, false); return;
    case PSMZ32: words[gs_addr32(bp, bw, x, y, true)] = value; return;
    case PSMT8H: gs_store_bits32(&words[gs_addr32(bp, bw, x, y, false)], 0xFF000000, value << 24, false); return;
    case PSMT4HL: gs_store_bits32(&words[gs_addr32(bp, bw, x, y, false)], 0x0F000000, value << 24, false); return;
    case PSMT4HH: gs_store_bits32(&words[gs_addr32(bp, bw, x, y, false)], 0xF0000000, value << 28, false); return;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: gs_halves(gs_mem)[gs_addr16(psm, bp, bw, x, y)] = (u16)value; return;
    case PSMT8: gs_mem[gs_addr8(bp, bw, x, y)] = (u8)value; return;
    case PSMT4: gs_store_nibble(gs_addr4(bp, bw, x, y), value, shared); return;
    default: words[gs_addr32(bp, bw, x, y, false)] = value; return;
  }
}

// One pixel as a 32-bit value: whole words for the 32- and 24-bit formats,
// 16-bit colour widened to 8-bit channels, index formats as small integers;
// 0 for a format without a layout.
inline u32 gs_read_pixel32(u32 bp, u32 bw, u32 psm, u32 x, u32 y) {
  switch (psm) {
    case PSMCT32:
    case PSMCT24: return gs_words(gs_mem)[gs_addr32(bp, bw, x, y, false)];
    case PSMZ32:
    case PSMZ24: return gs_words(gs_mem)[gs_addr32(bp, bw, x, y, true)];
    case PSMCT16:
    case PSMCT16S: return gs_widen16(gs_halves(gs_mem)[gs_addr16(psm, bp, bw, x, y)]);
    case PSMZ16:
    case PSMZ16S: return gs_halves(gs_mem)[gs_addr16(psm, bp, bw, x, y)];
    case PSMT8:
    case PSMT4:
    case PSMT8H:
    case PSMT4HL:
    case PSMT4HH: return gs_pixel_read(psm, bp, bw, x, y);
    default: return 0;
  }
}

// Where a host-to-local transfer stands at the start of one piece.
struct GsTrxCursor {
  u32 x;       // column within the rectangle
  u32 y;       // rows completed
  u32 pend_n;  // bytes held of an incomplete 24-bit pixel
  u32 dbp, dbw, dpsm, dsax, dsay, rrw, rrh;
  u32 pend;    // up to 3 held bytes
};
static_assert(sizeof(GsTrxCursor) == 44);

// Host-to-local uploads: one pixel, or a piece of the data stream, at the
// cursor, which advances. `shared`: other threads store the same upload at
// the same time (a 4-bit pixel then keeps the other nibble of its byte).
void gs_trx_put(GsTrxCursor *cur, u32 value, bool shared = false);
void gs_trx_write(GsTrxCursor *cur, const void *bytes, u32 length, bool shared = false);
// Local-to-local copy of a rectangle (raw register values).
void gs_local_copy(u64 bitbltbuf, u64 trxpos, u64 trxreg, bool shared = false);

// ---- Sizes and page spans.

// Bits a pixel takes: in transfer data (24-bit formats send three bytes, the
// high-bit palette formats their index bits), or in GS memory, where those
// lie in the words of the 32-bit layout (the pages a texture spans). Unknown
// formats count as 32.
enum GsBitsOf : u8 { GS_BITS_TRANSFER, GS_BITS_MEMORY };
u32 gs_psm_bpp(u32 psm, GsBitsOf of = GS_BITS_TRANSFER);
// Pages one buffer row spans for a width in 64-pixel units.
inline u32 gs_pages_per_row(u32 psm, u32 bw) { return (psm == PSMT8 || psm == PSMT4) ? gs_pw8(bw) : gs_pw(bw); }
// A page's width and height in pixels.
inline u32 gs_page_width(u32 psm) { return (psm == PSMT8 || psm == PSMT4) ? 128 : 64; }
inline u32 gs_page_height(u32 psm) {
  switch (psm) {
    case PSMT4: return 128;
    case PSMT8:
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return 64;
    default: return 32;
  }
}

// Span of pages that rows y0..y1 of a buffer occupy over its full width;
// the whole memory when the rows or pages run past the end.
void gs_page_rows(u32 bp, u32 bw, u32 psm, int y0, int y1, int *first, int *last);
// Span of pages covering a rectangle; gs_page_rows when it is not a simple one.
void gs_page_rect(u32 bp, u32 bw, u32 psm, int x0, int y0, int x1, int y1, int *first, int *last);
