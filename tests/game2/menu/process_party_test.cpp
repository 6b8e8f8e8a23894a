// The party in the main menu, one boot of zorvanel2 headless on the demo
// disc: the new game prepared at the title resets the roster, which reads
// both menu tables from the disc's menu folder (MainMenu.txd and
// Tutorial.txd, their entries counted), before the field
// starts; the field's new game splits the party into its mechs, and the
// member list then shows their pilots by the names of the disc's table,
// read back from the menu's picture.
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

TEST(Zorvanel2Party, TheMenuListsTheNewGamesPilotsByTheDiscsNames) {
  using namespace zorvanel2_rig;
  Game g;
  const zt::Presses k{g.control};
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  std::vector<zt::RunOptions::Signal> s = to_menu(k, "menuDrawPartyPage");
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
  const std::string read = zt::ocr_plain(zt::ocr_text(p, {0, 256, 512, 352}));
  // The member list's rows (the card row above): a new game's split has
  // mechs 13, 12 and 11 in slots 7-9, whose pilots are members 7, 6 and 2,
  // listed in that order; the front line's own members 1, 4 and 5 and
  // member 3 are not on it.
  size_t after = 0;
  for (int i : {6, 5, 1}) {
    const size_t at = read.find(zt::ocr_plain(zt::GAME2_MENU_MEMBER_NAMES[i]));
    ASSERT_NE(at, std::string::npos) << zt::GAME2_MENU_MEMBER_NAMES[i] << " in: " << read;
    EXPECT_GE(at, after) << zt::GAME2_MENU_MEMBER_NAMES[i] << " in: " << read;
    after = at;
  }
  for (int i : {0, 2, 3, 4})
    EXPECT_EQ(read.find(zt::ocr_plain(zt::GAME2_MENU_MEMBER_NAMES[i])), std::string::npos)
        << zt::GAME2_MENU_MEMBER_NAMES[i] << " in: " << read;
}

}  // namespace
