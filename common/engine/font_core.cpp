/*
 * Expands print formats into coded text, queues text in linked lists, and turns numbers into glyph
 * cells; it also builds the clamp value and the palette upload. Queue links are 16-bit offsets
 * from the queue's start, and the shared write pointer marks where the next block goes and how far
 * a walk may read. Both the expander and the length count take a control code's size from
 * font_spcode_size, so parameter bytes are never taken for text.
 */
#include "common/engine/font_core.h"

#include <cmath>
#include <cstring>

#include "common/screen/gs_reg.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

namespace {

constexpr u32 REFS = 256;

struct Ref {
  FontRefKind kind;
  const void *ref;
};

// One record serves every FontGame passed in. The two told flags keep a full table or a full queue
// from being logged at each print.
struct FontCore {
  Ref refs[REFS];
  u32 ref_count;
  bool refs_full_told;
  bool full_told;  // a dropped entry was logged since the last reset
};
FontCore c;

// Field bytes of code 8 by mask bit: x, y, depth, x +=, y +=.
const u8 spCodeParameterSizeTable[8] = {2, 2, 3, 2, 2, 0, 0, 0};

u16 &u16_at(const FontGame &g, u32 offset) { return *(u16 *)&g.queue[offset]; }
// A list's head is two words: the offset of its first entry, then that of its last.
u16 &head_first(const FontGame &g, u32 list) { return u16_at(g, 4 * list); }
u16 &head_last(const FontGame &g, u32 list) { return u16_at(g, 4 * list + 2); }

}  // namespace

const u8 font_small_kana[FONT_SMALL_KANA] = {
    0x07, 0x11, 0x08, 0x12, 0x09, 0x13, 0x0a, 0x14, 0x0b, 0x15, 0x16, 0x56, 0x17, 0x57, 0x18, 0x58, 0x19,
    0x59, 0x1a, 0x5a, 0x1b, 0x5b, 0x1c, 0x5c, 0x1d, 0x5d, 0x1e, 0x5e, 0x1f, 0x5f, 0x20, 0x60, 0x21, 0x61,
    0x0f, 0x22, 0x62, 0x23, 0x63, 0x24, 0x64, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x6a, 0xea, 0x2b, 0x6b,
    0xeb, 0x2c, 0x6c, 0xec, 0x2d, 0x6d, 0xed, 0x2e, 0x6e, 0xee, 0x2f, 0x30, 0x31, 0x32, 0x33, 0x0c, 0x34,
    0x0d, 0x35, 0x0e, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x3b, 0x00, 0x3c, 0x00, 0x00, 0x06, 0x3d, 0x53, 0x00,
    0x00};

// Counts the parameter bytes after the code, without the code itself; -1 for a byte that is no
// control code. Code 8 has a mask byte and then the fields its bits select: mask 7 gives 1 + 2 + 2
// + 3 = 8. Code 21 has a count byte followed by that many bytes. Without text, just the mask or
// count byte is counted for these two.
int font_spcode_size(const FontGame &g, int code, const u8 *text) {
  if (code < 0 || code > 31) return -1;
  if (code == 8) {
    int n = 1;
    const u8 mask = text ? text[1] : 0;
    for (int b = 0; b < 8; ++b)
      if (mask & (1 << b)) n += spCodeParameterSizeTable[b];
    return n;
  }
  if (code == 21) return text ? text[1] + 1 : 1;
  return g.spcode[code];
}

// A zero inside a code's parameters does not end the text, as it would with strlen.
u32 font_text_length(const FontGame &g, const u8 *t) {
  u32 n = 0;
  while (t[n]) {
    const u8 b = t[n];
    if (b < 32) {
      const int size = font_spcode_size(g, b, t + n);
      n += 1 + (size > 0 ? (u32)size : 0);
    } else {
      ++n;
    }
  }
  return n;
}

void font_queue_reset(const FontGame &g) {
  for (u32 i = 0; i < FONT_LISTS; ++i) {
    head_first(g, i) = 0;
    // An empty list's last entry is its own head, so the first block is linked in by the same
    // write as later ones.
    head_last(g, i) = (u16)(4 * i);
  }
  *g.write = g.queue + FONT_HEADS_BYTES;
  c.full_told = false;
  if (g.on_reset) g.on_reset();
}

