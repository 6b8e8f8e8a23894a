// The Tech page over a fixture tecdata.bin, tech records and party, driven
// by pad words: slot fit by range and SPEED, the refusal reason held until
// the next key, the level, SPEED and WAIT improvements with their costs,
// and the help line before and after a change.
#include "game1/menu/tec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/engine/pad.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_work.h"
#include "game1/world/battle_data.h"
#include "game1/world/party.h"
#include "support/battle_data.h"
#include "support/game_disc.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/menu_page_fixture.h"

namespace {

constexpr u16 UP = ZGL_PAD_UP, DOWN = ZGL_PAD_DOWN, CIRCLE = ZGL_PAD_CIRCLE, CROSS = ZGL_PAD_CROSS,
              R2 = ZGL_PAD_R2;
// A level costs (level + 1) * STEP + BASE, while SPEED and WAIT have flat costs. The values differ
// from each other, so a mixed-up table shows in the sums, and each fits in the single byte that
// tecdata() writes.
constexpr int STEP = 7, BASE = 20, SPEED_COST = 50, WAIT_COST = 30;
// Far-range techs: 46 of member 1, 94-98 of member 7; the others near.
constexpr int NEAR_TECH = 45, FAR_TECH = 46, M7_FAR = 94, M7_NEAR = 93;

// Each member has a 64-byte record: one-byte steps from 8, then two-byte tables of base, SPEED and
// WAIT costs from 16, 32 and 48, with eight entries each. For m = 1 and p = 2 the step is at 64 +
// 8 + 2 = 74 and the base at 64 + 16 + 4 = 84. High bytes stay zero from the fill.
std::string tecdata() {
  std::string f(64 * 8, '\0');
  for (int m = 0; m < 8; ++m)
    for (int p = 0; p < 8; ++p) {
      f[64 * m + 8 + p] = (char)STEP;
      f[64 * m + 16 + 2 * p] = (char)BASE;
      f[64 * m + 32 + 2 * p] = (char)SPEED_COST;
      f[64 * m + 48 + 2 * p] = (char)WAIT_COST;
    }
  return f;
}

// Drives MenuTec() frame by frame over a small disc and a party of members 1 and 7. The helpers
// walk from the member step to the step under test, and the checks read the work record, the help
// line, the window texts and the saved tech data.
class TecPage : public zt_menu::MenuPageTest {
 protected:
  void SetUp() override {
    MenuPageTest::SetUp();
    boot(tecdata());
    zt::BatDat d;
    // Byte 0 of a tech record carries its range. The cases below treat both 1 and 2 as far and an
    // untouched 0 as near.
    d.set(zt::BAT_TEC, FAR_TECH, 0, 1, 1);
    for (int t = 94; t <= 98; ++t) d.set(zt::BAT_TEC, t, 0, 2, 1);
    d.set(zt::BAT_TEC, 99, 0, 0, 1);
    bytes_ = d.bytes();
    bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
    dataPlUnitInit();
    memset(PartyDataGet(), 0, sizeof(sPartyData));
    for (int m = 1; m <= 8; ++m) {
      memset(dataPlChaGet(m)->special, 0, sizeof dataPlChaGet(m)->special);
      memset(dataUnitOrgGet(m)->special, 0, sizeof dataUnitOrgGet(m)->special);
      sTecSave *t = MenuTecSaveDataGet(m);
      // Level 1 of 9 and WAIT 2 leave room to improve both, so a test that wants a limit has to
      // set it itself.
      for (int p = 0; p < 8; ++p) t->limit[p] = 9, t->wait[p] = 2, t->level[p] = 1;
    }
    PartyFriendOn(1);
    PartyFriendOn(7);
    MainMenuWorkEnd = nullptr;
  }
  void boot(const std::string &file) {
    zt_cd::leave_cd();
    zt::GameDisc disc;
    disc.archives = {{"ZORVANEL.00", {{"velkard/other.bin", "x"}, {"velkard/tec/tecdata.bin", file}}}};
    zt_cd::boot_cd(zt::game_disc_image(disc));
  }
  // A fresh visit of the page for `member`, the only one in the party slot.
  void open(int member) {
    PartyAttackerSet(0, member, 1);
    memset(&MenuWork, 0, sizeof MenuWork);
    MenuWork.type = MENU_TEC;
    settle();
    ASSERT_EQ(tec_work().member, member);
  }
  // A repeat of 0xFFFF stands for "same as pressed". The print queue is emptied first, as each
  // frame fills it anew.
  void frame(u16 pressed = 0, u16 repeat = 0xFFFF) {
    pad(pressed, repeat == 0xFFFF ? pressed : repeat);
    endPrintInit();
    MenuTec();
  }
  // The first frame is needed at step 0, where wait has not been set yet and the loop would end
  // without running the page.
  void settle() {
    if (MenuWork.ch == 0) frame();
    for (int i = 0; i < 80 && tec_work().wait; ++i) frame();
    for (int i = 0; i < 4; ++i) frame();
  }
  void press(u16 b) {
    settle();
    frame(b);
    frame();
  }
  // From the member step to the tech choice of `slot`.
  void to_set(int slot) {
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, TEC_STEP_COMMAND);
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, TEC_STEP_SLOT);
    for (int i = 0; i < slot; ++i) press(DOWN);
    ASSERT_EQ(tec_work().slot, slot);
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, TEC_STEP_SET);
  }
  // From the member step to the upgrade rows of the first learned tech.
  void to_upgrade(int row) {
    press(CIRCLE);
    press(DOWN);
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, TEC_STEP_IMPROVE);
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, TEC_STEP_UPGRADE);
    for (int i = 0; i < row; ++i) press(DOWN);
  }
  // Clears the member's whole special array, counters and levels included, so a test must write
  // those after this call. With one tech learned, the list cursor can stand on nothing else.
  void only_learned(int member, int tech) {
    memset(dataPlChaGet(member)->special, 0, sizeof dataPlChaGet(member)->special);
    dataSpecLearnSet(member, tech);
  }
  // The upgrade cursor moved to `row` (the rows may be kept across steps).
  void to_row(int row) {
    for (int i = 0; i < 3 && tec_work().upgrade != row; ++i) press(tec_work().upgrade < row ? DOWN : UP);
    ASSERT_EQ(tec_work().upgrade, row);
  }
  // Returns a copy, so a text kept by a test is not changed by later frames.
  static std::string help() { return tec_help_text(); }
  std::string bytes_;
};

