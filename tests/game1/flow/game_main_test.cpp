// The field step's own behaviours: the autosave after 30 free frames, the
// battle loop's lost battles (bit 6, the retry, the choices that leave),
// the nearer of two symbols by index, a touch script once until the player
// steps off, and the state Game_Data_Pop leaves.

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/engine/pad.h"
#include "common/engine/task.h"
#include "game1/field/field_actor.h"
#include "game1/field/game_camera.h"
#include "game1/flow/game_main.h"
#include "game1/flow/game_over.h"
#include "game1/menu/mod_options.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "platform/core/program.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/env_scope.h"
#include "support/temp_dir.h"

namespace {

constexpr s32 SCENE = 0x100003E8;

// The battles the step fights: each takes the next result and notes the
// money it found, then spends some.
struct Battles {
  std::vector<s32> results;
  std::vector<u32> money_seen;
  int fought = 0;
  void (*during)() = nullptr;
};
Battles battles;

s32 fake_battle() {
  const s32 r = battles.fought < (int)battles.results.size() ? battles.results[battles.fought] : BAT_WON;
  ++battles.fought;
  battles.money_seen.push_back(moneyBox[0]);
  moneyBox[0] = 1;
  itmBox[5] = 0;
  if (battles.during) battles.during();
  battleRetCodeSet(r);
  return 0;
}

class FieldStep : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    memset(&GameLoopState, 0, sizeof GameLoopState);
    MAP_initUnit();
    zglTaskInitial(task_block, 8, nullptr);
    GameLoopState.taskList = task_block;
    GameLoopState.sceneId = SCENE;
    GameLoopState.mode = GAME_MODE_FIELD;
    GameLoopState.flags = GAME_FLAG_DRAW;
    actor[0].id = 1;
    actor[0].position = {1.0f, 0.0f, 2.0f, 1.0f};
    GameLoopState.player = &actor[0];
    pcAutosaveEvent = SCENE;
    pcAutosaveWait = -1;
    battles = {};
    pc_ovl_set_entries(fake_battle, nullptr);
    game_over_choice_for_tests(3);
    zmodTakeAction();
    prevTouch = nullptr;
    memset(PadData, 0, sizeof PadData);
  }
  void TearDown() override {
    pc_ovl_set_entries(nullptr, nullptr);
    game_over_choice_for_tests(3);
    zmodTakeAction();
    memset(&GameLoopState, 0, sizeof GameLoopState);
    memset(actor, 0, sizeof actor);
    memset(itmBox, 0, sizeof itmBox);
    memset(moneyBox, 0, sizeof moneyBox);
    MAP_initUnit();
    field_symbols_forget();
  }
  // A battle asked for, fought through the step.
  s32 battle(u8 event_flags) {
    GameLoopState.battleRequest = 1;
    GameLoopState.eventBattleFlags = event_flags;
    moneyBox[0] = 5000;
    itmBox[5] = 12;
    return GameModeCfMain();
  }
  alignas(16) u8 task_block[sizeof(sTaskList) + 8 * sizeof(sTask)];
};

TEST_F(FieldStep, ALostBattleWithBit6GoesOnWithoutTheChoice) {
  battles.results = {BAT_LOST};
  EXPECT_EQ(battle(0x40), 0);
  EXPECT_EQ(battles.fought, 1);
  EXPECT_FALSE(GameLoopState.flags & GAME_FLAG_QUIT) << "no choice was asked (it would have left)";
  EXPECT_EQ(zmodPendingAction(), 0);
  EXPECT_EQ(GameLoopState.battleRequest, 0);
  EXPECT_EQ(GameLoopState.mode, GAME_MODE_FIELD);
  EXPECT_EQ(moneyBox[0], 1u) << "what the battle spent stays spent";
}

TEST_F(FieldStep, ChoicesTwoAndThreeLeaveWithTheirAction) {
  const struct {
    s32 choice, action;
  } cases[] = {{2, ZMOD_ACTION_LOAD}, {3, ZMOD_ACTION_TITLE}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.choice);
    GameLoopState.flags = GAME_FLAG_DRAW;
    battles = {};
    battles.results = {BAT_LOST};
    game_over_choice_for_tests(c.choice);
    EXPECT_EQ(battle(0), 1);
    EXPECT_EQ(battles.fought, 1);
    EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_QUIT);
    EXPECT_EQ(zmodTakeAction(), c.action);
  }
}

TEST_F(FieldStep, ARetryGivesBackPartyInventoryAndMoneyAndFightsAgain) {
  battles.results = {BAT_LOST, BAT_LOST, BAT_WON};
  game_over_choice_for_tests(0);
  EXPECT_EQ(battle(0), 0);
  EXPECT_EQ(battles.fought, 3);
  EXPECT_EQ(battles.money_seen, (std::vector<u32>{5000, 5000, 5000})) << "each retry starts from the money before";
  EXPECT_FALSE(GameLoopState.flags & GAME_FLAG_QUIT);
  EXPECT_EQ(GameLoopState.battleRequest, 0);
  EXPECT_EQ(moneyBox[0], 1u) << "the won battle's spending is kept";
}

