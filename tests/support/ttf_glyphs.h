// Glyphs of the demo discs' readable fonts: the free TrueType face (DejaVu
// Sans, from Debian's fonts-dejavu-core) read once, glyphs rendered into
// 2-bit texel levels of a 640 x 768 4-bit font sheet (two planes a texel).
// What DejaVu lacks (kana) comes from IPAex Gothic (fonts-ipaexfont-gothic).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/console/types.h"

namespace zt {

// The coverage of code point `cp` at `em` pixels, its ink box relative to
// the pen on the baseline, and its advance; empty without the face.
struct TtfGlyph {
  std::vector<uint8_t> ink;
  int x0 = 0, y0 = 0, w = 0, h = 0;
  float advance = 0;
};
bool ttf_face_ready();
TtfGlyph ttf_glyph(int cp, float em);

// A sheet of 640 x 768 texels, plane `plane & 1` in bits 0-1 or 2-3.
struct TtfSheet {
  std::vector<u8> &texels;
  void put(u32 plane, int x, int y, u8 level);
  void clear(u32 plane, int u, int v, int w, int h);
  // The glyph with its pen at (u + pen, v + baseline), cut to the cell.
  void draw(const TtfGlyph &g, u32 plane, int u, int v, int cell_w, int cell_h, int pen, int baseline);
};

}  // namespace zt
