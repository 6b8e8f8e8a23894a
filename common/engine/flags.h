// Game flags: bit fields of 1 to 32 bits in a game's flag area, addressed
// by bit number (bit n is bit n mod 8 of byte n / 8). Each game passes its
// area; a field outside it reads 0 and writes nothing (logged).
#pragma once
#include "platform/console/types.h"

struct ZglFlagArea {
  u8 *bytes;
  u32 size;
};

// The field's value; 0 for width 0 and for fields outside the area.
u32 zgl_flags_get(const ZglFlagArea &area, u32 bit, u32 width);
// The field's previous value; the value masked to the width is written.
u32 zgl_flags_set(const ZglFlagArea &area, u32 bit, u32 width, u32 value);
// The 64-bit field at `bit`: two 32-bit fields, the low word first.
u64 zgl_flags_get64(const ZglFlagArea &area, u32 bit);
// Writes both words; the previous 64-bit value.
u64 zgl_flags_set64(const ZglFlagArea &area, u32 bit, u32 low, u32 high);
