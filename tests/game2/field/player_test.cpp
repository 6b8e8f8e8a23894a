// The player's update of the frame over a fixture floor: the stick among
// sixteen directions relative to the camera's yaw at the last release,
// walk and run, no ground, the wall and the step, the blink after a
// battle, the search's guards and the exit zones; the player slots' load
// order and the model change's checks.
#include "game2/field/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/engine/pad_core.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "game2/field/game_work.h"
#include "game2/field/scene_sound.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/field/uwamono_interact.h"
#include "game2/motion/zorv_actor.h"
#include "game2/ui/msg_window.h"
#include "game2/ui/talk_window.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game2_collision.h"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr s32 EXIT_ZONE_5 = 260;
constexpr f32 WALK = 0.00051f;

// 8 x 8 unit cells at y 0: a step of 0.5 over x 0-1, z 6-7; a wall cell
// row at x 6; the exit zone cell (4, 1).
zt::Undu2Block player_map() {
  zt::Undu2Block b;
  zt::Undu2Group ground;
  ground.meshes.emplace_back();
  zt::undu2_add_cells(
      ground.meshes[0], 0, 0, 1, 8, 8, [](int i, int j) { return i < 2 && j >= 6 ? 0.5f : 0.0f; },
      [](int i, int j) -> int32_t {
        if (i == 6) return UNDU_ATTR_WALL;
        if (i == 4 && j == 1) return EXIT_ZONE_5;
        return 0;
      });
  b.groups.push_back(ground);
  return b;
}

struct Player : testing::Test {
  std::unique_ptr<u32[]> block;
  ZorvActor *a = nullptr;
  UwamonoRecord *p = nullptr;

  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglRenderSetReso(1);
    zglStudioInit();
    zglStudioGetCamera2(0)->travelMode = CAMERA_STUDIO_TYPE;
    memset(&gameWork, 0, sizeof gameWork);
    memset(PadData, 0, sizeof PadData);
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
    player_reset_for_tests();
    const std::string bytes = zt::undu2_block(player_map());
    block.reset(new u32[(bytes.size() + 3) / 4]);
    memcpy(block.get(), bytes.data(), bytes.size());
    mapLoadBlock(block.get(), (u32)bytes.size());
    uwamonoCurrentIndex = uwamono_take_record();
    ASSERT_EQ(uwamonoCurrentIndex, 0);
    p = &uwamonoRecords[0];
    p->state = UWAMONO_PERSISTENT;
    p->source = 0x10001;
    p->sizeClass = UWAMONO_HUMAN_SIZE;
    p->collisionSize = {0.3f, 1.8f, 0.3f, 1.0f};
    a = p->actor = ZorvActorAlloc();
    ASSERT_NE(a, nullptr);
    UnduParamInit(&a->ground);
    gameWork.walkSpeed.current = WALK;
    place(3.5f, 0.0f, 3.5f);
  }
  void TearDown() override {
    mapLoadBlock(nullptr, 0);
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
    player_reset_for_tests();
  }
  void place(f32 x, f32 y, f32 z) {
    a->position[0] = x, a->position[1] = y, a->position[2] = z, a->position[3] = 1;
    a->move[0] = a->move[1] = a->move[2] = 0;
  }
  // The pad of the frame: the d-pad's stick value and the held and newly
  // pressed words.
  void pad(s32 x, s32 y, u16 held = 0, u16 pressed = 0) {
    PadData[0].padX = (s16)x, PadData[0].padY = (s16)y;
    PadData[0].buttons = held, PadData[0].pressed = pressed;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) uwamonoPlayerUpdate();
  }
  ZglVector at() const { return {a->position[0], a->position[1], a->position[2], 1}; }
};

