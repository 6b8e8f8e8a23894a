/*
 * Renders glyphs with stb_truetype and puts them to two uses: 2-bit levels in a planar font sheet,
 * and 8-bit coverage for a line of text. Both go through ttf_glyph, which picks the face, scales
 * it and returns ink placed relative to the pen. The faces are loaded on first use and kept for
 * the life of the process.
 */
#include "support/ttf_glyphs.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <memory>

#include "support/font_file.h"
#include "support/text_font.h"
#include "tools/ttf_face.h"

namespace zt {

namespace {

// The released face is not freed again, since the callers keep it in a static pointer. On failure
// the null is kept too, so the message appears once per face and the file is not tried again.
const TtfFace *load_face(const char *path) {
  auto loaded = std::make_unique<TtfFace>();
  if (ttf_load(*loaded, path)) return loaded.release();
  fprintf(stderr, "text font: cannot read %s\n", path);
  return nullptr;
}

const TtfFace *face() {
  static const TtfFace *f = load_face(text_face_path());
  return f;
}

// The face of the characters the Latin one lacks (kana).
const TtfFace *kana_face() {
  static const TtfFace *f = load_face(ZORV_TEST_KANA_FACE);
  return f;
}

}  // namespace

TtfGlyph ttf_glyph(int cp, float em) {
  TtfGlyph g;
  const TtfFace *f = face();
  if (!f) return g;
  // Glyph index 0 means the face lacks the character. The kana face takes over when it has the
  // glyph; otherwise the first face draws its own missing-glyph shape.
  if (!stbtt_FindGlyphIndex(&f->info, cp) && kana_face() && stbtt_FindGlyphIndex(&kana_face()->info, cp))
    f = kana_face();
  const float scale = stbtt_ScaleForMappingEmToPixels(&f->info, em);
  int adv = 0, lsb = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointHMetrics(&f->info, cp, &adv, &lsb);
  g.advance = adv * scale;
  stbtt_GetCodepointBitmapBox(&f->info, cp, scale, scale, &g.x0, &g.y0, &x1, &y1);
  g.w = x1 - g.x0, g.h = y1 - g.y0;
  // A glyph without ink, such as a space, still returns its advance so that the pen moves on.
  if (g.w <= 0 || g.h <= 0) {
    g.w = g.h = 0;
    return g;
  }
  g.ink.assign((size_t)g.w * g.h, 0);
  stbtt_MakeCodepointBitmap(&f->info, g.ink.data(), g.w, g.h, g.w, scale, scale, cp);
  return g;
}


namespace {
// Coverage 39 gives level 0, 40 gives 1, 110 gives 2 and 180 gives 3.
u8 level_of(uint8_t coverage) { return coverage < 40 ? 0 : coverage < 110 ? 1 : coverage < 180 ? 2 : 3; }

}  // namespace

bool ttf_face_ready() { return face() != nullptr; }

void TtfSheet::put(u32 plane, int x, int y, u8 level) {
  if (x < 0 || y < 0 || x >= (int)FONT_SHEET_W || y >= (int)FONT_SHEET_H) return;
  u8 &t = texels[(size_t)y * FONT_SHEET_W + (size_t)x];
  const u32 shift = 2 * (plane & 1);
  // Replaces one plane's two bits and keeps the other's: level 2 in plane 1 turns 0x0D into 0x09.
  t = (u8)((t & ~(3u << shift)) | (u32)level << shift);
}

void TtfSheet::clear(u32 plane, int u, int v, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(plane, u + x, v + y, 0);
}

void TtfSheet::draw(const TtfGlyph &g, u32 plane, int u, int v, int cell_w, int cell_h, int pen, int baseline) {
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) {
      // y grows downwards from the baseline, so y0 is negative for ink above it.
      const int cx = pen + g.x0 + x, cy = baseline + g.y0 + y;
      if (cx < 0 || cy < 0 || cx >= cell_w || cy >= cell_h) continue;
      put(plane, u + cx, v + cy, level_of(g.ink[(size_t)y * g.w + x]));
    }
}

const char *text_face_path() { return ZORV_TEST_TEXT_FACE; }

int text_width(const std::string &text, float pixel_height) {
  const TtfFace *f = face();
  if (!f) return 0;
  float pen = 0;
  // Each byte counts as one code point; the fractional advances are summed and rounded up once at
  // the end.
  for (unsigned char c : text) pen += ttf_glyph(c, pixel_height).advance;
  return (int)std::ceil(pen);
}

bool text_coverage(const std::string &text, float pixel_height, int x, int y, int w, int h,
                   std::vector<uint8_t> *coverage) {
  const TtfFace *f = face();
  if (!f || !coverage) return false;
  // Bytes already in the buffer stay, so several calls with the same w and h can add lines to one
  // picture.
  coverage->resize((size_t)w * h, 0);
  const float scale = stbtt_ScaleForMappingEmToPixels(&f->info, pixel_height);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
  const int baseline = y + (int)std::lround(ascent * scale);
  float pen = (float)x;
  for (unsigned char c : text) {
    const TtfGlyph g = ttf_glyph(c, pixel_height);
    const int left = (int)std::lround(pen);
    for (int gy = 0; gy < g.h; ++gy)
      for (int gx = 0; gx < g.w; ++gx) {
        const int px = left + g.x0 + gx, py = baseline + g.y0 + gy;
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        uint8_t &o = (*coverage)[(size_t)py * w + px];
        // The larger value wins, so a glyph's empty corner does not erase its neighbour's ink.
        o = std::max(o, g.ink[(size_t)gy * g.w + gx]);
      }
    pen += g.advance;
  }
  return true;
}

}  // namespace zt
