// The top page of the main menu: its locks, its steps and its panel.
#include "game1/menu/top_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/engine/pad.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/pages.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "support/capture.h"
#include "support/game1_sounds.h"
#include "tests/game1/menu/print_fixture.h"

namespace {

// Runs the page from cleared records in scenario 20 with three characters travelling and two
// battle slots filled. No V.A.V.E. is ridden at the start, so tests that want its row open call
// PartyTakeVaveOn first.
class TopPage : public zt_menu::PrintListTest {
 protected:
  void SetUp() override {
    PrintListTest::SetUp();
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
    memset(&MenuWork, 0, sizeof MenuWork);
    MenuWork.type = MENU_TOP;
    MenuScenarioNo = 20;
    zt::system_sounds_start();
    // Characters 1-3 travel; 1 and 2 fight, 3 waits in reserve.
    sPartyData &p = *PartyDataGet();
    for (s32 id : {1, 2, 3}) PartyFriendOn(id);
    p.slot[0] = {1, 1, 0};
    p.slot[1] = {2, 2, 0};
  }
  void TearDown() override {
    zt::system_sounds_stop();
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
    PrintListTest::TearDown();
  }
  // One frame of the page, pad 0 pressing `b`.
  void frame(u16 b = 0) {
    // The button is written as held, pressed and repeating at once, and every frame overwrites it,
    // so a press lasts for the one frame that names it.
    for (sPadButtons *w : {&PadData[0].word1, &PadData[0].word2}) w->held = w->pressed = w->repeat = b;
    endPrintInit();
    TopMenu();
  }
  // Frames until the page takes input.
  void to_input() {
    // Step 33 with no wait left is where input is taken. The limit of 20 frames keeps a page that
    // never gets there from hanging the test.
    for (int i = 0; i < 20 && !(MenuWork.ch == 33 && MenuWork.wait == 0); ++i) frame();
    ASSERT_EQ(MenuWork.ch, 33);
  }
  // Writes the cursor straight into the page's state, so a test does not depend on how the cursor
  // moves or what sounds that makes.
  void to_row(s32 r) { MenuWork.top_row = (s8)r; }
};

TEST_F(TopPage, ScenarioOneFiftyLocksTheRowsOutsideItsChapter) {
  MenuScenarioNo = 150;
  PartyTakeVaveOn(17);
  frame();
  to_input();
  const TopMenuView v = top_menu_for_tests();
  // The lock word has one bit per page type, at the type's number less one, not per row. 0x332 has
  // bits 1, 4, 5, 8 and 9 set: five locks for the five disabled rows below.
  EXPECT_EQ(v.lock, 0x332) << std::hex << v.lock;
  // Items, Characters, V.A.V.E. and Game Options stay open.
  const u8 want[TOP_ROWS] = {0, 1, 1, 1, 0, 0, 1, 1, 0};
  for (s32 r = 0; r < TOP_ROWS; ++r) EXPECT_EQ(v.disabled[r], want[r]) << "row " << r;
  zt::system_sounds();
  to_row(1);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(MenuWork.ch, 33) << "a locked row refuses";
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{5});
  to_row(5);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(MenuWork.ch, 240);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{1});
  // Accepting a row starts the closing steps at 240; the type changes to the new page when they
  // have run, within 14 frames.
  for (int i = 0; i < 14 && MenuWork.type == MENU_TOP; ++i) frame();
  EXPECT_EQ(MenuWork.type, MENU_VAVE);
}

TEST_F(TopPage, WithoutAVaveRiddenItsRowIsGreyedAndTheVizWithoutCharacterThree) {
  PartyFriendOff(3);
  frame();
  to_input();
  const TopMenuView v = top_menu_for_tests();
  // Both locks have their own cause: the setup gives no V.A.V.E., and the line at the top takes
  // character 3 out of the party.
  EXPECT_EQ(v.lock, (1u << (MENU_VAVE - 1)) | (1u << (MENU_TERMINAL - 1))) << std::hex << v.lock;
  EXPECT_EQ(v.disabled[5], 1);
  EXPECT_EQ(v.disabled[7], 1);
  EXPECT_EQ(v.disabled[0], 0);
  EXPECT_EQ(MenuTopCommandCheck(MENU_VAVE), 0);
  EXPECT_EQ(MenuTopCommandCheck(MENU_ITEM), 1);
}

