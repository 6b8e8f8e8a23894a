/*
 * Queues text as blocks of bytes and turns them into textured GS primitives once zglFontFlush
 * runs. A print puts position codes before its text and adds the block to a list; the flush
 * uploads the sheets and palettes, interprets the lists in rising order and empties the queue.
 * Bytes below 32 are control codes that change the render state in m.r or the settings in FS, and
 * the other bytes become glyph quads in the current packet. m.r is rebuilt at each flush, while
 * the settings in FS outlast it. The width functions walk the same codes without drawing, but they
 * too write some FS settings.
 */
#include "game1/engine/font.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "common/engine/font_core.h"
#include "game1/engine/cd.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/scalar.h"
#include "platform/console/buttons.h"
#include "platform/console/display.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

extern "C" {
sFontState FS;
// Blocks are found by their offset from the start of this buffer, and offset 0 ends a list.
// FS.write marks the end of the bytes in use.
alignas(16) u8 fontPrintQueueBuffer[ZGL_FONT_QUEUE_BYTES];
}

namespace {

// Quadwords of one sheet packet: the VIF code quadword, the IMAGE tag, the texels.
constexpr u32 SHEET_QWC = ZGL_FONT_SHEET_PACKET_BYTES / 16;
constexpr u32 SHEET_TEXEL_QWC = SHEET_QWC - 2;
// The box table runs to the end of the image in entries of two bytes; this count bounds the index
// in zglFontGetProportionalSize.
constexpr u32 BOX_ENTRIES = (ZGL_FONT_IMAGE_BYTES - ZGL_FONT_BOX_TABLE) / 2;
constexpr u32 SCREEN_X = 1792, SCREEN_Y = 1824;
// Sets the linear filter for both magnifying and minifying.
constexpr u32 TEX1_BILINEAR = 0x60;
constexpr u32 CLAMP_BOTH = 5;
// Most quadwords one DIRECTHL code carries.
constexpr u32 DIRECT_MAX_QWC = 0xFFFF;

// Parameter bytes of codes 0-31; codes 8 and 21 have their own rule.
const u8 spcode_0[32] = {0, 1, 1, 1, 1, 1, 3, 0, 1, 0, 0, 0, 3, 1, 5, 3,
                         5, 6, 2, 2, 0, 1, 0, 7, 1, 1, 0, 1, 0, 0, 0, 0};

void measure_reset() { FS.measure = 0; }

// Ties the shared font core to this game's queue, write pointer and parameter table; the queue,
// expansion and number helpers below all pass it on.
const FontGame game = {
    fontPrintQueueBuffer, ZGL_FONT_QUEUE_BYTES, &FS.write, spcode_0, measure_reset, zglSRand,
    /*float_int_digits*/ 10, /*float_fraction_digits*/ 3, /*float_total_digits*/ 0,
    /*any_radix*/ false, /*directive_unknown_raw*/ true, /*directive_dollar*/ false, /*string_units*/ true};

// Punctuation 0x21-0x7E that is neither a digit nor a letter.
struct Punct {
  char c;
  u16 euc;
};
// Searched from front to back by zglFontAscii2Euc; a character that is not listed comes out as the
// blank 0xA1A1.
const Punct punctuation[] = {
    {'!', 0xD1B5}, {'"', 0xD1C2}, {'#', 0xD1E5}, {'$', 0xD2A9}, {'%', 0xD1E6}, {'&', 0xD2A8}, {'\'', 0xD1C0},
    {'(', 0xD1CB}, {')', 0xD1CC}, {'*', 0xD1B4}, {'+', 0xD1FE}, {',', 0xD1BA}, {'-', 0xD1FD}, {'.', 0xD1B9},
    {'/', 0xD1D4}, {':', 0xD1BC}, {';', 0xD1BB}, {'<', 0xD1C7}, {'=', 0xD1FC}, {'>', 0xD1C8}, {'?', 0xD1B7},
    {'@', 0xD1AD}, {'[', 0xD1CD}, {'\\', 0xD1A5}, {']', 0xD1CE}, {'^', 0xD1D8}, {'_', 0xD1D3}, {'`', 0xD1DA},
    {'{', 0xD1CF}, {'|', 0xD1D1}, {'}', 0xD1D0}, {'~', 0xD1E8},
};

// The uploads the texture reload references: the sheets' transfer set-ups,
// the two palettes and the draw set-up.
struct alignas(16) Setup {
  u128 q[5];
};
// A sheet is sent as 320 x 192 pixels of 32 bits and drawn from as 640 x 768 texels of 4 bits,
// which are the same 245,760 bytes. That holds 32 columns of 20 and 32 rows of 24 texels, and the
// two palettes make two planes of each sheet.
constexpr Setup sheet_setup(u32 block) {
  return {{zgs::ad_tag(4), zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, block, 5, 0)), zgs::ad(zgs::TRXPOS, 0),
           zgs::ad(zgs::TRXREG, zgs::trxreg(320, 192)), zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL)}};
}
const Setup sheet0_setup = sheet_setup(ZGL_FONT_SHEET0_BLOCK);
const Setup sheet1_setup = sheet_setup(ZGL_FONT_SHEET1_BLOCK);

// Palette 0 shows bits 0-1 of a texel, palette 1 bits 2-3: grey levels with
// alpha 0x80, level 0 transparent. A 16 x 2 image: row 0 holds entries 0-7
// of both palettes side by side, row 1 entries 8-15.
struct alignas(16) Palette {
  u128 q[14];
};
Palette make_palette() {
  Palette p{};
  font_clut_upload(p.q, ZGL_FONT_CLUT_BLOCK, 1);
  return p;
}
const Palette palette = make_palette();

struct alignas(16) DrawSetup {
  u128 q[5];
};
const DrawSetup draw_setup = {{zgs::ad_tag(4), zgs::ad(zgs::TEXFLUSH, 0), zgs::ad(zgs::ALPHA_1, 0),
                               zgs::ad(zgs::TEX1_1, 0), zgs::ad(zgs::CLAMP_1, CLAMP_BOTH)}};
