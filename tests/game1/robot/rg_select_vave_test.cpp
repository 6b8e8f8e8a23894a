// The selection screen over the fixture's picture pack and lists, with
// scripted pads at 1/30 s: the robot page's cursor and its memory, the page
// slide, the weapon page's tabs and confirmation window, and its sounds.
#include "game1/robot/rg_select_vave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/engine/pad.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_piclist.h"
#include "support/game1_sounds.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

constexpr f32 kDt = 1.0f / 30;
enum : u16 { UP = 0x1000, RIGHT = 0x2000, DOWN = 0x4000, LEFT = 0x8000, CIRCLE = 0x20, CROSS = 0x40, L1 = 0x4, R1 = 0x8 };
enum : s32 { OK = 1, CANCEL = 2, CURSOR = 3, NG = 5 };

class RgSelectVAVETest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() { zt_cd::disc(zt::robot_select_files()); }
  static void TearDownTestSuite() { zt_cd::leave_cd(); }
  void SetUp() override {
    RobotHeaps::SetUp();
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), data_, sizeof data_);
    memset(PadData, 0, sizeof PadData);
    zt::system_sounds_start();
  }
  void TearDown() override {
    if (sel) DisposeRgSelectVAVE(sel);
    memset(PadData, 0, sizeof PadData);
    zt::system_sounds_stop();
    RobotHeaps::TearDown();
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr) << "the pack and lists released";
  }
  // A screen for player `player` opened with this memory.
  void open(s32 chr, u32 playable, s32 player = 0) {
    sel = CreateRgSelectVAVE();
    ASSERT_NE(sel, nullptr);
    RgSelectVAVEData d;
    InitRgSelectVAVEData(&d);
    d.m_nChar = chr;
    d.m_uPlayable = playable;
    RgSelectVAVESetSelectData(sel, &d);
    RgSelectVAVESetMode(sel, player);
    zt::system_sounds();
  }
  // One frame with these buttons newly pressed on the player's pad; its sounds.
  std::vector<s32> frame(u16 buttons = 0, u16 held = 0, int pad = 0) {
    sPadButtons &w = PadData[pad].word1;
    w.pressed = w.repeat = buttons;
    w.held = (u16)(buttons | held);
    RgSelectVAVEPassTime(sel, kDt);
    RgSelectVAVEDisp(sel);
    RgDrawJob(InstanceOfRgDraw());
    w = {};
    return zt::system_sounds();
  }
  s32 cursor() const { return sel->m_pSelDat->m_inChar.m_nCur; }
  s32 type() const { return sel->m_pSelDat->m_inType.m_nType; }
  // From the robot page to the weapon page: CIRCLE, eight frames of slide, the arrival.
  void to_weapon_page() {
    EXPECT_EQ(frame(CIRCLE), std::vector<s32>{OK});
    for (int i = 0; i < 9; ++i) frame();
    ASSERT_EQ(sel->m_nState, 1);
  }
  RgSelectVAVE *sel = nullptr;
  alignas(16) static inline u8 normal_[512 * 1024];
  alignas(16) static inline u8 data_[512 * 1024];
};

TEST_F(RgSelectVAVETest, TheRememberedRobotIsUnderTheCursorFromTheFirstFrameOrTheExitWhenRefused) {
  struct Case {
    s32 chr;
    u32 playable;
    s32 cursor;  // robot page position after the first frame
    s32 character;
  } cases[] = {
      {0, 0x01, 0, 0},   {4, 0x11, 1, 4},  {1, 0x3F, 5, 1}, {3, 0x01, 6, -1},
      {-1, 0x3F, 6, -1}, {5, 0x00, 6, -1}, {9, 0x3F, 6, -1},
  };
  for (const Case &c : cases) {
    open(c.chr, c.playable);
    EXPECT_EQ(cursor(), 6) << "the first restore finds only the exit entry";
    EXPECT_EQ(sel->m_nState, 4);
    EXPECT_EQ(frame(), std::vector<s32>{}) << c.chr;
    EXPECT_EQ(sel->m_nState, 0);
    EXPECT_EQ(cursor(), c.cursor) << c.chr;
    EXPECT_EQ(RgSelectVAVEGetCharacter(sel), c.character) << c.chr;
    RgSelectVAVEData back;
    RgSelectVAVEGetSelectData(sel, &back);
    EXPECT_EQ(back.m_nChar, c.character);
    EXPECT_EQ(back.m_uPlayable, c.playable & 0x3F) << "the mask goes back as it came";
    DisposeRgSelectVAVE(sel);
    sel = nullptr;
  }
}

