// The main-menu framework: cursor moves and slides, the menu loads'
// counting, the window textures, and whole visits of MainMenu on the game
// threads with fake pages: set-up, dispatch, the leave, the field's
// restore, a failed load, the card game's end and a port action.
#include "game1/menu/menu_work.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/cardgame/card_data.h"
#include "game1/cardgame/card_game.h"
#include "game1/engine/cd.h"
#include "game1/engine/flags.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/mod_options.h"
#include "game1/stage/resource.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/save_data.h"
#include "platform/console/program.h"
#include "platform/core/program.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/gif_told.h"
#include "support/card_files.h"
#include "support/game1_disc.h"
#include "support/game1_rotation.h"
#include "support/game1_sounds.h"
#include "support/iso.h"
#include "support/nml_rig.h"
#include "support/vif_chain.h"
#include "support/ztx.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/menu_rig.h"

namespace {

// Tests the menu framework at two levels. The first fixture calls the cursor, slide, load-count
// and vibration helpers directly with pad words set by hand. The second runs `MainMenu` itself on
// the rotating game threads, with fake top and item pages that record what they see in `seen` and
// choose the next page; the results are then read from `seen`, the captured log and the list of
// field calls. Reading the played sounds also empties their list, so each check sees only what
// came after the last read.
std::vector<s32> sounds() { return zt::system_sounds(); }

class MenuFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(PadData, 0, sizeof PadData);
    zt::system_sounds_start();
    MenuLoadInit();
  }
  void TearDown() override {
    memset(PadData, 0, sizeof PadData);
    zt::system_sounds_stop();
    MenuLoadInit();
  }
  // Sets only the second button word of pad 0: `repeat` moves a cursor, and `fresh` tells a new
  // press from a held button.
  static void pad(u16 repeat, u16 fresh) {
    PadData[0].word2.repeat = repeat;
    PadData[0].word2.pressed = fresh;
  }
};

TEST_F(MenuFrame, SelectMoveWrapsOnlyOnAFreshPressOrWhenAsked) {
  constexpr u16 U = ZGL_PAD_UP, D = ZGL_PAD_DOWN, R = ZGL_PAD_RIGHT;
  struct Case {
    s32 row, count, wrap;
    u16 repeat, fresh;
    s32 want;
  };
  // From row 0 of 5, up by repeat alone stays on 0, but a fresh press or a set wrap argument goes
  // round to 4. Up together with right does not move at all.
  const Case cases[] = {
      {0, 5, 0, U, 0, 0},  {0, 5, 0, U, U, 4},     {0, 5, 1, U, 0, 4}, {4, 5, 0, D, D, 0}, {4, 5, 0, D, 0, 4},
      {4, 5, 1, D, 0, 0},  {2, 5, 0, U, 0, 1},     {2, 5, 0, D, 0, 3}, {2, 5, 0, U | R, U, 2},
      {0, 1, 1, D, D, 0},  {3, 5, 0, R, R, 3},
  };
  for (const Case &c : cases) {
    pad(c.repeat, c.fresh);
    // Drops the sounds of the case before, so the check below counts this move only.
    sounds();
    EXPECT_EQ(MenuSelectMove(c.row, c.count, c.wrap), c.want) << c.row << " of " << c.count << " wrap " << c.wrap;
    // The vector is built from a count and a value: one sound 3 when the row changed, an empty
    // list when it did not.
    EXPECT_EQ(sounds(), std::vector<s32>(c.want != c.row ? 1 : 0, 3));
  }
}

