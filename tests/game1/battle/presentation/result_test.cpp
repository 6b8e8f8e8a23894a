// The result screen after a won battle: the gains cut at their caps and
// counted up from the rolled-back records, CIRCLE finishing the count and
// paging, the pages new attacks open, the items page and the fades.
#include "game1/battle/presentation/result.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/battle/battle_after.h"
#include "game1/battle/calc_rig.h"
#include "game1/engine/pad.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "support/capture.h"
#include "support/nml_rig.h"

namespace {

using zt_calc::CalcUnit;

class Result : public zt_calc::CalcRig {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    CalcRig::SetUp();
    // The records are global, so gains, levels and items of an earlier case would otherwise be
    // added to. The table entries are set before load() so that they are part of what it loads.
    memset(plChaData, 0, sizeof plChaData);
    memset(&SaveData.party, 0, sizeof SaveData.party);
    memset(itmBox, 0, sizeof itmBox);
    moneyBox[0] = moneyBox[1] = 0;
    monsGainInit();
    memset(&PadData[0], 0, sizeof PadData[0]);
    // Levels 2 and 3 need 10 and 30 more.
    const u32 table[4] = {0, 0, 10, 30};
    for (u32 lv = 0; lv < 4; ++lv) d.set(zt::BAT_EXP, lv, 0, table[lv], 4);
    d.set(zt::BAT_ITM, 5, 0, 1, 1);
    d.set(zt::BAT_ITM, 6, 0, 1, 1);
    load();
  }
  void TearDown() override {
    memset(&PadData[0], 0, sizeof PadData[0]);
    CalcRig::TearDown();
  }
  // Character 1 fights alone, at level 1, `next` short of level 2.
  void member(s32 next) {
    c.make(1, false, 1);
    orgData[0].id = 1;
    orgData[0].LV = 1;
    orgData[0].HPMAX = 100;
    orgData[0].EPMAX = 40;
    // word8 holds the experience still missing for the next level, not the total gained so far.
    plChaData[0].word8 = (u32)next;
    place(c);
  }
  // One frame of the screen, CIRCLE newly pressed when asked.
  bool frame(bool circle = false) {
    // The pressed word is written anew each frame, so a press lasts exactly one frame. The display
    // runs after the step, also on the frame in which the screen reports its end.
    PadData[0].word1.pressed = circle ? ZGL_PAD_CIRCLE : 0;
    const bool on = SeisanMain() != 0;
    SeisanDisp();
    return on;
  }
  CalcUnit c;
};

TEST_F(Result, GainsAreCutAtTheirCapsRolledBackAndCountedUpToWhatIsKept) {
  struct Case {
    const char *what;
    s32 tp_before, tp_gain, exp_gain, next;
    s32 shown_tp, final_tp, final_lv;
  };
  // In the first case 9990 + 20 would pass 9999, so only 9 are kept and shown. In the last, 4 of
  // the 43 points reach level 2 and 30 more reach level 3, with 9 left over.
  const Case cases[] = {
      {"9,990 T.Pts with 20 gained", 9990, 20, 0, 100, 9, 9999, 1},
      {"a gain below the cap", 100, 20, 0, 100, 20, 120, 1},
      {"two levels", 0, 0, 43, 4, 0, 0, 3},
  };
  for (const Case &k : cases) {
    // The fixture is set up again by hand for each case, so that no case starts from the records
    // the one before has counted up.
    SetUp();
    member(k.next);
    plChaData[0].TPts = k.tp_before;
    sMonsGain *g = monsGainPtrGet();
    g->tp = k.tp_gain, g->exp = k.exp_gain, g->money = 15;
    // SeisanInit works out the gain that fits under the cap, then puts the records back to their
    // values from before the battle; the frames below count them up again.
    SeisanInit();
    ASSERT_EQ(SeisanWork.slots, 1) << k.what;
    EXPECT_EQ(SeisanResult[0].tp, k.shown_tp) << k.what;
    EXPECT_EQ(plChaData[0].TPts, k.tp_before) << k.what << ": rolled back";
    EXPECT_EQ(orgData[0].LV, 1) << k.what;
    EXPECT_EQ(dataMoneyBoxChk(), 15) << k.what << ": the money is kept, its count starts at 0";
    EXPECT_EQ(SeisanCN.money, 0) << k.what;
    // The count waits 32 frames, then runs by itself.
    int frames = 0;
    while (SeisanCN.state != SEISAN_COUNTED && frames < 500) frame(), ++frames;
    // A count that never finished leaves the loop at 500 frames and is caught by the final values
    // below.
    EXPECT_GE(frames, 32) << k.what;
    EXPECT_EQ(plChaData[0].TPts, k.final_tp) << k.what;
    EXPECT_EQ(orgData[0].LV, k.final_lv) << k.what;
    EXPECT_EQ(plChaData[0].exp, k.exp_gain) << k.what;
    EXPECT_EQ(SeisanCN.money, 15) << k.what;
    EXPECT_EQ(seisan_view().shown_tp_gain[0], k.shown_tp) << k.what << ": the window's counted gain";
    EXPECT_EQ(seisan_view().level_up_sounds, k.final_lv - 1) << k.what << ": one sound a level";
    EXPECT_GT(seisan_view().tick_frames, 0) << k.what;
  }
}

