// The first game's font file for tests: two image packets of 640 x 768
// 4-bit sheets (each texel two 2-bit layers), sent as 320 x 192 32-bit
// images, then the 16-bit glyph box table. Every texel's level is known
// (font_fixture_level), so drawn glyphs can be checked pixel by pixel.
#pragma once
#include <string>
#include <vector>

#include "platform/console/types.h"
#include "support/archive.h"

namespace zt {

constexpr u32 FONT_SHEET_W = 640, FONT_SHEET_H = 768;
constexpr u32 FONT_FILE_BYTES = 493568;
constexpr u32 FONT_BOX_ENTRIES = 992;

struct FontSheets {
  // Per sheet, 640 x 768 texels of 0-15 (layer 0 in bits 0-1, layer 1 in 2-3).
  std::vector<u8> texels[2];
  std::vector<u16> boxes;  // the glyph box table, FONT_BOX_ENTRIES entries
};

// The fixture's level (0-3) of plane 0-3 (bit 0 layer, bit 1 sheet) at
// texel (x, y); 0 is transparent.
u32 font_fixture_level(u32 plane, u32 x, u32 y);
// The fixture's box table entry of proportional index i (0: no entry).
u16 font_fixture_box(u32 i);
// Sheets and boxes of the fixture.
FontSheets font_fixture();
// The file bytes of `f` (FONT_FILE_BYTES).
std::string font_file(const FontSheets &f);
// The fixture as "data\font1.tex" of a game disc's archive.
ArcFile font1_tex();
// The same fixture as "data\font0.tex", the events' font.
ArcFile font0_tex();

// The second game's font file: one image transfer of a 640 x 768 4-bit
// sheet (plane 0 in bits 0-1, plane 1 in 2-3), sent as a 320 x 192 32-bit
// image, and at byte 491,584 the proportional width table (per glyph its
// first inked column in the low byte, its last in the high; low byte 0 none).
constexpr u32 FONT2_WIDTH_ENTRIES = 384;
struct Font2Sheet {
  std::vector<u8> texels;  // 640 x 768 texels of 0-15
  std::vector<u16> widths; // FONT2_WIDTH_ENTRIES entries
};
// The fixture's level (0-3) of plane 0 or 1 at texel (x, y); its width
// table entry of glyph i.
u32 font2_fixture_level(u32 plane, u32 x, u32 y);
u16 font2_fixture_width(u32 i);
Font2Sheet font2_fixture();
// The file bytes of `f` (FONT_FILE_BYTES), by the first game's writer.
std::string font2_file(const Font2Sheet &f);

}  // namespace zt