// BitToTecNo turns a tech number into its position from 0 to 7: 45 gives 0 and 52 gives 7. Numbers
// below 45 or above 98 belong to no member and give -1.
TEST_F(TecPage, PositionsAndSlotRanges) {
  EXPECT_EQ(BitToTecNo(45), 0);
  EXPECT_EQ(BitToTecNo(52), 7);
  EXPECT_EQ(BitToTecNo(53), 0);
  EXPECT_EQ(BitToTecNo(67), 7);
  EXPECT_EQ(BitToTecNo(91), 0);
  EXPECT_EQ(BitToTecNo(98), 7);
  for (int t : {0, 44, 99, 200, -3}) EXPECT_EQ(BitToTecNo(t), -1) << t;
  for (int slot = 0; slot < 6; ++slot) {
    EXPECT_EQ(tec_slot_far(7, slot), 1);
    // Member 1 has far slots at 1 and 4 only, while member 7 has far slots throughout.
    EXPECT_EQ(tec_slot_far(1, slot), slot == 1 || slot == 4 ? 1 : 0);
  }
  // A position of -1 has no cost and no check passes.
  open(1);
  EXPECT_EQ(MenuTecNextTLevPointGet(1, -1), 0);
  EXPECT_EQ(MenuTecTLevLimitCheck(1, -1), 0);
  EXPECT_EQ(MenuTecSpeedLimitCheck(1, -1), 0);
  EXPECT_EQ(MenuTecWaitLimitCheck(1, -1), 0);
  // Members are numbered from 1 to 8, so 9 and 0 have no record and both getters return null.
  EXPECT_EQ(MenuTecDataGet(9), nullptr);
  EXPECT_EQ(MenuTecSaveDataGet(0), nullptr);
}

