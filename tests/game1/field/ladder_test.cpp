// Ladders on a fixture ground: getting on from the strip and from an
// arrival cell, rung steps, the exits at the side and the bottom, the top,
// the lock, the rung table's ends and the script's ladder values.
#include "game1/field/ladder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/pad.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"
#include "game1/field/player.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "tests/game1/field/player_rig.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

constexpr f32 PI_F = 3.14159265f;
constexpr u32 LADDER_0 = 0x100000, LADDER_1 = 0x110000, ARRIVAL_0 = 0x200000, ARRIVAL_1 = 0x210000;

// Ground at height 0 in cells of 0.5: x -3..3, z 1..4. Ladder 0's strip
// (x -0.5..0.5, z 1..1.5) lies in front of a ladder rising at z = 1, with
// arrival cells of kind 0 on either side; further back an arrival cell of
// kind 1 at x -3..-2.5, z 3..3.5 faces ladder 1's strip 0.8 further in +x.
zt::ColMesh ladder_ground() {
  zt::ColMesh m;
  m.attributes = {{0, 0}, {LADDER_0, 0}, {ARRIVAL_0, 0}, {LADDER_1, 0}, {ARRIVAL_1, 0}};
  for (int iz = 0; iz < 6; ++iz)
    for (int ix = 0; ix < 12; ++ix) {
      const f32 x = -3.0f + 0.5f * (f32)ix, z = 1.0f + 0.5f * (f32)iz;
      u32 a = 0;
      if (iz == 0 && (ix == 5 || ix == 6)) a = 1;
      if (iz == 0 && (ix == 4 || ix == 7)) a = 2;
      if (iz == 4 && ix == 0) a = 4;
      if (iz == 4 && (ix == 2 || ix == 3)) a = 3;
      zt::add_flat(m, x, z, 0.5f, 1, 1, 0.0f, a);
    }
  return m;
}

struct Ladder : ::testing::Test {
  void SetUp() override {
    p = pr::field_player();
    ASSERT_TRUE(map.ok);
  }
  void TearDown() override { pr::field_player_gone(); }
  void stand(f32 x, f32 z) { p->position = ZglVector{x, 0.0f, z, 1.0f}; }
  u8 state() const { return enepc[0].ladder_state; }
  void hold(u16 buttons) { PadData[0].word1.held = buttons; }
  // Frames until the state is `want` (at most `limit`); -1 if never.
  int frames_until(u8 want, int limit = 200) {
    for (int f = 1; f <= limit; ++f) {
      Ladder_Main(p);
      if (state() == want) return f;
    }
    return -1;
  }
  // From the strip onto ladder 0, which is 5 m high.
  void climb_on() {
    Map_Command_Ladder(1, 0, 500, 1);
    stand(0.0f, 1.25f);
    ASSERT_EQ(frames_until(LADDER_HOLD), 27) << "12 ready, the turn to the ladder, 14 steps on";
  }
  ur::Current map{ur::one_mesh(ladder_ground())};
  sActor *p = nullptr;
};

TEST_F(Ladder, OnTheStripTheClimberWaitsTwelveFramesThenMovesInThirteenToTheStripsEndCentred) {
  Map_Command_Ladder(1, 0, 500, 1);
  stand(0.2f, 1.25f);
  p->position.y = 0.3f;  // a little above the ground: the arrival drops him onto it
  int moving = 0;
  for (int f = 1; f <= 12; ++f) {
    EXPECT_EQ(Ladder_Main(p), 1);
    EXPECT_EQ(state(), LADDER_READY) << f;
    EXPECT_EQ(p->position.x, 0.2f);
  }
  EXPECT_EQ(field_area(p).target_angle, PI_F) << "side 0 faces -z";
  ZglVector last = p->position;
  int f = 12;
  while (state() != LADDER_HOLD && f < 100) {
    Ladder_Main(p);
    ++f;
    if (p->position.x != last.x || p->position.z != last.z) ++moving;
    last = p->position;
  }
  EXPECT_EQ(moving, 13);
  EXPECT_NEAR(p->position.x, 0.0f, 0.002f) << "centred on the strip";
  EXPECT_NEAR(p->position.z, 1.0f - 0.4f, 0.002f) << "0.4 past the strip's far end";
  EXPECT_EQ(p->position.y, 0.0f) << "from the bottom: the ground behind";
  const LadderClimb *c = ladder_climb_for_tests(p);
  EXPECT_EQ(c->from_bottom, 1);
  EXPECT_EQ(c->exit_counter, 20);
  EXPECT_EQ(NowLadderStep, LADDER_MIDDLE_RUNG);
  EXPECT_NEAR(LadderStep[LADDER_MIDDLE_RUNG + 3], 2.1f, 1e-5f);
  EXPECT_NEAR(LadderStep[LADDER_MIDDLE_RUNG - 62], -43.4f, 1e-4f);
}

