// zorvanel1 headless on the synthetic disc: a party save with items loaded
// through the title, the main menu's Item page walked through all eight
// lists with R1, sorted and an item used; Cross returns to the field, the
// next scene's autosave holds what the page changed, and the game's own
// Quit Game ends the program with 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game1/world/battle_data.h"
#include "game1/world/save_data.h"
#include "support/ppm.h"
#include "support/scene_files.h"
#include "support/temp_dir.h"
#include "tests/game1/field/zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

const char *const kTitles[8] = {"Items",          "Special Items",    "Character Weapons",    "Character Accessories",
                                "Character Ammo", "V.A.V.E. Weapons", "V.A.V.E. Accessories", "V.A.V.E. Ammo"};

std::string list_line(int kind) { return "menu: item list " + std::to_string(kind) + " (" + kTitles[kind] + ")"; }

// The party save with five of item 1 (it heals one member from the menus)
// and two of item 4 (not for the menus), every member at 40 of 100 HP.
std::string item_save() {
  std::string r = party_save();
  sSaveData &d = *(sSaveData *)&r[0];
  d.itmBox[1 - 1] = 5;
  d.itmBox[4 - 1] = 2;
  UnitPara *units = (UnitPara *)d.orgData;
  for (int id : {1, 2, 3, 5}) units[id - 1].HPMAX = 100, units[id - 1].HP = 40;
  zt::save_seal(&r);
  return r;
}