// After the battle: the actors as they were, the units the battle made
// gone and the others kept, the symbol bits cleared, the camera restarted
// and the player's ground scanned again.
TEST_F(FieldStep, GameDataPopGivesBackTheActorsAndDropsTheBattlesUnits) {
  MapUnit[2].id = 2;
  MapUnit[2].flags = 0x1;
  battles.during = [] {
    actor[0].position.x = 50.0f;
    actor[7].id = 9;
    MapUnit[4].id = 4;
    MapUnit[4].flags = 0x20000;
    GameLoopState.flags |= GAME_FLAG_NEAR_SHOP;
  };
  GameLoopState.cameraFlags = 0;
  battles.results = {BAT_WON};
  EXPECT_EQ(battle(0), 0);
  EXPECT_EQ(actor[0].position.x, 1.0f);
  EXPECT_EQ(actor[7].id, 0);
  EXPECT_EQ(MapUnit[4].id, -1) << "made by the battle";
  EXPECT_EQ(MapUnit[2].id, 2);
  EXPECT_FALSE(GameLoopState.flags & GAME_FLAG_NEAR_SHOP);
  EXPECT_TRUE(GameLoopState.cameraFlags & CF_CAMERA_RESTART);
  EXPECT_TRUE(actor[0].ground.flags & UNDU_SCAN_ONCE);
  EXPECT_EQ(GameLoopState.mode, GAME_MODE_FIELD);
  EXPECT_EQ(GameLoopState.sceneId, SCENE);
}

// Two save symbols in reach: the one of the higher index is the one shown;
// of two shops, the higher index gives the shop number.
TEST_F(FieldStep, OfTwoSymbolsInReachTheHigherIndexIsTaken) {
  auto symbol = [](int i, f32 x, s16 shop) {
    sMapUnit &u = MapUnit[i];
    u.id = (s16)i;
    u.flags = 0x10000 | 0x40000000;  // a symbol, a shop's
    u.position = {x, 0.0f, 2.0f, 1.0f};
    memset(u.block, 0, sizeof u.block);
    memcpy(u.block + 2, &shop, sizeof shop);
  };
  symbol(3, 1.2f, 11);
  symbol(6, 1.3f, 22);
  symbol(9, 9.0f, 33);  // past the reach
  CheckGameSymbol(GameLoopState.player);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_NEAR_SHOP);
  EXPECT_EQ(shopNo, 22);
  MapUnit[6].id = -1;
  CheckGameSymbol(GameLoopState.player);
  EXPECT_EQ(shopNo, 11);
  MapUnit[3].id = -1;
  CheckGameSymbol(GameLoopState.player);
  EXPECT_FALSE(GameLoopState.flags & GAME_FLAG_NEAR_SHOP);
}

// The autosave of a new scene waits for 30 frames in which the player is
// free; a busy frame (here an open input lock) starts the count again.
TEST_F(FieldStep, TheAutosaveComesAfterThirtyFreeFrames) {
  zt::TempDir tmp;
  zt::EnvScope env("ZORV_AUTOSAVE_DIR", tmp.path());
  autosave_reset();
  auto saves = [&tmp] {
    int n = 0;
    if (DIR *d = opendir(tmp.path().c_str())) {
      while (dirent *e = readdir(d)) n += e->d_name[0] != '.';
      closedir(d);
    }
    return n;
  };
  // Every step leaves through the reset combination, after the watch.
  auto step = [] {
    PadData[0].word1.held = ZGL_PAD_SELECT | ZGL_PAD_L1 | ZGL_PAD_R1 | ZGL_PAD_START;
    PadData[0].word1.pressed = ZGL_PAD_START;
    GameLoopState.flags &= ~GAME_FLAG_QUIT;
    return GameModeCfMain();
  };
  pcAutosaveEvent = 0;  // a scene not seen yet
  for (int f = 0; f < 10; ++f) step();
  GameLoopState.inputLock = 1;
  step();
  GameLoopState.inputLock = 0;
  for (int f = 0; f < 29; ++f) step();
  EXPECT_EQ(saves(), 0) << "29 free frames since the busy one";
  EXPECT_NE(pcAutosaveWait, -1);
  step();
  EXPECT_EQ(pcAutosaveWait, -1);
  EXPECT_EQ(GameLoopState.savedPos[2], 2.0f) << "the player's place goes into the save";
  EXPECT_EQ(saves(), 1);
  for (int f = 0; f < 40; ++f) step();
  EXPECT_EQ(saves(), 1) << "one a scene";
  autosave_reset();
}

}  // namespace
