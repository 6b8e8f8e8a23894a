// The leader's movement parameters, the ground tables and the touch test
// between actors.
#include "game1/field/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"

namespace {

TEST(PlayerParams, DefaultsAndTheScriptCallSetBothFormsOfEachThreshold) {
  GameCfPlayerMoveParamSet(40.7f, 100.2f, 0.001f);
  EXPECT_EQ(WALK_THRESHOLD_F, 40.7f);
  EXPECT_EQ(WALK_THRESHOLD_I, 40) << "the integer copy is truncated";
  EXPECT_EQ(RUN_THRESHOLD_I, 100);
  EXPECT_EQ(VECTOR_RATE, 0.001f);
  GameCfPlayerMoveInit();
  EXPECT_EQ(WALK_THRESHOLD_F, 32.0f);
  EXPECT_EQ(WALK_THRESHOLD_I, 32);
  EXPECT_EQ(RUN_THRESHOLD_F, 96.0f);
  EXPECT_EQ(RUN_THRESHOLD_I, 96);
  EXPECT_EQ(VECTOR_RATE, 0.0008f);
}

TEST(PlayerGround, SpeedConveyorSlowAndEffectCodesByAttributeBits) {
  struct Case {
    u32 attr;
    f32 speed, cx, cz;
    bool slow;
    s32 effect;
  };
  static const Case cases[] = {
      {0x00000000, 1.0f, 0, 0, false, -1},  {0x10000000, 2.0f, 0, 0, false, -1},
      {0x20000000, 0.5f, 0, 0, false, -1},  {0x30000000, 3.0f, 0, 0, false, -1},
      {0x01000000, 1.0f, 0, 1, false, -1},  {0x02000000, 1.0f, 1, 0, false, -1},
      {0x03000000, 1.0f, 1, 1, false, -1},  {0x04000000, 1.0f, 0, -1, false, -1},
      {0x06000000, 1.0f, 1, -1, false, -1}, {0x08000000, 1.0f, -1, 0, false, -1},
      {0x09000000, 1.0f, -1, 1, false, -1}, {0x0C000000, 1.0f, -1, -1, false, -1},
      {0x05000000, 1.0f, 0, 0, false, -1},  {0x0F000000, 1.0f, 0, 0, false, -1},
      {0x00000010, 1.0f, 0, 0, true, -1},   {0x00008100, 1.0f, 0, 0, false, 0},
      {0x00008500, 1.0f, 0, 0, false, 4},   {0x00008F00, 1.0f, 0, 0, false, 14},
      {0x00008000, 1.0f, 0, 0, false, -1},  {0x00000500, 1.0f, 0, 0, false, -1},
      {0x000084F0, 1.0f, 0, 0, true, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.attr);
    EXPECT_EQ(player_ground_speed(c.attr), c.speed);
    const PlayerConveyor v = player_ground_conveyor(c.attr);
    EXPECT_EQ(v.x, c.cx);
    EXPECT_EQ(v.z, c.cz);
    EXPECT_EQ(player_ground_slow(c.attr), c.slow);
    EXPECT_EQ(Get_EffectCode(c.attr), c.effect);
  }
  EXPECT_EQ(EfTab_Loop[4], 1);
  EXPECT_EQ(EfTab_Intr[4], 5);
  EXPECT_EQ(EfTab_Code[4], 1416);
}

struct Touch : ::testing::Test {
  void SetUp() override {
    memset(actor, 0, sizeof actor);
    for (int i : {3, 7}) {
      actor[i].id = 1;
      actor[i].slot = (u8)i;
    }
    actor[3].radius = 0.3f;
    actor[7].radius = 0.2f;
  }
  void place(int i, f32 x, f32 y, f32 z) { actor[i].position = ZglVector{x, y, z, 1.0f}; }
};

TEST_F(Touch, RadiiSummingToTheDistanceTouchAndTheHeightLimitIsInclusive) {
  struct Case {
    f32 x, y;
    s32 hit;
  };
  // Binary-exact values: 0.25 + 0.25 = 0.5, so the sum equals the distance.
  actor[3].radius = 0.25f;
  actor[7].radius = 0.25f;
  static const Case cases[] = {{0.5f, 0.0f, 7}, {0.5f + 1e-4f, 0.0f, -1}, {0.3f, 1.9f, 7}, {0.3f, 1.91f, -1},
                               {0.3f, -1.9f, 7}};
  for (const Case &c : cases) {
    place(3, 0, 0, 0);
    place(7, c.x, c.y, 0);
    EXPECT_EQ(HitCheckActor(&actor[3]), c.hit) << c.x << " " << c.y;
  }
}

TEST_F(Touch, SelfDeadSlotsAndTinyRadiiAreSkippedAndTheFirstSlotWins) {
  place(3, 0, 0, 0);
  place(7, 0.1f, 0, 0);
  actor[7].radius = 0.005f;
  EXPECT_EQ(HitCheckActor(&actor[3]), -1) << "a radius below 0.01 never touches";
  actor[7].radius = 0.2f;
  actor[7].id = 0;
  EXPECT_EQ(HitCheckActor(&actor[3]), -1) << "a free slot is not an actor";
  actor[7].id = 1;
  actor[5].id = 1;
  actor[5].radius = 0.2f;
  place(5, 0.1f, 0, 0);
  EXPECT_EQ(HitCheckActor(&actor[3]), 5);
  EXPECT_EQ(HitCheckActor(nullptr), -1);
}

TEST(PlayerStep, DeflectionWalkButtonSlowGroundDirectionsAndCameraTwo) {
  GameCfPlayerMoveInit();
  const f32 pi = 3.14159265f;
  struct Case {
    s32 x, y;
    bool camera2, slow, walk;
    s32 deflection;
    f32 speed;
  };
  static const Case cases[] = {
      {0, 31, false, false, false, 0, 0.0f},                   // below the walk threshold
      {0, 32, false, false, false, 32, 32.0f * 0.0008f},       // walks
      {0, 96, false, false, false, 96, 96.0f * 0.0008f},       // runs
      {0, 127, false, true, false, 95, 95.9f * 0.0008f},       // slow ground cannot run
      {0, 127, false, false, true, 63, 63.93333f * 0.0008f},   // the walk button
      {0, 127, true, false, false, 0, 0.0f},                   // camera 2: pulled back stands
      {0, -100, true, false, false, 100, 100.0f * 0.0008f},    // camera 2: pushed forward
  };
  for (const Case &c : cases) {
    const PlayerStep st = player_step(0.5f, 1.25f, c.x, c.y, c.camera2, 0.0f, c.slow, c.walk, 1.0f);
    EXPECT_EQ(st.deflection, c.deflection) << c.x << "," << c.y;
    EXPECT_NEAR(st.speed, c.speed, 1e-6f) << c.x << "," << c.y;
    if (!c.deflection) EXPECT_EQ(st.target, 1.25f) << "a released stick keeps the target";
  }
  // 16 directions: atan2(19, 100) lies just below pi/16, atan2(20, 100) just above.
  EXPECT_NEAR(player_step(0, 0, 19, 100, false, 0.0f, false, false, 1.0f).target, 0.0f, 1e-6f);
  EXPECT_NEAR(player_step(0, 0, 20, 100, false, 0.3f, false, false, 1.0f).target, pi / 8 + 0.3f, 1e-5f)
      << "quantised, then the camera yaw added";
  // A ground multiplier scales the speed, the deflection stays.
  const PlayerStep fast = player_step(0, 0, 0, 64, false, 0.0f, false, false, 2.0f);
  EXPECT_EQ(fast.deflection, 64);
  EXPECT_NEAR(fast.speed, 64 * 0.0008f * 2.0f, 1e-6f);
}

}  // namespace
