#include "support/game2_ui_sets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "support/ttf_glyphs.h"
#include "support/ztx.h"

namespace zt {

namespace {

constexpr const char *SET_FILES[11] = {"font.ztx",  "bg00.ztx",     "bg01.ztx",    "obj01.ztx", "g2_00.ztx", "g2_01.ztx",
                                       "seg01.ztx", "battle01.ztx", "ctrl_pic.ztx", "ctrl01.ztx", "g2_02.ztx"};
constexpr int LABEL_CELLS[11] = {-1, 201, 202, 253, 397, 401, 535, 673, 703, 706, 721};

// GS word addresses of the font set's area and the slot area.
constexpr uint32_t BASE_WORDS = 0xE0000, SLOT_WORDS = 0xF0000;
// Palettes: the font set's 8-bit one (the panel pieces' block) and 4-bit
// one, the other sets' (set 7's clear of its wide layout's pages).
constexpr unsigned PAL8 = 0x3B3C, PAL4 = 0x3980, PAL_SLOT = 0x3F80, PAL_WIDE = 0x3C40;
constexpr uint8_t BORDER = 32, FILL = 33;

// Where a strip's texels go and how they are drawn.
enum Kind { FACE, OUTLINE, PLAIN };

struct Strip {
  int cell, set, u, v, w, h;
  Kind kind;
  const char *chars;  // one glyph a cell width; ' ' none
  float em;
  int inset;  // OUTLINE: the face's place inside the cell, and its growth
  int fw = 0;  // OUTLINE: the width of the face it surrounds
};

// The font set's 8-bit rows are 0-63 and 384-511 (its 4-bit texels take
// the pages of 8-bit rows 64-191, 4-bit rows 128-383).
const Strip STRIPS[] = {
    // Large style: outlines, faces. A digit face is 7 wide, so a digit
    // advances 9, as the decimal drawers' spaces do: right-aligned numbers
    // keep their columns.
    {18, 0, 0, 0, 18, 24, OUTLINE, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 12, 4, 10},
    {19, 0, 0, 24, 18, 24, OUTLINE, "abcdefghijklmnopqrstuvwxyz-", 12, 4, 10},
    {20, 0, 64, 448, 15, 24, OUTLINE, "0123456789/:", 12, 4, 7},
    {21, 0, 300, 448, 14, 24, OUTLINE, ".", 12, 4, 6},
    {76, 0, 320, 448, 18, 24, OUTLINE, "+", 12, 4, 10},
    {160, 0, 0, 128, 10, 16, FACE, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 12, 0},
    {161, 0, 300, 128, 10, 16, FACE, "Z", 12, 0},
    {22, 0, 0, 144, 10, 16, FACE, "abcdefghijklmnopqrstuvwxyz-", 12, 0},
    {32, 0, 300, 144, 6, 16, FACE, ".", 12, 0},
    {75, 0, 320, 144, 10, 16, FACE, "+", 12, 0},
    {23, 0, 0, 160, 7, 16, FACE, "0123456789/:", 12, 0},
    // Small style.
    {123, 0, 0, 48, 12, 16, OUTLINE, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10, 2, 8},
    {125, 0, 0, 472, 12, 16, OUTLINE, "abcdefghijklmnopqrstuvwxyz .", 10, 2, 8},
    {127, 0, 0, 488, 12, 16, OUTLINE, "0123456789/:+-", 10, 2, 8},
    {122, 0, 0, 176, 8, 12, FACE, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10, 0},
    {124, 0, 0, 188, 8, 12, FACE, "abcdefghijklmnopqrstuvwxyz .", 10, 0},
    {126, 0, 0, 200, 8, 12, FACE, "0123456789/:+-", 10, 0},
    // Titles, the digit strip (1 to 9, 0, a gap, the separator).
    {24, 0, 0, 212, 14, 20, FACE, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 17, 0},
    {25, 0, 0, 232, 14, 20, FACE, "abcdefghijklmnopqrstuvwxyz", 17, 0},
    {26, 0, 0, 252, 14, 20, FACE, "1234567890", 17, 0},
    {27, 0, 200, 252, 14, 20, FACE, "./-", 17, 0},
    {29, 0, 0, 280, 9, 14, FACE, "1234567890 /", 12, 0},
    // The wide digits, the second title style.
    {524, 5, 0, 0, 17, 20, PLAIN, "1234567890", 19, 0},
    {635, 6, 0, 0, 17, 20, PLAIN, "1234567890", 19, 0},
    {698, 7, 0, 0, 9, 14, PLAIN, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 11, 0},
    {699, 7, 0, 14, 9, 14, PLAIN, "abcdefghijklmnopqrstuvwxyz", 11, 0},
    {700, 7, 0, 28, 9, 14, PLAIN, "1234567890", 11, 0},
    {701, 7, 0, 42, 9, 14, PLAIN, "./-", 11, 0},
};

// The save and load screens' cells, pieces of the font set's framed box
// at (0, 411): the slot rows' nine pieces (the cursor row's and the
// others'), the thumbnail's frame of border texels and its placeholder (the whole
// box), and the header icons as the large outlined letters of SAVE and
// LOAD. (The progress bar's and the strip's cells are other screens' too:
// left out, so those screens draw as before.)
struct Piece {
  int cell, u, v, w, h;
};
const Piece FILE_SCREEN_PIECES[] = {
    {600, 0, 443, 24, 24}, {601, 24, 443, 8, 24}, {602, 32, 443, 24, 24}, {537, 0, 435, 24, 8},
    {538, 24, 435, 8, 8},  {539, 32, 435, 24, 8}, {603, 0, 411, 24, 24},  {604, 24, 411, 8, 24},
    {605, 32, 411, 24, 24}, {606, 0, 443, 24, 24}, {607, 24, 443, 8, 24}, {608, 32, 443, 24, 24},
    {609, 0, 435, 24, 8},  {610, 32, 435, 24, 8}, {611, 0, 411, 24, 24},  {612, 24, 411, 8, 24},
    {613, 32, 411, 24, 24}, {564, 24, 465, 2, 2},  {565, 24, 465, 2, 2},   {566, 24, 465, 2, 2},
    {567, 0, 435, 2, 2},   {568, 54, 435, 2, 2},  {569, 24, 411, 2, 2},   {570, 24, 411, 2, 2},
    {571, 24, 411, 2, 2},  {592, 0, 411, 56, 56},
    // S, A, V, E and L, O, D of the large outlined capitals (18 x 24 each).
    {658, 18 * 18, 0, 18, 24}, {640, 0, 0, 18, 24}, {661, 21 * 18, 0, 18, 24}, {644, 4 * 18, 0, 18, 24},
    {651, 11 * 18, 0, 18, 24}, {654, 14 * 18, 0, 18, 24}, {643, 3 * 18, 0, 18, 24},
    // The face icons' kinds (portraits 0-12) as the capitals A to M.
    {327, 0, 0, 18, 24}, {196, 18, 0, 18, 24}, {194, 2 * 18, 0, 18, 24}, {335, 3 * 18, 0, 18, 24},
    {329, 4 * 18, 0, 18, 24}, {198, 5 * 18, 0, 18, 24}, {333, 6 * 18, 0, 18, 24}, {339, 7 * 18, 0, 18, 24},
    {341, 8 * 18, 0, 18, 24}, {337, 9 * 18, 0, 18, 24}, {325, 10 * 18, 0, 18, 24}, {323, 11 * 18, 0, 18, 24},
    {331, 12 * 18, 0, 18, 24},
};

constexpr int LABEL_W = 96, LABEL_H = 24, LABEL_V = 64;

unsigned clut_of(int set, Kind k) {
  if (set == 0) return k == FACE ? PAL4 : PAL8;
  return set == 7 ? PAL_WIDE : PAL_SLOT;
}

// An indexed image of rows v0 .. v0 + h of a set's texture.
struct Image {
  int w, h, v0;
  std::vector<u8> t;
  Image(int w_, int h_, int v0_) : w(w_), h(h_), v0(v0_), t((size_t)w_ * h_, 0) {}
  bool holds(int u, int v) const { return u >= 0 && u < w && v >= v0 && v < v0 + h; }
  void put(int u, int v, u8 index) {
    if (holds(u, v)) t[(size_t)(v - v0) * w + u] = std::max(t[(size_t)(v - v0) * w + u], index);
  }
};

u8 level(uint8_t coverage) { return (u8)((coverage * 15 + 127) / 255); }

// How far the small style draws a character below its line: its glyph
// sits that much higher in its cell.
int small_drop(char c) {
  if (c >= 'A' && c <= 'Z') return 0;
  return c == '-' ? 1 : 2;
}

// The glyph of `c` centred in a w x h box, as levels 0-15.
std::vector<u8> glyph_levels(char c, float em, int w, int h, int lift = 0) {
  std::vector<u8> out((size_t)w * h, 0);
  if (c == ' ') return out;
  const TtfGlyph g = ttf_glyph((unsigned char)c, em);
  const int baseline = h - h / 4 - lift;
  const int pen = (int)std::lround((w - g.advance) / 2.0f);
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) {
      const int px = pen + g.x0 + x, py = baseline + g.y0 + y;
      if (px < 0 || py < 0 || px >= w || py >= h) continue;
      out[(size_t)py * w + px] = std::max(out[(size_t)py * w + px], level(g.ink[(size_t)y * g.w + x]));
    }
  return out;
}

bool small(const Strip &s) { return s.cell >= 122 && s.cell <= 127; }

void draw_strip(const Strip &s, Image &im) {
  const int n = (int)std::char_traits<char>::length(s.chars);
  for (int i = 0; i < n; ++i) {
    const int cu = s.u + i * s.w;
    if (s.kind == OUTLINE) {
      // The face's glyph at the inset, grown by half the inset on each side.
      const int fw = s.fw, fh = s.h - 2 * s.inset;
      const std::vector<u8> face = glyph_levels(s.chars[i], s.em, fw, fh, small(s) ? small_drop(s.chars[i]) : 0);
      const int r = s.inset / 2;
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
          u8 best = 0;
          for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
              const int fx = x - s.inset + dx, fy = y - s.inset + dy;
              if (fx >= 0 && fy >= 0 && fx < fw && fy < fh) best = std::max(best, face[(size_t)fy * fw + fx]);
            }
          if (best) im.put(cu + x, s.v + y, best);
        }
    } else {
      const std::vector<u8> face = glyph_levels(s.chars[i], s.em, s.w, s.h, small(s) ? small_drop(s.chars[i]) : 0);
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
          if (face[(size_t)y * s.w + x]) im.put(cu + x, s.v + y, face[(size_t)y * s.w + x]);
    }
  }
}