// Two ready-made blocks differ in the TEST value alone, because the packet refers to the block and
// cannot patch a value in it.
constexpr DrawSetup depth_setup(u32 test) {
  return {{zgs::ad_tag(4), zgs::ad(zgs::ZBUF_1, zgs::zbuf(0, 1)), zgs::ad(zgs::PABE, 0), zgs::ad(zgs::FBA_1, 0),
           zgs::ad(zgs::TEST_1, test)}};
}
const DrawSetup depth_alpha_test = depth_setup(FONT_TEST_ALPHA);
const DrawSetup depth_plain = depth_setup(FONT_TEST_PLAIN);

// An empty window texture block until the menu code loads one.
alignas(16) u32 window_tex_empty[4] = {0, 0, 0, 16};

// The menu code's window texture, given at start-up (unset: the empty block).
void *(*window_tex_addr)(s32 n);
void (*window_tex_load)(void *area, s32 mode);

struct FontModule {
  // Set once the message about unusable sheets is logged, and cleared by zglFontLoad, so the
  // message does not repeat at each flush.
  bool sheets_told;
  sFontRender r;
  const u8 *end;        // where the text being interpreted ends
};
FontModule m;

alignas(16) u8 font_image[ZGL_FONT_IMAGE_BYTES];

inline u16 be16(const u8 *p) { return font_be16(p); }
inline u32 be24(const u8 *p) { return font_be24(p); }
inline u32 be32(const u8 *p) { return font_be32(p); }

void queue_reset() { font_queue_reset(game); }
u32 text_length(const u8 *t) { return font_text_length(game, t); }

// Head and body become one block, so the position codes and the text they place cannot be
// separated in the list.
u8 *queue_block(u32 target, const u8 *head, u32 head_len, const u8 *body, u32 body_len) {
  if (!(FS.flags & ZGL_FONT_PRINT)) return nullptr;
  return font_queue_block(game, target, head, head_len, body, body_len);
}

u32 position_codes(u8 *o, s32 x, s32 y, u32 depth) { return font_position_codes(o, x, y, depth); }

// Arguments of the formatted prints, from their variable list.
struct VaArgs {
  va_list ap;
  static u32 word(void *c) { return (u32)va_arg(((VaArgs *)c)->ap, int); }
  static double real(void *c) { return va_arg(((VaArgs *)c)->ap, double); }
  static const char *text(void *c) { return va_arg(((VaArgs *)c)->ap, const char *); }
};

// Works on a copy of the list, so the caller's own ap is left for its va_end. The readers step one
// shared list and must be called in the order of the format's directives.
void expand(FontExpander &e, const char *format, va_list ap) {
  VaArgs va;
  va_copy(va.ap, ap);
  FontArgs args{&va, VaArgs::word, VaArgs::real, VaArgs::text};
  font_expand(game, e, format, args);
  va_end(va.ap);
}

// ---- Drawing.

// Shadow modes 0 and 2-4 test alpha, so that only inked texels are drawn.
u32 test_for(u8 shadow) { return font_test_for(shadow); }

Vif1Pk &pk() { return m.r.packet->pk; }

bool direct_is_open() { return zgl_packet_direct_is_open(m.r.packet); }

// A new DIRECTHL block for the glyphs (CNT, FLUSH, DIRECTHL).
bool open_direct() { return zgl_packet_direct_open(m.r.packet); }

// Closes an open direct block; one that carries nothing is taken out again.
void close_direct() { zgl_packet_direct_close(m.r.packet); }

// Room for `qwc` quadwords in the open direct block (a new block when the
// code's count would overflow); null when the packet is full.
u32 *reserve(u32 qwc) {
  // Positions count 32-bit words, so the difference is divided by 4 to give the quadwords already
  // in the block.
  if (direct_is_open() && (u32)(pk().pos - (pk().vif_code + 1)) / 4 + qwc > DIRECT_MAX_QWC) close_direct();
  if (!open_direct()) return nullptr;
  if (!zgl_packet_fits(m.r.packet, 16 * qwc)) return nullptr;
  u32 *at = pk().pos;
  // The position moves on before anything is written, so the caller must fill the full qwc
  // quadwords it asked for.
  pk().pos += 4 * qwc;
  return at;
}

// Writes one quadword and moves the caller's pointer past it; memcpy keeps the 64-bit stores clear
// of the aliasing and alignment rules for a u32 pointer.
inline void put_q(u32 *&w, u64 lo, u64 hi) {
  memcpy(w, &lo, 8);
  memcpy(w + 2, &hi, 8);
  w += 4;
}

// One quadword of tag and one of register data; when the packet is full the register write is
// dropped.
void send_ad(u32 reg, u64 value) {
  if (u32 *w = reserve(2)) {
    put_q(w, zgs::ad_tag(1).lo, zgs::ad_tag(1).hi);
    put_q(w, value, reg);
  }
}

// Bit 1 of the plane picks the sheet and bit 0 the palette: plane 3 is sheet 1 seen through the
// second palette.
u64 tex0_of(u32 plane) {
  const u32 block = (plane & 2) ? ZGL_FONT_SHEET1_BLOCK : ZGL_FONT_SHEET0_BLOCK;
  return zgs::tex0(block, 10, zgs::PSMT4, 10, 10, 1, 0, ZGL_FONT_CLUT_BLOCK + (plane & 1), 0, 1);
}

// One glyph quad: corners in 12.4 screen units, texels u, v to u + w, v + h.
struct Quad {
  u32 x0, y0, x1, y1;
  u32 u0, v0, u1, v1;
};

constexpr u32 SPRITE_PRIM = zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST;
constexpr u32 STRIP_PRIM = zgs::PRIM_TRISTRIP | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST;
// Register list of a sprite: one colour, then texel and position for each of two corners. The
// strip adds two more corners, which makes 9 registers of 4 bits.
constexpr u64 SPRITE_REGS = GIF_REG_RGBAQ | GIF_REG_UV << 4 | GIF_REG_XYZ2 << 8 | GIF_REG_UV << 12 | GIF_REG_XYZ2 << 16;
constexpr u64 STRIP_REGS = SPRITE_REGS | (u64)GIF_REG_UV << 20 | (u64)GIF_REG_XYZ2 << 24 | (u64)GIF_REG_UV << 28 |
                           (u64)GIF_REG_XYZ2 << 32;

