// Readable stand-ins rendered from a free TrueType face (DejaVu Sans, from
// Debian's fonts-dejavu-core) at build time: the first game's engine font
// with every printable ASCII character in each cell the engine draws it
// from, and words rendered into 32-bit texel rows (the title's menu rows).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/font_file.h"

namespace zt {

// The face's path (the build's DejaVuSans.ttf).
const char *text_face_path();

// The engine font's sheets with ASCII 0x20-0x7E and the face buttons' marks
// in its full-width cells
// (the EUC code zglFontAscii2Euc gives), its proportional cells (with box
// table entries from the glyphs' ink) and its small 8 x 8 cells; empty
// sheets when the face cannot be read.
FontSheets text_font_sheets();
// text_font_sheets() as the font file (cached: rendered once a process).
const std::string &text_font_file();

// Coverage 0-255 of `text` set at `pixel_height` with its top left at
// (x, y) of a w x h canvas (row-major); false when the face cannot be read.
bool text_coverage(const std::string &text, float pixel_height, int x, int y, int w, int h,
                   std::vector<uint8_t> *coverage);
// The width in pixels `text` takes at `pixel_height` (0 without the face).
int text_width(const std::string &text, float pixel_height);

}  // namespace zt
