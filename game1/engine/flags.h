// Game flags: bit fields of 1 to 32 bits in the save record's flag area,
// addressed by bit number. The area is the game's, bound at start-up.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The field's value; 0 for width 0 and for fields outside the area.
u32 zglFlagsGet(u32 bit, u32 width);
// The field's previous value; the value masked to the width is written.
u32 zglFlagsSet(u32 bit, u32 width, u32 value);
u32 zglFlagsGet1(u32 bit);
u32 zglFlagsGet2(u32 bit);
u32 zglFlagsGet4(u32 bit);
u32 zglFlagsGet8(u32 bit);
u32 zglFlagsGet16(u32 bit);
u32 zglFlagsGet32(u32 bit);
u32 zglFlagsSet1(u32 bit, u32 value);
u32 zglFlagsSet2(u32 bit, u32 value);
u32 zglFlagsSet4(u32 bit, u32 value);
u32 zglFlagsSet8(u32 bit, u32 value);
u32 zglFlagsSet16(u32 bit, u32 value);
u32 zglFlagsSet32(u32 bit, u32 value);
u64 zglFlagsGet64(u32 bit);
u64 zglFlagsSet64(u32 bit, u32 low, u32 high);
// Clears the whole area (new game, debug reset).
void zglFlagsInitial(void);
// The flag area of `bytes` bytes (null: none).
void zglFlagsBind(u8 *flags, u32 bytes);
}