// Writes the texture register first when the plane changes or after a reload.
void emit(const Quad &q, s32 dx, s32 dy, const u8 *rgb, u32 plane, bool strip, s32 slant16) {
  sFontRender &r = m.r;
  const bool tex = r.plane != plane || (r.style & ZGL_FONT_STYLE_RELOAD);
  // The colour plus two quadwords per corner: 1 + 2 * 2 = 5 for a sprite and 1 + 4 * 2 = 9 for a
  // strip.
  const u32 body = strip ? 9 : 5;
  u32 *w = reserve((tex ? 2 : 0) + 1 + body);
  if (!w) return;
  if (tex) {
    put_q(w, zgs::ad_tag(1).lo, zgs::ad_tag(1).hi);
    put_q(w, tex0_of(plane), zgs::TEX0_1);
    // The plane is recorded and the reload flag dropped only after room was found, so a glyph lost
    // to a full packet leaves both for the next one.
    r.plane = (u8)plane;
    r.style &= (u8)~ZGL_FONT_STYLE_RELOAD;
  }
  const u32 prim = strip ? STRIP_PRIM : SPRITE_PRIM;
  put_q(w, gif_tag_lo(1, true, GIF_FLG_PACKED, body, true, prim), strip ? STRIP_REGS : SPRITE_REGS);
  w[0] = rgb[0], w[1] = rgb[1], w[2] = rgb[2], w[3] = r.alpha;
  w += 4;
  // Whole pixels become 12.4 units here. A negative offset works through unsigned wrap-around,
  // since the sums are masked to 16 bits below.
  const u32 ox = (u32)(dx * 16), oy = (u32)(dy * 16), z = r.depth & 0xFFFFFF;
  auto vertex = [&](u32 u, u32 v, u32 x, u32 y) {
    w[0] = u, w[1] = v, w[2] = 0, w[3] = 0;
    w[4] = (x + ox) & 0xFFFF, w[5] = (y + oy) & 0xFFFF, w[6] = z, w[7] = 0;
    w += 8;
  };
  if (!strip) {
    vertex(q.u0, q.v0, q.x0, q.y0);
    vertex(q.u1, q.v1, q.x1, q.y1);
  } else {
    // The slant moves just the top edge, which is why a slanted glyph needs a strip of four
    // corners instead of a sprite's two.
    vertex(q.u0, q.v0, q.x0 + (u32)slant16, q.y0);
    vertex(q.u1, q.v0, q.x1 + (u32)slant16, q.y0);
    vertex(q.u0, q.v1, q.x0, q.y1);
    vertex(q.u1, q.v1, q.x1, q.y1);
  }
}

void copies(const Quad &q, const u8 *rgb, u32 plane);

// One glyph at the pen: the glyph, then its shadow, outline or bold copies.
void glyph(u32 u, u32 v, u32 w, u32 h, u32 plane, bool twice, const u8 *rgb) {
  sFontRender &r = m.r;
  // A scale of 16 is full size: a cell 8 wide with twice set covers 2 * 8 * 16 / 16 = 16 pixels,
  // and at scale 24 it covers 24.
  const u32 sw = (twice ? 2 : 1) * w * r.scale_x / 16, sh = (twice ? 2 : 1) * h * r.scale_y / 16;
  const u32 x0 = ((u32)(s32)r.x + r.ofs_x) * 16 - 8, y0 = ((u32)(s32)r.y + r.ofs_y) * 16 - 9;
  // The pen moves before the clip test, so a glyph that is skipped still takes up its width in the
  // line.
  r.x = (s16)(r.x + (s16)sw);
  // Tests the top left corner in the 16-bit coordinate range. A corner left of or above that range
  // wraps to a high value: pen x -1792 gives -8, masked 0xFFF8, and the glyph is skipped.
  if ((FS.flags & ZGL_FONT_CLIP) && ((x0 & 0xFFFF) > 0xF000 || (y0 & 0xFFFF) > 0xF000)) return;
  const Quad q = {x0, y0, x0 + 16 * sw, y0 + 16 * sh, 16 * u, 16 * v, 16 * (u + w), 16 * (v + h)};
  // A slanted glyph is drawn once, without shadow, outline or bold copies.
  if (FS.slant) {
    emit(q, 0, 0, rgb, plane, true, 16 * FS.slant);
    return;
  }
  emit(q, 0, 0, rgb, plane, false, 0);
  // The copies lie one below the glyph; the next glyph is at the print's
  // depth again. A depth that kept dropping from glyph to glyph would sink
  // a text under its own window (texts lie 2 above their panels, field
  // windows' 14 above their backgrounds) and cut it after that many glyphs.
  const u32 depth = r.depth;
  r.depth = (depth - 1) & 0xFFFFFF;
  copies(q, rgb, plane);
  r.depth = depth;
}

void copies(const Quad &q, const u8 *rgb, u32 plane) {
  sFontRender &r = m.r;
  // Copies marked as shadow take the colour set by code 14; the others repeat the glyph's own
  // colour at an offset.
  const u8 shadow_rgb[3] = {r.sr, r.sg, r.sb};
  font_glyph_passes(r.shadow, r.out_dx, r.out_dy, __atomic_load_n(&pc_font_soft_shadow, __ATOMIC_RELAXED) != 0,
                    [&](s32 ox, s32 oy, bool shadow) { emit(q, ox, oy, shadow ? shadow_rgb : rgb, plane, false, 0); });
}

void colour_glyph(u32 u, u32 v, u32 w, u32 h, u32 plane, bool twice) {
  const u8 rgb[3] = {m.r.r, m.r.g, m.r.b};
  glyph(u, v, w, h, plane, twice, rgb);
}

// Cell `cell` of a small-glyph row at double size; numbers are 6 wide.
void small_glyph(u32 cell, u32 row, u32 width = 8) { colour_glyph(8 * (cell & 63), row, width, 8, 3, true); }
void digit_glyph(u32 cell) { small_glyph(cell, 752, 6); }

// The line height is kept in undoubled units: the default of 8 moves the pen down 16. The pen
// returns to line_x, the column set by the last absolute x or by a relative one without the keep
// bit.
void newline() {
  m.r.y = (s16)(m.r.y + 2 * FS.line_height);
  m.r.x = m.r.line_x;
}

