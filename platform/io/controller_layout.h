// Controller layouts: the console's own button names and symbols ("ps"), or
// those of an Xbox or a Switch controller. For the latter two the face
// buttons of a connected controller are remapped, button words in game text
// become layout glyphs, the font's face symbols are drawn as those glyphs,
// and the glyph pictures are painted into the font texture.
#pragma once
#include "platform/core/types.h"

enum : int {
  PC_LAYOUT_PS = 0,
  PC_LAYOUT_XBOX = 1,
  PC_LAYOUT_SWITCH = 2,
};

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
// 0-2, decided on first use: ZORV_PC_BUTTONS, else controller.txt, else ps.
int pc_buttons_layout(void);
// 0-2: takes it and writes controller.txt; other numbers do nothing.
void pc_buttons_set_layout(int layout);
// "PlayStation", "Xbox", "Nintendo Switch"; other numbers "PlayStation".
const char *pc_buttons_layout_name(int layout);
// Console button bits the controller's A, B, X and Y buttons press.
void pc_buttons_pad_map(u16 *a, u16 *b, u16 *x, u16 *y);
// For a face-button symbol the font draws: the layout glyph's character
// (the colour adjusted in place), or 0 to draw it as it is.
int pc_buttons_glyph(int code, u8 *rgb);
// A font sequence drawing the layout glyph of button 0-9 (circle, cross,
// triangle, square, L1, R1, L2, R2, Start, Select); empty for ps. Valid for
// four calls.
const char *pc_buttons_glyph_text(int index, u8 v);
// Face-symbol characters for the widget kit's sprites and the message
// windows' icons; 0 when drawn as they are.
int pc_buttons_sprite_code(int code);
int pc_buttons_icon_code(int icon);
// Paints the glyphs into the font texture (61,440 32-bit words) before it is
// uploaded.
void pc_buttons_patch_font(u32 *words);
// Button words of a game text rewritten as symbols and glyphs; the text
// itself when nothing changes. Valid for eight calls.
const char *pc_buttons_text(const char *text);
// Keys in braces ("{CIRCLE}", "{START}" ...) replaced by the layout's button
// names. Valid for four calls.
const char *pc_buttons_hint(const char *text);
}
