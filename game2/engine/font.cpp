// The font's flush: the font file's texture and CLUTs sent every frame, the
// queued command strings interpreted into glyph sprites with their shadow,
// outline, bold and italic passes, the character codes mapped to glyph
// cells, and the font files' loading.
#include <cstring>

#include "common/engine/memory.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font_internal.h"
#include "game2/engine/render.h"
#include "platform/console/display.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

extern "C" {
// The DMA chain refers to this buffer in place, so it must be quadword aligned and must not be
// overwritten while a packet that refers to it is still to be sent.
alignas(16) u8 fontTextureBuffer[ZGL_FONT2_FILE_BYTES];
}

namespace {

// The same offset that normal_env writes to XYOFFSET_1, in whole pixels: 16 * 1792 = 0x7000 and 16
// * 1824 = 0x7200. Change one and the other must follow, or text shifts on the screen.
constexpr s16 ORIGIN_X = 1792, ORIGIN_Y = 1824;
constexpr u32 TRANSFER_BYTES = 16 * ZGL_FONT2_TRANSFER_QWC;
// The transfer less its VIF quadword and its IMAGE tag: 15360 quadwords, which is 320 x 192 texels
// of 4 bytes.
constexpr u32 TEXEL_QWC = ZGL_FONT2_TRANSFER_QWC - 2;
constexpr u32 UNKNOWN_GLYPH = 127;
constexpr u32 PROPORTIONAL_LAST = 383;
constexpr u32 SCANMSK = 0x22;
constexpr u32 LOAD_PIECE = 0x10000;  // sectors read at a time into console memory
constexpr u64 ZBUF_24 = 0x31000000;
constexpr u32 SPRITE_PRIM = zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST;   // 0x156
constexpr u32 STRIP_PRIM = zgs::PRIM_TRISTRIP | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST;  // 0x154
// Four bits for each register in the order the quadwords follow the tag: texture, colour, then a
// UV and position pair for each corner. The strip adds two more pairs. The order must match what
// zglFontFlushSub and send_sprite write.
constexpr u64 SPRITE_REGS =
    (u64)zgs::TEX0_1 | GIF_REG_RGBAQ << 4 | GIF_REG_UV << 8 | GIF_REG_XYZ2 << 12 | GIF_REG_UV << 16 | GIF_REG_XYZ2 << 20;
constexpr u64 STRIP_REGS = SPRITE_REGS | (u64)GIF_REG_UV << 24 | (u64)GIF_REG_XYZ2 << 28 | (u64)GIF_REG_UV << 32 |
                           (u64)GIF_REG_XYZ2 << 36;
// Nesting of code-22 strings: a string that names itself ends here.
constexpr u32 MOST_NESTED = 4;

// The packets the texture reload references.
struct alignas(16) Upload {
  u128 q[6];
};
// The texels go up as 32-bit pixels, 320 wide, but zglFontFlushSub samples the same memory as
// 4-bit texels. The 320 x 192 upload thus holds 640 x 768 glyph texels, 32 cells of 20 texels
// across.
const Upload upload = {{zgs::ad_tag(5), zgs::ad(zgs::TEXFLUSH, 0),
                        zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, ZGL_FONT2_TEXTURE_BLOCK, 5, 0)),
                        zgs::ad(zgs::TRXPOS, 0), zgs::ad(zgs::TRXREG, zgs::trxreg(320, 192)),
                        zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL)}};

struct alignas(16) ClutUpload {
  u128 q[14];
};
ClutUpload make_clut() {
  ClutUpload c{};
  font_clut_upload(c.q, ZGL_FONT2_CLUT_BLOCK, 5);
  return c;
}
const ClutUpload clut = make_clut();

// Room for a tag and seven writes. Shorter lists leave the tail unused, so the count given to ref
// must be the tag's count plus one.
struct alignas(16) Env {
  u128 q[8];
};
const Env draw_setup = {{zgs::ad_tag(7), zgs::ad(zgs::TEXFLUSH, 0), zgs::ad(zgs::ALPHA_1, 0), zgs::ad(zgs::TEX1_1, 0),
                         zgs::ad(zgs::CLAMP_1, 5), zgs::ad(zgs::ZBUF_1, ZBUF_24), zgs::ad(zgs::PABE, 0),
                         zgs::ad(zgs::FBA_1, 0)}};
// The debug mode's small frame (two, by the frame counter's parity) and the
// normal environment after it.
Env small_frame[2];
const Env normal_env = {{zgs::ad_tag(5), zgs::ad(zgs::XYOFFSET_1, zgs::xyoffset(0x7000, 0x7200)),
                         zgs::ad(zgs::SCISSOR_1, zgs::scissor(0, 511, 0, 447)), zgs::ad(zgs::ZBUF_1, ZBUF_24),
                         zgs::ad(zgs::TEST_1, FONT_TEST_PLAIN), zgs::ad(zgs::FRAME_1, zgs::frame(0x70, 8, 0))}};

// The two frames are 320 x 224 and lie 35 pages apart, since 320 * 224 pixels of 32 bits fill 35
// pages of 2048 pixels. With mode 1 they start at pages 1 and 36. Bit 32 of ZBUF_1 masks depth
// writes and the test value lets every depth pass, so these frames leave the depth buffer alone.
void set_small_frames(u32 mode) {
  for (u32 odd = 0; odd < 2; ++odd)
    small_frame[odd] = {{zgs::ad_tag(6), zgs::ad(zgs::FRAME_1, zgs::frame(odd ? mode : 35 + mode, 5, 0)),
                         zgs::ad(zgs::XYOFFSET_1, 0), zgs::ad(zgs::SCISSOR_1, zgs::scissor(0, 319, 0, 223)),
                         zgs::ad(zgs::ZBUF_1, ZBUF_24 | 1ull << 32), zgs::ad(zgs::TEST_1, 0x30000),
                         zgs::ad(SCANMSK, 0)}};
}

