// The debug font's stroke glyphs in an 8 x 8 cell (y downwards): capitals
// and digits from row 0 to row 6, small letters from row 2, descenders to
// row 7. Written as two-digit points "xy", '|' lifting the pen.
#include <array>

#include "game2/render/pxy_upload.h"

namespace {

// Room for the advance, the end mark and up to 31 points or pen lifts of two bytes each. A longer
// glyph does not compile, because the array is overrun during constant evaluation.
constexpr u32 GLYPH_BYTES = 64;
constexpr u8 ADVANCE = 7;

using Glyph = std::array<u8, GLYPH_BYTES>;

// Packs a stroke string into bytes: the advance, then x and y for each point, then the end mark,
// with zeros after it. "22 26 | 20 21" becomes 7, 2, 2, 2, 6, two pen-up bytes, 2, 0, 2, 1 and the
// end mark, 12 bytes in all.
consteval Glyph glyph(const char *s) {
  Glyph g{};
  u32 n = 0;
  g[n++] = ADVANCE;
  for (const char *p = s; *p;) {
    if (*p == ' ') {
      ++p;
    } else if (*p == '|') {
      // The mark is written twice so that a pen lift is as long as a point and the pairs after it
      // stay in step.
      g[n++] = PXY_GLYPH_PEN_UP;
      g[n++] = PXY_GLYPH_PEN_UP;
      ++p;
    } else {
      // Takes two characters without looking at them, so each point needs exactly two digits with
      // no space between them.
      g[n++] = u8(p[0] - '0');
      g[n++] = u8(p[1] - '0');
      p += 2;
    }
  }
  // The end mark is a single byte where the next x would be, so a reader has to test x before it
  // reads y.
  g[n] = PXY_GLYPH_END;
  return g;
}

// In alphabetical order, because pxy_glyph indexes by distance from 'a': 'i' is entry 8, a stem
// and a dot.
constexpr Glyph LOWER[26] = {
    glyph("12 42 46 06 04 44"),
    glyph("00 06 36 45 43 32 02"),
    glyph("42 12 03 05 16 46"),
    glyph("40 46 16 05 03 12 42"),
    glyph("04 44 43 32 12 03 05 16 46"),
    glyph("41 30 20 11 16 | 03 33"),
    glyph("45 15 04 03 12 42 47 07"),
    glyph("00 06 | 03 12 32 43 46"),
    glyph("22 26 | 20 21"),
    glyph("32 36 27 07 | 30 31"),
    glyph("00 06 | 42 04 46"),
    glyph("10 20 26 36"),
    glyph("06 02 42 46 | 22 26"),
    glyph("06 02 | 03 12 32 43 46"),
    glyph("12 32 43 45 36 16 05 03 12"),
    glyph("07 02 32 43 44 35 05"),
    glyph("47 42 12 03 04 15 45"),
    glyph("06 02 | 03 12 42"),
    glyph("42 12 03 14 34 45 36 06"),
    glyph("10 15 26 46 | 02 32"),
    glyph("02 05 16 36 45 | 42 46"),
    glyph("02 26 42"),
    glyph("02 16 24 36 42"),
    glyph("02 46 | 42 06"),
    glyph("02 25 | 42 07"),
    glyph("02 42 06 46"),
};

// In alphabetical order as well: 'L' is entry 11, down the left side and along row 6.
constexpr Glyph UPPER[26] = {
    glyph("06 02 20 30 52 56 | 04 54"),
    glyph("06 00 40 51 52 43 03 | 43 54 55 46 06"),
    glyph("51 40 10 01 05 16 46 55"),
    glyph("00 06 36 54 52 30 00"),
    glyph("50 00 06 56 | 03 43"),
    glyph("50 00 06 | 03 43"),
    glyph("51 40 10 01 05 16 46 55 53 33"),
    glyph("00 06 | 50 56 | 03 53"),
    glyph("10 40 | 20 26 | 16 46"),
    glyph("10 50 | 40 45 36 16 05"),
    glyph("00 06 | 50 03 56"),
    glyph("00 06 56"),
    glyph("06 00 33 50 56"),
    glyph("06 00 56 50"),
    glyph("10 40 51 55 46 16 05 01 10"),
    glyph("06 00 40 51 52 43 03"),
    glyph("10 40 51 55 46 16 05 01 10 | 34 57"),
    glyph("06 00 40 51 52 43 03 | 23 56"),
    glyph("51 40 10 01 02 13 43 54 55 46 16 05"),
    glyph("00 50 | 20 26"),
    glyph("00 05 16 46 55 50"),
    glyph("00 26 36 50"),
    glyph("00 16 33 46 50"),
    glyph("00 56 | 50 06"),
    glyph("00 33 50 | 33 36"),
    glyph("00 50 06 56"),
};

// Entry n draws the digit n.
constexpr Glyph DIGITS[10] = {
    glyph("10 30 41 45 36 16 05 01 10"),
    glyph("11 20 26 | 16 36"),
    glyph("01 10 30 41 42 06 46"),
    glyph("01 10 30 41 42 33 13 | 33 44 45 36 16 05"),
    glyph("30 04 44 | 30 36"),
    glyph("40 00 03 33 44 45 36 06"),
    glyph("40 10 01 05 16 36 45 44 33 03"),
    glyph("00 40 41 26"),
    glyph("10 30 41 42 33 13 02 01 10 | 13 04 05 16 36 45 44 33"),
    glyph("43 13 02 01 10 30 41 45 36 06"),
};

constexpr Glyph PAREN_OPEN = glyph("30 21 25 36");
constexpr Glyph PAREN_CLOSE = glyph("10 21 25 16");
// There are only strokes to draw with, so the dot is a small closed square that ends where it
// began.
constexpr Glyph PERIOD = glyph("26 36 37 27 26");
constexpr Glyph SLASH = glyph("40 06");
// Drawn in row 7, below the row the capitals stand on.
constexpr Glyph UNDERSCORE = glyph("07 47");

// Takes the array by reference because the result points into it; the pointers stay valid since
// the glyph arrays last as long as the program.
template <size_t N>
constexpr std::array<const u8 *, N> rows(const Glyph (&g)[N]) {
  std::array<const u8 *, N> r{};
  for (size_t i = 0; i < N; ++i) r[i] = g[i].data();
  return r;
}
constexpr auto LOWER_ROWS = rows(LOWER);
constexpr auto UPPER_ROWS = rows(UPPER);
constexpr auto DIGIT_ROWS = rows(DIGITS);

}  // namespace

