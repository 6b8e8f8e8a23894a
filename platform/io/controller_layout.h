// Controller layouts: the console's own button names and symbols ("ps"), or
// those of an Xbox or a Switch controller. For the latter two the face
// buttons of a connected controller are remapped, button words in game text
// become layout glyphs, the font's face symbols are drawn as those glyphs,
// and the glyph pictures are painted into the font texture. The calls game
// code makes are in platform/console/buttons.h.
#pragma once
#include "platform/console/buttons.h"
#include "platform/console/types.h"

// Glyph pictures: 20 glyphs of 24 rows by 20 columns, each cell one of
// ".:+#" (intensity 0 to 3). 0-9 the xbox labels A, B, X, Y, LB, RB, LT, RT,
// Menu, View; 10-19 the switch labels A, B, X, Y, L, R, ZL, ZR, +, -.
enum : int { PC_GLYPH_COUNT = 20, PC_GLYPH_ROWS = 24, PC_GLYPH_COLUMNS = 20 };
extern const char pc_button_glyph_art[PC_GLYPH_COUNT][PC_GLYPH_ROWS][PC_GLYPH_COLUMNS + 1];

// Parameter bytes after a font control code at `text`, negative for none.
typedef int (*pc_buttons_spcode_fn)(int code, const char *text);

extern "C" {
// The game's font registers its control-code sizes at start-up; until then
// (or after null) every control code counts as bare.
void pc_buttons_set_spcode_size(pc_buttons_spcode_fn fn);
// Console button bits the controller's A, B, X and Y buttons press.
void pc_buttons_pad_map(u16 *a, u16 *b, u16 *x, u16 *y);
}