struct FontModule {
  FontDrawState state;
  // zglFontFlushSub and zglFontFlushSubCRLF take no state argument and work on this one, so it
  // must name the right state before either is called. interpret sets and restores it.
  FontDrawState *cur = &state;  // the state being interpreted
  // The bound for anything taken from fontTextureBuffer: bytes beyond it may be left from an
  // earlier load.
  u32 bytes_read;
  bool upload_told;
  bool short_told;
};
FontModule m;

const char FONT_NAMES[2][9] = {"font0.us", "font1.us"};

// The file brings its own VIF code and GIF tag, and they enter the DMA chain as they are, so a
// wrong count would make the hardware take later packet data for texels. The first quadword must
// be three zero words and a DIRECT code for 15361 quadwords, the second an IMAGE tag for 15360.
bool upload_valid() {
  if (m.bytes_read < TRANSFER_BYTES) return false;
  u32 w[6];
  memcpy(w, fontTextureBuffer, sizeof w);
  const u64 tag = (u64)w[4] | (u64)w[5] << 32;
  return w[0] == 0 && w[1] == 0 && w[2] == 0 && w[3] == vif_code(VIF_CMD_DIRECT, 0, ZGL_FONT2_TRANSFER_QWC - 1) &&
         gif_tag_flg(tag) == GIF_FLG_IMAGE && gif_tag_nloop(tag) == TEXEL_QWC;
}

// With `direct` set, the tag carries a DIRECT code for the data. Without it the data must begin
// with its own VIF code, as the font file does.
void ref(FontDrawState *s, const void *data, u32 qwc, bool direct) {
  sceVif1PkRef(&s->packet->pk, data, qwc, 0, direct ? vif_code(VIF_CMD_DIRECT, 0, qwc) : 0, 0);
}

// Room in the open DIRECT transfer for `qwc` quadwords.
u32 *reserve(FontDrawState *s, u32 qwc) {
  Vif1Pk &k = s->packet->pk;
  // A DIRECT code counts its quadwords in 16 bits. When the open transfer would pass 0xFFFF it is
  // closed here, and the open on the next line starts a new one. Positions are in words, hence the
  // division by 4.
  if (k.dma_tag && k.vif_code && (u32)(k.pos - (k.vif_code + 1)) / 4 + qwc > 0xFFFF) zgl_font2_direct_close(s);
  if (!zgl_font2_direct_open(s) || !zgl_packet_room(s->packet, 16 * qwc)) return nullptr;
  u32 *at = k.pos;
  // The space is claimed before it is filled, so a caller that gets a pointer must write all `qwc`
  // quadwords. A null return means the glyph is dropped.
  k.pos += 4 * qwc;
  return at;
}

void put(u128 &q, u32 a, u32 b, u32 c, u32 d) {
  const u32 w[4] = {a, b, c, d};
  memcpy(&q, w, 16);
}

// The sprite packet of the state moved by (ox, oy) pixels, its depth
// lowered by dz, in the colour `rgb`, written into the packet.
void send_sprite(FontDrawState *s, bool strip, s32 ox, s32 oy, const u8 *rgb, u32 dz) {
  const u32 qwc = strip ? 11 : 7;
  u32 *at = reserve(s, qwc);
  if (!at) return;
  memcpy(at, s->spritePacket, 16 * qwc);
  // Words 8-11 are the third quadword, the colour, which zglFontFlushSub leaves unset in
  // spritePacket. Filling it in the copy lets one stored sprite serve passes of different colours.
  at[8] = rgb[0], at[9] = rgb[1], at[10] = rgb[2], at[11] = s->vertexAlpha;
  if (!ox && !oy && !dz) return;
  // Corner positions are quadwords 4, 6, 8 and 10, each after its UV. Offsets are in pixels and
  // positions in 1/16 pixel, so ox = 1 adds 16.
  for (u32 v = 0; v < (strip ? 4u : 2u); ++v) {
    u32 *w = at + 4 * (4 + 2 * v);
    w[0] = (w[0] + (u32)(16 * ox)) & 0xFFFF;
    w[1] = (w[1] + (u32)(16 * oy)) & 0xFFFF;
    w[2] -= dz;
  }
}

void two_byte(FontDrawState *s, u32 lead, u32 trail) {
  // The small style packs a cell into one word: bits 0-15 the texture row times 16, bits 23-28 the
  // column, bit 29 a mark to draw after it, bit 30 which of the two mark cells. The mark is a
  // glyph of its own, 5 texels wide, and moves the pen too.
  if (s->style & ZGL_FONT_STYLE_SMALL) {
    const u32 cell = zglFontGetDebugCell(lead, trail);
    zglFontFlushSub(16 * 8 * ((cell >> 23) & 63), cell & 0xFFFF, 0x0808, 0x20);
    if (cell & (1u << 29)) zglFontFlushSub(16 * 8 * ((cell & (1u << 30)) ? 63 : 62), 16 * 744, 0x0508, 0x20);
    return;
  }
  const u32 index = zglFontGetGlyphIndex(lead, trail);
  // Only indices 0-383 have width entries. The cell is cut to its used columns, and the pen then
  // moves by that width. Index 33 with columns 6 to 15 gives u = 16 * (20 + 6) = 416, v = 16 *
  // (432 + 24) = 7296 and a width of 10.
  if ((s->style & ZGL_FONT_STYLE_PROPORTIONAL) && index <= PROPORTIONAL_LAST) {
    const u32 size = zglFontGetProportionalSize(index);
    const u32 left = size & 255, right = size >> 8;
    const u32 w = right >= left ? right - left + 1 : 1;
    zglFontFlushSub(16 * (20 * (index & 31) + left), 16 * (432 + 24 * ((index >> 5) & 15)), (w & 255) << 8 | 24, 0);
    return;
  }
  // Cells are 20 x 24 texels, 32 to a row, of which 19 columns are drawn. Index bits 10 and up
  // become the flags, whose bit 0 picks the palette: index 1024 uses the texels of index 0 with
  // the second CLUT. The mask of 7 keeps them clear of the 0x10 and 0x20 flags.
  zglFontFlushSub(320 * (index & 31), 384 * ((index >> 5) & 31), 19 << 8 | 24, (index >> 10) & 7);
}

