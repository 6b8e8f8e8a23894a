// The texture decode tool: for each name on the program's command line it
// reads a texture list ("host0:NAME.lst") and a ZTX texture file
// ("host0:NAME.ztx") from the development host, uploads the texture's
// images into GS memory and writes every picture the list names back out
// of GS memory, with its palette, as an uncompressed BMP file.
#pragma once
#include "platform/console/types.h"

// Work areas of the tool, at fixed console addresses.
constexpr u32 ZTXDEC_LIST = 0x1000000, ZTXDEC_LIST_BYTES = 0x10000;
constexpr u32 ZTXDEC_TEXTURE = 0x1010000, ZTXDEC_TEXTURE_BYTES = 0x400000;
constexpr u32 ZTXDEC_OUTPUT = 0x1410000, ZTXDEC_OUTPUT_BYTES = 0x400000;
constexpr u32 ZTXDEC_READBACK = 0x1810000;
constexpr u32 ZTXDEC_TEXTURE_BLOCK = 0x3800;

extern "C" {
// The tool's own loop, until the exit chord (SELECT held, START pressed).
void ZtxDecode(void);
// One name: 0, or -1 when its list cannot be used or a line of it is bad
// (pictures written before it stay).
s32 ztxdec_sub(const char *name);
// 1 when the exit chord is down; else the title and the frame's end, 0.
s32 ztxdec_sleep(void);
// `text` at (0, y) every frame until CIRCLE or the exit chord.
void ztxdec_error(s32 y, const char *text);
// The position after the next line feed, or null when the text ends
// before it or right after it.
const char *ztxdec_nextline(const char *text);
// Blanks and tabs skipped, a decimal number into `value` (when given):
// the position after the next comma, or null when the line or the text
// ends first.
const char *ztxdec_getdec(const char *text, s32 *value);
}
