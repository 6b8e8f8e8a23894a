/*
 * Loads one numbered page into a shared buffer and draws it, scrolled, inside a clipped box. The
 * buffer must be set by an init call first; gefUmlDispMain then decides whether to clear, load or
 * draw. A load puts the file at the buffer's end, converts its text towards the front and decodes
 * the pictures behind that text. Drawing runs one callback for background and pictures, prints the
 * text, then resets the clipping in a second callback, while calls embedded in the text write
 * anchors and page height into the record. Buffer and picture table hold one page at a time,
 * whichever record asked.
 */
#include "game1/menu/terminal/uml.h"

#include <cstdio>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "common/formats/jpeg.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"
#include "platform/console/program.h"
#include "platform/console/vif1_packet.h"

extern "C" {
PC_OVL_BSS(02) u8 *buffer;
PC_OVL_BSS(02) sUmlImage image[UML_PICTURES];
}

namespace {

constexpr u32 FIXED_AREA = 0x1000000;
constexpr u32 SECTOR = 2048;
// Eight records of 8 bytes run from 32 to 95, so they end exactly where the text starts, at
// UML_HEAD_BYTES.
constexpr u32 RECORDS_AT = 32, COLOUR_AT = 4;
constexpr u16 BIT_FIRST = 1u << 4, BIT_SECOND = 1u << 5;
constexpr u8 CODE_CALL = 23, CALL_BYTES = 8;
constexpr u32 TAIL_BYTES = CALL_BYTES + 1;  // the end call and the zero byte
constexpr u8 MARK = 0x40;
constexpr s32 GS_X = 1792, GS_Y = 1824;
constexpr s32 SCREEN_W = 512, SCREEN_H = 448;

// The pictures go up to the GS texture area of 512 KiB, one image transfer.
constexpr u32 PICTURE_MAX = 512, TRANSFER_QWC_MAX = 0x7FFF;
// Counted in blocks of 256 bytes: 0x3800 is 3.5 MiB, which leaves the last 512 KiB of the GS's 4
// MiB, enough for 512 x 512 pixels of 16 bits.
constexpr u32 TEX_BLOCK = 0x3800;
constexpr u32 PSMCT16 = 0x02;
constexpr u32 TILES_MAX = 256;
constexpr u64 TEST_PAGE = 0x5000D;
// Five registers a sprite, so the tags that use this list must give 5 as their register count.
constexpr u64 REGS_TEX = zgs::RGBAQ | zgs::UV << 4 | zgs::XYZ2 << 8 | zgs::UV << 12 | zgs::XYZ2 << 16;
constexpr u64 REGS_FLAT = zgs::RGBAQ | zgs::XYZ2 << 4 | zgs::XYZ2 << 8;

const u8 kHidden[UML_HIDDEN_BYTES] = {19, 0x83, 0x83, 0x57, 8, 0x88, 0xFF, 0xF5, 0, 19, 0, 0};
// The template holds a zero here; each copy must get a letter in its place.
constexpr u32 HIDDEN_LETTER = 8;
const u8 kLetters[4] = {'O', 'Q', 'V', 'Y'};
const u8 kSetUp[] = {13, 0, 21, 2, 1, 12, 12, 128, 128, 128, 21, 2, 2, 4, 25, 3, 21, 3, 3, 0, 0, 0};

// Scratch space shared by the drawing functions: each packet is built in the area and sent before
// the next one starts there.
struct Viewer {
  alignas(16) u128 area[5 * TILES_MAX + 16];  // the state, a tag and five words a tile
  u8 index_text[512];
};
Viewer v;

u8 *align16(u8 *p) { return (u8 *)(((uintptr_t)p + 15) & ~(uintptr_t)15); }

// Both numbers go high byte first: index 5 with argument 0x123450 becomes 23, 0, 0, 5, 0, 0x12,
// 0x34, 0x50.
void put_call(u8 *o, s32 index, u32 argument) {
  o[0] = CODE_CALL;
  o[1] = (u8)(index >> 16), o[2] = (u8)(index >> 8), o[3] = (u8)index;
  o[4] = (u8)(argument >> 24), o[5] = (u8)(argument >> 16), o[6] = (u8)(argument >> 8), o[7] = (u8)argument;
}

inline bool special(u8 c) { return c < 0x20 || c == MARK; }

// Copies plain bytes from p to o, at most n, up to the first byte below
// 0x20 or the mark byte: the count copied. The writer may trail the reader
// in one area: each block is read before anything is written over it.
u32 copy_plain(u8 *o, const u8 *p, u32 n) {
  u32 k = 0;
#ifdef __SSE2__
  const __m128i below = _mm_set1_epi8(0x1F), at = _mm_set1_epi8((char)MARK);
  while (k + 16 <= n) {
    const __m128i x = _mm_loadu_si128((const __m128i *)(p + k));
    // SSE2 has no unsigned "less than" for bytes, so the minimum with 0x1F is compared with the
    // byte itself: 0x1F and below stay equal, while 0x20 or 0x83 do not.
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(x, below), x), _mm_cmpeq_epi8(x, at));
    const u32 mask = (u32)_mm_movemask_epi8(hit);
    if (mask) {
      // The lowest set bit is the first special byte: mask 0x28 gives 3, so three bytes are copied
      // and the caller handles the fourth.
      const u32 first = (u32)__builtin_ctz(mask);
      for (u32 i = 0; i < first; ++i) o[k + i] = p[k + i];
      return k + first;
    }
    _mm_storeu_si128((__m128i *)(o + k), x);
    k += 16;
  }