TEST_F(RgSelectVAVETest, TheRobotCursorSkipsRefusedRobotsAndStopsSilentlyAtTheEnds) {
  open(2, 0x25);  // characters 0, 2 and 5: positions 0, 2 and 3
  frame();
  ASSERT_EQ(cursor(), 2);
  struct Step {
    u16 buttons;
    s32 cursor;
    bool sound;
  } steps[] = {
      {DOWN, 3, true}, {DOWN, 6, true},  {DOWN, 6, false},     {UP, 3, true},  {UP | DOWN, 2, true},
      {UP, 0, true},   {UP, 0, false},   {0, 0, false},        {DOWN, 2, true},
  };
  for (const Step &s : steps) {
    EXPECT_EQ(frame(s.buttons), s.sound ? std::vector<s32>{CURSOR} : std::vector<s32>{}) << s.buttons;
    EXPECT_EQ(cursor(), s.cursor) << s.buttons;
  }
  EXPECT_EQ(RgSelectVAVEIsEnd(sel), 0);
}

TEST_F(RgSelectVAVETest, CircleOnTheExitLeavesWithTheCancelSound) {
  open(0, 0x01, 1);
  frame(0, 0, 1);
  EXPECT_EQ(frame(DOWN, 0, 0), std::vector<s32>{}) << "player 2 reads pad 1 only";
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(frame(DOWN, 0, 1), std::vector<s32>{CURSOR});
  EXPECT_EQ(cursor(), 6);
  EXPECT_EQ(frame(RIGHT, 0, 1), std::vector<s32>{}) << "right on the exit stays";
  EXPECT_EQ(sel->m_nState, 0);
  EXPECT_EQ(frame(CIRCLE, 0, 1), std::vector<s32>{CANCEL});
  EXPECT_EQ(RgSelectVAVEIsEnd(sel), 2);
  EXPECT_EQ(frame(CIRCLE, 0, 1), std::vector<s32>{}) << "finished: circle does nothing more";
  EXPECT_EQ(RgSelectVAVEIsEnd(sel), 2);
}

TEST_F(RgSelectVAVETest, ThePagesSlideBothWaysThirtyTwoPixelsAFrame) {
  open(0, 0x3F);
  frame();
  EXPECT_EQ(frame(RIGHT), std::vector<s32>{CURSOR}) << "right on a robot slides with the cursor sound";
  EXPECT_EQ(sel->m_nState, 3);
  EXPECT_EQ(sel->m_pSelDat->m_nPageMode, 2);
  std::vector<s32> xs;
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(frame(DOWN), std::vector<s32>{}) << "no cursor moves while sliding";
    xs.push_back(sel->m_nSlideX);
  }
  EXPECT_EQ(xs, (std::vector<s32>{-32, -64, -96, -128, -160, -192, -224, -256, -256}));
  EXPECT_EQ(sel->m_nState, 1);
  EXPECT_EQ(sel->m_pSelDat->m_nPageMode, 1);
  EXPECT_EQ(sel->m_apList[RG_SELECT_LIST_VAVESELTOP]->m_bDrawEnable, 0);
  EXPECT_EQ(sel->m_apList[RG_SELECT_LIST_WEPSELTOP]->m_bDrawEnable, 1);
  EXPECT_EQ(sel->m_pDisp->m_pSelType, &sel->m_pSelDat->m_inType);
  EXPECT_EQ(cursor(), 0) << "the robot stayed";
  EXPECT_EQ(frame(CROSS), std::vector<s32>{CANCEL});
  EXPECT_EQ(sel->m_nState, 2);
  xs.clear();
  for (int i = 0; i < 9; ++i) {
    frame();
    xs.push_back(sel->m_nSlideX);
  }
  EXPECT_EQ(xs, (std::vector<s32>{-224, -192, -160, -128, -96, -64, -32, 0, 0}));
  EXPECT_EQ(sel->m_nState, 0);
  EXPECT_EQ(sel->m_apList[RG_SELECT_LIST_VAVESELTOP]->m_bDrawEnable, 1);
  EXPECT_EQ(sel->m_apList[RG_SELECT_LIST_WEPSELTOP]->m_bDrawEnable, 0);
  EXPECT_EQ(cursor(), 0);
}

