// What the three files of the font share: the game's record for the shared
// core, GS writes into the drawing state's packet, the command names, the
// default settings and how much of the font file was read.
#pragma once
#include "common/engine/font_core.h"
#include "game2/engine/font.h"

const FontGame &zgl_font2_game(void);
// One A+D write into the state's packet (dropped when it is full).
void zgl_font2_send_ad(FontDrawState *state, u32 reg, u64 value);
// Whether the state's packet has an open DIRECT transfer; its opening and
// closing (a transfer that carries nothing is taken out again).
bool zgl_font2_direct_open(FontDrawState *state);
void zgl_font2_direct_close(FontDrawState *state);
// The small-font cell `cell` of texel row `row` (8 x 8, doubled).
void zgl_font2_small_cell(u32 cell, u32 row);
// The length of the inline command name at `text` (after its "$"), 0 when
// none matches.
u32 zgl_font2_command_name(const u8 *text);
// Line height 24, space width 4, no narrow glyphs, skew or wrap, ruby zoom
// 16 x 16 and ruby offset 2.
void zgl_font2_default_settings(void);
// The code 11 reset of the drawing state (without its GS writes).
void zgl_font2_reset_style(FontDrawState *state);
// Bytes of the font file that were read (what uploads and width reads may use).
u32 zgl_font2_bytes_read(void);