TEST_F(MenuFrame, SelectMoveTwoStepsInTwoColumnsAndWraps) {
  struct Case {
    s32 pos, count;
    u16 repeat;
    s32 want;
  };
  // Up and down move by two, left and right by one: from 2 of 6, down gives 4. Past an end the
  // cursor goes to the very last or first position and not to the same column, so up from 0 gives
  // 5. No fresh press is needed for that.
  const Case cases[] = {
      {0, 6, ZGL_PAD_UP, 5},   {5, 6, ZGL_PAD_DOWN, 0},  {2, 6, ZGL_PAD_DOWN, 4}, {4, 6, ZGL_PAD_UP, 2},
      {3, 6, ZGL_PAD_RIGHT, 4}, {0, 6, ZGL_PAD_LEFT, 5}, {5, 6, ZGL_PAD_RIGHT, 0}, {1, 1, ZGL_PAD_UP, 1},
      {2, 6, ZGL_PAD_UP | ZGL_PAD_LEFT, 2},
  };
  for (const Case &c : cases) {
    pad(c.repeat, 0);
    EXPECT_EQ(MenuSelectMove2(c.pos, c.count, 99), c.want) << c.pos << " of " << c.count;
  }
}

TEST_F(MenuFrame, SlidesReachTheirTargetWithoutPassingIt) {
  EXPECT_EQ(MoveSlide(100, 0, 3.0f), 66) << "100/3 + 1.5 truncated";
  std::vector<s16> path;
  // Each step covers a third of the way left plus 1.5, cut to a whole number: from 66 it is 23.5,
  // so 23, which gives 43. The added 1.5 keeps the last steps at one or more; without it the slide
  // would stall at 2. The size limit ends the loop if that ever happens.
  for (s16 v = 100; v != 0 && path.size() < 50;) path.push_back(v = MoveSlide(v, 0, 3.0f));
  EXPECT_EQ(path, (std::vector<s16>{66, 43, 28, 18, 11, 6, 3, 1, 0}));
  // The distance is 568, and 568 / 5 + 1.5 = 115.1, so the step is 115.
  EXPECT_EQ(MoveSlide(-40, 528, 5.0f), -40 + 115);
  EXPECT_EQ(MoveSlide(7, 7, 3.0f), 7);
  // A divisor of 0, or one that is not a number, lands on the target.
  EXPECT_EQ(MoveSlide(100, 0, 0.0f), 0);
  EXPECT_EQ(MoveSlide(-300, 200, -0.0f), 200);
  EXPECT_EQ(MoveSlide(100, 0, NAN), 0);
  // By the formula an infinite divisor would give a step of 1 and the result 99; it is expected to
  // land on the target like the other unusable divisors.
  EXPECT_EQ(MoveSlide(100, 0, INFINITY), 0);
  EXPECT_EQ(MoveSlide(1, 0, 3.0f), 0) << "a last step onto the target";
  // This slide takes a fixed, signed step and stops at the target: 8 + 4 would be 12, so it gives
  // 10.
  EXPECT_EQ(MoveSlide2(0, 10, 4), 4);
  EXPECT_EQ(MoveSlide2(8, 10, 4), 10);
  EXPECT_EQ(MoveSlide2(10, 0, -3), 7);
}

TEST_F(MenuFrame, ChangeTopLevelClearsThePageStateAndKeepsTheRest) {
  // A fill that is not zero shows which bytes the call cleared and which it left alone.
  memset(&MenuWork, 0x5A, sizeof MenuWork);
  EXPECT_EQ(ChangeTopLevel(MENU_SYSTEM), MENU_SYSTEM);
  EXPECT_EQ(MenuWork.type, MENU_SYSTEM);
  EXPECT_EQ(MenuWork.sub, 0);
  EXPECT_EQ(MenuWork.wait, 0);
  EXPECT_EQ(MenuWork.ch, 0);
  EXPECT_EQ(MenuWork.byte4, 0x5A);
  EXPECT_EQ(MenuWork.top_row, 0x5A);
  for (u8 b : MenuWork.work) ASSERT_EQ(b, 0);
}

