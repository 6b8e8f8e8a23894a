// The terminal and font test programs: the page number's steps and
// wrapping, the font test's pages through its own loop, and the
// extra-kanji list builder's merge in its own bounded buffers.
#include "game1/devtools/terminal_font_tests.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/engine/exit_chord.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "support/capture.h"
#include "support/temp_dir.h"
#include "tests/game1/engine/cd_fixture.h"
#include "support/debug_font.h"
#include "game1/nml/nml_internal.h"
#include "platform/console/gif_tag.h"
#include "support/nml_rig.h"

namespace {

TEST(TerminalFontTests, PageNumbersStepAndWrapInTenThousand) {
  struct Case {
    s32 page;
    u16 repeat, held;
    s32 after;
  };
  static const Case kCases[] = {
      {0, ZGL_PAD_LEFT, 0, 9999},
      {9950, ZGL_PAD_RIGHT, ZGL_PAD_SQUARE, 50},
      {50, ZGL_PAD_LEFT, ZGL_PAD_SQUARE, 9950},
      {9999, ZGL_PAD_DOWN, 0, 0},
      {0, ZGL_PAD_UP, 0, 9999},
      {41, ZGL_PAD_RIGHT, 0, 42},
      {41, 0, ZGL_PAD_SQUARE, 41},
  };
  for (const Case &c : kCases) EXPECT_EQ(uml_test_page_step(c.page, c.repeat, c.held), c.after) << c.page;
  EXPECT_EQ(font_test_page_step(0, ZGL_PAD_LEFT), 2);
  EXPECT_EQ(font_test_page_step(2, ZGL_PAD_RIGHT), 0);
  EXPECT_EQ(font_test_page_step(0, ZGL_PAD_RIGHT), 1);
  EXPECT_EQ(font_test_page_step(1, 0), 1);
}

TEST(TerminalFontTests, TheKanjiListTakesEachNewSecondLevelKanjiOnce) {
  struct Case {
    const char *name;
    std::string list, text, after;
  };
  const Case kCases[] = {
      {"twice in the text, once in the list", "\xb0\xa1", "\xd8\xa2\xd8\xa2", "\xb0\xa1\xd8\xa2"},
      {"already listed", "\xd8\xa2", "\xd8\xa2\xe0\xa3", "\xd8\xa2\xe0\xa3"},
      {"first level and kana are not taken", "\xb0\xa1", "\xb0\xa2\xa4\xa2\xd0\xa1", "\xb0\xa1"},
      {"a line feed is skipped on its own", "\xb0\xa1", "\n\xd8\xa2\n\xe0\xa3", "\xb0\xa1\xd8\xa2\xe0\xa3"},
      {"ASCII walks in pairs", "\xb0\xa1", "a\xd8\xa2", "\xb0\xa1"},
  };
  for (const Case &c : kCases) {
    std::vector<u8> list(64, 0);
    memcpy(list.data(), c.list.data(), c.list.size());
    const size_t n = font_test_kanji_merge(list.data(), list.size(), (const u8 *)c.text.data(), c.text.size());
    EXPECT_EQ(std::string((const char *)list.data(), n), c.after) << c.name;
    EXPECT_EQ(list[n], 0) << c.name;
  }
}

// A long list and a text of new kanji: the text, in its own buffer, stays as
// it was while walked; the list stops at its room.
TEST(TerminalFontTests, ALongListLeavesTheTextAsItWasAndKeepsToItsRoom) {
  std::vector<u8> list(1000 + 400 + 2, 0);
  for (size_t i = 0; i < 1000; i += 2) list[i] = 0xB0, list[i + 1] = (u8)(0xA1 + (i / 2) % 90);
  std::string text;
  for (int k = 0; k < 200; ++k) text += std::string{(char)(0xD1 + k / 90), (char)(0xA1 + k % 90)};
  const std::string copy = text;
  const size_t n = font_test_kanji_merge(list.data(), list.size(), (const u8 *)text.data(), text.size());
  EXPECT_EQ(text, copy);
  EXPECT_EQ(n, 1400u);
  EXPECT_EQ(list[1400], 0);
  std::vector<u8> small(1000 + 10, 0);
  memcpy(small.data(), list.data(), 1000);
  const size_t m = font_test_kanji_merge(small.data(), small.size(), (const u8 *)text.data(), text.size());
  EXPECT_EQ(m, 1008u) << "four taken, then full";
  EXPECT_EQ(small[m], 0);
}

// The builder on a disc's list and scenario text: the new kanji appended
// once, the list written to the working directory under its own name only.
TEST(TerminalFontTests, TheBuilderWritesTheMergedListBesideTheProgram) {
  const std::string list = "\xb0\xa1\xd8\xa2", text = "\xd8\xa2\xe0\xa3\n\xe0\xa3\xb0\xa2\xe9\xa4";
  zt_cd::disc({{"fontdev/kanji.txt", list}, {"fontdev/scenario.txt", text}, {"fontdev/empty.txt", ""}});
  zt::TempDir dir;
  char saved[1024];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  zt::StdoutCapture quiet_out;
  zt::StderrCapture quiet_err;
  const s32 written = font_test_sub_run("data\\fontdev", "kanji.txt");
  const s32 missing = font_test_sub_run("data\\fontdev", "nothing.txt");
  const s32 empty = font_test_sub_run("data\\fontdev", "empty.txt");
  bool ok = false;
  const std::string out = zt::read_file(dir / "kanji.txt", &ok);
  ASSERT_EQ(chdir(saved), 0);
  zt_cd::leave_cd();
  EXPECT_EQ(written, 1);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(empty, 0);
  ASSERT_TRUE(ok);
  EXPECT_EQ(out, "\xb0\xa1\xd8\xa2\xe0\xa3\xe9\xa4");
}

TEST(TerminalFontTests, TheBuilderWithoutItsDesignersFilesDoesNothing) {
  zt::StderrCapture err;
  FontTestSub();
  EXPECT_NE(err.take().find("not known to this build"), std::string::npos);
}

// The font test's own loop: Left on page 0 shows page 2 (its width value),
// Right there shows page 0 again; the exit chord ends it.
std::vector<std::vector<std::string>> font_frames;
s32 font_frame() {
  font_frames.push_back(zt::debug_font_lines());
  zgl_font_reset_for_tests();
  FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  sPadButtons &b = PadData[0].word1;
  b = {};
  const size_t f = font_frames.size();
  if (f == 1) b.pressed = b.repeat = b.held = ZGL_PAD_LEFT;
  if (f == 2) b.pressed = b.repeat = b.held = ZGL_PAD_RIGHT;
  if (f >= 3) b.held = ZGL_PAD_SELECT, b.pressed = ZGL_PAD_START;
  return 0;
}

bool shows(const std::vector<std::string> &lines, const std::string &text) {
  for (const std::string &l : lines)
    if (l == text) return true;
  return false;
}

TEST(TerminalFontTests, TheFontTestTurnsItsPagesBothWays) {
  ASSERT_TRUE(zt::nml_rig_reset());
  zgl_font_reset_for_tests();
  FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  font_frames.clear();
  dev_frame_for_tests(font_frame);
  FontTest();
  dev_frame_for_tests(nullptr);
  memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  zgl_font_reset_for_tests();
  ASSERT_EQ(font_frames.size(), 3u);
  EXPECT_FALSE(shows(font_frames[0], "256")) << "page 0";
  EXPECT_TRUE(shows(font_frames[1], "256")) << "Left on page 0: page 2";
  EXPECT_FALSE(shows(font_frames[2], "256")) << "Right on page 2: page 0";
  EXPECT_EQ(font_frames[2].size(), font_frames[0].size());
}

// The page display test's own loop: Left at page 0 chooses page 9999, and
// Square held with Right from there steps by 100 to 99.
std::vector<std::vector<std::string>> uml_frames;
s32 uml_frame() {
  uml_frames.push_back(zt::debug_font_lines());
  zgl_font_reset_for_tests();
  FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  sPadButtons &b = PadData[0].word1;
  b = {};
  const size_t f = uml_frames.size();
  if (f == 2) b.pressed = b.repeat = b.held = ZGL_PAD_LEFT;
  if (f == 3) b.pressed = b.repeat = ZGL_PAD_RIGHT, b.held = ZGL_PAD_RIGHT | ZGL_PAD_SQUARE;
  if (f >= 5) b.held = ZGL_PAD_SELECT, b.pressed = ZGL_PAD_START;
  return 0;
}

// Its page line (the line break is a control code the reader leaves out).
TEST(TerminalFontTests, ThePageDisplayTestChoosesPagesByNumber) {
  zt_cd::disc({});
  zgl_font_reset_for_tests();
  FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  uml_frames.clear();
  dev_frame_for_tests(uml_frame);
  {
    zt::StdoutCapture quiet_out;
    zt::StderrCapture quiet_err;
    UmlDispTest();
  }
  dev_frame_for_tests(nullptr);
  memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  zgl_font_reset_for_tests();
  zt_cd::leave_cd();
  // The frame's lines are drawn before its buttons act.
  ASSERT_EQ(uml_frames.size(), 5u);
  EXPECT_TRUE(uml_frames[0].empty()) << "the frame before the loop";
  EXPECT_TRUE(shows(uml_frames[1], "FILE SELECT   0"));
  EXPECT_TRUE(shows(uml_frames[3], "FILE SELECT9999")) << "Left at 0";
  EXPECT_TRUE(shows(uml_frames[3], "UMLDISP 270f"));
  EXPECT_TRUE(shows(uml_frames[4], "FILE SELECT  99")) << "Square and Right at 9999";
}

// The measuring line: one direct packet of a GIF tag (a line primitive,
// colour and two vertices) at the screen's GS coordinates.
TEST(TerminalFontTests, TheMeasuringLineIsOneDirectLinePacket) {
  ASSERT_TRUE(zt::nml_rig_reset());
  FontTestLine(10, 20, 30);
  using nml::s_aDirect;
  using nml::s_nDirect;
  ASSERT_EQ(s_nDirect, 1);
  const auto &d = s_aDirect[0];
  ASSERT_EQ(d.qwc, 5);
  const u128 *q = (const u128 *)d.data;
  EXPECT_EQ(gif_tag_prim(q[1].lo), 1u) << "a line";
  EXPECT_EQ(q[3].lo & 0xFFFF, 10u * 16 + 28664);
  EXPECT_EQ((q[3].lo >> 32) & 0xFFFF, 20u * 16 + 29175);
  EXPECT_EQ(q[4].lo & 0xFFFF, 40u * 16 + 28664);
  EXPECT_EQ((q[4].lo >> 32) & 0xFFFF, 20u * 16 + 29175);
}

}  // namespace
