/*
 * Writes uploads and copies into the array that holds GS local memory, and works out which pages a
 * buffer's rows or rectangles touch. An upload arrives in pieces: gs_trx_write decodes bytes by
 * the destination format, then stores through gs_trx_put or, for 32-bit rows, in runs. Progress
 * lives in the caller's cursor, so pieces must come in stream order. A local copy needs no cursor
 * and goes through one static buffer.
 */
#include "platform/gs/gs_mem.h"

#include <cstring>

alignas(64) u8 gs_mem[GS_MEM_BYTES];

namespace {

// Holds the source rectangle of a copy; one copy runs at a time.
u32 tmp[1u << 20];

// BITBLTBUF, TRXPOS and TRXREG fields.
inline u32 field(u64 v, int lo, int width) { return (u32)(v >> lo) & ((1u << width) - 1); }

// The stored bits of one pixel: the raw value a copy moves (whole words
// for the 24-bit formats, 16-bit colour as it is).
u32 read_raw(u32 psm, u32 bp, u32 bw, u32 x, u32 y) {
  // gs_read_pixel32 would widen these two to 8-bit channels, and a 16-bit store would then keep
  // the wrong bits; it returns the 16-bit Z formats unwidened.
  if (psm == PSMCT16 || psm == PSMCT16S) return gs_halves(gs_mem)[gs_addr16(psm, bp, bw, x, y)];
  return gs_read_pixel32(bp, bw, psm, x, y);
}

// Stores one pixel of an upload or copy; a format without a layout stores
// nothing.
void store(u32 psm, u32 bp, u32 bw, u32 x, u32 y, u32 v, bool shared) {
  // The formats are listed because gs_pixel_write treats an unknown one as PSMCT32 and would write
  // a word.
  switch (psm) {
    case PSMCT32:
    case PSMZ32:
    case PSMCT24:
    case PSMZ24:
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S:
    case PSMT8:
    case PSMT4:
    case PSMT8H:
    case PSMT4HL:
    case PSMT4HH: gs_pixel_write(psm, bp, bw, x, y, v, shared); return;
    default: return;
  }
}

// With rrw 0 each call ends a row, so the rectangle is finished after rrh pixels.
inline void advance(GsTrxCursor *c) {
  if (c->x + 1 < c->rrw) {
    ++c->x;
  } else {
    c->x = 0;
    ++c->y;
  }
}

inline u32 le32(const u8 *p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}

// A run of n words of a 32-bit upload within the current row, not crossing
// column 2047.
void store_run32(GsTrxCursor *c, const u8 *p, u32 n) {
  gs_run32(c->dbp, c->dbw, c->dsax + c->x, (c->dsay + c->y) & 2047, n, c->dpsm == PSMZ32,
           [p](u32 *words, u32 i, u32 count) { memcpy(words, p + i * 4, count * 4); });
  c->x += n;
  if (c->x >= c->rrw) {
    c->x = 0;
    ++c->y;
  }
}

}  // namespace

u32 gs_psm_bpp(u32 psm, GsBitsOf of) {
  const bool memory = of == GS_BITS_MEMORY;
  switch (psm) {
    case PSMCT24:
    case PSMZ24: return memory ? 32 : 24;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return 16;
    case PSMT8: return 8;
    case PSMT8H: return memory ? 32 : 8;
    case PSMT4: return 4;
    case PSMT4HL:
    case PSMT4HH: return memory ? 32 : 4;
    default: return 32;
  }
}

void gs_page_rows(u32 bp, u32 bw, u32 psm, int y0, int y1, int *first, int *last) {
  int pw = (int)gs_pages_per_row(psm, bw);
  int ph = (int)gs_page_height(psm);
  int base = (int)(bp / 32);
  int f = base + pw * ((y0 > 0 ? y0 : 0) / ph);
  // An unaligned bp spills into one more page. With bp 0, bw 10, PSMCT32 and rows 0 to 447, this
  // gives -1 + 10 * 14 = 139; with bp 1 it gives 140.
  int l = base - (bp % 32 == 0 ? 1 : 0) + pw * (y1 / ph + 1);
  // Pixel addresses wrap at the end of memory, so such a span cannot be one ascending range.
  if (y1 > 2047 || l > 511) {
    f = 0;
    l = 511;
  }
  *first = f;
  *last = l;
}