TEST_F(MenuFrame, TheLoadCallbackCountsAndAFailureEndsTheWait) {
  static char name[] = "data\\velkard\\menu01.ztx";
  // The event value is 32 bits wide and carries the name's address, so the array must lie where
  // its address survives the cast.
  menuCallback(ZGL_CD_EV_LOOKUP, (s32)(uintptr_t)name);
  // Each start counts one load up, whatever value comes with it: 12 and 3 together make 2. The
  // async event leaves the count alone, and a done takes one off.
  menuCallback(ZGL_CD_EV_START, 12);
  menuCallback(ZGL_CD_EV_START, 3);
  EXPECT_EQ(MenuLoadSync(), 2);
  menuCallback(ZGL_CD_EV_ASYNC, 100);
  menuCallback(ZGL_CD_EV_DONE, 1);
  EXPECT_EQ(MenuLoadSync(), 1);
  EXPECT_EQ(menu_load_failed(), nullptr);
  // A negative result marks a failure, reported under the name from the last lookup. A later retry
  // event does not clear it; only `MenuLoadInit` does.
  menuCallback(ZGL_CD_EV_DONE, -1);
  EXPECT_STREQ(menu_load_failed(), "data\\velkard\\menu01.ztx") << "the failed read is named";
  menuCallback(ZGL_CD_EV_RETRY, 0);
  EXPECT_STREQ(menu_load_failed(), "data\\velkard\\menu01.ztx");
  MenuLoadInit();
  EXPECT_EQ(MenuLoadSync(), 0);
  EXPECT_EQ(menu_load_failed(), nullptr);
  // With a count of 0 there is no load this could finish, so it is taken as a failure instead of
  // letting the count fall below zero.
  menuCallback(ZGL_CD_EV_DONE, 0);
  EXPECT_NE(menu_load_failed(), nullptr) << "a done without its start";
  MenuLoadInit();
}

TEST_F(MenuFrame, VibrationPulsesAndRenderCallbacksAreKeptAside) {
  // Pad 1 gets strength 200 for two frames: the count goes from 2 to 1 to 0, and a third call
  // leaves it at 0.
  MenuBibrationSet(1, 0, 200, 2);
  MenuBibrationMain();
  EXPECT_EQ(PadData[1].vibration[0], 200);
  EXPECT_EQ(MenuBibrationCount, 1);
  MenuBibrationMain();
  MenuBibrationMain();
  EXPECT_EQ(MenuBibrationCount, 0);
  MenuBibrationSet(5, 9, 1, 3);
  MenuBibrationMain();  // no such pad: nothing written
  MenuBibrationInit();
  EXPECT_EQ(MenuBibrationPad + MenuBibrationAct + MenuBibrationSpeed + MenuBibrationCount, 0);

  // The callback table is global, so its real contents are put back before the test goes on.
  ZglRenderCallback saved[MENU_CF_TAIKI];
  memcpy(saved, sRender.callback, sizeof saved);
  // A made-up address that is only compared; no frame is rendered while it is in the table.
  sRender.callback[3] = (ZglRenderCallback)(uintptr_t)0x1234;
  MenuCfTaikiPush();
  EXPECT_EQ(sRender.callback[3], nullptr);
  EXPECT_EQ(MenuCfTaiki[3], (ZglRenderCallback)(uintptr_t)0x1234);
  MenuCfTaikiPop();
  EXPECT_EQ(sRender.callback[3], (ZglRenderCallback)(uintptr_t)0x1234);
  memcpy(sRender.callback, saved, sizeof saved);

  // Textures 0 and 1 share one address, 2 has its own buffer, and numbers outside that range give
  // null.
  EXPECT_EQ(WindowTexAddrGet(0), WindowTexAddrGet(1));
  EXPECT_NE(WindowTexAddrGet(0), nullptr);
  EXPECT_EQ(WindowTexAddrGet(2), (void *)Menu02Tex);
  EXPECT_EQ(WindowTexAddrGet(3), nullptr);
  EXPECT_EQ(WindowTexAddrGet(-1), nullptr);
  u8 *scratch = (u8 *)MenuWorkEndGet();
  EXPECT_EQ(scratch, MenuWorkEndTop);
  EXPECT_EQ(scratch[MENU_WORK_END_BYTES - 1], 0);
}

