// The ladders: the mount at the foot and at the side entrances, climbing
// rung by rung, leaving at the foot and at an entrance, the top event, and
// the "ladder" natives with their table limits.
#include "game2/field/ladder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "game2/field/game_work.h"
#include "game2/field/player.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_fixture.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game2_collision.h"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr f32 kDegree = kPi / 180.0f;
// The held words that move on the ladder facing +z (sector 2 keeps them).
constexpr u16 VERTICAL_MINUS = 0x1000, VERTICAL_PLUS = 0x4000, HORIZONTAL_MINUS = 0x8000, HORIZONTAL_PLUS = 0x2000;

// 8 x 8 unit cells at y 0 from (-4, -4).
zt::Undu2Block flat_map() {
  zt::Undu2Block b;
  zt::Undu2Group ground;
  ground.meshes.emplace_back();
  zt::undu2_add_cells(
      ground.meshes[0], -4, -4, 1, 8, 8, [](int, int) { return 0.0f; }, [](int, int) -> int32_t { return 0; });
  b.groups.push_back(ground);
  return b;
}

// Entry points: key 7 at the origin facing +z, key 9 at (2, 0, 0).
const UwamonoEntry kEntries[] = {{0, 0, 0, 0, 7}, {2, 0, 0, 0, 9}};
const u16 kEntryCount = 2;

class Ladder : public zt::SbMachine {
 protected:
  std::unique_ptr<u32[]> block;
  ZorvActor *a = nullptr;

  void SetUp() override {
    zt::SbMachine::SetUp();
    ASSERT_TRUE(zt::console_windows());
    zglRenderSetReso(1);
    zglStudioInit();
    memset(&gameWork, 0, sizeof gameWork);
    memset(PadData, 0, sizeof PadData);
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
    player_reset_for_tests();
    const std::string bytes = zt::undu2_block(flat_map());
    block.reset(new u32[(bytes.size() + 3) / 4]);
    memcpy(block.get(), bytes.data(), bytes.size());
    mapLoadBlock(block.get(), (u32)bytes.size());
    uwamonoEntries = kEntries;
    uwamonoEntryCountPtr = &kEntryCount;
    uwamonoCurrentIndex = uwamono_take_record();
    ASSERT_EQ(uwamonoCurrentIndex, 0);
    UwamonoRecord &p = uwamonoRecords[0];
    p.state = UWAMONO_PERSISTENT;
    p.collisionSize = {0.3f, 1.8f, 0.3f, 1.0f};
    a = p.actor = ZorvActorAlloc();
    ASSERT_NE(a, nullptr);
    UnduParamInit(&a->ground);
    gameWork.ladderClimbFrames.current = 15;
    ladderInitTable();
  }
  void TearDown() override {
    uwamonoEntries = nullptr;
    uwamonoEntryCountPtr = nullptr;
    ladderInitTable();
    mapLoadBlock(nullptr, 0);
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
    player_reset_for_tests();
  }
  // A ladder at the foot (x, y, z) facing `angle`, `height` tall.
  LadderSlot &ladder(s32 slot, s16 key, f32 x, f32 y, f32 z, f32 angle, f32 height) {
    LadderSlot &l = ladderSlots[slot];
    l.key = key, l.index = slot, l.entry = 0;
    l.position[0] = x, l.position[1] = y, l.position[2] = z, l.position[3] = 1;
    l.angle = angle, l.height = height;
    return l;
  }
  void stand(f32 x, f32 y, f32 z, f32 yaw) {
    a->position[0] = x, a->position[1] = y, a->position[2] = z, a->position[3] = 1;
    a->rotation[1] = a->targetYaw = yaw;
  }
  void hold(u16 buttons) { PadData[0].buttons = buttons; }
  // Frames until the state is `want` (at most `most`); whether it came.
  bool until(s32 want, int most = 200) {
    for (int i = 0; i < most; ++i) {
      if (uwamonoLadderState == want) return true;
      Ladder_Main();
    }
    return uwamonoLadderState == want;
  }
  void mount_at_the_foot() {
    stand(0, 0, 0, 0);
    ASSERT_EQ(Ladder_Main(), 1);
    ASSERT_TRUE(until(LADDER_ON));
  }
  // The script's calls in order, each with its arguments.
  void run(const std::vector<std::pair<const char *, std::vector<s32>>> &calls) {
    sbInit();
    ladderRegisterNatives();
    std::string src;
    for (size_t i = 0; i < calls.size(); ++i)
      src += ".import n" + std::to_string(i) + " ladder " + calls[i].first + "\n";
    src += ".globals 4\n";
    for (size_t i = 0; i < calls.size(); ++i) {
      for (s32 v : calls[i].second) src += " push " + std::to_string(v) + "\n push 1\n";
      src += " push " + std::to_string(calls[i].second.size()) + "\n native n" + std::to_string(i) + "\n push 0\n stg\n";
    }
    src += " yield\n";
    zt::SbLoaded &image = linked(src);
    ASSERT_EQ(sbStartImage(image.image()), 1);
    sbRun(&sbThreadTableGet()[0]);
  }
};

