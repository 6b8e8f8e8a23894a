// Encounters, homing nodes and the enemies in the way, on records laid out
// by hand: the player at the origin facing +z.
#include "game2/field/enemy_sense.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game2/field/enemy.h"
#include "game2/field/game_work.h"
#include "game2/field/ladder.h"
#include "game2/field/uwamono.h"
#include "support/capture.h"

namespace {

constexpr s32 PLAYER = 0, ENEMY = 3;
constexpr f32 PI = 3.14159265f;

class EnemySense : public ::testing::Test {
 protected:
  void SetUp() override {
    uwamono_reset_for_tests();
    memset(&gameWork, 0, sizeof gameWork);
    gameWork.battleRequest = -1;
    gameWork.battleObject = 77;
    gameWork.entryPoint = -1;
    gameWork.timeAttackState = 1;
    uwamonoLadderState = 0;
    place(PLAYER, {0, 0, 0, 1}, 0.0f);
    uwamonoCurrentIndex = PLAYER;
    place(ENEMY, {0, 0, 0.5f, 1}, 0.0f);  // in front of him, facing away: he is behind it
    e().flags = ENEPC_ENEMY;
    for (s16 &id : e().battleGroup) id = -1;
    e().battleGroup[0] = 12;
  }
  void TearDown() override {
    uwamonoLadderState = 0;
    uwamono_reset_for_tests();
  }
  void place(s32 i, ZglVector at, f32 yaw) {
    UwamonoRecord &r = uwamonoRecords[i];
    r.state = UWAMONO_CHARACTER;
    r.flags = 0;
    r.position = at;
    r.rotation.y = yaw;
    r.sizeClass = UWAMONO_HUMAN_SIZE;
    r.collisionSize = {0.3f, 1.7f, 0.3f, 1};
    if (!r.aiState) r.aiState = uwamono_take_state(i);
  }
 public:
  EnepcRecord &e() { return *uwamonoRecords[ENEMY].aiState; }
};

TEST_F(EnemySense, TouchingFromBehindRequestsSideFourWithTheEnemyAndSaysSo) {
  zt::StderrCapture err;
  Check_Encount(ENEMY, 0, 0);
  const std::string log = err.take();
  EXPECT_EQ(gameWork.battleRequest, 4);
  EXPECT_EQ(e().encounterSide, 4);
  EXPECT_EQ(gameWork.battleObject, ENEMY);
  EXPECT_EQ(gameWork.monsterSet, 12);
  EXPECT_EQ(gameWork.battleSeen & 1u, 1u);
  EXPECT_EQ(gameWork.battleFlags, 0u);
  EXPECT_NE(log.find("field: enemy 3 touches the player: battle 12"), std::string::npos) << log;
}

TEST_F(EnemySense, TheSideCodeFollowsWhereEachFaces) {
  const struct {
    ZglVector enemy;
    f32 yaw;
    s16 side;
  } cases[] = {{{0, 0, 0.5f, 1}, PI, 0}, {{0.5f, 0, 0, 1}, -PI / 2, 1}, {{0, 0, -0.5f, 1}, 0, 2},
               {{0, 0, 0.5f, 1}, PI / 2, 3}, {{0, 0, -0.5f, 1}, PI, 4}};
  for (const auto &c : cases) {
    gameWork.battleRequest = -1;
    place(ENEMY, c.enemy, c.yaw);
    Check_Encount(ENEMY, 0, 0);
    EXPECT_EQ(gameWork.battleRequest, c.side) << c.enemy.x << "," << c.enemy.z;
  }
}

TEST_F(EnemySense, BattlesAreDrawnFromTheFirstEntriesThatCountAndMinusOneStartsNone) {
  e().battleGroup[0] = 5;
  e().battleGroup[1] = -1;
  e().battleGroup[2] = 7;
  std::set<s32> seen;
  for (s32 i = 0; i < 200; ++i) {
    gameWork.battleRequest = -1;
    gameWork.monsterSet = 99;
    Check_Encount(ENEMY, 0, 0);
    if (gameWork.battleRequest == -1) {
      EXPECT_EQ(gameWork.monsterSet, 99);  // -1 was drawn: nothing requested
      seen.insert(-1);
    } else {
      seen.insert(gameWork.monsterSet);
    }
  }
  EXPECT_EQ(seen, (std::set<s32>{-1, 5}));
}

TEST_F(EnemySense, AGroupWithoutEntriesGivesBattleZero) {
  e().battleGroup[0] = -1;
  Check_Encount(ENEMY, 0, 0);
  EXPECT_EQ(gameWork.battleRequest, 4);
  EXPECT_EQ(gameWork.monsterSet, 0);
}

TEST_F(EnemySense, NoEncounterWhenTheRulesSayNot) {
  const struct {
    const char *why;
    void (*set)(EnemySense &);
  } cases[] = {
      {"not an enemy", [](EnemySense &t) { t.e().flags = 0; }},
      {"a message is on screen", [](EnemySense &) { gameWork.flags |= GAME_FLAG_MESSAGE; }},
      {"resuming", [](EnemySense &) { gameWork.resume = 1; }},
      {"being placed at an entry", [](EnemySense &) {
         gameWork.flags |= GAME_FLAG_MAP_PLACING;
         gameWork.entryPoint = 2;
       }},
      {"on a ladder", [](EnemySense &) { uwamonoLadderState = 1; }},
  };
  for (const auto &c : cases) {
    SetUp();
    c.set(*this);
    Check_Encount(ENEMY, 0, 0);
    EXPECT_EQ(gameWork.battleRequest, -1) << c.why;
    EXPECT_EQ(gameWork.battleObject, 77) << c.why;
  }
  SetUp();
  gameWork.flags |= GAME_FLAG_MAP_PLACING;  // placing, but at no entry: the touch counts
  Check_Encount(ENEMY, 0, 0);
  EXPECT_EQ(gameWork.battleRequest, 4);
}

TEST_F(EnemySense, TheRequestsFlagsGatherSizeHitTimeAttackAndTheRecordsLowHalf) {
  uwamonoRecords[PLAYER].sizeClass = UWAMONO_ROBOT_SIZE;
  e().hitFlags = ENEPC_HIT_EXPLOSION;
  gameWork.timeAttackState = 0;
  e().battleFlags = 0x18000;  // low half 0x8000, taken with its sign
  Check_Encount(ENEMY, 0, 0);
  EXPECT_EQ(gameWork.battleFlags, 0x0800u | 0x0002u | 0x0020u | 0xFFFF8000u);
}

TEST_F(EnemySense, AScriptedEncounterWithAnEnemyTakesTheSideFromTheValueAndNeedsNoEnemyFlag) {
  e().flags = 0;
  zt::StderrCapture err;
  Check_Encount(ENEMY, 1, 0x50002);
  EXPECT_EQ(gameWork.battleRequest, 2);
  EXPECT_EQ(gameWork.battleObject, ENEMY);
  EXPECT_EQ(err.take().find("touches the player"), std::string::npos);
}

TEST_F(EnemySense, AnObjectWithoutAnAiSlotOrOutsideTheTableStartsNothing) {
  uwamonoRecords[9].state = UWAMONO_CHARACTER;
  for (s32 object : {9, 256, 100000, -2}) {
    Check_Encount(object, 0, 0);
    Check_Encount(object, 1, 0);
    EXPECT_EQ(gameWork.battleRequest, -1) << object;
  }
}

TEST_F(EnemySense, HomingNodesLinkBothWaysAndStopAtSixtyFour) {
  Homing_Add(ENEMY, -1, 1, 0, 2);
  Homing_Add(ENEMY, 0, 3, 0, 4);
  Homing_Add(ENEMY, 0, 5, 0, 6);
  EXPECT_EQ(e().nodeCount, 3);
  EXPECT_EQ(e().homingNodes[2].x, 5.0f);
  EXPECT_EQ(e().homingNodes[2].w, 1.0f);
  EXPECT_EQ(e().linkCounts[0], 2);
  EXPECT_EQ(e().homingLinks[0][0], 1);
  EXPECT_EQ(e().homingLinks[0][1], 2);
  EXPECT_EQ(e().linkCounts[2], 1);
  EXPECT_EQ(e().homingLinks[2][0], 0);
  EXPECT_EQ(e().homingParents[1], 0);
  for (s32 i = 3; i < 70; ++i) Homing_Add(ENEMY, 0, (f32)i, 0, 0);
  EXPECT_EQ(e().nodeCount, ENEPC_HOMING_NODES);
  EXPECT_EQ(e().linkCounts[0], ENEPC_HOMING_LINKS);  // links past four are dropped
}

TEST_F(EnemySense, AnEnemyIsFoundWhileAlertedOrChasing) {
  for (u8 state : {0, 1, 3, 6}) {
    e().state = state;
    EXPECT_EQ(Check_EnemyFound(), 0) << (int)state;
  }
  for (u8 state : {4, 5}) {
    e().state = state;
    EXPECT_EQ(Check_EnemyFound(), 1) << (int)state;
  }
  e().flags = 0;  // a character that is no enemy does not count
  EXPECT_EQ(Check_EnemyFound(), 0);
}

TEST_F(EnemySense, ThePlayerAndAnEnemyAreNotInEachOthersWay) {
  const ZglVector at{0, 0, 0.5f, 1};
  EXPECT_EQ(Check_Actor(&at, PLAYER), -1);  // the enemy is there, but he walks into it for a battle
  place(5, {0, 0, 0.6f, 1}, 0.0f);          // a character that is no enemy
  EXPECT_EQ(Check_Actor(&at, PLAYER), 5);
  const ZglVector high{0, 1.5f, 0.5f, 1};
  EXPECT_EQ(Check_Actor(&high, PLAYER), -1);
  const ZglVector home{0, 0, 0.0f, 1};
  EXPECT_EQ(Check_Actor(&home, ENEMY), 5);  // the character, not the player under the enemy's point
}

TEST_F(EnemySense, LookAtWishesBelowTheCurrentPriorityAreRefused) {
  Actor_LookAt_Init(ENEMY);
  const ZglVector p{1, 2, 3, 0};
  EXPECT_EQ(Actor_LookAt_Set(ENEMY, ENEPC_LOOK_SCRIPT, -1, &p), 1);
  EXPECT_EQ(e().lookAtPoint.y, 2.0f);
  EXPECT_EQ(e().lookAtPoint.w, 1.0f);
  EXPECT_EQ(Actor_LookAt_Set(ENEMY, 0, PLAYER, nullptr), 0);
  EXPECT_EQ(Actor_LookAt_Release(ENEMY, ENEPC_LOOK_LADDER), 0);
  EXPECT_EQ(e().lookAtPriority, ENEPC_LOOK_SCRIPT);
  EXPECT_EQ(Actor_LookAt_Release(ENEMY, ENEPC_LOOK_SCRIPT), 1);
  EXPECT_EQ(e().lookAtPriority, ENEPC_LOOK_NONE);
  EXPECT_EQ(Actor_LookAt_Set(ENEMY, 0, PLAYER, nullptr), 1);
  EXPECT_EQ(e().lookAtTarget, PLAYER);
}

}  // namespace
