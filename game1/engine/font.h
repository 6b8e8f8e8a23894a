// The engine's font: text queued during the frame, drawn by the render step.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Parameter bytes behind control code `code` (1-31) at `text`; negative for none.
int zglFontGetSPcodeSize(int code, const u8 *text);
void zglFontInitial(void);
// Draws the frame's queued text into the current frame packet.
void zglFontFlush(void);
// Development text at (x, y); the game switches it off, so in play it
// prints nothing.
void zglFontDebugPrintf(s32 x, s32 y, const char *format, ...);
}