TEST_F(RgSelectVAVETest, TheTabsMoveByDirectionAndShouldersAndLeftOnTheFirstSlidesBack) {
  open(0, 0x01);
  frame();
  to_weapon_page();
  struct Step {
    u16 buttons, held;
    s32 type, state;
    std::vector<s32> sounds;
  } steps[] = {
      {RIGHT, 0, 1, 1, {CURSOR}},       {RIGHT, 0, 2, 1, {CURSOR}},    {RIGHT, 0, 4, 1, {CURSOR}},
      {RIGHT, 0, 4, 1, {}},             {LEFT, 0, 2, 1, {CURSOR}},     {L1, R1, 2, 1, {CURSOR}},
      {R1, 0, 1, 1, {CURSOR}},          {L1, R1, 2, 1, {CURSOR}},      {L1, 0, 0, 1, {CURSOR}},
      {0x2, 0, 1, 1, {CURSOR}},         {0x1, 0, 0, 1, {CURSOR}},      {LEFT, 0, 0, 2, {CURSOR}},
  };
  for (const Step &s : steps) {
    EXPECT_EQ(frame(s.buttons, s.held), s.sounds) << s.buttons;
    EXPECT_EQ(type(), s.type) << s.buttons;
    EXPECT_EQ(sel->m_nState, s.state) << s.buttons;
  }
}

TEST_F(RgSelectVAVETest, CancellingTheConfirmationReturnsToTheTabThatWasActive) {
  open(0, 0x01);
  frame();
  to_weapon_page();
  for (s32 tab : {0, 2, 1}) {
    if (tab == 2) frame(L1, R1);
    if (tab == 1) frame(R1);
    ASSERT_EQ(type(), tab);
    EXPECT_EQ(frame(CIRCLE), std::vector<s32>{OK}) << "no weapon, no conflict";
    EXPECT_EQ(type(), 3);
    EXPECT_EQ(frame(L1), std::vector<s32>{}) << "shoulders are ignored on the window";
    EXPECT_EQ(frame(RIGHT), std::vector<s32>{});
    EXPECT_EQ(type(), 3);
    EXPECT_EQ(frame(CROSS), std::vector<s32>{CANCEL});
    EXPECT_EQ(type(), tab);
    EXPECT_EQ(sel->m_nState, 1);
  }
  frame(RIGHT);
  frame(RIGHT);
  ASSERT_EQ(type(), 4);
  EXPECT_EQ(frame(CIRCLE), std::vector<s32>{CANCEL}) << "the back entry slides back";
  EXPECT_EQ(sel->m_nState, 2);
}

TEST_F(RgSelectVAVETest, AConfirmationEndsTheScreenWithTheRobotAndItsMemory) {
  open(5, 0x21);
  frame();
  ASSERT_EQ(cursor(), 3);
  to_weapon_page();
  frame(CIRCLE);
  EXPECT_EQ(RgSelectVAVEIsEnd(sel), 0);
  EXPECT_EQ(frame(CIRCLE), std::vector<s32>{OK});
  EXPECT_EQ(RgSelectVAVEIsEnd(sel), 1);
  const RgWeaponEss *w[3] = {(const RgWeaponEss *)1, (const RgWeaponEss *)1, (const RgWeaponEss *)1};
  EXPECT_EQ(RgSelectVAVEGetCollectData(sel, w), 5);
  for (const RgWeaponEss *e : w) EXPECT_EQ(e, nullptr) << "no weapon offered";
  RgSelectVAVEData back;
  RgSelectVAVEGetSelectData(sel, &back);
  EXPECT_EQ(back.m_nChar, 5);
  EXPECT_EQ(back.m_uPlayable, 0x21u);
  EXPECT_STREQ(back.m_aaszWeapon[5][0], "");
}

TEST_F(RgSelectVAVETest, AScreenWithoutItsPackStillRunsAndReports) {
  zt_cd::disc({});
  rg_report_reset_for_tests();
  open(0, 0x01);
  EXPECT_EQ(sel->m_pBxx, nullptr);
  frame();
  frame(CIRCLE);
  EXPECT_EQ(sel->m_nState, 3);
  sel->m_nState = 9;
  rg_report_reset_for_tests();
  frame();
  EXPECT_STREQ(rg_report_last(), "unknown select mode 9");
  zt_cd::disc(zt::robot_select_files());
}

}  // namespace
