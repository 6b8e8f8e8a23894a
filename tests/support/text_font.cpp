#include "support/text_font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "game1/engine/font.h"
#include "tools/ttf_face.h"

namespace zt {

namespace {

// Full-width cells are 20 x 24 texels; the proportional ones lie in rows
// 672 and 696 of the second sheet's second layer (plane 3); the small ones
// are 8 x 8 in rows 752 (0x20-0x3F, and the number cells 0-17) and 760
// (0x40-0x7F) of plane 3.
constexpr int CELL_W = 20, CELL_H = 24, SMALL = 8;
constexpr float CELL_EM = 19.0f, SMALL_EM = 9.0f;
constexpr int CELL_BASELINE = 18, SMALL_BASELINE = 7;

const TtfFace *face() {
  static std::unique_ptr<TtfFace> f;
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto loaded = std::make_unique<TtfFace>();
    if (ttf_load(*loaded, text_face_path())) f = std::move(loaded);
    else fprintf(stderr, "text font: cannot read %s\n", text_face_path());
  }
  return f.get();
}

// The coverage of code point `cp` at `em` pixels, its ink box relative to
// the pen on the baseline, and its advance.
struct Glyph {
  std::vector<uint8_t> ink;
  int x0 = 0, y0 = 0, w = 0, h = 0;
  float advance = 0;
};

Glyph glyph(int cp, float em) {
  Glyph g;
  const TtfFace *f = face();
  if (!f) return g;
  const float scale = stbtt_ScaleForMappingEmToPixels(&f->info, em);
  int adv = 0, lsb = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointHMetrics(&f->info, cp, &adv, &lsb);
  g.advance = adv * scale;
  stbtt_GetCodepointBitmapBox(&f->info, cp, scale, scale, &g.x0, &g.y0, &x1, &y1);
  g.w = x1 - g.x0, g.h = y1 - g.y0;
  if (g.w <= 0 || g.h <= 0) {
    g.w = g.h = 0;
    return g;
  }
  g.ink.assign((size_t)g.w * g.h, 0);
  stbtt_MakeCodepointBitmap(&f->info, g.ink.data(), g.w, g.h, g.w, scale, scale, cp);
  return g;
}

u8 level_of(uint8_t coverage) { return coverage < 40 ? 0 : coverage < 110 ? 1 : coverage < 180 ? 2 : 3; }

struct Sheets {
  FontSheets &f;
  void put(u32 plane, int x, int y, u8 level) {
    if (x < 0 || y < 0 || x >= (int)FONT_SHEET_W || y >= (int)FONT_SHEET_H) return;
    u8 &t = f.texels[plane >> 1][(size_t)y * FONT_SHEET_W + (size_t)x];
    const u32 shift = 2 * (plane & 1);
    t = (u8)((t & ~(3u << shift)) | (u32)level << shift);
  }
  void clear(u32 plane, int u, int v, int w, int h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) put(plane, u + x, v + y, 0);
  }
  // The glyph with its pen at (u + pen, v + baseline), cut to the cell.
  void draw(const Glyph &g, u32 plane, int u, int v, int cell_w, int cell_h, int pen, int baseline) {
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        const int cx = pen + g.x0 + x, cy = baseline + g.y0 + y;
        if (cx < 0 || cy < 0 || cx >= cell_w || cy >= cell_h) continue;
        put(plane, u + cx, v + cy, level_of(g.ink[(size_t)y * g.w + x]));
      }
  }
};

// The full-width cell of EUC code hi, lo, as the engine finds it.
void full_cell(u32 hi, u32 lo, u32 *u, u32 *v, u32 *plane) {
  const u32 bias = hi < 0xA7 ? 15295 : hi <= 0xAC ? 15331 : hi <= 0xAF ? 15765 : hi <= 0xCF ? 15953 : 15969;
  const u32 t = 94 * hi + lo - bias;
  *u = 20 * (t & 31), *v = 24 * ((t >> 5) & 31), *plane = (t >> 10) & 3;
}

}  // namespace

const char *text_face_path() { return ZORV_TEST_TEXT_FACE; }

FontSheets text_font_sheets() {
  FontSheets f;
  for (auto &s : f.texels) s.assign(FONT_SHEET_W * FONT_SHEET_H, 0);
  f.boxes.assign(FONT_BOX_ENTRIES, 0);
  if (!face()) return f;
  Sheets s{f};
  // Full-width cells first: a punctuation mark's proportional cell is the
  // same cell, drawn again from the left edge below.
  for (int c = 0x21; c <= 0x7E; ++c) {
    const u8 none = 0;
    const u8 *q = &none;
    const u32 e = zglFontAscii2Euc(c, &q);
    u32 u, v, plane;
    full_cell(e >> 8, e & 255, &u, &v, &plane);
    const Glyph g = glyph(c, CELL_EM);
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
    const Glyph g = glyph(c, CELL_EM);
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
    const Glyph g = glyph(c, SMALL_EM);
    const int u = SMALL * (c & 63), v = c < 0x40 ? 752 : 760;
    s.clear(3, u, v, SMALL, SMALL);
    s.draw(g, 3, u, v, SMALL, SMALL, (int)std::lround((SMALL - g.advance) / 2), SMALL_BASELINE);
  }
  const char numbers[] = "0123456789ABCDEF-.";
  for (int cell = 0; cell < 18; ++cell) {
    const Glyph g = glyph(numbers[cell], SMALL_EM);
    s.clear(3, SMALL * cell, 752, SMALL, SMALL);
    s.draw(g, 3, SMALL * cell, 752, 6, SMALL, (int)std::lround((6 - g.advance) / 2), SMALL_BASELINE);
  }
  return f;
}

const std::string &text_font_file() {
  static const std::string bytes = font_file(text_font_sheets());
  return bytes;
}

int text_width(const std::string &text, float pixel_height) {
  const TtfFace *f = face();
  if (!f) return 0;
  float pen = 0;
  for (unsigned char c : text) pen += glyph(c, pixel_height).advance;
  return (int)std::ceil(pen);
}

bool text_coverage(const std::string &text, float pixel_height, int x, int y, int w, int h,
                   std::vector<uint8_t> *coverage) {
  const TtfFace *f = face();
  if (!f || !coverage) return false;
  coverage->resize((size_t)w * h, 0);
  const float scale = stbtt_ScaleForMappingEmToPixels(&f->info, pixel_height);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
  const int baseline = y + (int)std::lround(ascent * scale);
  float pen = (float)x;
  for (unsigned char c : text) {
    const Glyph g = glyph(c, pixel_height);
    const int left = (int)std::lround(pen);
    for (int gy = 0; gy < g.h; ++gy)
      for (int gx = 0; gx < g.w; ++gx) {
        const int px = left + g.x0 + gx, py = baseline + g.y0 + gy;
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        uint8_t &o = (*coverage)[(size_t)py * w + px];
        o = std::max(o, g.ink[(size_t)gy * g.w + gx]);
      }
    pen += g.advance;
  }
  return true;
}

}  // namespace zt
