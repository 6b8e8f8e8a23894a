/*
 * Reads and writes bit fields through a 64-bit window loaded from the bytes around them. Both
 * 32-bit calls ask fits first, which keeps the window and the write back inside the area; the
 * 64-bit calls are two such fields, each checked by itself.
 */
#include "common/engine/flags.h"

#include <cstring>

#include "platform/console/log.h"

namespace {

// Scripts pass the bit numbers: a field reaching past the area is refused.
bool fits(const ZglFlagArea &a, u32 bit, u32 width) {
  const u32 bits = 8 * a.size;
  // The test of bit against bits comes first so that bits - bit cannot wrap.
  if (a.bytes && width <= 32 && bit < bits && width <= bits - bit) return true;
  pc_log("flags: a field of %u bits at bit %u lies outside the %u flag bits: read as 0, not written", width, bit,
         bits);
  return false;
}

// The five bytes a field of up to 32 bits can touch, little-endian.
u64 window(const ZglFlagArea &a, u32 byte) {
  u64 w = 0;
  // Near the area's end fewer than five bytes remain; the window's other bytes stay 0.
  const u32 n = a.size - byte < 5 ? a.size - byte : 5;
  memcpy(&w, a.bytes + byte, n);
  return w;
}

u64 mask_of(u32 width) { return width >= 32 ? 0xFFFFFFFFull : ((1ull << width) - 1); }

}  // namespace

u32 zgl_flags_get(const ZglFlagArea &a, u32 bit, u32 width) {
  if (width == 0 || !fits(a, bit, width)) return 0;
  return (u32)((window(a, bit >> 3) >> (bit & 7)) & mask_of(width));
}

u32 zgl_flags_set(const ZglFlagArea &a, u32 bit, u32 width, u32 value) {
  if (width == 0 || !fits(a, bit, width)) return 0;
  const u32 byte = bit >> 3, shift = bit & 7;
  const u64 mask = mask_of(width) << shift;
  u64 w = window(a, byte);
  const u32 old = (u32)((w & mask) >> shift);
  w = (w & ~mask) | (((u64)value << shift) & mask);
  // Only the bytes the field touches go back: 4 bits at bit 6 take (6 + 4 + 7) / 8 = 2 bytes.
  memcpy(a.bytes + byte, &w, (shift + width + 7) / 8);
  return old;
}

u64 zgl_flags_get64(const ZglFlagArea &a, u32 bit) {
  return (u64)zgl_flags_get(a, bit, 32) | (u64)zgl_flags_get(a, bit + 32, 32) << 32;
}

u64 zgl_flags_set64(const ZglFlagArea &a, u32 bit, u32 low, u32 high) {
  const u64 old_low = zgl_flags_set(a, bit, 32, low);
  return old_low | (u64)zgl_flags_set(a, bit + 32, 32, high) << 32;
}
