// Operations on GS local memory: pixel reads, host-to-local uploads,
// local-to-local copies and palette loads.
#include <cstring>

#include "platform/gs/soft/pipeline.h"
#include "platform/gs/soft/soft.h"

// Pixels move between gs_mem, incoming bytes and the palette here, with a switch on the format
// choosing address function and element width. An upload enters through trx_write, which cuts the
// bytes into pixels for trx_put and store, while 32-bit rows take the faster store_run32. The
// GsTrxCursor holds the position between calls, so one upload may arrive in several pieces.
// local_copy pairs read_raw with store through tmp, and clut_load fills this thread's gs_pal from
// gs_mem, so the palette's upload has to come first.
thread_local GsPalette gs_pal;

namespace {

// Holds the source rectangle of a copy; one copy runs at a time.
u32 tmp[1u << 20];

// TEX0 and TEXCLUT fields of a palette load.
inline u32 field(u64 v, int lo, int width) { return (u32)(v >> lo) & ((1u << width) - 1); }

// The stored bits of one pixel: the raw value a copy moves.
u32 read_raw(u32 psm, u32 bp, u32 bw, u32 x, u32 y) {
  // The 24-bit formats return the whole word, top byte included; store masks that byte off for a
  // 24-bit destination. An unknown format reads as 0.
  switch (psm) {
    case PSMCT32:
    case PSMCT24: return soft_words(gs_mem)[gs_addr32(bp, bw, x, y, false)];
    case PSMZ32:
    case PSMZ24: return soft_words(gs_mem)[gs_addr32(bp, bw, x, y, true)];
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return soft_halves(gs_mem)[gs_addr16(psm, bp, bw, x, y)];
    case PSMT8:
    case PSMT4:
    case PSMT8H:
    case PSMT4HL:
    case PSMT4HH: return gs_pixel_read(psm, bp, bw, x, y);
    default: return 0;
  }
}

// Stores one pixel of an upload or copy. Every worker stores the same
// upload at about the same time: a nibble is updated without undoing the
// other nibble of its byte.
void store(u32 psm, u32 bp, u32 bw, u32 x, u32 y, u32 v) {
  const bool shared = band_count > 1;
  switch (psm) {
    case PSMCT32: soft_words(gs_mem)[gs_addr32(bp, bw, x, y, false)] = v; return;
    case PSMZ32: soft_words(gs_mem)[gs_addr32(bp, bw, x, y, true)] = v; return;
    case PSMCT24: soft_store_bits32(&soft_words(gs_mem)[gs_addr32(bp, bw, x, y, false)], 0xFFFFFF, v, false); return;
    case PSMZ24: soft_store_bits32(&soft_words(gs_mem)[gs_addr32(bp, bw, x, y, true)], 0xFFFFFF, v, false); return;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: soft_halves(gs_mem)[gs_addr16(psm, bp, bw, x, y)] = (u16)v; return;
    case PSMT8: gs_mem[gs_addr8(bp, bw, x, y)] = (u8)v; return;
    case PSMT4: soft_store_nibble(gs_addr4(bp, bw, x, y), v, shared); return;
    // These three formats live in the top byte of a 32-bit word and must leave the lower 24 bits
    // alone. The value 5 becomes 0x05000000 for PSMT4HL and 0x50000000 for PSMT4HH.
    case PSMT8H:
      soft_store_bits32(&soft_words(gs_mem)[gs_addr32(bp, bw, x, y, false)], 0xFF000000, v << 24, false);
      return;
    case PSMT4HL:
      soft_store_bits32(&soft_words(gs_mem)[gs_addr32(bp, bw, x, y, false)], 0x0F000000, v << 24, false);
      return;
    case PSMT4HH:
      soft_store_bits32(&soft_words(gs_mem)[gs_addr32(bp, bw, x, y, false)], 0xF0000000, v << 28, false);
      return;
    default: return;
  }
}

// After the last pixel y equals rrh, which is the end mark that trx_put and trx_write test. With
// rrw 0 every pixel moves down one row.
inline void advance(GsTrxCursor *c) {
  if (c->x + 1 < c->rrw) {
    ++c->x;
  } else {
    c->x = 0;
    ++c->y;
  }
}

// The source may have any alignment, hence memcpy instead of a cast.
inline u32 le32(const u8 *p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}

// A run of n words of a 32-bit upload within the current row, not crossing
// column 2047: single words up to a group of 8, then whole groups, whose
// eight words are four adjacent pairs of the column layout.
void store_run32(GsTrxCursor *c, const u8 *p, u32 n) {
  const bool z = c->dpsm == PSMZ32;
  // x is not wrapped here, unlike y: trx_write sends runs that would pass column 2047 through
  // trx_put.
  u32 x = c->dsax + c->x;
  const u32 y = (c->dsay + c->y) & 2047;
  u32 *w = soft_words(gs_mem);
  u32 i = 0;
  // Starting at x = 13, three single words reach column 16, where a group begins.
  for (; i < n && (x & 7); ++i, ++x) w[gs_addr32(c->dbp, c->dbw, x, y, z)] = le32(p + i * 4);
  for (; i + 8 <= n; i += 8, x += 8) {
    // One address serves the whole group because x is now a multiple of 8: pixels 0-1 lie at g,
    // 2-3 at g + 4, 4-5 at g + 8 and 6-7 at g + 12.
    u32 *g = &w[gs_addr32(c->dbp, c->dbw, x, y, z)];
    memcpy(g + 0, p + i * 4, 8);
    memcpy(g + 4, p + i * 4 + 8, 8);
    memcpy(g + 8, p + i * 4 + 16, 8);
    memcpy(g + 12, p + i * 4 + 24, 8);
  }
  for (; i < n; ++i, ++x) w[gs_addr32(c->dbp, c->dbw, x, y, z)] = le32(p + i * 4);
  c->x += n;
  if (c->x >= c->rrw) {
    c->x = 0;
    ++c->y;
  }
}

}  // namespace

