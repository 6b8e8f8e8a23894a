// The second game's vibration over the progress record's timers: the small
// motor's frames, the large motor's fade, and both stopped by a battle and
// by a scene start.
#include "game2/field/vibration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game2/engine/pad.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "support/console_memory.h"

namespace {

struct Vibration : testing::Test {
  void SetUp() override {
    // A scene start moves the studio cameras through the console's matrix stack.
    ASSERT_TRUE(zt::console_windows());
    memset(&gameWork, 0, sizeof gameWork);
    memset(PadData, 0, sizeof PadData);
  }
  // Pad 1's motor bytes over `frames` frames, cleared as the pad layer does.
  static void run(int frames, std::vector<int> *small, std::vector<int> *large) {
    for (int f = 0; f < frames; ++f) {
      PadData[0].actuator[0] = PadData[0].actuator[1] = 0;
      VibrationEngine();
      small->push_back(PadData[0].actuator[0]);
      large->push_back(PadData[0].actuator[1]);
    }
  }
};

TEST_F(Vibration, WeakRunsItsFramesAndStrongFadesToItsEnd) {
  Vibration_Set_Weak(4);
  EXPECT_EQ(gameWork.vibrationSmallFrames, 4) << "kept in the progress record";
  std::vector<int> small, large;
  run(6, &small, &large);
  EXPECT_EQ(small, (std::vector<int>{1, 1, 1, 1, 0, 0}));
  small.clear();
  large.clear();
  Vibration_Set_Strong(200, 0, 10);
  EXPECT_EQ(gameWork.vibrationStartLevel, 200);
  EXPECT_EQ(gameWork.vibrationLargeTotal, 10);
  run(11, &small, &large);
  EXPECT_EQ(large, (std::vector<int>{200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 0}));
  EXPECT_EQ(small, std::vector<int>(11, 0));
}

// A battle and a scene start both stop both motors at once.
TEST_F(Vibration, ABattleAndASceneStartStopBoth) {
  GameLoopCalls quiet = game_loop_real_calls();
  quiet.sleep = [] {};
  quiet.push = [] {};
  quiet.pop = [] {};
  quiet.battleScreen = [] {};
  quiet.battleEnter = [] {
    EXPECT_EQ(gameWork.vibrationSmallFrames, 0) << "stopped before the battle";
    EXPECT_EQ(gameWork.vibrationLargeFrames, 0);
    EXPECT_EQ(PadData[0].actuator[0], 0);
    EXPECT_EQ(PadData[0].actuator[1], 0);
  };
  quiet.battleLoop = [] {};
  quiet.battleEnd = [] {};
  quiet.battleResult = [] { return 1; };
  quiet.resultScreen = [](s32) {};
  quiet.sendEvent = [](s32, s32, s32) { return 0; };
  quiet.forceLose = [] { return 0; };
  game_loop_calls_for_tests(&quiet);
  gameWork.battleRequest = 2;
  gameWork.battleObject = -1;
  Vibration_Set_Weak(30);
  Vibration_Set_Strong(255, 32, 60);
  VibrationEngine();
  game_battle();
  EXPECT_EQ(gameWork.vibrationSmallFrames, 0);

  Vibration_Set_Weak(30);
  Vibration_Set_Strong(255, 32, 60);
  VibrationEngine();
  ASSERT_EQ(PadData[0].actuator[1], 255);
  gameWork.nextSceneId = 2540;  // a scene the unit tests' disc does not hold
  uwamono_reset_for_tests();
  game_scene_start();
  EXPECT_EQ(gameWork.vibrationSmallFrames, 0);
  EXPECT_EQ(gameWork.vibrationLargeFrames, 0);
  EXPECT_EQ(PadData[0].actuator[0], 0);
  EXPECT_EQ(PadData[0].actuator[1], 0);
  game_loop_calls_for_tests(nullptr);
}

}  // namespace