TEST_F(Ladder, AnArrivalCellFacingAStripStartsTheClimbWithTheLaddersSideNotTheCells) {
  Map_Command_Ladder(2, 3, 300, 1);
  stand(-2.75f, 3.25f);
  EXPECT_EQ(Ladder_Main(p), 1);
  EXPECT_EQ(state(), LADDER_READY);
  EXPECT_EQ(ladder_climb_for_tests(p)->number, 1);
  EXPECT_EQ(ladder_climb_for_tests(p)->from_bottom, 0);
  EXPECT_EQ(field_area(p).target_angle, -PI_F / 2) << "ladder 1 is a west ladder";
  memset(enepc, 0, sizeof enepc);
  stand(1.75f, 3.25f);
  EXPECT_EQ(Ladder_Main(p), 0) << "plain ground starts nothing";
  EXPECT_EQ(state(), LADDER_OFF);
}

TEST_F(Ladder, NoStepInTheFirstThreeFramesThenEachRungIsPointSevenInFifteenFrames) {
  climb_on();
  hold(ZGL_PAD_UP);
  for (int f = 0; f < 3; ++f) {
    Ladder_Main(p);
    EXPECT_EQ(state(), LADDER_HOLD) << f;
  }
  Ladder_Main(p);
  ASSERT_EQ(state(), LADDER_STEP_UP);
  EXPECT_EQ(NowLadderStep, LADDER_MIDDLE_RUNG + 1);
  int frames = 0;
  while (state() == LADDER_STEP_UP && frames < 50) {
    Ladder_Main(p);
    ++frames;
  }
  EXPECT_EQ(frames, 15);
  EXPECT_NEAR(p->position.y, 0.7f, 1e-5f);
  // A stick inside the dead zone counts as released: the buttons steer.
  hold(0);
  PadData[0].stick[ZGL_PAD_LY] = 31;
  for (int f = 0; f < 20; ++f) Ladder_Main(p);
  EXPECT_EQ(state(), LADDER_HOLD);
  EXPECT_NEAR(p->position.y, 0.7f, 1e-5f);
  // Down on the stick (positive y is down), a full rung whatever the deflection.
  PadData[0].stick[ZGL_PAD_LY] = 40;
  EXPECT_EQ(frames_until(LADDER_STEP_DOWN), 1);
  PadData[0].stick[ZGL_PAD_LY] = 0;
  frames_until(LADDER_HOLD);
  EXPECT_NEAR(p->position.y, 0.0f, 1e-5f);
}

TEST_F(Ladder, NoSideExitForTwentyFramesThenOntoTheArrivalCell) {
  climb_on();
  hold(ZGL_PAD_RIGHT);
  EXPECT_EQ(frames_until(LADDER_GETTING_OFF), 20);
  EXPECT_EQ(frames_until(LADDER_OFF), 13);
  EXPECT_NEAR(p->position.x, 0.8f + 0.15f, 1e-4f);
  EXPECT_NEAR(p->position.z, 1.01f, 2e-3f) << "the strip's end is found in steps of 0.001";
  EXPECT_EQ(p->position.y, 0.0f);
  EXPECT_TRUE(p->ground.flags & UNDU_SCAN_ONCE);
  EXPECT_TRUE(GameLoopState.cameraFlags & 0x20);
  hold(0);
  EXPECT_EQ(Ladder_Main(p), 0) << "the arrival cell faces no strip";
}

TEST_F(Ladder, TheBottomExitLeavesPointNineOneBehindAndWithoutItTheClimberStays) {
  climb_on();
  GameLoopState.ladderBottomExit[0] = 0;
  hold(ZGL_PAD_DOWN);
  for (int f = 0; f < 30; ++f) Ladder_Main(p);
  EXPECT_EQ(state(), LADDER_HOLD) << "no way down past the ground";
  EXPECT_EQ(p->position.y, 0.0f);
  GameLoopState.ladderBottomExit[0] = 1;
  EXPECT_EQ(frames_until(LADDER_GETTING_OFF, 5), 2) << "a step down, and below the ground he gets off";
  EXPECT_EQ(frames_until(LADDER_OFF), 13);
  EXPECT_NEAR(p->position.z, 0.6f + 0.91f, 2e-3f);
  EXPECT_EQ(p->position.y, 0.0f);
}

TEST_F(Ladder, AtTheTopPushingUpDoesNotMoveAndAMapResetEndsTheClimb) {
  climb_on();
  GameLoopState.ladderHeight[0] = 0.5f;
  hold(ZGL_PAD_UP);
  for (int f = 0; f < 10; ++f) Ladder_Main(p);
  EXPECT_EQ(state(), LADDER_HOLD);
  EXPECT_EQ(p->position.y, 0.0f) << "the top is 0.5 above: no rung step";
  GameLoopState.flags |= GAME_FLAG_MAP_RESET;
  Ladder_Main(p);
  EXPECT_EQ(state(), LADDER_SCRIPT_END);
}

