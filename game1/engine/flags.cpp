#include "game1/engine/flags.h"

#include <cstring>

#include "game1/menu/save_data.h"
#include "platform/console/log.h"

namespace {

constexpr u32 BITS = 8 * SAVE_FLAG_BYTES;

// Scripts pass the bit numbers: a field reaching past the area is refused.
bool fits(u32 bit, u32 width) {
  if (width <= 32 && bit < BITS && width <= BITS - bit) return true;
  pc_log("flags: a field of %u bits at bit %u lies outside the %u flag bits: read as 0, not written", width, bit,
         BITS);
  return false;
}

// The five bytes a field of up to 32 bits can touch, little-endian.
u64 window(u32 byte) {
  u64 w = 0;
  const u32 n = SAVE_FLAG_BYTES - byte < 5 ? SAVE_FLAG_BYTES - byte : 5;
  memcpy(&w, SaveData.flags + byte, n);
  return w;
}

u64 mask_of(u32 width) { return width >= 32 ? 0xFFFFFFFFull : ((1ull << width) - 1); }

}  // namespace

extern "C" {

u32 zglFlagsGet(u32 bit, u32 width) {
  if (width == 0 || !fits(bit, width)) return 0;
  return (u32)((window(bit >> 3) >> (bit & 7)) & mask_of(width));
}

u32 zglFlagsSet(u32 bit, u32 width, u32 value) {
  if (width == 0 || !fits(bit, width)) return 0;
  const u32 byte = bit >> 3, shift = bit & 7;
  const u64 mask = mask_of(width) << shift;
  u64 w = window(byte);
  const u32 old = (u32)((w & mask) >> shift);
  w = (w & ~mask) | (((u64)value << shift) & mask);
  const u32 n = (shift + width + 7) / 8;
  memcpy(SaveData.flags + byte, &w, n);
  return old;
}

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

u64 zglFlagsGet64(u32 bit) { return (u64)zglFlagsGet(bit, 32) | (u64)zglFlagsGet(bit + 32, 32) << 32; }

u64 zglFlagsSet64(u32 bit, u32 low, u32 high) {
  const u64 old_low = zglFlagsSet(bit, 32, low);
  return old_low | (u64)zglFlagsSet(bit + 32, 32, high) << 32;
}

void zglFlagsInitial(void) { memset(SaveData.flags, 0, sizeof SaveData.flags); }

}  // extern "C"
