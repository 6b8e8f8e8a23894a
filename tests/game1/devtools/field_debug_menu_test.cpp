// The field debug menu: page stepping, the action items' values and
// actions, and the switches page with its model check.
#include <gtest/gtest.h>

#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/console_game1.h"
#include "game1/devtools/field_debug_menu.h"
#include "game1/engine/pad.h"
#include "game1/field/lights.h"
#include "game1/stage/model_id.h"
#include "game1/world/game_loop_state.h"
#include "platform/core/program.h"

namespace {

// Feeds GameDebugMenu one scripted frame at a time through pad slot 0 and checks what it leaves in
// GameLoopState and the globals beside it. SetUp puts page, cursor, values and mode at a known
// start, since this state outlives a test. The first frame() with no buttons enters the page,
// which sets debugEntered and loads debugValue; later presses work from there. Rows are reached by
// stepping the cursor, so a new or moved row changes the press counts.
class DebugMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    sGameLoopState &g = GameLoopState;
    g.debugPage = 0;
    g.debugCursor = 0;
    g.debugEntered = 0;
    g.debugValue = 0;
    g.debugFieldScene = g.debugEventScene = 0;
    g.mapNo = 100;
    // The battle test reads this mode back to see that it was saved and restored.
    g.mode = GAME_MODE_DEBUG_MENU;
    g.player = nullptr;
    GameSnapShotNumber = 0;
    GameDiskChangeT10K = 0;
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  }
  void TearDown() override {
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    GameDiskChangeT10K = 0;
    GameLoopState.debugPage = 0;
    GameLoopState.debugEntered = 0;
  }
  // One menu frame: `press` newly pressed (and repeating), `hold` held.
  static void frame(u16 press = 0, u16 hold = 0, u16 release = 0) {
    sPadButtons &b = PadData[0].word1;
    b.pressed = press;
    // A press is reported as pressed, repeat and held together, so one call serves whichever of
    // them a menu row reads.
    b.repeat = press;
    b.held = (u16)(hold | press);
    b.released = release;
    GameDebugMenu();
    // Without this the press would still be there for the next frame; a release is therefore
    // passed explicitly, never implied.
    memset(&b, 0, sizeof b);
  }
};

TEST_F(DebugMenu, L1AndR1WrapOverSixPagesAndAChangeClearsTheEnteredFlag) {
  frame();
  EXPECT_EQ(GameLoopState.debugEntered, 1);
  frame(ZGL_PAD_L1);
  EXPECT_EQ(GameLoopState.debugPage, 5);
  EXPECT_EQ(GameLoopState.debugEntered, 0);
  // This press comes while debugEntered is still 0, so page keys must act even before the new page
  // has had its entering frame.
  frame(ZGL_PAD_R1);
  EXPECT_EQ(GameLoopState.debugPage, 0);
  frame(ZGL_PAD_R1);
  EXPECT_EQ(GameLoopState.debugPage, 1);
}

TEST_F(DebugMenu, TheMapNumberStepsOnlyOverNamedMapsAndWrapsBelowZero) {
  ASSERT_NE(MapGetName(100), nullptr);
  GameLoopState.mapNo = 0;
  frame();
  EXPECT_EQ(GameLoopState.debugValue, 0);
  // Stepping below 0 searches down from the top of the range. The expected map comes from scanning
  // the names, so the test holds when maps are added.
  frame(ZGL_PAD_LEFT);
  s32 highest = -1;
  for (s32 m = 0; m < DEBUG_MENU_MAP_LIMIT; ++m)
    if (MapGetName(m)) highest = m;
  EXPECT_EQ(GameLoopState.debugValue, highest) << "the highest named map below 2000";
  frame(ZGL_PAD_RIGHT, ZGL_PAD_CROSS);
  EXPECT_NE(MapGetName(GameLoopState.debugValue), nullptr);
}

TEST_F(DebugMenu, SceneStepsOf100WithCrossWrapAndTheSnapshotStaysWithinZeroToNine) {
  frame();
  for (int i = 0; i < 3; ++i) frame(ZGL_PAD_UP);  // 0 -> 9 -> 8 -> 7
  ASSERT_EQ(GameLoopState.debugCursor, 7);
  GameLoopState.debugFieldScene = 9950;
  // Scenes wrap at 10000: 9950 + 100 gives 50, and below, 20 - 100 gives 9920. Without CROSS the
  // step is 1.
  frame(ZGL_PAD_RIGHT, ZGL_PAD_CROSS);
  EXPECT_EQ(GameLoopState.debugFieldScene, 50);
  frame(ZGL_PAD_LEFT);
  EXPECT_EQ(GameLoopState.debugFieldScene, 49);
  frame(ZGL_PAD_DOWN);
  GameLoopState.debugEventScene = 20;
  frame(ZGL_PAD_LEFT, ZGL_PAD_CROSS);
  EXPECT_EQ(GameLoopState.debugEventScene, 9920);
  while (GameLoopState.debugCursor != 3) frame(ZGL_PAD_UP);
  // Twelve steps from 0 would reach 12, so ending on 9 shows a clamp where the scenes wrap.
  for (int i = 0; i < 12; ++i) frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(GameSnapShotNumber, 9);
  frame(ZGL_PAD_LEFT, ZGL_PAD_CROSS);
  EXPECT_EQ(GameSnapShotNumber, 0);
  for (int i = 0; i < 3; ++i) frame(ZGL_PAD_LEFT);
  EXPECT_EQ(GameSnapShotNumber, 0);
}

