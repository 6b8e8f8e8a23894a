// The selection screen over the fixture's picture pack and lists, with
// scripted pads at 1/30 s: the robot page's cursor and its memory, the page
// slide, the weapon page's tabs and confirmation window, and its sounds.
#include "game1/robot/rg_select_vave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/camera.h"
#include "game1/engine/cd.h"
#include "game1/engine/cd_fixture.h"
#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_equip_type.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_piclist.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_select_robot.h"
#include "game1/robot/rg_select_subcon.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/rg_weapon_db.h"
#include "game1/stage/resource.h"
#include "support/console_memory.h"
#include "support/game1_sounds.h"
#include "support/nml_pixels.h"
#include "support/robot_files.h"
#include "tests/game1/actors/actor_rig.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

constexpr f32 kDt = 1.0f / 30;
// Bits of the pad's button word, or-ed for several buttons in one frame. The tabs test also passes
// 0x1 and 0x2 as numbers: they choose tab 0 and tab 1 as L1 and R1 do.
enum : u16 { UP = 0x1000, RIGHT = 0x2000, DOWN = 0x4000, LEFT = 0x8000, CIRCLE = 0x20, CROSS = 0x40, L1 = 0x4, R1 = 0x8 };
enum : s32 { OK = 1, CANCEL = 2, CURSOR = 3, NG = 5 };

class RgSelectVAVETest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(zt::robot_select_files()); }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    RobotHeaps::SetUp();
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), data_, sizeof data_);
    memset(PadData, 0, sizeof PadData);
    zt::system_sounds_start();
  }
  // The screen is disposed while its heaps and the sounds are still up. The heap list is looked at
  // last, when an entry still in it was not given back.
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
    // Takes out whatever the opening sounded, so the first frame() returns only its own sounds.
    zt::system_sounds();
  }
  // One frame with these buttons newly pressed on the player's pad; its sounds.
  std::vector<s32> frame(u16 buttons = 0, u16 held = 0, int pad = 0) {
    sPadButtons &w = PadData[pad].word1;
    // pressed and repeat get the new buttons alone, held those of `held` as well; frame(L1, R1) is
    // L1 pressed while R1 is already down. The word is cleared after the frame, so buttons do not
    // carry over into the next.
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
  // The weapon page's list of a slot, as the rules would give it: weapons
  // of these keys, each occupying these mount bits of the slot (fake when asked).
  struct Wep {
    const char *key;
    u32 bits;
    s32 fake = 0;
  };
  void offer(int slot, const std::vector<Wep> &list) {
    // Emptying the entry also puts its cursor back to 0, so tests set nCur after the offer.
    SelWep &w = sel->m_pSelDat->m_inType.m_aWep[slot];
    w = {};
    for (const Wep &x : list) {
      // Records are taken from ess_ one after another and not reused, because the lists hold
      // pointers to them. A test can offer 64 in all; the scrolling test, with 12 + 12 + 7 + 3 =
      // 34, takes the most.
      RgWeaponEss &e = ess_[used_++];
      memset(&e, 0, sizeof e);
      snprintf(e.m_szKey, sizeof e.m_szKey, "%s", x.key);
      InitRgEquip(&e.m_inEquip);
      // The mount's place is its lowest bit: 0x01 | 0x08 gives 0, 0x10 gives 4, 0x40 gives 6. bits
      // must not be 0, for which __builtin_ctz has no defined result.
      RgEquipAddMount(&e.m_inEquip, slot, __builtin_ctz(x.bits), x.bits);
      e.m_inEquip.m_bFake = x.fake;
      w.m_apWep[w.m_uSize++] = &e;
    }
  }
  SelWep &slot(int s) { return sel->m_pSelDat->m_inType.m_aWep[s]; }
  u32 conflict(int s) { return sel->m_pSelDat->m_inType.m_auConfrict[s]; }
  RgWeaponEss ess_[64];
  int used_ = 0;
  RgSelectVAVE *sel = nullptr;
  alignas(16) static inline u8 normal_[512 * 1024];
  alignas(16) static inline u8 data_[512 * 1024];
};

