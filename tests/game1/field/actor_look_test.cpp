// Look-at requests and their priorities, the nearest character in view, the
// leader's automatic look-at and the light direction of a shadow.
#include "game1/field/actor_look.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/field/enepc.h"
#include "game1/field/player.h"
#include "game1/world/game_loop_state.h"

namespace {

// Puts a leader in slot 0 at the origin with no look-at request held. An aimState of 255 means
// nothing is aimed at; TearDown restores the shared game state for the tests that follow.
struct Look : ::testing::Test {
  void SetUp() override {
    GameLoopState.flags = 0;
    GameLoopState.aimState = 255;
    p = &actor[0];
    p->id = 1;
    p->radius = 0.3f;
    p->position = ZglVector{0, 0, 0, 1};
    Actor_LookAt_Init(p);
  }
  void TearDown() override {
    GameLoopState.aimState = 255;
    GameLoopState.flags = 0;
  }
  // Fills in only the id, slot and position; a test sets other fields, such as flags or kind,
  // through the returned pointer.
  sActor *place(int slot, f32 x, f32 z) {
    sActor *a = &actor[slot];
    a->id = 0x100;
    a->slot = (u8)slot;
    a->position = ZglVector{x, 0.0f, z, 1.0f};
    return a;
  }
  sActor *p = nullptr;
};

TEST_F(Look, AScriptsLookAtOutlastsTheAutomaticOneAndOnlyItsOwnPriorityReleasesIt) {
  const ZglVector script_point{1, 2, 3, 1}, auto_point{4, 5, 6, 1};
  EXPECT_EQ(Actor_LookAt_Set(p, 2, &script_point), 1);
  // Refused because priority 2 is held: the call returns 0 and the script's point stays, as x = 1
  // shows.
  EXPECT_EQ(Actor_LookAt_Set(p, 1, &auto_point), 0);
  ASSERT_NE(enepc[0].look_at, nullptr);
  EXPECT_EQ(enepc[0].look_at->x, 1.0f);
  EXPECT_EQ(Actor_LookAt_Release(p, 1), 0);
  EXPECT_NE(enepc[0].look_at, nullptr);
  EXPECT_EQ(Actor_LookAt_Release(p, 2), 1);
  EXPECT_EQ(enepc[0].look_at, nullptr);
  EXPECT_EQ(actor_look_mode(p), 0);
  EXPECT_EQ(actor_look_target(p), -1);
  // Slots past the records hold no request.
  sActor *far = place(20, 0, 1);
  EXPECT_EQ(Actor_LookAt_Set(far, 2, &script_point), 0);
}

TEST_F(Look, TheNearestInViewIsChosenAndNothingBeyondFiveOrBehind) {
  // The nearer character sits in the higher slot, so a search that stopped at the first one in
  // range would answer 5.
  place(5, 0.0f, 4.5f);
  place(9, 0.0f, 4.0f);
  EXPECT_EQ(Get_MostNear_Actor(p), 9);
  // A zeroed record no longer counts as a character.
  memset(&actor[9], 0, sizeof actor[9]);
  EXPECT_EQ(Get_MostNear_Actor(p), 5);
  memset(&actor[5], 0, sizeof actor[5]);
  place(6, 0.0f, 6.0f);
  place(7, 0.0f, -1.0f);
  EXPECT_EQ(Get_MostNear_Actor(p), -1) << "6.0 ahead is out of range, 1.0 behind out of view";
  sActor *face = place(8, 0.0f, 1.0f);
  face->kind = 1;
  EXPECT_EQ(Get_MostNear_Actor(p), -1) << "face actors are not characters";
}

TEST_F(Look, TheLeaderLooksAtTheNearestAtItsEyeHeightUnlessHiddenOrAiming) {
  GameLoopState.player = p;
  sActor *n = place(4, 0.0f, 2.0f);
  enemy_params(n).eye_height = 1.5f;
  LookAt_Player(p);
  EXPECT_EQ(actor_look_mode(p), 1);
  EXPECT_EQ(actor_look_target(p), 4);
  ASSERT_NE(enepc[0].look_at, nullptr);
  EXPECT_EQ(enepc[0].look_at->y, 1.5f);
  EXPECT_EQ(enepc[0].look_at->z, 2.0f);
  n->look.head_valid = 1;
  n->look.head_point[1] = 1.7f;
  LookAt_Player(p);
  EXPECT_EQ(enepc[0].look_at->y, 1.7f) << "the head the actor library keeps comes first";
  n->flags |= ACT_F_HIDDEN;
  LookAt_Player(p);
  EXPECT_EQ(enepc[0].look_at, nullptr);
  n->flags = 0;
  // An aimed unit takes the place of the nearest character: its y of 1 is raised to 2, and the
  // mode is 0 instead of the automatic look-at's 1.
  MapUnit[3].position = ZglVector{5, 1, 5, 1};
  GameLoopState.aimState = 3;
  LookAt_Player(p);
  ASSERT_NE(enepc[0].look_at, nullptr);
  EXPECT_EQ(enepc[0].look_at->x, 5.0f);
  EXPECT_EQ(enepc[0].look_at->y, 2.0f) << "the aimed unit raised by 1.0";
  EXPECT_EQ(actor_look_mode(p), 0);
  GameLoopState.flags |= GAME_FLAG_PLAYER_LOCK;
  LookAt_Player(p);
  EXPECT_EQ(enepc[0].look_at, nullptr) << "the lock releases the aim's look-at";
  GameLoopState.player = nullptr;
}

TEST_F(Look, TheShadowPointsFromTheNearestLightAndKeepsItsDirectionWithoutOne) {
  p->position = ZglVector{1, 2, 3, 1};
  p->light_direction = ZglVector{0.5f, 0.5f, 0.5f, 0.0f};
  place(3, 10.0f, 3.0f)->position.y = 6.0f;
  Set_Shadow(p);
  EXPECT_EQ(p->light_direction.x, 0.5f) << "no light flag: no light";
  enepc[3].light_flag = 1;
  // Along x this light is 3 away from the actor and the one in slot 3 is 9 away, so slot 5 wins.
  place(5, 4.0f, 3.0f)->position.y = 8.0f;
  enepc[5].light_flag = 1;
  place(20, 1.5f, 3.0f);  // past the records: never a light
  Set_Shadow(p);
  // The axes differ in sign: x is light minus actor, 4 - 1 = 3, and y is actor minus light, 2 - 8
  // = -6. The result is not normalised and its w is 1.
  EXPECT_EQ(p->light_direction.x, 3.0f);
  EXPECT_EQ(p->light_direction.y, 2.0f - 8.0f);
  EXPECT_EQ(p->light_direction.z, 0.0f);
  EXPECT_EQ(p->light_direction.w, 1.0f);
}

}  // namespace
