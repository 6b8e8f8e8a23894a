/*
 * Checks the robot game's thin service layers: sector rounding, host file calls, the allocator
 * that picks a heap by mode, pad queries and the styled main font. Most of these work on global
 * state, namely the report log, the two heaps, the mode stack, the pad data and the font queue.
 * The order of calls inside a test therefore matters, and the expected report counts add up from
 * one step to the next. Return values are checked together with the last report, so a refusal has
 * to be both signalled and explained.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_cd.h"
#include "game1/robot/zrg_filesys.h"
#include "game1/robot/zrg_host.h"
#include "game1/robot/zrg_font.h"
#include "game1/robot/zrg_pad.h"
#include "support/console_memory.h"

namespace {

// Sizes round up to a multiple of 2048: 2048 stays as it is, 2049 becomes 4096, and an empty file
// takes no sector.
TEST(ZrgCd, AlignsToWholeSectors) {
  static const struct {
    u32 size, aligned;
  } cases[] = {{0, 0}, {1, 2048}, {2048, 2048}, {2049, 4096}};
  for (const auto &c : cases) EXPECT_EQ(ZrgCdFileAlignmentSize(c.size), c.aligned) << c.size;
  EXPECT_STREQ(_GetLocalPath(), "");
}

// Each of the three calls adds one report. Open and read yield 0, while close hands back the
// number it was given.
TEST(ZrgHost, EveryCallSaysThereIsNoHost) {
  rg_report_reset_for_tests();
  char buf[4];
  EXPECT_EQ(ZrgHostReadOpen("host0:a.txt"), 0);
  EXPECT_EQ(ZrgHostRead(3, buf, 4), 0);
  EXPECT_EQ(ZrgHostClose(5), 5);
  EXPECT_EQ(rg_report_count(), 3);
  EXPECT_STREQ(rg_report_last(), "use host function");
}

// Both heaps are only 2048 bytes, so a request for 5000 can't be met by either.
class ZrgFileSysTest : public testing::Test {
 protected:
  void SetUp() override {
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), data_, sizeof data_);
    zrg_filesys_reset();
  }
  void TearDown() override { zrg_filesys_reset(); }
  alignas(16) u8 normal_[2048];
  alignas(16) u8 data_[2048];
};

// Mode 0 allocates from the data heap and mode 1 from the normal heap. The stack starts with one
// entry, mode 0, so the first push returns a depth of 2.
TEST_F(ZrgFileSysTest, ModesChooseTheHeap) {
  EXPECT_EQ(ZrgFileSysModeGet(), 0u);
  void *d = ZrgFileSysAlloc(100, "f.c", 3);
  EXPECT_EQ(RgHeapIsInSelf(InstanceOfRgHeapData(), d), 1);
  EXPECT_EQ(ZrgFileSysPushMode(1), 2u);
  void *n = ZrgFileSysAlloc(100, "f.c", 4);
  EXPECT_EQ(RgHeapIsInSelf(InstanceOfRgHeap(), n), 1);
  ZrgFileSysPopMode();
  EXPECT_EQ(ZrgFileSysModeGet(), 0u);
  // Freed from whichever heap holds it, whatever the mode.
  ZrgFileSysFree(n, "f.c", 5);
  ZrgFileSysFree(d, "f.c", 6);
  EXPECT_EQ(rg_report_count(), 0);
  EXPECT_EQ(RgHeapIsInvalidMemory(InstanceOfRgHeap(), n), 1);
  EXPECT_EQ(RgHeapIsInvalidMemory(InstanceOfRgHeapData(), d), 1);
}

TEST_F(ZrgFileSysTest, RefusalsYieldNone) {
  EXPECT_EQ(ZrgFileSysAlloc(0, "f.c", 1), nullptr);
  EXPECT_STREQ(rg_report_last(), "uSize > 0");
  ZrgFileSysPushMode(2);
  EXPECT_EQ(ZrgFileSysAlloc(16, "f.c", 1), nullptr);
  EXPECT_STREQ(rg_report_last(), "allocate error");
  EXPECT_EQ(rg_report_count(), 3);  // the unknown mode, then the failure
  ZrgFileSysPopMode();
  EXPECT_EQ(ZrgFileSysAlloc(5000, "f.c", 1), nullptr);
  EXPECT_STREQ(rg_report_last(), "allocate error");
  // The stack holds 8 entries and never loses the first.
  rg_report_reset_for_tests();
  // One of the 8 entries is taken from the start, so 7 of the 10 pushes fit and 3 are reported.
  // Going back, 7 pops succeed and 3 are refused, which leaves the first entry, mode 0.
  for (int i = 0; i < 10; ++i) ZrgFileSysPushMode(1);
  EXPECT_EQ(rg_report_count(), 3);
  EXPECT_STREQ(rg_report_last(), "s_uStackTop < MODE_STACK_DEPTH");
  for (int i = 0; i < 10; ++i) ZrgFileSysPopMode();
  EXPECT_EQ(rg_report_count(), 3 + 3);
  EXPECT_STREQ(rg_report_last(), "s_uStackTop > 1");
  EXPECT_EQ(ZrgFileSysModeGet(), 0u);
}

TEST(ZrgPad, QueriesReadTheSelectedPad) {
  // PadData belongs to the engine and outlives the test, so both pads are copied here and put back
  // at the end.
  const sPadData saved[2] = {PadData[0], PadData[1]};
  memset(PadData, 0, sizeof PadData);
  ZrgPadSetID(1);
  // L1 and R1 pressed in the same frame.
  PadData[1].word1.held = PadData[1].word1.pressed = 0x0004 | 0x0008;
  // ZrgPadIsLR needs both buttons held and at least one of them newly pressed.
  // ZrgPadIsSelectLevelLR asks just for both held, so it stays 1 in the next step, where the other
  // drops to 0.
  EXPECT_EQ(ZrgPadIsLR(), 1);
  EXPECT_EQ(ZrgPadIsSelectLevelLR(), 1);
  EXPECT_NE(ZrgPadIsL12(), 0u);
  // Both merely held.
  PadData[1].word1.pressed = 0;
  EXPECT_EQ(ZrgPadIsLR(), 0);
  EXPECT_EQ(ZrgPadIsSelectLevelLR(), 1);
  // R1 newly pressed while L1 held.
  PadData[1].word1 = {0x0004 | 0x0008, 0x0008, 0, 0};
  EXPECT_EQ(ZrgPadIsLR(), 1);
  // The queries return the button's own bit, not 1. Up is read from the third value of the word,
  // since 0x1000 is absent from the held and pressed values.
  PadData[1].word1 = {0x0020, 0x0020, 0x1000, 0};
  EXPECT_EQ(ZrgPadIsMaru(), 0x20u);
  EXPECT_EQ(ZrgPadIsBatu(), 0u);
  EXPECT_EQ(ZrgPadIsUp(), 0x1000u);
  ZrgPadSetID(0);
  EXPECT_EQ(ZrgPadIsMaru(), 0u);
  ZrgPadSetID(2);  // refused: pad 0 stays
  PadData[0].word1.pressed = 0x0800;
  EXPECT_EQ(ZrgPadIsStart(), 0x800u);
  PadData[0] = saved[0];
  PadData[1] = saved[1];
}

TEST(ZrgFont, MainFontQueuesTheStyledText) {
  ASSERT_TRUE(zt::console_windows());
  zglPacketInit();
  zgl_font_reset_for_tests();
  static const struct {
    int dim;
    u8 c;
  } cases[] = {{0, 128}, {1, 32}};
  for (const auto &c : cases) {
    // Dimming changes two bytes of the style codes, from 128 to 32. The codes contain zeros, so
    // the comparison uses explicit lengths instead of treating the queue as a C string.
    const u8 want[] = {13, 2, 12, 128, c.c, c.c, 14, 2, 2, 0, 0, 0, 25, 3, 21, 2, 4, 0, 21, 2, 2, 4, 'G', 'O', 0};
    const u8 *t = ZrgDispMainFont(40, 300, "GO", c.dim);
    ASSERT_NE(t, nullptr);
    // The engine's position codes come first.
    const std::string queued((const char *)t, 64);
    EXPECT_NE(queued.find(std::string((const char *)want, sizeof want)), std::string::npos) << c.dim;
  }
  // The text of 150 is longer than the limit, so the queued copy must be cut to
  // ZRG_MAIN_FONT_TEXT_MAX characters and still end in a zero.
  const std::string long_text(150, 'x');
  const u8 *t = ZrgDispMainFont(0, 0, long_text.c_str(), 0);
  ASSERT_NE(t, nullptr);
  const std::string queued((const char *)t, 200);
  const size_t at = queued.find('x');
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(queued.find('\0', at) - at, (size_t)ZRG_MAIN_FONT_TEXT_MAX);
  zgl_font_reset_for_tests();
}

}  // namespace