void ascii(FontDrawState *s, u8 c) {
  if (s->style & ZGL_FONT_STYLE_FULL_WIDTH) {
    const u32 e = zglFontAscii2Euc(c);
    two_byte(s, e >> 8, e & 255);
  } else {
    // Codes 32-63 lie in texel row 752 and 64-127 in row 760, so 'A' (65) is column 1 of row 760.
    zgl_font2_small_cell(c & 63, c < 64 ? 752 : 760);
  }
}

void cells(const u8 *c, u32 n) {
  for (u32 i = 0; i < n; ++i) zglFontFlushSubHex(c[i]);
}

void interpret(FontDrawState *s, const u8 *p, const u8 *end, u32 depth);

// `a` points just past the code byte. interpret has already checked that the operands lie inside
// the queue, so the cases read them without a test of their own.
void control(FontDrawState *s, u8 code, const u8 *a, u32 depth) {
  PcFontState &f = pcFontState;
  switch (code) {
    // The code itself carries the high part of the position: code 2 with operand 10 gives x = 266.
    // Setting x also sets where the next line starts.
    case 1:
    case 2:
    case 3: s->x = s->lineStartX = (s16)((code - 1) * 256 + a[0]); break;
    case 4:
    case 5: s->y = (s16)((code - 4) * 256 + a[0]); break;
    case 6: s->z = font_be24(a); break;
    // The mask tells which operands follow, always in the order x, y, z, relative x, relative y,
    // so `q` must step past each one present before the next is read. Bit 0x80 moves the pen
    // without moving the line start.
    case 8: {
      const u8 mask = a[0];
      const u8 *q = a + 1;
      if (mask & 1) {
        s->x = (s16)font_be16(q);
        if (!(mask & 0x80)) s->lineStartX = s->x;
        q += 2;
      }
      if (mask & 2) {
        s->y = (s16)font_be16(q);
        q += 2;
      }
      if (mask & 4) {
        s->z = font_be24(q);
        q += 3;
      }
      if (mask & 8) {
        s->x = (s16)(s->x + (s16)font_be16(q));
        if (!(mask & 0x80)) s->lineStartX = s->x;
        q += 2;
      }
      if (mask & 16) s->y = (s16)(s->y + (s16)font_be16(q));
      break;
    }
    // The next multiple of 64 strictly to the right: 70 goes to 128, and so does 64.
    case 9: s->x = (s16)((s->x & ~63) + 64); break;
    case 10: zglFontFlushSubCRLF(); break;
    case 11:
      zgl_font2_reset_style(s);
      // In debug mode only the state is reset, and the GS registers keep what they hold. The three
      // writes go out together or, without room, not at all.
      if (!f.debugMode)
        if (u128 *q = zglFontAllocGifPacket(s, 3)) {
          q[0] = zgs::ad(zgs::TEX1_1, 0);
          q[1] = zgs::ad(zgs::TEST_1, FONT_TEST_PLAIN);
          q[2] = zgs::ad(zgs::ALPHA_1, 0);
        }
      break;
    case 12:
      s->r = a[0];
      s->g = a[1];
      s->b = a[2];
      break;
    // The mode is needed twice: the depth and alpha test is set here for the sprites to come, and
    // zglFontFlushSub reads it for the extra passes of each glyph.
    case 13:
      s->backgroundMode = a[0];
      zgl_font2_send_ad(s, zgs::TEST_1, font_test_for(a[0]));
      break;
    case 14:
      s->shadowDx = (s8)a[0];
      s->shadowDy = (s8)a[1];
      s->shadowR = a[2];
      s->shadowG = a[3];
      s->shadowB = a[4];
      break;
    // The blend selectors and the fixed alpha go to the GS at once and affect the sprites after
    // them. The vertex alpha takes effect through send_sprite.
    case 15:
      s->alphaRegister = a[0];
      s->fixedAlpha = a[1];
      s->vertexAlpha = a[2];
      zgl_font2_send_ad(s, zgs::ALPHA_1, (u64)a[0] | (u64)a[1] << 32);
      break;
    case 16: {
      u8 c[FONT_NUMBER_CELLS];
      cells(c, font_hex_cells(a[0], font_be32(a + 1), c));
      break;
    }
    case 17: {
      u8 c[FONT_NUMBER_CELLS];
      cells(c, font_number_cells(zgl_font2_game(), a[0], a[1], font_be32(a + 2), c));
      break;
    }
    case 18:
      s->zoomX = a[0];
      s->zoomY = a[1];
      zglFontSetTextureFilter(s, 1);
      break;
    case 19: zgl_font2_send_ad(s, zgs::CLAMP_1, font_clamp(zgl_font2_game(), a[0], a[1])); break;
    // The length counts the kind byte and the value, so a one-byte value has length 2 and a 16-bit
    // one length 3; other combinations change nothing. These are settings of the font system, not
    // of the state, so they outlast this flush.
    case 21: {
      const u8 len = a[0], k = a[1];
      if (k == 1 && len == 2) f.lineHeight = a[2];
      if (k == 2 && len == 2) f.spaceWidth = a[2];
      if (k == 3 && len == 3) f.wrapWidth = (s16)font_be16(a + 2);
      if (k == 4 && len == 2) f.narrowProportional = a[2];
      if (k == 5 && len == 2) f.skew = a[2];
      break;
    }
    // The nested string has no end bound and must close with a 0. The queue's own text runs at
    // depth 0, and a reference met at depth 4 is skipped.
    case 22:
      // Only strings a writer registered; an index from text names nothing.
      if (const void *str = font_ref_at(FONT_REF_STRING, font_be32(a)))
        if (depth < MOST_NESTED) interpret(s, (const u8 *)str, nullptr, depth + 1);
      break;
    case 23:
      if (const void *fn = font_ref_at(FONT_REF_CALL, font_be24(a))) ((ZglFontCallback)fn)(s, font_be32(a + 3));
      break;
    case 24:
      if (a[0])
        s->style |= ZGL_FONT_STYLE_SMALL;
      else
        s->style &= (u8)~ZGL_FONT_STYLE_SMALL;
      zglFontSetTextureFilter(s, a[0] ? 0 : 1);
      break;
    case 25:
      // Operand bits 0 and 1 land on style bits 1 and 2: 1 is proportional, 2 full-width ASCII, 3
      // both.
      s->style = (u8)((s->style & ~(ZGL_FONT_STYLE_PROPORTIONAL | ZGL_FONT_STYLE_FULL_WIDTH)) | (a[0] & 3) << 1);
      break;
    case 27:
      if (a[0] >= 64 && a[0] <= 127)
        zgl_font2_small_cell(a[0] - 64u, 760);
      else
        zgl_font2_small_cell(a[0] & 63u, 752);
      break;
    default: break;  // 7, and 20, 26, 28-31 which no one assigned
  }
}