TEST_F(RgSelectVAVETest, TheRememberedRobotIsUnderTheCursorFromTheFirstFrameOrTheExitWhenRefused) {
  struct Case {
    // Characters do not stand in number order on the page: positions 0 to 5 hold 0, 4, 2, 5, 3 and
    // 1, and 6 is the exit. So character 4 restores to position 1, and character 3 under mask
    // 0x01, whose bit 3 is clear, to the exit with character -1. A number outside 0 to 5, like 9,
    // ends there too.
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
    // State 4 lasts from the opening to the first frame, which enters the robot page (state 0) and
    // restores the cursor a second time, now finding the robot.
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
  // Positions 1, 4 and 5 hold refused characters, so down goes 2, 3, 6 and up goes 6, 3, 2, 0.
  // With both directions pressed up wins: 3 becomes 2.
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
  // 256 pixels at 32 a frame take eight frames; the ninth adds no movement and switches to the
  // weapon page. The RIGHT frame itself moves nothing, or the list would begin with -64. DOWN is
  // pressed to show that the slide takes no cursor input.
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

// Tabs 0, 1 and 2 are the slots and 4 the entry that leads back; type 3 is the confirmation
// window, which left and right pass over. Directions step one tab and stop silently at 4. L1, R1
// and both together jump straight to 0, 1 and 2, with the sound even when that tab is already
// active, as in the sixth step. Left on tab 0 changes no tab but starts the slide back, state 2.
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
  // The window is itself a tab type, 3, so opening it overwrites m_nType and the tab to return to
  // has to be remembered apart. The three passes, from 0, 2 and 1, would catch a fixed return tab.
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
  // The first circle opens the window and the screen goes on; only the second one confirms and
  // ends it with 1.
  frame(CIRCLE);
  EXPECT_EQ(RgSelectVAVEIsEnd(sel), 0);
  EXPECT_EQ(frame(CIRCLE), std::vector<s32>{OK});
  EXPECT_EQ(RgSelectVAVEIsEnd(sel), 1);
  // Filled with a pointer that is not null, so the null check proves that each entry was written.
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
  // The empty disc goes in before the screen is created, so its pack is not found and m_pBxx stays
  // null; frames and the slide must do without it.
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

// The rules' weapons as a table: character c's slot s offers the keys
// "C<c>S<s>W<i>" for i below c + 2 (the left arm of character 2 none).
RgWeaponEss g_offer[6][3][8];
u32 g_offer_calls;
// Works with and without a list, like the rules it stands in for: a null list only counts. The
// records are fixed by character, slot and index, so a repeated call writes the same contents to
// the same places and pointers in older lists stay valid.
u32 offer_table(const RgWeaponEss **list, s32 chr, s32 slot) {
  ++g_offer_calls;
  if (chr < 0 || chr > 5 || slot < 0 || slot > 2) return 0;
  const u32 n = chr == 2 && slot == 0 ? 0 : (u32)chr + 2;
  for (u32 i = 0; i < n && list; ++i) {
    RgWeaponEss &e = g_offer[chr][slot][i];
    memset(&e, 0, sizeof e);
    snprintf(e.m_szKey, sizeof e.m_szKey, "C%dS%dW%u", (int)chr, (int)slot, (unsigned)i);
    InitRgEquip(&e.m_inEquip);
    // One bit per slot (0x01, 0x08, 0x40), so the offered weapons do not conflict and the cursors
    // stay where the test puts them.
    RgEquipAddMount(&e.m_inEquip, slot, slot * 3, 1u << (slot * 3));
    list[i] = &e;
  }
  return n;
}

TEST_F(RgSelectVAVETest, TheWeaponCursorsRestoreTheRememberedNamesAndFollowTheRobotCursor) {
  rg_select_vave_offer_for_tests(offer_table);
  sel = CreateRgSelectVAVE();
  RgSelectVAVEData d;
  InitRgSelectVAVEData(&d);
  d.m_nChar = 4;
  d.m_uPlayable = 0x3F;
  // Memory is kept by name, not by index: C4S0W3 is found as entry 3 of character 4's six left
  // weapons, and a name that no entry has falls to 0.
  snprintf(d.m_aaszWeapon[4][0], 32, "C4S0W3");
  snprintf(d.m_aaszWeapon[4][1], 32, "NOSUCH");  // unknown: cursor 0
  snprintf(d.m_aaszWeapon[4][2], 32, "C4S2W5");
  snprintf(d.m_aaszWeapon[1][2], 32, "C1S2W2");
  RgSelectVAVESetSelectData(sel, &d);
  frame();  // the robot page entered: the remembered robot
  ASSERT_EQ(RgSelectVAVEGetCharacter(sel), 4);
  frame();  // its first frame: the robot's lists and their cursors
  const SelType &t = sel->m_pSelDat->m_inType;
  EXPECT_EQ(t.m_eChar, 4);
  EXPECT_EQ(t.m_aWep[0].m_uSize, 6u);
  EXPECT_EQ(t.m_aWep[0].nCur, 3);
  EXPECT_EQ(t.m_aWep[1].nCur, 0);
  EXPECT_EQ(t.m_aWep[2].nCur, 5);
  struct Step {
    u16 buttons;
    s32 chr;
    u32 sizes[3];
    s32 curs[3];
  } steps[] = {
      {UP, 0, {2, 2, 2}, {0, 0, 0}},     // nothing remembered for character 0
      {DOWN, 4, {6, 6, 6}, {3, 0, 5}},   // back: restored again
      {DOWN, 2, {0, 4, 4}, {0, 0, 0}},   // an empty list
      {DOWN, 5, {7, 7, 7}, {0, 0, 0}},
      {DOWN, 3, {5, 5, 5}, {0, 0, 0}},
      {DOWN, 1, {3, 3, 3}, {0, 0, 2}},
      {DOWN, -1, {0, 0, 0}, {0, 0, 0}},  // the exit: no lists
  };
  // The cursor visits characters 0, 4, 2, 5, 3, 1 and the exit, each character with its number + 2
  // weapons a slot, save for character 2's empty left arm. Coming back to character 4 restores 3
  // and 5 again, so passing over character 0 has not touched its names.
  for (const Step &st : steps) {
    frame(st.buttons);
    EXPECT_EQ(RgSelectVAVEGetCharacter(sel), st.chr);
    EXPECT_EQ(t.m_eChar, st.chr) << "the lists rebuilt in the same frame";
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(t.m_aWep[k].m_uSize, st.sizes[k]) << st.chr << " slot " << k;
      EXPECT_EQ(t.m_aWep[k].nCur, st.curs[k]) << st.chr << " slot " << k;
    }
  }
  // Character 2 on the weapon page: its empty left list saves an empty name.
  frame(UP);
  frame(UP);
  frame(UP);
  frame(UP);
  // Four steps up from the exit at 6 go over 5, 4 and 3 to position 2, character 2.
  ASSERT_EQ(RgSelectVAVEGetCharacter(sel), 2);
  to_weapon_page();
  frame(DOWN);  // on the empty list: nothing moves
  frame(R1);
  frame(DOWN);
  EXPECT_EQ(t.m_aWep[1].nCur, 1);
  RgSelectVAVEData back;
  RgSelectVAVEGetSelectData(sel, &back);
  EXPECT_STREQ(back.m_aaszWeapon[2][0], "");
  EXPECT_STREQ(back.m_aaszWeapon[2][1], "C2S1W1");
  EXPECT_STREQ(back.m_aaszWeapon[4][0], "C4S0W3") << "other robots' memory kept";
  EXPECT_STREQ(back.m_aaszWeapon[4][1], "NOSUCH") << "a robot only passed over keeps its memory";
  frame(CROSS);  // back to the robot page: the weapon choice is kept
  for (int i = 0; i < 9; ++i) frame();
  // The trip to character 4 and back rebuilds character 2's lists, so the 1 below has to come from
  // its remembered name.
  frame(UP);
  frame(DOWN);
  EXPECT_EQ(t.m_aWep[1].nCur, 1);
  rg_select_vave_offer_for_tests(nullptr);
}

TEST_F(RgSelectVAVETest, NoListHoldsMoreThanItsLimit) {
  // Static, so that the function below can reach them without a capture and the pointers the
  // screen keeps hold until TearDown.
  static RgWeaponEss many[200];
  rg_select_vave_offer_for_tests([](const RgWeaponEss **list, s32, s32) -> u32 {
    for (u32 i = 0; i < 200 && list; ++i) {
      snprintf(many[i].m_szKey, sizeof many[i].m_szKey, "W%u", (unsigned)i);
      list[i] = &many[i];
    }
    return 200;
  });
  open(0, 0x01);
  rg_report_reset_for_tests();
  // The first frame enters the page, the second builds the lists: entries 0 to 127 are kept of the
  // 200 offered, and the excess is reported.
  frame();
  frame();
  EXPECT_EQ(sel->m_pSelDat->m_inType.m_aWep[0].m_uSize, (u32)WEP_MAX);
  EXPECT_EQ(sel->m_pSelDat->m_inType.m_aWep[0].m_apWep[127], &many[127]) << "the first 128 in order";
  EXPECT_STREQ(rg_report_last(), "uSize <= WEP_MAX");
  rg_select_vave_offer_for_tests(nullptr);
}

// Through the selection rules over the weapon database read from the disc:
// a player is offered a robot's weapons by slot, the owned or default ones
// only until story progress is ignored.
class RgSelectVAVERules : public RgSelectVAVETest {
 protected:
  static void SetUpTestSuite() {
    std::vector<zt::ArcFile> f = zt::robot_select_files();
    f.push_back(zt::robot_file("rg_weapon.info",
                               "shottype GUNL equip oxx-xx-xxx default\n"
                               "shottype BOTH equip oxx-xx-xxo default name Twin@gun\n"
                               "shottype LOCKED equip oxx-xx-xxx\n"
                               "shottype VXONLY equip oxx-xx-xxx use vx02 . default\n"
                               "shottype GUNR equip xxx-xx-xxo default\n"
                               "shottype PACK equip xxx-oo-xxx default\n"));
    disc_ = zt_cd::disc_image(f);
  }
  void SetUp() override {
    RgSelectVAVETest::SetUp();
    if (RgReadText *r = CreateRgReadText("rg_weapon.info")) {
      RgWeaponDBRead(InstanceOfRgWeaponDB(), r);
      DisposeRgReadText(r);
    }
    ASSERT_EQ(RgWeaponDBGetSize(InstanceOfRgWeaponDB()), 6);
  }
  void TearDown() override {
    RgSelectVAVETest::TearDown();
  }
  std::string keys(int s) {
    std::string out;
    const SelWep &w = slot(s);
    for (u32 i = 0; i < w.m_uSize; ++i) out += std::string(i ? " " : "") + w.m_apWep[i]->m_szKey;
    return out;
  }
};

TEST_F(RgSelectVAVERules, TheListsHoldTheRobotsWeaponsByTheRules) {
  // The pass without ignoring has to come first, as nothing in the loop takes the ignoring back.
  for (int ignore : {0, 1}) {
    if (ignore) RgSelectIgnoreEventFlag();
    sel = CreateRgSelectVAVE();
    RgSelectVAVEData d;
    InitRgSelectVAVEData(&d);
    d.m_uPlayable = 0x05;  // characters 0 and 2
    snprintf(d.m_aaszWeapon[0][0], 32, "BOTH");
    RgSelectVAVESetSelectData(sel, &d);
    frame();
    frame();
    ASSERT_EQ(RgSelectVAVEGetCharacter(sel), 0);
    // LOCKED is no default weapon, so it shows up only with the ignoring. VXONLY is missing here
    // in both passes since it names vx02; it turns up for character 2 below. BOTH occupies a place
    // on each arm and so stands in both arms' lists.
    EXPECT_EQ(keys(0), ignore ? "GUNL BOTH LOCKED" : "GUNL BOTH") << "database order";
    EXPECT_EQ(keys(1), "BOTH GUNR");
    EXPECT_EQ(keys(2), "PACK");
    EXPECT_EQ(slot(0).nCur, 1) << "the remembered weapon";
    frame(DOWN);
    ASSERT_EQ(RgSelectVAVEGetCharacter(sel), 2);
    EXPECT_EQ(keys(0), ignore ? "GUNL BOTH LOCKED VXONLY" : "GUNL BOTH VXONLY");
    DisposeRgSelectVAVE(sel);
    sel = nullptr;
  }
}

// On the weapon page the lists are those built when the page was entered;
// the tests give their own.
TEST_F(RgSelectVAVETest, TheWeaponListKeepsItsCursorInRowsTwoToFourAndShortListsNeverScroll) {
  open(0, 0x01);
  frame();
  to_weapon_page();
  // Seven rows show at a time. With 12 entries the top ranges from 0 to 5: going down it stays 0
  // until the cursor leaves row 4, so cursor 5 gives top 1 and cursor 9 top 5; going up it stays 5
  // until the cursor leaves row 2, so cursor 6 gives top 4 and cursor 2 top 0. Seven entries or
  // fewer fit, and the top stays 0.
  struct Case {
    int size;
    std::vector<u16> moves;
    std::vector<s32> tops;  // the scroll top after each move
  } cases[] = {
      {12, {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN},
       {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5}},
      {12, {UP, UP, UP, UP, UP, UP, UP, UP, UP, UP, UP, UP}, {5, 5, 5, 5, 4, 3, 2, 1, 0, 0, 0, 0}},
      {7, {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN}, {0, 0, 0, 0, 0, 0, 0}},
      {3, {DOWN, DOWN, DOWN, UP}, {0, 0, 0, 0}},
  };
  const char *keys[12] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "B0", "B1"};
  for (const Case &c : cases) {
    std::vector<Wep> list;
    for (int i = 0; i < c.size; ++i) list.push_back({keys[i], 1u << 0});
    offer(0, list);
    // Upward cases start on the last entry. The frame after it lets the display set its top for
    // this list and cursor before the first move is checked.
    slot(0).nCur = c.moves[0] == UP ? c.size - 1 : 0;
    frame();
    for (size_t i = 0; i < c.moves.size(); ++i) {
      const s32 before = slot(0).nCur;
      const std::vector<s32> sounds = frame(c.moves[i]);
      EXPECT_EQ(sounds.empty(), before == slot(0).nCur) << "a move sounds, a stop is silent";
      EXPECT_EQ(sel->m_pDisp->m_nTop, c.tops[i]) << c.size << " move " << i;
      const s32 row = slot(0).nCur - sel->m_pDisp->m_nTop;
      if (c.size > 7 && slot(0).nCur >= 2 && slot(0).nCur <= c.size - 3) {
        EXPECT_GE(row, 2) << i;
        EXPECT_LE(row, 4) << i;
      }
    }
  }
  EXPECT_EQ(type(), 0) << "up and down never leave the tab";
}