// Circle on a locked row buzzes and says in the log what the row would open
// and why it does not; an open row says nothing of the kind.
TEST_F(TopPage, CircleOnALockedRowLogsWhatItWouldOpenAndWhyNot) {
  struct Case {
    s32 scenario;
    bool vave, third;  // a V.A.V.E. ridden; character 3 travelling
    s32 row;
    const char *line;  // null: the row opens
  };
  const Case cases[] = {
      {20, false, true, 5, "top menu: row 5 would open V.A.V.E.; it is locked: no V.A.V.E. is ridden"},
      {20, true, false, 7, "top menu: row 7 would open V.I.Z.; it is locked: character 3 is not in the party or is away"},
      {1, true, true, 7, "top menu: row 7 would open V.I.Z.; it is locked: scenario 1 has no terminal"},
      {150, true, true, 6, "top menu: row 6 would open Battle Formation; it is locked: scenarios 144 to 152 close it"},
      {20, true, true, 5, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + ", scenario " + std::to_string(c.scenario));
    // Clearing the record starts the page again from its first step for each case. The party is
    // not cleared, so the V.A.V.E. and character 3 are set or removed explicitly each time.
    memset(&MenuWork, 0, sizeof MenuWork);
    MenuWork.type = MENU_TOP;
    MenuScenarioNo = c.scenario;
    c.vave ? PartyTakeVaveOn(17) : PartyTakeVaveOff(17);
    c.third ? PartyFriendOn(3) : PartyFriendOff(3);
    frame();
    to_input();
    to_row(c.row);
    zt::system_sounds();
    // Capturing starts after the page has opened, so the log holds just what the press itself
    // writes.
    zt::StderrCapture err;
    frame(ZGL_PAD_CIRCLE);
    const std::string log = err.take();
    if (c.line) {
      EXPECT_NE(log.find(c.line), std::string::npos) << log;
      EXPECT_EQ(MenuWork.ch, 33) << "the page does not open";
      EXPECT_EQ(zt::system_sounds(), std::vector<s32>{5});
    } else {
      EXPECT_EQ(log.find("locked"), std::string::npos) << log;
      EXPECT_EQ(MenuWork.ch, 240);
    }
  }
}

TEST_F(TopPage, CrossLeavesWhateverTheRow) {
  for (s32 r : {0, 3, 8}) {
    memset(&MenuWork, 0, sizeof MenuWork);
    MenuWork.type = MENU_TOP;
    frame();
    to_input();
    to_row(r);
    zt::system_sounds();
    frame(ZGL_PAD_CROSS);
    // Cross moves the cursor to TOP_ROWS, one past the last row, whichever row it was on.
    EXPECT_EQ(MenuWork.top_row, TOP_ROWS);
    EXPECT_EQ(zt::system_sounds(), std::vector<s32>{2});
    int frames = 0;
    for (; frames < 20 && MenuWork.type == MENU_TOP; ++frames) frame();
    EXPECT_EQ(MenuWork.type, MENU_LEAVE) << "row " << r;
    EXPECT_EQ(frames, 14) << "240, 241 and its 11 frames of wait, 255";
  }
}

TEST_F(TopPage, TheReservePanelAndItsRibbonFollowTheReserve) {
  frame();
  to_input();
  TopMenuView v = top_menu_for_tests();
  EXPECT_EQ(v.status_windows, 2);
  EXPECT_EQ(v.reserves, 1);
  // One ribbon each for the reserve, time and money.
  EXPECT_EQ(v.ribbons, 3);
  // All members in battle slots: no reserve ribbon, time and money remain.
  PartyDataGet()->slot[2] = {3, 3, 0};
  frame();
  // The view is a copy, so it has to be taken again after the frame that follows the change to the
  // party.
  v = top_menu_for_tests();
  EXPECT_EQ(v.reserves, 0);
  EXPECT_EQ(v.ribbons, 2);
}

TEST_F(TopPage, TheHelpLineFollowsTheRowAndTheMenuSlidesIn) {
  frame();
  to_input();
  to_row(2);
  // Gives the menu time to finish sliding, so menu_x is its resting place and not a point on the
  // way.
  for (int i = 0; i < 30; ++i) frame();
  const TopMenuView v = top_menu_for_tests();
  EXPECT_STREQ((const char *)v.help, "Set and improve Tech Attacks.");
  EXPECT_EQ(v.menu_x, 316);
}

}  // namespace