// The direction of the walk: the stick's angle snapped to the nearer of
// sixteen, turned by the camera's yaw when the stick was last released.
TEST_F(Player, TheStickWalksAlongTheNearerOfSixteenDirections) {
  struct Case {
    const char *name;
    s32 x, y;
    f32 yawAtRelease, yawWhileHeld;
    f32 want;  // the walk's heading
  };
  const f32 e = kPi / 8;
  const Case cases[] = {
      {"down, yaw 0", 0, 255, 0, 0, 0},
      {"up walks away from the camera", 0, -255, 0, 0, kPi},
      {"right", 255, 0, 0, 0, kPi / 2},
      {"just past a sixteenth's middle", 100, 230, 0, 0, e},     // atan2 0.410: nearer pi/8
      {"just short of it", 40, 230, 0, 0, 0},                    // atan2 0.172: nearer 0
      {"between two, the other way", -100, 230, 0, 0, -e},
      {"the yaw at the release holds", 0, 255, 1.0f, 2.0f, 1.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    place(3.5f, 0, 3.5f);
    cameraBlock().live.angles[1] = c.yawAtRelease;
    pad(0, 0);
    frames(1);
    cameraBlock().live.angles[1] = c.yawWhileHeld;
    const ZglVector before = at();
    pad(c.x, c.y);
    frames(1);
    const ZglVector after = at();
    ASSERT_GT(std::hypot(after.x - before.x, after.z - before.z), 0.01f);
    const f32 heading = std::atan2(after.x - before.x, after.z - before.z);
    EXPECT_NEAR(std::remainder(heading - c.want, 2 * kPi), 0.0f, 1e-3f) << heading;
    EXPECT_NEAR(std::remainder(a->targetYaw - c.want, 2 * kPi), 0.0f, 1e-3f);
  }
}

TEST_F(Player, WalkRunAndR2) {
  struct Case {
    const char *name;
    s32 x;
    u16 held;
    s32 mode;
    f32 step;  // per frame
  };
  const Case cases[] = {
      {"stick fully out runs", 255, 0, 2, 255 * WALK},
      {"half out walks", 120, 0, 1, 120 * WALK},
      {"R2 fully out walks", 255, ZGL_PAD_R2, 1, PLAYER_WALK_MAX * WALK},
      {"released stands", 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    place(2.0f, 0, 3.5f);
    pad(c.x, 0, c.held);
    frames(1);
    EXPECT_EQ(a->mode, c.mode);
    EXPECT_NEAR(a->position[0] - 2.0f, c.step, 1e-4f);
  }
}

TEST_F(Player, NoGroundNoMove) {
  // At the floor's edge (z 8) the stick points off it.
  place(3.5f, 0, 7.9f);
  pad(0, 255);
  frames(10);
  EXPECT_LE(a->position[2], 8.0f);
  EXPECT_EQ(a->position[1], 0.0f);
}

TEST_F(Player, StopsAtTheWallAndStepsDownTheStep) {
  place(5.0f, 0, 3.5f);
  pad(255, 0);
  frames(60);
  EXPECT_LT(a->position[0], 6.0f) << "the wall cells at x 6 stop the player";
  EXPECT_GT(a->position[0], 5.5f);

  place(1.5f, 0.5f, 6.5f);
  pad(0, -255);  // away from the camera: towards -z, off the step
  frames(40);
  EXPECT_LT(a->position[2], 6.0f);
  EXPECT_NEAR(a->position[1], 0.0f, 1e-4f) << "down on the floor";
  EXPECT_NEAR(p->position.y, 0.0f, 1e-4f) << "the record follows its actor";
  EXPECT_TRUE(scene_player().present) << "the scene's sound hears the player where it stands";
  EXPECT_EQ(scene_player().position[2], a->position[2]);
  EXPECT_EQ(scene_player().model, 0x10001);
  uwamonoCurrentIndex = -1;
  frames(1);
  EXPECT_FALSE(scene_player().present);
}

TEST_F(Player, TranslucentAfterABattleThenBlinking) {
  p->transparency = 50.0f;
  gameWork.battleGrace = 25;
  std::vector<f32> alpha;
  for (int i = 0; i < 27; ++i) {
    frames(1);
    alpha.push_back(a->alpha);
  }
  // Frames 25 to 0 of the grace in turn.
  for (int i = 0; i < 27; ++i) {
    const int g = 25 - i;
    SCOPED_TRACE(g);
    const bool opaque = g <= 0 || (g <= 22 && (g & 1));
    EXPECT_FLOAT_EQ(alpha[i], opaque ? 1.0f : 0.5f);
  }
  EXPECT_EQ(p->transparency, 0.0f) << "the grace over: opaque again";
  EXPECT_FALSE(a->drawFlags & ZORV_DRAW_ALPHA);
}

TEST_F(Player, SquareWithNothingSelectedDoesNothing) {
  pad(0, 0, 0, ZGL_PAD_SQUARE);
  frames(1);
  EXPECT_FALSE(gameWork.flags & GAME_FLAG_SEARCH);
  EXPECT_EQ(uwamonoSquareMode, -1);
  EXPECT_EQ(uwamonoSquareWaitCount, 0);
}

TEST_F(Player, ASearchRunsOutAndEnds) {
  // A search under way: its wait runs down a frame at a time and then it
  // ends, SQUARE meanwhile changing nothing.
  gameWork.flags |= GAME_FLAG_SEARCH;
  uwamonoSquareMode = 4;
  uwamonoSquareWaitCount = 3;
  pad(0, 0, 0, ZGL_PAD_SQUARE);
  frames(1);
  EXPECT_EQ(uwamonoSquareWaitCount, 2);
  frames(2);
  EXPECT_EQ(uwamonoSquareWaitCount, 0);
  EXPECT_EQ(uwamonoSquareMode, 4);
  frames(1);
  EXPECT_EQ(uwamonoSquareMode, -1);
  EXPECT_EQ(uwamonoSquareWaitCount, 0);
  EXPECT_FALSE(gameWork.flags & GAME_FLAG_SEARCH);
}

TEST_F(Player, AnExitZoneSendsItsEventOnce) {
  const std::string event = "field: event 3 (5, 0)";
  zt::StderrCapture err;
  place(4.5f, 0, 1.5f);
  pad(0, 0);
  frames(5);
  EXPECT_TRUE(gameWork.flags & GAME_FLAG_EXIT_ZONE);
  place(2.5f, 0, 1.5f);
  frames(1);
  EXPECT_FALSE(gameWork.flags & GAME_FLAG_EXIT_ZONE);
  place(4.5f, 0, 1.5f);
  gameWork.flags |= GAME_FLAG_MAP_PLACING;  // just after a map load: no exit
  frames(1);
  gameWork.flags &= ~GAME_FLAG_MAP_PLACING;
  frames(2);
  const std::string out = err.take();
  EXPECT_EQ(zt::times_said(out, event), 2u) << out;
}

TEST_F(Player, PausedOrAnotherCameraHoldsThePlayer) {
  pad(255, 0);
  gameWork.flags |= GAME_FLAG_PAUSE;
  frames(3);
  EXPECT_EQ(a->position[0], 3.5f);
  gameWork.flags &= ~GAME_FLAG_PAUSE;
  zglStudioGetCamera2(0)->travelMode = 1;
  frames(3);
  EXPECT_EQ(a->position[0], 3.5f);
  zglStudioGetCamera2(0)->travelMode = CAMERA_STUDIO_TYPE;
  frames(1);
  EXPECT_GT(a->position[0], 3.5f);
}

TEST_F(Player, ACharacterInTheWayPushesThePlayerOut) {
  const s32 other = uwamono_take_record();
  ASSERT_GT(other, 0);
  UwamonoRecord &o = uwamonoRecords[other];
  o.state = UWAMONO_CHARACTER;
  o.collisionSize = {0.3f, 1.8f, 0.3f, 1.0f};
  o.actor = ZorvActorAlloc();
  ASSERT_NE(o.actor, nullptr);
  o.actor->position[0] = 4.0f, o.actor->position[1] = 0, o.actor->position[2] = 3.5f, o.actor->position[3] = 1;
  place(3.3f, 0, 3.5f);
  pad(255, 0);
  frames(30);
  EXPECT_GE(4.0f - a->position[0], 0.6f - 1e-3f) << "never closer than both sizes";
  EXPECT_EQ(uwamonoFindOverlapRecord(0, nullptr, 1.0f), -1);
  o.position.y = 5.0f;  // above the player's head: no overlap
  const ZglVector near = {3.9f, 0, 3.5f, 1};
  EXPECT_EQ(uwamonoFindOverlapRecord(0, &near, 1.0f), -1);
  o.position.y = 0.0f;
  EXPECT_EQ(uwamonoFindOverlapRecord(0, &near, 1.0f), other);
}

// CIRCLE talks to a character of the talking ids; a record with the talk
// flag talks by itself, once, and not while a message window is up; the
// fall bit every record has from its reset on starts no talk.
TEST_F(Player, ATalkStartsOnCircleOrOnceByTheTalkFlagNeverByTheFallBit) {
  constexpr u32 RESET = UWAMONO_FLAGS_AFTER_RESET, TALK = UWAMONO_TALKS_BY_ITSELF;
  const struct {
    const char *what;
    s32 source;
    u32 flags;
    u16 pressed;
    bool window;
    bool talks;
    u32 flags_after;
  } cases[] = {
      {"CIRCLE, a talking id", 0x10005, RESET, ZGL_PAD_CIRCLE, false, true, RESET},
      {"CIRCLE, an id outside the talking ones", 0x18000, RESET, ZGL_PAD_CIRCLE, false, false, RESET},
      {"CIRCLE while a window is up", 0x10005, RESET, ZGL_PAD_CIRCLE, true, false, RESET},
      {"no press, the fall bit alone", 0x10005, RESET, 0, false, false, RESET},
      {"no press, the talk flag", 0x18000, RESET | TALK, 0, false, true, RESET},
      {"the talk flag while a window is up", 0x10005, RESET | TALK, 0, true, false, RESET | TALK},
      {"CIRCLE with the talk flag: the CIRCLE talk, the flag kept", 0x10005, RESET | TALK, ZGL_PAD_CIRCLE, false, true,
       RESET | TALK},
  };
  const s32 other = uwamono_take_record();
  ASSERT_GT(other, 0);
  UwamonoRecord &o = uwamonoRecords[other];
  for (const auto &c : cases) {
    o.state = UWAMONO_CHARACTER;
    o.key = 77;
    o.source = c.source;
    o.flags = c.flags;
    o.collisionSize = {0.3f, 1.8f, 0.3f, 1.0f};
    o.position = {3.5f, 0, 4.1f, 1};  // in front: the player faces +z
    place(3.5f, 0, 3.5f);
    a->rotation[1] = a->targetYaw = 0;
    ASSERT_EQ(uwamonoFindTalkTarget(0, 50.0f), other) << c.what;
    msgWindow.current = c.window ? 0 : -1;
    talkResult = -1;
    pad(0, 0, 0, c.pressed);
    zt::StderrCapture err;
    frames(1);
    const std::string said = err.take();
    EXPECT_EQ(talkResult, c.talks ? 77 : -1) << c.what;
    EXPECT_EQ(said.find("talk") != std::string::npos, c.talks) << c.what << "\n" << said;
    EXPECT_EQ(o.flags, c.flags_after) << c.what;
    // The next frame without a press: no talk again.
    talkResult = -1;
    pad(0, 0);
    {
      zt::StderrCapture quiet;
      frames(1);
    }
    EXPECT_EQ(talkResult, (c.flags_after & TALK) && !c.window ? 77 : -1) << c.what << ": the frame after";
  }
  msgWindow.current = -1;
}

TEST_F(Player, AModelIdFromOutsideIsCheckedBeforeALoad) {
  zt::StderrCapture err;
  a->resourceId = p->source = 0x10001;
  for (s32 bad : {0, -5, 0x7F000000}) uwamonoChangePlayerModel(bad);
  resPlayerSlotLoadWithParts(3, 0x10001);
  resPlayerSlotLoadWithParts(-1, 0x10001);
  const std::string out = err.take();
  EXPECT_EQ(zt::occurrences(out, "is no model id; the player keeps its model"), 3u) << out;
  EXPECT_EQ(zt::occurrences(out, "cannot take model"), 2u) << out;
  EXPECT_EQ(a->resourceId, 0x10001);
  EXPECT_EQ(p->source, 0x10001);
}

TEST_F(Player, TheModelChangeTakesItsRowsValues) {
  a->resourceId = p->source = 0x10009;  // already shown: no load
  uwamonoChangePlayerModel(0x80010009);
  EXPECT_EQ(uwamonoCurrentIndex, 0);
  EXPECT_EQ(p->sizeClass, UWAMONO_HUMAN_SIZE);
  EXPECT_FLOAT_EQ(gameWork.walkSpeed.current, 0.00051f);
  EXPECT_FLOAT_EQ(gameWork.reachDistance.current, 6.0f);
  EXPECT_EQ(uwamonoKeyColorA[0], 3);
  EXPECT_EQ(uwamonoKeyColorA[2], 5);
  EXPECT_EQ(uwamonoSquareWaitTable[2], 50);
  EXPECT_EQ(uwamonoKeyEffectId, 304);

  a->resourceId = p->source = 0x14005;
  uwamonoChangePlayerModel(0x14005);
  EXPECT_EQ(p->sizeClass, UWAMONO_ROBOT_SIZE);
  EXPECT_FLOAT_EQ(gameWork.walkSpeed.current, 0.001445f);
  EXPECT_FLOAT_EQ(gameWork.reachDistance.current, 20.0f);
  EXPECT_FLOAT_EQ(p->scale.x, 0.9f);
  EXPECT_EQ(uwamonoSearchEventTable[0], 14);
  EXPECT_EQ(uwamonoKeyEffectId, 402);
}

// A model that does not load leaves the player its old one, and that one
// its own size class's walk speed and sizes: after a new game's cleared
// record the player would otherwise never move.
TEST_F(Player, AModelThatFailsToLoadLeavesTheKeptModelsSpeeds) {
  struct Case {
    s32 kept, asked;
    f32 sizeClass;
    f32 walk, reach, scale;
  };
  const Case cases[] = {
      {0x10001, 0x14002, UWAMONO_HUMAN_SIZE, 0.00051f, 6.0f, 1.0f},
      {0x14005, 0x10002, UWAMONO_ROBOT_SIZE, 0.001445f, 20.0f, 0.9f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kept);
    gameWork.walkSpeed.current = gameWork.reachDistance.current = 0;
    a->resourceId = p->source = c.kept;
    p->sizeClass = c.sizeClass == UWAMONO_HUMAN_SIZE ? UWAMONO_ROBOT_SIZE : UWAMONO_HUMAN_SIZE;
    zt::StderrCapture err;
    uwamonoChangePlayerModel(c.asked);
    const std::string out = err.take();
    EXPECT_EQ(zt::occurrences(out, "failed to load; the player keeps model"), 1u) << out;
    EXPECT_EQ(a->resourceId, c.kept);
    EXPECT_EQ(p->source, c.kept);
    EXPECT_EQ(p->sizeClass, c.sizeClass);
    EXPECT_FLOAT_EQ(gameWork.walkSpeed.current, c.walk);
    EXPECT_FLOAT_EQ(gameWork.reachDistance.current, c.reach);
    EXPECT_FLOAT_EQ(p->scale.x, c.scale);
  }
  // And the kept model walks.
  a->resourceId = p->source = 0x10001;
  uwamonoChangePlayerModel(0x14002);
  place(3.5f, 0.0f, 3.5f);
  pad(-256, 0);
  frames(10);
  EXPECT_LT(at().x, 3.4f);
}

}  // namespace