TEST_F(TecPage, SlotsTakeTechsOfTheirRangeAndSpeed) {
  struct Case {
    int member, tech;
    bool hi;
    int slot;
    bool accepted;
    u8 bits;
  };
  // Slots 0 and 1 are the HI slots and 2 to 5 the LW ones. A slow far tech in slot 0 of member 1
  // breaks both rules and sets both bits; in slot 1, which is far, only the SPEED bit remains.
  const Case kCases[] = {
      {1, NEAR_TECH, false, 0, false, TEC_FLAG_SPEED},  // LW in a HI slot
      {1, NEAR_TECH, false, 2, true, 0},
      {1, NEAR_TECH, false, 3, true, 0},
      {1, NEAR_TECH, false, 5, true, 0},
      {1, NEAR_TECH, false, 4, false, TEC_FLAG_RANGE},  // far slot
      {1, NEAR_TECH, true, 0, true, 0},
      {1, FAR_TECH, false, 1, false, TEC_FLAG_SPEED},
      {1, FAR_TECH, true, 1, true, 0},
      {1, FAR_TECH, false, 4, true, 0},
      {1, FAR_TECH, false, 2, false, TEC_FLAG_RANGE},
      {1, FAR_TECH, false, 0, false, TEC_FLAG_RANGE | TEC_FLAG_SPEED},
      {7, M7_FAR, false, 2, true, 0},
      {7, M7_FAR, false, 5, true, 0},
      {7, M7_FAR, true, 0, true, 0},
      {7, M7_NEAR, true, 0, false, TEC_FLAG_RANGE},
      {7, M7_NEAR, false, 3, false, TEC_FLAG_RANGE},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.member << "/" << c.tech << " slot " << c.slot);
    only_learned(c.member, c.tech);
    // Earlier cases may have filled a slot, so the slots are emptied for each one. All records are
    // written before open() starts the visit.
    memset(dataUnitOrgGet(c.member)->special, 0, sizeof dataUnitOrgGet(c.member)->special);
    MenuTecSaveDataGet(c.member)->speed[BitToTecNo(c.tech)] = c.hi ? 1 : 0;
    open(c.member);
    to_set(c.slot);
    press(CIRCLE);
    // Asked after the press, when an accepted tech already sits in the slot. The answer is still
    // 0, as it depends on range and SPEED and not on whether the slot is taken.
    EXPECT_EQ(tec_slot_refusal(c.member, c.slot, c.tech), c.bits);
    EXPECT_EQ(dataUnitOrgGet(c.member)->special[c.slot], c.accepted ? c.tech : 0);
    EXPECT_EQ(tec_last_sound(), c.accepted ? 12 : 5);
    // The result is 1 for a tech that is set, whichever slot it is in; it is not a slot number.
    EXPECT_EQ(MenuTecEquipCheck(c.member, c.tech), c.accepted ? 1 : 0);
  }
}

TEST_F(TecPage, ARefusalReasonStaysUntilTheNextKey) {
  only_learned(1, NEAR_TECH);
  open(1);
  to_set(0);
  press(CIRCLE);
  const std::string reason = "Because this Tech Attack's SPEED is LW,\nit cannot be set in this slot.";
  EXPECT_EQ(help(), reason);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(help(), reason);
  // R2 is not a key of this step, so it must not clear the reason. Up does, even though the list
  // holds a single tech.
  frame(R2);
  EXPECT_EQ(help(), reason);
  frame(UP);
  EXPECT_NE(help(), reason);
  // Both conflicts in a HI slot.
  only_learned(1, FAR_TECH);
  open(1);
  to_set(0);
  press(CIRCLE);
  EXPECT_EQ(help(),
            "Because this Tech Attack's SPEED is LW\nand it conflicts with the slot range,\nit cannot be set in this "
            "slot.");
  // In a LW slot only the range counts.
  open(1);
  to_set(2);
  press(CIRCLE);
  EXPECT_EQ(help(), "Because this Tech Attack conflicts with the slot range, it cannot be set here.");
}

TEST_F(TecPage, LevelCostGrowsLinearlyAndEqualPointsAreEnough) {
  only_learned(1, NEAR_TECH);
  sTecSave *t = MenuTecSaveDataGet(1);
  // The costs run from 1 * 7 + 20 = 27 at level 0 to 9 * 7 + 20 = 83 at level 8.
  for (int level : {0, 1, 4, 8}) {
    t->level[0] = (u8)level;
    open(1);
    EXPECT_EQ(MenuTecNextTLevPointGet(1, 0), (level + 1) * STEP + BASE) << level;
  }
  t->level[0] = 3;
  // From level 3 the price is 4 * 7 + 20 = 48, so 47 T.Pts are refused and 48 are accepted,
  // leaving 0.
  const int cost = 4 * STEP + BASE;
  dataPlChaGet(1)->TPts = cost - 1;
  open(1);
  to_upgrade(TEC_UP_TECH);
  EXPECT_EQ(MenuWork.ch, TEC_STEP_UPGRADE);  // SPEED and WAIT still can
  press(CIRCLE);
  EXPECT_EQ(MenuWork.ch, TEC_STEP_UPGRADE);
  EXPECT_EQ(tec_last_sound(), 5);
  EXPECT_EQ(help(), "You do not have enough T.Pts.");
  dataPlChaGet(1)->TPts = cost;
  // An idle frame is enough to change this line, because it follows the current T.Pts. The refusal
  // reason on the slot step needs a key instead.
  frame();
  EXPECT_EQ(help(), "Level can be increased.\n(Increases attack power)");
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, TEC_STEP_CONFIRM);
  EXPECT_EQ(help(), "TECH will be changed to 4.");
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, TEC_STEP_IMPROVED);
  // The sentence is the same before and after the change; the added byte 0x1F at its end tells the
  // two steps apart.
  EXPECT_EQ(help(), "TECH will be changed to 4. \x1F");
  EXPECT_EQ(t->level[0], 4);
  EXPECT_EQ(dataPlChaGet(1)->TPts, 0);
  // The tech's own level is derived from the saved one as 3 * level - 3, so 4 gives 9.
  EXPECT_EQ(dataPlChaGet(1)->special[0].level, 3 * 4 - 3);
}

