#include "support/text_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game1/engine/font.h"
#include "support/ttf_glyphs.h"

namespace zt {

namespace {

// Full-width cells are 20 x 24 texels; the proportional ones lie in rows
// 672 and 696 of the second sheet's second layer (plane 3); the small ones
// are 8 x 8 in rows 752 (0x20-0x3F, and the number cells 0-17) and 760
// (0x40-0x7F) of plane 3.
constexpr int CELL_W = 20, CELL_H = 24, SMALL = 8;
constexpr float CELL_EM = 19.0f, SMALL_EM = 9.0f;
constexpr int CELL_BASELINE = 18, SMALL_BASELINE = 7;

// Planes 0-3: bit 1 the sheet, bit 0 the layer.
struct Sheets {
  FontSheets &f;
  void clear(u32 plane, int u, int v, int w, int h) { TtfSheet{f.texels[plane >> 1]}.clear(plane, u, v, w, h); }
  void draw(const TtfGlyph &g, u32 plane, int u, int v, int cw, int ch, int pen, int baseline) {
    TtfSheet{f.texels[plane >> 1]}.draw(g, plane, u, v, cw, ch, pen, baseline);
  }
};

// The full-width cell of EUC code hi, lo, as the engine finds it.
void full_cell(u32 hi, u32 lo, u32 *u, u32 *v, u32 *plane) {
  const u32 bias = hi < 0xA7 ? 15295 : hi <= 0xAC ? 15331 : hi <= 0xAF ? 15765 : hi <= 0xCF ? 15953 : 15969;
  const u32 t = 94 * hi + lo - bias;
  *u = 20 * (t & 31), *v = 24 * ((t >> 5) & 31), *plane = (t >> 10) & 3;
}

// The face buttons' marks texts name by their EUC codes ("Press \xA1\xFB to
// accept."), as the face's code points: circle, cross, triangle, square.
struct FaceMark {
  u32 euc;
  int cp;
};
constexpr FaceMark kFaceMarks[4] = {{0xA1FB, 0x25CB}, {0xA1DF, 0x00D7}, {0xA2A4, 0x25B3}, {0xA2A2, 0x25A1}};

}  // namespace

FontSheets text_font_sheets() {
  FontSheets f;
  for (auto &s : f.texels) s.assign(FONT_SHEET_W * FONT_SHEET_H, 0);
  f.boxes.assign(FONT_BOX_ENTRIES, 0);
  if (!ttf_face_ready()) return f;
  Sheets s{f};
  // Full-width cells first: a punctuation mark's proportional cell is the
  // same cell, drawn again from the left edge below.
  for (int c = 0x21; c <= 0x7E; ++c) {
    const u8 none = 0;
    const u8 *q = &none;
    const u32 e = zglFontAscii2Euc(c, &q);
    u32 u, v, plane;
    full_cell(e >> 8, e & 255, &u, &v, &plane);
    const TtfGlyph g = ttf_glyph(c, CELL_EM);
    s.clear(plane, (int)u, (int)v, CELL_W, CELL_H);
    s.draw(g, plane, (int)u, (int)v, CELL_W, CELL_H, (int)std::lround((CELL_W - g.advance) / 2), CELL_BASELINE);
  }
  for (const FaceMark &m : kFaceMarks) {
    u32 u, v, plane;
    full_cell(m.euc >> 8, m.euc & 255, &u, &v, &plane);
    const TtfGlyph g = ttf_glyph(m.cp, CELL_EM);
    s.clear(plane, (int)u, (int)v, CELL_W, CELL_H);
    s.draw(g, plane, (int)u, (int)v, CELL_W, CELL_H, (int)std::lround((CELL_W - g.advance) / 2), CELL_BASELINE);
  }
  for (int c = 0x20; c <= 0x7E; ++c) {
    const u8 none = 0;
    const u8 *q = &none;
    const u32 e = zglFontAscii2Euc(c, &q);
    const s32 idx = zglFontCheckProportional((s32)(e >> 8), (s32)(e & 255));
    if (idx < 0 || idx >= (s32)FONT_BOX_ENTRIES) continue;
    const s32 band = idx >> 5, row = band <= 1 ? band : 1 - band;
    const int u = 20 * (idx & 31), v = 672 + 24 * row;
    const TtfGlyph g = ttf_glyph(c, CELL_EM);
    // The ink from column 2; the box one column wider each side.
    const int pen = 2 - g.x0;
    s.clear(3, u, v, CELL_W, CELL_H);
    s.draw(g, 3, u, v, CELL_W, CELL_H, pen, CELL_BASELINE);
    const int ink_end = g.w ? std::min(2 + g.w - 1, CELL_W - 2) : 2 + (int)std::lround(g.advance) - 2;
    f.boxes[(size_t)idx] = (u16)(2 | ink_end << 8);
  }
  // The small cells: characters by their low six bits, and the number
  // cells (hex digits, minus and point) at the start of row 752.
  for (int c = 0x21; c <= 0x7F; ++c) {
    if (c == 0x7F) continue;
    const TtfGlyph g = ttf_glyph(c, SMALL_EM);
    const int u = SMALL * (c & 63), v = c < 0x40 ? 752 : 760;
    s.clear(3, u, v, SMALL, SMALL);
    s.draw(g, 3, u, v, SMALL, SMALL, (int)std::lround((SMALL - g.advance) / 2), SMALL_BASELINE);
  }
  const char numbers[] = "0123456789ABCDEF-.";
  for (int cell = 0; cell < 18; ++cell) {
    const TtfGlyph g = ttf_glyph(numbers[cell], SMALL_EM);
    s.clear(3, SMALL * cell, 752, SMALL, SMALL);
    s.draw(g, 3, SMALL * cell, 752, 6, SMALL, (int)std::lround((6 - g.advance) / 2), SMALL_BASELINE);
  }
  return f;
}

const std::string &text_font_file() {
  static const std::string bytes = font_file(text_font_sheets());
  return bytes;
}

}  // namespace zt
