#include "game1/engine/menu_game.h"

#include "game1/engine/font.h"
#include "game1/engine/pad.h"

namespace {
// Code 12's three colour bytes are copied as they stand, zeros too.
const char CURSOR[] = "\x0c\x80\x00\x00%s";
const char DISABLED[] = "\x0c\x30\x30\x30%s";
}  // namespace

const ZglMenuGame zgl_menu_game = {&PadData[0].word2.pressed, &PadData[0].word2.repeat, ZGL_PAD_UP, ZGL_PAD_DOWN,
                                   ZGL_PAD_CIRCLE, ZGL_PAD_CROSS, zglFontDebugPrintf, CURSOR, DISABLED, "%s", false};
