// Seams of the controller layout for its tests: the decided layout and the
// font patch on any addressing.
#pragma once
#include "platform/console/types.h"

// Forgets the decided layout (the next call decides it again).
void buttons_reset(void);

// A GS address of a pixel: word address of a PSMCT32 pixel, or nibble
// address of a PSMT4 texel, at block `bp` with buffer width `bw`.
typedef u32 (*buttons_gs_addr_fn)(u32 bp, u32 bw, u32 x, u32 y);
// The font patch on the given addressing; false when it was skipped.
bool buttons_patch_font_with(u32 *words, buttons_gs_addr_fn addr32, buttons_gs_addr_fn addr4);
