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
#include "support/game2_battle.h"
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

// The test screens' menu: CIRCLE on a row runs its screen, SELECT held with
// START leaves it. The pad and resource screens print their records; the
// segment test draws its two segments, grey and red, across each other,
// prints their ends and marks the crossing in blue.
TEST(Zorvanel2DevProgram, TheTestScreensMenuWalksIntoThePadResourceAndSegmentScreens) {
  Game g;
  g.o.env.push_back({"ZORV_PC_DEV_PROGRAM", "testScreenMenu"});
  const zt::Presses k{g.control};
  std::vector<Signal> s;
  s.push_back(k.line("", "main: developer program 0x0aaa0200"));
  for (const auto &x : k.shot_later("menu", g.shot("menu"))) s.push_back(x);
  auto enter = [&](int downs, const char *row, const char *name) {
    for (int i = 0; i < downs; ++i) s.push_back(k.press("DOWN"));
    s.push_back(k.press("CIRCLE"));
    for (const auto &x : k.shot(name, g.shot(name), std::string("test screens: \"") + row + "\"")) s.push_back(x);
    s.push_back(k.press("SELECT+START"));
  };
  enter(1, "PAD", "pad");
  enter(4, "RESOURCE", "resource");
  enter(9, "EDGE", "edge");
  s.push_back(k.press("CROSS"));
  Signal end = k.line("", "title: waiting for START");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const std::string err = g.run().err;

  ASSERT_NE(err.find(" main: developer program 0x0aaa0200 returned\n"), std::string::npos) << err;
  for (const char *row : {"PAD", "RESOURCE", "EDGE"})
    EXPECT_EQ(zt::occurrences(err, std::string("test screens: \"") + row + "\"\n"), 1u) << row;

  auto read = [](const std::string &path, zt::OcrArea area) {
    zt::Ppm p;
    EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
    return zt::ocr_plain(zt::ocr_text(p, area));
  };
  // The print's letters read back in lower case, the wide-spaced ones not
  // always whole: most of the rows down to EDGE.
  const std::string menu = read(g.shot("menu"), {0, 0, 256, 340});
  int rows = 0;
  for (const char *row : {"pad", "memcard", "resource", "sound", "caption", "edge"})
    rows += menu.find(row) != std::string::npos;
  EXPECT_GE(rows, 4) << menu;
  const std::string pad = read(g.shot("pad"), {0, 0, 512, 120});
  // Nothing held: the counters and both ports' words print as zeros (read
  // as o as often as 0).
  EXPECT_TRUE(std::regex_search(pad, std::regex("([0ou]+\\s+){12}"))) << "the pad records: " << pad;
  zt::Ppm r;
  ASSERT_TRUE(zt::read_ppm(g.shot("resource"), &r));
  std::string title = zt::ocr_text_in(r, "jpn", {0, 0, 300, 24});
  title.erase(std::remove_if(title.begin(), title.end(), [](char c) { return std::isspace((unsigned char)c); }),
              title.end());
  EXPECT_NE(title.find("\u30ea\u30bd\u30fc\u30b9\u30c6\u30b9\u30c8"), std::string::npos)
      << "resource test: " << title;
  EXPECT_NE(read(g.shot("resource"), {0, 120, 512, 280}).find("free"), std::string::npos) << "the arena's free block";

  // The crossing of the start-up segments: halfway along the first, at
  // (256, 128), status 1.
  const std::string crossing = read(g.shot("edge"), {0, 76, 340, 112});
  EXPECT_NE(crossing.find("5000000"), std::string::npos) << crossing;
  EXPECT_NE(crossing.find("256,128"), std::string::npos) << crossing;
  EXPECT_TRUE(std::regex_search(crossing, std::regex("(^|\\s)1\\s"))) << crossing;
  zt::Ppm e;
  ASSERT_TRUE(zt::read_ppm(g.shot("edge"), &e));
  auto hue = [&](int x, int y, int r, int gr, int b) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const unsigned char *q = e.at(x + dx, y + dy);
        if (std::abs(q[0] - r) <= 24 && std::abs(q[1] - gr) <= 24 && std::abs(q[2] - b) <= 24) return true;
      }
    return false;
  };
  EXPECT_TRUE(hue(160, 128, 192, 192, 192) && hue(352, 128, 192, 192, 192)) << "the grey segment";
  EXPECT_TRUE(hue(256, 80, 192, 0, 0) && hue(256, 224, 192, 0, 0)) << "the red segment";
  EXPECT_TRUE(hue(252, 124, 0, 0, 192) || hue(260, 124, 0, 0, 192)) << "the blue cross at their crossing";
  EXPECT_FALSE(hue(160, 300, 192, 0, 0) || hue(160, 300, 192, 192, 192)) << "nothing drawn away from them";
}