TEST_F(RgSelectVAVETest, CircleOnAConflictingTabResetsTheNamedSlotsWithTheNGSound) {
  open(0, 0x01);
  frame();
  to_weapon_page();
  offer(0, {{"GUN", 0x01}, {"BIGGUN", 0x01 | 0x08}});  // the second reaches the right hand
  offer(1, {{"SHIELD", 0x10}, {"SWORD", 0x08}});
  offer(2, {{"PACK", 0x40}, {"FAKE", 0x40, 1}});
  // Set by hand, so the frame below is needed to compute the conflicts. BIGGUN (0x09) and SWORD
  // (0x08) share bit 3. A slot's mask names its partners with bit k for slot k: 0x2 at slot 0
  // means the right arm, 0x1 at slot 1 the left, and FAKE's 0x4 at slot 2 is the slot itself.
  slot(0).nCur = 1;
  slot(1).nCur = 1;
  slot(2).nCur = 1;
  frame();
  EXPECT_EQ(conflict(0), 0x2u) << "with the right arm's";
  EXPECT_EQ(conflict(1), 0x1u);
  EXPECT_EQ(conflict(2), 0x4u) << "a fake weapon conflicts with itself";
  // Circle puts the slots named in the active tab's mask back to entry 0. Here that is slot 1
  // alone: SHIELD (0x10) shares no bit with BIGGUN, so both masks clear and BIGGUN stays chosen.
  EXPECT_EQ(frame(CIRCLE), std::vector<s32>{NG});
  EXPECT_EQ(type(), 0) << "the page does not advance";
  EXPECT_EQ(slot(0).nCur, 1) << "only the named slots";
  EXPECT_EQ(slot(1).nCur, 0);
  EXPECT_EQ(conflict(0), 0u);
  EXPECT_EQ(conflict(1), 0u);
  frame(L1, R1);
  ASSERT_EQ(type(), 2);
  EXPECT_EQ(frame(CIRCLE), std::vector<s32>{NG});
  EXPECT_EQ(slot(2).nCur, 0) << "the fake one gives way to the first";
  EXPECT_EQ(frame(CIRCLE), std::vector<s32>{OK});
  EXPECT_EQ(type(), 3);
  EXPECT_EQ(frame(CIRCLE), std::vector<s32>{OK});
  const RgWeaponEss *w[3];
  EXPECT_EQ(RgSelectVAVEGetCollectData(sel, w), 0);
  EXPECT_STREQ(w[0]->m_szKey, "BIGGUN");
  EXPECT_STREQ(w[1]->m_szKey, "SHIELD");
  EXPECT_STREQ(w[2]->m_szKey, "PACK");
  RgSelectVAVEData back;
  RgSelectVAVEGetSelectData(sel, &back);
  EXPECT_STREQ(back.m_aaszWeapon[0][0], "BIGGUN");
  EXPECT_STREQ(back.m_aaszWeapon[0][1], "SHIELD");
  EXPECT_STREQ(back.m_aaszWeapon[0][2], "PACK");
}