// The framed panel's nine pieces: a 56 x 56 box at (0, 411), its border
// two texels wide with rounded corners, its inside the fill.
void draw_frame(Image &im) {
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 56; ++x) {
      const float cx = x < 6 ? 6.0f - x : x > 49 ? x - 49.0f : 0, cy = y < 6 ? 6.0f - y : y > 49 ? y - 49.0f : 0;
      const float r = std::hypot(cx, cy);
      if (r > 6.5f) continue;
      const bool edge = x < 2 || y < 2 || x > 53 || y > 53 || r > 4.5f;
      im.put(x, 411 + y, edge ? BORDER : FILL);
    }
}

void draw_label(int set, Image &im) {
  std::string name = SET_FILES[set];
  name = name.substr(0, name.find('.'));
  int pen = 4;
  for (char c : name) {
    const TtfGlyph g = ttf_glyph((unsigned char)c, 16);
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        const u8 l = level(g.ink[(size_t)y * g.w + x]);
        if (l) im.put(pen + g.x0 + x, LABEL_V + 18 + g.y0 + y, l);
      }
    pen += (int)std::lround(g.advance);
  }
}

u32 rgba(int r, int g, int b, int a) { return (u32)r | (u32)g << 8 | (u32)b << 16 | (u32)a << 24; }