// One command string, up to its 0 or `end` (the queue's written bytes).
void interpret(FontDrawState *s, const u8 *p, const u8 *end, u32 depth) {
  // Nested strings come back here with the same or another state, so the previous one is put back
  // at the end. Every way out of the loop must pass that last line; a return in the middle would
  // leave m.cur wrong.
  FontDrawState *const outer = m.cur;
  m.cur = s;
  const FontGame &g = zgl_font2_game();
  while ((!end || p < end) && *p) {
    const u8 c = *p;
    if (c == '$') {
      const u8 *q = p;
      // zglFontInlineCommand works on a copy of the cursor, which is taken over only when it
      // accepts the command. Otherwise the '$' is drawn as a plain character.
      if (zglFontInlineCommand(s, &q)) {
        p = q;
        continue;
      }
      ascii(s, c);
      ++p;
      continue;
    }
    if (c < 32) {
      const int size = font_spcode_size(g, c, p);
      const u32 n = size > 0 ? (u32)size : 0;
      // The code, its operands and one more byte must lie before `end`: a code with three operands
      // needs five bytes. A command cut short ends the string here, so operands are never read
      // past the queue's written part.
      if (end && (u32)(end - p) < 1 + n + 1) break;
      control(s, c, p + 1, depth);
      p += 1 + n;
      continue;
    }
    if (c < 128) {
      // Wrapping happens only at spaces, by measuring the word after this one. With a line start
      // of 100, x = 280, a word of 40 and a wrap width of 200, 40 + 180 exceeds 200: the line
      // breaks and the space is dropped.
      if (c == ' ' && pcFontState.wrapWidth > 0) {
        const s32 w = zglFontGetStringWidth2((const char *)p + 1, 1);
        if (w + s->x - s->lineStartX > pcFontState.wrapWidth) {
          zglFontFlushSubCRLF();
          ++p;
          continue;
        }
      }
      ascii(s, c);
      ++p;
      continue;
    }
    // A high byte that forms no known pair is a character by itself. It goes through lead 0xA9,
    // where the index is the trail plus 256, so bytes 0x80-0xFF become indices 256-383, all of
    // which have width entries.
    if ((!end || p + 1 < end) && zglFontIsTextureGlyphCode(c, p[1])) {
      two_byte(s, c, p[1]);
      p += 2;
    } else {
      two_byte(s, 0xA9, c - 0x80u);
      ++p;
    }
  }
  m.cur = outer;
}