TEST(Zorvanel1Items, APartySavesItemsAreWalkedSortedAndUsedAndQuitGameEndsTheProgram) {
  Game g(zt::game1_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_AUTOSAVE_DIR", g.dir / "autosave"});
  g.exit_code = 0;
  ASSERT_TRUE(zt::write_file(save_file(g.dir / "card", 0), item_save()));
  Presses k;
  k.control = g.control;
  const std::string control = g.control;
  auto mark = std::make_shared<size_t>(0);
  auto step = [&](const std::string &buttons, const std::string &what) {
    return after_mark(control, mark, buttons, what);
  };
  std::vector<Signal> s;
  menu_from_first_save(s, k);
  s.push_back(to_top_row(control, 0, "UP"));
  s.push_back(step("CIRCLE", list_line(0)));
  // Shots once the windows have slid in: a loaded host runs fewer game
  // frames than presented ones, so three, a second apart.
  auto listed_at = std::make_shared<long>(-1);
  std::vector<std::string> shots;
  for (int i = 0; i < 3; ++i) {
    shots.push_back(g.dir / ("shots/items" + std::to_string(i) + ".ppm"));
    Signal later("", 0, 0);
    later.ready = [control, i, listed_at](const std::string &) {
      const long f = control_frame(control);
      if (*listed_at < 0) *listed_at = f;
      return f >= *listed_at + 60 * (i + 1);
    };
    later.act = [control, i] { append(control, "shot items" + std::to_string(i)); };
    s.push_back(later);
    s.push_back(Presses::taken(shots.back()));
  }
  // R1 from each list to the next and round to Items.
  for (int kind = 1; kind <= 8; ++kind) s.push_back(step("R1", list_line(kind % 8)));
  // Sort by count, the sort menu left with Cross.
  s.push_back(step("TRIANGLE", "menu: item page: step 128"));
  s.push_back(step("DOWN", "menu: item sort row 1"));
  s.push_back(step("CIRCLE", "menu: item list 0 sorted in order 2"));
  s.push_back(step("CROSS", "menu: item page: step 32"));
  // Item 1, first by count, on the first member.
  s.push_back(step("CIRCLE", "menu: item page: step 34"));
  s.push_back(step("CIRCLE", "menu: item 1 used on "));
  s.push_back(step("CROSS", "menu: item page: step 32"));
  s.push_back(step("CROSS", "top menu: row "));
  s.push_back(step("CROSS", "field: main menu closed"));
  // The next scene autosaves once its quiet frames are over.
  s.push_back(once(after_nth(field_line(2), "field: main menu closed"),
                   [control] { append(control, "event 1001"); }));
  s.push_back(once(after_nth("autosave written: ", "control: starting event 1001")));
  // Game Options, the system panel, Quit Game and its confirmation.
  s.push_back(step("TRIANGLE", "top menu: row "));
  s.push_back(step("UP", "top menu: row 8"));
  s.push_back(step("CIRCLE", "top menu: opens row 8"));
  s.push_back(step("SQUARE", "mod options: system panel row 0"));
  s.push_back(step("DOWN", "mod options: system panel row 1"));
  s.push_back(step("DOWN", "mod options: system panel row 2"));
  s.push_back(step("CIRCLE", "mod options: system panel row 2 asks to confirm"));
  s.push_back(step("CIRCLE", "quit requested by the game"));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::string &err = r.err;

  ASSERT_NE(err.find("file: loaded slot 1: scene 0x100003e8"), std::string::npos) << err;
  std::vector<std::string> order;
  for (int kind = 0; kind <= 8; ++kind) order.push_back(list_line(kind % 8));
  order.insert(order.end(), {"menu: item list 0 sorted in order 2", "menu: item 1 used on ", "field: main menu closed",
                             "autosave written: ", "top menu: opens row 8", "quit requested by the game"});
  EXPECT_EQ(zt::missing_in_order(err, order), "") << err;
  EXPECT_EQ(err.find(list_line(0) + ": 2 rows"), err.find(list_line(0))) << "items 1 and 4\n" << err;
  EXPECT_TRUE(lines_of(err, "menu: [^\n]*refused").empty()) << err;
  EXPECT_EQ(err.find("menu: cannot load"), std::string::npos) << err;
  const size_t closed = err.find("field: main menu closed");
  EXPECT_NE(err.find(field_line(2), closed), std::string::npos) << "back on the field\n" << err;
  // The autosave holds the count left, the sort order and the healed member.
  const std::vector<std::string> used = lines_of(err, "menu: item 1 used on ");
  ASSERT_EQ(used.size(), 1u) << err;
  const int member = std::stoi(used[0].substr(strlen("menu: item 1 used on ")));
  const std::string saved = zt::read_file(save_file(g.dir / "autosave", 0));
  ASSERT_EQ(saved.size(), sizeof(sSaveData)) << err;
  EXPECT_EQ(FileSaveDataValid(saved.data(), (s32)saved.size()), 1);
  const sSaveData &d = *(const sSaveData *)saved.data();
  EXPECT_EQ(d.itmBox[1 - 1], 4);
  EXPECT_EQ(d.itmBox[4 - 1], 2);
  EXPECT_EQ(d.itemSort[0], 2);
  ASSERT_TRUE(member == 1 || member == 2 || member == 3 || member == 5) << member;
  const UnitPara *units = (const UnitPara *)d.orgData;
  for (int id : {1, 2, 3, 5}) EXPECT_EQ(units[id - 1].HP, id == member ? 100 : 40) << id;
  // The list window (x 272, 224 wide, from y 64) and the party's three
  // cards at the left, the kept field picture, faded to black, showing
  // between them.
  bool listed = false;
  for (const std::string &shot : shots) {
    zt::Ppm p;
    ASSERT_TRUE(zt::read_ppm(shot, &p)) << err;
    ASSERT_EQ(p.w, 512);
    ASSERT_EQ(p.h, 448);
    auto backdrop = [&p](int x, int y) { return std::max({p.at(x, y)[0], p.at(x, y)[1], p.at(x, y)[2]}) < 16; };
    listed = listed || (backdrop(264, 200) && !backdrop(100, 200) && !backdrop(380, 200) && !backdrop(300, 100));
  }
  EXPECT_TRUE(listed) << "no shot shows the list window beside the cards";
}

}  // namespace