TEST_F(RgSelectVAVETest, AConfirmationDeliversTheFirstEntryForASlotStillInConflict) {
  open(0, 0x01);
  frame();
  to_weapon_page();
  offer(0, {{"GUN", 0x01}, {"BIGGUN", 0x01 | 0x08}});
  offer(1, {{"SHIELD", 0x10}, {"SWORD", 0x08}});
  offer(2, {{"PACK", 0x40}});
  slot(0).nCur = 1;
  slot(1).nCur = 1;
  frame(L1, R1);  // the back tab has no conflict
  // Only the active tab's mask holds the window back, so the arms' conflict passes from the back
  // tab and is settled on delivery.
  EXPECT_EQ(frame(CIRCLE), std::vector<s32>{OK});
  ASSERT_EQ(type(), 3);
  frame(CIRCLE);
  ASSERT_EQ(RgSelectVAVEIsEnd(sel), 1);
  const RgWeaponEss *w[3];
  // Bit k of the result says that slot k got its first entry instead of the chosen one: GUN for
  // BIGGUN and SHIELD for SWORD. The back's PACK stays, hence 0x3 and not 0x7.
  EXPECT_EQ(RgSelectVAVEGetWeapon(sel, w), 0x3u) << "both arms replaced";
  EXPECT_STREQ(w[0]->m_szKey, "GUN");
  EXPECT_STREQ(w[1]->m_szKey, "SHIELD");
  EXPECT_STREQ(w[2]->m_szKey, "PACK");
  const RgWeaponEss *collected[3] = {};
  EXPECT_EQ(RgSelectVAVEGetCollectData(sel, collected), 0) << "the robot, with the same weapons";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(collected[i], w[i]) << "slot " << i;
}