// ---- Visits on the game threads ----

// The first game's disc with its menu files, menu01 left out or menu02 cut
// short when asked, and the card game's files when asked.
zt::GameDisc menu_disc(bool menu01, bool card = false, bool broken02 = false) {
  zt::GameDisc d = zt::game1_disc();
  std::vector<zt::ArcFile> &f = d.archives[0].second;
  // `erase` makes the iterator invalid, so the loop goes on from the one it returns and steps
  // forward only when nothing was removed.
  for (auto it = f.begin(); it != f.end();) {
    if ((!menu01 && it->path == "velkard/menu01.ztx") || (broken02 && it->path == "velkard/menu02.ztx"))
      it = f.erase(it);
    else
      ++it;
  }
  if (broken02) {
    // Packed data cut short: the read fails when it is unpacked.
    zt::ArcFile cut = zt::arc_packed_file("velkard/menu02.ztx", zt::pattern(40000, zt::MENU02_SEED));
    cut.data.resize(cut.data.size() / 2);
    // The whole file was taken out above, so the archive has one entry of this name: the lookup
    // succeeds and the failure comes only with the read.
    f.push_back(cut);
  }
  if (card)
    for (zt::ArcFile &c : zt::card_files()) f.push_back(std::move(c));
  return d;
}

// What the fake pages saw.
struct Seen {
  int top = 0, item = 0;
  int item_leaves_after = 1;  // the item page's calls before it goes back to the top
  s32 item_result = 0;        // what the item page returns on its first call
  u32 flags_in_page = 0;
  // Starts at a value that is no scenario, so a page that never ran can't match the expected
  // number.
  s32 scenario = -1;
  std::string mapex_text;
  std::string win_head;
};
// Global, like the two settings below, because a page is a plain function without arguments;
// `SetUp` resets them for each visit.
Seen seen;
int top_leaves_after = 1;
u8 top_goes_to = MENU_ITEM;

s32 fake_top() {
  // Counts the call and tests for the first one in a single step. The texts and the texture are
  // copied on that first call, so they prove that the loads were finished before any page ran.
  if (!seen.top++) {
    seen.flags_in_page = GameLoopState.flags;
    seen.scenario = MenuScenarioNo;
    seen.mapex_text = MenuSegmentInfoTextGet(1);
    seen.win_head.assign((const char *)WindowTexAddrGet(0), 16);
  }
  // Compares for equality, so the switch happens on exactly that call; a test that returns to the
  // top page needs another way out.
  if (seen.top == top_leaves_after) ChangeTopLevel(top_goes_to);
  return 0;
}

s32 fake_item() {
  ++seen.item;
  // A result other than 0 is handed back before any page change, which lets a test end the menu
  // from the item page.
  if (seen.item == 1 && seen.item_result) return seen.item_result;
  if (seen.item == seen.item_leaves_after) ChangeTopLevel(MENU_TOP);
  return 0;
}

