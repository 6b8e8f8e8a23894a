/*
 * Fills one constant table with the addresses of port 0's button words, so its reader sees their
 * present values, not a copy.
 */
#include "game1/engine/menu_game.h"

#include "game1/engine/font.h"
#include "game1/engine/pad.h"

const ZglMenuGame zgl_menu_game = {&PadData[0].word2.pressed, &PadData[0].word2.repeat, ZGL_PAD_UP, ZGL_PAD_DOWN,
                                   ZGL_PAD_CIRCLE,           ZGL_PAD_CROSS,            zglFontDebugPrintf,
                                   zgl_menu_cursor_format,   zgl_menu_disabled_format, "%s",
                                   false};
