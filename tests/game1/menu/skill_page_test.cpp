// The Skill page over a fixture skilldat.bin, accessories and party: the
// skill level counter with its carried surplus, extraction with its
// refusals, the category wrap, the Set list's three slots and buttons that
// count only when pressed alone.
#include "game1/menu/skill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/engine/pad.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_work.h"
#include "game1/world/battle_data.h"
#include "game1/world/party.h"
#include "support/battle_data.h"
#include "support/capture.h"
#include "support/game_disc.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/menu_page_fixture.h"

namespace {

constexpr u16 LEFT = ZGL_PAD_LEFT, RIGHT = ZGL_PAD_RIGHT, DOWN = ZGL_PAD_DOWN, CIRCLE = ZGL_PAD_CIRCLE,
              CROSS = ZGL_PAD_CROSS;
// Accessory 3 holds skill 7 (category 0, level 2, 30 S.Pts); 4 holds none.
constexpr int ACC = 3, ACC_EMPTY = 4, SKILL = 7, COST = 30;
// Indexed by skill level: NEXT[l] is the points needed to go from level l to l + 1, and entry 0
// only fills the place of a level that does not exist. Each value must fit in one byte, because
// skilldat() writes only the low byte.
constexpr int NEXT[5] = {0, 20, 50, 80, 120};

// Builds the file as zeros and fills in three tables: one byte per accessory from 0, two-byte
// costs from 128 and two-byte level counts from 384. Accessory 3 therefore uses bytes 2 and 132,
// and NEXT[4] sits at 390. The default of 392 bytes is just enough for that last count with its
// zero high byte.
std::string skilldat(size_t size = 392) {
  std::string f(size, '\0');
  f[ACC - 1] = 2;
  f[128 + 2 * (ACC - 1)] = COST;
  for (int l = 1; l <= 4; ++l) f[382 + 2 * l] = (char)NEXT[l];
  return f;
}

// Boots a small disc, fills the battle tables and the party, then drives MenuSkill() one frame at
// a time through pad words. The tests read the outcome from MenuWork.ch, skill_work() and the
// party records.
class SkillPage : public zt_menu::MenuPageTest {
 protected:
  void SetUp() override {
    MenuPageTest::SetUp();
    boot(skilldat());
    // Only ACC gets a value at offset 14, the skill it holds. ACC_EMPTY leaves that field at zero,
    // so it is in the box but must not appear in the extraction list.
    zt::BatDat d;
    d.set(zt::BAT_ACC, ACC, 10, 1, 2);
    d.set(zt::BAT_ACC, ACC, 14, SKILL, 2);
    d.set(zt::BAT_ACC, ACC_EMPTY, 10, 1, 2);
    // The setter receives a raw pointer, so the bytes are kept in a member that lives as long as
    // the test.
    bytes_ = d.bytes();
    bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
    dataPlUnitInit();
    // The clear has to come before the loop and the PartyFriendOn calls, since levels, counters
    // and membership written earlier would be wiped.
    memset(PartyDataGet(), 0, sizeof(sPartyData));
    for (int m = 1; m <= 8; ++m) {
      memset(dataPlChaGet(m)->skill, 0, 16);
      memset(dataUnitOrgGet(m)->skill, 0, sizeof dataUnitOrgGet(m)->skill);
      PartyDataGet()->skillLevel[m - 1] = 1;
      needed(m, NEXT[1]);
    }
    PartyFriendOn(1);
    PartyFriendOn(3);
    PartyAttackerSet(0, 1, 1);
    PartyAttackerSet(1, 3, 2);
    MenuBoxInc(menu_item_id(MENU_KIND_ACCESSORY, ACC));
    MenuBoxInc(menu_item_id(MENU_KIND_ACCESSORY, ACC_EMPTY));
    MainMenuWorkEnd = nullptr;
    MenuWork.type = MENU_SKILL;
  }
  // Leaves the current disc before booting the new one, so a test can call it again after SetUp to
  // swap the file.
  void boot(const std::string &file) {
    zt_cd::leave_cd();
    zt::GameDisc disc;
    disc.archives = {{"ZORVANEL.00", {{"velkard/other.bin", "x"}, {"velkard/skill/skilldat.bin", file}}}};
    zt_cd::boot_cd(zt::game_disc_image(disc));
  }
  // Copies the eight bytes of the count straight into the party record, so the value can be set
  // without going through SkillCharPointPlus.
  static void needed(int m, s64 v) { memcpy(&PartyDataGet()->skill[m - 1], &v, 8); }
  // Runs one page frame. The default repeat of 0xFFFF means "same as pressed", so frame(DOWN) also
  // repeats DOWN. endPrintInit comes first so that the print queue holds this frame's entries
  // only.
  void frame(u16 pressed = 0, u16 repeat = 0xFFFF) {
    pad(pressed, repeat == 0xFFFF ? pressed : repeat);
    endPrintInit();
    MenuSkill();
  }
  // At step 0 one frame must run first, because wait may still be zero before the page has started
  // and the loop would end at once. The limit of 80 keeps a stuck page from hanging the test.
  void settle() {
    if (MenuWork.ch == 0) frame();
    for (int i = 0; i < 80 && skill_work().wait; ++i) frame();
    for (int i = 0; i < 8; ++i) frame();
  }
  // Settles before the key but not after it, so a check that follows sees the page one idle frame
  // after the press. The idle frame also separates two presses of the same button.
  void press(u16 b) {
    settle();
    frame(b);
    frame();
  }
  // To the extraction list of the first member, its row of ACC selected.
  void to_extract() {
    // A failed ASSERT in a helper returns from the helper only; the calling test carries on.
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, SKILL_STEP_COMMAND);
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, SKILL_STEP_EXTRACT);
    ASSERT_EQ(skill_work().accessory, ACC);
  }
  std::string bytes_;
};

