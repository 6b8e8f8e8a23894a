// The demo disc's eleven UI texture sets ("nerumato\*.ztx"), our own: the
// font set's glyph strips of the three cell styles (faces 4-bit, outlines
// 8-bit), its digit strip and the framed panel's nine pieces; the wide
// digit strips of sets 5 and 6, the second title style of set 7, and a
// label cell naming each set; glyphs rendered from the free TrueType face.
// Their `font_cell` rows go into the disc's tables file.
#pragma once
#include <string>
#include <vector>

#include "support/archive.h"

namespace zt {

// One row: cell, set, texel rectangle, palette block.
struct UiCellRow {
  int cell, set, u, v, w, h;
  unsigned clut;
};
const std::vector<UiCellRow> &game2_ui_cell_rows();
// The rows as `font_cell` lines of a tables file.
std::string game2_ui_set_rows();
// The eleven files (empty when the face cannot be read).
std::vector<ArcFile> game2_ui_set_files();
// The label cell of each set (its name drawn in it).
int game2_ui_label_cell(int set);

}  // namespace zt
