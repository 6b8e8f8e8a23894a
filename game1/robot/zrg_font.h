// The robot game's main font: text through the engine's font in the game's
// own style, bright or dimmed.
#pragma once
#include "platform/console/types.h"

enum : u32 { ZRG_MAIN_FONT_TEXT_MAX = 109 };

// Prints at (x, y); texts past 109 bytes are cut. The engine's queued text.
u8 *ZrgDispMainFont(s32 x, s32 y, const char *pszString, int bDim);