// A block is two link bytes, the head, the body and an ending zero. The result points past the
// link, at the text; null means it did not fit and the lists are unchanged.
u8 *font_queue_block(const FontGame &g, u32 target, const u8 *head, u32 head_len, const u8 *body, u32 body_len) {
  const u32 list = (target >> 24) & 15;
  const u32 need = 2 + head_len + body_len + 1;
  u8 *const limit = g.queue + g.queue_bytes;
  u8 *&w = *g.write;
  // A null or stray write pointer starts the queue afresh, which empties every list.
  if (!w || w < g.queue + FONT_HEADS_BYTES || w > limit) font_queue_reset(g);
  if ((u32)(limit - w) < need) {
    if (!c.full_told) {
      c.full_told = true;
      pc_log("font: text queue full (%u bytes left): a print of %u bytes dropped this frame", (u32)(limit - w), need);
    }
    return nullptr;
  }
  u8 *block = w;
  // Links hold 16 bits, so the queue must not be longer than 65536 bytes.
  const u16 offset = (u16)(block - g.queue);
  block[0] = block[1] = 0;
  // The old last entry must get its link before head_last moves on to the new one.
  u16_at(g, head_last(g, list)) = offset;
  head_last(g, list) = offset;
  u8 *o = block + 2;
  if (head_len) memcpy(o, head, head_len);
  o += head_len;
  if (body_len) memcpy(o, body, body_len);
  o += body_len;
  *o++ = 0;
  w = o;
  return block + 2;
}

namespace {
// An entry lies wholly below the write pointer, after the heads.
u32 checked(const FontGame &g, u32 offset) {
  const u32 used = (u32)(*g.write - g.queue);
  // Three bytes are the smallest entry: its link and the ending zero. 0 can mean the list's end
  // because the heads occupy that offset.
  return offset >= FONT_HEADS_BYTES && offset + 3 <= used ? offset : 0;
}
}  // namespace

u32 font_queue_first(const FontGame &g, u32 list) { return checked(g, head_first(g, list & 15)); }

// The offset must come from font_queue_first or from this call, since it is read unchecked. Links
// are followed forward only, so a walk ends even over a damaged one.
u32 font_queue_next(const FontGame &g, u32 offset) {
  const u32 next = u16_at(g, offset);
  // Entries of a list follow each other in the buffer.
  return next > offset ? checked(g, next) : 0;
}

// Writes 8 or 9 bytes. The short form puts the high bits into the code itself: x = 300 gives code
// 2 and byte 44. Thus x takes codes 1 to 3 and y codes 4 and 5. The unsigned casts send negative
// positions to the long form.
u32 font_position_codes(u8 *o, s32 x, s32 y, u32 depth) {
  if ((u32)x <= 767 && (u32)y <= 511) {
    o[0] = (u8)(1 + (x >> 8));
    o[1] = (u8)x;
    o[2] = (u8)(4 + (y >> 8));
    o[3] = (u8)y;
    o[4] = 6;
    o[5] = (u8)(depth >> 16);
    o[6] = (u8)(depth >> 8);
    o[7] = (u8)depth;
    return 8;
  }
  // Code 8 with mask 7 announces x, y and depth; x and y keep their low 16 bits, high byte first.
  o[0] = 8;
  o[1] = 7;
  o[2] = (u8)(x >> 8);
  o[3] = (u8)x;
  o[4] = (u8)(y >> 8);
  o[5] = (u8)y;
  o[6] = (u8)(depth >> 16);
  o[7] = (u8)(depth >> 8);
  o[8] = (u8)depth;
  return 9;
}

// A piece goes in whole or not at all. Once one is refused, over stays set and shorter ones after
// it are refused too, so the output never ends inside a code.
void FontExpander::put(const void *p, u32 len) {
  if (over || len > cap - n) {
    over = true;
    return;
  }
  memcpy(o + n, p, len);
  n += len;
}

void FontExpander::number(u8 radix, u8 width, u32 value) {
  const u8 code[7] = {17, radix, width, (u8)(value >> 24), (u8)(value >> 16), (u8)(value >> 8), (u8)value};
  put(code, 7);
}

