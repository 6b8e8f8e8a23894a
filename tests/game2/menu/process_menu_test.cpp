// The main road's menu stretch, one boot of zorvanel2 headless on the demo
// disc with its party begun as a new game's (game2_new_party_disc): a new
// game reaches the field; TRIANGLE there opens the main menu
// ("menu: opened", its opening sound, the card row logged from the disc's
// MainMenu.txd); its picture shows the background's box models in their
// colours; TRIANGLE again closes it ("menu: closed", the closing sound) and
// the field goes on, its picture the field's again. The menu's card names
// are read back from its picture: text printed once the field runs shows.
// Between the two, the item card opens its page (the scene's items listed
// with their counts, the first taken to its target column) and CROSS
// closes it back (the members' HP read back on the target column and the
// card row's vehicle panels), and the command row's configuration changes the sound
// option: its rows read back, the option byte kept after closing. The
// skill board card opens page 3 for the first member: its class names read
// back from its picture, with the new game's points; a slot opened and an
// entry taken there, the points shown and logged lower by their costs; the
// equipment card opens the first vehicle's page, its stats and points read
// back.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/field/zorvanel2_rig.h"
#include "support/capture.h"
#include "support/game2_menu_files.h"
#include "support/game2_screens.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "support/pxy_model.h"
#include "support/txd_table.h"