// Levels 1-15: `grey` with alpha rising to 0x80.
std::vector<u32> ramp(int grey, size_t n) {
  std::vector<u32> p(n, 0);
  for (int l = 1; l < 16; ++l) p[(size_t)l] = rgba(grey, grey, grey, l * 128 / 15);
  return p;
}

std::string font_set() {
  Image low(512, 64, 0), high(512, 128, 384), four(512, 256, 128);
  for (const Strip &s : STRIPS) {
    if (s.set != 0) continue;
    Image &im = s.kind == FACE ? four : s.v < 64 ? low : high;
    draw_strip(s, im);
  }
  draw_frame(high);
  std::vector<u32> pal8 = ramp(0x80, 256);  // outlines take the caller's colour
  pal8[BORDER] = rgba(0xC8, 0xC8, 0xE0, 0x80);
  pal8[FILL] = rgba(0x20, 0x30, 0x60, 0x70);
  return ztx_file({ztx_indexed(ZTX_PSMT8, BASE_WORDS, 0x3800, 8, 512, 64, low.t),
                   ztx_indexed(ZTX_PSMT8, BASE_WORDS, 0x3B00, 8, 512, 128, high.t),
                   ztx_indexed(ZTX_PSMT4, BASE_WORDS, 0x3880, 8, 512, 256, four.t),
                   ztx_palette(BASE_WORDS, PAL4 * 64, ramp(0xF0, 16)),
                   ztx_palette(BASE_WORDS, PAL8 * 64, pal8)});
}

