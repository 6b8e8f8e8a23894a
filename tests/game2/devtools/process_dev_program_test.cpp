// zorvanel2 headless on its demo disc with ZORV_PC_DEV_PROGRAM: the widget
// and menu test comes in place of the first title and draws with the demo
// disc's UI sets (its title and the cursor's row in their title, glyph and
// digit cells, read back by OCR; the rows' kana labels and the text
// window's kana read back in Japanese); DOWN moves the cursor, CROSS
// leaves, and the title follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "../field/zorvanel2_rig.h"
#include "support/ocr.h"
#include "support/ppm.h"

namespace {

using namespace zorvanel2_rig;
using Signal = zt::RunOptions::Signal;

// What the screen's top reads: the title, and the row's cells at the top
// right (apart from the rows' labels, which are Japanese).
std::string read_cells(const std::string &path) {
  zt::Ppm p;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  if (p.w != 512 || p.h != 448) return "";
  return zt::ocr_plain(zt::ocr_text(p, {0, 0, 512, 34}) + " " + zt::ocr_text(p, {290, 34, 512, 80}));
}

TEST(Zorvanel2DevProgram, TheWidgetTestDrawsWithTheDiscsCellsAndLeavesOnCross) {
  Game g;
  g.o.env.push_back({"ZORV_PC_DEV_PROGRAM", "uiTestScreen"});
  const zt::Presses k{g.control};
  std::vector<Signal> s;
  s.push_back(k.line("", "ui test: ready"));
  for (const auto &x : k.shot_later("ui", g.shot("ui"))) s.push_back(x);
  s.push_back(k.press("DOWN"));
  for (const auto &x : k.shot_later("down", g.shot("down"))) s.push_back(x);
  s.push_back(k.press("SELECT"));
  for (const auto &x : k.shot("window", g.shot("window"), "ui test: text window open")) s.push_back(x);
  s.push_back(k.press("CROSS"));
  Signal end = k.line("", "title: waiting for START");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const std::string err = g.run().err;

  EXPECT_EQ(zt::occurrences(err, " main: developer program 0x0aaa0d00\n"), 1u) << err;
  const size_t returned = err.find(" main: developer program 0x0aaa0d00 returned\n");
  ASSERT_NE(returned, std::string::npos) << err;
  EXPECT_NE(err.find("title: waiting for START", returned), std::string::npos) << "the title after it";
  EXPECT_EQ(err.find("title: waiting for START"), err.find("title: waiting for START", returned))
      << "no title before it";
  EXPECT_EQ(err.find("font_obj:"), std::string::npos) << "every set read" << err;

  const std::string first = read_cells(g.shot("ui")), down = read_cells(g.shot("down"));
  // The digit strip's 0 reads as a letter o as often as not.
  EXPECT_NE(first.find("widget test"), std::string::npos) << first;
  EXPECT_TRUE(std::regex_search(first, std::regex("row [0o][0o]"))) << first;
  EXPECT_TRUE(std::regex_search(down, std::regex("row [0o]1"))) << down;
  // The clear colour (16, 16, 48) around what is drawn.
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(g.shot("ui"), &p));
  const unsigned char *c = p.at(500, 300);
  EXPECT_NEAR(c[0], 16, 2);
  EXPECT_NEAR(c[1], 16, 2);
  EXPECT_NEAR(c[2], 48, 2);

  // SELECT: the text window's panel stands at (32, 400), 448 x 32, over the
  // clear colour, which stays around it.
  zt::Ppm w;
  ASSERT_TRUE(zt::read_ppm(g.shot("window"), &w));
  auto is_clear = [&](int x, int y) {
    const unsigned char *q = w.at(x, y);
    return std::abs(q[0] - 16) <= 2 && std::abs(q[1] - 16) <= 2 && std::abs(q[2] - 48) <= 2;
  };
  int inside = 0, outside = 0;
  for (int x = 40; x < 472; x += 8) {
    inside += !is_clear(x, 416);
    outside += !is_clear(x, 380) + !is_clear(x, 440);
  }
  EXPECT_GE(inside, 50) << "the panel across its width";
  EXPECT_EQ(outside, 0) << "nothing above or below it";
  EXPECT_TRUE(is_clear(16, 416) && is_clear(496, 416)) << "nor beside it";

  // The rows' labels and the window's text are kana: each label row holds
  // the ink of its glyphs, and both read back as Japanese.
  for (int row = 0; row < 7; ++row) {
    int inked = 0;
    for (int y = 40 + 20 * row; y < 60 + 20 * row; ++y)
      for (int x = 40; x < 240; ++x) {
        const unsigned char *q = p.at(x, y);
        inked += std::abs(q[0] - 16) + std::abs(q[1] - 16) + std::abs(q[2] - 48) > 60;
      }
    EXPECT_GE(inked, 80) << "row " << row << "'s label";
  }
  auto unspaced = [](std::string t) {
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return std::isspace((unsigned char)c); }), t.end());
    return t;
  };
  const std::string labels = unspaced(zt::ocr_text_in(p, "jpn", {36, 36, 290, 182}));
  EXPECT_NE(labels.find("\u30e1\u30a4\u30f3\u30e1\u30cb\u30e5\u30fc"), std::string::npos) << "main menu: " << labels;
  EXPECT_NE(labels.find("\u3066\u304f\u3059\u3061\u3083"), std::string::npos) << "texture: " << labels;
  const std::string text = unspaced(zt::ocr_text_in(w, "jpn", {32, 400, 480, 432}));
  EXPECT_NE(text.find("\u3042\u3044\u3046\u3048\u304a"), std::string::npos) << "a i u e o: " << text;
}

}  // namespace
