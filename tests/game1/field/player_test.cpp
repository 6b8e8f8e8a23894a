// The leader's movement parameters, the ground tables and the touch test
// between actors.
#include "game1/field/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "game1/actors/actor.h"
#include "game1/effect/scheduler.h"
#include "game1/engine/flags.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/field/actor_look.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"
#include "game1/field/ladder.h"
#include "game1/field/scene.h"
#include "game1/field/uwamono.h"
#include "game1/flow/game_loop.h"
#include "game1/stage/model_id.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/script_flags.h"
#include "support/capture.h"
#include "support/fake_tsd.h"
#include "support/lex_model.h"
#include "support/scene_files.h"
#include "tests/game1/effect/effect_fixture.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/field/player_rig.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

TEST(PlayerParams, DefaultsAndTheScriptCallSetBothFormsOfEachThreshold) {
  // Fractions are used so that the float and integer copies differ: 40.7 is kept whole in one and
  // cut to 40 in the other, not rounded to 41.
  GameCfPlayerMoveParamSet(40.7f, 100.2f, 0.001f);
  EXPECT_EQ(WALK_THRESHOLD_F, 40.7f);
  EXPECT_EQ(WALK_THRESHOLD_I, 40) << "the integer copy is truncated";
  EXPECT_EQ(RUN_THRESHOLD_I, 100);
  EXPECT_EQ(VECTOR_RATE, 0.001f);
  // Besides being tested, this puts the defaults back, since the thresholds are globals that other
  // tests read.
  GameCfPlayerMoveInit();
  EXPECT_EQ(WALK_THRESHOLD_F, 32.0f);
  EXPECT_EQ(WALK_THRESHOLD_I, 32);
  EXPECT_EQ(RUN_THRESHOLD_F, 96.0f);
  EXPECT_EQ(RUN_THRESHOLD_I, 96);
  EXPECT_EQ(VECTOR_RATE, 0.0008f);
}