int battles = 0;
// Runs inside GameDebugMenu, the one moment when the battle mode can be seen, as the old mode is
// back once the menu returns.
s32 battle_entry() {
  ++battles;
  EXPECT_EQ(GameLoopState.mode, GAME_MODE_BATTLE);
  return 0;
}

TEST_F(DebugMenu, RunABattleCallsTheBattleBetweenSaveAndRestore) {
  pc_ovl_set_entries(battle_entry, nullptr);
  battles = 0;
  frame();
  frame(ZGL_PAD_DOWN);
  frame(ZGL_PAD_DOWN);
  ASSERT_EQ(GameLoopState.debugCursor, 2);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(battles, 1);
  EXPECT_EQ(GameLoopState.mode, GAME_MODE_DEBUG_MENU) << "the saved mode is back";
  EXPECT_EQ(GameLoopState.debugEntered, 0);
  pc_ovl_set_entries(nullptr, nullptr);
}

TEST_F(DebugMenu, TheSwitchCursorWrapsFromTheTopAndTogglesInTheSameFrame) {
  GameLoopState.debugPage = 2;
  frame();
  EXPECT_EQ(GameLoopState.debugValue, 0x200);
  // Both buttons in one frame: the cursor goes from 0 to 6 first, then RIGHT toggles row 6.
  // Handled the other way round, row 0 would take the RIGHT.
  frame(ZGL_PAD_UP | ZGL_PAD_RIGHT);
  EXPECT_EQ(GameLoopState.debugCursor, 6);
  EXPECT_EQ(GameDiskChangeT10K, 1);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(GameDiskChangeT10K, 0);
}

TEST_F(DebugMenu, TheModelCheckShowsOneActorWhileCircleIsHeldAndPutsTheShownStateBack) {
  u32 actor_flags[64], unit_flags[64];
  for (int i = 0; i < 64; ++i) {
    // The two patterns differ so that slot 5 covers both cases: actor 5 starts shown (5 % 3 is 2),
    // unit 5 starts hidden (5 % 4 is 1).
    actor[i].flags = (i % 3 == 0) ? ACT_F_HIDDEN : 0x10;
    MapUnit[i].flags = (i % 4 == 1) ? UNIT_F_HIDDEN : 0x1;
    actor_flags[i] = actor[i].flags;
    unit_flags[i] = MapUnit[i].flags;
  }
  GameLoopState.debugPage = 2;
  frame();
  for (int i = 0; i < 3; ++i) frame(ZGL_PAD_UP);  // 0 -> 6 -> 5 -> 4
  ASSERT_EQ(GameLoopState.debugCursor, 4);
  for (int i = 0; i < 5; ++i) frame(ZGL_PAD_RIGHT);
  // The low byte is the slot, 5, and the part above it picks the table: 0x200 for actors, 0x300
  // for map units.
  ASSERT_EQ(GameLoopState.debugValue, 0x205);
  frame(0, ZGL_PAD_CIRCLE);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ((actor[i].flags & ACT_F_HIDDEN) == 0, i == 5) << "actor " << i;
    EXPECT_TRUE(MapUnit[i].flags & UNIT_F_HIDDEN) << "unit " << i;
  }
  // The release frame restores the saved flags whole, so the other bits must come back as well as
  // the hidden one.
  frame(0, 0, ZGL_PAD_CIRCLE);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(actor[i].flags, actor_flags[i]) << "actor " << i;
    EXPECT_EQ(MapUnit[i].flags, unit_flags[i]) << "unit " << i;
  }
  // Cross flips to the map units: unit 5 alone.
  frame(ZGL_PAD_CROSS);
  EXPECT_EQ(GameLoopState.debugValue, 0x305);
  frame(0, ZGL_PAD_CIRCLE);
  EXPECT_FALSE(MapUnit[5].flags & UNIT_F_HIDDEN);
  EXPECT_TRUE(actor[5].flags & ACT_F_HIDDEN);
  frame(0, 0, ZGL_PAD_CIRCLE);
  // TearDown does not touch these two tables, so they are cleared here.
  for (int i = 0; i < 64; ++i) {
    actor[i].flags = 0;
    MapUnit[i].flags = 0;
  }
}

}  // namespace
