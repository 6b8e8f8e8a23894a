// The memory-card save test on a temporary card folder: a save file
// written and read back through the program's steps, the file number's
// wrapping, the create progress bar, and the device choice without any
// usable device.
#include "game1/devtools/memcard_test.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/mc.h"
#include "game1/engine/pad.h"
#include "game1/world/save_data.h"
#include "platform/io/memcard.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/debug_font.h"
#include "support/temp_dir.h"

namespace {

constexpr u32 CARD_DATA = 0x1002000;

class MemcardTestProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    setenv("ZORV_SAVE_DIR", tmp.path().c_str(), 1);
    mc_reset();
    zglMcInitial();
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    zt::StdoutCapture quiet;
    memcard_test_begin();
    // The card data: icon.sys at 64 and an icon model at 1088.
    u8 *d = (u8 *)(uintptr_t)CARD_DATA;
    memset(d, 0, 2048);
    const u32 model = 200, w1 = 16, w2 = w1 + 40 + model, m1 = 1, m2 = 2;
    memcpy(d + 4, &w1, 4);
    memcpy(d + 8, &w2, 4);
    memcpy(d + 1088 + 4, &m1, 4);
    memcpy(d + 1088 + 16, &m2, 4);
    memcard_test_card_data_for_tests((s32)(1088 + model));
  }
  void TearDown() override {
    memcard_test_ports_for_tests(nullptr);
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    unsetenv("ZORV_SAVE_DIR");
    mc_reset();
  }
  // One frame with `press` newly pressed (and repeating).
  static void frame(u16 press = 0, u16 held = 0) {
    sPadButtons &b = PadData[0].word1;
    b.pressed = b.repeat = press;
    b.held = press | held;
    memcard_test_frame();
    b = {};
  }
  // Frames without input until the step is `step` (at most `most`).
  static bool until(s32 step, int most = 200) {
    for (int i = 0; i < most; ++i) {
      if (memcard_test_view_for_tests().step == step) return true;
      frame();
    }
    return memcard_test_view_for_tests().step == step;
  }
  static s32 step() { return memcard_test_view_for_tests().step; }
  zt::TempDir tmp;
};

TEST_F(MemcardTestProgram, ASavedFileLoadsBackTheBytesTriangleChanged) {
  // The card in port 1 is found; Circle chooses it.
  ASSERT_TRUE(until(1));
  for (int i = 0; i < 4; ++i) frame();
  frame(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), 16);
  frame(ZGL_PAD_TRIANGLE);
  u8 *s = (u8 *)&SaveData;
  std::vector<u8> saved(s + 116, s + 244);
  // Save to file 3: the free space, the file number, create and write.
  frame(ZGL_PAD_DOWN);
  frame(ZGL_PAD_CIRCLE);
  ASSERT_TRUE(until(50));
  for (int i = 0; i < 3; ++i) frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(memcard_test_view_for_tests().file, 3);
  frame(ZGL_PAD_CIRCLE);
  ASSERT_TRUE(until(51));
  frame(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), 52);
  ASSERT_TRUE(until(17));
  bool ok = false;
  EXPECT_EQ(zt::read_file(tmp / "BASLUS-97103Zorv03/BASLUS-97103Zorv03", &ok).size(), sizeof(sSaveData));
  EXPECT_TRUE(ok) << "file 3 on the card";
  // Other bytes, then load file 3.
  frame(ZGL_PAD_TRIANGLE);
  ASSERT_NE(std::vector<u8>(s + 116, s + 244), saved);
  EXPECT_EQ(memcard_test_view_for_tests().cursor, 0) << "the menu starts on load again";
  frame(ZGL_PAD_CIRCLE);
  ASSERT_TRUE(until(35)) << step();
  for (int i = 0; i < 3; ++i) frame(ZGL_PAD_RIGHT);
  frame(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), 36) << "file 3 is there";
  ASSERT_TRUE(until(17));
  EXPECT_EQ(std::vector<u8>(s + 116, s + 244), saved);
}

// The free space line reads the card's room; format and unformat ask, run
// on the card in port 1 as the platform's card does (its files stay), and
// come back to the card's menu.
TEST_F(MemcardTestProgram, TheFreeSpaceLineAndFormatAndUnformatRunOnTheCard) {
  mc_free_kb_for_tests(1234);
  ASSERT_TRUE(until(1));
  for (int i = 0; i < 4; ++i) frame();
  frame(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), 16);
  frame(ZGL_PAD_DOWN);
  frame(ZGL_PAD_CIRCLE);
  ASSERT_TRUE(until(50));
  zgl_font_reset_for_tests();
  FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  frame();
  bool shown = false;
  for (const std::string &l : zt::debug_font_lines()) shown = shown || l.find(" 1234Kbyte") != std::string::npos;
  EXPECT_TRUE(shown);
  frame(ZGL_PAD_CROSS);
  ASSERT_TRUE(until(17));
  ASSERT_EQ(mkdir((tmp / "BASLUS-97103Zorv07").c_str(), 0755), 0);
  for (s32 item : {2, 3}) {
    for (int i = 0; i < item; ++i) frame(ZGL_PAD_DOWN);
    frame(ZGL_PAD_CIRCLE);
    frame();
    EXPECT_EQ(step(), item == 2 ? 65 : 81) << "the question waits";
    frame(ZGL_PAD_CIRCLE);
    ASSERT_TRUE(until(item == 2 ? 67 : 83));
    frame(ZGL_PAD_CIRCLE);
    EXPECT_EQ(step(), 16);
    ASSERT_TRUE(until(17));
    EXPECT_EQ(memcard_test_view_for_tests().result, 0) << item;
  }
  struct stat st;
  EXPECT_EQ(stat((tmp / "BASLUS-97103Zorv07").c_str(), &st), 0) << "the card's folders stay";
}

TEST_F(MemcardTestProgram, FileNumbersWrapAndTheBarCountsFourteen) {
  EXPECT_EQ(memcard_test_file_step(99, ZGL_PAD_RIGHT), 0);
  EXPECT_EQ(memcard_test_file_step(0, ZGL_PAD_LEFT), 99);
  EXPECT_EQ(memcard_test_file_step(5, 0), 5);
  struct Case {
    s32 progress;
    const char *bar;
  };
  static const Case kCases[] = {
      {10, "**********...."}, {14, "**************"}, {20, "**************"}, {0, ".............."}, {-3, ".............."},
  };
  char bar[15];
  for (const Case &c : kCases) {
    memcard_test_bar(c.progress, bar);
    EXPECT_STREQ(bar, c.bar) << c.progress;
  }
}

TEST_F(MemcardTestProgram, WithoutAnyDeviceAllThreeShowTheirPrefixAndNoneIsChosen) {
  static const u32 kNone = 0;
  memcard_test_ports_for_tests(&kNone);
  zgl_font_reset_for_tests();
  FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  frame(ZGL_PAD_CIRCLE);
  const std::vector<std::string> raw = zt::debug_font_raw();
  size_t prefixed = 0;
  for (const std::string &r : raw)
    if (r.find("\x0C   ") != std::string::npos) ++prefixed;
  EXPECT_EQ(prefixed, 3u);
  const MemcardTestView v = memcard_test_view_for_tests();
  EXPECT_EQ(v.step, 1);
  EXPECT_EQ(v.cursor, -1) << "on the title line";
  EXPECT_EQ(v.device, -1);
  frame(ZGL_PAD_DOWN);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(memcard_test_view_for_tests().device, -1);
}

}  // namespace
