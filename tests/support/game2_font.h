// The second game's fonts on its demo disc: every printable ASCII character
// and the kana rendered from the free TrueType faces into the cells the font
// draws them from (full-width cells, proportional images with their width entries,
// small cells), by the font file writer of support/font_file.h.
#pragma once
#include <string>

#include "support/archive.h"
#include "support/font_file.h"

namespace zt {

// The readable sheet (empty when the face cannot be read).
Font2Sheet text_font2_sheet();
// Its file bytes (cached: rendered once a process).
const std::string &text_font2_file();
// The readable font as "font1.us" and "font0.us" of "ZORVANEL.00".
ArcFile font1_us();
ArcFile font0_us();

}  // namespace zt