void font_expand(const FontGame &g, FontExpander &e, const char *format, FontArgs &args) {
  const u8 *f = (const u8 *)format;
  while (*f && !e.over) {
    const u8 ch = *f;
    if (ch < 32) {
      const int size = font_spcode_size(g, ch, f);
      const u32 len = 1 + (u32)(size > 0 ? size : 0);
      // Codes are copied with their parameters, so a parameter byte equal to '%' starts no
      // directive.
      e.put(f, len);
      f += len;
      continue;
    }
    if (ch != '%') {
      e.byte(ch);
      ++f;
      continue;
    }
    const u8 *conv = f++;
    int width = -1;
    while (*f >= '0' && *f <= '9') width = (width < 0 ? 0 : width) * 10 + (*f++ - '0');
    // The stored width is the number of cells less one, as font_number_cells takes it: %4d stores
    // 3, and a directive without a width stores 0.
    const u8 w = (u8)(width > 0 ? width - 1 : 0);
    switch (*f) {
      case '%': e.byte('%'); break;
      case 'c': e.byte((u8)args.word(args.ctx)); break;
      case 's': {
        const u8 *s = (const u8 *)args.text(args.ctx);
        // With string_units the text may hold codes with zero parameter bytes; otherwise it is cut
        // at its first zero.
        if (s) e.put(s, g.string_units ? font_text_length(g, s) : (u32)strlen((const char *)s));
        break;
      }
      case 'd': e.number(10, w, args.word(args.ctx)); break;
      case 'x': e.number(16, w, args.word(args.ctx)); break;
      case 'b': e.number(2, w, args.word(args.ctx)); break;
      // Radix 255 marks the raw bits of an f32; a width written in the format is ignored here.
      case 'f': e.number(255, 255, pc_f32_bits((f32)args.real(args.ctx))); break;
      case 0:
        if (g.directive_unknown_raw) e.put(conv, (u32)(f - conv));
        // The format ended inside a directive: returning here keeps the step below from passing
        // its ending zero.
        return;
      default:
        if (*f == '$' && g.directive_dollar)
          e.byte('$');
        else if (g.directive_unknown_raw)
          e.put(conv, (u32)(f + 1 - conv));
        break;
    }
    ++f;
  }
}

// The same kind and pointer give the same index again, so repeated prints take no new slot. An
// index holds until font_refs_reset.
s32 font_ref_index(FontRefKind kind, const void *ref) {
  if (!ref) return -1;
  u32 index = 0;
  while (index < c.ref_count && (c.refs[index].ref != ref || c.refs[index].kind != kind)) ++index;
  if (index == c.ref_count) {
    if (c.ref_count == REFS) {
      if (!c.refs_full_told) pc_log("font: more than %u print references: the new ones are not printed", REFS);
      c.refs_full_told = true;
      return -1;
    }
    c.refs[c.ref_count++] = {kind, ref};
  }
  return (s32)index;
}

const void *font_ref_at(FontRefKind kind, u32 index) {
  return index < c.ref_count && c.refs[index].kind == kind ? c.refs[index].ref : nullptr;
}

void font_refs_reset(void) {
  c.ref_count = 0;
  c.refs_full_told = false;
}

// The shift wraps after eight digits so that it stays below 32: nine cells of 0x12345678 read 8,
// then 1 to 8.
u32 font_hex_cells(u32 n, u32 value, u8 *cells) {
  const u32 digits = (n & 255) + 1;
  for (u32 i = 0; i < digits; ++i) cells[i] = (u8)((value >> (4 * ((digits - 1 - i) % 8))) & 15);
  return digits;
}