TEST_F(Result, CircleDuringTheCountShowsTheFinalValuesAtOnceWithOneLevelUpSound) {
  for (bool level : {true, false}) {
    SetUp();
    // Forty to go: the level comes after 20 frames of the count.
    member(level ? 40 : 100);
    sMonsGain *g = monsGainPtrGet();
    g->exp = 43, g->tp = 300;
    SeisanInit();
    // 32 frames of waiting and four of counting: the count is under way, but the level, due after
    // 20 counted frames, has not come. The press must bring it, and its sound, by itself.
    for (int f = 0; f < 36; ++f) frame();
    ASSERT_EQ(SeisanCN.state, SEISAN_COUNTING) << level;
    EXPECT_LT(plChaData[0].TPts, 300) << level << ": still counting";
    frame(true);
    EXPECT_EQ(SeisanCN.state, SEISAN_COUNTED) << level;
    EXPECT_EQ(plChaData[0].TPts, 300) << level;
    EXPECT_EQ(plChaData[0].exp, 43) << level;
    // With 100 to go, the 43 points don't reach level 2, so the second case ends with no level and
    // no sound.
    EXPECT_EQ(orgData[0].LV, level ? 2 : 1) << level;
    EXPECT_EQ(seisan_view().level_up_sounds, level ? 1 : 0) << level;
    EXPECT_EQ(SeisanWork.state, SEISAN_COUNT) << "the same press does not page on";
  }
}

TEST_F(Result, NewAttacksOpenTheirPagesAndTheItemsPageListsWhatDropped) {
  struct Case {
    s32 attacks;
    s32 items;  // item 5 twice and item 6 once, or none
    std::vector<int> pages;
    s32 rows;
  };
  const Case cases[] = {
      {0, 0, {SEISAN_COUNT, SEISAN_ITEM_PAGE, SEISAN_CLOSING, SEISAN_DONE}, 0},
      {4, 3, {SEISAN_COUNT, SEISAN_ATTACKS1, SEISAN_ITEM_PAGE, SEISAN_CLOSING, SEISAN_DONE}, 2},
      {5, 0, {SEISAN_COUNT, SEISAN_ATTACKS1, SEISAN_ATTACKS2, SEISAN_ITEM_PAGE, SEISAN_CLOSING, SEISAN_DONE}, 0},
      {6, 3, {SEISAN_COUNT, SEISAN_ATTACKS1, SEISAN_ATTACKS2, SEISAN_ITEM_PAGE, SEISAN_CLOSING, SEISAN_DONE}, 2},
  };
  for (const Case &k : cases) {
    SetUp();
    member(100);
    sMonsGain *g = monsGainPtrGet();
    // Taking the first three gives item 5 twice and item 6 once: three drops but two rows.
    const s32 ids[3] = {5, 5, 6};
    for (s32 i = 0; i < k.items; ++i) g->grp[i] = 0, g->item[i] = ids[i];
    g->num = k.items;
    std::string printed;
    SeisanInit();
    // The attacks are written straight into the result after SeisanInit, so the pages can be
    // tested without a character that really learns them.
    SeisanResult[0].attacks = k.attacks;
    for (s32 i = 0; i < k.attacks; ++i) SeisanResult[0].attack[i] = 40 + i;
    std::vector<int> pages;
    int first_page_rows = -1, second_page_rows = -1;
    for (int f = 0; f < 3000; ++f) {
      zt::StdoutCapture out;
      // CIRCLE is pressed on odd frames only, each time as a new press: one finishes the count and
      // later ones turn the pages.
      const bool on = frame(f % 2 == 1);
      printed += out.take();
      // Stores a state only when it differs from the last one, which turns thousands of frames
      // into the order of the pages.
      if (pages.empty() || pages.back() != SeisanWork.state) pages.push_back(SeisanWork.state);
      // Rows are read once the page's countdown has run out; the value is overwritten each frame,
      // so the last one counts.
      if (SeisanWork.state == SEISAN_ATTACKS1 && SeisanWork.countdown == 0) first_page_rows = seisan_view().attack_rows[0];
      if (SeisanWork.state == SEISAN_ATTACKS2 && SeisanWork.countdown == 0) second_page_rows = seisan_view().attack_rows[0];
      // Leaving comes after the state was stored, so SEISAN_DONE is still in the list.
      if (!on) break;
    }
    EXPECT_EQ(pages, k.pages) << k.attacks;
    if (k.attacks) {
      // A page holds four attacks: five give 4 and 1, six give 4 and 2.
      EXPECT_EQ(first_page_rows, k.attacks > 4 ? 4 : k.attacks) << k.attacks;
    }
    if (k.attacks > 4) {
      EXPECT_EQ(second_page_rows, k.attacks - 4) << k.attacks;
    }
    EXPECT_EQ(seisan_view().no_items, k.items == 0) << k.attacks << ": \"No items.\"";
    EXPECT_EQ(seisan_view().list_window, k.items != 0) << k.attacks << ": the list window";
    EXPECT_EQ(seisan_view().items_shown, k.rows) << k.attacks << ": equal items share a row";
    if (k.items) {
      // The code has the item's number in its lower 16 bits and 1 above them.
      EXPECT_EQ(SeisanItemBox[0].code, 1u << 16 | 5u);
      EXPECT_EQ(SeisanItemBox[0].count, 2);
      EXPECT_EQ(SeisanItemBox[1].code, 1u << 16 | 6u);
      EXPECT_EQ(dataItmBoxChk(5), 2) << "the items were put in the inventory";
    }
    EXPECT_NE(printed.find("** Result End\n"), std::string::npos);
  }
}