// Brings a code to its cell number: 0xA1A1 gives 94 * 161 + 161 - 15295 = 0, the first cell. Later
// ranges subtract more, which moves their cells back towards the front of the sheets.
u32 kanji_bias(u32 first) {
  if (first < 0xA7) return 15295;
  if (first <= 0xAC) return 15331;
  if (first <= 0xAF) return 15765;
  if (first <= 0xCF) return 15953;
  return 15969;
}

void two_byte(u32 first, u32 second) {
  sFontRender &r = m.r;
  const u32 code = first << 8 | second;
  u8 rgb[3] = {r.r, r.g, r.b};
  if (u32 h = (u32)pc_buttons_glyph((int)code, rgb)) {
    // These lines split one cell number, 94 * high + low + 431, into column, row and plane. 94 is
    // -2 modulo 32, hence the 2 * high in the column, and 431 is 13 * 32 + 15, hence the 13 added
    // to the row.
    const u32 col = (h - 2 * ((h >> 8) & 15) + 15) & 31;
    const u32 row = (((((h & 255) + 94 * ((h >> 8) & 511) + 15) & 1023) >> 5) + 13) & 31;
    const u32 plane = (((h & 255) + 94 * ((h >> 8) & 4095) + 431) & 8191) >> 10;
    // The colour is taken from rgb, which pc_buttons_glyph was given to write to, and not from the
    // render state.
    glyph(20 * col, 24 * row, 20, 24, plane & 3, false, rgb);
    return;
  }
  if ((r.style & ZGL_FONT_STYLE_SMALL_KANA) &&
      ((first >= 0xA3 && first <= 0xA5) || code == 0xA1A6 || code == 0xA1BC || code == 0xA1DD)) {
    if (code == 0xA1BC) {
      colour_glyph(8 * 16, 744, 8, 8, 3, false);
    } else if (first == 0xA1) {
      colour_glyph(8 * 5, 744, 8, 8, 3, false);
    } else if (first == 0xA3) {
      // Second bytes of this row are the ASCII code plus 0x80, so the low six bits give the same
      // cell that small ASCII uses: 0xB0 and '0' both give 48.
      colour_glyph(8 * (second & 63), second >= 0xC0 ? 760 : 752, 8, 8, 3, false);
    } else if (second >= 0xA1 && second < 0xA1 + FONT_SMALL_KANA) {
      const u8 k = font_small_kana[second - 0xA1];
      colour_glyph(8 * (k & 63), first == 0xA4 ? 744 : 736, 8, 8, 3, false);
      // The mark is a cell of its own drawn after the base, so the pen moves on by another 8
      // texels.
      if (k & 0x40) colour_glyph(8 * 62, 744, 8, 8, 3, false);
      if (k & 0x80) colour_glyph(8 * 63, 744, 8, 8, 3, false);
    }
    return;
  }
  if (r.style & ZGL_FONT_STYLE_PROPORTIONAL) {
    const s32 idx = zglFontCheckProportional((s32)first, (s32)second);
    if (idx >= 0) {
      const u32 box = zglFontGetProportionalSize(idx);
      const u32 left = box & 255, right = box >> 8;
      const s32 band = idx >> 5;
      // Bands 0 and 1 are the sheet rows at 672 and 696, and higher bands count upwards from
      // there: band 2 is at 648 and band 5 at 672 - 96 = 576.
      const s32 row = band <= 1 ? band : 1 - band;
      // Both edges belong to the box, hence the + 1. A box whose right edge lies before its left
      // is drawn one texel wide.
      const u32 width = right >= left ? right - left + 1 : 1;
      colour_glyph(20 * (u32)(idx & 31) + left, (u32)(672 + 24 * row), width, 24, 3, false);
      return;
    }
  }
  // Cell number to place: 0xD1B5 gives 94 * 209 + 181 - 15969 = 3858, which is plane 3, row 24,
  // column 18.
  const u32 t = 94 * first + second - kanji_bias(first);
  colour_glyph(20 * (t & 31), 24 * ((t >> 5) & 31), 20, 24, (t >> 10) & 3, false);
}

// Number of code 17.
void number(u32 radix, u32 width, u32 value) {
  u8 cells[FONT_NUMBER_CELLS];
  const u32 n = font_number_cells(game, radix, width, value, cells);
  for (u32 i = 0; i < n; ++i) digit_glyph(cells[i]);
}