// SkillCharPointPlus is called directly here, but the page runs first because the expected NEXT[2]
// comes from the file on the disc.
TEST_F(SkillPage, PointsRaiseTheLevelOnceAndCarryTheSurplus) {
  settle();
  struct Case {
    int level;
    s64 needed;
    int spts, points;
    int level_after;
    s64 needed_after;
    int spts_after, result;
  };
  // With 20 needed, 30 points leave 10 over: level 2 then needs 50 - 10 = 40, and S.Pts fall from
  // 100 to 70. With 200 points the surplus is 180 and the stored count becomes 50 - 180 = -130. It
  // stays negative, as one call raises the level once at most.
  const Case kCases[] = {
      {1, 20, 100, 5, 1, 15, 95, 0},              // short of the level
      {1, 20, 100, 20, 2, NEXT[2], 80, 0},        // exactly: the next level's count
      {1, 20, 100, 30, 2, NEXT[2] - 10, 70, 0},   // the surplus carries once
      {1, 20, 100, 200, 2, NEXT[2] - 180, 0, 0},  // only once, and S.Pts stop at 0
      {4, 5, 100, 10, 5, 0, 90, 0},               // the last level needs nothing more
      {5, 0, 100, 30, 5, 0, 70, 1},               // at level 5 only the S.Pts go
      {1, 20, 10, 30, 2, NEXT[2] - 10, 0, 0},
  };
  for (const Case &c : kCases) {
    PartyDataGet()->skillLevel[0] = (u8)c.level;
    needed(1, c.needed);
    dataPlChaGet(1)->SPts = c.spts;
    EXPECT_EQ(SkillCharPointPlus(1, c.points), c.result);
    EXPECT_EQ(SkillCharSkillLvGet(1), c.level_after) << c.level << "/" << c.points;
    EXPECT_EQ(skill_points_needed(1), c.needed_after) << c.level << "/" << c.points;
    EXPECT_EQ(dataPlChaGet(1)->SPts, c.spts_after) << c.level << "/" << c.points;
  }
  // Members are numbered 1 to 8, so 0 and 9 are outside the range and give 0.
  EXPECT_EQ(SkillCharPointPlus(9, 10), 0);
  EXPECT_EQ(SkillCharSkillLvGet(9), 0);
  EXPECT_EQ(SkillCharSkillLvGet(0), 0);
}

