// A display word moved by steps: 5 clocks a step across in 12 bits, one line
// down in 11 bits, both wrapping, the other bits kept.
#include "common/menu/display_offset.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayOffset, ClampAndMove) {
  EXPECT_EQ(display_offset_clamp(21), 20);
  EXPECT_EQ(display_offset_clamp(-25), -20);
  EXPECT_EQ(display_offset_clamp(-20), -20);
  EXPECT_EQ(display_offset_clamp(7), 7);
  struct Case {
    u64 base;
    s32 x, y;
    u64 moved;
  };
  const u64 high = 0xABCDull << 32 | 0xFF800000ull;  // bits outside both fields
  static const Case cases[] = {
      {high | 0x123 << 12 | 0x456, 2, 3, high | 0x126 << 12 | 0x460},
      {high | 0x005 << 12 | 0x004, -1, -6, high | 0x7FF << 12 | 0xFFF},  // both wrap below 0
      {0x7FFull << 12 | 0xFFE, 1, 1, 0x000ull << 12 | 0x003},            // and above the top
      {0x010ull << 12 | 0x100, 0, 0, 0x010ull << 12 | 0x100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(display_word_offset(c.base, c.x, c.y), c.moved);
  }
}

}  // namespace
