/*
 * Draws text in two ways: as strings with control tags queued through zglFontPrint, and as single
 * glyph cells sent through fontObjDraw. Cell strings come in a large and a small style that share
 * one loop, glyph_string, and differ only in a Style table. Numbers are either formatted into a
 * static buffer and drawn as such strings, or drawn digit by digit from a strip. The routines
 * share textCharSpacing, textCursorY, packetRequest and the current UI colour, so the order in
 * which these are set and put back matters.
 */
#include "game2/ui/text_draw.h"

#include <cstring>

#include "game2/engine/font.h"
#include "game2/engine/render.h"

namespace {

// The resting value of textDrawColor, which is passed to the font calls as a depth and not as a
// colour.
constexpr s32 DEPTH_AT_REST = 0xFFFFF0;
constexpr s8 SPACING_AT_REST = 4;
constexpr u64 BLACK_FACE = 0x80000000ull | 0x3F800000ull << 32;  // alpha 128, Q 1.0
constexpr u64 SIGNED_FACE = 0x806C7F4Bull | 0x3F800000ull << 32;

// A glyph of a style: its outline and face cells and strip index; a drop
// below the line (small style).
struct Glyph {
  // The index counts glyphs along the strip; glyph_string multiplies it by the cell's width to get
  // the texture offset.
  s32 outline, face, index, drop;
  s32 face_index = -1;  // the face's index where it differs
};

// Z is the odd one out: its outline is at index 25 of the common strip, but its face is at index 0
// of a cell of its own. False means the style has no such glyph.
bool glyph_large(char c, Glyph *g) {
  if (c >= 'A' && c <= 'Z') *g = c == 'Z' ? Glyph{18, 161, 25, 0, 0} : Glyph{18, 160, c - 'A', 0};
  else if (c >= 'a' && c <= 'z') *g = {19, 22, c - 'a', 0};
  else if (c >= '0' && c <= '9') *g = {20, 23, c - '0', 0};
  else if (c == '-') *g = {19, 22, 26, 0};
  else if (c == '/') *g = {20, 23, 10, 0};
  else if (c == ':') *g = {20, 23, 11, 0};
  else if (c == '.') *g = {21, 32, 0, 0};
  else if (c == '+') *g = {76, 75, 0, 0};
  else return false;
  return true;
}

// Lowercase letters, digits and most signs sit 2 lower than capitals, the minus 1 lower.
bool glyph_small(char c, Glyph *g) {
  if (c >= 'A' && c <= 'Z') *g = {123, 122, c - 'A', 0};
  else if (c >= 'a' && c <= 'z') *g = {125, 124, c - 'a', 2};
  else if (c >= '0' && c <= '9') *g = {127, 126, c - '0', 2};
  else if (c == '/') *g = {127, 126, 10, 2};
  else if (c == ':') *g = {127, 126, 11, 2};
  else if (c == '+') *g = {127, 126, 12, 2};
  else if (c == '-') *g = {127, 126, 13, 1};
  else if (c == '.') *g = {125, 124, 27, 2};
  else return false;
  return true;
}

// Overwrites the shared packetRequest on each call, so its contents last only until the next cell
// is drawn.
s32 cell_at(s32 cell, s32 x, s32 y, s32 du, u32 flags) {
  packetRequest = FontCellDraw{cell, x, y, du, 0, 0, 0, flags};
  return fontObjDraw(&packetRequest);
}

// What the large and the small glyph styles do apart.
struct Style {
  bool (*glyph)(char c, Glyph *g);
  s32 inset;                                  // the outline's offset up and left
  s32 (*before)(char c);                      // kerning before the glyph
  s32 (*face_dx)(char c);                     // the face's place from the pen
  s32 (*advance)(char c, const Glyph &g, s32 face_width);
};

// The strchr tests would also match a NUL, but glyph_string stops before passing one. Kerning
// applies on both sides: an m starts 1 further right and advances by its face width - 1 + 1.
const Style LARGE = {
    glyph_large, 4,
    [](char c) -> s32 { return c == '.' ? -2 : strchr("Iilr", c) ? -1 : c == 'm' || c == 'w' ? 1 : 0; },
    [](char c) -> s32 { return c == '.' ? 2 : 0; },
    [](char c, const Glyph &g, s32 fw) -> s32 {
      // Digits and signs on the digit strip, and the plus, get 3 extra units, so a digit advances
      // by its face width + 2.
      const s32 after = c == '.' ? -3 : strchr("fijltI", c) ? -1 : c == 'm' || c == 'w' ? 1 : 0;
      return fw - 1 + (g.face == 23 || g.face == 75 ? 3 : 0) + after;
    }};

const Style SMALL = {
    glyph_small, 2,
    [](char c) -> s32 { return c == '.' || c == 'i' ? -2 : c == 'I' || c == 'l' ? -1 : 0; },
    [](char) -> s32 { return 0; },
    [](char c, const Glyph &g, s32 fw) -> s32 {
      const s32 after = c == '.' ? -2 : c == 'I' || c == 'i' || c == 't' ? -1 : 0;
      return fw + (g.face == 126 ? 1 : 0) + after;
    }};

// Per character: the outline in the caller's colour, then the face in the
// UI colour of the call; a space moves by the spacing, others are skipped.
void glyph_string(const Style &st, s32 x, s32 y, const char *text, u64 colour) {
  // The UI colour at entry is the face colour. It is set again before every face, so it is also
  // the colour left behind for the caller. A character without a glyph takes no room.
  if (!text) return;
  const u64 face_colour = fontObjGetColor();
  for (const char *p = text; *p; ++p) {
    const char c = *p;
    Glyph g;
    if (c == ' ') {
      x += textCharSpacing;
      continue;
    }
    if (!st.glyph(c, &g)) continue;
    x += st.before(c);
    fontObjSetColor(colour);
    // Outline and face cells can differ in width, so each offset is scaled by its own cell's
    // width.
    cell_at(g.outline, x - st.inset, y + g.drop - st.inset, g.index * fontObjCellOffsetX(g.outline),
            FONT_CELL_TINT | FONT_CELL_OFFSET);
    fontObjSetColor(face_colour);
    const s32 fw = fontObjCellOffsetX(g.face), face_index = g.face_index >= 0 ? g.face_index : g.index;
    cell_at(g.face, x + st.face_dx(c), y + g.drop, face_index * fw, FONT_CELL_TINT | FONT_CELL_OFFSET | FONT_CELL_4BIT);
    x += st.advance(c, g, fw);
  }
}

void large_string(s32 x, s32 y, const char *text, u64 colour) { glyph_string(LARGE, x, y, text, colour); }
void small_string(s32 x, s32 y, const char *text, u64 colour) { glyph_string(SMALL, x, y, text, colour); }

// The whole shadow is drawn first so that no part of it covers the real glyphs. Only its faces are
// black; its outlines keep the caller's colour. The saved UI colour must be put back before the
// second pass, which takes its faces from it.
void shadowed(void (*draw)(s32, s32, const char *, u64), s32 x, s32 y, const char *text, u64 colour) {
  const u64 saved = fontObjGetColor();
  fontObjSetColor(BLACK_FACE);
  draw(x + 1, y + 3, text, colour);
  fontObjSetColor(saved);
  draw(x, y, text, colour);
}

// A decimal drawn by `draw` with the spacing of its style.
void decimal(void (*draw)(s32, s32, const char *, u64), s8 spacing, s32 top, s32 x, s32 y, s32 value, s32 count,
             bool zeros, u64 colour) {
  // The spacing sets how far a leading blank moves the pen: 9 or 7 instead of the usual 4.
  // Afterwards it returns to 4, not to the earlier value, so a spacing set with textSetCharSpacing
  // does not survive a drawn number.
  if (count < 1 || count > top) return;
  textCharSpacing = spacing;
  draw(x, y, textFormatDecimal(value, count, zeros), colour);
  textCharSpacing = SPACING_AT_REST;
}

constexpr s32 STRIP_MAX = 10;  // digits of the largest value

// Digits of a strip, right-aligned in count glyphs `step` apart.
void strip(s32 cell, s32 glyph_w, s32 step, s32 x, s32 y, s32 value, s32 count, bool zeros, u32 flags) {
  // Works from the last digit to the left. 205 in five places draws 5, 0 and 2 and leaves two
  // places blank. Without zeros a value of 0 draws nothing, and digits beyond the count are
  // dropped.
  if (count < 1 || count > STRIP_MAX || value < 0) return;
  u32 v = (u32)value;
  for (s32 i = count - 1; i >= 0; --i) {
    if (!zeros && v == 0) break;
    const u32 d = v % 10;
    v /= 10;
    // The strip runs 1 to 9 and then 0, so digit 1 maps to slot 0 and digit 0 to slot 9.
    cell_at(cell, x + i * step, y, (s32)((d + 9) % 10) * glyph_w, flags);
  }
}

}  // namespace