// Lines of `text` holding `what`, in order.
// The kept picture under a menu darkens by 8 a frame from full colour
// until it is black, and stays black.
TEST(MenuKeptPicture, FadesToBlackAndStaysBlack) {
  ASSERT_TRUE(zt::console_windows());
  zglStudioChange(0);
  MenuBgTaskInit((u8 *)(uintptr_t)0x00400000, 3);
  std::vector<u32> greys;
  for (int frame = 0; frame < 18; ++frame) {
    zglPacketInit();
    ZglPacket *p = zglPacketGetCurrent();
    // Remembers where the packet stood, so only what the background task adds is decoded.
    const u32 *from = p->pk.pos;
    MenuBgTaskMain();
    // The packet has to be closed before it is decoded.
    sceVif1PkTerminate(&p->pk);
    const zt::GifTold told = zt::gif_told(zt::vif_chain_direct(from, p->pk.pos, true));
    ASSERT_EQ(told.prims.size(), 1u) << "the picture, drawn at once";
    const zt::GifVertex &v = told.prims[0].v[0];
    EXPECT_EQ(v.rgba[0], v.rgba[1]);
    EXPECT_EQ(v.rgba[0], v.rgba[2]);
    EXPECT_EQ(v.rgba[3], 128u) << "opaque at every shade";
    greys.push_back(v.rgba[0]);
  }
  MenuBgTaskBreak();
  std::vector<u32> want;
  // The shade is 128 - 8 * frame: 128 on frame 0, 120 on frame 1 and 8 on frame 15. Frame 16
  // reaches 0, and frame 17 shows that it does not go below.
  for (int frame = 0; frame < 18; ++frame) want.push_back(frame < 16 ? 128 - 8 * frame : 0);
  EXPECT_EQ(greys, want);
}

bool in_order(const std::string &text, std::initializer_list<const char *> what) {
  size_t at = 0;
  for (const char *w : what) {
    // Each search starts behind the match before, so a word listed twice has to occur twice.
    const size_t f = text.find(w, at);
    if (f == std::string::npos) return false;
    at = f + strlen(w);
  }
  return true;
}

class MainMenuVisit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    zt_menu::menu_visit_reset();
    zglStudioChange(0);
    seen = Seen{};
    top_leaves_after = 1;
    top_goes_to = MENU_ITEM;
    menu_page_for_tests(MENU_TOP, fake_top);
    menu_page_for_tests(MENU_ITEM, fake_item);
    field_calls_clear_for_tests();
    // This flag is what makes the visit report scenario 150 to the first page.
    zglFlagsSet1(150, 1);
  }
  void TearDown() override {
    // The pages and the requested action are global; left in place they would act on the next
    // test's menu.
    menu_page_for_tests(MENU_TOP, nullptr);
    menu_page_for_tests(MENU_ITEM, nullptr);
    zmodRequestAction(0);
    memset(&SaveData, 0, sizeof SaveData);
    zt::system_sounds_stop();
  }
  void boot(const zt::GameDisc &disc, s32 arena = 0x1000000) {
    zt_cd::boot_cd(zt::game_disc_image(disc));
    // The arena's size is the second number. A test passes a smaller one to leave the menu no
    // room.
    GameResourceInit(0x1000000, arena);
  }
  // MainMenu on the control thread, the CD thread's turn in each render
  // turn, with `pads` choosing pad 0's press by turn; the turns taken.
  int visit(std::function<u16(int)> pads = nullptr, int limit = 600) {
    return zt::rotate([] { MainMenu(); },
                      [pads](int t) {
                        // The menu waits for its loads, so the CD thread needs its turn here or
                        // the visit would run into its limit.
                        zgl_cd_turn();
                        const u16 b = pads ? pads(t) : 0;
                        // The whole button state is written anew each turn, so a button returned
                        // for one turn is a press of one turn and a 0 releases it.
                        PadData[0].word1.held = PadData[0].word1.pressed = PadData[0].word1.repeat = b;
                      },
                      limit);
  }
};