u32 gs_addr32_ct(u32 bp, u32 bw, u32 x, u32 y) { return gs_addr32(bp, bw, x, y, false); }
u32 gs_addr4_t4(u32 bp, u32 bw, u32 x, u32 y) { return gs_addr4(bp, bw, x, y); }

u32 gs_read_pixel32(u32 bp, u32 bw, u32 psm, u32 x, u32 y) {
  // 16-bit colours are widened, but 16-bit depths go through read_raw and stay raw.
  switch (psm) {
    case PSMCT16:
    case PSMCT16S: return widen16(soft_halves(gs_mem)[gs_addr16(psm, bp, bw, x, y)]);
    default: return read_raw(psm, bp, bw, x, y);
  }
}

void trx_put(GsTrxCursor *c, u32 value) {
  // Data beyond the last row are ignored, and the cursor stays where it is.
  if (c->y >= c->rrh) return;
  store(c->dpsm, c->dbp, c->dbw, (c->dsax + c->x) & 2047, (c->dsay + c->y) & 2047, value);
  advance(c);
}

void trx_write(GsTrxCursor *c, const void *bytes, u32 length) {
  const u8 *p = static_cast<const u8 *>(bytes);
  switch (c->dpsm) {
    case PSMCT32:
    case PSMZ32: {
      u32 words = length / 4;  // a trailing partial word is dropped
      // A zero width would give runs of length 0 below, and the loop would not end.
      if (c->rrw == 0) {
        for (u32 i = 0; i < words; ++i) trx_put(c, le32(p + i * 4));
        return;
      }
      while (words && c->y < c->rrh) {
        // A run stops at the row's end: with rrw 64, x 60 and 10 words left, the runs are 4 and 6.
        u32 n = c->rrw - c->x;
        if (n > words) n = words;
        if (c->dsax + c->x + n > 2048) {
          for (u32 i = 0; i < n; ++i) trx_put(c, le32(p + i * 4));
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
      for (u32 i = 0; i < length && c->y < c->rrh; ++i) {
        // The first byte is the lowest: 11 22 33 (hex) gives 0x332211. A pixel split between two
        // calls waits in pend, with pend_n counting its bytes.
        c->pend |= (u32)p[i] << (c->pend_n * 8);
        if (++c->pend_n == 3) {
          trx_put(c, c->pend);
          c->pend = 0;
          c->pend_n = 0;
        }
      }
      return;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S:
      for (u32 i = 0; i + 2 <= length && c->y < c->rrh; i += 2) trx_put(c, (u32)p[i] | (u32)p[i + 1] << 8);
      return;
    case PSMT8:
    case PSMT8H:
      for (u32 i = 0; i < length && c->y < c->rrh; ++i) trx_put(c, p[i]);
      return;
    case PSMT4:
    case PSMT4HL:
    case PSMT4HH:
      for (u32 i = 0; i < length && c->y < c->rrh; ++i) {
        // The low nibble is the left pixel, so 0x21 stores 1, then 2. In a picture of odd width
        // the second nibble can begin the next row.
        trx_put(c, p[i] & 0xF);
        trx_put(c, p[i] >> 4);
      }
      return;
    default: return;
  }
}

void local_copy(u64 bitbltbuf, u64 trxpos, u64 trxreg) {
  const u32 w = field(trxreg, 0, 12), h = field(trxreg, 32, 12);
  // tmp holds 1,048,576 pixels, so 1024 x 1024 just fits; a larger copy is skipped whole.
  if ((u64)w * h > (1u << 20) || h == 0) return;
  const u32 sbp = field(bitbltbuf, 0, 14), sbw = field(bitbltbuf, 16, 6), spsm = field(bitbltbuf, 24, 6);
  const u32 dbp = field(bitbltbuf, 32, 14), dbw = field(bitbltbuf, 48, 6), dpsm = field(bitbltbuf, 56, 6);
  const u32 ssax = field(trxpos, 0, 11), ssay = field(trxpos, 16, 11);
  const u32 dsax = field(trxpos, 32, 11), dsay = field(trxpos, 48, 11);
  // The whole source first, so overlapping rectangles copy in any direction.
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) tmp[y * w + x] = read_raw(spsm, sbp, sbw, (ssax + x) & 2047, (ssay + y) & 2047);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) store(dpsm, dbp, dbw, (dsax + x) & 2047, (dsay + y) & 2047, tmp[y * w + x]);
}

void clut_load(u64 tex0) {
  GsPalette &pal = gs_pal;
  const u32 cld = field(tex0, 61, 3), cbp = field(tex0, 37, 14);
  bool load = false;
  // Modes 4 and 5 load only when the base differs from the one remembered in cbp0 or cbp1; they
  // compare addresses, not palette contents. Mode 1 loads without remembering, and 0, 6 and 7 load
  // nothing.
  switch (cld) {
    case 1: load = true; break;
    case 2: load = true; pal.cbp0 = cbp; break;
    case 3: load = true; pal.cbp1 = cbp; break;
    case 4:
      if (cbp != pal.cbp0) {
        pal.cbp0 = cbp;
        load = true;
      }
      break;
    case 5:
      if (cbp != pal.cbp1) {
        pal.cbp1 = cbp;
        load = true;
      }
      break;
    default: break;
  }
  if (!load) return;
  const u32 psm = field(tex0, 20, 6);
  u32 count;
  switch (psm) {
    case PSMT8:
    case PSMT8H: count = 256; break;
    case PSMT4:
    case PSMT4HL:
    case PSMT4HH: count = 16; break;
    default: return;
  }
  const u32 cpsm = field(tex0, 51, 4), csm = field(tex0, 55, 1), csa = field(tex0, 56, 5);
  pal.is16 = (cpsm & 0xE) != 0;
  const bool word = cpsm == PSMCT32 || cpsm == PSMCT24;
  const bool half = cpsm == PSMCT16 || cpsm == PSMCT16S;
  const u64 texclut = dsp ? dsp->texclut : 0;
  const u32 cbw = field(texclut, 0, 6), cou = field(texclut, 6, 6), cov = field(texclut, 12, 10);
  for (u32 i = 0; i < count; ++i) {
    u32 v = 0;
    if (csm == 0) {
      u32 x, y;
      if (count == 256) {
        // Swaps bits 3 and 4 of the index: entry 8 is read from column 0 of row 1, entry 16 from
        // column 8 of row 0.
        const u32 j = (i & ~0x18u) | (i & 0x08) << 1 | (i & 0x10) >> 1;
        x = j % 16;
        y = j / 16;
      } else {
        x = i % 8;
        y = i / 8;
      }
      if (word) {
        // A block is 64 words, and the mask wraps the address at the end of the 4 MiB.
        v = soft_words(gs_mem)[((cbp + blk32[(y & 0x18) + x / 8]) * 64 + col32[(y % 8) * 8 + x % 8]) & 0xFFFFF];
      } else if (half) {
        const u8 *blk = cpsm == PSMCT16S ? blk16s : blk16;
        v = soft_halves(gs_mem)[((cbp + blk[(y / 8) * 4]) * 128 + col16[(y % 8) * 16 + x]) & 0x1FFFFF];
      }
    } else {
      // Here the entries lie in one row: cou 2 starts at column 32 of row cov.
      const u32 x = cou * 16 + i, y = cov;
      if (word)
        v = soft_words(gs_mem)[gs_addr32(cbp, cbw, x, y, false)];
      else if (half)
        v = soft_halves(gs_mem)[gs_addr16(cpsm, cbp, cbw, x, y)];
    }
    // A 16-entry palette fills a slot chosen by csa: csa 3 writes entries 48 to 63. A 256-entry
    // load ignores csa.
    pal.entry[count == 256 ? i : (csa * 16 + i) % 512] = v;
  }
}