// Full-width forms of ASCII 32-127.
const u16 asciiEucTable[96] = {
    0xA1A1, 0xA1AA, 0xA1C9, 0xA1F4, 0xA1F0, 0xA1F3, 0xA1F5, 0xA1C7, 0xA1CA, 0xA1CB, 0xA1F6, 0xA1DC, 0xA1A4, 0xA1DD,
    0xA1A5, 0xA1BF, 0xA3B0, 0xA3B1, 0xA3B2, 0xA3B3, 0xA3B4, 0xA3B5, 0xA3B6, 0xA3B7, 0xA3B8, 0xA3B9, 0xA1A7, 0xA1A8,
    0xA1E3, 0xA1E1, 0xA1E4, 0xA1A9, 0xA1F7, 0xA3C1, 0xA3C2, 0xA3C3, 0xA3C4, 0xA3C5, 0xA3C6, 0xA3C7, 0xA3C8, 0xA3C9,
    0xA3CA, 0xA3CB, 0xA3CC, 0xA3CD, 0xA3CE, 0xA3CF, 0xA3D0, 0xA3D1, 0xA3D2, 0xA3D3, 0xA3D4, 0xA3D5, 0xA3D6, 0xA3D7,
    0xA3D8, 0xA3D9, 0xA3DA, 0xA1CE, 0xA1EF, 0xA1CF, 0xA1B0, 0xA1B2, 0xA1C6, 0xA3E1, 0xA3E2, 0xA3E3, 0xA3E4, 0xA3E5,
    0xA3E6, 0xA3E7, 0xA3E8, 0xA3E9, 0xA3EA, 0xA3EB, 0xA3EC, 0xA3ED, 0xA3EE, 0xA3EF, 0xA3F0, 0xA3F1, 0xA3F2, 0xA3F3,
    0xA3F4, 0xA3F5, 0xA3F6, 0xA3F7, 0xA3F8, 0xA3F9, 0xA3FA, 0xA1D0, 0xA1C3, 0xA1D1, 0xA1C1, 0xA1A1,
};

// Two-byte codes of the pair glyphs (a 0 lead ends the list): none here.
const u16 fontPairGlyphCodes[4] = {0, 0, 0, 0};

}  // namespace

u32 zgl_font2_bytes_read(void) { return m.bytes_read; }

void zgl_font2_small_cell(u32 cell, u32 row) { zglFontFlushSub(16 * 8 * (cell & 63), 16 * row, 0x0808, 0x10); }

void zgl_font2_default_settings(void) {
  PcFontState &f = pcFontState;
  f.lineHeight = 24;
  f.spaceWidth = 4;
  f.narrowProportional = 0;
  f.skew = 0;
  f.wrapWidth = 0;
  f.rubyZoomX = f.rubyZoomY = 16;
  f.rubyYOffset = 2;
}

// The pen, depth, shadow settings and fixedAlpha stay as they are, as do the style bits for own
// size and ruby.
void zgl_font2_reset_style(FontDrawState *s) {
  s->backgroundMode = 1;
  s->r = s->g = s->b = 128;
  s->alphaRegister = 0;
  s->vertexAlpha = 128;
  s->zoomX = s->zoomY = 16;
  s->style &= (u8)~(ZGL_FONT_STYLE_SMALL | ZGL_FONT_STYLE_PROPORTIONAL | ZGL_FONT_STYLE_FULL_WIDTH);
}