// Returns the number of cells written, 0 for a radix it does not take. Integer forms write width +
// 1 cells, so the buffer may need 256.
u32 font_number_cells(const FontGame &g, u32 radix, u32 width, u32 value, u8 *cells) {
  const u32 digits = (width & 255) + 1;
  if (radix == 255) {
    const f32 f = pc_bits_f32(value);
    u32 n = 0;
    cells[n++] = f < 0 ? FONT_CELL_MINUS : FONT_CELL_BLANK;
    const f32 a = std::fabs(f);
    // The limit is the largest f32 below 2^32. From there on, and for NaN, the cast to u32 is
    // avoided and the value pinned.
    const u32 ip = !(a < 4294967040.0f) ? 0xFFFFFFFFu : (u32)a;
    f32 frac = a - (f32)ip;
    if (!(frac >= 0)) frac = 0;
    u8 ints[10];
    u32 k = 0;
    u32 v = ip;
    do {
      // Digits come out lowest first and are reversed below; those above the game's limit are
      // lost.
      ints[k++] = (u8)(v % 10);
      v /= 10;
    } while (v && k < g.float_int_digits && k < sizeof ints);
    const u32 int_digits = k;
    while (k) cells[n++] = ints[--k];
    cells[n++] = FONT_CELL_POINT;
    // Without a fixed count the fraction fills up the total: with a total of 6, 12.5 has two
    // integer digits and gets four more, 5000.
    const u32 fraction = g.float_fraction_digits
                             ? g.float_fraction_digits
                             : (int_digits < g.float_total_digits ? g.float_total_digits - int_digits : 0);
    for (u32 i = 0; i < fraction; ++i) {
      frac *= 10;
      u32 d = (u32)frac;
      if (d > 9) d = 9;
      cells[n++] = (u8)d;
      frac -= (f32)d;
    }
    return n;
  }
  if (radix == 10) {
    const bool negative = (s32)value < 0;
    // Negating as unsigned also gives the right magnitude for 0x80000000.
    u32 mag = negative ? 0u - value : value;
    for (u32 i = digits; i-- > 0;) {
      cells[i] = (u8)(mag % 10);
      mag /= 10;
    }
    u32 first = 0;
    while (first + 1 < digits && cells[first] == 0) cells[first++] = FONT_CELL_BLANK;
    // The sign needs a blank cell: in three cells -5 becomes blank, minus, 5, while -123 fills
    // them all and shows no sign.
    if (negative && first > 0) cells[first - 1] = FONT_CELL_MINUS;
    return digits;
  }
  if (g.any_radix) {
    if (radix == 0 || radix > 36) return 0;
    u32 v = value;
    for (u32 i = digits; i-- > 0;) {
      cells[i] = (u8)(v % radix);
      v /= radix;
    }
    return digits;
  }
  if (radix != 2 && radix != 16) return 0;
  const u32 bits = radix == 2 ? 1 : 4;
  for (u32 i = 0; i < digits; ++i) cells[i] = (u8)((value >> ((bits * (digits - 1 - i)) & 31)) & (radix - 1));
  return digits;
}

u32 font_test_for(u8 mode) { return mode == 0 || (mode >= 2 && mode <= 4) ? FONT_TEST_ALPHA : FONT_TEST_PLAIN; }

namespace {
// Mode 3 is the GS's region repeat: the coordinate is ANDed with the mask, then ORed with the
// fixed bits. Byte 0x0F gives mask 0x3F0, so 16 neighbouring texels read the same one. With bit 7
// set, random bits chosen by the byte are ORed in.
u64 clamp_axis(const FontGame &g, u32 byte, u32 &mode) {
  if (!byte) {
    mode = 1;
    return 0;
  }
  mode = 3;
  const u32 mask = (byte ^ 0x3FF) & 0x3FF;
  const u32 fix = (byte & 0x80) ? (g.rand() & byte) : 0;
  return (u64)mask | (u64)(fix & 0x3FF) << 10;
}
}  // namespace

u64 font_clamp(const FontGame &g, u8 u, u8 v) {
  u32 wms, wmt;
  // When both axes need a random number, u draws first.
  const u64 cu = clamp_axis(g, u, wms), cv = clamp_axis(g, v, wmt);
  return (u64)(wms & 3) | (u64)(wmt & 3) << 2 | (cu & 0x3FF) << 4 | ((cu >> 10) & 0x3FF) << 14 |
         (cv & 0x3FF) << 24 | ((cv >> 10) & 0x3FF) << 34;
}

void font_clut_image(u32 image[32]) {
  for (u32 row = 0; row < 2; ++row)
    for (u32 col = 0; col < 16; ++col) {
      const u32 entry = row * 8 + (col & 7);
      // A 4-bit entry carries two 2-bit levels: the left eight columns show the low one, the right
      // eight the high one. Entry 6 is level 2 on the left, 0xAAAAAA, and level 1 on the right,
      // 0x555555.
      const u32 level = col < 8 ? (entry & 3) : (entry >> 2);
      image[row * 16 + col] = level ? 0x80000000u | 0x555555u * level : 0;
    }
}

void font_clut_upload(u128 q[FONT_CLUT_UPLOAD_QWC], u32 block, u32 width) {
  q[0] = zgs::ad_tag(4);
  q[1] = zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, block, width, 0));
  q[2] = zgs::ad(zgs::TRXPOS, 0);
  q[3] = zgs::ad(zgs::TRXREG, zgs::trxreg(16, 2));
  // Writing TRXDIR starts the transfer, so the three registers before it must already be set.
  q[4] = zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL);
  // Eight quadwords of image data hold the 32 palette words.
  q[5] = u128{gif_tag_lo(8, true, GIF_FLG_IMAGE, 0), 0};
  u32 image[32];
  font_clut_image(image);
  memcpy(&q[6], image, sizeof image);
}
