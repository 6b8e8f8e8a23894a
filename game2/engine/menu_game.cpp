/*
 * Binds the menus by address, so each later pad read reaches them through the pointers into
 * PadData[0] without binding again.
 */
#include "game2/engine/menu_game.h"

#include "game2/engine/font.h"
#include "game2/engine/pad.h"

const ZglMenuGame zgl_menu_game = {&PadData[0].pressedA,   &PadData[0].repeatA,      ZGL_PAD_UP, ZGL_PAD_DOWN,
                                   ZGL_PAD_CIRCLE,         ZGL_PAD_CROSS,            zglFontDebugPrintf,
                                   zgl_menu_cursor_format, zgl_menu_disabled_format, "\v%s",
                                   true};