// The S.Lv and S.Pts ribbons on the command step, and after an extraction
// the S.Pts number is the one left.
TEST_F(SkillPage, TheLevelAndPointRibbonsShowTheirNumbers) {
  // Counts the queued number prints of one value. The func test must stay first, since only a
  // PrintNumber entry has a record that may be read as sPrintNumber.
  auto numbers_of = [](s32 value) {
    size_t n = 0;
    for (const sPrintEntry &e : zt_menu::queued_entries())
      n += e.func == PrintNumber && ((const sPrintNumber *)e.record)->value == value;
    return n;
  };
  // The level, the S.Pts before and the S.Pts after all differ, so one match for a value can only
  // be its own ribbon. Ten points to the next level are few enough for one extraction to reach
  // level 4.
  PartyDataGet()->skillLevel[0] = 3;
  needed(1, 10);
  dataPlChaGet(1)->SPts = 437;
  settle();
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, SKILL_STEP_COMMAND);
  EXPECT_EQ(numbers_of(3), 1u) << "S.Lv";
  EXPECT_EQ(numbers_of(437), 1u) << "S.Pts";
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, SKILL_STEP_EXTRACT);
  press(CIRCLE);
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, SKILL_STEP_EXTRACTED);
  ASSERT_EQ(dataPlChaGet(1)->SPts, 437 - COST);
  frame();
  EXPECT_EQ(numbers_of(437 - COST), 1u);
  EXPECT_EQ(numbers_of(437), 0u);
  EXPECT_EQ(numbers_of(4), 1u) << "the level raised once by the extraction's points";
}

TEST_F(SkillPage, ExtractingAtLevelFiveTakesOnlyTheSPts) {
  PartyDataGet()->skillLevel[0] = 5;
  needed(1, 0);
  dataPlChaGet(1)->SPts = 100;
  settle();
  to_extract();
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, SKILL_STEP_CONFIRM);
  press(CIRCLE);
  EXPECT_EQ(MenuWork.ch, SKILL_STEP_EXTRACTED);
  EXPECT_TRUE(dataSkillLearnGet(1, SKILL));
  EXPECT_EQ(dataPlChaGet(1)->SPts, 100 - COST);
  EXPECT_EQ(SkillCharSkillLvGet(1), 5);
  EXPECT_EQ(skill_points_needed(1), 0);
  // Extraction does not use up the accessory: the count is still the one that SetUp put in the
  // box.
  EXPECT_EQ(MenuBoxChk(menu_item_id(MENU_KIND_ACCESSORY, ACC)), 1);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the text open.
  EXPECT_EQ(std::string(skill_help_text()).rfind("Skill: ", 0), 0u);
  // A second time the skill is learned: refused with its reason.
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, SKILL_STEP_EXTRACT);
  press(CIRCLE);
  EXPECT_EQ(MenuWork.ch, SKILL_STEP_EXTRACT);
  EXPECT_EQ(skill_last_sound(), 5);
  EXPECT_EQ(std::string(skill_help_text()), "Skill has already been extracted.");
}

// Each refusal breaks one condition: first 29 S.Pts at level 2, then 30 S.Pts at level 1. With 30
// and level 2 the same row is accepted, so both limits include the equal value. The records change
// while the list is open, which shows that they are read again at each press.
TEST_F(SkillPage, RefusalsKeepTheStep) {
  dataPlChaGet(1)->SPts = COST - 1;
  PartyDataGet()->skillLevel[0] = 2;
  settle();
  to_extract();
  press(CIRCLE);
  EXPECT_EQ(MenuWork.ch, SKILL_STEP_EXTRACT);
  EXPECT_EQ(skill_last_sound(), 5);
  // Enough points but too low a level.
  dataPlChaGet(1)->SPts = COST;
  PartyDataGet()->skillLevel[0] = 1;
  press(CIRCLE);
  EXPECT_EQ(MenuWork.ch, SKILL_STEP_EXTRACT);
  PartyDataGet()->skillLevel[0] = 2;
  press(CIRCLE);
  EXPECT_EQ(MenuWork.ch, SKILL_STEP_CONFIRM);
}