// The texts a frame queues on the engine's font, as one string.
std::string queued_texts(RgSelectVAVE *sel, u16 buttons = 0) {
  // After the reset, what lies between the write position before and after the frame is this
  // frame's text. The string is built with an explicit length, so a zero byte among the texts
  // would not cut it short.
  zgl_font_reset_for_tests();
  const u8 *from = FS.write;
  PadData[0].word1.pressed = PadData[0].word1.repeat = PadData[0].word1.held = buttons;
  RgSelectVAVEPassTime(sel, kDt);
  RgSelectVAVEDisp(sel);
  RgDrawJob(InstanceOfRgDraw());
  PadData[0].word1 = {};
  return from && FS.write > from ? std::string((const char *)from, (size_t)(FS.write - from)) : std::string();
}

TEST_F(RgSelectVAVETest, TheHelpLineNamesTheWeaponOrWhyItCannotBeTaken) {
  zglPacketInit();
  open(0, 0x01);
  frame();
  to_weapon_page();
  offer(0, {{"GUN", 0x01}, {"BIGGUN", 0x01 | 0x08}, {"DUMMY", 0x01, 1}});
  offer(1, {{"SWORD", 0x08}});
  offer(2, {{"PACK", 0x40}});
  snprintf(ess_[0].m_szName, sizeof ess_[0].m_szName, "Hand gun");  // the others show their keys
  struct Case {
    s32 cur;
    const char *help;
  } cases[] = {{0, "Hand gun"}, {1, "Cannot equip together"}, {2, "Cannot equip for battle"}};
  for (const Case &c : cases) {
    slot(0).nCur = c.cur;
    const std::string t = queued_texts(sel);
    EXPECT_NE(t.find(c.help), std::string::npos) << c.cur;
    EXPECT_EQ(t.find("Confirm"), std::string::npos);
  }
  slot(0).nCur = 1;
  queued_texts(sel, L1 | R1);  // the back tab, free of conflict
  ASSERT_EQ(type(), 2);
  queued_texts(sel, CIRCLE);
  ASSERT_EQ(type(), 3);
  // Read in a frame after the one that opened the window. Slot 0 is still on BIGGUN, which
  // conflicts with SWORD, so the window lists the first entry under its name, Hand gun. SWORD is
  // the only right weapon and therefore its own replacement.
  const std::string w = queued_texts(sel);
  for (const char *want : {"Confirm", "Cancel", "\xa3\xcc", "\xa3\xd2", "\xa3\xcc\xa3\xd2", "Hand gun", "SWORD", "PACK"})
    EXPECT_NE(w.find(want), std::string::npos) << want;
  EXPECT_EQ(w.find("BIGGUN"), std::string::npos) << "the slot in conflict delivers its first";
  zgl_font_reset_for_tests();
}

