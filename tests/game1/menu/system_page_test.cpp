// The System page run outside the main menu (MenuSystem2): the option rows
// and their Selection window, the defaults, the vibration test and the
// in-game mod panels it hosts.
#include "game1/menu/system_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/engine/pad.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/mod_options.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "support/game1_sounds.h"
#include "tests/game1/menu/print_fixture.h"

namespace {

// Counts calls of the quit hook. The hook is a plain function without arguments, so the count has
// to be a global, and SetUp clears it for each test.
int quits = 0;
void count_quit() { ++quits; }

// Runs the page through MenuSystem2Init and MenuSystem2 with hand-written pad words. The tests
// follow it through the sSystemWork record and check what it stores in SaveData and the party.
class SystemPage : public zt_menu::PrintListTest {
 protected:
  void SetUp() override {
    PrintListTest::SetUp();
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
    memset(&MenuWork, 0, sizeof MenuWork);
    // Must follow the clear of SaveData, which would otherwise wipe the default options again.
    zmodOptDefaults(&SaveData.modOptions);
    zmod_reset_for_tests(count_quit);
    zmodRequestAction(0);
    quits = 0;
    MenuBibrationInit();
    zt::system_sounds_start();
    // Comes last because the page takes its shown values from SaveData here. A test that changes
    // an option beforehand has to call it again.
    MenuSystem2Init();
  }
  // The records and the quit hook are globals that outlive the fixture, so they are reset for the
  // tests that run next.
  void TearDown() override {
    zt::system_sounds_stop();
    zmod_reset_for_tests(nullptr);
    zmodRequestAction(0);
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
    PrintListTest::TearDown();
  }
  // Views the raw work area of MenuWork as this page's record.
  static sSystemWork &work() { return *(sSystemWork *)MenuWork.work; }
  // Writes the same buttons as held, pressed and repeat into both words of pad 0. The result is
  // the page's own: nonzero while it runs, 0 once it has ended.
  s32 frame(u16 b = 0) {
    for (sPadButtons *w : {&PadData[0].word1, &PadData[0].word2}) w->held = w->pressed = w->repeat = b;
    endPrintInit();
    return MenuSystem2();
  }
  // Frames without input until the current sub-step takes input.
  void settle() {
    // Input is taken only when the wait has run out, the requested sub-step has been entered and
    // flag bit 0 is clear. The limit of 40 frames turns a stuck page into a failed ASSERT.
    for (int i = 0; i < 40 && (work().wait || work().request != work().sub || (work().flags & 1)); ++i) frame();
    ASSERT_EQ(work().wait, 0);
    ASSERT_EQ(work().request, work().sub);
  }
  // One press, then the page settles.
  void press(u16 b) {
    settle();
    frame(b);
    frame();
    settle();
  }
};

TEST_F(SystemPage, TheCursorPassesOverTheHddRow) {
  settle();
  EXPECT_EQ(work().sub, SYS_LIST);
  std::vector<int> rows;
  for (int i = 0; i < 6; ++i) {
    press(ZGL_PAD_DOWN);
    rows.push_back(work().row);
  }
  // Row 5 is skipped in both directions, and the list wraps from 6 to 0 and back.
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 6, 0}));
  press(ZGL_PAD_UP);
  EXPECT_EQ(work().row, 6);
  press(ZGL_PAD_UP);
  EXPECT_EQ(work().row, 4) << "up from Default lands on Monitor Settings";
}

TEST_F(SystemPage, DefaultRestoresEveryOption) {
  SaveData.soundOutput = 0;
  SaveData.cursorKeep = 1;
  SaveData.vibrationOff = 1;
  SaveData.dispX = 7;
  SaveData.dispY = -4;
  PartyDataGet()->radar = 0;
  MenuSystem2Init();
  // The work record holds the position in the Selection window, not the stored value. Sound and
  // radar are stored as 1 for on, which is position 0, so a stored 0 shows as 1.
  EXPECT_EQ(work().sound, 1);
  EXPECT_EQ(work().radar, 1);
  // Five presses reach row 6, as the cursor jumps from 4 over 5.
  for (int i = 0; i < 5; ++i) press(ZGL_PAD_DOWN);
  ASSERT_EQ(work().row, 6);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(work().sub, SYS_DEFAULT);
  EXPECT_EQ(work().select, 0) << "the question opens on Yes";
  // Drops the sounds collected so far, so that the next call returns only the one made by the
  // decision.
  zt::system_sounds();
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(work().sub, SYS_LIST);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{1});
  EXPECT_EQ(SaveData.soundOutput, 1);
  EXPECT_EQ(SaveData.cursorKeep, 0);
  EXPECT_EQ(SaveData.vibrationOff, 0);
  EXPECT_EQ(PartyDataGet()->radar, 1);
  EXPECT_EQ(SaveData.dispX, 0);
  EXPECT_EQ(SaveData.dispY, 0);
  EXPECT_EQ(work().sound + work().cursor + work().vibration + work().radar, 0) << "the shown values follow";
}

