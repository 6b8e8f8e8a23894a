// The main road's talk stretch, one boot of zorvanel2 headless on the demo
// disc with scene 7001's conversation of our own (support/game2_talk.h):
// SELECT in the field starts it; the conversation window opens over its
// frames, the speaker's name above it and the English text revealed in it,
// both read back from the picture; CIRCLE closes it and the script sets its
// quest; the next message asks a yes/no choice (its list read back), then
// opens the number entry, then a shop list. Then TRIANGLE opens the main
// menu, whose quest-path command opens the page: the achievements help, the
// grid with quest 1's number, its message page with the quest's texts from
// the disc's QuestMes.txt, all read back. Without the portrait file the
// page leaves with the assertion report and the game goes on.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game2/field/zorvanel2_rig.h"
#include "support/capture.h"
#include "support/game2_talk.h"
#include "support/ocr.h"
#include "support/ppm.h"

namespace {

// What OCR reads of the shot as it is (light letters on a dark ground).
std::string read_plain(const std::string &path, const zt::OcrArea &area) {
  zt::Ppm p;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  return zt::ocr_plain(zt::ocr_text(p, area));
}

// Pixels of a shot's area with each channel bright (white text).
size_t white_in(const std::string &path, const zt::OcrArea &area) {
  zt::Ppm p;
  if (!zt::read_ppm(path, &p)) return 0;
  size_t n = 0;
  for (int y = area.y0; y < area.y1 && y < p.h; ++y)
    for (int x = area.x0; x < area.x1 && x < p.w; ++x) {
      const unsigned char *c = p.at(x, y);
      n += std::min({c[0], c[1], c[2]}) >= 200;
    }
  return n;
}

// Pixels of the shot's area that differ from the same area of `base`.
size_t changed(const std::string &path, const std::string &base, const zt::OcrArea &area) {
  zt::Ppm a, b;
  if (!zt::read_ppm(path, &a) || !zt::read_ppm(base, &b) || a.w != b.w || a.h != b.h) return 0;
  size_t n = 0;
  for (int y = area.y0; y < area.y1 && y < a.h; ++y)
    for (int x = area.x0; x < area.x1 && x < a.w; ++x) n += memcmp(a.at(x, y), b.at(x, y), 3) != 0;
  return n;
}

TEST(Zorvanel2Talk, SelectStartsTheConversationItsWindowNameAndTextShowThenChoiceEntryAndShop) {
  using namespace zorvanel2_rig;
  Game g(zt::game2_talk_disc());
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const std::string field = "field: scene 7001, map ";
  const std::string opening = " talk: window opening at ", open = " talk: window open after ",
                    shown = " talk: text shown\n";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, field));
  for (const auto &x : k.shot("field", g.shot("field"), field, 2)) s.push_back(x);
  s.push_back(until(k, "SELECT", " talk: message \""));
  for (const auto &x : k.shot("open", g.shot("open"), open)) s.push_back(x);
  for (const auto &x : k.shot("shown", g.shot("shown"), shown)) s.push_back(x);
  s.push_back(until(k, "CIRCLE", " talk: quest 1 set to 1\n"));
  s.push_back(zt::RunOptions::Signal(shown, 0, 0, 2));
  s.push_back(until(k, "CIRCLE", " talk: menu opened, 2 lines\n"));
  for (const auto &x : k.shot_later("choice", g.shot("choice"))) s.push_back(x);
  s.push_back(until(k, "CIRCLE", " talk: menu chose item "));
  s.push_back(zt::RunOptions::Signal(shown, 0, 0, 3));
  s.push_back(until(k, "CIRCLE", " talk: number entry opened at "));
  for (const auto &x : k.shot_later("entry", g.shot("entry"))) s.push_back(x);
  s.push_back(until(k, "CIRCLE", " talk: number entered "));
  s.push_back(zt::RunOptions::Signal(" talk: shop opened, mode 0\n", 0, 0));
  for (const auto &x : k.shot_later("shop", g.shot("shop"))) s.push_back(x);
  s.push_back(until(k, "CROSS", " talk: shop closed, balance "));
  // The main menu's quest-path command opens the page; quest 1 shows.
  s.push_back(until(k, "TRIANGLE", " menu: opened\n"));
  s.push_back(until(k, "DOWN", " menu: sound 0x1000001\n"));
  s.push_back(until(k, "CIRCLE", " quest path: opened\n"));
  for (const auto &x : k.shot_later("choice_page", g.shot("choice_page"))) s.push_back(x);
  s.push_back(until(k, "CIRCLE", " quest path: mode 1, path 1\n"));
  for (const auto &x : k.shot_later("grid", g.shot("grid"))) s.push_back(x);
  s.push_back(until(k, "CIRCLE", " quest path: mode 2, path 1\n"));
  for (const auto &x : k.shot_later("page", g.shot("page"))) s.push_back(x);
  s.push_back(until(k, "TRIANGLE", " quest path: left\n"));
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  const std::string greeting = std::string(" talk: message \"") + zt::G2_TALK_GREETING + "\"\n";
  ASSERT_EQ(zt::missing_in_order(r.err, {field, greeting, opening, open, shown, " talk: quest 1 set to 1\n",
                                         " talk: menu opened, 2 lines\n", " talk: menu chose item 1\n",
                                         " talk: number entry opened at 3, 2 digits\n", " talk: number entered 3\n",
                                         " talk: shop opened, mode 0\n"}),
            "")
      << r.err;
  // The window opens over its counter, 12 steps after the first: its 13 frames.
  EXPECT_NE(r.err.find(" talk: window open after 12 frames, speaker \"Mira\"\n"), std::string::npos) << r.err;

  // The window's rows changed from the field's picture once it was open,
  // and nothing above its name.
  EXPECT_GT(changed(g.shot("open"), g.shot("field"), {0, 300, 512, 448}), 40000u);
  EXPECT_LT(changed(g.shot("open"), g.shot("field"), {0, 0, 512, 270}), 100u);
  // The name above the window and the whole text in it, as a person reads them.
  EXPECT_EQ(read_bright(g.shot("shown"), {16, 286, 170, 320}, false), "mira");
  EXPECT_EQ(read_bright(g.shot("shown"), {16, 325, 510, 400}), "welcome to the harbour, traveller. the tide is low today.");
  // The choice list's two rows; the number entry's and the shop list's windows.
  EXPECT_EQ(read_bright(g.shot("choice"), {212, 172, 300, 280}, false), "yes no");
  EXPECT_GT(changed(g.shot("entry"), g.shot("field"), {180, 192, 334, 258}), 5000u);
  EXPECT_GT(changed(g.shot("shop"), g.shot("field"), {68, 135, 444, 270}), 30000u);
  // The quest-path page: the achievements help on the main choice, quest
  // 1's number and help on the grid, its texts on its message page.
  EXPECT_NE(r.err.find(" quest path: opened\n"), std::string::npos);
  // The help lines are revealed a character at a time: their first lines.
  // (The help line is small and thin on the black: read as it is.)
  EXPECT_EQ(read_plain(g.shot("choice_page"), {16, 366, 512, 390}).substr(0, 26), "look at your achievements.");
  EXPECT_EQ(read_plain(g.shot("grid"), {16, 366, 512, 390}), "path no. 01 achievement level.");
  // The grid numbers only the started path: its cell, none beside it.
  EXPECT_GT(white_in(g.shot("grid"), {18, 74, 62, 118}), 30u);
  EXPECT_EQ(white_in(g.shot("grid"), {62, 74, 370, 340}), 0u);
  EXPECT_EQ(read_bright(g.shot("page"), {30, 56, 260, 80}), "the lost lamp");
  EXPECT_EQ(read_bright(g.shot("page"), {270, 56, 512, 80}), "old harbour");
  // (Its full stop lies past the screen's right edge.)
  EXPECT_EQ(read_bright(g.shot("page"), {215, 166, 512, 188}), "find the lamp mira lost on the quay");
  EXPECT_EQ(read_bright(g.shot("page"), {50, 308, 200, 332}), "mira");
}