// There are three categories, 0 to 2: left from 0 gives 2 and right from 2 gives 0. The fixture's
// only skill is in category 0, so the row count drops to 0 elsewhere and returns to 1.
TEST_F(SkillPage, CategoriesWrapAndRebuildTheList) {
  settle();
  to_extract();
  EXPECT_EQ(MenuSortCheck(0), 1);  // only the accessory holding a skill
  press(LEFT);
  EXPECT_EQ(skill_work().category, 2);
  EXPECT_EQ(MenuSortCheck(0), 0);
  press(RIGHT);
  EXPECT_EQ(skill_work().category, 0);
  press(RIGHT);
  EXPECT_EQ(skill_work().category, 1);
  press(RIGHT);
  press(RIGHT);
  EXPECT_EQ(skill_work().category, 0);
  EXPECT_EQ(MenuSortCheck(0), 1);  // only the accessory holding a skill
}

TEST_F(SkillPage, DecideWithAnotherButtonDoesNothing) {
  settle();
  press(CIRCLE | ZGL_PAD_SQUARE);
  EXPECT_EQ(MenuWork.ch, SKILL_STEP_MEMBER);
  press(CIRCLE | ZGL_PAD_L1);
  EXPECT_EQ(MenuWork.ch, SKILL_STEP_MEMBER);
  press(CIRCLE);
  EXPECT_EQ(MenuWork.ch, SKILL_STEP_COMMAND);
  press(CROSS | ZGL_PAD_R1);
  EXPECT_EQ(MenuWork.ch, SKILL_STEP_COMMAND);
}

// Four skills are learned for three slots. The loop decides on rows 0 to 3 in turn, so skill 11
// meets a full set and is turned away.
TEST_F(SkillPage, TheSetListFillsThreeSlotsAndTakesThemBack) {
  for (int s : {2, 5, 9, 11}) dataSkillLearnSet(1, s);
  settle();
  press(CIRCLE);
  press(DOWN);
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, SKILL_STEP_SET);
  const UnitPara *u = dataUnitOrgGet(1);
  for (int i = 0; i < 4; ++i) {
    press(CIRCLE);
    press(DOWN);
  }
  EXPECT_EQ(u->skill[0], 2);
  EXPECT_EQ(u->skill[1], 5);
  EXPECT_EQ(u->skill[2], 9);
  EXPECT_EQ(MenuSkillEquipCheck(1, 11), 0);  // a fourth changes nothing
  // The last down wrapped to the first row: decide takes skill 2 out.
  EXPECT_EQ(skill_work().select, 0);
  press(CIRCLE);
  EXPECT_EQ(u->skill[0], 0);
  // The check returns the slot counted from 1, or 0 for a skill not set. Skill 5 still gives 2, so
  // taking skill 2 out leaves a gap and moves nothing up.
  EXPECT_EQ(MenuSkillEquipCheck(1, 5), 2);
}

TEST_F(SkillPage, AMissingOrOversizedFileRefusesExtraction) {
  // The empty string selects a disc without skilldat.bin, not a file of length zero. The 2049-byte
  // file has the same valid tables as the normal one, so its size alone causes the refusal.
  for (const std::string &file : {std::string(), skilldat(2049)}) {
    if (file.empty()) {
      zt_cd::leave_cd();
      zt::GameDisc disc;
      disc.archives = {{"ZORVANEL.00", {{"velkard/other.bin", "x"}}}};
      zt_cd::boot_cd(zt::game_disc_image(disc));
    } else {
      boot(file);
    }
    // Puts the page back to step 0 so that it starts afresh on the disc just booted.
    memset(&MenuWork, 0, sizeof MenuWork);
    MenuWork.type = MENU_SKILL;
    // Points and level are more than enough, which leaves the file as the only reason to refuse.
    dataPlChaGet(1)->SPts = 100;
    PartyDataGet()->skillLevel[0] = 5;
    // Capture starts before the page opens so that a message logged while reading the file is
    // included.
    zt::StderrCapture cap;
    settle();
    to_extract();
    press(CIRCLE);
    const std::string log = cap.take();
    EXPECT_EQ(MenuWork.ch, SKILL_STEP_EXTRACT) << file.size();
    EXPECT_EQ(skill_last_sound(), 5);
    EXPECT_NE(log.find("skilldat.bin"), std::string::npos) << log;
    EXPECT_EQ(SkillGetPtGet(ACC), 0);
  }
}

}  // namespace
