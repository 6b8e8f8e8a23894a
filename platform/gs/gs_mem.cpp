#include "platform/gs/gs_mem.h"

#include <array>

alignas(64) u8 gs_mem[GS_MEM_BYTES];

const u8 blk32[32] = {0, 1, 4, 5, 16, 17, 20, 21, 2, 3, 6, 7, 18, 19, 22, 23,
                      8, 9, 12, 13, 24, 25, 28, 29, 10, 11, 14, 15, 26, 27, 30, 31};
const u8 blkz32[32] = {24, 25, 28, 29, 8, 9, 12, 13, 26, 27, 30, 31, 10, 11, 14, 15,
                       16, 17, 20, 21, 0, 1, 4, 5, 18, 19, 22, 23, 2, 3, 6, 7};
const u8 blk16[32] = {0, 2, 8, 10, 1, 3, 9, 11, 4, 6, 12, 14, 5, 7, 13, 15,
                      16, 18, 24, 26, 17, 19, 25, 27, 20, 22, 28, 30, 21, 23, 29, 31};
const u8 blk16s[32] = {0, 2, 16, 18, 1, 3, 17, 19, 8, 10, 24, 26, 9, 11, 25, 27,
                       4, 6, 20, 22, 5, 7, 21, 23, 12, 14, 28, 30, 13, 15, 29, 31};
const u8 blkz16[32] = {24, 26, 16, 18, 25, 27, 17, 19, 28, 30, 20, 22, 29, 31, 21, 23,
                       8, 10, 0, 2, 9, 11, 1, 3, 12, 14, 4, 6, 13, 15, 5, 7};
const u8 blkz16s[32] = {24, 26, 8, 10, 25, 27, 9, 11, 16, 18, 0, 2, 17, 19, 1, 3,
                        28, 30, 12, 14, 29, 31, 13, 15, 20, 22, 4, 6, 21, 23, 5, 7};

namespace {

// The column tables follow from a few constants; they are computed once, at
// compile time, so nothing can address memory before they exist.
constexpr u8 K32[8] = {0, 1, 4, 5, 8, 9, 12, 13};
constexpr u8 K16[16] = {0, 2, 8, 10, 16, 18, 24, 26, 1, 3, 9, 11, 17, 19, 25, 27};
constexpr u8 K8[16] = {0, 4, 16, 20, 32, 36, 48, 52, 2, 6, 18, 22, 34, 38, 50, 54};
constexpr u8 K4[32] = {0, 8,  32, 40, 64, 72, 96,  104, 2, 10, 34, 42, 66, 74, 98,  106,
                       4, 12, 36, 44, 68, 76, 100, 108, 6, 14, 38, 46, 70, 78, 102, 110};

}  // namespace

static constexpr std::array<u8, 64> make_col32() {
  std::array<u8, 64> t{};
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 8; ++x) t[y * 8 + x] = (u8)((y >> 1) * 16 + (y & 1) * 2 + K32[x]);
  return t;
}
static constexpr std::array<u8, 128> make_col16() {
  std::array<u8, 128> t{};
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 16; ++x) t[y * 16 + x] = (u8)((y >> 1) * 32 + (y & 1) * 4 + K16[x]);
  return t;
}
static constexpr std::array<u8, 256> make_col8() {
  std::array<u8, 256> t{};
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 0; x < 16; ++x) {
      u32 b = (y >> 2) * 64 + (y & 1) * 8;
      u32 k = (y & 4) ? x ^ 4 : x;
      t[y * 16 + x] = (u8)((y & 2) ? b + K8[k ^ 4] + 1 : b + K8[k]);
    }
  return t;
}
static constexpr std::array<u16, 512> make_col4() {
  std::array<u16, 512> t{};
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 0; x < 32; ++x) {
      u32 b = (y >> 2) * 128 + (y & 1) * 16;
      u32 k = (y & 4) ? x ^ 4 : x;
      t[y * 32 + x] = (u16)((y & 2) ? b + K4[k ^ 4] + 1 : b + K4[k]);
    }
  return t;
}

constexpr std::array<u8, 64> col32 = make_col32();
constexpr std::array<u8, 128> col16 = make_col16();
constexpr std::array<u8, 256> col8 = make_col8();
constexpr std::array<u16, 512> col4 = make_col4();

