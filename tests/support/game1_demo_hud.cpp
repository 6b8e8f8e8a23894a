#include "support/game1_demo_hud.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/battle_data.h"
#include "support/game1_demo.h"
#include "support/ttf_glyphs.h"
#include "support/ztx.h"

namespace zt {

const uint8_t DEMO_HUD_BACK_RGB[3] = {0x10, 0x50, 0x60}, DEMO_HUD_INK_RGB[3] = {0xF8, 0xF8, 0xF8};

namespace {

// The image the HUD reads (an 8-bit 1,024 x 256 texture at block 0x3800 of
// the texture area); texel values are ink levels 0-15.
constexpr uint32_t kTexAreaWords = 448 * 2048, kImageBlock = 0x3800;
constexpr int W = 1024, H = 256;
// Rows past 192 are sent for the first 256 columns only: the file's room
// holds no more.
constexpr int FULL_ROWS = 192, CORNER_W = 256;
// The font's image lies 512 texels right of the status image's start.
constexpr int FONT_U = 512;
constexpr uint8_t INK = 15, GREY_INK = 7;

struct Image {
  std::vector<uint8_t> t = std::vector<uint8_t>((size_t)W * H, 0);
  void put(int u, int v, uint8_t level) {
    if (u >= 0 && v >= 0 && u < W && v < H) t[(size_t)v * W + u] = std::max(t[(size_t)v * W + u], level);
  }
  // The cell's text, its coverage as ink levels up to `most` (reached at
  // coverage `full`: thin strokes of small letters stand out whole).
  void text(const DemoCell &c, uint8_t most = INK, int full = 255) {
    std::vector<uint8_t> cov;
    coverage_in_cell(c, &cov);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        put(c.u + x, c.v + y, (uint8_t)std::min<int>(most, cov[(size_t)y * c.w + x] * most / full));
  }
  // A mark of the face (code point `cp`) centred in the w x h cell.
  void mark(int u, int v, int w, int h, int cp, float em, uint8_t most) {
    const TtfGlyph g = ttf_glyph(cp, em);
    const int x0 = u + (w - g.w) / 2, y0 = v + (h - g.h) / 2;
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) put(x0 + x, y0 + y, (uint8_t)(g.ink[(size_t)y * g.w + x] * most / 255));
  }
  std::vector<uint8_t> rows(int u0, int v0, int w, int h) const {
    std::vector<uint8_t> out((size_t)w * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out[(size_t)y * w + x] = t[(size_t)(v0 + y) * W + u0 + x];
    return out;
  }
};

void status_pictures(Image &im) {
  // The digits and slashes (each cell one texel clear at its sides: a
  // sprite reads one texel past its width).
  for (int d = 0; d < 10; ++d) {
    im.text({std::to_string(d), 12 * d, 144, 12, 16, -1, 15});
    im.text({std::to_string(d), 10 * d, 160, 10, 13, -1, 12});
    im.text({std::to_string(d), 15 * d, 106, 15, 22, -1, 20});
  }
  im.text({"/", 122, 144, 8, 16, -1, 15});
  im.text({"-", 100, 160, 10, 13, -1, 12});
  const char *labels[4] = {"HP", "EP", "AP", "BC"};
  for (int k = 0; k < 4; ++k) im.text({labels[k], 18 * k, 174, 18, 12, -1, 11});
  // The damage numbers' words, as the battle's log names them.
  for (const DemoCell &c : std::vector<DemoCell>{{"CRIT", 132, 209, 43, 14, -1, 11},
                                                 {"STAT", 132, 223, 43, 14, -1, 11},
                                                 {"MISS", 132, 237, 43, 14, -1, 11},
                                                 {"DEF", 175, 223, 31, 14, -1, 10},
                                                 {"WAKE", 175, 209, 31, 14, -1, 9}})
    im.text(c);
  // The key guide's foot line: L1, its words, R1.
  im.text({"L1", 76, 175, 19, 11, -1, 10});
  im.text({DEMO_HUD_FOOT, 95, 175, 139, 11, -1, 10});
  im.text({"R1", 234, 175, 20, 11, -1, 10});
  // The acting unit's marker: a triangle pointing down, bobbing over
  // eight frames.
  for (int f = 0; f < 8; ++f) {
    const int drop = f < 4 ? f / 2 : (7 - f) / 2;
    for (int y = 0; y < 8; ++y)
      for (int x = y; x < 14 - y; ++x) im.put(16 * f + 1 + x, 128 + 3 + drop + y, INK);
  }
  // The AP pips, full and empty, and the boost gauge's frame.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) {
      const float r = std::hypot(x - 8.0f, y - 7.5f);
      if (r <= 5.5f) im.put(x, 240 + y, INK);
      if (r <= 5.5f && r >= 4.0f) im.put(24 + x, 240 + y, 10);
    }
  for (int x = 3; x < 58; ++x) im.put(48 + x, 240 + 4, 10), im.put(48 + x, 240 + 12, 10);
  for (int y = 4; y <= 12; ++y) im.put(48 + 3, 240 + y, 10), im.put(48 + 57, 240 + y, 10);
  // The face buttons, lit and greyed: circle, square, triangle, cross.
  const int marks[4] = {0x25CB, 0x25A1, 0x25B3, 0x00D7};
  for (int k = 0; k < 4; ++k) {
    im.mark(24 * k, 192, 24, 24, marks[k], 22, INK);
    im.mark(24 * k, 216, 24, 24, marks[k], 22, GREY_INK);
  }
  // The caption frame's corner piece (mirrored four ways into the frame,
  // whose mirrored sprites read one texel past it): its top left rounded.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 57; ++x) {
      const bool corner = x < 5 && y < 5 && std::hypot(5.0f - x, 5.0f - y) > 5.0f;
      if (!corner) im.put(132 + x, 196 + y, INK);
    }
}