extern "C" {

void zglFontInitial(void) {
  PcFontState &f = pcFontState;
  // Set before zglFontLoad, which reads it as the previous font.
  f.loadedFont = 255;
  f.fontBuffer = fontTextureBuffer;
  zglFontLoad(1, 0);
  font_queue_reset(zgl_font2_game());
  f.flags = ZGL_FONT_PRINT | ZGL_FONT_CLIP;
  f.debugMode = 0;
  zgl_font2_default_settings();
}

// Returns the number of the font selected before the call, on failure too, so the result does not
// tell whether the read worked. Any `font` but 0 selects font 1.
s32 zglFontLoad(s32 font, s32 mode) {
  PcFontState &f = pcFontState;
  const s32 previous = f.loadedFont;
  f.loadedFont = font ? 1 : 0;
  char name[9];
  memcpy(name, FONT_NAMES[f.loadedFont], sizeof name);
  const s32 size = zglCdGetFileSize(name);
  if (size < 0) {
    pc_log("font: %s is missing: no text can be drawn", name);
    m.bytes_read = 0;
    return previous;
  }
  u32 length = (u32)size;
  if (length > ZGL_FONT2_FILE_BYTES) {
    pc_log("font: %s is %u bytes, more than the font buffer's %u: the first %u are read", name, length,
           ZGL_FONT2_FILE_BYTES, ZGL_FONT2_FILE_BYTES);
    length = ZGL_FONT2_FILE_BYTES;
  }
  // Kept as stored: a packed file would unpack past the buffer. Reads land
  // in console memory: the file comes in piece by piece at the work
  // memory's end and is kept in the font buffer, so a queued load is read
  // at once too.
  u8 *const landing = (u8 *)(uintptr_t)((WorkEnd + 63) & ~63u);
  // `mode` doubles as the read callback's address; 0 asks for the silent one.
  const ZglCdReadCallback cb = mode ? (ZglCdReadCallback)(intptr_t)mode : ZGL_CD_SILENT_CALLBACK;
  // A full file of 493568 bytes takes eight reads, seven of 65536 and one of 34816. Each piece is
  // copied out before the next overwrites the landing area.
  for (u32 at = 0; at < length; at += LOAD_PIECE) {
    const u32 n = length - at < LOAD_PIECE ? length - at : LOAD_PIECE;
    const s32 r = zglCdReadFilePart(name, landing, ZGL_READ_KEEP_PACKED, cb, (s32)at, (s32)n);
    if (r < 0) {
      pc_log("font: %s could not be read (%d)", name, r);
      // The pieces before the failed one are in the buffer and stay usable up to this count.
      m.bytes_read = at;
      return previous;
    }
    memcpy(fontTextureBuffer + at, landing, n);
  }
  m.bytes_read = length;
  // Each loaded file may report a bad transfer once; the message about a short file comes once in
  // all.
  m.upload_told = false;
  if (length < ZGL_FONT2_FILE_BYTES && !m.short_told) {
    m.short_told = true;
    pc_log("font: %s is %u bytes, short of %u: what it lacks is not drawn", name, length, ZGL_FONT2_FILE_BYTES);
  }
  pc_log("font: %s loaded (%u bytes)", name, length);
  return previous;
}

u8 *zglFontGetLoadAddress(void) { return pcFontState.fontBuffer; }

// 0 switches the debug mode off. Any other value is also the page where the odd frame starts.
void zglFontDebugMode(s32 mode) {
  if (mode < 0) return;
  pcFontState.debugMode = (u8)mode;
  set_small_frames((u32)mode);
}

void zglFontReloadTexture(FontDrawState *s) {
  if (!s || !s->packet) return;
  // The references below bring their own DMA tags, which cannot stand inside an open DIRECT
  // transfer.
  zgl_font2_direct_close(s);
  // The references, the continue tag and the DIRECT code of the glyphs.
  if (!zgl_packet_room(s->packet, 16 * 6 + 32)) return;
  if (upload_valid()) {
    ref(s, &upload, 6, true);
    ref(s, fontTextureBuffer, ZGL_FONT2_TRANSFER_QWC, false);
  } else if (!m.upload_told) {
    m.upload_told = true;
    pc_log("font: the font file holds no complete texture transfer: its glyphs are not sent");
  }
  ref(s, &clut, 14, true);
  ref(s, &draw_setup, 8, true);
  // Follows draw_setup because it replaces that list's ZBUF_1. It has its own TEST_1 as well, so
  // the background mode's test is sent only outside debug mode.
  if (pcFontState.debugMode) ref(s, &small_frame[LoopCount & 1], 7, true);
  zgl_font2_direct_open(s);
  if (!pcFontState.debugMode) zgl_font2_send_ad(s, zgs::TEST_1, font_test_for(s->backgroundMode));
  // The set-up leaves blending off; the text blends by its own register.
  zgl_font2_send_ad(s, zgs::ALPHA_1, (u64)s->alphaRegister | (u64)s->fixedAlpha << 32);
}

void zglFontFlush(void) {
  const FontGame &g = zgl_font2_game();
  PcFontState &f = pcFontState;
  // A write pointer that is null or outside the queue empties the queue, before anything is
  // written through it.
  if (!f.write || f.write < fontPrintQueueBuffer || f.write > fontPrintQueueBuffer + ZGL_FONT2_QUEUE_BYTES)
    font_queue_reset(g);
  // A completely full queue has no byte left for this 0; `end` then stops interpret.
  if (f.write < fontPrintQueueBuffer + ZGL_FONT2_QUEUE_BYTES) *f.write = 0;
  // The state is set up once for the whole flush, not for each entry: a colour or style one entry
  // sets holds for the next unless that one changes it. x, y and lineStartX are not touched and
  // carry over from the last frame.
  FontDrawState &s = m.state;
  s.packet = zglPacketGetCurrent();
  s.z = 0xFFFFFFFF;
  s.r = s.g = s.b = 127;
  s.originX = f.debugMode ? 0 : ORIGIN_X;
  s.originY = f.debugMode ? 0 : ORIGIN_Y;
  s.style = 0;
  s.backgroundMode = 1;
  s.shadowDx = s.shadowDy = 1;
  s.shadowR = s.shadowG = s.shadowB = 0;
  s.zoomX = s.zoomY = 16;
  s.alphaRegister = 0x44;
  s.fixedAlpha = 0;
  s.vertexAlpha = 128;
  // Without a packet the queued text is discarded, so it does not pile up into the next frame.
  if (!s.packet) {
    font_queue_reset(g);
    return;
  }
  zglFontReloadTexture(&s);
  const u8 *const end = f.write;
  // Lists go from low to high, so the highest is drawn last. Entries are offsets into the queue
  // buffer, 0 ends a list, and the text starts two bytes into the entry.
  for (u32 list = 0; list < FONT_LISTS; ++list)
    for (u32 e = font_queue_first(g, list); e; e = font_queue_next(g, e))
      interpret(&s, fontPrintQueueBuffer + e + 2, end, 0);
  if (f.debugMode) ref(&s, &normal_env, 6, true);
  zgl_font2_send_ad(&s, zgs::TEXFLUSH, 0);
  zgl_font2_direct_close(&s);
  font_queue_reset(g);
}

void zglFontFlushCore(FontDrawState *state, const u8 *string) {
  if (state && string) interpret(state, string, nullptr, 0);
}

// `u` and `v` are in 1/16 texel; `size` has the width in its high byte and the height in the low
// one, in texels. Flag bit 0 picks the palette, 0x10 doubles the size on screen, 0x20 uses the
// ruby zoom in place of the state's.
void zglFontFlushSub(u32 u, u32 v, u32 size, u32 flags) {
  FontDrawState *s = m.cur;
  const PcFontState &f = pcFontState;
  const s32 w16 = 16 * (s32)(size >> 8), h16 = 16 * (s32)(size & 255);
  const bool twice = (flags & 0x10) && !f.debugMode && !(s->style & ZGL_FONT_STYLE_OWN_SIZE);
  const s32 bw = twice ? 2 * w16 : w16, bh = twice ? 2 * h16 : h16;
  const s32 zx = (flags & 0x20) ? f.rubyZoomX : s->zoomX, zy = (flags & 0x20) ? f.rubyZoomY : s->zoomY;
  // Zoom 16 is natural size. An 8-texel cell has w16 = 128, doubled 256, which is 16 pixels; at
  // zoom 24 it is 384, or 24 pixels.
  const s32 sw = bw * zx / 16, sh = bh * zy / 16;
  const s32 x0 = 16 * (s->x + s->originX) - 8, y0 = 16 * (s->y + s->originY) - 9;
  // The pen moves before the tests below, so a glyph that is clipped or has no packet still takes
  // its place in the line. The fraction of a pixel is dropped.
  s->x = (s16)(s->x + sw / 16);
  // The unsigned comparison catches negative corners as well as those beyond 0xF000. The vertices
  // keep only 16 bits, so such a corner could otherwise wrap round to the opposite side.
  if ((f.flags & ZGL_FONT_CLIP) && ((u32)x0 > 0xF000 || (u32)y0 > 0xF000)) return;
  if (!s->packet) return;
  // At most 20 texels are sampled, one cell's width, so a wide entry does not show the
  // neighbouring cell.
  const u32 tw = (u32)(w16 < 320 ? w16 : 320);
  const bool strip = f.skew != 0;
  u128 *q = s->spritePacket;
  q[0] = u128{gif_tag_lo(1, true, GIF_FLG_PACKED, strip ? 10 : 6, true, strip ? STRIP_PRIM : SPRITE_PRIM),
              strip ? STRIP_REGS : SPRITE_REGS};
  q[1] = u128{zgs::tex0(ZGL_FONT2_TEXTURE_BLOCK, 10, zgs::PSMT4, 10, 10, f.debugMode ? 0 : 1, 0,
                        ZGL_FONT2_CLUT_BLOCK + (flags & 1), 0, 1),
              0};
  const u32 z = s->z;
  auto vertex = [&](u32 i, u32 tu, u32 tv, s32 x, s32 y) {
    put(q[3 + 2 * i], tu & 0x3FFF, tv & 0x3FFF, 0, 0);
    put(q[4 + 2 * i], (u32)x & 0xFFFF, (u32)y & 0xFFFF, z, 0);
  };
  const u8 rgb[3] = {s->r, s->g, s->b};
  if (strip) {
    // The slant moves the two top corners right by `skew` pixels and leaves the bottom ones in
    // place. Skewed glyphs return before the passes below, so they get no shadow, outline or bold.
    const s32 k = 16 * f.skew;
    vertex(0, u, v, x0 + k, y0);
    vertex(1, u + tw, v, x0 + k + sw, y0);
    vertex(2, u, v + (u32)h16, x0, y0 + sh);
    vertex(3, u + tw, v + (u32)h16, x0 + sw, y0 + sh);
    send_sprite(s, true, 0, 0, rgb, 0);
    return;
  }
  vertex(0, u, v, x0, y0);
  vertex(1, u + tw, v + (u32)h16, x0 + sw, y0 + sh);
  send_sprite(s, false, 0, 0, rgb, 0);
  // The glyph itself has gone out already; the extra passes follow one depth step lower, in the
  // shadow's colour or the text's own as each pass asks.
  const u8 shadow[3] = {s->shadowR, s->shadowG, s->shadowB};
  font_glyph_passes(s->backgroundMode, s->shadowDx, s->shadowDy,
                    __atomic_load_n(&pc_font_soft_shadow, __ATOMIC_RELAXED) != 0,
                    [&](s32 ox, s32 oy, bool in_shadow) { send_sprite(s, false, ox, oy, in_shadow ? shadow : rgb, 1); });
}

// Only 6 of the cell's 8 columns are used, so digits advance by 12 pixels at zoom 16 where other
// small characters take 16.
void zglFontFlushSubHex(u32 digit) { zglFontFlushSub(16 * 8 * (digit & 63), 16 * 752, 0x0608, 0x10); }

void zglFontFlushSubCRLF(void) {
  m.cur->x = m.cur->lineStartX;
  m.cur->y = (s16)(m.cur->y + pcFontState.lineHeight);
}

// Decides whether interpret takes one byte or two. A trail of 0 is the end of the string and must
// not be swallowed, so it is refused first.
s32 zglFontIsTextureGlyphCode(u32 lead, u32 trail) {
  if (!trail) return 0;
  switch (lead) {
    case 0xA1:
      return trail == 0xBD || trail == 0xDA || trail == 0xDB || trail == 0xDF || trail == 0xF9 || trail == 0xFA ||
             trail == 0xFB;
    case 0xA2: return trail == 0xA2 || trail == 0xA3 || trail == 0xA4 || trail == 0xF6;
    case 0xA4:
    case 0xA6:
    case 0xAD: return 1;
    default: return 0;
  }
}

// The rows are packed by closing the gaps between their used codes. For lead 0xA3 digits get
// 128-137, capitals 138-163 and small letters 164-189. For 0xA6, trail 0xB8 gives 407 and 0xC1
// gives 408.
u32 zglFontGetGlyphIndex(u32 lead, u32 trail) {
  switch (lead) {
    case 0xA1: return trail - 0xA1;
    case 0xA2:
      switch (trail & 0xF0) {
        case 0xA0: return 93 + (trail & 15);
        case 0xE0: return 108 + (trail & 15);
        case 0xF0: return 117 + (trail & 15);
        default: return UNKNOWN_GLYPH;
      }
    case 0xA3:
      if (trail >= 0xA0 && trail <= 0xBF) return 128 + (trail & 15);
      if (trail >= 0xC0 && trail <= 0xDF) return 137 + (trail & 31);
      if (trail >= 0xE0 && trail <= 0xFF) return 163 + (trail & 31);
      return UNKNOWN_GLYPH;
    case 0xA4: return trail + 31;
    case 0xA5: return trail + 127;
    case 0xA6: return trail < 0xC0 ? 383 + (trail & 31) : 407 + (trail & 31);
    case 0xA7: return trail < 0xD0 ? trail + 271 : trail + 256;
    case 0xA8: return trail + 351;
    case 0xA9: return trail + 256;
    case 0xAD: return trail + 383;
    default: break;
  }
  // 94 codes for each lead from index 1024 on: 0xB0A1 is 1024 and 0xB1A1 is 1118.
  if (lead >= 0xB0 && lead <= 0xCF) return 1024 + 94 * (lead - 0xB0) + trail - 0xA1;
  if (lead >= 0xD0 && lead <= 0xFF) return zglFontFindPairGlyph(lead, trail);
  return UNKNOWN_GLYPH;
}

u32 zglFontFindPairGlyph(u32 lead, u32 trail) {
  // With the list empty, the first entry ends the loop and every pair comes out as the unknown
  // glyph.
  for (u32 i = 0; i < 4 && fontPairGlyphCodes[i] >> 8; ++i)
    if (fontPairGlyphCodes[i] == (lead << 8 | trail)) return 3989 + i;
  return UNKNOWN_GLYPH;
}

u32 zglFontGetDebugCell(u32 lead, u32 trail) {
  auto cell = [](u32 row, u32 c, u32 marks = 0) { return 16 * row | (c & 63) << 23 | marks; };
  const u32 unknown = cell(760, 63);
  // The low six bits match ASCII's, so full-width forms share its cells: 0xA3C1 gives column 1 of
  // row 760, just like 'A'.
  if (lead == 0xA3) return cell(trail <= 0xBF ? 752 : 760, trail & 63);
  if (lead == 0xA4 || lead == 0xA5) {
    const u32 row = lead == 0xA4 ? 744 : 736;
    if (trail < 0xA1 || trail >= 0xA1 + FONT_SMALL_KANA) return cell(row, 0);
    const u8 k = font_small_kana[trail - 0xA1];
    // Either high bit of the kana entry asks for a mark, and bit 7 selects mark cell 63 over 62.
    // The low six bits are the column.
    const u32 marks = (k & 0xC0 ? 1u << 29 : 0) | (k & 0x80 ? 1u << 30 : 0);
    return cell(row, k & 63, marks);
  }
  if (lead == 0xA1) {
    switch (trail) {
      case 0xA1: return cell(0, 0);
      case 0xA2: return cell(744, 4);
      case 0xA3: return cell(744, 1);
      case 0xA6: return cell(744, 5);
      case 0xBC:
      case 0xDD: return cell(744, 16);
      default: return unknown;
    }
  }
  return unknown;
}

u32 zglFontGetProportionalSize(u32 index) {
  const PcFontState &f = pcFontState;
  // Every glyph becomes columns 6 to 15, 10 wide, whatever the table says.
  if (f.narrowProportional) return 15u << 8 | 6;
  u16 e = 0;
  const u32 at = ZGL_FONT2_WIDTH_TABLE + 2 * index;
  // Entries past what was read count as none.
  if (index < ZGL_FONT2_WIDTH_ENTRIES && at + 2 <= m.bytes_read) memcpy(&e, fontTextureBuffer + at, 2);
  // A low byte of 0 means no entry. Otherwise the stored columns are widened by one on each side:
  // 0x0C04 gives left 3 and right 13, a width of 11.
  if (!(e & 255)) return (u32)f.spaceWidth << 8;
  return (((e >> 8) + 1u) & 255) << 8 | ((e & 255) - 1u);
}

// Codes outside 32-127 become 0xA1A1, the same as a space, which also keeps the table index in
// range.
u32 zglFontAscii2Euc(s32 c) { return c < 32 || c > 127 ? 0xA1A1 : asciiEucTable[c - 32]; }

// Numbers the characters 0-63: digits 0-9, 0xA1A5 as 10, capitals 11-36, 0xA1A1 as 37, small
// letters 38-63. Trails 0xA0-0xAF after 0xA3 give -16 to -1, so any negative result, not just -1,
// lies outside that range.
s32 zglFontGetAlnumGlyph(u32 lead, u32 trail) {
  if (lead == 0xA3) {
    if (trail >= 0xA0 && trail <= 0xBF) return -16 + (s32)(trail & 31);
    if (trail >= 0xC0 && trail <= 0xDF) return 10 + (s32)(trail & 31);
    if (trail >= 0xE0 && trail <= 0xFF) return 37 + (s32)(trail & 31);
    return -1;
  }
  if (lead == 0xA1) return trail == 0xA1 ? 37 : trail == 0xA5 ? 10 : -1;
  return -1;
}

}  // extern "C"