namespace {

const u8 *blk16_for(u32 psm) {
  switch (psm) {
    case PSMCT16S: return blk16s;
    case PSMZ16: return blkz16;
    case PSMZ16S: return blkz16s;
    default: return blk16;
  }
}

inline u32 *words() { return reinterpret_cast<u32 *>(gs_mem); }
inline u16 *halves() { return reinterpret_cast<u16 *>(gs_mem); }

// Page height in rows.
int page_height(u32 psm) {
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

}  // namespace


u32 gs_psm_bpp(u32 psm) {
  switch (psm) {
    case PSMCT24:
    case PSMZ24: return 24;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return 16;
    case PSMT8:
    case PSMT8H: return 8;
    case PSMT4:
    case PSMT4HL:
    case PSMT4HH: return 4;
    default: return 32;
  }
}

u32 gs_pages_per_row(u32 psm, u32 bw) {
  u32 pw = (psm == PSMT8 || psm == PSMT4) ? bw / 2 : bw;
  return pw ? pw : 1;
}

u32 gs_addr32(u32 bp, u32 bw, u32 x, u32 y, bool z) {
  const u8 *blk = z ? blkz32 : blk32;
  u32 pw = bw ? bw : 1;
  u32 block = bp + ((y >> 5) * pw + (x >> 6)) * 32 + blk[((y >> 3) & 3) * 8 + ((x >> 3) & 7)];
  return (block * 64 + col32[(y & 7) * 8 + (x & 7)]) & 0xFFFFF;
}

u32 gs_addr16(u32 psm, u32 bp, u32 bw, u32 x, u32 y) {
  u32 pw = bw ? bw : 1;
  u32 block = bp + ((y >> 6) * pw + (x >> 6)) * 32 + blk16_for(psm)[((y >> 3) & 7) * 4 + ((x >> 4) & 3)];
  return (block * 128 + col16[(y & 7) * 16 + (x & 15)]) & 0x1FFFFF;
}

u32 gs_addr8(u32 bp, u32 bw, u32 x, u32 y) {
  u32 pw = gs_pages_per_row(PSMT8, bw);
  u32 block = bp + ((y >> 6) * pw + (x >> 7)) * 32 + blk32[((y >> 4) & 3) * 8 + ((x >> 4) & 7)];
  return (block * 256 + col8[(y & 15) * 16 + (x & 15)]) & 0x3FFFFF;
}

u32 gs_addr4(u32 bp, u32 bw, u32 x, u32 y) {
  u32 pw = gs_pages_per_row(PSMT4, bw);
  u32 block = bp + ((y >> 7) * pw + (x >> 7)) * 32 + blk16[((y >> 4) & 7) * 4 + ((x >> 5) & 3)];
  return (block * 512 + col4[(y & 15) * 32 + (x & 31)]) & 0x7FFFFF;
}

u32 gs_pixel_read(u32 psm, u32 bp, u32 bw, u32 x, u32 y) {
  switch (psm) {
    case PSMCT24: return words()[gs_addr32(bp, bw, x, y, false)] & 0xFFFFFF;
    case PSMZ24: return words()[gs_addr32(bp, bw, x, y, true)] & 0xFFFFFF;
    case PSMZ32: return words()[gs_addr32(bp, bw, x, y, true)];
    case PSMT8H: return words()[gs_addr32(bp, bw, x, y, false)] >> 24;
    case PSMT4HL: return (words()[gs_addr32(bp, bw, x, y, false)] >> 24) & 0xF;
    case PSMT4HH: return words()[gs_addr32(bp, bw, x, y, false)] >> 28;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return halves()[gs_addr16(psm, bp, bw, x, y)];
    case PSMT8: return gs_mem[gs_addr8(bp, bw, x, y)];
    case PSMT4: {
      u32 n = gs_addr4(bp, bw, x, y);
      return (gs_mem[n >> 1] >> ((n & 1) * 4)) & 0xF;
    }
    default: return words()[gs_addr32(bp, bw, x, y, false)];
  }
}

void gs_pixel_write(u32 psm, u32 bp, u32 bw, u32 x, u32 y, u32 value) {
  // Formats that share a word keep the bits that are not theirs.
  auto merge = [](u32 &w, u32 mask, u32 v) { w = (w & ~mask) | (v & mask); };
  switch (psm) {
    case PSMCT24: merge(words()[gs_addr32(bp, bw, x, y, false)], 0x00FFFFFF, value); return;
    case PSMZ24: merge(words()[gs_addr32(bp, bw, x, y, true)], 0x00FFFFFF, value); return;
    case PSMZ32: words()[gs_addr32(bp, bw, x, y, true)] = value; return;
    case PSMT8H: merge(words()[gs_addr32(bp, bw, x, y, false)], 0xFF000000, value << 24); return;
    case PSMT4HL: merge(words()[gs_addr32(bp, bw, x, y, false)], 0x0F000000, value << 24); return;
    case PSMT4HH: merge(words()[gs_addr32(bp, bw, x, y, false)], 0xF0000000, value << 28); return;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: halves()[gs_addr16(psm, bp, bw, x, y)] = (u16)value; return;
    case PSMT8: gs_mem[gs_addr8(bp, bw, x, y)] = (u8)value; return;
    case PSMT4: {
      u32 n = gs_addr4(bp, bw, x, y);
      u8 &b = gs_mem[n >> 1];
      b = (n & 1) ? (u8)((b & 0x0F) | ((value & 0xF) << 4)) : (u8)((b & 0xF0) | (value & 0xF));
      return;
    }
    default: words()[gs_addr32(bp, bw, x, y, false)] = value; return;
  }
}

void page_rows(u32 bp, u32 bw, u32 psm, int y0, int y1, int *first, int *last) {
  int pw = (int)gs_pages_per_row(psm, bw);
  int ph = page_height(psm);
  int base = (int)(bp / 32);
  int f = base + pw * ((y0 > 0 ? y0 : 0) / ph);
  int l = base - (bp % 32 == 0 ? 1 : 0) + pw * (y1 / ph + 1);
  if (y1 > 2047 || l > 511) {
    f = 0;
    l = 511;
  }
  *first = f;
  *last = l;
}

void page_rect(u32 bp, u32 bw, u32 psm, int x0, int y0, int x1, int y1, int *first, int *last) {
  int pw = (int)gs_pages_per_row(psm, bw);
  int pgw = (psm == PSMT8 || psm == PSMT4) ? 128 : 64;
  int ph = page_height(psm);
  if (x0 >= 0 && x1 >= x0 && x1 / pgw < pw && 0 <= y0 && y0 <= y1 && y1 <= 2047) {
    int base = (int)(bp / 32);
    int f = base + x0 / pgw + pw * (y0 / ph);
    int l = base + (bp % 32 ? 1 : 0) + x1 / pgw + pw * (y1 / ph);
    if (l <= 511) {
      *first = f;
      *last = l;
      return;
    }
  }
  page_rows(bp, bw, psm, y0, y1, first, last);
}