TEST_F(MainMenuVisit, SetsUpDispatchesLeavesOnTypeTwelveAndRestoresTheField) {
  boot(menu_disc(true));
  top_leaves_after = 3;
  top_goes_to = MENU_ITEM;
  seen.item_leaves_after = 2;
  // The top goes to the item page on its third call, which goes back on its
  // second; the second time the top menu leaves through type 12.
  struct Leave {
    // Calls 1 to 3 go to the shared fake, the third switching to the item page. After the item
    // page's two calls the fourth arrives here with the count at 3 and leaves, hence 4 top calls
    // and 2 item calls in the checks.
    static s32 top() {
      if (seen.top >= 3) {
        ++seen.top;
        ChangeTopLevel(MENU_LEAVE);
        return 0;
      }
      return fake_top();
    }
  };
  menu_page_for_tests(MENU_TOP, Leave::top);
  zt::StderrCapture err;
  visit();
  const std::string log = err.take();
  ASSERT_TRUE(zt::rotation().done) << log;
  EXPECT_EQ(seen.top, 4) << log;
  EXPECT_EQ(seen.item, 2);
  EXPECT_NE(seen.flags_in_page & GAME_FLAG_MENU_OPEN, 0u) << "the menu owns the screen";
  EXPECT_EQ(GameLoopState.flags & (GAME_FLAG_MENU_OPEN | GAME_FLAG_RESTORING | GAME_FLAG_LEAVE), 0u);
  EXPECT_EQ(seen.scenario, 150);
  EXPECT_EQ(seen.mapex_text, zt::MAPEX_FIRST_TEXT) << "the loads were done before the first page";
  EXPECT_EQ(seen.win_head, zt::ztx_file(zt::menu_fixture_pack()).substr(0, 16));
  EXPECT_EQ(std::string((const char *)Menu02Tex, 64), zt::pattern(40000, zt::MENU02_SEED).substr(0, 64));
  EXPECT_EQ(MenuWork.type, MENU_END);
  EXPECT_EQ(mini_game_no, 0);
  const std::string calls = field_calls_for_tests();
  EXPECT_TRUE(in_order(calls, {"MenuGameDataPush()", "MenuGameDataPop()"})) << calls;
  // The two pairs of names differ by their underscores, so this search does not match
  // `MenuGameDataPop()`.
  EXPECT_EQ(calls.find("Game_Data_Pop()"), std::string::npos) << calls;
  EXPECT_EQ(log.find("menu: cannot load"), std::string::npos) << log;
  // The field's window texture is back in the window area.
  EXPECT_EQ(std::string((const char *)WindowTexAddrGet(0), 64), zt::cfwin_ztx().data.substr(0, 64));
  EXPECT_EQ(MenuLoadSync(), 0);
}

TEST_F(MainMenuVisit, AMissingMenuTextureReturnsToTheFieldUnopened) {
  boot(menu_disc(false));
  zt::StderrCapture err;
  const int turns = visit();
  const std::string log = err.take();
  ASSERT_TRUE(zt::rotation().done) << log;
  // Far below the limit of 600: the failure ends the wait at once. The field data pushed on entry
  // still has to be popped on this path.
  EXPECT_LE(turns, 10) << log;
  EXPECT_NE(log.find("menu: cannot load data\\velkard\\menu01.ztx"), std::string::npos) << log;
  EXPECT_EQ(seen.top, 0) << "no page ran";
  EXPECT_EQ(GameLoopState.flags & GAME_FLAG_MENU_OPEN, 0u);
  EXPECT_TRUE(in_order(field_calls_for_tests(), {"MenuGameDataPush()", "MenuGameDataPop()"}))
      << field_calls_for_tests();
  EXPECT_EQ(MenuLoadSync(), 0) << "the other loads were cancelled";
}

// Unlike a missing file, this one is found, so the failure comes from reading it; the outcome for
// the field has to be the same.
TEST_F(MainMenuVisit, AReadThatFailsEndsTheWaitAndReturnsToTheField) {
  boot(menu_disc(true, false, true));
  zt::StderrCapture err;
  const int turns = visit();
  const std::string log = err.take();
  ASSERT_TRUE(zt::rotation().done) << log;
  EXPECT_LE(turns, 10) << log;
  EXPECT_NE(log.find("menu: cannot load data\\velkard\\menu02.ztx"), std::string::npos) << log;
  EXPECT_EQ(seen.top, 0);
  EXPECT_EQ(MenuLoadSync(), 0);
  EXPECT_TRUE(in_order(field_calls_for_tests(), {"MenuGameDataPush()", "MenuGameDataPop()"}));
}

