// The font as the engine's frame and menus use it.
#pragma once
#include "platform/console/types.h"

extern "C" {
void zglFontFlush(void);
// Prints with the debug font at (x, y).
void zglFontDebugPrintf(s32 x, s32 y, const char *fmt, ...);
s32 zglFontGetStringWidth(const char *text);
}
