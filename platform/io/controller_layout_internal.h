// Seams of the controller layout for its tests and for the modules that
// arrive later (the font's control-code sizes, the GS addressing).
#pragma once
#include "platform/core/types.h"

// Forgets the decided layout (the next call decides it again).
void buttons_reset(void);

// Parameter bytes after a font control code, negative for none.
typedef int (*buttons_spcode_fn)(int code, const char *text);
// nullptr: the font's own zglFontGetSPcodeSize.
void buttons_set_spcode_size(buttons_spcode_fn fn);

// A GS address of a pixel: word address of a PSMCT32 pixel, or nibble
// address of a PSMT4 texel, at block `bp` with buffer width `bw`.
typedef u32 (*buttons_gs_addr_fn)(u32 bp, u32 bw, u32 x, u32 y);
// The font patch on the given addressing; false when it was skipped.
bool buttons_patch_font_with(u32 *words, buttons_gs_addr_fn addr32, buttons_gs_addr_fn addr4);
