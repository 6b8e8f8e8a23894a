// The development text cursor: line steps, the count-only mode and the
// font's debug switch.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/engine/db.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "support/console_memory.h"

namespace {

class DebugText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zgl_font_reset_for_tests();
    // `queued` searches the raw queue, so text left by an earlier test would count as drawn. The
    // first 4 * ZGL_FONT_LISTS bytes are left alone.
    memset(fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS, 0, ZGL_FONT_QUEUE_BYTES - 4 * ZGL_FONT_LISTS);
    dbMODE = 0;
  }
  void TearDown() override {
    dbMODE = 0;
  }
  static bool queued(const char *text) {
    // Built with an explicit length because the queue holds zero bytes, and a plain C string would
    // end at the first one.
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
  // DB_reset doubles y, so 20 becomes 40. Two lines of 24 each then give 88, whether drawn or just
  // counted.
  static const Case cases[] = {
      {1, 0, 88, true},
      {1, 1, 88, false},  // counted, not drawn
      {0, 0, 40, false},  // debug print off: nothing at all
  };
  for (const Case &c : cases) {
    // Run again for each row to empty the queue; otherwise "first 1" from the first row would
    // still be found in the second.
    SetUp();
    zglFontDebugMode(c.debug);
    dbMODE = c.mode;
    EXPECT_EQ(DB_reset(10, 20), 40);
    DB_println("first %d", 1);
    DB_println("second");
    EXPECT_EQ(dbCY, c.y_after) << c.debug << " " << c.mode;
    EXPECT_EQ(queued("first 1"), c.drawn) << c.debug << " " << c.mode;
  }
  DB_reset(0, 0);
  // The step starts from 0, 0 and the return value is the new y.
  EXPECT_EQ(DB_incPos(3, 6), 6);
  EXPECT_EQ(dbCX, 3);
  EXPECT_EQ(dbCY, 6) << "the step is not doubled";
}

}  // namespace

namespace {

TEST_F(DebugText, PrintfDrawsInTheCountOnlyModeAndTheHeightIsSet) {
  zglFontDebugMode(1);
  DB_cmode(1);
  // y is doubled to 12 and the line height 10 to 20, which is returned. The printf then moves y to
  // 32 and the counted line to 52.
  EXPECT_EQ(DB_reset2(5, 6, 10), 20);
  EXPECT_EQ(DB_printf("shown %s", "anyway"), 0);
  EXPECT_TRUE(queued("shown anyway"));
  EXPECT_EQ(dbCY, 32);
  DB_println("counted");
  EXPECT_FALSE(queued("counted"));
  EXPECT_EQ(dbCY, 52);
  zglFontDebugMode(0);
  DB_printf("off");
  EXPECT_EQ(dbCY, 52) << "with the debug print off nothing moves";
  EXPECT_FALSE(queued("off"));
  // A line longer than 263 characters is cut, never overrun.
  zglFontDebugMode(1);
  DB_cmode(0);
  const std::string longer(400, 'x');
  DB_println("%s", longer.c_str());
  // Finding 263 characters but not 264 pins the cut exactly.
  EXPECT_TRUE(queued(std::string(263, 'x').c_str()));
  EXPECT_FALSE(queued(std::string(264, 'x').c_str()));
}

TEST(DebugPaths, ShortPathsNamesAndReverseSearch) {
  struct Case {
    const char *path;
    s32 width;
    const char *out;
  };
  // The width leaves out the added newline, while the returned length includes it. The shortened
  // form is not cut further to fit: "data/.../c.fpk" is 14 characters even for a width of 10. A
  // path without a slash just gets "..." in front, and a leading slash counts as an empty first
  // folder.
  static const Case cases[] = {
      {"data/scene/a/b/c.fpk", 20, "data/scene/a/b/c.fpk\n"},  // exactly the width
      {"data/scene/a/b/c.fpk", 19, "data/.../c.fpk\n"},
      {"data/scene/a/b/c.fpk", 10, "data/.../c.fpk\n"},
      {"plainname.bin", 4, "...plainname.bin\n"},
      {"/root.bin", 2, "/.../root.bin\n"},
  };
  char out[DB_LINE_BYTES];
  for (const Case &c : cases) {
    const s32 n = DB_pathGetShortPath(out, c.path, c.width);
    EXPECT_STREQ(out, c.out) << c.path << " " << c.width;
    EXPECT_EQ(n, (s32)strlen(c.out));
  }
  // A long first folder and a long name stay within the line.
  const std::string big = std::string(300, 'f') + "/" + std::string(300, 'n');
  // The extra 16 bytes hold a known fill, so a write past the line's end would show.
  char guard[DB_LINE_BYTES + 16];
  memset(guard, 0x5A, sizeof guard);
  const s32 n = DB_pathGetShortPath(guard, big.c_str(), 8);
  EXPECT_EQ(n, (s32)DB_LINE_BYTES - 1);
  EXPECT_EQ(strlen(guard), DB_LINE_BYTES - 1);
  EXPECT_EQ(std::string(guard, 127), std::string(127, 'f')) << "the first folder at most 127 characters";
  for (size_t i = DB_LINE_BYTES; i < sizeof guard; ++i) ASSERT_EQ(guard[i], 0x5A) << "nothing past the line";

  EXPECT_STREQ(DB_pathFindName("name"), "name");
  EXPECT_STREQ(DB_pathFindName("a/b/"), "");
  EXPECT_STREQ(DB_pathFindName("a/b/c.txt"), "c.txt");
  const char *t = "a/b/c";
  EXPECT_EQ(STR_indexReverse(t, 0, 'a'), nullptr) << "position 0";
  // The search begins just before the given position: from 5 it finds the slash at 3, but from 3
  // it finds the one at 1. Position 0 therefore leaves nothing to look at.
  EXPECT_EQ(STR_indexReverse(t, 5, '/'), t + 3);
  EXPECT_EQ(STR_indexReverse(t, 3, '/'), t + 1);
  EXPECT_EQ(STR_indexReverse(t, 5, 'z'), nullptr);
}

TEST(DebugKeys, TheMaskKeepsItsButtonsInEveryWordAndTheSticksReadZero) {
  sPadButtons &b = PadData[1].word1;
  // Every word has 0x0400 set, and three of them carry other bits too, so a word copied without
  // the mask would differ.
  b = {0xFFFF, 0x0C00, 0x0400, 0x0401};
  PadData[1].stick[0] = 0x7F;
  PadKeyState k;
  // The fill makes a field left unwritten fail, including the sticks, which must read 0 although
  // the pad's first one is pushed.
  memset(&k, 0x33, sizeof k);
  PAD_getKey(&k, 1, 0x0400);
  EXPECT_EQ(k.held, 0x0400);
  EXPECT_EQ(k.pressed, 0x0400);
  EXPECT_EQ(k.repeat, 0x0400);
  EXPECT_EQ(k.released, 0x0400);
  for (s8 s : k.stick) EXPECT_EQ(s, 0);
  // PadData is shared by the whole program, so the buttons are released for the tests that follow.
  memset(&PadData[1], 0, sizeof PadData[1]);
}

}  // namespace
