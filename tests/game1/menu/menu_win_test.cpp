// The shared menu windows: the help window's pages and the list window's
// greyed rows.
#include "game1/menu/menu_win.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game1/engine/pad.h"
#include "tests/game1/menu/print_fixture.h"

namespace {

using MenuWindows = zt_menu::PrintListTest;

// Steps the shared windows one frame at a time: the press is set for pad 0, the print list starts
// afresh and the window's main runs once. The help window is opened, stepped until shown and then
// paged with R2, while the line counter is called directly.
void frame(WindowDX &w, u16 pressed = 0) {
  PadData[0].word1.pressed = PadData[0].word2.pressed = pressed;
  endPrintInit();
  WindowDXMain(&w);
}

TEST_F(MenuWindows, RTwoPagesAHelpTextOfThreeLinesOrMore) {
  struct Case {
    const char *text;
    s32 lines;
    bool pages;
  };
  const Case cases[] = {
      {"one\ntwo\nthree\nfour", 4, true},
      {"one\ntwo\nthree", 3, true},
      {"one\ntwo", 2, false},
      {"one", 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    static WindowDX w;
    static sMenuInfo info;
    memset(&info, 0, sizeof info);
    info.text = (const u8 *)c.text;
    menu_window_set(&w, -16, 386, 0x1000, 544, 54, nullptr, MenuInfoWindow, &info);
    w.state = WINDOW_OPEN;
    // The limit of 30 frames turns a window that never opens into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 30 && (w.state & 15) != WINDOW_SHOWN; ++i) frame(w);
    ASSERT_EQ(w.state & 15, WINDOW_SHOWN);
    frame(w);
    EXPECT_EQ(info.lines, c.lines);
    EXPECT_EQ(info.page, 0);
    frame(w, ZGL_PAD_R2);
    EXPECT_EQ(info.page, c.pages ? 1 : 0);
    frame(w);
    EXPECT_EQ(info.page, c.pages ? 1 : 0) << "a held page stays";
    frame(w, ZGL_PAD_R2);
    EXPECT_EQ(info.page, 0);
    // A new text starts on its first page.
    frame(w, ZGL_PAD_R2);
    // The R2 press before this left the longer texts on page 1, so the reset can be seen.
    info.text = (const u8 *)"a\nb\nc\nd";
    frame(w);
    EXPECT_EQ(info.page, 0);
  }
  PadData[0].word1.pressed = PadData[0].word2.pressed = 0;
}

TEST_F(MenuWindows, TextLinesCountUpToTheFirstWaitMark) {
  // Null and empty text have no lines; otherwise each newline adds one to the first.
  EXPECT_EQ(menu_text_lines(nullptr), 0);
  EXPECT_EQ(menu_text_lines((const u8 *)""), 0);
  EXPECT_EQ(menu_text_lines((const u8 *)"a"), 1);
  EXPECT_EQ(menu_text_lines((const u8 *)"a\nb"), 2);
}

}  // namespace