// ---- Through the software GS: the fixture pack's pictures at their places.

class RgSelectVAVEPixels : public testing::Test {
 protected:
  // A range of console memory, unlike the static areas of RgSelectVAVETest: this disc has the
  // robot's files, so the preview does build an actor from buffers in this heap.
  static constexpr u32 kDataHeapAt = 0x01100000u, kDataHeapSize = 0x00F00000u;
  // The screen's pack and lists, and the preview's robot (character 0) and floor.
  static void SetUpTestSuite() {
    std::vector<zt::ArcFile> f = zt::robot_select_files();
    for (const zt::ArcFile &a : zt::robot_actor_files()) f.push_back(a);
    f.push_back(zt::robot_floor_file());
    disc_ = zt_cd::disc_image(f);
  }
  static inline std::string disc_;
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    zt_cd::boot_cd(disc_);
    ASSERT_NE(zt::nml_pixels_reset(), nullptr);
    GameResourceInit((s32)ar::ARENA_AT, (s32)ar::ARENA_BYTES);
    ACT_init();
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    zrg_filesys_reset();
    RgSingletonIDClear();
    memset(PadData, 0, sizeof PadData);
    ASSERT_NE(RgDrawGetStudio(InstanceOfRgDraw(), 0), nullptr);
    sel = CreateRgSelectVAVE();
    ASSERT_NE(sel, nullptr);
    ASSERT_NE(sel->m_pBxx, nullptr);
    RgSelectVAVEData d;
    InitRgSelectVAVEData(&d);
    d.m_nChar = 0;
    d.m_uPlayable = 0x37;  // all but character 3 (position 4)
    RgSelectVAVESetSelectData(sel, &d);
    RgSelectVAVESetMode(sel, 0);
  }
  void TearDown() override {
    DisposeRgSelectVAVE(sel);
    RgSingletonDispose();
    memset(PadData, 0, sizeof PadData);
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr);
  }
  // One frame; with `disc` the disc's step runs too (the preview's reads
  // finish). The engine camera takes the screen's view as the engine's frame
  // moves it.
  void frame(u16 buttons = 0, u16 held = 0, bool disc = false) {
    sPadButtons &w = PadData[0].word1;
    w.pressed = w.repeat = buttons;
    w.held = (u16)(buttons | held);
    RgSelectVAVEPassTime(sel, kDt);
    RgSelectVAVEDisp(sel);
    zglCameraMove(zglStudioSelectGetActiveCamera(0));
    RgDrawJob(InstanceOfRgDraw());
    zt::nml_pixels_step();
    if (disc) zgl_cd_turn();
    w = {};
  }
  // The mean x of the red pixels (the preview robot's hand) right of the
  // robot list's marks, in the band where the robot stands; -1 for none.
  int red_x() {
    // Samples every second column on every third line and averages what it finds, so the result is
    // a rough place, good for a range and not for an exact x.
    int n = 0, sum = 0;
    for (u32 y = 150; y < 300; y += 3)
      for (u32 x = 200; x < zt::NML_PIXELS_W; x += 2) {
        const u32 p = px(x, y);
        if ((p & 0xFF) >= 0x40 && ((p >> 8) & 0xFF) < 0x20 && (p >> 16) < 0x20) ++n, sum += (int)x;
      }
    return n ? sum / n : -1;
  }
  u32 px(u32 x, u32 y) { return zt::nml_screen_pixel(sRender.draw_page, x, y); }
  // A pixel of this colour class: its channels (B, G, R) each at least `on`
  // where the colour has them and below 0x20 where it has none.
  ::testing::AssertionResult is(u32 x, u32 y, u32 colour, u32 on = 0xC0, u32 below = 0x100) {
    const u32 p = px(x, y);
    for (int k = 0; k < 3; ++k) {
      // A wanted channel must lie from `on` up to but not including `below`, an unwanted one under
      // 0x20. kBluePx with 0x20 and 0x80 thus takes a blue from 0x20 to 0x7F without red or green,
      // and colour 0 asks for black or nearly so.
      const u32 c = (p >> (8 * k)) & 0xFF, want = (colour >> (8 * k)) & 0xFF;
      if (want ? (c < on || c >= below) : c >= 0x20)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << std::hex << p << ", not like "
                                             << colour;
    }
    return ::testing::AssertionSuccess();
  }
  RgSelectVAVE *sel = nullptr;
  alignas(16) static inline u8 normal_[512 * 1024];
};