TEST(PlayerGround, SpeedConveyorSlowAndEffectCodesByAttributeBits) {
  struct Case {
    // The top digit picks the speed factor. The next digit holds the push directions as bits: 1
    // for +z, 2 for +x, 4 for -z and 8 for -x, with opposite bits cancelling, so 5 and F push
    // nowhere. Bit 0x10 marks slow ground. With bit 0x8000 set, the digit at 0x0F00 minus one is
    // the effect code: 0x8500 gives 4, and 0x8000 alone gives -1.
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
  // Code 4 is the loop ground used by the effect tests below: it repeats while standing, every 5
  // frames, with effect 1416.
  EXPECT_EQ(EfTab_Loop[4], 1);
  EXPECT_EQ(EfTab_Intr[4], 5);
  EXPECT_EQ(EfTab_Code[4], 1416);
}

struct Touch : ::testing::Test {
  void SetUp() override {
    // The two actors sit in the global table with free slots between them, which lets a test put a
    // third one into slot 5, ahead of slot 7.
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
  // The middle rows keep x at 0.3, inside the contact distance of 0.5, so the height decides: 1.9
  // up or down still touches and 1.91 does not. The answer is the slot that was hit, or -1.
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
  // Slot 5 is placed on the very spot of slot 7, so distance cannot choose between them and the
  // lower slot must win.
  actor[5].id = 1;
  actor[5].radius = 0.2f;
  place(5, 0.1f, 0, 0);
  EXPECT_EQ(HitCheckActor(&actor[3]), 5);
  EXPECT_EQ(HitCheckActor(nullptr), -1);
}

// An actor riding a parent (the leader's face on his body) and a hidden
// one stand in nobody's way; the same actor free and shown does.
TEST_F(Touch, HiddenActorsAndThoseRidingAParentAreNoObstacle) {
  place(3, 0, 0, 0);
  place(7, 0.1f, 0, 0);
  ASSERT_EQ(HitCheckActor(&actor[3]), 7);
  actor[7].parent = &actor[3];
  EXPECT_EQ(HitCheckActor(&actor[3]), -1) << "riding the actor itself";
  actor[7].parent = nullptr;
  actor[7].flags |= ACT_F_HIDDEN;
  EXPECT_EQ(HitCheckActor(&actor[3]), -1) << "hidden";
  // Undoing both conditions brings the hit back, which shows that the -1 results came from the
  // parent and the flag and not from the placing.
  actor[7].flags &= ~ACT_F_HIDDEN;
  EXPECT_EQ(HitCheckActor(&actor[3]), 7);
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
    // The 1.25 is the target angle before the step, which must come back untouched when the stick
    // is released. The slow cap of 95.9 gives a whole deflection of 95, and the walk button's
    // 63.93333, two thirds of that cap, gives 63.
    const PlayerStep st = player_step(0.5f, 1.25f, c.x, c.y, c.camera2, 0.0f, c.slow, c.walk, 1.0f);
    EXPECT_EQ(st.deflection, c.deflection) << c.x << "," << c.y;
    EXPECT_NEAR(st.speed, c.speed, 1e-6f) << c.x << "," << c.y;
    if (!c.deflection) {
      EXPECT_EQ(st.target, 1.25f) << "a released stick keeps the target";
    }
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

// The leader on a fixture ground, one field frame at a time.
struct Move : ::testing::Test {
  void SetUp() override { p = pr::field_player(); }
  void TearDown() override { pr::field_player_gone(); }
  void stick(s32 x, s32 y, u16 held = 0) {
    // The values are written behind the dead zone step, so a test's 31 or 32 reaches the movement
    // code exactly as given.
    PadData[0].stick_dz[ZGL_PAD_LX] = (s8)x;
    PadData[0].stick_dz[ZGL_PAD_LY] = (s8)y;
    PadData[0].word1.held = held;
  }
  // The leader placed anew at the origin of a 20 x 20 floor of one ground.
  std::unique_ptr<ur::Current> on_ground(u32 attr) {
    zt::ColMesh m;
    m.attributes = {{attr, 0}};
    zt::add_flat(m, -10, -10, 1, 20, 20, 0.0f, 0);
    auto map = std::make_unique<ur::Current>(ur::one_mesh(m));
    // Called again for each ground so that no motion, facing or ground state is left from the case
    // before. It clears the actor table, so the position has to be set after it.
    SetUp();
    p->position = ZglVector{0, 0, 0, 1};
    return map;
  }
  // The move of one frame after one that found the ground.
  ZglVector step() {
    // The ground under the leader is read from the query of the frame before. The first frame
    // makes that query, and the second is the one whose move counts.
    GameCfPlayerMove();
    const ZglVector from = p->position;
    GameCfPlayerMove();
    return ZglVector{p->position.x - from.x, p->position.y - from.y, p->position.z - from.z, 0.0f};
  }
  sActor *p = nullptr;
};

TEST_F(Move, CraftedPadRecordsOnEachGround) {
  struct Case {
    const char *what;
    s32 x, y;
    u16 held;
    u8 camera;
    u32 ground;
    f32 dx, dz;
    u32 motion;
  };
  constexpr f32 R = 0.0008f;
  // The motion is 0 standing, 1 walking and 3 running, and follows the deflection, not the speed:
  // on double speed ground 64 moves as far as 128 would but still walks. A push is 128 x R. On
  // 0x12000000 the factor 2 shows in the push, while the walk stays at 64 x R.
  static const Case cases[] = {
      {"31 stands", 0, -31, 0, 1, 0, 0, 0, 0},
      {"32 walks", 0, -32, 0, 1, 0, 0, -32 * R, 1},
      {"96 runs", 0, -96, 0, 1, 0, 0, -96 * R, 3},
      {"127 runs 0.1016 a frame", 0, -127, 0, 1, 0, 0, -127 * R, 3},
      {"the right stick turns to +x", 127, 0, 0, 1, 0, 127 * R, 0, 3},
      {"slow ground cannot run", 0, -127, 0, 1, 0x10, 0, -95.9f * R, 1},
      {"the walk button", 0, -127, ZGL_PAD_R2, 1, 0, 0, -63.93333f * R, 1},
      {"double speed ground", 0, -64, 0, 1, 0x10000000, 0, -128 * R, 1},
      {"the direction buttons", 0, 0, ZGL_PAD_LEFT, 1, 0, -127 * R, 0, 3},
      {"camera 2 pulled back", 0, 127, 0, 2, 0, 0, 0, 0},
      {"a conveyor pushes a standing player", 0, 0, 0, 1, 0x01000000, 0, 128 * R, 0},
      {"a conveyor adds its push to the walk", 0, -64, 0, 1, 0x12000000, 128 * R * 2, -64 * R, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The caller has to hold the map for the length of the case, since it is destroyed together
    // with this pointer.
    const std::unique_ptr<ur::Current> map = on_ground(c.ground);
    GameLoopState.cameraMode = c.camera;
    stick(c.x, c.y, c.held);
    const ZglVector d = step();
    EXPECT_NEAR(d.x, c.dx, 1e-5f);
    EXPECT_NEAR(d.z, c.dz, 1e-5f);
    EXPECT_EQ(p->position.y, 0.0f);
    EXPECT_EQ((u32)(p->anim.motion & 0xFF), c.motion);
    EXPECT_TRUE(p->flags & 0x20);
  }
}

TEST_F(Move, TheFacingTurnsOverFramesTowardTheLastDirection) {
  ur::Current map(ur::one_mesh(ur::flat(-10, -10, 1, 20, 20, 0.0f)));
  p->position = ZglVector{0, 0, 0, 1};
  stick(-127, 0);
  GameCfPlayerMove();
  const f32 target = -3.14159265f / 2;
  EXPECT_NEAR(field_area(p).target_angle, target, 1e-5f);
  // The target is -pi/2, about -1.571, so the first frame turns about -0.393.
  EXPECT_NEAR(p->rotation[1], target / 4, 1e-4f) << "a quarter of the way in the first frame";
  stick(0, 0);
  // The stick is at rest for these frames, so the turn goes on from the stored target angle alone.
  for (int f = 0; f < 40; ++f) GameCfPlayerMove();
  EXPECT_NEAR(p->rotation[1], target, 1e-3f) << "a released stick keeps turning to the last direction";
}

TEST_F(Move, WallsStopOrSlideTheMoveAndAFloorWithinTheStepIsClimbed) {
  // Floor at 0 for z below 2, cells x 2-4 walls (bit 0 of word 0); z 2-4 a
  // floor 0.5 higher.
  zt::ColMesh m;
  // The last argument of add_flat picks one of these attribute pairs, so the cells of the second
  // piece, x 2 to 4, become walls by bit 0.
  m.attributes = {{0, 0}, {1, 0}};
  zt::add_flat(m, -2, -2, 1, 4, 4, 0.0f, 0);
  zt::add_flat(m, 2, -2, 1, 2, 4, 0.0f, 1);
  zt::add_flat(m, -2, 2, 1, 4, 2, 0.5f, 0);
  ur::Current map(ur::one_mesh(m));
  p->position = ZglVector{1.9f, 0, 0, 1};
  // Both parts of the push are equal. The x part has 0.1 of room before the wall, while z must go
  // on, and a move that stopped dead at the wall would fail the z check.
  stick(90, -90);  // toward +x and -z: slanted into the wall
  for (int f = 0; f < 10; ++f) GameCfPlayerMove();
  EXPECT_LE(p->position.x, 2.0f) << "the wall stops the x part";
  EXPECT_LT(p->position.z, -0.3f) << "the z part slides on";
  const ZglVector at = p->position;
  stick(127, 0);  // straight at the wall
  for (int f = 0; f < 5; ++f) GameCfPlayerMove();
  EXPECT_LE(p->position.x, 2.0f);
  EXPECT_NEAR(p->position.z, at.z, 1e-4f);
  p->position = ZglVector{0, 0, 1.9f, 1};
  p->ground.flags |= UNDU_SCAN_ONCE;  // placed anew: the next query scans the mesh
  stick(0, 127);  // toward +z, up onto the higher floor
  // Ten frames at full deflection cover about 1.0, enough to get from z 1.9 onto the floor that
  // begins at z 2.
  for (int f = 0; f < 10; ++f) GameCfPlayerMove();
  EXPECT_GT(p->position.z, 2.0f);
  EXPECT_EQ(p->position.y, 0.5f);
  EXPECT_EQ(p->frame_move.y, 0.0f) << "landed: no vertical speed";
}

TEST_F(Move, AnotherActorPutsThePlayerOnTheirContactCircle) {
  ur::Current map(ur::one_mesh(ur::flat(-10, -10, 1, 20, 20, 0.0f)));
  p->position = ZglVector{0, 0, 0, 1};
  sActor &o = actor[5];
  o.id = 1;
  o.slot = 5;
  o.radius = 0.2f;
  // The radii add up to 0.5 and the centres are 0.55 apart, so they do not touch yet. One frame
  // moves 0.1016 and would leave 0.448, so the player is put back to the contact distance plus
  // 0.01, at z -0.04.
  o.position = ZglVector{0, 0, -0.55f, 1};
  stick(0, -127);
  GameCfPlayerMove();
  GameCfPlayerMove();
  EXPECT_NEAR(p->position.z, -0.55f + 0.5f + 0.01f, 1e-4f);
  EXPECT_NEAR(p->position.x, 0.0f, 1e-4f);
}

// The frame passes once over the actor table and once over the map units,
// then its touch and look tests look only at the slots in use: low and
// high slots, either half of the table, are seen alike.
TEST_F(Move, TheFramesTestsSeeActorsAndMapObjectsInEverySlot) {
  // The first and last slots used here, and both sides of the steps at 16 and 32, where a test
  // over packed groups of slots would go wrong first.
  static const int slots[] = {1, 15, 16, 31, 32, 63};
  ZglVector first{};
  for (int slot : slots) {
    SCOPED_TRACE(slot);
    ur::Current map(ur::one_mesh(ur::flat(-10, -10, 1, 20, 20, 0.0f)));
    SetUp();
    // Map units are separate from the actors that SetUp clears, so they are emptied on their own,
    // or the object of the last slot would still stand in the way.
    MAP_initUnit();
    p->position = ZglVector{0, 0, 0, 1};
    sActor &o = actor[slot];
    o.id = 1;
    o.slot = (u8)slot;
    o.radius = 0.2f;
    o.position = ZglVector{0, 0, -0.55f, 1};
    stick(0, -127);
    GameCfPlayerMove();
    GameCfPlayerMove();
    EXPECT_NEAR(p->position.z, -0.55f + 0.5f + 0.01f, 1e-4f) << "put on the contact circle";
    EXPECT_EQ(actor_look_target(p), slot) << "and looked at, the nearest in view";
    // The actor is freed before the object is placed, so that what now holds the player off and
    // turns him aside can be the map object alone.
    o.id = 0;

    // A map object, a circle 0.3 across, in the run's way.
    sMapUnit &u = MapUnit[slot];
    u.id = (s16)(0x7001 + slot);
    u.index = (u8)slot;
    u.flags = UNIT_F_OBJECT;
    u.uwa.shape = UWA_SHAPE_CIRCLE;
    u.half_size = {0.3f, 1, 0.3f, 0};
    u.position = ZglVector{0, 0, -1.5f, 1};
    // Twenty frames are about 2.0 of way, enough to pass z -1.5 if nothing stood there. The least
    // distance allowed is the object's 0.3 plus the player's 0.3.
    for (int f = 0; f < 20; ++f) GameCfPlayerMove();
    const f32 dx = p->position.x - u.position.x, dz = p->position.z - u.position.z;
    EXPECT_GE(std::sqrt(dx * dx + dz * dz), 0.3f + 0.3f - 1e-4f) << "held off by the object";
    EXPECT_GT(std::fabs(p->position.x), 0.3f) << "and slid round it";
    if (slot == slots[0]) {
      first = p->position;
    } else {
      // Compared exactly: the same start and the same steps must give the same numbers, whichever
      // slot holds the object.
      EXPECT_EQ(p->position.x, first.x) << "the same way round in every slot";
      EXPECT_EQ(p->position.z, first.z);
    }
    MAP_initUnit();
  }
}

TEST_F(Move, AfterABattleThePlayerGlowsThenBlinksEveryOtherFrame) {
  ur::Current map(ur::one_mesh(ur::flat(-10, -10, 1, 20, 20, 0.0f)));
  field_area(p).blink = 75;
  for (int n = 74; n >= 0; --n) {
    GameCfPlayerMove();
    // Here n is the count left after the frame. From 74 down to 19 the flag stays on. From 18 it
    // is on for even counts and off for odd ones, and at 0 it is off although 0 is even.
    const bool on = n > 0 && (n > 18 || !(n & 1));
    EXPECT_EQ((p->flags & 0x800) != 0, on) << n;
  }
  EXPECT_EQ(field_area(p).blink, 0);
}

TEST_F(Move, TheLockAndTheFirstScriptFramesReadNoPad) {
  ur::Current map(ur::one_mesh(ur::flat(-10, -10, 1, 20, 20, 0.0f)));
  stick(0, -127);
  // The rig starts the counter at 10, past the wait. At 2 the pad is still ignored, although the
  // stick is pushed fully forward.
  s_nScriptCfTime = 2;
  EXPECT_EQ(step().z, 0.0f);
  s_nScriptCfTime = 10;
  GameLoopState.flags |= GAME_FLAG_PLAYER_LOCK;
  EXPECT_EQ(step().z, 0.0f);
  EXPECT_EQ((u32)(p->anim.motion & 0xFF), 0u);
}

TEST_F(Move, OnALadderStripTheLadderTakesTheFrame) {
  zt::ColMesh m;
  m.attributes = {{0x100000, 0}};
  zt::add_flat(m, -1, -1, 1, 2, 2, 0.0f, 0);
  ur::Current map(ur::one_mesh(m));
  p->position = ZglVector{0, 0, 0, 1};
  stick(0, -127);
  GameCfPlayerMove();
  // The ladder takes over in the first frame found on its ground, so the full stick moves nothing
  // and the usual ground flag 0x20 stays off.
  EXPECT_EQ(enepc[0].ladder_state, LADDER_READY);
  EXPECT_FALSE(p->flags & 0x20);
  EXPECT_EQ(p->position.z, 0.0f);
}

TEST_F(Move, TheFieldLogSaysSpeedMotionGroundAndLadderState) {
  zt::ColMesh m;
  m.attributes = {{0x20000010, 0}};
  zt::add_flat(m, -10, -10, 1, 20, 20, 0.0f, 0);
  ur::Current map(ur::one_mesh(m));
  stick(0, -127);
  GameCfPlayerMove();
  // A second frame is needed, because the ground's attributes take effect only once the first
  // frame has found them.
  GameCfPlayerMove();
  char line[256];
  game_field_log_line(line, sizeof line);
  EXPECT_NE(strstr(line, ", speed 0.0384, motion 1, ground 0x20000010, ladder 0"), nullptr)
      << "slow half-speed ground: 95.9 x 0.0008 x 0.5\n" << line;
  char tiny[8];
  player_describe(p, tiny, sizeof tiny);
  EXPECT_EQ(strlen(tiny), 7u) << "cut to its room";
}

// The archive path ("char/x") of a disc name ("data\\char\\x").
std::string arc_path(const char *name) {
  std::string s(name);
  // Searching backwards from position 0 can match at the very start only, so this is a test for
  // the prefix, whose five characters are then dropped.
  if (s.rfind("data\\", 0) == 0) s = s.substr(5);
  for (char &c : s)
    if (c == '\\') c = '/';
  return s;
}

// The leader's areas lie at fixed addresses that fit 32 bits. They can be touched once the
// resource memory is set up, so SetUp calls GameResourceInit before the first use.
u8 *leader_at(u32 addr) { return (u8 *)(uintptr_t)addr; }

// The leader's files on a disc, as the model tables name them.
struct LeaderLoad : ::testing::Test {
  static constexpr u32 MODEL = 0x1000000, PACK = 0x10E7000;
  static constexpr u16 LEADER_BANK_ID = 0x52;
  void SetUp() override {
    // The rows are static because the table is still read after SetUp returns, until TearDown
    // passes a null pointer. Leader 1 gets the normal pack and leader 3 the one that is too large;
    // the null name ends the list.
    static const ResMotionRow rows[] = {{"leader_move", {1}}, {"huge_move", {3}}, {nullptr, {0}}};
    res_set_motion_rows_for_tests(rows);
    char body[MODEL_NAME_BYTES], face[MODEL_NAME_BYTES];
    RES_GetMdlFileName(body, 1);
    RES_GetMdlFileName(face, 1 + MODEL_FACE);
    std::vector<zt::ArcFile> files = zt::model_files(arc_path(body), zt::skinned_model(3, 2));
    for (const zt::ArcFile &f : zt::model_files(arc_path(face), zt::skinned_model(2, 1), zt::plain_joints(2), false))
      files.push_back(f);
    files.push_back({"motion/leader_move.fpk", zt::motion_pack(3)});
    files.push_back({"motion/telma_curry.fpk", zt::motion_pack(2)});
    std::string huge = zt::motion_pack(1);
    // The pack area holds 0x43000 bytes and the file is padded to 0x43800, one page of 0x800 more.
    huge.resize(0x43000 + 0x800, '\0');
    files.push_back({"motion/huge_move.fpk", huge});
    for (const zt::ArcFile &f : zt::sound_bank_files("te_walk", LEADER_BANK_ID)) files.push_back(f);
    zt_cd::disc(files);
    GameResourceInit(0x1000000, 0x1000000);
    // The areas keep the bytes of the last test, whose file marks would pass for a fresh load.
    memset(leader_at(MODEL), 0, GAME_LEADER_AREA_BYTES);
    PartyDataGet()->leader_id = 1;
    // With 0 as the last loaded leader, the first call in a test has to read the files. A 1 left
    // from an earlier test would look like the same leader.
    GameCfPlayerLoadResource_preCID = 0;
  }
  void TearDown() override {
    res_set_motion_rows_for_tests(nullptr);
  }
};

TEST_F(LeaderLoad, TheSameLeaderIsReadOnceUnlessForcedAndEachFileGoesToItsArea) {
  GameCfPlayerLoadResource(0);
  static const struct {
    u32 at;
    const char *magic;
  } areas[] = {{0x1000000, "lex"}, {0x1070800, "ZTX"}, {0x10B1000, "JNT"},
               {0x10B4000, "lex"}, {0x10E6000, "JNT"}, {0x10E7000, "FPK"}};
  for (const auto &a : areas) EXPECT_EQ(memcmp(leader_at(a.at), a.magic, 3), 0) << std::hex << a.at;
  EXPECT_EQ(GameResource[0].size, (s32)GAME_LEADER_AREA_BYTES) << "slot 0 reserved for the leader";
  EXPECT_EQ(GameCfPlayerLoadResource_preCID, 1);
  // A mark in the model: a read would overwrite it.
  leader_at(MODEL)[64] ^= 0xFF;
  const u8 marked = leader_at(MODEL)[64];
  GameCfPlayerLoadResource(0);
  EXPECT_EQ(leader_at(MODEL)[64], marked) << "the same leader is not read again";
  GameCfPlayerLoadResource(1);
  EXPECT_NE(leader_at(MODEL)[64], marked) << "forced: read again";
  // The special motion pack is another choice: read again.
  leader_at(MODEL)[64] ^= 0xFF;
  // Flag 115 switches to the special motion pack. The leader id has not changed, so the loader has
  // to compare this choice as well as the id.
  zglFlagsSet(115, 1, 1);
  GameCfPlayerLoadResource(0);
  EXPECT_EQ(GameCfPlayerLoadResource_preCurry, 1);
  // The marked byte is the file's byte with its bits flipped, so flipping it once more gives the
  // value a fresh read must leave.
  EXPECT_EQ(leader_at(MODEL)[64], (u8)(marked ^ 0xFF)) << "read again";
  // The flag is global and would choose the special pack in later tests too.
  zglFlagsSet(115, 1, 0);
}

// The footstep bank goes to the driver on every call; the leader's files
// are read once.
TEST_F(LeaderLoad, TwiceWithoutForceReadsTheFilesOnceAndSendsTheBankTwice) {
  // The code at index 1 belongs to leader 1. Joined with the foot name it makes "te_walk", the
  // bank that SetUp put on the disc.
  static const char *const codes[7] = {"", "te", "", "", "", "", ""};
  res_set_leader_codes_for_tests(codes);
  snprintf(foot_name, sizeof foot_name, "walk");
  // The fake driver goes in before the sound start-up, which already talks to it.
  zt::fake_tsd_install();
  zgl_sound_client_reset_for_tests();
  zglSoundInitial();
  ASSERT_TRUE(zt::fake_tsd_settle());
  // Waits for the driver, counts the wave banks added and then clears the list, so each count
  // covers only the calls since the one before.
  auto waves_sent = [] {
    zt::fake_tsd_settle();
    int n = 0;
    for (const zt::FakeTsdCall &c : zt::fake_tsd_calls()) n += c.fno == 32;  // a wave bank added
    zt::fake_tsd_clear_calls();
    return n;
  };
  // Throws away what the start-up itself sent.
  waves_sent();
  GameCfPlayerLoadResource(0);
  EXPECT_EQ(waves_sent(), 1);
  EXPECT_EQ(SoundWork.effect[2].bank, LEADER_BANK_ID);
  leader_at(MODEL)[64] ^= 0xFF;
  const u8 marked = leader_at(MODEL)[64];
  GameCfPlayerLoadResource(0);
  EXPECT_EQ(waves_sent(), 1) << "sent again";
  EXPECT_EQ(SoundWork.effect[2].bank, LEADER_BANK_ID);
  EXPECT_EQ(leader_at(MODEL)[64], marked) << "the model not read again";
  res_set_leader_codes_for_tests(nullptr);
  foot_name[0] = '\0';
  zt::fake_tsd_settle();
}

TEST_F(LeaderLoad, AFileTooLargeForItsAreaLeavesTheLeaderUnloadedAndAnUnknownIdTakesTheDummy) {
  // A pattern just past the pack area, which a read without a limit would overwrite with the
  // padding of the large file.
  memset(leader_at(PACK + 0x43000), 0x5A, 16);
  PartyDataGet()->leader_id = 3;  // its pack is one page larger than the pack area
  {
    zt::StderrCapture err;
    GameCfPlayerLoadResource(0);
    const std::string text = err.take();
    EXPECT_EQ(zt::occurrences(text, "the leader's"), 1u) << text;
    EXPECT_NE(text.find("motion\\huge_move.fpk"), std::string::npos) << text;
  }
  // The files that fit are still loaded. It is the cleared mark of the pack that shows the leader
  // to be incomplete.
  EXPECT_EQ(memcmp(leader_at(MODEL), "lex", 3), 0);
  EXPECT_NE(memcmp(leader_at(PACK), "FPK", 3), 0) << "the magic cleared: not loaded";
  EXPECT_EQ(leader_at(PACK + 0x43000)[0], 0x5A) << "nothing past the area was written";
  {
    zt::StderrCapture err;
    // Same leader and no force, yet it reads again: having the same id is not enough when a file
    // is not in place.
    GameCfPlayerLoadResource(0);
    EXPECT_EQ(zt::occurrences(err.take(), "the leader's"), 1u) << "not in place: read again";
  }
  // A leader id from a save that the model tables do not hold.
  memset(leader_at(MODEL), 0, 16);
  PartyDataGet()->leader_id = 0x0F01;
  GameCfPlayerLoadResource(0);
  EXPECT_EQ(memcmp(leader_at(MODEL), "lex", 3), 0) << "the kind's dummy model";
  EXPECT_EQ(memcmp(leader_at(PACK), "FPK", 3), 0);
}

}  // namespace

namespace {

// Live effects: their number, each owned by `owner`.
int live_effects(const sActor *owner, s32 eftNo) {
  int n = 0;
  for (const EffectScheduler &e : _scheduler) {
    // A scheduler entry without a table is free. The live ones are checked as they are counted, so
    // an effect of another number or owner fails the test as well.
    if (!e.table) continue;
    EXPECT_EQ(e.request.eftNo, eftNo);
    EXPECT_EQ(e.actor, owner);
    ++n;
  }
  return n;
}

// Ground effects come from the ground the last frame's query found: a loop
// ground (code 4) makes its effect every 5 frames even while the leader
// stands, footstep ground (code 0) only while he walks.
TEST_F(Move, GroundEffectsComeEveryFiveFramesWalkingAndOnLoopGroundStandingStill) {
  struct Case {
    const char *what;
    u32 ground;
    s32 y;
    // Cases that make nothing pass 0, so that a live effect of some other number would also fail
    // inside live_effects.
    s32 effect;
    bool made;
  };
  static const Case cases[] = {
      {"loop ground, standing", 0x8500, 0, 1416, true},  {"loop ground, walking", 0x8500, -127, 1416, true},
      {"footstep ground, walking", 0x8100, -127, 1492, true}, {"footstep ground, standing", 0x8100, 0, 0, false},
      {"no effect code", 0x8000, -127, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zt_effect::reset_schedulers();
    zt_effect::load_field_lamps({{1416, "cf_dust"}, {1492, "cf_step"}});
    const std::unique_ptr<ur::Current> map = on_ground(c.ground);
    stick(0, c.y);
    std::vector<int> made;
    for (int frame = 1; frame <= 21; ++frame) {
      // Effects may end while the frames run, so a new one is recognised by the count rising
      // within the frame, not by the total.
      const int before = live_effects(p, c.effect);
      GameCfPlayerMove();
      const int after = live_effects(p, c.effect);
      EXPECT_LE(after, before + 1);
      if (after > before) made.push_back(frame);
    }
    if (!c.made) {
      EXPECT_TRUE(made.empty());
      continue;
    }
    // The first frame reads the ground of no query yet; from the second the
    // interval counts up from -1.
    EXPECT_EQ(made, (std::vector<int>{7, 12, 17}));
    EXPECT_EQ(field_area(p).foot_index, 3);
  }
  zt_effect::reset_schedulers();
}

// The ring: eight handles, the oldest overwritten; ground without an
// effect ends them only when asked.
TEST_F(Move, TheGroundEffectRingKeepsEightHandlesAndEndsThemOnlyWhenAsked) {
  zt_effect::reset_schedulers();
  zt_effect::load_field_lamps({{1492, "cf_step"}});
  FieldActorArea &f = field_area(p);
  std::vector<EffectScheduler *> made;
  for (int i = 0; i < 9; ++i) {
    // One short of the interval of 5, so the next step makes an effect without waiting frames for
    // it.
    f.foot_counter = 4;
    EffectScheduler *e = ground_effect_step(p, 0, true);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->actor, p);
    made.push_back(e);
  }
  // Handles are kept as 32-bit numbers, so the pointers are cut to that width for the comparison.
  EXPECT_EQ(f.foot_ring[0], (u32)(uintptr_t)made[8]) << "the ninth takes the first entry";
  EXPECT_EQ(f.foot_ring[1], (u32)(uintptr_t)made[1]);
  // Code -1 stands for ground without an effect. With the last argument false, the counter goes
  // back to -1 and the running effects go on.
  EXPECT_EQ(ground_effect_step(p, -1, false), nullptr);
  EXPECT_EQ(f.foot_counter, -1);
  EXPECT_EQ(live_effects(p, 1492), 9) << "kept";
  EXPECT_EQ(ground_effect_step(p, -1, true), nullptr);
  for (u32 h : f.foot_ring) EXPECT_EQ(h, 0u);
  // Nine were made and eight are in the ring. The first lost its entry to the ninth, so ending the
  // ring's effects cannot reach it.
  EXPECT_EQ(live_effects(p, 1492), 1) << "the one no longer in the ring is not the ring's";
  zt_effect::reset_schedulers();
}

}  // namespace
