#include "game1/engine/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "game1/engine/cd.h"
#include "game1/engine/packet.h"
#include "game1/engine/thread.h"
#include "support/arx_encoder.h"
#include "support/capture.h"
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

// The program's unpacker works in its game memory, its payload tails past
// WorkEnd and short of the frame packets.
TEST(GameMemory, TheUnpackerKeepsToThisProgramsMemory) {
  ASSERT_TRUE(zt::console_windows());
  const ps2addr saved = WorkEnd;
  WorkEnd = ZGL_PACKET_A - 0x10000;  // 64 KiB of work memory left
  // Well packed words first, then literals: a long payload tail to move.
  std::mt19937 rng(9);
  std::string data(1024 * 1024, '\0');
  for (size_t i = 0; i < data.size(); i += 4) {
    const u32 w = i < data.size() / 2 ? 0x01010101u * (rng() % 8) : (u32)rng();
    memcpy(&data[i], &w, 4);
  }
  const std::string packed = zt::arx_encode(data);
  u8 *dest = (u8 *)(uintptr_t)0x00200000, *src = dest + (data.size() - packed.size());
  memcpy(src, packed.data(), packed.size());
  u8 *packets = (u8 *)(uintptr_t)ZGL_PACKET_A;
  memset(packets - 0x10000, 0x66, 0x20000);
  ASSERT_EQ(zglArxExtract(dest, src), (s32)data.size());
  EXPECT_EQ(memcmp(dest, data.data(), data.size()), 0);
  EXPECT_EQ(std::string((const char *)packets, 0x10000), std::string(0x10000, '\x66'))
      << "the tail ran into the frame packets";
  // Past the end of main memory: refused.
  memcpy((void *)(uintptr_t)0x01000000, packed.data(), packed.size());
  zt::StderrCapture cap;
  EXPECT_EQ(zglArxExtract((void *)(uintptr_t)0x01FFF000, (const void *)(uintptr_t)0x01000000), -1);
  EXPECT_NE(cap.take().find("would leave game memory"), std::string::npos);
  WorkEnd = saved;
}

}  // namespace