extern "C" {

s32 textDrawColor = DEPTH_AT_REST;
s8 textCharSpacing = SPACING_AT_REST;
s32 textCursorY;
FontCellDraw packetRequest;
char textDecimalBuffer[16];
char textSignedDecimalBuffer[16];
const char textColorCloseTag[] = "$colc0c0c0;";
const char textAlphaCloseTag[] = "$alpha0,0,0,0,0,0x80;";

// The colour and alpha tags must be queued before the text, and the closing tags after it, at the
// same depth, so that the next text does not inherit them.
void textDrawSegment(s32 x, s32 y, const char *text, s32 flags) {
  if (!text) return;
  const u32 depth = (u32)textDrawColor;
  zglFontPrint(0, 0, depth, "\x19\x03");
  const bool pulse = flags & TEXT_PULSE;
  if (pulse) {
    // The first colour parameter stays at 0xC0 while the other two follow the wave together.
    const u8 p = (u8)(zglTickWave(32.0f, 24.0f) + 104);
    const char tag[5] = {0x0C, (char)0xC0, (char)p, (char)p, 0};
    zglFontPrintDirectOT(depth, tag);
  }
  // -1 means no alpha tag. Translucent text starts from 64 and is scaled by the UI opacity if
  // asked: opacity 64 gives 32. Opaque text gets a tag only when the opacity is below 128.
  s32 alpha = -1;
  if (flags & TEXT_TRANSLUCENT)
    alpha = flags & TEXT_UI_OPACITY ? (64 * fontObjOpacity) / 128 : 64;
  else if ((flags & TEXT_UI_OPACITY) && fontObjOpacity < 128)
    alpha = fontObjOpacity;
  if (alpha >= 0) {
    // The blend code's parameters hold a zero: the queue takes it by its length.
    const char tag[5] = {0x0F, 0x44, 0x00, (char)(u8)alpha, 0};
    zglFontPrintDirectOT(depth, tag);
  }
  zglFontPrint(x, y, depth, text);
  if (pulse) zglFontPrintDirectOT(depth, textColorCloseTag);
  if (alpha >= 0) zglFontPrintDirectOT(depth, textAlphaCloseTag);
}

// Edits the caller's buffer, so the text must be writable. Each backslash and n becomes a line
// feed and a byte 7, which keeps the length, and a second draw of the same buffer counts the same
// feeds. A negative y continues at textCursorY. Two feeds move the cursor by 20 * 2 + 30 = 70.
s32 textDrawLines(s32 x, s32 y, char *text, s32 flags) {
  if (y >= 0) textCursorY = y;
  if (!text) return textCursorY;
  s32 feeds = 0;
  for (u8 *p = (u8 *)text; *p; ++p) {
    // The second byte is skipped so that one equal to a backslash is not taken for a line break.
    if (*p >= 0x80) {
      if (p[1]) ++p;  // a two-byte character
      continue;
    }
    if (*p == '\\' && p[1] == 'n') {
      p[0] = '\n';
      p[1] = 7;
      ++feeds;
      ++p;
    } else if (*p == '\n') {
      ++feeds;
    }
  }
  textDrawSegment(x, textCursorY, text, flags);
  textCursorY += 20 * feeds + 30;
  return textCursorY;
}

void textColorDefaultSet(void) { textDrawColor = DEPTH_AT_REST; }
void textSetCharSpacing(s8 spacing) { textCharSpacing = spacing; }

// The size and offset flags are removed because this call passes zeros for both.
s32 menuDrawCell(s32 cell, s32 x, s32 y, u32 flags) {
  return cell_at(cell, x, y, 0, flags & ~(FONT_CELL_SIZED | FONT_CELL_OFFSET));
}

s32 menuDrawCellSized(s32 cell, s32 x, s32 y, s32 width, s32 height, u32 flags) {
  packetRequest = FontCellDraw{cell, x, y, 0, 0, width, height, (flags | FONT_CELL_SIZED) & ~FONT_CELL_OFFSET};
  return fontObjDraw(&packetRequest);
}

void textDrawGlyphString(s32 x, s32 y, const char *text, u64 colour) { large_string(x, y, text, colour); }
void textDrawStringAlt(s32 x, s32 y, const char *text, u64 colour) { small_string(x, y, text, colour); }
void textDrawShadow(s32 x, s32 y, const char *text, u64 colour) { shadowed(large_string, x, y, text, colour); }
void textDrawShadowAlt(s32 x, s32 y, const char *text, u64 colour) { shadowed(small_string, x, y, text, colour); }

// Style 0 takes its cells from 24 on, any other style from 698 on.
void textDrawTitle(s32 style, s32 x, s32 y, const char *text) {
  if (!text) return;
  const s32 base = style ? 698 : 24;
  const u32 flags = style ? 0x10034 : 0x74;
  for (const char *p = text; *p; ++p) {
    const char c = *p;
    s32 cell, index;
    u32 extra = 0;
    if (c == ' ') {
      x += textCharSpacing;
      continue;
    }
    if (c >= 'A' && c <= 'Z') cell = base, index = c - 'A';
    else if (c >= 'a' && c <= 'z') cell = base + 1, index = c - 'a';
    else if (c >= '0' && c <= '9') cell = base + 2, index = (c - '0' + 9) % 10;
    else if (c == '/') cell = base + 3, index = 1;
    else if (c == '-') cell = base + 3, index = 2;
    else if (c == '.') cell = base + 3, index = 0, extra = FONT_CELL_HALF_V;
    else continue;
    if (c == 'I' || c == 'i' || c == 'l') x -= 1;
    else if (c == 'm') x += 1;
    const s32 w = fontObjCellOffsetX(cell);
    // Each glyph draws its own shadow just before itself, in black at alpha 0x60. The reset
    // afterwards means a UI colour set by the caller is not kept.
    fontObjSetColor(0x60000000ull);
    cell_at(cell, x + 1, y + 2, index * w, flags | extra);
    fontObjResetColor();
    cell_at(cell, x, y, index * w, flags | extra);
    // Digits advance by the full cell width, capitals by 1 less and most lowercase letters by 2
    // less.
    x += w - 2 + (cell == base + 2 ? 2 : 0) + (cell == base ? 1 : 0) + (c == 'm' ? 1 : 0);
  }
}

// The result lives in a shared buffer and is overwritten by the next call. 42 in five places gives
// three blanks and 42, or 00042 with zeros; 0 still shows one digit. 1234 in three places gives
// 234. A negative value or a count outside 1-15 gives an empty text.
const char *textFormatDecimal(s32 value, s32 count, s32 zeroPad) {
  textDecimalBuffer[0] = 0;
  if (count < 1 || count > 15 || value < 0) return textDecimalBuffer;
  u32 v = (u32)value;
  for (s32 i = count - 1; i >= 0; --i) {
    const bool lead = v == 0 && i != count - 1;
    textDecimalBuffer[i] = lead ? (zeroPad ? '0' : ' ') : (char)('0' + v % 10);
    v /= 10;
  }
  textDecimalBuffer[count] = 0;
  return textDecimalBuffer;
}

void textDrawDecimal(s32 x, s32 y, s32 value, s32 count, u64 colour) {
  decimal(textDrawGlyphString, 9, 9, x, y, value, count, false, colour);
}
void textDrawDecimalZero(s32 x, s32 y, s32 value, s32 count, u64 colour) {
  decimal(textDrawGlyphString, 9, 9, x, y, value, count, true, colour);
}
void textDrawDecimalShadow(s32 x, s32 y, s32 value, s32 count, u64 colour) {
  decimal(textDrawShadow, 9, 9, x, y, value, count, false, colour);
}
void textDrawDecimalShadowZero(s32 x, s32 y, s32 value, s32 count, u64 colour) {
  decimal(textDrawShadow, 9, 9, x, y, value, count, true, colour);
}
// The small style allows ten places, enough for the largest s32, where the large style stops at
// nine.
void textDrawDecimalAlt(s32 x, s32 y, s32 value, s32 count, u64 colour) {
  decimal(textDrawStringAlt, 7, 10, x, y, value, count, false, colour);
}
void textDrawDecimalAltShadow(s32 x, s32 y, s32 value, s32 count, u64 colour) {
  decimal(textDrawShadowAlt, 7, 10, x, y, value, count, false, colour);
}

// One place more than count is reserved for the sign, which stands directly before the first
// digit: -42 with count 4 gives two blanks and -42. Zero is written as +0. If the digits fill
// every place, no sign is written.
void textDrawSignedDecimalShadow(s32 x, s32 y, s32 value, s32 count, u64 colour) {
  if (count < 1 || count > 9) return;
  const s32 places = count + 1;
  char *b = textSignedDecimalBuffer;
  memset(b, ' ', (size_t)places);
  b[places] = 0;
  // Negating as unsigned keeps the lowest s32 value from overflowing.
  u32 v = value < 0 ? 0u - (u32)value : (u32)value;
  s32 i = places - 1;
  do {
    b[i--] = (char)('0' + v % 10);
    v /= 10;
  } while (v && i >= 0);
  if (i >= 0) b[i] = value < 0 ? '-' : '+';
  // Must be set before the draw, which takes the UI colour for the glyph faces.
  fontObjSetColor(SIGNED_FACE);
  textCharSpacing = 9;
  textDrawShadow(x, y, b, colour);
  textCharSpacing = SPACING_AT_REST;
  fontObjResetColor();
}

void textDrawDigits(s32 x, s32 y, s32 value, s32 count) {
  strip(29, 9, 9, x, y, value, count, false, FONT_CELL_4BIT | FONT_CELL_OFFSET);
}
void textDrawDigitsZero(s32 x, s32 y, s32 value, s32 count) {
  strip(29, 9, 9, x, y, value, count, true, FONT_CELL_4BIT | FONT_CELL_OFFSET);
}
// The count is checked here too, so that a bad one does not leave the separator standing alone.
// With count 3 the separator is at x + 27 and the second number at x + 36.
void textDrawDigitsPair(s32 x, s32 y, s32 a, s32 b, s32 count) {
  if (count < 1 || count > STRIP_MAX) return;
  textDrawDigits(x, y, a, count);
  cell_at(29, x + count * 9, y, 99, FONT_CELL_4BIT | FONT_CELL_OFFSET);
  textDrawDigits(x + count * 9 + 9, y, b, count);
}
// Glyphs 17 wide are placed 12 apart, so neighbouring cells overlap by 5.
void textDrawDigitsWide(s32 x, s32 y, s32 value, s32 count) {
  strip(635, 17, 12, x, y - 1, value, count, true, FONT_CELL_ADD | FONT_CELL_OFFSET);
}
void textDrawDigitsWideAlt(s32 x, s32 y, s32 value, s32 count) {
  strip(524, 17, 12, x, y, value, count, true, FONT_CELL_ADD | FONT_CELL_OFFSET);
}
}
