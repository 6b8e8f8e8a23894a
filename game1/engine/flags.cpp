/*
 * Gives access to flags by bit number alone, by passing one bound byte area to the shared
 * bit-field helpers. The 1 to 32 bit forms go through zglFlagsGet and zglFlagsSet, while the
 * 64-bit pair calls helpers of its own. zglFlagsBind has to come before the other calls: until
 * then the area is empty and zglFlagsInitial clears nothing.
 */
#include "game1/engine/flags.h"

#include <cstring>

#include "common/engine/flags.h"

namespace {

// The save record's flag area, bound at start-up (none: every field is refused).
ZglFlagArea area = {nullptr, 0};

}  // namespace

extern "C" {

u32 zglFlagsGet(u32 bit, u32 width) { return zgl_flags_get(area, bit, width); }
u32 zglFlagsSet(u32 bit, u32 width, u32 value) { return zgl_flags_set(area, bit, width, value); }

u32 zglFlagsGet1(u32 bit) { return zglFlagsGet(bit, 1); }
u32 zglFlagsGet2(u32 bit) { return zglFlagsGet(bit, 2); }
u32 zglFlagsGet4(u32 bit) { return zglFlagsGet(bit, 4); }
u32 zglFlagsGet8(u32 bit) { return zglFlagsGet(bit, 8); }
u32 zglFlagsGet16(u32 bit) { return zglFlagsGet(bit, 16); }
u32 zglFlagsGet32(u32 bit) { return zglFlagsGet(bit, 32); }
u32 zglFlagsSet1(u32 bit, u32 value) { return zglFlagsSet(bit, 1, value); }
u32 zglFlagsSet2(u32 bit, u32 value) { return zglFlagsSet(bit, 2, value); }
u32 zglFlagsSet4(u32 bit, u32 value) { return zglFlagsSet(bit, 4, value); }
u32 zglFlagsSet8(u32 bit, u32 value) { return zglFlagsSet(bit, 8, value); }
u32 zglFlagsSet16(u32 bit, u32 value) { return zglFlagsSet(bit, 16, value); }
u32 zglFlagsSet32(u32 bit, u32 value) { return zglFlagsSet(bit, 32, value); }

u64 zglFlagsGet64(u32 bit) { return zgl_flags_get64(area, bit); }
u64 zglFlagsSet64(u32 bit, u32 low, u32 high) { return zgl_flags_set64(area, bit, low, high); }

void zglFlagsInitial(void) {
  if (area.bytes) memset(area.bytes, 0, area.size);
}

void zglFlagsBind(u8 *flags, u32 bytes) {
  // A null pointer forces the size to 0, so a size without bytes behind it cannot arise.
  area = {flags, flags ? bytes : 0};
}

}  // extern "C"
