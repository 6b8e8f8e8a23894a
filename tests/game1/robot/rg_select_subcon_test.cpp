// The selection rules over the first game's story progress: game flags 101
// and 301, the party's robots and the weapon inventory, and the override.
#include "game1/robot/rg_select_subcon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "game1/engine/flags.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/rg_weapon_db.h"
#include "game1/robot/zrg_event.h"
#include "game1/robot/zrg_math.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "support/robot_files.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Story progress as a test sets it: flags, party robots, weapon items.
struct Progress {
  std::vector<u32> flags;
  std::vector<s32> vave;   // party robot numbers ridden
  std::vector<s32> items;  // weapon items held, one each
};

// Flags, party and weapon box are globals that outlive a test, so the fixture clears them both
// before and after each one.
void clear_progress() {
  zglFlagsInitial();
  memset(&SaveData.party, 0, sizeof SaveData.party);
  memset(wpnBox, 0, sizeof wpnBox);
}

// Replaces the progress rather than adding to it, so no case of a table inherits flags, robots or
// items from the case before.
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
    ZrgSetEventLevel(-1);
    clear_progress();
  }
  void TearDown() override {
    ZrgSetEventLevel(-1);
    clear_progress();
    RobotHeaps::TearDown();
  }
};

// The draw is random, so the set is gathered over many draws. With six characters at most and fair
// odds, 400 draws leave practically no chance of missing an allowed one.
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
    // Bit k stands for character k: 0x21 is 0 and 5, 0x25 adds 2, 0x3F is all six. The player's
    // mask follows the party's robots alone and has character 0 in each case, while the opponent's
    // follows the event level.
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
    // Set for each case, -1 included, so an override of the case before does not last.
    ZrgSetEventLevel(c.override_level);
    EXPECT_EQ(ZrgEventGetLevel(), c.level) << c.what;
    EXPECT_EQ(RgSelectGetPlayerChars(), c.player) << c.what;
    EXPECT_EQ(RgSelectGetEnemyChars(), c.enemy) << c.what;
    std::set<s32> want;
    for (s32 k = 0; k < 6; ++k)
      if (c.enemy >> k & 1) want.insert(k);
    EXPECT_EQ(enemies_drawn(400), want) << "the opponent drawn among the allowed: " << c.what;
    // 24 is the party number of character 5's robot, not a character number, so it is refused like
    // -1 and 6.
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
  // SetUp left no flag, robot or item, so the full masks come from the ignoring alone.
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
  // Each row is looked up before and after one of its item is added. The items stay held from row
  // to row, but no two rows share one, so the first check still finds none.
  for (const auto &r : rows) {
    EXPECT_EQ(zrg_event_weapon_item(r.key), r.item) << r.key;
    EXPECT_EQ(zrg_event_weapon_unlocked(r.key), 0) << r.key << ": none held";
    dataWpnBoxInc(r.item);
    EXPECT_EQ(zrg_event_weapon_unlocked(r.key), r.unlocks) << r.key;
  }
  // -1 means no row at all; a row whose item is 0, like AIRC-AG2, gives 0.
  EXPECT_EQ(zrg_event_weapon_item("UNARMED"), -1) << "not in the table";
  EXPECT_EQ(zrg_event_weapon_unlocked("UNARMED"), 0);
  EXPECT_EQ(zrg_event_weapon_item("swd21ag"), -1) << "keys match exactly";
  EXPECT_EQ(zrg_event_weapon_item(nullptr), -1);
}

// ---- Weapons: the database's weapons by robot, slot and story progress.

// Character 0 (vx01) has a left and a right 1wa weapon of the unlock table,
// a right weapon of no table row, and two back weapons; character 5 (ag02)
// only 3wa weapons, one of them a back weapon that takes the left arm too.
const char kWeapons[] =
    "sudetype UNARMED use vx01 ag05 vx02 ag04 vx06 ag02 . equip ooo-xx-ooo default 1wa\n"
    "atktype SWD21AG use vx01 ag05 . equip ooo-xx-xxx 1wa\n"
    "shottype HG45VX use vx01 . equip ooo-xx-xxx 2wa\n"
    "shottype LG24VX use vx01 ag02 . equip xxx-xx-ooo 3wa\n"
    "shottype NOTABLE use vx01 . equip xxx-xx-ooo 3wa\n"
    "shottype CB85VX use vx01 ag02 . equip xxx-oo-xxx 3wa\n"
    "shottype BIGGUN use vx01 . equip xxx-oo-xxx 1wa default\n"
    "shottype LG10AG use ag02 . equip ooo-xx-xxx 3wa\n"
    "shottype LM11VX use ag02 . occupy back ooo-mm-xxx 3wa\n";

class RgSelectWeaponRules : public RgSelectRules {
 protected:
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image({zt::robot_file("rg_weapon.info", kWeapons)}); }
  static inline std::string disc_;
  // The disc has to be booted and the heaps set up before the database reads its file. The size
  // check stops the test when one of the nine lines of kWeapons was not taken.
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    RgSelectRules::SetUp();
    RgWeaponDBRead(InstanceOfRgWeaponDB(), "rg_weapon.info");
    ASSERT_EQ(RgWeaponDBGetSize(InstanceOfRgWeaponDB()), 9);
  }
  // Joined in list order, so the tables compare the order of the weapons as well as their
  // presence.
  static std::string keys(u32 n, const RgWeaponEss *const *list) {
    std::string s;
    for (u32 i = 0; i < n; ++i) s += (i ? " " : "") + std::string(list[i]->m_szKey);
    return s;
  }
  static std::string offered(s32 chr, s32 slot) {
    const RgWeaponEss *list[RG_SELECT_WEAPON_MAX] = {};
    const u32 n = RgSelectWeapons(list, chr, slot);
    EXPECT_EQ(RgSelectWeapons(nullptr, chr, slot), n) << "counted without a list too";
    return keys(n, list);
  }
  static std::string for_enemy(s32 chr, s32 slot) {
    const RgWeaponEss *list[RG_SELECT_WEAPON_MAX] = {};
    return keys(_get_all_weapons(list, chr, slot, RG_SELECT_FILTER_ENEMY), list);
  }
};

