// The selection rules over the first game's story progress: game flags 101
// and 301, the party's robots and the weapon inventory, and the override.
#include "game1/robot/rg_select_subcon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "game1/engine/flags.h"
#include "game1/field/items.h"
#include "game1/menu/party.h"
#include "game1/menu/save_data.h"
#include "game1/robot/zrg_event.h"
#include "game1/robot/zrg_math.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Story progress as a test sets it: flags, party robots, weapon items.
struct Progress {
  std::vector<u32> flags;
  std::vector<s32> vave;   // party robot numbers ridden
  std::vector<s32> items;  // weapon items held, one each
};

void clear_progress() {
  zglFlagsInitial();
  memset(&SaveData.party, 0, sizeof SaveData.party);
  memset(wpnBox, 0, sizeof wpnBox);
}

void set_progress(const Progress &p) {
  clear_progress();
  for (u32 f : p.flags) zglFlagsSet1(f, 1);
  for (s32 v : p.vave) PartyTakeVaveOn(v);
  for (s32 i : p.items) dataWpnBoxInc(i);
}

class RgSelectRules : public robot_rig::RobotHeaps {
 protected:
  void SetUp() override {
    RobotHeaps::SetUp();
    rg_select_reset_for_tests();
    ZrgSetEventLevel(-1);
    clear_progress();
  }
  void TearDown() override {
    ZrgSetEventLevel(-1);
    rg_select_reset_for_tests();
    clear_progress();
    RobotHeaps::TearDown();
  }
};

std::set<s32> enemies_drawn(int n) {
  std::set<s32> seen;
  for (int i = 0; i < n; ++i) seen.insert(RgSelectGetEnemyChar());
  return seen;
}

TEST_F(RgSelectRules, CharactersOneTable) {
  static const struct Case {
    const char *what;
    Progress p;
    s32 override_level;  // -1 none
    s32 level;
    u32 player, enemy;
  } cases[] = {
      {"nothing yet: character 0 alone for the player, 0 and 5 for the opponent", {}, -1, 0, 0x01, 0x21},
      {"flag 101", {{101}, {}, {}}, -1, 1, 0x01, 0x25},
      {"flag 301 (over 101)", {{101, 301}, {}, {}}, -1, 2, 0x01, 0x3F},
      {"the party's robots 27 and 24: characters 1 and 5", {{}, {27, 24}, {}}, -1, 0, 0x23, 0x21},
      {"every robot of the party", {{}, {17, 27, 18, 26, 22, 24}, {}}, -1, 0, 0x3F, 0x21},
      {"robots of no character count for none", {{}, {19, 20, 32}, {}}, -1, 0, 0x01, 0x21},
      {"the override at 1 hides flag 301", {{301}, {}, {}}, 1, 1, 0x01, 0x25},
      {"the override at 0 hides flag 101", {{101}, {}, {}}, 0, 0, 0x01, 0x21},
  };
  for (const Case &c : cases) {
    set_progress(c.p);
    ZrgSetEventLevel(c.override_level);
    EXPECT_EQ(ZrgEventGetLevel(), c.level) << c.what;
    EXPECT_EQ(RgSelectGetPlayerChars(), c.player) << c.what;
    EXPECT_EQ(RgSelectGetEnemyChars(), c.enemy) << c.what;
    std::set<s32> want;
    for (s32 k = 0; k < 6; ++k)
      if (c.enemy >> k & 1) want.insert(k);
    EXPECT_EQ(enemies_drawn(400), want) << "the opponent drawn among the allowed: " << c.what;
    for (s32 k : {-1, 6, 24}) {
      EXPECT_EQ(ZrgEventIsUsableEnemy(k), 0) << k;
      EXPECT_EQ(ZrgEventIsUsablePlayer(k), 0) << k;
    }
  }
  // The override stands until it is removed.
  set_progress({{301}, {}, {}});
  ZrgSetEventLevel(1);
  EXPECT_EQ(ZrgEventGetLevel(), 1);
  ZrgSetEventLevel(-1);
  EXPECT_EQ(ZrgEventGetLevel(), 2) << "the flags count again";
}

TEST_F(RgSelectRules, IgnoringStoryProgressOpensEveryRobot) {
  RgSelectIgnoreEventFlag();
  EXPECT_EQ(RgSelectGetPlayerChars(), 0x3Fu);
  EXPECT_EQ(RgSelectGetEnemyChars(), 0x3Fu);
  std::set<s32> all = {0, 1, 2, 3, 4, 5};
  EXPECT_EQ(enemies_drawn(400), all);
}

TEST_F(RgSelectRules, TheUnlockTableByInventory) {
  // Item 0 is no inventory entry (they count from 1): that weapon never
  // unlocks by the inventory.
  static const struct {
    const char *key;
    s32 item;
    int unlocks;
  } rows[] = {{"SWD21AG", 72, 1}, {"AIRC-AG2", 0, 0}, {"DEF-VX", 111, 1}, {"HMP-AG5", 94, 1}, {"LW-VX4", 110, 1}};
  for (const auto &r : rows) {
    EXPECT_EQ(zrg_event_weapon_item(r.key), r.item) << r.key;
    EXPECT_EQ(zrg_event_weapon_unlocked(r.key), 0) << r.key << ": none held";
    dataWpnBoxInc(r.item);
    EXPECT_EQ(zrg_event_weapon_unlocked(r.key), r.unlocks) << r.key;
  }
  EXPECT_EQ(zrg_event_weapon_item("UNARMED"), -1) << "not in the table";
  EXPECT_EQ(zrg_event_weapon_unlocked("UNARMED"), 0);
  EXPECT_EQ(zrg_event_weapon_item("swd21ag"), -1) << "keys match exactly";
  EXPECT_EQ(zrg_event_weapon_item(nullptr), -1);
}

}  // namespace
