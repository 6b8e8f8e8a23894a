// The mod options' extra steps in battle: none outside the battle scene, one
// for the battle speed, three while mashing during an action (twelve frames
// after a press, as long as a button is held), and the pad's edge words
// hidden from the extra steps and put back.
#include "game1/battle/zmod_battle.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game1/engine/pad.h"
#include "game1/menu/mod_options.h"

namespace {

constexpr s32 SCENE = 1, ACTION = 3, IDLE = 1;

class ZmodBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&PadData[0], 0, sizeof PadData[0]);
    opts = zmodOpt();
    opts->battleSpeed = 0;
    opts->mash = 0;
    zmodBattleExtraSteps(SCENE, IDLE);  // no mash left over
  }
  sModOptions *opts = nullptr;
};

TEST_F(ZmodBattle, TheBattleSpeedAddsOneStepOnlyInTheBattleScene) {
  struct Case {
    u8 speed, mash;
    s32 mode, exec;
    s32 steps;
  };
  const Case cases[] = {
      {0, 0, SCENE, IDLE, 0}, {1, 0, SCENE, IDLE, 1}, {1, 0, 0, IDLE, 0}, {1, 0, 2, ACTION, 0},
      {1, 1, SCENE, IDLE, 1}, {0, 1, SCENE, ACTION, 0}, {1, 1, SCENE, ACTION, 1},
  };
  for (const Case &c : cases) {
    opts->battleSpeed = c.speed;
    opts->mash = c.mash;
    EXPECT_EQ(zmodBattleExtraSteps(c.mode, c.exec), c.steps) << (int)c.speed << (int)c.mash << c.mode << c.exec;
  }
}

TEST_F(ZmodBattle, APressDuringAnActionRunsThreeStepsForTwelveFrames) {
  for (u8 speed : {0, 1}) {
    opts->battleSpeed = speed;
    opts->mash = 1;
    PadData[0].word1.pressed = ZGL_PAD_CIRCLE;
    EXPECT_EQ(zmodBattleExtraSteps(SCENE, ACTION), 3);
    PadData[0].word1.pressed = 0;
    for (int frame = 1; frame < 12; ++frame) EXPECT_EQ(zmodBattleExtraSteps(SCENE, ACTION), 3) << frame;
    EXPECT_EQ(zmodBattleExtraSteps(SCENE, ACTION), speed) << "the thirteenth frame";
    PadData[0].word1.held = ZGL_PAD_CROSS;
    for (int frame = 0; frame < 20; ++frame) EXPECT_EQ(zmodBattleExtraSteps(SCENE, ACTION), 3);
    PadData[0].word1.held = 0;
    EXPECT_EQ(zmodBattleExtraSteps(SCENE, ACTION), speed);
  }
}

TEST_F(ZmodBattle, OutsideAnActionAPressDoesNothingAndEndsTheFastForward) {
  opts->mash = 1;
  PadData[0].word1.pressed = ZGL_PAD_CROSS;
  EXPECT_EQ(zmodBattleExtraSteps(SCENE, IDLE), 0);
  EXPECT_EQ(zmodBattleExtraSteps(SCENE, ACTION), 3);
  PadData[0].word1.pressed = 0;
  EXPECT_EQ(zmodBattleExtraSteps(SCENE, IDLE), 0);
  EXPECT_EQ(zmodBattleExtraSteps(SCENE, ACTION), 0) << "the frames left were dropped";
}

TEST_F(ZmodBattle, HidingThePadClearsTheSixEdgeWordsAndRestoringPutsThemBack) {
  sPadData &p = PadData[0];
  p.word1 = {0x1111, 0x2222, 0x3333, 0x4444};
  p.word2 = {0x5555, 0x6666, 0x7777, 0x8888};
  zmodPadHide();
  EXPECT_EQ(p.word1.held, 0x1111);
  EXPECT_EQ(p.word2.held, 0x5555);
  EXPECT_EQ(p.word1.pressed | p.word1.repeat | p.word1.released, 0);
  EXPECT_EQ(p.word2.pressed | p.word2.repeat | p.word2.released, 0);
  zmodPadRestore();
  EXPECT_EQ(p.word1.pressed, 0x2222);
  EXPECT_EQ(p.word1.repeat, 0x3333);
  EXPECT_EQ(p.word1.released, 0x4444);
  EXPECT_EQ(p.word2.pressed, 0x6666);
  EXPECT_EQ(p.word2.repeat, 0x7777);
  EXPECT_EQ(p.word2.released, 0x8888);
}

}  // namespace
