// The mod options' extra steps in battle: none outside the battle scene, one
// for the battle speed, three while mashing during an action (twelve frames
// after a press, as long as a button is held), and the pad's edge words
// hidden from the extra steps and put back.
#include "game1/battle/zmod_battle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/battle/battle_after.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/test_unit.h"
#include "game1/engine/pad.h"
#include "game1/menu/mod_options.h"

namespace {

// ACTION is the only exec value used here under which a press counts. IDLE stands for the time
// between actions, when just the battle speed adds a step.
constexpr s32 SCENE = 1, ACTION = 3, IDLE = 1;

// The options are one shared struct reached through a pointer. SetUp resets only the pad,
// battleSpeed and mash, so a test that changes difficulty, bonus, cheats or the battle event has
// to put them back itself.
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
  // The last row has mash on but no button down, so an action alone gives only the battle speed's
  // single step. The rows with mode 0 and 2 have the speed on and still give none.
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
  // Running both speeds shows that mashing replaces the battle speed and is not added to it: the
  // count is 3, not 4, with the speed on, and falls back to 0 or 1 afterwards.
  for (u8 speed : {0, 1}) {
    opts->battleSpeed = speed;
    opts->mash = 1;
    PadData[0].word1.pressed = ZGL_PAD_CIRCLE;
    EXPECT_EQ(zmodBattleExtraSteps(SCENE, ACTION), 3);
    PadData[0].word1.pressed = 0;
    // The call that saw the press was the first of the twelve frames, so eleven more follow with
    // the pad idle before the count drops.
    for (int frame = 1; frame < 12; ++frame) EXPECT_EQ(zmodBattleExtraSteps(SCENE, ACTION), 3) << frame;
    EXPECT_EQ(zmodBattleExtraSteps(SCENE, ACTION), speed) << "the thirteenth frame";
    PadData[0].word1.held = ZGL_PAD_CROSS;
    // Twenty frames outlast the twelve that a press gives, so the held word alone must keep the
    // three steps going. Letting go ends them on the very next call, with no frames left to run.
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
  // The press two lines up left eleven frames to run. This idle call must throw them away, or the
  // next action would start fast without a press.
  EXPECT_EQ(zmodBattleExtraSteps(SCENE, IDLE), 0);
  EXPECT_EQ(zmodBattleExtraSteps(SCENE, ACTION), 0) << "the frames left were dropped";
}

TEST_F(ZmodBattle, HidingThePadClearsTheSixEdgeWordsAndRestoringPutsThemBack) {
  sPadData &p = PadData[0];
  // Each word gets its own value, so a restore that swapped two of them would fail. The braces
  // fill held, pressed, repeat and released in that order.
  p.word1 = {0x1111, 0x2222, 0x3333, 0x4444};
  p.word2 = {0x5555, 0x6666, 0x7777, 0x8888};
  zmodPadHide();
  EXPECT_EQ(p.word1.held, 0x1111);
  EXPECT_EQ(p.word2.held, 0x5555);
  // Joined with OR, the three words give 0 only if each of them is 0. The held words above must
  // stay, since holding a button goes on through the extra steps.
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

TEST_F(ZmodBattle, ScaleCapsBeforeItMultiplies) {
  struct Case {
    s32 value, mul, cap, want;
  };
  // 2,000,000 x 4 stays below the cap: 9,999,999 / 4 is not below it.
  const Case cases[] = {
      {2000000, 4, 9999999, 8000000}, {3000, 2, 9999, 6000},   {6000, 2, 9999, 9999},
      {4999, 2, 9999, 9998},          {5000, 1, 9999, 5000},   {0, 4, 9999, 0},
      {-3, 4, 9999, -3},              {5000, 0, 9999, 5000},   {0x7FFFFFFF, 6, 999999999, 999999999},
      {166666666, 6, 999999999, 999999996}, {166666667, 6, 999999999, 999999999},
  };
  // The limit is cap / mul in whole numbers: 999,999,999 / 6 is 166,666,666, so that value is
  // still multiplied to 999,999,996 and the next one gets the cap. Multiplying first would
  // overflow s32 for 0x7FFFFFFF. Negative values and a multiplier of 0 leave the value as it was.
  for (const Case &c : cases) EXPECT_EQ(scale(c.value, c.mul, c.cap), c.want) << c.value << " x " << c.mul;
}

TEST_F(ZmodBattle, RewardsScaleByTheDifficultysMultipliers) {
  struct Case {
    u8 difficulty, bonus;
    sMonsGain in, want;
  };
  // The second multiplier is for money alone. On Easy 3000 x 4 would be 12,000 and stops at 9999,
  // while money goes 100 x 6 = 600. The bonus without a difficulty works as 2 and 3, so 70 becomes
  // 210.
  const Case cases[] = {
      {1, 0, {2000000, 3000, 10, 0, 100, {}, {}, 0}, {8000000, 9999, 40, 0, 600, {}, {}, 0}},  // Easy: 4 and 6
      {2, 0, {30, 3000, 6000, 1, 70, {}, {}, 0}, {60, 6000, 9999, 2, 280, {}, {}, 0}},         // Normal: 2 and 4
      {3, 0, {30, 3000, 5, 1, 70, {}, {}, 0}, {30, 3000, 5, 1, 70, {}, {}, 0}},               // Hard: 1
      {0, 0, {30, 4, 5, 1, 70, {}, {}, 0}, {30, 4, 5, 1, 70, {}, {}, 0}},                     // Original
      {0, 1, {30, 4, 5, 1, 70, {}, {}, 0}, {60, 8, 10, 2, 210, {}, {}, 0}},                   // Original with the bonus
  };
  for (const Case &c : cases) {
    opts->difficulty = c.difficulty;
    opts->bonus = c.bonus;
    sMonsGain g = c.in;
    // One item is planted before the call, because zmodRewardsApply changes the struct in place
    // and must leave the item list alone.
    g.num = 1, g.item[0] = 7;
    zmodRewardsApply(&g);
    EXPECT_EQ(std::vector<s32>({g.exp, g.tp, g.ep, g.sp, g.money}),
              std::vector<s32>({c.want.exp, c.want.tp, c.want.ep, c.want.sp, c.want.money}))
        << (int)c.difficulty << (int)c.bonus;
    EXPECT_EQ(g.item[0], 7) << "items stay";
  }
  opts->difficulty = 0;
  opts->bonus = 0;
}

TEST_F(ZmodBattle, HitsFollowDifficultyInfiniteHpEpAndOneHitKill) {
  zt_battle::TestUnit party, foe;
  party.make(1);
  party.para.HPMAX = 500;
  foe.make(40, UNIT_F_ENEMY);
  foe.para.HPMAX = 3210;
  struct Case {
    const char *name;
    u8 difficulty, cheats;
    s32 event;
    bool enemy_attacks;
    s32 atr, dmg;
    s32 want_atr, want_dmg, want_knock;
  };
  // On hard 6000 x 2 = 12,000 is cut to 9999. The one-hit kill sets the damage to the foe's HPMAX,
  // 3210, and knock to 1; it also turns the miss 0x200 into the hit 0x201. The infinite HP and EP
  // rows keep atr and only bring dmg to 0.
  const Case cases[] = {
      {"hard doubles enemy HP damage to the cap", 3, 0, 0, true, 1, 6000, 1, 9999, 0},
      {"hard doubles EP damage", 3, 0, 0, true, 3, 40, 3, 80, 0},
      {"hard leaves a heal", 3, 0, 0, true, 2, 40, 2, 40, 0},
      {"normal leaves enemy damage", 2, 0, 0, true, 1, 6000, 1, 6000, 0},
      {"infinite HP", 3, PC_MOD_CHEAT_HP, 0, true, 1, 6000, 1, 0, 0},
      {"infinite HP leaves EP damage to hard", 3, PC_MOD_CHEAT_HP, 0, true, 3, 40, 3, 80, 0},
      {"infinite EP", 0, PC_MOD_CHEAT_EP, 0, true, 0x103, 40, 0x103, 0, 0},
      {"one-hit kill of a miss", 0, PC_MOD_CHEAT_ONE_HIT, 0, false, 0x200, 0, 0x201, 3210, 1},
      {"one-hit kill of damage", 0, PC_MOD_CHEAT_ONE_HIT, 0, false, 1, 12, 1, 3210, 1},
      {"not in an event battle", 0, PC_MOD_CHEAT_ONE_HIT, 0x01, false, 0, 0, 0, 0, 0},
      {"not a heal", 0, PC_MOD_CHEAT_ONE_HIT, 0, false, 2, 12, 2, 12, 0},
      {"the party is not hard-hit by itself", 3, 0, 0, false, 1, 6000, 1, 6000, 0},
  };
  for (const Case &c : cases) {
    opts->difficulty = c.difficulty;
    opts->cheats = c.cheats;
    cfEventSet(c.event);
    // The action holds the unit being hit and the call's first argument is the attacker, so both
    // must switch sides together with enemy_attacks.
    sBattleAction a{3, c.enemy_attacks ? &party.work : &foe.work, 0, 0};
    sBattleHit h{c.atr, c.dmg, 0, 0, 0, 0, 0};
    zmodHitAdjust(c.enemy_attacks ? &foe.work : &party.work, &a, &h);
    EXPECT_EQ(h.atr, c.want_atr) << c.name;
    EXPECT_EQ(h.dmg, c.want_dmg) << c.name;
    EXPECT_EQ(h.knock, c.want_knock) << c.name;
  }
  opts->difficulty = 0;
  opts->cheats = 0;
  // SetUp does not clear the event, so the value of the last case would stay set for later tests.
  cfEventSet(0);
}

}  // namespace
