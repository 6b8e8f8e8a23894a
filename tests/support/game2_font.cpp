#include "support/game2_font.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "support/ttf_glyphs.h"

namespace zt {

namespace {

constexpr int CELL_W = 20, CELL_H = 24, SMALL = 8;
constexpr float CELL_EM = 19.0f, SMALL_EM = 9.0f;
constexpr int CELL_BASELINE = 18, SMALL_BASELINE = 7;
constexpr int PROPORTIONAL_ROW = 432;

// Glyph indexes of the full-width forms: the punctuation's second bytes
// after 0xA1 (space first), digits and letters in row 0xA3.
const char PUNCTUATION[] = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
const u8 PUNCTUATION_TRAIL[] = {0xA1, 0xAA, 0xC9, 0xF4, 0xF0, 0xF3, 0xF5, 0xC7, 0xCA, 0xCB, 0xF6, 0xDC,
                                0xA4, 0xDD, 0xA5, 0xBF, 0xA7, 0xA8, 0xE3, 0xE1, 0xE4, 0xA9, 0xF7, 0xCE,
                                0xEF, 0xCF, 0xB0, 0xB2, 0xC6, 0xD0, 0xC3, 0xD1, 0xC1};
static_assert(sizeof PUNCTUATION - 1 == sizeof PUNCTUATION_TRAIL);

// Runs of glyph indexes and the Unicode code points they stand for: the
// hiragana (EUC-JP 0xA4A1 on, glyph 0xA1 + 31 on), the katakana (0xA5A1
// on, 0xA1 + 127; the stream reaches them as one byte each), the comma and
// full stop (0xA1A2), the long vowel mark at the bar (0xA1BD).
struct Kana {
  int index, count, cp;
};
const Kana KANA[] = {{0xA1 + 31, 83, 0x3041}, {0xA1 + 127, 86, 0x30A1}, {0x01, 2, 0x3001}, {0x1C, 1, 0x30FC}};

int glyph_index(int c) {
  if (c >= '0' && c <= '9') return 128 + (c - '0');
  if (c >= 'A' && c <= 'Z') return 138 + (c - 'A');
  if (c >= 'a' && c <= 'z') return 164 + (c - 'a');
  for (size_t i = 0; i + 1 < sizeof PUNCTUATION; ++i)
    if (PUNCTUATION[i] == c) return PUNCTUATION_TRAIL[i] - 0xA1;
  return -1;
}

}  // namespace

Font2Sheet text_font2_sheet() {
  Font2Sheet f;
  f.texels.assign(FONT_SHEET_W * FONT_SHEET_H, 0);
  f.widths.assign(FONT2_WIDTH_ENTRIES, 0);
  if (!ttf_face_ready()) return f;
  TtfSheet s{f.texels};
  // ASCII at its full-width forms' indexes, then the kana and their marks.
  std::vector<std::pair<int, int>> glyphs;  // {index, code point}
  for (int c = 0x20; c <= 0x7E; ++c)
    if (glyph_index(c) >= 0) glyphs.push_back({glyph_index(c), c});
  for (const Kana &k : KANA)
    for (int n = 0; n < k.count; ++n) glyphs.push_back({k.index + n, k.cp + n});
  for (const auto &[i, c] : glyphs) {
    const TtfGlyph g = ttf_glyph(c, CELL_EM);
    // The full-width cell, the glyph centred.
    const int u = CELL_W * (i & 31), v = CELL_H * ((i >> 5) & 31);
    s.draw(g, 0, u, v, CELL_W, CELL_H, (int)std::lround((CELL_W - g.advance) / 2), CELL_BASELINE);
    // The proportional image: the ink from column 2, the entry its first
    // and last inked columns (a blank as wide as its advance).
    const int pv = PROPORTIONAL_ROW + CELL_H * ((i >> 5) & 15);
    s.draw(g, 0, u, pv, CELL_W, CELL_H, 2 - g.x0, CELL_BASELINE);
    const int last = g.w ? std::min(2 + g.w - 1, CELL_W - 2) : 2 + (int)std::lround(g.advance) - 2;
    f.widths[(size_t)i] = (u16)(2 | last << 8);
  }
  // Small cells: ASCII 32-63 in row 752 (after the number cells), 64-126 in row 760.
  for (int c = 0x21; c <= 0x7E; ++c) {
    const TtfGlyph g = ttf_glyph(c, SMALL_EM);
    const int u = SMALL * (c & 63), v = c < 0x40 ? 752 : 760;
    s.draw(g, 0, u, v, SMALL, SMALL, (int)std::lround((SMALL - g.advance) / 2), SMALL_BASELINE);
  }
  const char numbers[] = "0123456789ABCDEF-.";
  for (int cell = 0; cell < 18; ++cell) {
    const TtfGlyph g = ttf_glyph(numbers[cell], SMALL_EM);
    s.draw(g, 0, SMALL * cell, 752, 6, SMALL, (int)std::lround((6 - g.advance) / 2), SMALL_BASELINE);
  }
  const TtfGlyph unknown = ttf_glyph('?', SMALL_EM);
  s.draw(unknown, 0, SMALL * 63, 760, SMALL, SMALL, (int)std::lround((SMALL - unknown.advance) / 2), SMALL_BASELINE);
  return f;
}

const std::string &text_font2_file() {
  static const std::string bytes = font2_file(text_font2_sheet());
  return bytes;
}

ArcFile font1_us() { return {"font1.us", text_font2_file(), false, 0}; }
ArcFile font0_us() { return {"font0.us", text_font2_file(), false, 0}; }

}  // namespace zt