namespace {

struct Seen {
  size_t face = 0;  // pixels of the box's +z face colour
  std::string read;  // what OCR reads of it, lower-cased
};
Seen seen(const std::string &path) {
  zt::Ppm p;
  Seen s;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  if (p.w != 512 || p.h != 448) {
    ADD_FAILURE() << path << ": " << p.w << " x " << p.h;
    return s;
  }
  s.face = zorvanel2_rig::box_face(p).n;
  s.read = zt::ocr_plain(zt::ocr_text(p, {0, 0, 512, 448}));
  return s;
}

TEST(Zorvanel2Menu, TriangleInTheFieldOpensTheMenuAndTriangleClosesIt) {
  using namespace zorvanel2_rig;
  Game g(zt::game2_new_party_disc());
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const std::string field = "field: scene 7001, map ";
  // The picture is taken two frames after the card row is first drawn.
  std::vector<zt::RunOptions::Signal> s = to_menu(k, "menuDrawMainCards");
  for (const auto &x : k.shot_later("menu", g.shot("menu"))) s.push_back(x);
  s.push_back(until(k, "CIRCLE", " menu: sound 0x1000006\n"));
  // Its list, then the first item on its target column.
  s.push_back(until(k, "CIRCLE", " menu: sound 0x1000002\n"));
  s.push_back(until(k, "CIRCLE", " menu: sound 0x1000002\n", 2));
  for (const auto &x : k.shot_later("items", g.shot("items"))) s.push_back(x);
  s.push_back(until(k, "CROSS", " menu: sound 0x1000008\n"));
  s.push_back(until(k, "CROSS", " menu: sound 0x1000008\n", 2));
  s.push_back(until(k, "CROSS", " menu: sound 0x1000007\n"));
  // The third card, the skill board: the member list, the first member,
  // the class column (its picture), then back to the card row.
  s.push_back(k.press("RIGHT"));
  s.push_back(k.press("RIGHT"));
  s.push_back(until(k, "CIRCLE", " menu: sound 0x1000002\n", 3));
  s.push_back(until(k, "CIRCLE", " menu: sound 0x1000006\n", 2));
  s.push_back(until(k, "CIRCLE", " menu: sound 0x1000002\n", 4));
  for (const auto &x : k.shot_later("skills", g.shot("skills"))) s.push_back(x);
  // Class 0's first slot opened with class points, its first entry taken
  // with skill points: each asked in the choice box, its first answer
  // taken (LEFT over to it, CIRCLE); then the points' picture.
  const std::string points = " menu: skill board: skill points ";
  s.push_back(until(k, "RIGHT", " menu: sound 0x1000001\n"));
  s.push_back(until(k, "CIRCLE", " menu: sound 0x1000002\n", 5));
  s.push_back(k.press("LEFT"));
  s.push_back(until(k, "CIRCLE", points));
  s.push_back(until(k, "RIGHT", " menu: sound 0x1000001\n", 2));
  s.push_back(until(k, "CIRCLE", " menu: sound 0x1000002\n", 6));
  s.push_back(k.press("LEFT"));
  s.push_back(until(k, "CIRCLE", points, 2));
  for (const auto &x : k.shot_later("taken", g.shot("taken"))) s.push_back(x);
  s.push_back(until(k, "CROSS", " menu: sound 0x1000008\n", 3));
  s.push_back(until(k, "CROSS", " menu: sound 0x1000007\n", 2));
  s.push_back(until(k, "CROSS", " menu: sound 0x1000008\n", 4));
  // The fifth card, the equipment: the member list, the first vehicle's
  // page on its tab row (its stats, its points), then back.
  s.push_back(k.press("RIGHT"));
  s.push_back(k.press("RIGHT"));
  s.push_back(until(k, "CIRCLE", " menu: sound 0x1000002\n", 7));
  s.push_back(until(k, "CIRCLE", " menu: sound 0x1000006\n", 3));
  for (const auto &x : k.shot_later("equip", g.shot("equip"))) s.push_back(x);
  s.push_back(until(k, "CROSS", " menu: sound 0x1000007\n", 3));
  s.push_back(until(k, "CROSS", " menu: sound 0x1000008\n", 5));
  s.push_back(until(k, "DOWN", " menu: sound 0x1000001\n", 3));
  s.push_back(until(k, "CIRCLE", " menu: sound 0x1000006\n", 4));
  s.push_back(until(k, "RIGHT", " menu: sound output 1\n"));
  for (const auto &x : k.shot_later("config", g.shot("config"))) s.push_back(x);
  s.push_back(until(k, "TRIANGLE", " menu: closed\n"));
  // Two field lines after the menu: the field runs on.
  for (const auto &x : k.shot("after", g.shot("after"), field, 4)) s.push_back(x);
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  std::string cards = " menu: opened: cards";
  for (int i = 0; i < 6; ++i) cards += std::string(i ? ", " : " ") + zt::GAME2_MENU_CARD_NAMES[i];
  cards += "; commands Config\n";
  ASSERT_EQ(zt::missing_in_order(r.err, {" field: the field begins at scene 7001\n", field, " menu: sound 0x2000001\n",
                                         " menu: opened\n", cards, " menu: sound 0x1000006\n", " menu: sound 0x1000002\n",
                                         " menu: sound 0x1000002\n", " menu: sound 0x1000008\n",
                                         " menu: sound 0x1000008\n", " menu: sound 0x1000007\n",
                                         " menu: sound 0x1000002\n", " menu: sound 0x1000006\n",
                                         " menu: sound 0x1000002\n", " menu: sound 0x1000001\n",
                                         " menu: sound 0x1000002\n",
                                         " menu: skill board: skill points 600, class points 300\n",
                                         " menu: sound 0x1000001\n", " menu: sound 0x1000002\n",
                                         " menu: skill board: skill points 400, class points 300\n",
                                         " menu: sound 0x1000008\n", " menu: sound 0x1000007\n",
                                         " menu: sound 0x1000008\n",
                                         " menu: sound 0x1000002\n", " menu: sound 0x1000006\n",
                                         " menu: sound 0x1000007\n", " menu: sound 0x1000008\n",
                                         " menu: sound 0x1000006\n", " menu: sound output 1\n",
                                         " menu: sound 0x1000008\n", " menu: closed\n",
                                         " menu: options kept: sound output 1, vibration on\n", field}),
            "")
      << r.err;
  EXPECT_EQ(zt::occurrences(r.err, " menu: opened\n"), 1u) << r.err;
  // The texts, the background and the party-page models are on the disc;
  // the skill board's models are not (said once each).
  EXPECT_EQ(r.err.find("MainMenu.txd is not on the disc"), std::string::npos) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, " is not on the disc\n"), 18u) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "skillmdl\\skil"), 18u) << r.err;

  const Seen menu = seen(g.shot("menu")), after = seen(g.shot("after"));
  // The background's boxes under the menu's camera, farther than the
  // field's one box under the field's; back in the field its box is what
  // it was, and the menu's texts are gone.
  EXPECT_GT(menu.face, 2000u) << "the background's box models";
  EXPECT_GT(after.face, 5000u) << "the field's box over the view again";
  EXPECT_GT(after.face, 2 * menu.face) << "the field's camera again";
  for (const char *name : zt::GAME2_MENU_CARD_NAMES)
    EXPECT_NE(menu.read.find(zt::ocr_plain(name)), std::string::npos) << name << " in: " << menu.read;
  EXPECT_EQ(after.read.find(zt::ocr_plain(zt::GAME2_MENU_CARD_NAMES[0])), std::string::npos) << after.read;
  // The vehicles' panels on the card row: each one's HP as current "/"
  // maximum (the demo party's are 1000 + its id), four figures in the wide
  // gauge's five columns.
  std::string figures;
  for (char c : menu.read)
    if (c != ' ') figures += c;
  for (const char *hp : {"1013/1013", "1011/1011", "1012/1012"})
    EXPECT_NE(figures.find(hp), std::string::npos) << hp << " in: " << menu.read;

  // The item page: the scene's items with their counts in its list; the
  // configuration: its rows by the disc's texts, the sound option now
  // stereo; neither page left on the other's picture.
  const Seen items = seen(g.shot("items")), config = seen(g.shot("config"));
  for (const char *word : {"num", "item 30 2", "item 31 1"}) EXPECT_NE(items.read.find(word), std::string::npos) << word << " in: " << items.read;
  // Its target column: each member's HP, "/" between.
  for (const char *word : {"1001/1001", "1004/1004", "1007/1007"})
    EXPECT_NE(items.read.find(word), std::string::npos) << word << " in: " << items.read;
  for (const char *word : {"sound", "stereo", "captions", "movies"})
    EXPECT_NE(config.read.find(word), std::string::npos) << word << " in: " << config.read;
  EXPECT_EQ(items.read.find("stereo"), std::string::npos) << items.read;
  EXPECT_EQ(config.read.find("num"), std::string::npos) << config.read;

  // The skill board for the first member: its four classes by the disc's
  // names; no other page shows them.
  const Seen skills = seen(g.shot("skills"));
  for (const char *name : zt::GAME2_MENU_CLASS_NAMES)
    EXPECT_NE(skills.read.find(zt::ocr_plain(name)), std::string::npos) << name << " in: " << skills.read;
  EXPECT_EQ(items.read.find(zt::ocr_plain(zt::GAME2_MENU_CLASS_NAMES[0])), std::string::npos) << items.read;
  EXPECT_EQ(config.read.find(zt::ocr_plain(zt::GAME2_MENU_CLASS_NAMES[0])), std::string::npos) << config.read;

  // A new game's points on the board before, and after the slot's cost
  // (300 class points) and the entry's (200 skill points).
  for (const char *word : {"s.pt 600", "c.pt 600"})
    EXPECT_NE(skills.read.find(word), std::string::npos) << word << " in: " << skills.read;
  const Seen taken = seen(g.shot("taken"));
  for (const char *word : {"s.pt 400", "c.pt 300"})
    EXPECT_NE(taken.read.find(word), std::string::npos) << word << " in: " << taken.read;
  EXPECT_EQ(zt::occurrences(r.err, " menu: sound 0x1000003\n"), 0u) << "nothing refused" << r.err;

  // The equipment page of the first vehicle: its stats by a vehicle's
  // names and its points beside them; not on the configuration's picture.
  const Seen equip = seen(g.shot("equip"));
  for (const char *word : {"pow", "arm", "dex", "eva", "agl", "edef", "next lv", "total exp"})
    EXPECT_NE(equip.read.find(word), std::string::npos) << word << " in: " << equip.read;
  EXPECT_EQ(config.read.find("total exp"), std::string::npos) << config.read;
  EXPECT_EQ(equip.read.find(zt::ocr_plain(zt::GAME2_MENU_CLASS_NAMES[0])), std::string::npos) << equip.read;
}

}  // namespace