void zgl_font_reset_for_tests(void) {
  PcFontState &f = pcFontState;
  // Clears the queue's write pointer along with the settings, so the defaults and the queue reset
  // have to come after it.
  memset(&f, 0, sizeof f);
  f.fontBuffer = fontTextureBuffer;
  f.loadedFont = 255;
  f.flags = ZGL_FONT_PRINT | ZGL_FONT_CLIP;
  zgl_font2_default_settings();
  font_queue_reset(zgl_font2_game());
  font_refs_reset();
  m.state = FontDrawState{};
  m.cur = &m.state;
  // The old file bytes stay in the buffer, but with a count of 0 neither the upload nor the width
  // table uses them.
  m.bytes_read = 0;
  m.upload_told = m.short_told = false;
}

FontDrawState *zgl_font_state_for_tests(void) { return &m.state; }

void zgl_font_set_file_for_tests(const void *bytes, u32 n) {
  if (n > ZGL_FONT2_FILE_BYTES) n = ZGL_FONT2_FILE_BYTES;
  // Clears what an earlier, longer file left, so bytes past `n` read as 0.
  memset(fontTextureBuffer, 0, sizeof fontTextureBuffer);
  memcpy(fontTextureBuffer, bytes, n);
  m.bytes_read = n;
  pcFontState.loadedFont = 1;
}