TEST_F(TecPage, WaitImprovesDownToZeroAndSpeedOnce) {
  only_learned(1, NEAR_TECH);
  dataPlChaGet(1)->TPts = 1000;
  sTecSave *t = MenuTecSaveDataGet(1);
  t->wait[0] = 2;
  open(1);
  to_upgrade(TEC_UP_TECH);
  // WAIT falls by one per improvement, 2 to 1 to 0. Every round is a full trip through confirm and
  // result and back to the rows, and the cursor is placed again each time.
  for (int expect = 1; expect >= 0; --expect) {
    to_row(TEC_UP_WAIT);
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, TEC_STEP_CONFIRM);
    // The last byte of the shown value is 0xB0 plus the WAIT, so 1 is written as 0xB1.
    EXPECT_EQ(help(), std::string("WAIT will be changed to \xA3\xC1\xA3") + (char)(0xB0 + expect) + ".");
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, TEC_STEP_IMPROVED);
    EXPECT_EQ(help(), std::string("WAIT will be changed to \xA3\xC1\xA3") + (char)(0xB0 + expect) + ". \x1F");
    EXPECT_EQ(t->wait[0], expect);
    // The new WAIT goes both to the save record and to the tech entry of the character, and the
    // two must agree.
    EXPECT_EQ(dataPlChaGet(1)->special[0].wait, expect);
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, TEC_STEP_UPGRADE);
  }
  EXPECT_EQ(dataPlChaGet(1)->TPts, 1000 - 2 * WAIT_COST);
  to_row(TEC_UP_WAIT);
  EXPECT_EQ(help(), "WAIT cannot be improved any further.");
  press(CIRCLE);
  EXPECT_EQ(MenuWork.ch, TEC_STEP_UPGRADE);
  EXPECT_EQ(tec_last_sound(), 5);
  // SPEED once, to HI.
  to_row(TEC_UP_SPEED);
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, TEC_STEP_CONFIRM);
  EXPECT_EQ(help(), "SPEED will be changed to HI.");
  press(CIRCLE);
  // The first press confirms the change, this one closes the result and returns to the rows.
  press(CIRCLE);
  EXPECT_EQ(t->speed[0], 1);
  EXPECT_EQ(MenuTecTypeCheck(1, NEAR_TECH), 1);
  // Two WAIT steps and one SPEED step cost 2 * 30 + 50 = 110, which leaves 890.
  EXPECT_EQ(dataPlChaGet(1)->TPts, 1000 - 2 * WAIT_COST - SPEED_COST);
  to_row(TEC_UP_SPEED);
  EXPECT_EQ(help(), "SPEED cannot be improved any further.");
  press(CIRCLE);
  EXPECT_EQ(MenuWork.ch, TEC_STEP_UPGRADE);
  // At every limit the list refuses the tech with its name.
  t->level[0] = t->limit[0];
  press(CROSS);
  ASSERT_EQ(MenuWork.ch, TEC_STEP_IMPROVE);
  press(CIRCLE);
  EXPECT_EQ(MenuWork.ch, TEC_STEP_IMPROVE);
  // The sentence begins with the tech's name, which is empty in this fixture, hence the leading
  // space.
  EXPECT_EQ(help(), " cannot be improved any further.");
}