std::string other_set(int set) {
  const bool wide = set == 7;
  Image im(256, 128, 0);
  for (const Strip &s : STRIPS)
    if (s.set == set) draw_strip(s, im);
  draw_label(set, im);
  return ztx_file({ztx_indexed(ZTX_PSMT8, SLOT_WORDS, 0x3C00, wide ? 16 : 8, 256, 128, im.t, true),
                   ztx_palette(SLOT_WORDS, (wide ? PAL_WIDE : PAL_SLOT) * 64, ramp(0xF0, 256))});
}

}  // namespace

const std::vector<UiCellRow> &game2_ui_cell_rows() {
  static const std::vector<UiCellRow> rows = [] {
    std::vector<UiCellRow> r;
    for (const Strip &s : STRIPS) r.push_back({s.cell, s.set, s.u, s.v, s.w, s.h, clut_of(s.set, s.kind)});
    for (int set = 1; set < 11; ++set) r.push_back({LABEL_CELLS[set], set, 0, LABEL_V, LABEL_W, LABEL_H, clut_of(set, PLAIN)});
    for (const Piece &p : FILE_SCREEN_PIECES) r.push_back({p.cell, 0, p.u, p.v, p.w, p.h, PAL8});
    return r;
  }();
  return rows;
}

std::string game2_ui_set_rows() {
  std::string out;
  char line[96];
  for (const UiCellRow &r : game2_ui_cell_rows()) {
    snprintf(line, sizeof line, "font_cell %d %d %d %d %d %d 0x%X\n", r.cell, r.set, r.u, r.v, r.w, r.h, r.clut);
    out += line;
  }
  return out;
}

std::vector<ArcFile> game2_ui_set_files() {
  if (!ttf_face_ready()) return {};
  // Stored packed: the pictures are mostly clear texels.
  std::vector<ArcFile> files;
  for (int set = 0; set < 11; ++set)
    files.push_back(arc_packed_file(std::string("nerumato\\") + SET_FILES[set], set == 0 ? font_set() : other_set(set)));
  return files;
}

int game2_ui_label_cell(int set) { return set >= 0 && set < 11 ? LABEL_CELLS[set] : -1; }

}  // namespace zt
