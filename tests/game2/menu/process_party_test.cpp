// The party in the main menu, one boot of zorvanel2 headless on the demo
// disc: the new game prepared at the title resets the roster, which reads
// both menu tables from the disc's menu folder (MainMenu.txd and
// Tutorial.txd, their entries counted), before the field
// starts; the field's new game splits the party into its mechs, and the
// menu's member block then shows the mechs, their pilots and copilots by
// the names of the disc's table, each in its place, read back from the
// menu's picture.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "game2/field/zorvanel2_rig.h"
#include "support/capture.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "support/txd_table.h"

namespace {

TEST(Zorvanel2Party, TheMenuShowsTheNewGamesMechsPilotsAndCopilotsInTheirPlaces) {
  using namespace zorvanel2_rig;
  Game g;
  const zt::Presses k{g.control};
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  std::vector<zt::RunOptions::Signal> s = to_menu(k, "menuDrawMainCards");
  for (const auto &x : k.shot_later("party", g.shot("party"))) s.push_back(x);
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  // Both tables are on the disc; a table's count is its first offset / 4.
  const std::string tutorial = zt::game2_tutorial_txd();
  const int tutorial_entries = (int)((unsigned char)tutorial[0] | (unsigned char)tutorial[1] << 8) / 4;
  ASSERT_EQ(zt::missing_in_order(r.err, {" menu: reading nerumato\\MainMenu.txd (",
                                         " menu: text tables read: MainMenu.txd 600 entries, Tutorial.txd " +
                                             std::to_string(tutorial_entries) + " entries\n",
                                         " field: scene 7001 starts\n", " menu: opened\n"}),
            "")
      << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "nerumato\\Tutorial.txd cannot be read"), 0u) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, " menu: text tables read:"), 1u) << "read once a game" << r.err;

  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(g.shot("party"), &p));
  // The member block in the copilot layout under the card row: a new
  // game's split has mechs 13, 12 and 11 in slots 7-9, each on its wide
  // panel with its name and maximum HP (1000 + its key); their pilots,
  // members 7, 6 and 2, on the seats below them and members 1, 4 and 5
  // on the copilots' seats, each by the name of the disc's table in its
  // own place. Member 3, in the reserve, is not shown.
  const struct {
    int name;  // GAME2_MENU_MEMBER_NAMES index (member - 1); -1: a mech
    const char *mech;
    int hp;
    zt::OcrArea area;
  } items[] = {
      {-1, "Kestrel", 1013, {21, 116, 200, 190}}, {-1, "Juniper", 1012, {69, 251, 250, 325}},
      {-1, "Ironback", 1011, {275, 116, 460, 190}}, {6, nullptr, 0, {10, 197, 110, 237}},
      {5, nullptr, 0, {58, 332, 158, 372}},        {1, nullptr, 0, {264, 197, 364, 237}},
      {0, nullptr, 0, {112, 197, 212, 237}},       {3, nullptr, 0, {160, 332, 260, 372}},
      {4, nullptr, 0, {366, 197, 466, 237}},
  };
  for (const auto &it : items) {
    const std::string name = it.mech ? it.mech : zt::GAME2_MENU_MEMBER_NAMES[it.name];
    const std::string read = zt::ocr_plain(zt::ocr_text(p, it.area));
    // Past its first letter: OCR takes the capital I for an l.
    EXPECT_NE(read.find(zt::ocr_plain(name).substr(1)), std::string::npos) << name << " in: " << read;
    if (it.hp) EXPECT_NE(read.find(std::to_string(it.hp)), std::string::npos) << name << "'s HP in: " << read;
  }
  const std::string all = zt::ocr_plain(zt::ocr_text(p, {0, 90, 512, 448}));
  EXPECT_EQ(all.find(zt::ocr_plain(zt::GAME2_MENU_MEMBER_NAMES[2])), std::string::npos) << all;
  EXPECT_NE(all.find("extra"), std::string::npos) << all;
}

}  // namespace
