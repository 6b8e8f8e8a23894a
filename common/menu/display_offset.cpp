/*
 * Limits an offset and moves a display word's position fields; display_word_offset does not clamp
 * by itself.
 */
#include "common/menu/display_offset.h"

namespace {

// The display clock counts 5 units per pixel at a width of 512.
constexpr u64 DX_MASK = 0xFFF, DY_MASK = 0x7FF;
constexpr u32 DY_SHIFT = 12;
constexpr s32 CLOCKS_PER_PIXEL = 5;

}  // namespace

s16 display_offset_clamp(s32 v) {
  return (s16)(v < -DISPLAY_OFFSET_MAX ? -DISPLAY_OFFSET_MAX : v > DISPLAY_OFFSET_MAX ? DISPLAY_OFFSET_MAX : v);
}

u64 display_word_offset(u64 base, s32 x, s32 y) {
  // Signed until masked, so leftward moves wrap: a field of 10 with x = -3 gives -5, stored as
  // 0xFFB.
  const u64 dx = (u64)((s64)(base & DX_MASK) + CLOCKS_PER_PIXEL * (s64)x) & DX_MASK;
  const u64 dy = (u64)((s64)(base >> DY_SHIFT & DY_MASK) + y) & DY_MASK;
  return (base & ~(DX_MASK | DY_MASK << DY_SHIFT)) | dx | dy << DY_SHIFT;
}