// A player is offered the default weapons and those whose unlock item is held: 72 opens SWD21AG,
// 75 HG45VX, 96 CB85VX. The opponent's list ignores items and goes by class: everything at level
// 0, 2wa and 3wa at level 1, 3wa alone at level 2. So flag 301 leaves CB85VX on character 0's back
// and drops BIGGUN, which is 1wa.
TEST_F(RgSelectWeaponRules, WeaponsOneTable) {
  static const struct Case {
    const char *what;
    Progress p;
    s32 override_level;
    s32 chr, slot;
    const char *player, *enemy;
  } cases[] = {
      {"nothing held: only the default weapons", {}, -1, 0, 0, "UNARMED", "UNARMED SWD21AG HG45VX"},
      {"the right arm: a weapon without a table row is never offered", {}, -1, 0, 1, "UNARMED",
       "UNARMED LG24VX NOTABLE"},
      {"the back: a default weapon without a table row", {}, -1, 0, 2, "BIGGUN", "CB85VX BIGGUN"},
      {"items 72 and 96 held", {{}, {}, {72, 96}}, -1, 0, 0, "UNARMED SWD21AG", "UNARMED SWD21AG HG45VX"},
      {"item 96 opens the back's CB85VX", {{}, {}, {72, 96}}, -1, 0, 2, "CB85VX BIGGUN", "CB85VX BIGGUN"},
      {"level 1: the opponent's 2wa and 3wa", {{101}, {}, {75}}, -1, 0, 0, "UNARMED HG45VX", "HG45VX"},
      {"level 2: the opponent's 3wa only", {{301}, {}, {}}, -1, 0, 1, "UNARMED", "LG24VX NOTABLE"},
      {"level 2 on the back", {{301}, {}, {}}, -1, 0, 2, "BIGGUN", "CB85VX"},
      {"the override at 0 over flag 301", {{301}, {}, {}}, 0, 0, 2, "BIGGUN", "CB85VX BIGGUN"},
      {"another robot's weapons", {}, -1, 5, 0, "UNARMED", "UNARMED LG10AG"},
      {"a back weapon that takes the left arm is a back weapon", {}, -1, 5, 2, "", "CB85VX LM11VX"},
  };
  for (const Case &c : cases) {
    set_progress(c.p);
    ZrgSetEventLevel(c.override_level);
    EXPECT_EQ(offered(c.chr, c.slot), c.player) << c.what;
    EXPECT_EQ(for_enemy(c.chr, c.slot), c.enemy) << c.what;
  }
  // Ignoring story progress offers every weapon of the robot and slot.
  set_progress({});
  RgSelectIgnoreEventFlag();
  EXPECT_EQ(offered(0, 0), "UNARMED SWD21AG HG45VX");
  // NOTABLE appears here too, although it has no row whose item could open it.
  EXPECT_EQ(offered(0, 1), "UNARMED LG24VX NOTABLE");
}

// At level 2 character 5 has one 3wa weapon for each arm, LG10AG and LG24VX, and two for the back.
// LM11VX also takes the left arm and would collide with LG10AG, which leaves CB85VX in each of the
// 200 draws.
TEST_F(RgSelectWeaponRules, TheOpponentGetsOneConflictFreeWeaponPerSlot) {
  set_progress({{301}, {}, {}});
  std::set<std::string> backs, lefts;
  for (int i = 0; i < 200; ++i) {
    const RgWeaponEss *w[3] = {};
    ASSERT_EQ(RgSelectGetEnemyWeapons(w, 5), 1);
    ASSERT_TRUE(w[0] && w[1] && w[2]);
    EXPECT_STREQ(w[0]->m_szKey, "LG10AG");
    EXPECT_STREQ(w[1]->m_szKey, "LG24VX");
    backs.insert(w[2]->m_szKey);
  }
  EXPECT_EQ(backs, (std::set<std::string>{"CB85VX"})) << "the back weapon that takes the left arm never comes";
  // At level 0 the draw varies and still never conflicts.
  set_progress({});
  for (int i = 0; i < 300; ++i) {
    const RgWeaponEss *w[3] = {};
    ASSERT_EQ(RgSelectGetEnemyWeapons(w, 5), 1);
    lefts.insert(w[0]->m_szKey);
    // At level 0 the left arm can also be UNARMED, and that is the one left weapon the checks
    // allow beside LM11VX.
    if (std::string(w[2]->m_szKey) == "LM11VX") {
      EXPECT_STRNE(w[0]->m_szKey, "LG10AG");
    }
  }
  EXPECT_EQ(lefts, (std::set<std::string>{"UNARMED", "LG10AG"}));
  // Character 0 at level 2 has no 3wa left weapon: none, the names kept.
  set_progress({{301}, {}, {}});
  const RgWeaponEss *w[3] = {};
  EXPECT_EQ(RgSelectGetEnemyWeapons(w, 0), 0);
  EXPECT_EQ(w[0], nullptr);
  // The empty left list is reported by the text of the condition it failed, and the call gives 0
  // with no weapon for that slot.
  EXPECT_STREQ(rg_report_last(), "uNum > 0");
}

}  // namespace