#endif
  while (k < n && !special(p[k])) {
    o[k] = p[k];
    ++k;
  }
  return k;
}

// Bytes of whole characters from p that fit in `room`.
u32 whole_characters(const u8 *p, u32 n, u32 room) {
  u32 k = 0;
  while (k < n) {
    // Two neighbouring bytes of 0x80 or more count as one character. For 0x82 0xA0 0x41 0x82 0xA0
    // and room for 4, the result is 3, as the last pair would need 5.
    const u32 unit = p[k] >= 0x80 && k + 1 < n && p[k + 1] >= 0x80 ? 2 : 1;
    if (k + unit > room) break;
    k += unit;
  }
  return k;
}

// Undoes the offset the text is printed with, so the result doesn't depend on scrolling: a line at
// screen y 100, in a box at the top with scroll_y 50, lies at page y 150.
s16 page_y(const sFontRender *state, const sUmlDisp *r) {
  return (s16)(state->y - (r->box_y - GS_Y) + r->scroll_y);
}

// The width and height of a baseline JPEG's frame, or false.
bool jpeg_size(const u8 *p, u32 n, u32 &w, u32 &h) {
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  u32 at = 2;
  while (at + 4 <= n) {
    if (p[at] != 0xFF) return false;
    const u8 m = p[at + 1];
    // A marker may be preceded by extra 0xFF bytes; they are stepped over one at a time.
    if (m == 0xFF) {
      ++at;
      continue;
    }
    const u32 len = (u32)p[at + 2] << 8 | p[at + 3];
    if (m >= 0xC0 && m <= 0xC2) {
      // Nine bytes are read from here: marker 2, length 2, precision 1, height 2 and width 2, in
      // that order.
      if (at + 9 > n || len < 7) return false;
      h = (u32)p[at + 5] << 8 | p[at + 6];
      w = (u32)p[at + 7] << 8 | p[at + 8];
      return w && h;
    }
    if (len < 2) return false;
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 puts
    // the next marker at 20.
    at += 2 + len;
  }
  return false;
}

// Texture sizes are given to the GS as powers of two: 300 pixels give 9 (512), 256 give 8.
u32 log2_up(u32 n) {
  u32 l = 0;
  while ((1u << l) < n) ++l;
  return l;
}

// GS positions have four fraction bits, so one pixel is 16 units.
u32 gs_u(s32 pixels) { return (u32)(pixels * 16); }

// One picture up into the texture area.
bool texture_trans(ZglPacket *p, const sUmlImage &im) {
  // Each picture goes to the same block and replaces the one before, so a caller must add its
  // sprite before the next upload. On false nothing has been added: the background falls back to a
  // flat fill and a placed picture is skipped.
  if (!im.data || im.w <= 0 || im.h <= 0 || !zgl_packet_fits(p, 16 * 12)) return false;
  zgl_packet_direct_close(p);
  sceVif1PkRefLoadImage(&p->pk, TEX_BLOCK, PSMCT16, ((u32)im.w + 63) / 64, im.data + 16, (u32)im.size, 0, 0,
                        (u32)im.w & ~1u, (u32)im.h);
  zgl_packet_direct_open(p);
  return true;
}

