// Controller layouts: the console's own button names and symbols ("ps"), or
// those of an Xbox or a Switch controller, for the texts and glyphs the game
// draws. Bodies in platform/io.
#pragma once
#include "platform/console/types.h"

enum : int {
  PC_LAYOUT_PS = 0,
  PC_LAYOUT_XBOX = 1,
  PC_LAYOUT_SWITCH = 2,
};

extern "C" {
// 0-2, decided on first use: ZORV_PC_BUTTONS, else controller.txt, else ps.
int pc_buttons_layout(void);
// 0-2: takes it and writes controller.txt; other numbers do nothing.
void pc_buttons_set_layout(int layout);
// "PlayStation", "Xbox", "Nintendo Switch"; other numbers "PlayStation".
const char *pc_buttons_layout_name(int layout);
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