// The windows' texts: the points box, the HI and LW slots with their range
// marks and the slot cursor, the counters of the slot's tech, and the
// upgrade rows with value, cost and "UpOK" where the T.Pts reach the cost.
TEST_F(TecPage, WindowsShowSlotsCountersUpgradesAndPoints) {
  char limited[8], unlimited[8];
  // Both labels are globals shared with other tests. Their eight bytes are saved here and put back
  // at the end.
  memcpy(limited, speedLimitedValue, 8), memcpy(unlimited, speedUnlimitedValue, 8);
  strcpy(speedLimitedValue, "LW"), strcpy(speedUnlimitedValue, "HI");
  only_learned(1, NEAR_TECH);
  // Written straight into slot 2 to have an equipped tech without going through the slot steps.
  dataUnitOrgGet(1)->special[2] = NEAR_TECH;
  dataPlChaGet(1)->special[0].used = 12, dataPlChaGet(1)->special[0].defeated = 3;
  MenuTecSaveDataGet(1)->level[0] = 3;  // the next level costs 4 x 7 + 20 = 48
  dataPlChaGet(1)->TPts = 49;           // the level and WAIT (30), not SPEED (50)
  open(1);
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, TEC_STEP_COMMAND);
  EXPECT_STREQ(tec_view().points, "\x01T.Pts   49");
  // The first window lists slots 0 and 1, the second slots 2 to 5. A far slot carries a star and a
  // near one a dash. No row has the cursor yet, as the page is still on the command step.
  EXPECT_STREQ(tec_view().hi, " Near - \n Far * \n");
  EXPECT_STREQ(tec_view().lw, " Near - \n Near - \n Far * \n Near - \n");
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, TEC_STEP_SLOT);
  EXPECT_STREQ(tec_view().hi, ">Near - \n Far * \n");
  press(DOWN), press(DOWN);
  ASSERT_EQ(tec_work().slot, 2);
  EXPECT_STREQ(tec_view().hi, " Near - \n Far * \n");
  EXPECT_STREQ(tec_view().lw, ">Near - \n Near - \n Far * \n Near - \n");
  // The counters belong to the tech in the slot under the cursor, so they are checked on slot 2,
  // the only one filled.
  EXPECT_STREQ(tec_view().counters, "Times Used    12\nNumber Defeated     3");
  press(CROSS);
  press(DOWN);
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, TEC_STEP_IMPROVE);
  // A hex escape runs on for as long as hex digits follow. The U of UpOK ends it here, but a text
  // starting with A to F would need its literal split.
  const std::string ok = "\x0C\x60\x80\x60UpOK\x0C\x80\x80\x80";
  // With 49 T.Pts the level at 48 and WAIT at 30 get the mark, while SPEED at 50 is one point
  // short and shows its cost alone.
  EXPECT_EQ(std::string(tec_view().upgrade),
            " \x01Tech  3   48 " + ok + "\n \x01Speed LW   50\n \x01Wait A2   30 " + ok + "\n");
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, TEC_STEP_UPGRADE);
  EXPECT_EQ(std::string(tec_view().upgrade).rfind(">\x01Tech", 0), 0u) << "the cursor row";
  // At WAIT 0 and HI SPEED the rows show no cost and no mark.
  MenuTecSaveDataGet(1)->wait[0] = 0;
  MenuTecSaveDataGet(1)->speed[0] = 1;
  dataPlChaGet(1)->TPts = 1000;
  // One frame rebuilds the texts from the changed records without leaving the step.
  frame();
  EXPECT_EQ(std::string(tec_view().upgrade), ">\x01Tech  3   48 " + ok + "\n \x01Speed HI \n \x01Wait A0 \n");
  EXPECT_STREQ(tec_view().points, "\x01T.Pts 1000");
  memcpy(speedLimitedValue, limited, 8), memcpy(speedUnlimitedValue, unlimited, 8);
}

// The disc holds tecdata.bin with no content, so the page has no cost table. The tech is below its
// limits and 1000 T.Pts would cover any cost, which leaves the table as the only reason to refuse.
// The improvement list still opens, but decide goes no further and spends nothing.
TEST_F(TecPage, AFailedReadRefusesEveryImprovement) {
  boot("");
  only_learned(1, NEAR_TECH);
  dataPlChaGet(1)->TPts = 1000;
  open(1);
  EXPECT_EQ(MenuTecDataGet(1), nullptr);
  press(CIRCLE);
  press(DOWN);
  press(CIRCLE);
  ASSERT_EQ(MenuWork.ch, TEC_STEP_IMPROVE);
  press(CIRCLE);
  EXPECT_EQ(MenuWork.ch, TEC_STEP_IMPROVE);
  EXPECT_EQ(tec_last_sound(), 5);
  EXPECT_EQ(dataPlChaGet(1)->TPts, 1000);
}

}  // namespace