constexpr u32 kWhitePx = 0xFFFFFF, kRedPx = 0x0000FF, kBluePx = 0xFF0000, kGreenPx = 0x00FF00, kYellowPx = 0x00FFFF,
              kCyanPx = 0xFFFF00, kMagentaPx = 0xFF00FF;

TEST_F(RgSelectVAVEPixels, TheRobotPageShowsTheEntriesTheirMarksAndTheCursor) {
  frame();
  frame(DOWN);  // position 1 (character 4)
  ASSERT_EQ(RgSelectVAVEGetCharacter(sel), 4);
  // Rows start at y = 80 and are 40 apart, the exit being row 6; 12 more goes inside the row. That
  // gives 132, 92, 252 and 332.
  const u32 row1 = 80 + 40 + 12, row0 = 80 + 12, row4 = 80 + 160 + 12, exit = 80 + 240 + 12;
  EXPECT_TRUE(is(145, row1, kRedPx)) << "the lit mark under the cursor";
  EXPECT_TRUE(is(80, row1, kWhitePx)) << "its plate bright";
  EXPECT_TRUE(is(145, row0, kBluePx, 0x20, 0x80)) << "a dim mark elsewhere";
  EXPECT_TRUE(is(80, row0, kWhitePx, 0x20, 0xA0)) << "a dark plate";
  EXPECT_TRUE(is(145, row4, kWhitePx, 0x60, 0xA0)) << "the refused mark, grey";
  EXPECT_TRUE(is(165, row4, kWhitePx, 0x10, 0x40)) << "and its second, dark";
  EXPECT_TRUE(is(20, row4, 0)) << "no face for a refused robot";
  EXPECT_TRUE(is(80, exit, kWhitePx, 0x20, 0xA0)) << "the exit dark";
  EXPECT_TRUE(is(67, 62, kGreenPx)) << "a robot above the cursor: the up arrow";
  EXPECT_TRUE(is(67, 366, kGreenPx)) << "and below it";
  // The colour comes out at about twice its values: 51, 124 and 62 become 102, 248 and 124. The
  // mask keeps the top three bits of each channel, 0x60, 0xE0 and 0x60, so small rounding
  // differences do not matter.
  EXPECT_EQ(px(10, 50) & 0xE0E0E0, 0x60E060u) << "the first player's frame in its colour (51, 124, 62)";
  EXPECT_TRUE(is(220, 12, kWhitePx)) << "the page title";
  EXPECT_TRUE(is(320, 170, 0)) << "no weapon list on the robot page";
  frame(UP);
  EXPECT_TRUE(is(67, 62, 0)) << "nothing above the top robot";
  EXPECT_TRUE(is(145, row0, kRedPx));
  // From position 0 five presses are enough, 1, 2, 3, 5 and 6, as 4 is refused; the sixth finds
  // the cursor at the exit and changes nothing.
  for (int i = 0; i < 6; ++i) frame(DOWN);
  ASSERT_EQ(RgSelectVAVEGetCharacter(sel), -1);
  EXPECT_TRUE(is(80, exit, kWhitePx)) << "the exit lit";
  EXPECT_TRUE(is(67, 366, 0)) << "nothing below the exit";
}