void gs_page_rect(u32 bp, u32 bw, u32 psm, int x0, int y0, int x1, int y1, int *first, int *last) {
  int pw = (int)gs_pages_per_row(psm, bw);
  int pgw = (int)gs_page_width(psm);
  int ph = (int)gs_page_height(psm);
  if (x0 >= 0 && x1 >= x0 && x1 / pgw < pw && 0 <= y0 && y0 <= y1 && y1 <= 2047) {
    int base = (int)(bp / 32);
    int f = base + x0 / pgw + pw * (y0 / ph);
    // The span is contiguous, so a rectangle several page rows high also takes in the pages beside
    // it.
    int l = base + (bp % 32 ? 1 : 0) + x1 / pgw + pw * (y1 / ph);
    if (l <= 511) {
      *first = f;
      *last = l;
      return;
    }
  }
  gs_page_rows(bp, bw, psm, y0, y1, first, last);
}

void gs_trx_put(GsTrxCursor *c, u32 value, bool shared) {
  if (c->y >= c->rrh) return;
  store(c->dpsm, c->dbp, c->dbw, (c->dsax + c->x) & 2047, (c->dsay + c->y) & 2047, value, shared);
  advance(c);
}

void gs_trx_write(GsTrxCursor *c, const void *bytes, u32 length, bool shared) {
  const u8 *p = static_cast<const u8 *>(bytes);
  switch (c->dpsm) {
    case PSMCT32:
    case PSMZ32: {
      u32 words = length / 4;  // a trailing partial word is dropped
      // A zero width would make every run below 0 words long, and the loop would never end.
      if (c->rrw == 0) {
        for (u32 i = 0; i < words; ++i) gs_trx_put(c, le32(p + i * 4), shared);
        return;
      }
      while (words && c->y < c->rrh) {
        u32 n = c->rrw - c->x;
        if (n > words) n = words;
        // Columns wrap at 2048, which a run cannot do: dsax 2040 with 16 pixels reaches 2056 and
        // goes pixel by pixel.
        if (c->dsax + c->x + n > 2048) {
          for (u32 i = 0; i < n; ++i) gs_trx_put(c, le32(p + i * 4), shared);
        } else {
          store_run32(c, p, n);
        }
        p += n * 4;
        words -= n;
      }
      return;
    }
    case PSMCT24:
    case PSMZ24:
      // A piece may end inside a pixel: of 4 bytes, three are stored as one pixel and the fourth
      // waits in pend for the next call.
      for (u32 i = 0; i < length && c->y < c->rrh; ++i) {
        c->pend |= (u32)p[i] << (c->pend_n * 8);
        if (++c->pend_n == 3) {
          gs_trx_put(c, c->pend, shared);
          c->pend = 0;
          c->pend_n = 0;
        }
      }
      return;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S:
      for (u32 i = 0; i + 2 <= length && c->y < c->rrh; i += 2) gs_trx_put(c, (u32)p[i] | (u32)p[i + 1] << 8, shared);
      return;
    case PSMT8:
    case PSMT8H:
      for (u32 i = 0; i < length && c->y < c->rrh; ++i) gs_trx_put(c, p[i], shared);
      return;
    case PSMT4:
    case PSMT4HL:
    case PSMT4HH:
      for (u32 i = 0; i < length && c->y < c->rrh; ++i) {
        // The low nibble is the left pixel: 0xA5 stores 5, then 10.
        gs_trx_put(c, p[i] & 0xF, shared);
        gs_trx_put(c, p[i] >> 4, shared);
      }
      return;
    default: return;
  }
}

void gs_local_copy(u64 bitbltbuf, u64 trxpos, u64 trxreg, bool shared) {
  const u32 w = field(trxreg, 0, 12), h = field(trxreg, 32, 12);
  // The limit is tmp's element count: 1024 by 1024 just fits, and anything larger copies nothing.
  if ((u64)w * h > (1u << 20) || h == 0) return;
  const u32 sbp = field(bitbltbuf, 0, 14), sbw = field(bitbltbuf, 16, 6), spsm = field(bitbltbuf, 24, 6);
  const u32 dbp = field(bitbltbuf, 32, 14), dbw = field(bitbltbuf, 48, 6), dpsm = field(bitbltbuf, 56, 6);
  const u32 ssax = field(trxpos, 0, 11), ssay = field(trxpos, 16, 11);
  const u32 dsax = field(trxpos, 32, 11), dsay = field(trxpos, 48, 11);
  // The whole source first, so overlapping rectangles copy in any direction.
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) tmp[y * w + x] = read_raw(spsm, sbp, sbw, (ssax + x) & 2047, (ssay + y) & 2047);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) store(dpsm, dbp, dbw, (dsax + x) & 2047, (dsay + y) & 2047, tmp[y * w + x], shared);
}

