// Field enemies on the walking fixture's floor (8 x 8 cells from the
// origin, walls at x 6), with actors: the player at (1, 0, 1), the enemy at
// (3, 0, 3) facing +z.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game2/field/enemy.h"
#include "game2/field/game_work.h"
#include "game2/field/geometry.h"
#include "game2/field/ladder.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "support/game2_collision.h"

// Gives field tests a loaded floor with a player and one enemy on it, ready to be run frame by
// frame. SetUp works in a fixed order: globals, the actor pool, the map, then the two records,
// since place draws actors from the pool. Tests shift records with move, step with frame and read
// the enemy's state through e. EnemyGround wraps the same setup as an ordinary object for other
// fixtures.
class EnemyOnGround : public ::testing::Test {
 protected:
  static constexpr s32 PLAYER = 0, ENEMY = 2;
  std::unique_ptr<u32[]> block;
  void SetUp() override {
    memset(&gameWork, 0, sizeof gameWork);
    // -1 means no battle requested; 0 would already be a valid side code.
    gameWork.battleRequest = -1;
    gameWork.entryPoint = -1;
    gameWork.timeAttackState = 1;
    uwamonoLadderState = 0;
    enemyRouteChaseDelayCount = 0;
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
    const std::string bytes = zt::undu2_block(zt::undu2_fixture());
    // Rounded up to whole words: 5 bytes need 2.
    block.reset(new u32[(bytes.size() + 3) / 4]);
    memcpy(block.get(), bytes.data(), bytes.size());
    mapLoadBlock(block.get(), (u32)bytes.size());
    place(PLAYER, 1, 1);
    uwamonoCurrentIndex = PLAYER;
    place(ENEMY, 3, 3);
    EnepcRecord &en = e();
    en.flags = ENEPC_ENEMY;
    for (s16 &id : en.battleGroup) id = -1;
    en.home = {3, 0, 3, 1};
    en.stopRadius = 100.0f;
    en.giveUpDistance = 100.0f;
    en.walkSpeed = 0.02f;
    en.chaseSpeed = 0.01f;
    en.collisionKind = UNDU_KIND_GROUND;
    en.collisionId = -1;
    en.target = PLAYER;
    for (s32 i = 0; i < ENEPC_DEFAULT_MOTIONS; ++i) en.defaultMotions[i] = i;
    uwamonoRecords[ENEMY].parent = -1;
  }
  void TearDown() override {
    mapLoadBlock(nullptr, 0);
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
  }
  void place(s32 i, f32 x, f32 z) {
    UwamonoRecord &r = uwamonoRecords[i];
    r.state = UWAMONO_CHARACTER;
    r.sizeClass = UWAMONO_HUMAN_SIZE;
    r.collisionSize = {0.25f, 1.7f, 0.25f, 1};
    // Taken only if absent, so placing a record twice keeps its state and actor.
    if (!r.aiState) r.aiState = uwamono_take_state(i);
    if (!r.actor) r.actor = ZorvActorAlloc();
    move(i, x, z);
  }
 public:
  // Record and actor hold the position separately and must agree; the record needs its actor
  // first.
  static void move(s32 i, f32 x, f32 z) {
    UwamonoRecord &r = uwamonoRecords[i];
    r.position = {x, 0, z, 1};
    r.actor->position[0] = x;
    r.actor->position[1] = 0;
    r.actor->position[2] = z;
  }
  EnepcRecord &e() { return *uwamonoRecords[ENEMY].aiState; }
  UwamonoRecord &enemy() { return uwamonoRecords[ENEMY]; }
  void frame() { ACT_updateEnemy(&enemy()); }
  // Frames until the state leaves `state` (at most `limit`).
  s32 frames_in(u8 state, s32 limit = 1000) {
    // The count is 0 if the state already differs, and limit if it never changes.
    s32 n = 0;
    while (e().state == state && n < limit) frame(), ++n;
    return n;
  }
  f32 moved_by_a_frame() {
    // Copied by value, since frame changes the position in place.
    const ZglVector was = enemy().position;
    frame();
    return Get_Distance(&was, &enemy().position);
  }
};

// The same floor and records inside another fixture.
struct EnemyGround : EnemyOnGround {
  // gtest leaves TestBody pure virtual; without this no EnemyGround object could be made.
  void TestBody() override {}
  using EnemyOnGround::ENEMY;
  using EnemyOnGround::PLAYER;
  using EnemyOnGround::SetUp;
  using EnemyOnGround::TearDown;
};