TEST_F(MainMenuVisit, AFullArenaRefusesTheMenu) {
  boot(menu_disc(true), 0x200000);
  zt::StderrCapture err;
  // The arena of 0x200000 bytes is too small, and the menu gives up within three turns, without
  // waiting for any load.
  const int turns = visit();
  const std::string log = err.take();
  ASSERT_TRUE(zt::rotation().done) << log;
  EXPECT_LE(turns, 3);
  EXPECT_NE(log.find("menu: the scene arena has no room for the menu"), std::string::npos) << log;
  EXPECT_EQ(seen.top, 0);
  EXPECT_EQ(GameLoopState.flags & GAME_FLAG_MENU_OPEN, 0u);
  EXPECT_TRUE(in_order(field_calls_for_tests(), {"MenuGameDataPush()", "MenuGameDataPop()"}));
}

TEST_F(MainMenuVisit, TheCardGameItemEndsThroughTheSubProgramsPop) {
  boot(menu_disc(true, true));
  seen.item_result = MINI_GAME_CARD;
  // Once the card game's title is still: up to Exit, then confirm.
  int title_at = -1;
  zt::StderrCapture err;
  visit(
      [&title_at](int t) -> u16 {
        // Keeps the first turn on which the card game's overlay runs, its title is up and the fade
        // is over; before that no button is given.
        if (title_at < 0 && pc_ovl_current == 10 && proc_0.gameMode == CARD_MODE_TITLE && proc_0.fadeFrames == 0)
          title_at = t;
        if (title_at < 0) return 0;
        // With the title still on turn 100, up is pressed on turn 102 and circle on turn 106, one
        // turn each and released in between.
        return t == title_at + 2 ? CARD_PAD_UP : t == title_at + 6 ? CARD_PAD_CIRCLE : 0;
      },
      800);
  const std::string log = err.take();
  ASSERT_TRUE(zt::rotation().done) << log;
  EXPECT_EQ(seen.item, 1);
  EXPECT_EQ(mini_game_no, MINI_GAME_CARD);
  EXPECT_TRUE(in_order(log, {"overlay OV10", "cardgame: entry", "cardgame: exit", "overlay OV01"})) << log;
  EXPECT_EQ(pc_ovl_current, 1);
  const std::string calls = field_calls_for_tests();
  EXPECT_TRUE(in_order(calls, {"MenuGameDataPush()", "Game_Data_Push()", "Game_Data_Pop()"})) << calls;
  // The way out through the card game restores the field with the other pop, so the menu's own
  // must not run as well.
  EXPECT_EQ(calls.find("MenuGameDataPop()"), std::string::npos) << calls;
  EXPECT_EQ(GameLoopState.flags & GAME_FLAG_MENU_OPEN, 0u);
}

TEST_F(MainMenuVisit, APortActionLeavesOnlyFromTheTopMenu) {
  boot(menu_disc(true));
  // The action is pending before the first page runs, but the top page's first call already
  // switches to the item page, so the menu stays open until that page returns to the top.
  zmodRequestAction(1);
  top_leaves_after = 1;
  seen.item_leaves_after = 5;
  zt::StderrCapture err;
  visit();
  const std::string log = err.take();
  ASSERT_TRUE(zt::rotation().done) << log;
  EXPECT_EQ(seen.item, 5) << "the item page ran on to its own end";
  EXPECT_EQ(seen.top, 1) << "back on the top menu the action ends the menu at once";
  EXPECT_NE(GameLoopState.flags & GAME_FLAG_LEAVE, 0u) << "the field loop returns";
  // The menu only leaves because of the action; it must not use it up.
  EXPECT_EQ(zmodPendingAction(), 1) << "the field loop takes the action";
  EXPECT_TRUE(in_order(field_calls_for_tests(), {"MenuGameDataPush()", "MenuGameDataPop()"}));
}

}  // namespace