TEST_F(Result, TheBattlePictureFadesOverSixteenFramesAndTheClosingFadeOverEight) {
  member(100);
  SeisanInit();
  std::vector<int> grey;
  for (int f = 0; f < 18; ++f) {
    // The brightness is read before each frame, so the first value is the one SeisanInit leaves.
    // Sixteen steps of 8 bring 128 to 0, and the eighteenth reading shows that it stays there.
    grey.push_back(seisan_view().background);
    frame();
  }
  const std::vector<int> want = {128, 120, 112, 104, 96, 88, 80, 72, 64, 56, 48, 40, 32, 24, 16, 8, 0, 0};
  EXPECT_EQ(grey, want);
  // To the last page, then the closing: alphas 8, 24, ... 120, 128.
  int f = 0;
  while (SeisanWork.state != SEISAN_ITEM_PAGE && f < 2000) frame(f++ % 2 == 1);
  while (SeisanWork.state == SEISAN_ITEM_PAGE && f < 2000) frame(f++ % 2 == 1);
  ASSERT_EQ(SeisanWork.state, SEISAN_CLOSING);
  EXPECT_TRUE(SeisanWork.flags & SEISAN_FLAG_LAST_PAGE) << "the hint reads \" : End\"";
  // The frame that entered the closing has already drawn alpha 8, so the list and the frame count
  // start with it. Seven more frames return true and add 24 to 120; the eighth call returns false
  // and is not recorded.
  std::vector<int> alpha = {seisan_view().fade_alpha};
  int closing = 1;
  while (frame()) alpha.push_back(seisan_view().fade_alpha), ++closing;
  EXPECT_EQ(alpha, (std::vector<int>{8, 24, 40, 56, 72, 88, 104, 120}));
  EXPECT_EQ(closing, 8) << "the closing's frames";
  EXPECT_EQ(SeisanWork.state, SEISAN_DONE);
  EXPECT_EQ(SeisanMain(), 0) << "and it stays finished";
}

TEST(ResultCount, TheNumberStepsTowardItsTargetAndNeverPassesIt) {
  struct Case {
    s32 value, target, step, want, moved;
  };
  // A step from 9 by 2 would give 11, so the value stops at the target 10. Counting down works the
  // same way: 10 toward 0 by 1 gives 9, and 1 by 2 gives 0. The moved flag is 1 only while the
  // target is still ahead after the step, so the step that arrives reports 0.
  const Case cases[] = {{0, 10, 2, 2, 1}, {9, 10, 2, 10, 0}, {10, 10, 2, 10, 0}, {10, 0, 1, 9, 1}, {1, 0, 2, 0, 0}};
  for (const Case &k : cases) {
    s32 moved = 0;
    EXPECT_EQ(SeisanNumberCount(k.value, k.target, k.step, &moved), k.want) << k.value << " " << k.target;
    EXPECT_EQ(moved, k.moved) << k.value << " " << k.target;
  }
}

}  // namespace