extern "C" {
const u8 *const pxyGlyphLower[26] = {
    LOWER_ROWS[0],  LOWER_ROWS[1],  LOWER_ROWS[2],  LOWER_ROWS[3],  LOWER_ROWS[4],  LOWER_ROWS[5],  LOWER_ROWS[6],
    LOWER_ROWS[7],  LOWER_ROWS[8],  LOWER_ROWS[9],  LOWER_ROWS[10], LOWER_ROWS[11], LOWER_ROWS[12], LOWER_ROWS[13],
    LOWER_ROWS[14], LOWER_ROWS[15], LOWER_ROWS[16], LOWER_ROWS[17], LOWER_ROWS[18], LOWER_ROWS[19], LOWER_ROWS[20],
    LOWER_ROWS[21], LOWER_ROWS[22], LOWER_ROWS[23], LOWER_ROWS[24], LOWER_ROWS[25]};
const u8 *const pxyGlyphUpper[26] = {
    UPPER_ROWS[0],  UPPER_ROWS[1],  UPPER_ROWS[2],  UPPER_ROWS[3],  UPPER_ROWS[4],  UPPER_ROWS[5],  UPPER_ROWS[6],
    UPPER_ROWS[7],  UPPER_ROWS[8],  UPPER_ROWS[9],  UPPER_ROWS[10], UPPER_ROWS[11], UPPER_ROWS[12], UPPER_ROWS[13],
    UPPER_ROWS[14], UPPER_ROWS[15], UPPER_ROWS[16], UPPER_ROWS[17], UPPER_ROWS[18], UPPER_ROWS[19], UPPER_ROWS[20],
    UPPER_ROWS[21], UPPER_ROWS[22], UPPER_ROWS[23], UPPER_ROWS[24], UPPER_ROWS[25]};
const u8 *const pxyGlyphDigits[10] = {DIGIT_ROWS[0], DIGIT_ROWS[1], DIGIT_ROWS[2], DIGIT_ROWS[3], DIGIT_ROWS[4],
                                      DIGIT_ROWS[5], DIGIT_ROWS[6], DIGIT_ROWS[7], DIGIT_ROWS[8], DIGIT_ROWS[9]};
const u8 *const pxyGlyphParenOpen = PAREN_OPEN.data();
const u8 *const pxyGlyphParenClose = PAREN_CLOSE.data();
const u8 *const pxyGlyphPeriod = PERIOD.data();
const u8 *const pxyGlyphSlash = SLASH.data();
const u8 *const pxyGlyphUnderscore = UNDERSCORE.data();
}

// Relies on the letters and the digits each having consecutive codes, as in ASCII. The result
// points to constant data that the caller must not free.
const u8 *pxy_glyph(s32 c) {
  if (c >= 'a' && c <= 'z') return pxyGlyphLower[c - 'a'];
  if (c >= 'A' && c <= 'Z') return pxyGlyphUpper[c - 'A'];
  if (c >= '0' && c <= '9') return pxyGlyphDigits[c - '0'];
  switch (c) {
    case '(': return pxyGlyphParenOpen;
    case ')': return pxyGlyphParenClose;
    case '.': return pxyGlyphPeriod;
    case '/': return pxyGlyphSlash;
    case '_': return pxyGlyphUnderscore;
    // A space ends up here too, so the caller must handle null and choose the advance itself.
    default: return nullptr;
  }
}