// Interprets one control code whose parameters start at `a`.
void control(u8 code, const u8 *a) {
  // Each case must read no more parameter bytes than zglFontGetSPcodeSize reports for its code,
  // since interpret checks the room and steps on by that size.
  sFontRender &r = m.r;
  switch (code) {
    case 1:
    case 2:
    // The code supplies the high part of x: code 2 with parameter 44 is 256 + 44 = 300. It also
    // sets the column that a newline returns to.
    case 3: r.x = r.line_x = (s16)((code - 1) * 256 + a[0]); break;
    case 4:
    case 5: r.y = (s16)((code - 4) * 256 + a[0]); break;
    case 6: r.depth = be24(a); break;
    case 8: {
      // Fields follow in the order of their mask bits, and absent ones take no bytes. Bits 1, 2
      // and 4 set x, y and depth, bits 8 and 16 move x and y by a signed amount, and bit 0x80
      // keeps the newline column as it was.
      const u8 mask = a[0];
      const u8 *f = a + 1;
      if (mask & 1) {
        r.x = (s16)be16(f);
        if (!(mask & 0x80)) r.line_x = r.x;
        f += 2;
      }
      if (mask & 2) {
        r.y = (s16)be16(f);
        f += 2;
      }
      if (mask & 4) {
        r.depth = be24(f);
        f += 3;
      }
      if (mask & 8) {
        r.x = (s16)(r.x + (s16)be16(f));
        if (!(mask & 0x80)) r.line_x = r.x;
        f += 2;
      }
      if (mask & 16) r.y = (s16)(r.y + (s16)be16(f));
      break;
    }
    // On to the next multiple of 64, and from a multiple to the one after: 70 and 64 both go to
    // 128.
    case 9: r.x = (s16)((r.x & ~63) + 64); break;
    case 10: newline(); break;
    case 11:
      r.shadow = 1;
      r.r = r.g = r.b = 128;
      r.alpha_sel = 0;
      r.alpha = 128;
      r.scale_x = r.scale_y = 16;
      r.style &= (u8)~7;
      FS.prop_default = 4;
      FS.wrap_width = 0;
      // The GS registers have to follow the state reset above, or the next glyph would still be
      // drawn with the old filter, test and blending.
      if (u32 *w = reserve(4)) {
        put_q(w, zgs::ad_tag(3).lo, zgs::ad_tag(3).hi);
        put_q(w, 0, zgs::TEX1_1);
        put_q(w, FONT_TEST_PLAIN, zgs::TEST_1);
        put_q(w, 0, zgs::ALPHA_1);
      }
      break;
    case 12:
      r.r = a[0];
      r.g = a[1];
      r.b = a[2];
      break;
    case 13:
      r.shadow = a[0];
      send_ad(zgs::TEST_1, test_for(a[0]));
      break;
    case 14:
      r.out_dx = (s8)a[0];
      r.out_dy = (s8)a[1];
      r.sr = a[2];
      r.sg = a[3];
      r.sb = a[4];
      break;
    case 15:
      r.alpha_sel = a[0];
      r.alpha_fix = a[1];
      r.alpha = a[2];
      send_ad(zgs::ALPHA_1, (u64)a[0] | (u64)a[1] << 32);
      break;
    case 16: {
      u8 cells[FONT_NUMBER_CELLS];
      const u32 n = font_hex_cells(a[0], be32(a + 1), cells);
      for (u32 i = 0; i < n; ++i) digit_glyph(cells[i]);
      break;
    }
    case 17: number(a[0], a[1], be32(a + 2)); break;
    case 18:
      r.scale_x = a[0];
      r.scale_y = a[1];
      // At full size each texel meets one pixel and needs no filter; other scales are smoothed.
      send_ad(zgs::TEX1_1, a[0] == 16 && a[1] == 16 ? 0 : TEX1_BILINEAR);
      break;
    case 19: send_ad(zgs::CLAMP_1, font_clamp(game, a[0], a[1])); break;
    case 21: {
      const u8 n = a[0], sub = a[1];
      // The first byte counts those after it, the selector included: 2, 1, 12 sets a line height
      // of 12, and 3, 3 is followed by a two-byte wrap width. Other pairs change nothing.
      if (n == 2 && sub == 1) FS.line_height = a[2];
      if (n == 2 && sub == 2) FS.prop_default = a[2];
      if (n == 3 && sub == 3) FS.wrap_width = be16(a + 2);
      if (n == 2 && sub == 4) FS.fixed_pitch = a[2];
      if (n == 2 && sub == 5) FS.slant = a[2];
      break;
    }
    case 23: {
      const u32 index = be24(a), arg = be32(a + 3);
      // The flag is cleared before the call so that a reload done by the function can set it
      // again. A function that changes the texture register has to reload through this state, or
      // the next glyph of the same plane is drawn without a new TEX0.
      r.style &= (u8)~ZGL_FONT_STYLE_RELOAD;
      if (const void *f = font_ref_at(FONT_REF_CALL, index)) ((ZglFontExtFunc)f)(&r, arg);
      break;
    }
    case 24:
      if (a[0])
        r.style |= ZGL_FONT_STYLE_SMALL_KANA;
      else
        r.style &= (u8)~ZGL_FONT_STYLE_SMALL_KANA;
      break;
    // Replaces the two style bits that zglFontGetStringWidth2 keeps as FS.measure when it meets
    // the same code.
    case 25: r.style = (u8)((r.style & ~6) | (a[0] & 3) << 1); break;
    case 27: small_glyph(a[0] & 63, a[0] >= 64 ? 760 : 752); break;
    default: break;
  }
}

// The bytes of text at `t` up to and with its terminator.
const u8 *text_end(const u8 *t) { return t + text_length(t) + 1; }

void interpret(const u8 *text, const u8 *end) {
  sFontRender &r = m.r;
  const char *shown = pc_buttons_text((const char *)text);
  const u8 *p = (const u8 *)shown;
  // The button lookup may hand back another string, and the end of the queued bytes says nothing
  // about that one.
  if (p != text) end = text_end(p);
  while (p < end && *p) {
    const u8 c = *p;
    if (c < 32) {
      const int size = zglFontGetSPcodeSize(c, p);
      const u32 n = size > 0 ? (u32)size : 0;
      // The code, its parameters and at least a terminator must fit before the end; otherwise the
      // rest of the text is dropped.
      if ((u32)(end - p) < 1 + n + 1) break;
      control(c, p + 1);
      p += 1 + n;
      continue;
    }
    if (c == ' ' && FS.wrap_width >= 1) {
      const s32 w = zglFontGetStringWidth2((const char *)p + 1, 1);
      // Looks ahead over the next word: with a wrap width of 200, a pen 180 into the line and a
      // word of 32, 212 is too wide. The line then breaks and the space itself is not drawn.
      if (r.x + w - r.line_x > (s32)FS.wrap_width) {
        newline();
        ++p;
        continue;
      }
    }
    if (c >= 0x80 && c <= 0x9F) {
      small_glyph(63, 760);
      ++p;
      continue;
    }
    if (c >= 0xA0) {
      // A two-byte character needs both bytes and a terminator after them.
      if (end - p < 3 || !p[1]) break;
      two_byte(c, p[1]);
      p += 2;
      continue;
    }
    if (!(r.style & ZGL_FONT_STYLE_ASCII_EUC)) {
      // The low six bits are the column and bit 6 picks the row: '0' is cell 48 at 752, 'A' is
      // cell 1 at 760.
      small_glyph(c & 63, c < 0x40 ? 752 : 760);
      ++p;
      continue;
    }
    const u8 *q = p + 1;
    // An escape such as #41 uses up more than one character, so the lookup moves q and the text
    // goes on from there.
    const u32 e = zglFontAscii2Euc(c, &q);
    if (q >= end) break;
    two_byte(e >> 8, e & 255);
    p = q;
  }
}