// Whether the player mounts: distance, facing and height at the foot, and
// the side entrances' place, facing and allowed side.
TEST_F(Ladder, WhoMounts) {
  struct Case {
    const char *what;
    f32 x, y, z, yaw;
    u8 flags;  // of the one entrance at 2.0
    s32 side;  // -1 no mount
  } cases[] = {
      {"at the foot facing it", 0, 0, 0.3f, 0, 0, 0},
      {"29 degrees off", 0, 0, 0, 29 * kDegree, 0, 0},
      {"31 degrees off", 0, 0, 0, 31 * kDegree, 0, -1},
      {"31 degrees off the other way", 0, 0, 0, -31 * kDegree, 0, -1},
      {"0.69 away", 0.69f, 0, 0, 0, 0, 0},
      {"0.71 away", 0.71f, 0, 0, 0, 0, -1},
      {"a little below", 0, -0.04f, 0, 0, 0, 0},
      {"above the foot's window", 0, 0.11f, 0, 0, 0, -1},
      {"left entrance, facing across", 0.87f * std::sin(2.1816616f), 2.0f, 0.87f * std::cos(2.1816616f),
       -90 * kDegree, LADDER_LEFT, 1},
      {"left entrance that allows only the right", 0.87f * std::sin(2.1816616f), 2.0f,
       0.87f * std::cos(2.1816616f), -90 * kDegree, LADDER_RIGHT, -1},
      {"left entrance facing along", 0.87f * std::sin(2.1816616f), 2.0f, 0.87f * std::cos(2.1816616f), 0,
       LADDER_LEFT, -1},
      {"right entrance, facing across", -0.87f * std::sin(2.1816616f), 1.8f, 0.87f * std::cos(2.1816616f),
       90 * kDegree, LADDER_RIGHT, 2},
      {"right entrance, too high", -0.87f * std::sin(2.1816616f), 2.2f, 0.87f * std::cos(2.1816616f),
       90 * kDegree, LADDER_RIGHT, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ladderInitTable();
    LadderSlot &l = ladder(0, 3, 0, 0, 0, 0, 5.0f);
    l.entranceHeights[0] = 2.0f, l.entranceFlags[0] = c.flags, l.entranceCount = 1;
    stand(c.x, c.y, c.z, c.yaw);
    const s32 on = Ladder_Main();
    if (c.side < 0) {
      EXPECT_EQ(on, 0);
      EXPECT_EQ(uwamonoLadderState, LADDER_NONE);
      continue;
    }
    EXPECT_EQ(on, 1);
    EXPECT_EQ(uwamonoLadderSlot, 0);
    ASSERT_TRUE(until(LADDER_ON));
    // On the rail: the foot's x and z, at the foot + 0.4 or the entrance.
    EXPECT_NEAR(a->position[0], 0.0f, 1e-4f);
    EXPECT_NEAR(a->position[2], 0.0f, 1e-4f);
    EXPECT_NEAR(a->position[1], c.side == 0 ? 0.4f : 2.0f, 1e-4f);
  }
}

// A slot a script held without a place (entry -1) is never mounted, even
// standing where its default foot lies; the next slot still is.
TEST_F(Ladder, AHeldSlotIsNeverMounted) {
  run({{"setLadder", {5, -1, 300}}, {"setLadder", {6, 9, 300}}});
  EXPECT_EQ(ladderSlots[0].key, 0);
  EXPECT_EQ(ladderSlots[0].entry, -1);
  EXPECT_EQ(ladderCountUsedPrefix(), 2);
  stand(0, 0, 0, 0);
  EXPECT_EQ(Ladder_Main(), 0);
  stand(2, 0, 0, 0);
  EXPECT_EQ(Ladder_Main(), 1);
  EXPECT_EQ(uwamonoLadderSlot, 1);
}

// Up one rung, down again, then past bottom + 0.4: off at the foot, a step
// behind it, with event 5 and the hold-off of 2.
TEST_F(Ladder, ClimbingDownPastTheFootLeavesAtTheFoot) {
  ladder(0, 3, 0, 0, 0, 0, 5.0f);
  mount_at_the_foot();
  hold(VERTICAL_PLUS);
  a->motionPack.stateA.rangeStart = a->motionPack.stateA.rangeEnd = -1;
  Ladder_Main();
  EXPECT_EQ(uwamonoLadderState, LADDER_UP);
  EXPECT_EQ(a->motionPack.stateA.rangeStart, 0) << "a rung's climb plays frames 0-29";
  EXPECT_EQ(a->motionPack.stateA.rangeEnd, 29);
  hold(0);
  ASSERT_TRUE(until(LADDER_ON));
  EXPECT_NEAR(a->position[1], 1.2f, 1e-4f);
  zt::StderrCapture err;
  hold(VERTICAL_MINUS);
  Ladder_Main();
  EXPECT_EQ(uwamonoLadderState, LADDER_DOWN);
  hold(0);
  ASSERT_TRUE(until(LADDER_ON));
  EXPECT_NEAR(a->position[1], 0.4f, 1e-4f) << "the first rung is still on the ladder";
  // 30 frames a rung: the rung's second frame is the first below 0.4
  // (0.4 - 2 x 0.8 / 30).
  gameWork.ladderClimbFrames.current = 30;
  hold(VERTICAL_MINUS);
  Ladder_Main();
  EXPECT_EQ(uwamonoLadderState, LADDER_DOWN);
  Ladder_Main();
  ASSERT_EQ(uwamonoLadderState, LADDER_OFF) << a->position[1];
  EXPECT_EQ(a->position[1], 0.0f);
  hold(0);
  ASSERT_TRUE(until(LADDER_NONE, 40));
  EXPECT_NEAR(a->position[0], 0.0f, 1e-4f);
  EXPECT_NEAR(a->position[2], -0.8f, 1e-4f);
  EXPECT_EQ(gameWork.inputHoldOff, 2);
  EXPECT_TRUE(a->ground.flags & UNDU_FLAG_SLIDING);
  EXPECT_EQ(zt::times_said(err.take(), "field: event 5 (3, 0)"), 1u);
}

// At the top: the event each frame the player pushes on; with the map's
// just-loaded flag set after it the ladder ends (state 8) and stays so.
TEST_F(Ladder, TheTop) {
  for (bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "flag 0x0020" : "no flag");
    ladderInitTable();
    gameWork.flags = loaded ? GAME_FLAG_MAP_PLACING : 0;
    ladder(0, 3, 0, 0, 0, 0, 2.0f);
    mount_at_the_foot();
    hold(VERTICAL_PLUS);
    Ladder_Main();
    hold(0);
    ASSERT_TRUE(until(LADDER_ON));
    ASSERT_NEAR(a->position[1], 1.2f, 1e-4f);
    zt::StderrCapture err;
    hold(VERTICAL_PLUS);
    Ladder_Main();
    Ladder_Main();
    EXPECT_EQ(uwamonoLadderState, loaded ? (s32)LADDER_ENDED : (s32)LADDER_ON);
    EXPECT_NEAR(a->position[1], 1.2f, 1e-4f) << "no rung past the top";
    EXPECT_EQ(zt::times_said(err.take(), "field: event 4 (3, 0)"), loaded ? 1u : 2u);
    EXPECT_EQ(Ladder_Main(), 1);
    hold(0);
    if (loaded) {
      ladderInitTable();
      EXPECT_EQ(uwamonoLadderState, LADDER_NONE);
    }
  }
}