TEST_F(RgSelectVAVEPixels, TheWeaponPageShowsTabsListCursorArrowsAndTheWindow) {
  frame();
  frame(CIRCLE);
  for (int i = 0; i < 9; ++i) frame();
  ASSERT_EQ(sel->m_nState, 1);
  // Weapons of their own for the left arm: one bad (fake).
  static RgWeaponEss ess[9];
  SelWep &w = sel->m_pSelDat->m_inType.m_aWep[0];
  w = {};
  const char *keys[9] = {"AAAA", "BBBB", "CCCC", "DDDD", "EEEE", "FFFF", "GGGG", "HHHH", "IIII"};
  for (int i = 0; i < 9; ++i) {
    memset(&ess[i], 0, sizeof ess[i]);
    snprintf(ess[i].m_szKey, sizeof ess[i].m_szKey, "%s", keys[i]);
    InitRgEquip(&ess[i].m_inEquip);
    RgEquipAddMount(&ess[i].m_inEquip, 0, 0, 1);
    ess[i].m_inEquip.m_bFake = i == 2;
    w.m_apWep[w.m_uSize++] = &ess[i];
  }
  w.nCur = 1;
  frame();
  // The list sits at x = 568 and the finished slide takes 256 off, which leaves 312. Rows are 23
  // apart, so an eighth would begin at 168 + 161 = 329, where the check finds black.
  const u32 x = 568 - 256, y = 168;
  EXPECT_TRUE(is(310, 108, kWhitePx)) << "the active tab lit";
  EXPECT_TRUE(is(370, 108, kWhitePx, 0x20, 0xA0)) << "the others dark";
  EXPECT_TRUE(is(x + 4, y + 5, kWhitePx, 0x60, 0xC0)) << "row 0 dim";
  EXPECT_TRUE(is(x + 4, y + 23 + 5, kWhitePx)) << "the cursor row bright";
  EXPECT_TRUE(is(x - 5, y + 23 - 4, kYellowPx)) << "its frame";
  EXPECT_TRUE(is(x + 4, y + 46 + 5, kRedPx, 0x60, 0xC0)) << "a weapon that conflicts, dim red";
  EXPECT_TRUE(is(x + 4, y + 23 * 7 + 5, 0)) << "seven rows only";
  EXPECT_TRUE(is(x + 115, y + 58 + 8, kGreenPx)) << "the up arrow: the cursor is below the top row";
  EXPECT_TRUE(is(x + 115, y + 102 + 8, kGreenPx)) << "the down arrow";
  EXPECT_TRUE(is(262, 110, kGreenPx)) << "the left arrow";
  EXPECT_TRUE(is(470, 110, kGreenPx)) << "the right arrow";
  EXPECT_TRUE(is(20, 100, 0)) << "the robot entries slid away";
  frame(CIRCLE);
  ASSERT_EQ(sel->m_pSelDat->m_inType.m_nType, 3);
  EXPECT_TRUE(is(170, 147, kCyanPx)) << "the window's top left";
  EXPECT_TRUE(is(186, 180, kCyanPx)) << "its right column";
  EXPECT_TRUE(is(460, 280, kMagentaPx)) << "yes";
  EXPECT_TRUE(is(460, 304, kMagentaPx)) << "no";
  EXPECT_TRUE(is(262, 110, 0)) << "no tab arrows over the window";
}

TEST_F(RgSelectVAVEPixels, ThePreviewRobotStandsBesideTheListsOnEachPage) {
  frame();
  ASSERT_EQ(RgSelectVAVEGetCharacter(sel), 0);
  const RgSelectRobotNode &robot = sel->m_pPreview->m_inRobot;
  // Waits for the full fade-in, since the colour thresholds of red_x() need an opaque robot; forty
  // frames bound the wait, and the disc step lets the reads finish.
  for (int i = 0; i < 40 && !(robot.m_pActor && robot.m_pActor->filter[0] >= 1.0f); ++i) frame(0, 0, true);
  ASSERT_NE(robot.m_pActor, nullptr) << "the robot under the cursor was read and built";
  EXPECT_EQ(robot.m_nModelID, 0);
  // Right of the robot list, 10.6 ahead of the eye at (0, 1, 4) and 2.5
  // below it; the fixture's red hand is at the end of an arm stretched
  // about 3.3 further right, beyond the screen's edge.
  const ZglVector &at = robot.m_pActor->position;
  // y is 1 - 2.5 = -1.5 and z is 4 - 10.6 = -6.6; changing the page moves x alone.
  EXPECT_FLOAT_EQ(at.x, 2.4f);
  EXPECT_FLOAT_EQ(at.y, -1.5f);
  EXPECT_FLOAT_EQ(at.z, -6.6f);
  EXPECT_EQ(red_x(), -1) << "the hand out of sight";
  frame(CIRCLE, 0, true);
  for (int i = 0; i < 9; ++i) frame(0, 0, true);
  ASSERT_EQ(sel->m_nState, 1);
  EXPECT_FLOAT_EQ(robot.m_fScreenPos, 1.0f);
  EXPECT_FLOAT_EQ(at.x, -2.4f) << "beside the weapon list";
  EXPECT_FLOAT_EQ(at.z, -6.6f);
  // The hand now right of the centre: the body's place plus the arm.
  const int page1 = red_x();
  // -2.4 plus about 3.3 of arm puts the hand near 0.9, on the screen and right of the middle,
  // where on the robot page it was near 2.4 + 3.3 = 5.7. The range is wide because red_x() gives a
  // rough mean.
  EXPECT_GT(page1, 300);
  EXPECT_LT(page1, 420);
}

}  // namespace