TEST_F(SystemPage, VibrationOnBuzzesPadZeroForThirtyTwoFrames) {
  SaveData.vibrationOff = 1;
  MenuSystem2Init();
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(work().sub, SYS_VIBRATION);
  EXPECT_EQ(work().select, 0) << "the Selection opens on its first value";
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(SaveData.vibrationOff, 0);
  EXPECT_EQ(PadData[0].vibration_off, 0);
  EXPECT_EQ(MenuBibrationPad, 0);
  EXPECT_EQ(MenuBibrationAct, 1);
  EXPECT_EQ(MenuBibrationSpeed, 128);
  int buzzing = 0;
  for (int i = 0; i < 40; ++i) {
    // Cleared before each step so that a value left from an earlier frame is not counted again.
    // The 40 steps go past the expected 32, which also shows that the buzz stops.
    memset(PadData[0].vibration, 0, sizeof PadData[0].vibration);
    MenuBibrationMain();
    buzzing += PadData[0].vibration[1] == 128;
  }
  EXPECT_EQ(buzzing, 32);
  // "Off" stores 1 and gives no buzz.
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(SaveData.vibrationOff, 1);
  // The setting reaches the second pad as well, though only pad 0 gives the test buzz.
  EXPECT_EQ(PadData[1].vibration_off, 1);
  EXPECT_EQ(MenuBibrationCount, 0);
}

TEST_F(SystemPage, QuitGameTakesTwoPressesAndCrossCancelsTheFirst) {
  press(ZGL_PAD_SQUARE);
  ASSERT_EQ(work().sub, ZMOD_SUB_SYSTEM);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  EXPECT_EQ(zmod_menu_for_tests().system_row, 2);
  press(ZGL_PAD_CIRCLE);
  EXPECT_TRUE(zmod_menu_for_tests().confirm);
  EXPECT_EQ(quits, 0);
  press(ZGL_PAD_CROSS);
  EXPECT_FALSE(zmod_menu_for_tests().confirm);
  EXPECT_EQ(work().sub, ZMOD_SUB_SYSTEM) << "cross cancels only the confirmation";
  // The cancelled question does not count towards the next one: this press asks again and the
  // following one quits.
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(quits, 1);
}

TEST_F(SystemPage, LoadSaveRequestsTheLoadActionAndEndsThePage) {
  press(ZGL_PAD_SQUARE);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(zmodPendingAction(), 0) << "the first press only asks";
  // Uses frame() and not press(), because press() would settle a page that is now closing. The
  // loop below then runs it until it returns 0.
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(zmodPendingAction(), ZMOD_ACTION_LOAD);
  int frames = 0;
  while (frame() && frames < 60) ++frames;
  EXPECT_LT(frames, 60);
  EXPECT_EQ(work().sub, SYS_DONE);
  EXPECT_EQ(quits, 0);
}

// Left from the first difficulty wraps to the last, 0 to 3. Circle on the next row steps the bonus
// from 0 to 1, and both land directly in SaveData.modOptions.
TEST_F(SystemPage, TheModPanelStepsTheRecordsOptions) {
  press(ZGL_PAD_TRIANGLE);
  ASSERT_EQ(work().sub, ZMOD_SUB_OPTIONS);
  press(ZGL_PAD_LEFT);
  EXPECT_EQ(SaveData.modOptions.difficulty, 3) << "left from Original is Hard";
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(SaveData.modOptions.bonus, 1);
  press(ZGL_PAD_CROSS);
  EXPECT_EQ(work().sub, SYS_LIST);
}

TEST_F(SystemPage, CancelLeavesAfterSixteenFrames) {
  // The opening wait must be over first, or the cross would arrive while the page takes no input.
  settle();
  frame(ZGL_PAD_CROSS);
  int frames = 0;
  while (frame() && frames < 60) ++frames;
  EXPECT_EQ(frames, 16) << "16 frames of 240; the page ends on the next";
  EXPECT_EQ(work().sub, SYS_DONE);
}

}  // namespace