// An entrance's height with the stick to its side: off to that side,
// beside and a little behind the ladder, at the ground's height.
TEST_F(Ladder, LeavingAtASideEntrance) {
  LadderSlot &l = ladder(0, 3, 0, 0, 0, 0, 5.0f);
  l.entranceHeights[0] = 1.2f, l.entranceFlags[0] = LADDER_LEFT, l.entranceCount = 1;
  mount_at_the_foot();
  hold(VERTICAL_PLUS);
  Ladder_Main();
  hold(0);
  ASSERT_TRUE(until(LADDER_ON));
  hold(HORIZONTAL_PLUS);  // right: not allowed here
  Ladder_Main();
  EXPECT_EQ(uwamonoLadderState, LADDER_ON);
  hold(HORIZONTAL_MINUS);
  Ladder_Main();
  EXPECT_EQ(uwamonoLadderState, LADDER_OFF);
  hold(0);
  ASSERT_TRUE(until(LADDER_NONE, 60));
  EXPECT_NEAR(a->position[0], 1.2f, 1e-3f);
  EXPECT_NEAR(a->position[2], -0.5f, 1e-3f);
  EXPECT_NEAR(a->position[1], 0.0f, 1e-3f);
}

// "setLadder" and "setEntrance": values from the entry point and in
// hundredths; the limits refused with one line each, nothing past the tables.
TEST_F(Ladder, TheNativesAndTheirLimits) {
  std::vector<std::pair<const char *, std::vector<s32>>> calls = {
      {"setLadder", {3, 9, 250}}, {"setEntrance", {3, 120, 1, 0}}, {"setEntrance", {3, 200, 0, 1}},
      {"setEntrance", {4, 100, 1, 1}}};
  for (int i = 0; i < LADDER_ENTRANCES - 1; ++i) calls.push_back({"setEntrance", {3, 300 + i, 1, 1}});
  for (int i = 1; i < LADDER_SLOTS; ++i) calls.push_back({"setLadder", {10 + i, 7, 100}});
  calls.push_back({"setLadder", {99, 7, 100}});
  zt::StderrCapture err;
  run(calls);
  const std::string out = err.take();
  const LadderSlot &l = ladderSlots[0];
  EXPECT_EQ(l.key, 3);
  EXPECT_EQ(l.entry, 9);
  EXPECT_FLOAT_EQ(l.height, 2.5f);
  EXPECT_FLOAT_EQ(l.position[0], 2.0f);
  ASSERT_EQ(l.entranceCount, LADDER_ENTRANCES);
  EXPECT_FLOAT_EQ(l.entranceHeights[0], 1.2f);
  EXPECT_EQ(l.entranceFlags[0], LADDER_LEFT);
  EXPECT_EQ(l.entranceFlags[1], LADDER_RIGHT);
  EXPECT_FLOAT_EQ(l.entranceHeights[31], 3.29f);
  EXPECT_EQ(zt::times_said(out, "setEntrance: no ladder has key 4; entrance refused"), 1u) << out;
  EXPECT_EQ(zt::times_said(out, "setEntrance: ladder 3 has all 32 entrances; entrance refused"), 1u) << out;
  EXPECT_EQ(zt::times_said(out, "setLadder: all 16 ladder slots are used; ladder 99 refused"), 1u) << out;
  EXPECT_EQ(ladderCountUsedPrefix(), LADDER_SLOTS);
  EXPECT_EQ(ladderSlots[15].key, 25);
  EXPECT_EQ(ladderFindSlot(99), -1);
  EXPECT_EQ(ladderFindSlot(17), 7);

  // A wrong count: nothing written.
  ladderInitTable();
  run({{"setLadder", {3, 9}}});
  EXPECT_EQ(ladderCountUsedPrefix(), 0);
  run({{"setLadder", {3, 9, 100}}, {"setEntrance", {3, 100, 1}}});
  EXPECT_EQ(ladderCountUsedPrefix(), 1);
  EXPECT_EQ(ladderSlots[0].entranceCount, 0);
}

}  // namespace

namespace {

// The player's update hands its frames to the ladder: a stick that would
// walk moves nothing along the ground while the player is on it.
TEST_F(Ladder, ThePlayersUpdateRunsTheLadder) {
  zglStudioGetCamera2(0)->travelMode = CAMERA_STUDIO_TYPE;
  gameWork.walkSpeed.current = 0.00051f;
  ladder(0, 3, 0, 0, 0, 0, 5.0f);
  stand(0, 0, 0.3f, 0);
  PadData[0].padX = 200;
  for (int i = 0; i < 60 && uwamonoLadderState != LADDER_ON; ++i) uwamonoPlayerUpdate();
  ASSERT_EQ(uwamonoLadderState, LADDER_ON);
  uwamonoPlayerUpdate();
  EXPECT_NEAR(a->position[0], 0.0f, 1e-4f);
  EXPECT_NEAR(a->position[2], 0.0f, 1e-4f);
  EXPECT_NEAR(a->position[1], 0.4f, 1e-4f);
}

}  // namespace