// The sheets go to the VIF just as they lie in the image, so their own headers are run as
// commands. The first quadword must be three empty codes and a DIRECT over the rest, the second an
// IMAGE tag for exactly the texels.
bool sheets_valid() {
  for (u32 s = 0; s < 2; ++s) {
    const u32 *w = (const u32 *)(font_image + s * ZGL_FONT_SHEET_PACKET_BYTES);
    const u64 tag = (u64)w[4] | (u64)w[5] << 32;
    if (w[0] || w[1] || w[2] || w[3] != vif_code(VIF_CMD_DIRECT, 0, SHEET_QWC - 1) ||
        gif_tag_flg(tag) != GIF_FLG_IMAGE || gif_tag_nloop(tag) != SHEET_TEXEL_QWC)
      return false;
  }
  return true;
}

// Puts a reference into the packet, not a copy: the data has to stay in place and unchanged until
// the transfer is over. The sheets bring their own DIRECT code, the set-up blocks and palettes
// need one added.
void ref(const void *data, u32 qwc, bool direct) {
  sceVif1PkRef(&pk(), data, qwc, 0, direct ? vif_code(VIF_CMD_DIRECT, 0, qwc) : 0, 0);
}

}  // namespace

extern "C" {

int zglFontGetSPcodeSize(int code, const u8 *text) { return font_spcode_size(game, code, text); }

void zglFontInitial(void) {
  FS.image = font_image;
  FS.win_tex = window_tex_addr ? window_tex_addr(0) : window_tex_empty;
  // 255 means no font; it must be set before the load, which leaves it in place when it fails.
  FS.loaded = 255;
  zglFontLoad(1, 0);
  if (window_tex_load) window_tex_load(FS.win_tex, 0);
  queue_reset();
  FS.flags = ZGL_FONT_PRINT | ZGL_FONT_CLIP;
  FS.line_height = 8;
  FS.prop_default = 4;
  FS.debug_mode = 0;
  FS.fixed_pitch = 0;
  FS.slant = 0;
  FS.wrap_width = 0;
}

// Returns the number loaded before the call, or -1 for none, on failure as well as on success. Any
// number other than 0 selects font 1.
s32 zglFontLoad(s32 number, s32 flags) {
  const s32 previous = FS.loaded == 255 ? -1 : FS.loaded;
  char name[16];
  strcpy(name, number == 0 ? "data\\font0.tex" : "data\\font1.tex");
  FS.image = font_image;
  const s32 size = zglCdGetFileSize(name);
  // The size is checked first because the read goes straight into the fixed image buffer.
  if (size < 0 || (u32)size > ZGL_FONT_IMAGE_BYTES) {
    pc_log("font: %s %s: the font is not loaded", name, size < 0 ? "is missing" : "is larger than its 493,568 bytes");
    return previous;
  }
  // A non-zero flags value is itself the completion callback of an asynchronous read. FS.loaded
  // then changes as soon as the read is accepted, not when it ends.
  const s32 r = flags ? zglCdReadFile(name, font_image, ZGL_CD_ASYNC, (ZglCdCallback)(intptr_t)flags)
                      : zglCdReadFile(name, font_image, 0, (ZglCdCallback)(intptr_t)1);
  if (r < 0) {
    pc_log("font: %s could not be read (%d)", name, r);
    return previous;
  }
  FS.loaded = (u8)(number == 0 ? 0 : 1);
  m.sheets_told = false;
  return previous;
}

u8 *zglFontGetLoadAddress(void) { return font_image; }

// The debug bit cannot be set here, and a call clears it; zglFontDebugMode is what turns it on.
void zglFontSetFlags(u32 flags) { FS.flags = (u16)(flags & ~(u32)ZGL_FONT_DEBUG); }

u32 zglFontGetFlags(void) { return FS.flags; }

void zglFontDebugMode(s32 mode) {
  FS.debug_mode = (u8)mode;
  if (mode)
    FS.flags |= ZGL_FONT_DEBUG;
  else
    FS.flags &= (u16)~ZGL_FONT_DEBUG;
}

u8 *zglFontPrint(s32 x, s32 y, u32 target, const char *text) {
  // Room for a code 8 with mask, x, y and depth: 1 + 1 + 2 + 2 + 3 bytes.
  u8 head[9];
  const u32 n = position_codes(head, x, y, target & 0xFFFFFF);
  return queue_block(target, head, n, (const u8 *)text, text ? text_length((const u8 *)text) : 0);
}

u8 *zglFontPrintf(s32 x, s32 y, u32 target, const char *format, ...) {
  if (!(FS.flags & ZGL_FONT_PRINT) || !format) return nullptr;
  // The static buffer is shared by all calls, so two of these prints must not run at the same
  // time.
  static u8 text[ZGL_FONT_BLOCK_BYTES];
  FontExpander e{text, 0, sizeof text, false};
  va_list ap;
  va_start(ap, format);
  expand(e, format, ap);
  va_end(ap);
  if (e.over) {
    pc_log("font: a formatted print longer than the queue is dropped");
    return nullptr;
  }
  u8 head[9];
  const u32 n = position_codes(head, x, y, target & 0xFFFFFF);
  return queue_block(target, head, n, text, e.n);
}

// Without position codes the text starts at the pen, colour and style left by the block drawn
// before it, since the flush resets the render state once and not per block.
u8 *zglFontPrintDirectOT(u32 target, const char *text) {
  return queue_block(target, nullptr, 0, (const u8 *)text, text ? text_length((const u8 *)text) : 0);
}

u8 *zglFontPrintDirect(const char *text) { return zglFontPrintDirectOT(0, text); }

s32 zgl_font_ext_index(ZglFontExtFunc function) { return font_ref_index(FONT_REF_CALL, (const void *)function); }

u8 *zglFontPrintExtFunc(u32 target, u32 argument, ZglFontExtFunc function) {
  if (!(FS.flags & ZGL_FONT_PRINT) || !function) return nullptr;
  const s32 found = zgl_font_ext_index(function);
  if (found < 0) return nullptr;
  const u32 index = (u32)found;
  // The text carries an index instead of a pointer: three bytes of index and four of argument,
  // high byte first, as code 23 reads them back.
  const u8 code[8] = {23, (u8)(index >> 16), (u8)(index >> 8), (u8)index, (u8)(argument >> 24),
                      (u8)(argument >> 16), (u8)(argument >> 8), (u8)argument};
  return queue_block(target, code, sizeof code, nullptr, 0);
}

void zglFontDebugPrintf(s32 x, s32 y, const char *format, ...) {
  const u16 both = ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  if ((FS.flags & both) != both || !format) return;
  static u8 text[ZGL_FONT_BLOCK_BYTES];
  FontExpander e{text, 0, sizeof text, false};
  // Code 11 leads the text so that colours, scale or shadow from earlier blocks do not carry over
  // into the read-out.
  e.byte(11);
  va_list ap;
  va_start(ap, format);
  expand(e, format, ap);
  va_end(ap);
  if (e.over) return;
  u8 head[9];
  const u32 n = position_codes(head, 2 * x, 2 * y, 0xFFFFFF);
  queue_block(15u << 24, head, n, text, e.n);
}

void zglFontDebugHex(s32 x, s32 y, u32 value, s32 digits) {
  const u16 both = ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  if ((FS.flags & both) != both) return;
  // Code 11 resets the style, then code 16 takes its digit parameter, one less than the number of
  // digits, and the value with the high byte first.
  const u8 body[7] = {11, 16, (u8)(digits - 1), (u8)(value >> 24), (u8)(value >> 16), (u8)(value >> 8), (u8)value};
  u8 head[9];
  const u32 n = position_codes(head, 2 * x, 2 * y, 0xFFFFFF);
  queue_block(15u << 24, head, n, body, sizeof body);
}

void zglFontReloadTexture(sFontRender *state, s32 mode) {
  if (!state || !state->packet) return;
  sFontRender &r = *state;
  ZglPacket *const saved = m.r.packet;
  // The drawing helpers work on m.r, so the caller's packet is lent to it for the length of the
  // call.
  m.r.packet = r.packet;
  // References cannot go inside an open DIRECTHL block, so it is closed here and a new one opened
  // after them.
  close_direct();
  r.style |= ZGL_FONT_STYLE_RELOAD;
  if (mode == 1) {
    if (FS.loaded != 255 && FS.image && sheets_valid()) {
      // The button pictures are written into the second sheet's texels, past its two header
      // quadwords, before the sheet is referenced.
      pc_buttons_patch_font((u32 *)(font_image + ZGL_FONT_SHEET_PACKET_BYTES + 32));
      // Room for the five references is checked in one go, so the upload is put in whole or left
      // out. Each set-up must come right before the sheet whose destination it gives.
      if (zgl_packet_fits(r.packet, 5 * 16)) {
        ref(&sheet0_setup, 5, true);
        ref(font_image, SHEET_QWC, false);
        ref(&palette, 14, true);
        ref(&sheet1_setup, 5, true);
        ref(font_image + ZGL_FONT_SHEET_PACKET_BYTES, SHEET_QWC, false);
      }
    }
  } else if (mode == 2) {
    zgl_packet_texture_trans_at(FS.win_tex, 0xF0000);
  }
  if (zgl_packet_fits(r.packet, 2 * 16)) {
    ref(&draw_setup, 5, true);
    // The test has to match the shadow mode in force, because a reload can come in the middle of a
    // text.
    ref(test_for(r.shadow) == FONT_TEST_ALPHA ? &depth_alpha_test : &depth_plain, 5, true);
  }
  open_direct();
  // The set-up above leaves blending off; the text blends by its own selector.
  send_ad(zgs::ALPHA_1, (u64)r.alpha_sel | (u64)r.alpha_fix << 32);
  m.r.packet = saved;
}

void zglFontFlush(void) {
  sFontRender &r = m.r;
  r = sFontRender{};
  r.packet = zglPacketGetCurrent();
  r.depth = 0xFFFFFF;
  r.ofs_x = SCREEN_X;
  r.ofs_y = SCREEN_Y;
  r.r = r.g = r.b = 127;
  r.shadow = 1;
  // Matches none of the planes 0 to 3, so the first glyph writes its texture register.
  r.plane = 255;
  r.out_dx = r.out_dy = 1;
  r.alpha_sel = 0x44;
  r.alpha = 128;
  r.scale_x = r.scale_y = 16;
  // The queue is emptied even when nothing can be drawn, or the prints of later frames would pile
  // up in it.
  if (!FS.write || !FS.image || FS.loaded == 255) {
    // No font yet: nothing to draw with.
    queue_reset();
    return;
  }
  if (!sheets_valid()) {
    if (!m.sheets_told) pc_log("font: the loaded font's sheets are not image transfers: no text is drawn");
    m.sheets_told = true;
    queue_reset();
    return;
  }
  zglFontReloadTexture(&r, 1);
  const u32 used = (u32)(FS.write - fontPrintQueueBuffer);
  for (u32 list = 0; list < ZGL_FONT_LISTS; ++list) {
    for (u32 b = font_queue_first(game, list); b; b = font_queue_next(game, b)) {
      // The text starts two bytes into its block, and the bytes in use when drawing began bound
      // the reading.
      interpret(fontPrintQueueBuffer + b + 2, fontPrintQueueBuffer + used);
      // A function called from the text may leave the state without a packet; the current one is
      // then taken for the blocks that follow.
      r.packet = r.packet ? r.packet : zglPacketGetCurrent();
    }
  }
  send_ad(zgs::TEXFLUSH, 0);
  close_direct();
  queue_reset();
}

s32 zglFontGetStringWidth(const char *text) { return zglFontGetStringWidth2(text, 0); }

// Mode 0 measures up to a newline, mode 1 stops at a space too, and mode 2 at a space or a slash.
// The first byte never ends the measure. Widths are at full scale: code 18 is stepped over without
// effect.
s32 zglFontGetStringWidth2(const char *text, s32 mode) {
  if (!text) return 0;
  const u8 *p = (const u8 *)pc_buttons_text(text);
  s32 width = 0;
  bool small = false;
  for (bool first = true; *p; first = false) {
    const u8 c = *p;
    if (!first && (c == 10 || (mode >= 1 && c == ' ') || (mode == 2 && c == '/'))) break;
    if (c < 32) {
      const int size = zglFontGetSPcodeSize(c, p);
      if (c == 24) small = p[1] != 0;
      // Settings met in the text are stored in FS and stay after the call, so they also affect
      // later measures.
      if (c == 25) FS.measure = p[1] & 3;
      if (c == 21 && p[1] == 2 && p[2] == 2) FS.prop_default = p[3];
      if (c == 21 && p[1] == 2 && p[2] == 4) FS.fixed_pitch = p[3];
      p += 1 + (size > 0 ? size : 0);
      continue;
    }
    u32 hi, lo;
    if (c >= 0x80 && c <= 0x9F) {
      width += 16;
      ++p;
      continue;
    }
    if (c < 0x80) {
      if (!(FS.measure & 2)) {
        width += 16;
        ++p;
        continue;
      }
      const u8 *q = p + 1;
      const u32 e = zglFontAscii2Euc(c, &q);
      hi = e >> 8, lo = e & 255;
      p = q;
    } else {
      if (!p[1]) break;
      hi = c, lo = p[1];
      p += 2;
    }
    if (small && hi >= 0xA3 && hi <= 0xA5) {
      width += 8;
      continue;
    }
    if (FS.measure & 1) {
      const s32 idx = zglFontCheckProportional((s32)hi, (s32)lo);
      if (idx >= 0) {
        const u32 box = zglFontGetProportionalSize(idx);
        // Right edge less left edge plus one, the same width that two_byte draws.
        width += (s32)(box >> 8) - (s32)(box & 255) + 1;
        continue;
      }
    }
    width += 20;
  }
  return width;
}

s32 zglFontCheckProportional(s32 first, s32 second) {
  const u32 code = (u32)first << 8 | (u32)second;
  switch (code) {
    case 0xA7A1: return 64;
    case 0xA7A3: return 65;
    case 0xA7A6: return 66;
    case 0xA1A1: return 37;
    case 0xA1A5: return 10;
    default: break;
  }
  if (first == 0xA3) {
    // Digits become 0 to 9, capitals 11 to 36 and small letters 38 to 63: 0xA3C1 is 10 + 1 = 11.
    // The gaps at 10 and 37 belong to 0xA1A5 and 0xA1A1 above.
    const s32 base = second < 0xC0 ? -16 : second < 0xE0 ? 10 : 37;
    return base + (second & 31);
  }
  if (first < 0xD0) return -1;
  // Gives back the byte of a # escape: #41 is coded 0xD1A4, and 94 * 209 + 164 - 19745 = 65. Then
  // 65 >> 5 is 2, its inverted low bits are 5, and the index is 32 * 5 + 1 = 161.
  const s32 mm = 94 * first + second - 19745;
  const u16 c = (u16)~(u16)(mm >> 5);
  u32 k = c & 7;
  // Swaps bands 0 and 1, the two whose sheet rows run downwards in two_byte.
  if (((c >> 1) & 3) == 0) k ^= 1;
  return (s32)(32 * k + ((u32)mm & 31));
}

u32 zglFontGetProportionalSize(s32 index) {
  u32 left = 0, right = FS.prop_default;
  if (index >= 0 && (u32)index < BOX_ENTRIES) {
    u16 e;
    memcpy(&e, font_image + ZGL_FONT_BOX_TABLE + 2 * index, 2);
    // An entry holds left + 1 and right - 1, so a zero low byte can mean no entry: 0x0C04 is left
    // 3, right 13, a width of 11.
    if (e & 255) {
      left = (e & 255) - 1u;
      right = (e >> 8) + 1u;
    }
  }
  if (FS.fixed_pitch) {
    // Centres a span of 10 texels on the box and keeps it inside the 20 wide cell: a box from 3 to
    // 13 gives 8 - 5 = 3, so 3 to 12.
    s32 c = (s32)(left + right) / 2 - 5;
    c = c < 0 ? 0 : c > 10 ? 10 : c;
    left = (u32)c;
    right = (u32)c + 9;
  }
  return (right & 255) << 8 | (left & 255);
}

// Moves *text on only when a # escape used characters from it. A # without two hex digits after it
// falls through to the punctuation table.
u32 zglFontAscii2Euc(s32 c, const u8 **text) {
  auto hex = [](u8 h) -> int {
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    return -1;
  };
  if (c == '#' && text && *text) {
    const u8 *t = *text;
    if (t[0] == '#') {
      *text = t + 1;
      return 0xD1E5;
    }
    if (t[0] && hex(t[0]) >= 0 && hex(t[1]) >= 0) {
      // The 32 added puts byte 0 at 0xD0C1, for which zglFontCheckProportional computes 0. #41
      // gives 65 + 32 = 97, so 0xD0 + 1 and 0xA1 + 3.
      const u32 k = (u32)(hex(t[0]) * 16 + hex(t[1])) + 32;
      *text = t + 2;
      return (0xD0 + k / 94) << 8 | (0xA1 + k % 94);
    }
  }
  if (c == ' ' || c == 0x7F || c < 32 || c > 0x7F) return 0xA1A1;
  if (c >= '0' && c <= '9') return 0xA3B0 + (u32)(c - '0');
  if (c >= 'A' && c <= 'Z') return 0xA3C1 + (u32)(c - 'A');
  if (c >= 'a' && c <= 'z') return 0xA3E1 + (u32)(c - 'a');
  for (const Punct &p : punctuation)
    if (p.c == c) return p.euc;
  return 0xA1A1;
}

}  // extern "C"

// Has to be called before zglFontInitial, which asks for the address and runs the loader.
void zglFontSetWindowTexture(void *(*addr)(s32 n), void (*load)(void *area, s32 mode)) {
  window_tex_addr = addr;
  window_tex_load = load;
}

// Leaves FS.loaded and the image bytes alone, so a font that is already loaded stays in use.
void zgl_font_reset_for_tests(void) {
  FS.image = font_image;
  FS.win_tex = window_tex_empty;
  queue_reset();
  FS.flags = ZGL_FONT_PRINT | ZGL_FONT_CLIP;
  FS.line_height = 8;
  FS.prop_default = 4;
  FS.debug_mode = FS.fixed_pitch = FS.slant = 0;
  FS.wrap_width = 0;
  font_refs_reset();
  m.sheets_told = false;
}