// The HUD font's glyph i at ((i mod 25) x 10, (i / 25) x 18) of its image.
void font_pictures(Image &im) {
  auto glyph = [&im](int i, char c) {
    im.text({std::string(1, c), FONT_U + i % 25 * 10, i / 25 * 18, 10, 18, 14, 13}, INK, 150);
  };
  for (int i = 0; i < 10; ++i) glyph(1 + i, (char)('0' + i));
  for (int i = 0; i < 26; ++i) glyph(11 + i, (char)('A' + i)), glyph(37 + i, (char)('a' + i));
  glyph(147, '.'), glyph(152, '\''), glyph(175, '/'), glyph(195, '-');
}

ZtxImageDesc palette(uint32_t block, const std::vector<uint32_t> &colours) {
  return ztx_palette(kTexAreaWords, block * 64, colours);
}
std::vector<uint32_t> flat(const uint8_t rgb[3]) {
  return std::vector<uint32_t>(256, 0x80000000u | rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16);
}

}  // namespace

std::string demo_hud_stat_ztx() {
  Image im;
  status_pictures(im);
  font_pictures(im);
  // Ink level k of 15 from the dark blue to white, opaque (the HUD draws
  // its pictures without blending); the font's letters white over clear.
  std::vector<uint32_t> status(256), font(256, 0);
  for (uint32_t k = 0; k < 256; ++k) {
    const uint32_t l = std::min(k, 15u);
    uint32_t c = 0x80000000u;
    for (int i = 0; i < 3; ++i)
      c |= (uint32_t)(DEMO_HUD_BACK_RGB[i] + (DEMO_HUD_INK_RGB[i] - DEMO_HUD_BACK_RGB[i]) * l / 15) << (8 * i);
    status[k] = c;
    if (l) font[k] = (l * 128 / 15) << 24 | DEMO_HUD_INK_RGB[0] | DEMO_HUD_INK_RGB[1] << 8 | DEMO_HUD_INK_RGB[2] << 16;
  }
  // The palettes lie inside the image's pages: they go after it.
  return ztx_file({ztx_indexed(ZTX_PSMT8, kTexAreaWords, kImageBlock, 16, W, FULL_ROWS, im.rows(0, 0, W, FULL_ROWS)),
                   ztx_indexed(ZTX_PSMT8, kTexAreaWords, kImageBlock + 0x300, 16, CORNER_W, H - FULL_ROWS,
                               im.rows(0, FULL_ROWS, CORNER_W, H - FULL_ROWS), true),
                   palette(0x3AE4, status), palette(0x3AE0, flat(HUD_ICON_RGB)), palette(0x3AF0, flat(HUD_FACE_RGB)),
                   palette(0x3AF4, flat(HUD_ATB0_RGB)), palette(0x3AD4, flat(HUD_ATB2_RGB)), palette(0x3AD0, font),
                   palette(0x3840, flat(HUD_MENU_RGB))});
}

}  // namespace zt