// With the portrait missing from the disc the quest-path page reports it and
// leaves at once; the menu goes on, its treasure-list command opens that
// page (its cards, no address known yet), and then the field goes on.
TEST(Zorvanel2Talk, AMissingPortraitLeavesThePageWithTheReportAndTheGameGoesOn) {
  using namespace zorvanel2_rig;
  Game g(zt::game2_talk_disc(false));
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const std::string field = "field: scene 7001, map ";
  const std::string left = " quest path: a file of the page is missing: back to the main menu\n";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, field));
  s.push_back(zt::RunOptions::Signal(field, 0, 0, 2));
  s.push_back(until(k, "TRIANGLE", " menu: opened\n"));
  s.push_back(until(k, "DOWN", " menu: sound 0x1000001\n"));
  s.push_back(until(k, "CIRCLE", left));
  s.push_back(k.press("RIGHT", left));
  s.push_back(until(k, "CIRCLE", " treasure list: opened\n"));
  for (const auto &x : k.shot_later("treasures", g.shot("treasures"))) s.push_back(x);
  s.push_back(until(k, "TRIANGLE", " treasure list: left\n"));
  s.push_back(until(k, "TRIANGLE", " menu: closed\n"));
  // Field lines after the menu: the field runs on.
  s.push_back(once(after_nth(field, " menu: closed\n")));
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  EXPECT_EQ(zt::missing_in_order(r.err, {" field info: fieldinfo\\img\\citizen\\c01.ztx is missing\n", left,
                                         " menu: closed\n", field}),
            "")
      << r.err;
  EXPECT_NE(r.out.find("ASSERTION <yg2path, 0> :: imgCitizen"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find(" quest path: opened\n"), std::string::npos) << "the page never ran";
  EXPECT_NE(r.err.find(" treasure list: list, treasure 1\n"), std::string::npos) << r.err;
  // The first three cards: each titled, nothing known ("NO  DATA"); the
  // card font's wide letters are read with their blanks taken out.
  std::string cards = read_plain(g.shot("treasures"), {0, 40, 260, 360});
  cards.erase(std::remove(cards.begin(), cards.end(), ' '), cards.end());
  for (const char *w : {"02location", "03location", "treasurenodata"})
    EXPECT_NE(cards.find(w), std::string::npos) << w << " in: " << cards;
  size_t unknown = 0;
  for (size_t at = cards.find("nodata"); at != std::string::npos; at = cards.find("nodata", at + 1)) ++unknown;
  EXPECT_EQ(unknown, 6u) << cards;
}

}  // namespace
