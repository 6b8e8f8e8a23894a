// Baseline JPEG (T.81: sequential DCT, Huffman coding, 8-bit samples) with
// Y sampled 1x1, 2x1 or 2x2 against Cb and Cr by the encoder; the decoder
// takes any sampling of 1 or 2 each way (other encoders write 4:4:4 as 1x2
// throughout). One context in the scratchpad serves a call. The decoder reads
// files from discs and memory cards: every length, count, table and marker
// is checked against the file's length, and pixels never leave the limit.
#include "common/formats/jpeg.h"

#include <cstring>

#include "platform/console/gs_lib.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

namespace {

constexpr u32 SCRATCHPAD = 0x70000000, SCRATCHPAD_SIZE = 0x4000;

// T.81 Annex K, Tables K.1 and K.2, natural order.
const u8 LQTableOrg[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24,  40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35,  55,  64,
    81, 104, 113, 92, 49, 64,  78,  87,  103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99,
};
const u8 CQTableOrg[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};

// Natural position of each zig-zag index.
const u8 ZigZag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// Tables K.3 to K.6: 16 counts, then the symbols.
constexpr u8 DcLumBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr u8 DcChrBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr u8 DcVals[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr u8 AcLumBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr u8 AcLumVals[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
};
constexpr u8 AcChrBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr u8 AcChrVals[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
};

// The file head the encoder writes: SOI, APP0, two DQT, SOF0, four DHT, SOS.
struct Header {
  u8 b[ZGL_JPEG_HEADER];
};
// Offsets into the head of what the encoder fills in for a picture, plus two marker positions for
// the checks at the end. The first DQT starts at 20, after SOI (2 bytes) and APP0 (18); its
// marker, length and id take 5, so its entries begin at 25.
constexpr u32 H_XDENSITY = 14, H_YDENSITY = 16, H_DQT0 = 25, H_DQT1 = 94, H_HEIGHT = 163, H_WIDTH = 165,
              H_SAMPLING = 169, H_DHT = 177, H_SOS = 609;

constexpr Header make_header() {
  Header h{};
  u32 i = 0;
  auto put = [&](u32 v) { h.b[i++] = (u8)v; };
  auto put16 = [&](u32 v) {
    put(v >> 8);
    put(v);
  };
  put16(0xFFD8);
  put16(0xFFE0), put16(16);
  put('J'), put('F'), put('I'), put('F'), put(0), put(1), put(1), put(0), put16(0), put16(0), put(0), put(0);
  for (u32 t = 0; t < 2; ++t) {
    put16(0xFFDB), put16(67), put(t);
    // The 64 entries stay zero here: they depend on the quality and are written by zglJpegEncode,
    // like the size, the densities and the luminance sampling.
    i += 64;
  }
  put16(0xFFC0), put16(17), put(8), put16(0), put16(0), put(3);
  put(1), put(0x11), put(0), put(2), put(0x11), put(1), put(3), put(0x11), put(1);
  struct T {
    u8 id;
    const u8 *bits, *vals;
    u32 n;
  };
  const T tables[4] = {{0x00, DcLumBits, DcVals, 12}, {0x10, AcLumBits, AcLumVals, 162},
                       {0x01, DcChrBits, DcVals, 12}, {0x11, AcChrBits, AcChrVals, 162}};
  for (const T &t : tables) {
    put16(0xFFC4), put16(2 + 1 + 16 + t.n), put(t.id);
    for (u32 k = 0; k < 16; ++k) put(t.bits[k]);
    for (u32 k = 0; k < t.n; ++k) put(t.vals[k]);
  }
  put16(0xFFDA), put16(12), put(3), put(1), put(0x00), put(2), put(0x11), put(3), put(0x11), put(0), put(63),
      put(0);
  return h;
}
constexpr Header headerALL = make_header();

// √2·cos(kπ/16), k = 0..7 (1 for k = 0): the direct sums' weights.
constexpr f32 WEIGHT[8] = {1.0f, 1.38704f, 1.30656f, 1.17588f, 1.0f, 0.785695f, 0.541196f, 0.275899f};

// Weight of sample x in coefficient u: the sign and size of cos((2x + 1)uπ/16).
constexpr f32 basis(u32 u, u32 x) {
  if (u == 0) return 1.0f;
  // A full turn is 32 steps of π/16, and the cosine's symmetry folds it to 0..8. For u = 3, x = 2,
  // k = 15 folds to 1 with a minus sign: -1.38704, as cos(15π/16) = -cos(π/16).
  u32 k = ((2 * x + 1) * u) % 32;
  f32 sign = 1.0f;
  if (k > 16) k = 32 - k;
  if (k > 8) {
    k = 16 - k;
    sign = -1.0f;
  }
  // k = 8 is a right angle, where the cosine is 0 and WEIGHT has no entry. k doesn't fold to 0 for
  // u from 1 to 7, so the unscaled WEIGHT[0] isn't used for them.
  return k == 8 ? 0.0f : sign * WEIGHT[k];
}
struct Basis {
  f32 m[8][8];
};
constexpr Basis make_basis() {
  Basis b{};
  for (u32 u = 0; u < 8; ++u)
    for (u32 x = 0; x < 8; ++x) b.m[u][x] = basis(u, x);
  return b;
}
constexpr Basis DCT = make_basis();

struct HuffEnc {
  u16 code[256];
  u8 len[256];
};

constexpr u32 LOOKUP_BITS = 9;
// Decoding works in two steps: `fast` answers for short codes in one lookup, and longer ones are
// found by comparing with the range mincode..maxcode of their length. A symbol's place in `sym` is
// valptr plus the code's distance from mincode.
struct HuffDec {
  u16 fast[1 << LOOKUP_BITS];  // (length << 8 | symbol) for codes up to 9 bits; 0: longer or none
  s32 maxcode[18];             // the largest code of each length, -1 for none
  s32 valptr[17];              // index of its first symbol in sym
  u16 mincode[17];
  u8 sym[256];
  u8 defined;
};

// MCU layouts: blocks of luminance, size.
struct Layout {
  u32 y_blocks, w, h;
};
constexpr Layout LAYOUTS[3] = {{1, 8, 8}, {2, 16, 8}, {4, 16, 16}};

// State of one call, encoder or decoder but not both: the Huffman tables share a union, and the
// bit buffer is used from opposite ends. The encoder keeps waiting bits at the bottom of `bits`,
// the decoder keeps unread ones at the top, and `nbits` tells how many there are.
struct Work {
  f32 quant[2][64];  // encoder: reciprocals, natural order; decoder: steps by zig-zag index
  u8 qbytes[2][64];
  union {
    HuffEnc enc[4];  // DC 0, AC 0, DC 1, AC 1
    HuffDec dec[4];
  };
  u8 *out;
  u32 count;
  u32 bits;
  u32 nbits;
  // Last DC level of each component. DC terms are coded as differences from it, so encoder and
  // decoder must reset it at the same places.
  s16 pred[3];
  // Twelve is the decoder's largest case, three components of 2 x 2 blocks; the encoder uses at
  // most 6.
  f32 block[12][64];
  // One MCU of at most 16 x 16 pixels, at 3 bytes a pixel when encoding and 4 when decoding.
  alignas(16) u8 stage[16 * 16 * 4];
  alignas(16) GsLoadImage load;
  // MCUs between restart markers (0 for none), and the countdown to the next marker.
  u32 restart, restart_count;
  u16 width, height;
  u8 frame_seen;
  u8 hs[3], vs[3];  // the decoder's sampling factors, 1 or 2
  u8 qt[3];         // each component's quantization table (0 or 1)
  u8 dc[3], ac[3];  // and Huffman tables (DC_LUM ...)
  u8 scale[6];      // the caller's colour scale bytes: kept, not applied
  u8 hmax, vmax;
};
// Work is laid straight over the scratchpad, so a field that made it outgrow the 16 KiB has to
// stop the build.
static_assert(sizeof(Work) <= SCRATCHPAD_SIZE);

// No constructor runs and values stay from call to call, so both entry points set up what they
// read, and two calls must not overlap.
Work &work() { return *(Work *)(uintptr_t)SCRATCHPAD; }

enum { DC_LUM = 0, AC_LUM = 1, DC_CHR = 2, AC_CHR = 3 };

// Quality 50 keeps the base table (scale 100, in percent); lower values coarsen it and higher ones
// refine it. At 75 the scale is 50, and a base of 16 becomes (800 + 50) * 0.01 = 8.5, cut to 8.
void RebuildQuantizeTable(s32 quality, const u8 *base, u8 *bytes) {
  s32 scale;
  if (quality <= 0)
    scale = 5000;
  else if (quality > 100)
    scale = 0;
  else if (quality < 50)
    scale = 5000 / quality;
  else
    scale = 200 - 2 * quality;
  for (u32 i = 0; i < 64; ++i) {
    // At least 1, since the encoder takes the entry's reciprocal, and at most 255, since the file
    // holds it in one byte. At quality 0 a base of 16 comes to 800 and ends as 255.
    s32 e = (s32)(((f32)base[i] * (f32)scale + 50.0f) * 0.01f);
    bytes[i] = (u8)(e < 1 ? 1 : e > 255 ? 255 : e);
  }
}

s32 Quantize(f32 c, f32 recip) {
  const f32 q = c * recip;
  return (s32)(q + (q < 0 ? -0.5f : 0.5f));
}

// Row pass, then column pass, of the direct sums; `fwd` picks the direction.
void transform(f32 *blk, bool fwd) {
  f32 tmp[64];
  for (u32 r = 0; r < 8; ++r) {
    const f32 *in = blk + 8 * r;
    for (u32 o = 0; o < 8; ++o) {
      f32 acc = 0;
      for (u32 i = 0; i < 8; ++i) acc += in[i] * (fwd ? DCT.m[o][i] : DCT.m[i][o]);
      tmp[8 * r + o] = acc;
    }
  }
  for (u32 c = 0; c < 8; ++c)
    for (u32 o = 0; o < 8; ++o) {
      f32 acc = 0;
      for (u32 i = 0; i < 8; ++i) acc += tmp[8 * i + c] * (fwd ? DCT.m[o][i] : DCT.m[i][o]);
      // Both directions take the same factor of 1/8, because each row of the matrix has a squared
      // length of 8. A flat block of 100 turns into a DC of 800, and the inverse brings back 100.
      blk[8 * o + c] = acc * 0.125f;
    }
}
void FFDCT(f32 *blk) { transform(blk, true); }

// The inverse, skipping rows whose coefficients are all zero (their sums are 0).
void FFIDCT(f32 *blk) {
  f32 tmp[64];
  for (u32 r = 0; r < 8; ++r) {
    const f32 *in = blk + 8 * r;
    bool any = false;
    for (u32 i = 0; i < 8; ++i) any |= in[i] != 0.0f;
    for (u32 o = 0; o < 8; ++o) {
      f32 acc = 0;
      if (any)
        for (u32 i = 0; i < 8; ++i) acc += in[i] * DCT.m[i][o];
      tmp[8 * r + o] = acc;
    }
  }
  for (u32 c = 0; c < 8; ++c)
    for (u32 o = 0; o < 8; ++o) {
      f32 acc = 0;
      for (u32 i = 0; i < 8; ++i) acc += tmp[8 * i + c] * DCT.m[i][o];
      blk[8 * o + c] = acc * 0.125f;
    }
}

// Canonical codes from counts and symbols; false for counts that overflow
// their lengths.
bool ExtractHuffmanTableSub(const u8 *bits, const u8 *vals, u32 n, HuffEnc *enc, HuffDec *dec) {
  if (enc) memset(enc, 0, sizeof *enc);
  if (dec) {
    memset(dec, 0, sizeof *dec);
    memcpy(dec->sym, vals, n);
  }
  // Codes count upward within a length and double when the length grows. For DcLumBits the one
  // 2-bit code is 00, the five 3-bit codes run from 010 to 110, and the 4-bit code is 1110.
  u32 code = 0, k = 0;
  for (u32 len = 1; len <= 16; ++len) {
    const u32 count = bits[len - 1];
    if (dec) {
      dec->valptr[len] = (s32)k;
      dec->mincode[len] = (u16)code;
      dec->maxcode[len] = count ? (s32)(code + count - 1) : -1;
    }
    for (u32 i = 0; i < count; ++i, ++code, ++k) {
      // More codes than the length has room for, such as three of 1 bit. A decoder table still has
      // `defined` at 0 here, so a scan can't use it half built.
      if (code >= (1u << len)) return false;
      if (enc) {
        enc->code[vals[k]] = (u16)code;
        enc->len[vals[k]] = (u8)len;
      }
      if (dec && len <= LOOKUP_BITS) {
        const u32 shift = LOOKUP_BITS - len;
        // A short code fills the slots of the 9-bit windows that start with it: the 3-bit code 010
        // takes 128 to 191. The length in the high byte keeps a filled slot from being 0, even for
        // symbol 0.
        for (u32 f = code << shift; f < (code + 1) << shift; ++f) dec->fast[f] = (u16)(len << 8 | vals[k]);
      }
    }
    code <<= 1;
  }
  if (dec) {
    dec->maxcode[17] = 0x7FFFFFFF;
    dec->defined = 1;
  }
  return true;
}

// ---- encoder

void PutBits(Work &w, u32 value, u32 n) {
  // At most 7 bits wait between calls and the longest piece is a 16-bit code, so 32 bits are
  // enough. The mask lets callers pass negative values.
  w.bits = (w.bits << n) | (value & ((1u << n) - 1));
  w.nbits += n;
  while (w.nbits >= 8) {
    const u8 b = (u8)(w.bits >> (w.nbits - 8));
    w.out[w.count++] = b;
    // A zero follows 0xFF in the coded data, or a reader would take it for the start of a marker.
    if (b == 0xFF) w.out[w.count++] = 0;
    w.nbits -= 8;
  }
}

// Bits needed for the magnitude of v: 0 for 0, 3 for both 5 and -5.
u32 category(s32 v) {
  u32 a = (u32)(v < 0 ? -v : v), n = 0;
  while (a) {
    ++n;
    a >>= 1;
  }
  return n;
}

void put_value(Work &w, const HuffEnc &t, u32 sym_high, s32 v) {
  const u32 n = category(v);
  const u32 sym = sym_high | n;
  PutBits(w, t.code[sym], t.len[sym]);
  // A negative value is sent as the low n bits of v - 1, so that its first bit is 0: 5 goes out as
  // 101, -5 as 010. extend() reverses this.
  if (n) PutBits(w, (u32)(v < 0 ? v - 1 : v), n);
}

void HuffmanEncode(Work &w, const f32 *blk, u32 comp, const f32 *recip) {
  s32 q[64];
  for (u32 i = 0; i < 64; ++i) {
    const s32 v = Quantize(blk[ZigZag[i]], recip[ZigZag[i]]);
    q[i] = v > 1023 ? 1023 : v < -1023 ? -1023 : v;  // the largest AC category of the tables
  }
  const HuffEnc &dc = w.enc[comp ? DC_CHR : DC_LUM], &ac = w.enc[comp ? AC_CHR : AC_LUM];
  s32 dc_value = Quantize(blk[0], recip[0]);
  dc_value = dc_value > 2047 ? 2047 : dc_value < -2047 ? -2047 : dc_value;
  // The difference is taken between quantized levels, which the decoder also has, so rounding
  // errors don't add up from block to block.
  s32 diff = dc_value - w.pred[comp];
  w.pred[comp] = (s16)dc_value;
  put_value(w, dc, 0, diff);
  u32 run = 0;
  for (u32 i = 1; i < 64; ++i) {
    if (!q[i]) {
      ++run;
      continue;
    }
    // The run has four bits in a symbol, so a longer one is split: 35 zeros give two 0xF0 symbols
    // of 16 each and a run of 3.
    for (; run >= 16; run -= 16) PutBits(w, ac.code[0xF0], ac.len[0xF0]);
    put_value(w, ac, run << 4, q[i]);
    run = 0;
  }
  // End of block stands for the zeros up to index 63; a block whose last coefficient is non-zero
  // has none.
  if (run) PutBits(w, ac.code[0x00], ac.len[0x00]);
}

void encode_mcu(Work &w, const sJpegInfo *info, u32 mx, u32 my) {
  const Layout &l = LAYOUTS[info->mode];
  GsStoreImage sp;
  // A whole MCU is read as 24-bit pixels even at the right and bottom edges, where it may reach
  // past the picture's size.
  sceGsSetDefStoreImage(&sp, info->gs_base, info->gs_width, 1, info->x + mx, info->y + my, (int)l.w, (int)l.h);
  sceGsExecStoreImage(&sp, w.stage);
  f32 Y[16][16], Cb[16][16], Cr[16][16];
  for (u32 j = 0; j < l.h; ++j)
    for (u32 i = 0; i < l.w; ++i) {
      const u8 *p = w.stage + 3 * (j * l.w + i);
      const f32 r = p[0], g = p[1], b = p[2];
      Y[j][i] = 0.299f * r + 0.587f * g + 0.114f * b - 128.0f;
      Cb[j][i] = -0.16874f * r - 0.33126f * g + 0.5f * b;
      Cr[j][i] = 0.5f * r - 0.41869f * g - 0.08131f * b;
    }
  const u32 sx = l.w / 8, sy = l.h / 8;
  for (u32 b = 0; b < l.y_blocks; ++b) {
    const u32 ox = (b % 2) * 8, oy = (b / 2) * 8;
    for (u32 j = 0; j < 8; ++j)
      for (u32 i = 0; i < 8; ++i) w.block[b][8 * j + i] = Y[oy + j][ox + i];
  }
  f32 *cb = w.block[l.y_blocks], *cr = w.block[l.y_blocks + 1];
  // A chrominance sample is the average of the pixels it covers: four in a 16 x 16 MCU, two in a
  // 16 x 8 one, one in an 8 x 8 one.
  const f32 mean = 1.0f / (f32)(sx * sy);
  for (u32 j = 0; j < 8; ++j)
    for (u32 i = 0; i < 8; ++i) {
      f32 a = 0, c = 0;
      for (u32 v = 0; v < sy; ++v)
        for (u32 u = 0; u < sx; ++u) {
          a += Cb[j * sy + v][i * sx + u];
          c += Cr[j * sy + v][i * sx + u];
        }
      cb[8 * j + i] = a * mean;
      cr[8 * j + i] = c * mean;
    }
  for (u32 b = 0; b < l.y_blocks + 2; ++b) FFDCT(w.block[b]);
  // The file's order is the luminance blocks, then Cb, then Cr, and the decoder reads them back
  // that way. Cb and Cr share their tables but have a DC prediction each.
  for (u32 b = 0; b < l.y_blocks; ++b) HuffmanEncode(w, w.block[b], 0, w.quant[0]);
  HuffmanEncode(w, cb, 1, w.quant[1]);
  HuffmanEncode(w, cr, 2, w.quant[1]);
}

// ---- decoder

struct Reader {
  const u8 *p, *end;
  u32 fill_zeros;  // bytes of zeros fed past a marker or the end
};

// Keeps at least 25 bits in the buffer; a marker or the file's end feeds zeros.
inline void fill(Work &w, Reader &r) {
  // Reading stops in front of a marker without consuming it, so that decode_scan and the marker
  // search in decode() find it there. The pair FF 00 is read as one 0xFF data byte.
  while (w.nbits <= 24) {
    u32 b = 0;
    if (r.p < r.end && *r.p != 0xFF) {
      b = *r.p++;
    } else if (r.p + 1 < r.end && r.p[0] == 0xFF && r.p[1] == 0x00) {
      b = 0xFF;
      r.p += 2;
    } else {
      ++r.fill_zeros;
    }
    w.bits |= b << (24 - w.nbits);
    w.nbits += 8;
  }
}

// n has to be 1 to 25: for 0 the shift by 32 would be undefined, and fill() promises no more than
// 25 bits. HuffmanDecode skips the read when a size is 0.
inline u32 GetBit(Work &w, Reader &r, u32 n) {
  if (w.nbits < n) fill(w, r);
  const u32 v = w.bits >> (32 - n);
  w.bits <<= n;
  w.nbits -= n;
  return v;
}

// A symbol, or -1 for a code that matches no entry.
inline s32 decode_sub(Work &w, Reader &r, const HuffDec &t) {
  if (w.nbits < 16) fill(w, r);
  const u32 f = t.fast[w.bits >> (32 - LOOKUP_BITS)];
  if (f) {
    const u32 len = f >> 8;
    w.bits <<= len;
    w.nbits -= len;
    return (s32)(f & 0xFF);
  }
  for (u32 len = LOOKUP_BITS + 1; len <= 16; ++len) {
    const s32 code = (s32)(w.bits >> (32 - len));
    if (t.maxcode[len] >= 0 && code <= t.maxcode[len] && code >= (s32)t.mincode[len]) {
      w.bits <<= len;
      w.nbits -= len;
      return t.sym[t.valptr[len] + code - t.mincode[len]];
    }
  }
  return -1;
}

// Undoes the value bits of put_value: a first bit of 0 means negative. With n = 3, 101 is 5 and
// 010 is 2 - 8 + 1 = -5.
inline s32 extend(u32 v, u32 n) { return n && v < (1u << (n - 1)) ? (s32)v - (s32)(1u << n) + 1 : (s32)v; }

// False for a code outside the tables or a run past the block's end.
bool HuffmanDecode(Work &w, Reader &r, f32 *blk, u32 comp) {
  const HuffDec &dc = w.dec[w.dc[comp]], &ac = w.dec[w.ac[comp]];
  const f32 *q = w.quant[w.qt[comp]];
  memset(blk, 0, 64 * sizeof(f32));
  const s32 s = decode_sub(w, r, dc);
  // The symbol comes from the file's own table and can be up to 255; as a DC size it is held to 15
  // before it reaches GetBit.
  if (s < 0 || s > 15) return false;
  const s32 diff = s ? extend(GetBit(w, r, (u32)s), (u32)s) : 0;
  w.pred[comp] = (s16)(w.pred[comp] + diff);
  blk[0] = (f32)w.pred[comp] * q[0];
  for (u32 k = 1; k < 64;) {
    const s32 rs = decode_sub(w, r, ac);
    if (rs < 0) return false;
    const u32 run = (u32)rs >> 4, size = (u32)rs & 15;
    if (!size) {
      // Size 0 with a run of 15 stands for sixteen zeros. With another run it ends the block, and
      // the remaining coefficients keep the zeros set above.
      if (run != 15) break;  // EOB
      k += 16;
      continue;
    }
    k += run;
    // Tested before ZigZag and the block are indexed, as a run in a broken file can bring k to 78.
    if (k > 63) return false;
    // The steps are stored in the file's zig-zag order, so q takes k while the block takes the
    // natural position.
    blk[ZigZag[k]] = (f32)extend(GetBit(w, r, size), size) * q[k];
    ++k;
  }
  return true;
}

inline u8 clamp_pixel(f32 v) { return v <= 0.0f ? 0 : v >= 255.0f ? 255 : (u8)(s32)v; }

// Where the decoded pixels go, fixed for the call.
struct Output {
  // Null sends the pixels to GS memory instead of a buffer.
  u8 *dst;
  bool out16;
  u32 pitch;      // columns written a row: the picture's width within the limit
  u32 rows;       // rows of the destination
  bool limited;
  u32 limit_w, limit_h;
};

bool gs_fits(const sJpegInfo *info, u32 x, u32 y, u32 w, u32 h) {
  if (!info->gs_width || x + w > 2048 || y + h > 2048) return false;
  // 32-bit pages are 64 x 32 pixels.
  const u64 last_page = (u64)((y + h - 1) / 32) * info->gs_width + (x + w - 1) / 64;
  // gs_base counts 256-byte blocks, 32 to a page and 16384 in the 4 MiB of GS memory. A 640 x 448
  // area at (0, 0) with gs_width 10 ends on page 139 and so takes 140 * 32 = 4480 blocks.
  return (u64)info->gs_base + (last_page + 1) * 32 <= 16384;
}

void output_mcu(Work &w, const sJpegInfo *info, const Output &o, u32 mx, u32 my) {
  const u32 mw = 8u * w.hmax, mh = 8u * w.vmax;
  // Padding columns right of the picture are dropped: at width 100, a 16-wide MCU at 96 gives 4
  // columns.
  const u32 cols = mx + mw > w.width ? w.width - mx : mw;
  // Each component's blocks, where its samples are repeated 1 or 2 times.
  const f32 *blocks[3];
  u32 hshift[3], vshift[3];
  // Blocks lie in w.block in decoding order, so a component starts after the blocks of those
  // before it.
  for (u32 c = 0, first = 0; c < 3; first += w.hs[c] * w.vs[c], ++c) {
    blocks[c] = w.block[first];
    hshift[c] = w.hs[c] == w.hmax ? 0 : 1;
    vshift[c] = w.vs[c] == w.vmax ? 0 : 1;
  }
  auto sample = [&](u32 c, u32 i, u32 j) {
    const u32 x = i >> hshift[c], y = j >> vshift[c];
    // The block is picked by the sample's upper bits, the place in it by the lower three. With
    // luminance at 2 x 2, pixel (9, 3) lies in block 1 at column 1, row 3: index 64 + 24 + 1 = 89.
    return blocks[c][((y >> 3) * w.hs[c] + (x >> 3)) * 64 + (y & 7) * 8 + (x & 7)];
  };
  // Pixels staged packed at `cols` a row.
  for (u32 j = 0; j < mh; ++j) {
    u8 *px = w.stage + 4 * j * cols;
    for (u32 i = 0; i < cols; ++i, px += 4) {
      const f32 Y = sample(0, i, j), Cb = sample(1, i, j), Cr = sample(2, i, j);
      px[0] = clamp_pixel(Y + 1.402f * Cr + 128.0f);
      px[1] = clamp_pixel(Y - 0.34414f * Cb - 0.71414f * Cr + 128.0f);
      px[2] = clamp_pixel(Y + 1.772f * Cb + 128.0f);
      px[3] = 0;
    }
  }
  if (!o.dst) {
    // An MCU that would reach outside GS memory is left out, and decoding goes on.
    if (!gs_fits(info, info->x + mx, info->y + my, cols, mh)) return;
    if (sceGsSetDefLoadImage(&w.load, info->gs_base, info->gs_width, 0, info->x + mx, info->y + my, cols, mh))
      sceGsExecLoadImage(&w.load, w.stage);
    return;
  }
  const u32 width = mx >= o.pitch ? 0 : (mx + cols > o.pitch ? o.pitch - mx : cols);
  for (u32 j = 0; j < mh && my + j < o.rows; ++j) {
    const u8 *px = w.stage + 4 * j * cols;
    const size_t at = (size_t)(my + j) * o.pitch + mx;
    if (o.out16) {
      u16 *d = (u16 *)o.dst + at;
      // Five bits a channel with red lowest and bit 15 clear: (255, 128, 0) becomes 31 + (16 << 5)
      // = 543.
      for (u32 i = 0; i < width; ++i, px += 4) d[i] = (u16)(px[0] >> 3 | (px[1] >> 3) << 5 | (px[2] >> 3) << 10);
    } else {
      memcpy(o.dst + at * 4, px, (size_t)width * 4);
    }
  }
}

u32 be16(const u8 *p) { return (u32)p[0] << 8 | p[1]; }

const char *decode_scan(Work &w, const sJpegInfo *info, const Output &given, Reader &r) {
  const u32 mw = 8u * w.hmax, mh = 8u * w.vmax, blocks = w.hs[0] * w.vs[0] + w.hs[1] * w.vs[1] + w.hs[2] * w.vs[2];
  for (u32 c = 0; c < 3; ++c)
    if (!w.dec[w.dc[c]].defined || !w.dec[w.ac[c]].defined) return "a scan without its Huffman tables";
  Output o = given;
  o.pitch = w.width < o.limit_w ? w.width : o.limit_w;
  o.rows = o.limit_h;
  w.pred[0] = w.pred[1] = w.pred[2] = 0;
  w.bits = w.nbits = 0;
  // One more than the interval, as no marker stands before the first MCU: with an interval of 4,
  // markers are read before MCUs 4, 8 and so on, counting from 0.
  w.restart_count = w.restart + 1;
  const u32 mcus_x = (w.width + mw - 1) / mw, mcus_y = (w.height + mh - 1) / mh;
  for (u32 my = 0; my < mcus_y; ++my)
    for (u32 mx = 0; mx < mcus_x; ++mx) {
      if (w.restart) {
        if (w.restart_count == 1) {
          w.restart_count = w.restart;
          // The last data byte is in the bit buffer by now and fill() stops at markers, so in a
          // sound file r.p stands on the marker. Which of the eight restart markers it is isn't
          // compared.
          if (r.p + 1 >= r.end || r.p[0] != 0xFF || (r.p[1] & 0xF8) != 0xD0) return "a restart marker missing";
          r.p += 2;
          // A restart makes the MCUs after it independent of those before: predictions return to
          // 0, and the padding bits left in the buffer are dropped.
          w.pred[0] = w.pred[1] = w.pred[2] = 0;
          w.bits = w.nbits = 0;
          r.fill_zeros = 0;
        } else {
          --w.restart_count;
        }
      }
      for (u32 c = 0, b = 0; c < 3; ++c)
        for (u32 k = 0; k < (u32)w.hs[c] * w.vs[c]; ++k, ++b)
          if (!HuffmanDecode(w, r, w.block[b], c)) return "a code outside its Huffman table";
      // Past the coded data by more than the last codes can need: truncated.
      if (r.fill_zeros > 8) return "coded data cut short";
      const u32 px = mx * mw, py = my * mh;
      // MCUs outside the limit are still Huffman-decoded, since later ones depend on their bits
      // and DC levels; just the inverse transform and the output are skipped.
      if (o.limited && (px > o.limit_w - 1 || py > o.limit_h - 1)) continue;
      for (u32 b = 0; b < blocks; ++b) FFIDCT(w.block[b]);
      output_mcu(w, info, o, px, py);
    }
  return nullptr;
}

const char *decode(Work &w, sJpegInfo *info) {
  if (!info->src || info->result < 4) return "no file given";
  // On entry `result` holds the file's length in bytes.
  Reader r{info->src, info->src + info->result, 0};
  Output o{};
  o.dst = info->dst;
  o.out16 = info->flags & ZGL_JPEG_OUT16;
  o.limited = info->width && info->height;
  o.limit_w = info->width;
  o.limit_h = info->height;
  if (o.dst && !o.limited) return "a pixel buffer without its size";
  const u8 scale[6] = {info->lum_quality, info->chr_quality, info->mode, info->scale[0], info->scale[1], info->scale[2]};
  memcpy(w.scale, scale, sizeof scale);
  w.frame_seen = 0;
  w.restart = 0;
  for (auto &t : w.dec) t.defined = 0;
  // A table the file doesn't define then has steps of 0 and yields mid grey rather than values
  // left from an earlier call.
  memset(w.quant, 0, sizeof w.quant);
  while (true) {
    // Next marker: 0xFF, fill bytes, a code.
    while (r.p < r.end && *r.p != 0xFF) ++r.p;
    while (r.p < r.end && *r.p == 0xFF) ++r.p;
    if (r.p >= r.end) return "no end marker";
    const u8 code = *r.p++;
    if (code == 0xD8 || code == 0x01 || code == 0x00) continue;  // SOI, TEM, a stuffed byte
    // A restart marker met between segments ends the file just as the end marker does.
    if (code == 0xD9 || (code & 0xF8) == 0xD0) {
      if (!w.frame_seen) return "no baseline frame";
      // On success the picture's size replaces the caller's limit; until then the scans work from
      // the copy of the limit in `o`.
      info->width = w.width;
      info->height = w.height;
      return nullptr;
    }
    if (r.end - r.p < 2) return "a segment cut short";
    const u32 len = be16(r.p);
    if (len < 2 || len > (u32)(r.end - r.p)) return "a segment length outside the file";
    const u8 *seg = r.p + 2, *seg_end = r.p + len;
    // Moved on before the segment is read, so a segment of a skipped kind needs no handling. `len`
    // includes its own two bytes.
    r.p = seg_end;
    switch (code) {
      case 0xDB:  // DQT
        while (seg < seg_end) {
          if (*seg >> 4) return "a quantization table of 16-bit precision";
          if (seg_end - seg < 65) return "a quantization table cut short";
          // Ids other than 0 share slot 1, here as in the table selectors of the frame, so a file
          // that numbers its second table 2 still decodes.
          const u32 t = (*seg & 15) ? 1 : 0;
          for (u32 i = 0; i < 64; ++i) w.quant[t][i] = seg[1 + i];
          seg += 65;
        }
        break;
      case 0xC4:  // DHT
        while (seg < seg_end) {
          if (seg_end - seg < 17) return "a Huffman table cut short";
          const u8 id = seg[0];
          if (id >> 4 > 1 || (id & 15) > 3) return "a Huffman table id outside 0-1 / 0-3";
          u32 n = 0;
          for (u32 i = 0; i < 16; ++i) n += seg[1 + i];
          if (n > 256 || (u32)(seg_end - seg) < 17 + n) return "a Huffman table's symbols outside its segment";
          // The high nibble picks DC or AC, the low one the first or second pair: id 0x11 gives
          // AC_CHR.
          HuffDec &t = w.dec[(id >> 4 ? AC_LUM : DC_LUM) + ((id & 15) ? 2 : 0)];
          if (!ExtractHuffmanTableSub(seg + 1, seg + 17, n, nullptr, &t)) return "invalid Huffman code lengths";
          seg += 17 + n;
        }
        break;
      case 0xDD:  // DRI
        if (len != 4) return "a restart interval of the wrong length";
        w.restart = be16(seg);
        break;
      case 0xC0: {  // SOF0
        if (len < 8 || seg[0] != 8) return "a frame of other than 8-bit samples";
        const u32 h = be16(seg + 1), wd = be16(seg + 3);
        if (!h || !wd) return "a frame of no size";
        if (seg[5] != 3 || len != 8 + 3 * 3) return "a frame of other than three components";
        u8 hmax = 0, vmax = 0;
        for (u32 c = 0; c < 3; ++c) {
          // A component has three bytes: id, sampling, quantization table. The id isn't read;
          // position alone makes the components Y, Cb and Cr.
          const u8 s = seg[7 + 3 * c];
          w.hs[c] = s >> 4;
          w.vs[c] = s & 15;
          if (w.hs[c] < 1 || w.hs[c] > 2 || w.vs[c] < 1 || w.vs[c] > 2)
            return c ? "a chrominance sampling other than 1 or 2 each way" : "a luminance sampling other than 1 or 2 each way";
          w.qt[c] = seg[8 + 3 * c] ? 1 : 0;
          hmax = hmax > w.hs[c] ? hmax : w.hs[c];
          vmax = vmax > w.vs[c] ? vmax : w.vs[c];
        }
        w.hmax = hmax;
        w.vmax = vmax;
        w.width = (u16)wd;
        w.height = (u16)h;
        w.frame_seen = 1;
        break;
      }
      case 0xDA: {  // SOS
        // Frames of other kinds, such as progressive ones, go through the default case without
        // setting frame_seen, so a file with no baseline frame is refused at its first scan.
        if (!w.frame_seen) return "a scan before a baseline frame";
        if (len != 6 + 2 * 3 || seg[0] != 3) return "a scan of other than three components";
        // Components in frame order; table 0 is the luminance one, any other the chrominance one.
        for (u32 c = 0; c < 3; ++c) {
          const u8 sel = seg[2 + 2 * c];
          w.dc[c] = (sel >> 4) ? DC_CHR : DC_LUM;
          w.ac[c] = (sel & 15) ? AC_CHR : AC_LUM;
        }
        Reader scan{seg_end, r.end, 0};
        if (const char *e = decode_scan(w, info, o, scan)) return e;
        r.p = scan.p;
        break;
      }
      default: break;  // APPn, COM, other frames: skipped
    }
  }
}

}  // namespace

void zgl_jpeg_quant_table_for_tests(s32 quality, bool chroma, u8 out[64]) {
  RebuildQuantizeTable(quality, chroma ? CQTableOrg : LQTableOrg, out);
}

s32 zgl_jpeg_quantize_for_tests(f32 coefficient, f32 reciprocal) { return Quantize(coefficient, reciprocal); }

extern "C" {

void zglJpegEncode(sJpegInfo *info) {
  Work &w = work();
  const u8 mode = info->mode <= ZGL_JPEG_420 ? info->mode : (u8)ZGL_JPEG_420;
  // Written back because encode_mcu picks its layout from info->mode.
  info->mode = mode;
  const Layout &l = LAYOUTS[mode];
  RebuildQuantizeTable(info->lum_quality, LQTableOrg, w.qbytes[0]);
  RebuildQuantizeTable(info->chr_quality, CQTableOrg, w.qbytes[1]);
  for (u32 t = 0; t < 2; ++t)
    for (u32 i = 0; i < 64; ++i) w.quant[t][i] = 1.0f / (f32)w.qbytes[t][i];
  ExtractHuffmanTableSub(DcLumBits, DcVals, 12, &w.enc[DC_LUM], nullptr);
  ExtractHuffmanTableSub(AcLumBits, AcLumVals, 162, &w.enc[AC_LUM], nullptr);
  ExtractHuffmanTableSub(DcChrBits, DcVals, 12, &w.enc[DC_CHR], nullptr);
  ExtractHuffmanTableSub(AcChrBits, AcChrVals, 162, &w.enc[AC_CHR], nullptr);

  u8 *out = info->dst;
  memcpy(out, headerALL.b, ZGL_JPEG_HEADER);
  const u32 width = info->width, height = info->height;
  // For 640 x 448 both come to 100. The head's unit byte is 0, so they express the pixels' aspect
  // ratio and not a resolution; a size of 0 skips the division.
  const u32 xd = height ? 44800 / height : 0, yd = width ? 64000 / width : 0;
  out[H_XDENSITY] = (u8)(xd >> 8), out[H_XDENSITY + 1] = (u8)xd;
  out[H_YDENSITY] = (u8)(yd >> 8), out[H_YDENSITY + 1] = (u8)yd;
  for (u32 i = 0; i < 64; ++i) {
    out[H_DQT0 + i] = w.qbytes[0][ZigZag[i]];
    out[H_DQT1 + i] = w.qbytes[1][ZigZag[i]];
  }
  out[H_HEIGHT] = (u8)(height >> 8), out[H_HEIGHT + 1] = (u8)height;
  out[H_WIDTH] = (u8)(width >> 8), out[H_WIDTH + 1] = (u8)width;
  // The high nibble is the horizontal factor, the low one the vertical. The chrominance entries
  // stay at 0x11.
  out[H_SAMPLING] = mode == ZGL_JPEG_444 ? 0x11 : mode == ZGL_JPEG_422 ? 0x21 : 0x22;

  w.out = out;
  w.count = ZGL_JPEG_HEADER;
  w.bits = w.nbits = 0;
  w.pred[0] = w.pred[1] = w.pred[2] = 0;
  for (u32 y = 0; y < height; y += l.h)
    for (u32 x = 0; x < width; x += l.w) encode_mcu(w, info, x, y);
  // Fills up the last byte so that the end marker begins on a byte boundary.
  if (w.nbits) PutBits(w, 0, 8 - w.nbits);
  out[w.count++] = 0xFF;
  out[w.count++] = 0xD9;
  info->result = w.count;
}

// Returns 0, or -1 with a log line. After an error, MCUs decoded before it have already been
// written out, while the width and height in `info` are still the caller's.
s32 zglJpegDecode(sJpegInfo *info) {
  Work &w = work();
  if (const char *e = decode(w, info)) {
    pc_log("zgl: JPEG at 0x%08x (%u bytes): %s; not decoded", (u32)(uintptr_t)info->src, info->result, e);
    return -1;
  }
  return 0;
}

}  // extern "C"

// These tie the fixed offsets to the head that make_header() builds: a segment resized there
// without its offsets following fails the build.
static_assert(headerALL.b[H_SOS] == 0xFF && headerALL.b[H_SOS + 1] == 0xDA);
static_assert(headerALL.b[H_DHT] == 0xFF && headerALL.b[H_DHT + 1] == 0xC4);
static_assert(headerALL.b[H_SAMPLING - 1] == 1 && headerALL.b[H_HEIGHT - 4] == 0xC0);
