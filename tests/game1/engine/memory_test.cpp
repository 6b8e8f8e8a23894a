#include "game1/engine/memory.h"

#include <gtest/gtest.h>

#include "support/console_memory.h"

namespace {

int program_variable;

struct RangeCase {
  u32 addr;
  u32 bytes;
  bool game;
};

// Main memory and the pack window, to their last byte and no further; the
// first megabyte and the room between the windows are not game memory, nor
// is a range whose end wraps past 4 GiB.
TEST(GameMemory, MainMemoryAndThePackWindowToTheirEnds) {
  ASSERT_TRUE(zt::console_windows());
  static const RangeCase cases[] = {
      {0x00100000, 16, true},          {0x01FFFFF0, 16, true},           {0x01FFFFF0, 17, false},
      {0x000FFFF0, 16, false},         {0x05000000, 0x1D00000, true},    {0x06CFFFFF, 1, true},
      {0x06CFFFFF, 2, false},          {0x04000000, 4, false},           {0x01FFFFF0, 0xFFFFFFF0u, false},
      {0x05000000, 0xFFFFFFFFu, false},
  };
  for (const RangeCase &c : cases)
    EXPECT_EQ(zgl_game_memory((const void *)(uintptr_t)c.addr, c.bytes), c.game)
        << std::hex << c.addr << " + " << c.bytes;
}

TEST(GameMemory, TheProgramsOwnVariablesCount) {
  EXPECT_TRUE(zgl_game_memory(&program_variable, sizeof program_variable));
  int on_the_stack = 0;
  EXPECT_FALSE(zgl_game_memory(&on_the_stack, sizeof on_the_stack));
}

}  // namespace
