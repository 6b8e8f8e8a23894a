// The enemies' frame step on records laid out by hand: the player at the
// origin, an enemy ahead of him on +z.
#include "game2/field/enemy.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game2/field/game_work.h"
#include "game2/field/ladder.h"
#include "game2/field/uwamono.h"

namespace {

constexpr s32 PLAYER = 0, ENEMY = 2;
constexpr u32 HELD = 0x00400000;

class Enemy : public ::testing::Test {
 protected:
  void SetUp() override {
    uwamono_reset_for_tests();
    memset(&gameWork, 0, sizeof gameWork);
    gameWork.battleRequest = -1;
    gameWork.entryPoint = -1;
    gameWork.timeAttackState = 1;
    uwamonoLadderState = 0;
    place(PLAYER, 0.0f);
    uwamonoCurrentIndex = PLAYER;
    place(ENEMY, 0.0f);
    e().flags = ENEPC_ENEMY;
    e().algorithm = 8;
    for (s16 &id : e().battleGroup) id = -1;
  }
  void TearDown() override { uwamono_reset_for_tests(); }
  void place(s32 i, f32 z) {
    UwamonoRecord &r = uwamonoRecords[i];
    r.state = UWAMONO_CHARACTER;
    r.position = {0, 0, z, 1};
    r.sizeClass = UWAMONO_HUMAN_SIZE;
    r.collisionSize = {0.25f, 1.7f, 0.25f, 1};
    if (!r.aiState) r.aiState = uwamono_take_state(i);
  }
 public:
  EnepcRecord &e() { return *uwamonoRecords[ENEMY].aiState; }
  // The frame at the enemy `gap` beyond touching distance: whether it met him.
  bool meets_at(f32 gap) {
    gameWork.battleRequest = -1;
    uwamonoRecords[ENEMY].position.z = 0.5f + gap;
    ACT_updateEnemy(&uwamonoRecords[ENEMY]);
    return gameWork.battleRequest != -1;
  }
};

TEST_F(Enemy, ContactReachesTenthBeyondTouchingAndHeldOnesThreeTenths) {
  const struct {
    u32 flags;
    f32 gap;
    bool meets;
  } cases[] = {{0, 0.0f, true},    {0, 0.09f, true},    {0, 0.11f, false},  {0, 0.25f, false},
               {HELD, 0.25f, true}, {HELD, 0.29f, true}, {HELD, 0.31f, false}};
  for (const auto &c : cases) {
    uwamonoRecords[ENEMY].flags = c.flags;
    EXPECT_EQ(meets_at(c.gap), c.meets) << c.flags << " " << c.gap;
  }
  EXPECT_EQ(gameWork.battleObject, ENEMY);
}

TEST_F(Enemy, NoContactWhenSomethingStopsTheEnemysFrame) {
  const struct {
    const char *why;
    void (*set)(Enemy &);
  } cases[] = {
      {"algorithm 0", [](Enemy &t) { t.e().algorithm = 0; }},
      {"algorithm 0, held", [](Enemy &t) {
         t.e().algorithm = 0;
         uwamonoRecords[ENEMY].flags = HELD;
       }},
      {"the field is paused", [](Enemy &) { gameWork.flags |= GAME_FLAG_PAUSE; }},
      {"dormant", [](Enemy &) { uwamonoRecords[ENEMY].flags = UWAMONO_DORMANT; }},
      {"grace after a battle", [](Enemy &) { gameWork.battleGrace = 30; }},
      {"out of his height", [](Enemy &) { uwamonoRecords[ENEMY].position.y = 1.8f; }},
      {"it is the player's own record", [](Enemy &) { uwamonoCurrentIndex = ENEMY; }},
  };
  for (const auto &c : cases) {
    SetUp();
    c.set(*this);
    EXPECT_FALSE(meets_at(0.0f)) << c.why;
  }
  SetUp();
  uwamonoRecords[ENEMY].position.y = 1.6f;  // within his height
  EXPECT_TRUE(meets_at(0.0f));
}

TEST_F(Enemy, TheCooldownRunsDownEachFrame) {
  e().cooldown = 2;
  for (s16 want : {1, 0, 0}) {
    ACT_updateEnemy(&uwamonoRecords[ENEMY]);
    EXPECT_EQ(e().cooldown, want);
  }
}

}  // namespace