// The development battle test: the configuration screen comes on the
// battle's scene; the party places' keys are set there (mechs 12 and 13,
// the demo battle's, the third left empty); circle on the first row starts
// the battle on think script 0, whose party turns are fought with SQUARE,
// TRIANGLE and CIRCLE from the control file (a mech's square names no
// technique here and its circle is none of its combos: triangle gives its
// command), and it is won.
TEST(Zorvanel2DevProgram, TheBattleTestSetsUpItsBattleOnTheConfigurationScreenAndWinsIt) {
  Game g;
  g.o.env.push_back({"ZORV_PC_DEV_PROGRAM", "battleTestLoop"});
  const zt::Presses k{g.control};
  std::vector<Signal> s;
  s.push_back(k.line("", "battle: configuration screen\n"));
  // Rows 3-5 are the three places, holding a fresh boot's front line (the
  // new game's members 1, 4 and 5); left wraps from key 0 to 15: 12, 13
  // and none.
  for (int i = 0; i < 3; ++i) s.push_back(k.press("DOWN"));
  for (int lefts : {5, 7, 5}) {
    for (int i = 0; i < lefts; ++i) s.push_back(k.press("LEFT"));
    s.push_back(k.press("DOWN"));
  }
  for (const auto &x : k.shot_later("config", g.shot("config"))) s.push_back(x);
  for (int i = 0; i < 6; ++i) s.push_back(k.press("UP"));
  s.push_back(k.press("CIRCLE"));
  s.push_back(k.line("", " battle: configuration screen starts the battle\n"));
  s.push_back(zorvanel2_rig::fight_until(k, " battle: over, code ", {"SQUARE", "TRIANGLE", "CIRCLE"}));
  Signal end = k.line("", " battle test: battle ended, code ");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const std::string err = g.run().err;

  const std::vector<std::string> lines = {
      " main: developer program 0x0aaa0f00\n",
      " battle: scene entered\n",
      " battle: configuration screen\n",
      " battle: read " + std::string(zt::G2_BATTLE_FOLDER) + "think\\think000.sb",
      " battle: configuration screen starts the battle\n",
      " takes its turn\n",
      " key command 2\n",
      " battle: over, code 1\n",
      " battle: scene ended, code 1\n",
      " battle test: battle ended, code 1\n",
  };
  ASSERT_EQ(zt::missing_in_order(err, lines), "") << err;
  EXPECT_EQ(err.find("battle script did not link"), std::string::npos) << err;
  // Both places' mechs fought, each party turn giving one command.
  const size_t party_turns = zt::times_said(err, " (key 12) takes its turn\n") +
                             zt::times_said(err, " (key 13) takes its turn\n");
  EXPECT_GE(zt::times_said(err, " (key 12) takes its turn\n"), 1u) << err;
  EXPECT_GE(zt::times_said(err, " (key 13) takes its turn\n"), 1u) << err;
  EXPECT_EQ(zt::times_said(err, " key command 2\n"), party_turns) << err;
  EXPECT_EQ(zt::times_said(err, " key command "), party_turns) << "square and circle give none" << err;
  for (const char *b : {" control: SQUARE", " control: TRIANGLE", " control: CIRCLE"})
    EXPECT_NE(err.find(b), std::string::npos) << b << err;

  // The screen reads back: its title, the rows, the two places by name.
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(g.shot("config"), &p));
  const std::string text = zt::ocr_plain(zt::ocr_text(p, {0, 0, 512, 448}));
  for (const char *w : {"battle config main", "think", "monster set", "member"})
    EXPECT_NE(text.find(w), std::string::npos) << w << ": " << text;
  // The places' lines larger, their digits apart.
  const std::string places = zt::ocr_plain(zt::ocr_text(p, {0, 100, 512, 160}, 5));
  EXPECT_TRUE(std::regex_search(places, std::regex("player.= party 12\\s+player.= party 13\\s"))) << places;
  // The clear colour (0, 64, 0) around the print.
  const unsigned char *c = p.at(480, 400);
  EXPECT_NEAR(c[0], 0, 2);
  EXPECT_NEAR(c[1], 64, 2);
  EXPECT_NEAR(c[2], 0, 2);
}