u64 picture_tex0(const sUmlImage &im) {
  return zgs::tex0(TEX_BLOCK, ((u32)im.w + 63) / 64, PSMCT16, log2_up((u32)im.w), log2_up((u32)im.h), 0, 0, 0, 0, 0);
}

void tex_sprite(ZglGifBuild &g, s32 x, s32 y, s32 w, s32 h, const u8 *rgba, u32 z) {
  g.rgba(rgba);
  g.uv_sprite(0, 0, gs_u(x + GS_X), gs_u(y + GS_Y), gs_u(w), gs_u(h), gs_u(x + w + GS_X), gs_u(y + h + GS_Y), z);
}

// The % operator keeps the sign of a, so -5 with m 64 gives -5, which becomes 59 here.
s32 positive_mod(s32 a, s32 m) {
  const s32 r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

sUmlConverted uml_convert(const u8 *in, u32 in_len, u8 *out, const u8 *limit, u16 flags, u32 record) {
  sUmlConverted r{};
  const u8 *p = in, *const end = in + in_len;
  u8 *o = out;
  const bool chase = in >= out;  // the reader ahead in the same area
  // The second kind of passage needs both bits: 0x10 shows only the first, 0x30 shows both, and
  // 0x20 alone shows neither.
  const bool show_first = flags & BIT_FIRST, show_second = (flags & (BIT_FIRST | BIT_SECOND)) == (BIT_FIRST | BIT_SECOND);
  const s32 mark_index = zgl_font_ext_index(mark), tail_index = zgl_font_ext_index(tail);
  bool first = false, second = false;
  // Room for n more bytes with the reader at `reader`, the end kept free.
  auto fits = [&](const u8 *reader, u32 n) {
    // With the reader ahead in the same area, output may reach up to the next unread byte at most.
    // A hidden byte turns into 12 and the end needs 9, so the reader must be at least 21 bytes
    // ahead once it has passed that byte.
    const u8 *lim = chase && reader < limit ? reader : limit;
    return o + n + TAIL_BYTES <= lim;
  };
  while (p < end && *p) {
    const u8 c = *p;
    // The size lookup reads that parameter, so it must lie inside the input before the call.
    if (c < 0x20) {
      // Codes 8 and 21 give their length in their first parameter.
      if ((c == 8 || c == 21) && end - p < 2) break;
      s32 n = zglFontGetSPcodeSize(c, p);
      if (n < 0) n = 0;
      if ((u32)(end - p) < 1u + (u32)n) break;
      // Call codes in the page's data are skipped with their parameters, so the only calls in the
      // output are those put_call writes.
      if (c == CODE_CALL) {
        r.dropped = true;
        p += 1 + n;
        continue;
      }
      if (!fits(p + 1 + n, 1 + (u32)n)) {
        r.cut = true;
        break;
      }
      memmove(o, p, 1 + (size_t)n);
      o += 1 + n;
      p += 1 + n;
      continue;
    }
    if (c == MARK) {
      // A mark byte with nothing after it is dropped, and the loop then ends.
      if (end - p < 2 || !p[1]) {
        ++p;
        continue;
      }
      const u8 m = p[1];
      // Both bytes are consumed whatever the letter is, so an unknown mark leaves no trace in the
      // output.
      p += 2;
      switch (m) {
        // Passages are switches and don't nest: one closing mark ends the passage however often it
        // was opened.
        case '(': first = true; break;
        case ')': first = false; break;
        case '<': second = true; break;
        case '>': second = false; break;
        case '*':
          if (r.anchors >= UML_ANCHORS || mark_index < 0) break;
          if (!fits(p, CALL_BYTES)) {
            r.cut = true;
            goto done;
          }
          // The record's address becomes part of the text, so the record must stay where it is for
          // as long as the page is drawn.
          put_call(o, mark_index, record);
          o += CALL_BYTES;
          ++r.anchors;
          break;
        default: break;
      }
      continue;
    }
    // Codes below 0x20 were handled above, so they take effect even inside a hidden passage.
    if ((first && !show_first) || (second && !show_second)) {
      // A two-byte character gives two obscuring sequences, 24 bytes, and is never split between
      // them.
      const u32 unit = c >= 0x80 && end - p >= 2 && p[1] >= 0x80 ? 2 : 1;
      if (!fits(p + unit, UML_HIDDEN_BYTES * unit)) {
        r.cut = true;
        break;
      }
      for (u32 i = 0; i < unit; ++i) {
        memcpy(o, kHidden, UML_HIDDEN_BYTES);
        // Letters are drawn at conversion, not at drawing, so they stay the same until the page is
        // loaded again.
        o[HIDDEN_LETTER] = kLetters[zglSRand() & 3];
        o += UML_HIDDEN_BYTES;
      }
      p += unit;
      continue;
    }
    // Plain bytes as far as the room goes; the writer keeps the end's room
    // and stays behind the reader.
    const u32 room = o + TAIL_BYTES <= limit && (!chase || o + TAIL_BYTES <= p) ? (u32)(limit - o - TAIL_BYTES) : 0;
    const u32 left = (u32)(end - p);
    const u32 n = copy_plain(o, p, left < room ? left : room);
    // If the next byte is special this is no cut yet: the loop goes on, and that byte's own branch
    // tests the room.
    if (n == room && n < left && !special(p[n])) {
      // Out of room: cut after the last whole character.
      const u32 kept = whole_characters(p, left, n);
      o += kept;
      p += kept;
      r.cut = true;
      break;
    }
    o += n;
    p += n;
  }
done:
  // Every write above left TAIL_BYTES free, so a text that was cut still gets its end call and
  // reports a height.
  if (tail_index >= 0 && fits(p, 0)) {
    put_call(o, tail_index, record);
    o += CALL_BYTES;
  }
  if (o < limit) *o++ = 0;
  r.bytes = (u32)(o - out);
  r.read = (u32)(p - in);
  return r;
}

extern "C" {

void gefUmlDispInit(void) { gefUmlDispInit2((u8 *)(uintptr_t)FIXED_AREA); }

// The area must offer UML_BUFFER_BYTES. The picture pointers are cleared because they point into
// the buffer used before.
u8 *gefUmlDispInit2(u8 *area) {
  buffer = area;
  for (sUmlImage &im : image) im.data = nullptr;
  return area;
}

void gefUmlDispParamReset(sUmlDisp *r) {
  if (!r) return;
  r->page = -1;
  r->box_x = GS_X, r->box_y = GS_Y;
  r->box_w = SCREEN_W, r->box_h = SCREEN_H;
  r->depth = 0xFFFF00;
  r->scroll_x = r->scroll_y = 0;
  r->page_w = SCREEN_W, r->page_h = SCREEN_H;
  r->loaded = -1;
}

s32 gefUmlDispMain(sUmlDisp *r) {
  if (!r) return -1;
  if (r->page == -1) {
    // 100 bytes cover the 96-byte head and the first four of the text, so colour, records and text
    // are all empty afterwards.
    if (buffer) memset(buffer, 0, 100);
    for (sUmlImage &im : image) im = sUmlImage{};
    r->loaded = -1;
    gefUmlDispType3(r);
    return 0;
  }
  // A load takes the whole call; the new page is first drawn on the next one.
  if (r->page != r->loaded) {
    gefUmlDispLoad(r);
    return 0;
  }
  gefUmlDispType3(r);
  return 0;
}

void gefUmlDispLoad(sUmlDisp *r) {
  if (!r) return;
  for (sUmlImage &im : image) im.data = nullptr;
  r->anchor_count = r->after_anchor_count = 0;
  // Set before anything can fail, so a page that can't be read is tried once and not again on
  // every frame.
  r->loaded = r->page;
  r->use = 0;
  if (!buffer) return;
  // Clearing first means that each early return below leaves an empty page instead of the old one.
  memset(buffer, 0, 100);
  if (r->page < 0 || r->page > UML_PAGE_MAX) {
    pc_log("terminal: page %d does not exist", r->page);
    return;
  }
  char name[ZGL_CD_NAME_MAX];
  snprintf(name, sizeof name, "data\\oxa\\%04d.uml", r->page);
  const s32 size = zglCdGetFileSize(name);
  if (size < 0) {
    pc_log("terminal: %s cannot be read", name);
    return;
  }
  const u32 rounded = ((u32)size + SECTOR - 1) & ~(SECTOR - 1);
  // At least one sector stays free in front of the file, which gives the text converter a lead of
  // 2048 bytes for text that grows.
  if (rounded > UML_BUFFER_BYTES - SECTOR) {
    pc_log("terminal: %s is larger than the page buffer: not shown", name);
    return;
  }
  u8 *const file = buffer + UML_BUFFER_BYTES - rounded;
  if (zgl_cd_read_within(name, file, rounded) < 0) {
    pc_log("terminal: %s cannot be read", name);
    return;
  }
  const u32 len = (u32)size;
  memcpy(buffer, file, len < UML_HEAD_BYTES ? len : UML_HEAD_BYTES);

  // The pictures' data stay where the file has them: neither the text nor a
  // decoded picture may reach the lowest one still to be decoded.
  sUmlPictureRecord rec[UML_PICTURES];
  memcpy(rec, buffer + RECORDS_AT, sizeof rec);
  bool valid[UML_PICTURES] = {};
  for (u32 k = 0; k < UML_PICTURES; ++k) {
    if (!rec[k].offset) continue;
    if (rec[k].offset >= len) {
      pc_log("terminal: picture %u of %s lies past the file: not shown", k, name);
      continue;
    }
    valid[k] = true;
  }
  // Picture `first` itself counts, since its data are still being read while it is decoded. Data
  // of earlier pictures may be overwritten.
  auto floor_from = [&](u32 first) {
    u8 *f = buffer + UML_BUFFER_BYTES;
    for (u32 j = first; j < UML_PICTURES; ++j)
      if (valid[j] && file + rec[j].offset < f) f = file + rec[j].offset;
    return f;
  };

  u8 *text_limit = floor_from(0);
  const u32 text_len = len > UML_HEAD_BYTES ? len - UML_HEAD_BYTES : 0;
  // The flags are read only here: a change to them shows once the page is loaded again.
  const sUmlConverted c = uml_convert(file + UML_HEAD_BYTES, text_len, buffer + UML_HEAD_BYTES, text_limit,
                                      SaveData.terminalFlags, (u32)(uintptr_t)r);
  if (c.cut) pc_log("terminal: the text of %s does not fit the page buffer: cut", name);
  if (c.dropped) pc_log("terminal: %s asks for print calls: left out", name);

  u8 *at = align16(buffer + UML_HEAD_BYTES + c.bytes);
  u8 *used = at;
  for (u32 k = 0; k < UML_PICTURES; ++k) {
    if (!valid[k]) continue;
    const u8 *src = file + rec[k].offset;
    const u32 src_len = len - rec[k].offset;
    u32 w = 0, h = 0;
    if (!jpeg_size(src, src_len, w, h)) {
      pc_log("terminal: picture %u of %s is not a picture", k, name);
      continue;
    }
    u8 *const floor = floor_from(k);
    const u32 room = floor > at + 16 ? (u32)(floor - at - 16) : 0;
    u32 lw = (w < PICTURE_MAX ? w : PICTURE_MAX) & ~1u;
    u32 lh = h < PICTURE_MAX ? h : PICTURE_MAX;
    // A transfer holds at most 0x7FFF units of 16 bytes: at width 512 that is 524272 / 1024, so
    // 511 lines, while a width of 500 would allow 524.
    if (lw && lh > TRANSFER_QWC_MAX * 16 / (2 * lw)) lh = TRANSFER_QWC_MAX * 16 / (2 * lw);
    if (lw && lh > room / (2 * lw)) lh = room / (2 * lw);
    if (!lw || !lh) {
      pc_log("terminal: picture %u of %s does not fit the page buffer: not shown", k, name);
      continue;
    }
    if (lw < w || lh < h) pc_log("terminal: picture %u of %s is cut to %u x %u", k, name, lw, lh);
    sJpegInfo info{};
    info.src = src;
    // On the way in, this field carries the length of the source.
    info.result = src_len;
    info.dst = at + 16;
    info.width = (u16)lw, info.height = (u16)lh;
    info.flags = ZGL_JPEG_OUT16;
    // After a failure the entry stays empty and `at` doesn't move, so the next picture uses the
    // same space.
    if (zglJpegDecode(&info) != 0) continue;
    const u32 pw = info.width < lw ? info.width & ~1u : lw, ph = info.height < lh ? info.height : lh;
    // Two bytes a pixel, rounded up to 16: 300 x 200 gives 120000 bytes, or 7500 units.
    const u32 qwc = (pw * ph * 2 + 15) / 16;
    u32 *head = (u32 *)at;
    // A GIF tag for image data: the count in the low 15 bits, the end-of-packet bit 0x8000, and
    // image mode in the second word.
    head[0] = qwc + 0x8000, head[1] = 0x08000000, head[2] = head[3] = 0;
    sUmlImage &im = image[k];
    im.x = rec[k].x, im.y = rec[k].y;
    im.w = (s16)pw, im.h = (s16)ph;
    im.data = at;
    im.size = (s32)qwc;
    at = align16(at + 16 + qwc * 16);
    used = at;
  }
  r->use = (s32)(used - buffer);
}

void gefUmlDispType3(sUmlDisp *r) {
  if (!r || !buffer) return;
  // mark appends to the list while the text prints, so the count must start from zero on each
  // draw.
  r->anchor_count = 0;
  const u32 depth = (u32)r->depth & 0xFFFFFF;
  // The order of these calls matters: clipping, background and pictures come first, then the text,
  // and the full clipping area returns last. In depth the background lies at depth, pictures at
  // depth + 1 and text at depth + 15.
  zglFontPrintExtFunc(depth + 1, (u32)(uintptr_t)r, gefUmlDispType3Sub0);
  zglFontPrint(0, 0, depth + 15, (const char *)kSetUp);
  zglFontPrint(r->box_x - GS_X - r->scroll_x, r->box_y - GS_Y - r->scroll_y, depth + 15,
               (const char *)buffer + UML_HEAD_BYTES);
  zglFontPrintExtFunc(depth + 1, (u32)(uintptr_t)r, gefUmlDispType3Sub1);
}

void gefUmlDispType3Sub0(sFontRender *state, u32 record) {
  const sUmlDisp *r = (const sUmlDisp *)(uintptr_t)record;
  ZglPacket *p = state ? state->packet : nullptr;
  if (!r || !p || !buffer) return;
  const s32 bx = r->box_x - GS_X, by = r->box_y - GS_Y, bw = r->box_w, bh = r->box_h;
  const u32 z = (u32)r->depth & 0xFFFFFF;
  const u8 *colour = buffer + COLOUR_AT;
  auto clampi = [](s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; };
  {
    ZglGifPacketBuild g(p, v.area, 8);
    g.ad_tag(1, false);
    // Scissor edges are inclusive, hence the - 1: a box of 512 at 0 runs from 0 to 511.
    g.ad(zgs::SCISSOR_1, zgs::scissor((u32)clampi(bx, 0, SCREEN_W - 1), (u32)clampi(bx + bw - 1, 0, SCREEN_W - 1),
                                      (u32)clampi(by, 0, SCREEN_H - 1), (u32)clampi(by + bh - 1, 0, SCREEN_H - 1)));
    g.send(p);
  }
  const sUmlImage &tile = image[0];
  const s32 tw = tile.w, th = tile.h;
  // The two extra tiles each way cover partly visible ones. A 512 x 448 box needs 10 * 9 = 90 for
  // 64 x 64 tiles; 32 x 32 tiles give 18 * 16 = 288 and get the flat fill.
  const bool tiled = tile.data && tw > 0 && th > 0 && (u32)((bw / tw + 2) * (bh / th + 2)) <= TILES_MAX;
  if (tiled && texture_trans(p, tile)) {
    ZglGifPacketBuild g(p, v.area, sizeof v.area / 16);
    g.ad_tag(3, false);
    g.ad(zgs::TEXFLUSH, 0);
    g.ad(zgs::TEX0_1, picture_tex0(tile));
    g.ad(zgs::TEST_1, TEST_PAGE);
    // Starts at or before the box's edge: scroll_x 70 with tiles of 64 gives -6, and the scissor
    // hides the part outside.
    const s32 x0 = -positive_mod(r->scroll_x, tw), y0 = -positive_mod(r->scroll_y, th);
    // The tag needs the number of sprites before their data, so both pairs of loops must run over
    // the same positions.
    u32 n = 0;
    for (s32 y = y0; y < bh; y += th)
      for (s32 x = x0; x < bw; x += tw) ++n;
    g.tag(n, zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_FST, 5, REGS_TEX);
    for (s32 y = y0; y < bh; y += th)
      for (s32 x = x0; x < bw; x += tw) tex_sprite(g, bx + x, by + y, tw, th, colour, z);
    g.send(p);
  } else {
    ZglGifPacketBuild g(p, v.area, 8);
    g.ad_tag(1, false);
    g.ad(zgs::TEST_1, TEST_PAGE);
    g.tag(1, zgs::PRIM_SPRITE, 3, REGS_FLAT);
    g.rgba(colour);
    g.xyz(gs_u(bx + GS_X), gs_u(by + GS_Y), z);
    g.xyz(gs_u(bx + bw + GS_X), gs_u(by + bh + GS_Y), z);
    g.send(p);
  }
  static const u8 kWhite[4] = {128, 128, 128, 128};
  for (u32 k = 1; k < UML_PICTURES; ++k) {
    const sUmlImage &im = image[k];
    if (!im.data) continue;
    // Compared in page coordinates; pictures wholly outside the box cost no upload.
    if (im.x + im.w < r->scroll_x || im.x > r->scroll_x + bw) continue;
    if (im.y + im.h < r->scroll_y || im.y > r->scroll_y + bh) continue;
    if (!texture_trans(p, im)) continue;
    ZglGifPacketBuild g(p, v.area, 16);
    g.ad_tag(3, false);
    g.ad(zgs::TEXFLUSH, 0);
    g.ad(zgs::TEX0_1, picture_tex0(im));
    g.ad(zgs::TEST_1, TEST_PAGE);
    g.tag(1, zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_FST, 5, REGS_TEX);
    tex_sprite(g, bx + im.x - r->scroll_x, by + im.y - r->scroll_y, im.w, im.h, kWhite, z + 1);
    g.send(p);
  }
  // The pictures changed the texture registers, so the font's texture is set again before the text
  // is printed.
  zglFontReloadTexture(state, 1);
}

void gefUmlDispType3Sub1(sFontRender *state, u32) {
  ZglPacket *p = state ? state->packet : nullptr;
  if (!p) return;
  ZglGifPacketBuild g(p, v.area, 4);
  g.ad_tag(1, false);
  g.ad(zgs::SCISSOR_1, zgs::scissor(0, (u32)sRender.width - 1, 0, (u32)sRender.height - 1));
  g.send(p);
}

void mark(sFontRender *state, u32 record) {
  sUmlDisp *r = (sUmlDisp *)(uintptr_t)record;
  // Calls come in text order, so anchor i belongs to the i-th anchor mark of the page.
  if (!r || !state || r->anchor_count >= UML_ANCHORS) return;
  r->anchor[r->anchor_count++] = page_y(state, r);
}

void tail(sFontRender *state, u32 record) {
  sUmlDisp *r = (sUmlDisp *)(uintptr_t)record;
  if (!r || !state) return;
  r->page_h = page_y(state, r);
}

void disp_index(sUmlDisp *r, s32 a, s32 current) {
  if (!r) return;
  static const char *const kIndex[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                         "N", "O", "P", "R", "S", "T", "U", "V", "W", "Y", "Z", "##", ""};
  // The longest text is 8 + 26 * 8 + 26 letters + 1 = 243 bytes, within the 512 of index_text.
  u8 *o = v.index_text;
  const u8 head[] = {14, 1, 2, 0, 0, 0, 13, 2};
  memcpy(o, head, sizeof head);
  o += sizeof head;
  // Q and X have no entry, so `current` isn't a plain alphabet position: 16 is R. A value outside
  // 0 to 25 highlights nothing.
  for (s32 i = 0; i < 26; ++i) {
    const bool on = i == current;
    const u8 colour[4] = {12, 128, (u8)(on ? 32 : 128), (u8)(on ? 32 : 128)};
    memcpy(o, colour, 4);
    o += 4;
    const size_t n = strlen(kIndex[i]);
    memcpy(o, kIndex[i], n);
    o += n;
    if (a) {
      // Only the low 16 bits of `a` are used, high byte first: 300 gives 0x01, 0x2C.
      const u8 gap[4] = {8, 0x88, (u8)(a >> 8), (u8)a};
      memcpy(o, gap, 4);
      o += 4;
    }
  }
  *o = 0;
  zglFontPrint(r->box_x - GS_X + r->box_w - 292, r->box_y - GS_Y + r->box_h + 4, (u32)r->depth & 0xFFFFFF,
               (const char *)v.index_text);
}

}  // extern "C"