TEST_F(Ladder, ThePlayerLockHoldsTheClimberStill) {
  climb_on();
  GameLoopState.flags |= GAME_FLAG_PLAYER_LOCK;
  hold(ZGL_PAD_UP);
  PadData[0].stick[ZGL_PAD_LY] = -127;
  const ZglVector at = p->position;
  for (int f = 0; f < 40; ++f) Ladder_Main(p);
  EXPECT_EQ(state(), LADDER_HOLD);
  EXPECT_EQ(p->position.y, at.y);
  EXPECT_EQ(p->position.x, at.x);
}

TEST_F(Ladder, AStepPastRungOneOrRungOneHundredTwentyFiveIsNotStarted) {
  climb_on();
  for (int f = 0; f < 3; ++f) Ladder_Main(p);
  NowLadderStep = LADDER_RUNGS - 2;
  hold(ZGL_PAD_UP);
  Ladder_Main(p);
  EXPECT_EQ(state(), LADDER_HOLD);
  EXPECT_EQ(NowLadderStep, LADDER_RUNGS - 2);
  GameLoopState.ladderBottomExit[0] = 0;
  p->position.y = 10.0f;
  NowLadderStep = 1;
  hold(ZGL_PAD_DOWN);
  Ladder_Main(p);
  EXPECT_EQ(state(), LADDER_HOLD);
  EXPECT_EQ(NowLadderStep, 1);
}

// The look under the feet is left out on a mesh without a ladder or an
// arrival code; a code anywhere on the mesh, another mesh named, or a new
// block at the same address brings it back.
TEST(LadderLook, ACodeAnywhereOnTheMeshOrANewBlockKeepsTheLook) {
  // 4 x 4 cells of 0.5 from (0, 0); the strip is the table's last cell.
  auto ground = [](u32 last_cell_attr) {
    zt::ColMesh m;
    m.attributes = {{0, 0}, {LADDER_0, 0}};
    for (int c = 0; c < 16; ++c) zt::add_flat(m, 0.5f * (f32)(c % 4), 0.5f * (f32)(c / 4), 0.5f, 1, 1, 0.0f, c == 15 ? last_cell_attr : 0);
    return m;
  };
  zt::CollisionData d;
  d.ground = {ground(0), ground(1)};
  ur::Current map(d);
  ASSERT_TRUE(map.ok);
  sActor *p = pr::field_player();
  Map_Command_Ladder(1, 0, 500, 1);
  p->position = ZglVector{1.75f, 0.0f, 1.75f, 1.0f};
  EXPECT_EQ(Ladder_Main(p), 0) << "the default mesh has no code";
  p->ground.mesh = (const UnduMesh *)UnduDataGetHeader(UNDU_CLASS_GROUND, UNDU_ENTRY + 1);
  ASSERT_NE(p->ground.mesh, nullptr);
  EXPECT_EQ(Ladder_Main(p), 1) << "the code on the other mesh's last triangle";
  EXPECT_EQ(enepc[0].ladder_state, LADDER_READY);

  // The same bytes again with the code on the first mesh, at the same address.
  pr::field_player_gone();
  p = pr::field_player();
  p->position = ZglVector{1.75f, 0.0f, 1.75f, 1.0f};
  EXPECT_EQ(Ladder_Main(p), 0);
  d.ground = {ground(1), ground(0)};
  const std::string again = zt::collision_block(d);
  ASSERT_EQ(again.size(), map.buffer().size());
  memcpy(map.buffer().data(), again.data(), again.size());
  ASSERT_TRUE(undu_init_sized(map.buffer().data(), map.buffer().size()));
  EXPECT_EQ(Ladder_Main(p), 1) << "a new block is looked at again";
  pr::field_player_gone();
}

TEST(LadderCodes, StripsArrivalsAndTheScriptsLadderValues) {
  struct Case {
    u32 word;
    s32 ladder, arrival;
  };
  static const Case cases[] = {
      {0x100000, 0, -1}, {0x1F0000, 15, -1}, {0x200000, -1, 0}, {0x230000, -1, 3},
      {0x240000, -1, -1}, {0x100001, -1, -1}, {0x0F0000, -1, -1}, {0, -1, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Get_Ladder(c.word), c.ladder) << std::hex << c.word;
    EXPECT_EQ(Get_Arrival(c.word), c.arrival) << std::hex << c.word;
  }
  Player_System_Init(&actor[0]);
  zt::StderrCapture err;
  Map_Command_Ladder(16, 2, 250, 0);
  EXPECT_EQ(GameLoopState.ladderSide[15], 2);
  EXPECT_EQ(GameLoopState.ladderHeight[15], 2.5f);
  EXPECT_EQ(GameLoopState.ladderBottomExit[15], 0);
  Map_Command_Ladder(0, 1, 100, 0);
  Map_Command_Ladder(17, 1, 100, 0);
  Map_Command_Ladder(3, 4, 100, 0);
  EXPECT_EQ(GameLoopState.ladderSide[2], 0);
  EXPECT_EQ(GameLoopState.ladderBottomExit[0], 1);
  EXPECT_EQ(zt::occurrences(err.take(), "Map_Command_Ladder"), 3u);
}

}  // namespace
