// The development text cursor: line steps, the count-only mode and the
// font's debug switch.
#include "game1/devtools/db.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/engine/font.h"
#include "support/console_memory.h"

namespace {

class DebugText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zgl_font_reset_for_tests();
    // Text from an earlier case would otherwise still be found by queued().
    memset(fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS, 0, ZGL_FONT_QUEUE_BYTES - 4 * ZGL_FONT_LISTS);
    dbMODE = 0;
  }
  void TearDown() override {
    dbMODE = 0;
    zgl_font_reset_for_tests();
  }
  static bool queued(const char *text) {
    // The length is given, so the search covers the whole buffer and does not stop at the first
    // zero byte.
    const std::string q((const char *)fontPrintQueueBuffer, ZGL_FONT_QUEUE_BYTES);
    return q.find(text) != std::string::npos;
  }
};

TEST_F(DebugText, LinesStepTheCursorOnlyWhileTheDebugPrintIsOn) {
  struct Case {
    s32 debug;
    u32 mode;
    s32 y_after;
    bool drawn;
  };
  static const Case cases[] = {
      {1, 0, 88, true},
      {1, 1, 88, false},  // counted, not drawn
      {0, 0, 40, false},  // debug print off: nothing at all
  };
  for (const Case &c : cases) {
    // Each row needs an empty queue and a reset font, so the fixture's set-up is run again inside
    // the test.
    SetUp();
    zglFontDebugMode(c.debug);
    dbMODE = c.mode;
    // The start row is doubled, 20 to 40. Two lines then add 24 each, giving 88, and with the
    // debug print off the cursor stays at 40.
    EXPECT_EQ(DB_reset(10, 20), 40);
    DB_println("first %d", 1);
    DB_println("second");
    EXPECT_EQ(dbCY, c.y_after) << c.debug << " " << c.mode;
    EXPECT_EQ(queued("first 1"), c.drawn) << c.debug << " " << c.mode;
  }
  DB_reset(0, 0);
  EXPECT_EQ(DB_incPos(3, 6), 6);
  EXPECT_EQ(dbCX, 3);
  EXPECT_EQ(dbCY, 6) << "the step is not doubled";
}

}  // namespace
