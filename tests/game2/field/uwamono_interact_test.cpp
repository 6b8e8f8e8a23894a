// How the player meets field objects: events reaching the scene thread's
// queue, locators firing on entry, reach and selection, the cells a record
// allows, the talk target and the objects nearby.
#include "game2/field/uwamono_interact.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/pad.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/ladder.h"
#include "game2/field/player.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/pending_owners.h"
#include "game2/script/sb_fixture.h"
#include "game2/script/scene_load.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

constexpr f32 kPi = 3.14159265f;

class Interact : public zt::SbMachine {
 protected:
  ZorvActor *a = nullptr;
  SbThread *thread = nullptr;

  void SetUp() override {
    zt::SbMachine::SetUp();
    ASSERT_TRUE(zt::console_windows());
    memset(&gameWork, 0, sizeof gameWork);
    gameWork.entryPoint = -1;
    gameWork.reachDistance.current = 3.0f;
    gameWork.reachHeight.current = 1.0f;
    memset(PadData, 0, sizeof PadData);
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
    uwamono_interact_reset_for_tests();
    uwamonoLadderState = 0;
    uwamonoCurrentIndex = uwamono_take_record();
    ASSERT_EQ(uwamonoCurrentIndex, 0);
    UwamonoRecord &p = uwamonoRecords[0];
    p.state = UWAMONO_CHARACTER;
    p.key = 1;
    p.source = 0x10001;
    p.sizeClass = UWAMONO_HUMAN_SIZE;
    a = p.actor = ZorvActorAlloc();
    ASSERT_NE(a, nullptr);
    a->bodySize = 0.64f;
    stand(0, 0, 0, 0);
    // The scene's main thread takes the events of every kind.
    zt::SbLoaded &image = linked(".main main\nmain:\n yield\n jmp main\n");
    ASSERT_EQ(sbStartImage(image.image()), 1);
    thread = &sbThreadTableGet()[0];
    for (s32 k = 0; k < 9; ++k) uwamonoEventIds[k] = thread->entryPc;
    map_scene_image_set_for_tests(image.image());
  }
  void TearDown() override {
    map_scene_image_set_for_tests(nullptr);
    for (s32 k = 0; k < 9; ++k) uwamonoEventIds[k] = -1;
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
  }
  void stand(f32 x, f32 y, f32 z, f32 yaw) {
    memcpy(a->prevPosition, a->position, sizeof a->prevPosition);
    a->position[0] = x, a->position[1] = y, a->position[2] = z, a->position[3] = 1;
    a->rotation[1] = a->targetYaw = yaw;
    uwamonoRecords[0].position = {x, y, z, 1};
  }
  static UwamonoRecord &record(s32 i, u8 state, f32 x, f32 y, f32 z) {
    UwamonoRecord &r = uwamonoRecords[i];
    r.state = state;
    r.key = (s16)(100 + i);
    r.position = {x, y, z, 1};
    r.pair = -1;
    return r;
  }
  // A locator pair at records i (shape) and i + 1 (partner), the partner r
  // away along x.
  static void locator(s32 i, u8 shape, f32 x, f32 z, f32 r) {
    UwamonoRecord &l = record(i, UWAMONO_LOCATOR, x, 0, z);
    UwamonoRecord &p = record(i + 1, UWAMONO_LOCATOR, x + r, 0, z);
    l.locatorShape = shape, p.locatorShape = 10;
    l.pair = i + 1, p.pair = i;
    l.rotateTo.x = p.rotateTo.x = 6.3f;
  }
  // The events queued since the last call, as "kind v1 v2 sender".
  std::vector<std::string> taken() {
    std::vector<std::string> out;
    while (const SbMessage *m = sbThreadDequeue(thread->image, thread->entryPc))
      out.push_back(std::to_string(m->event) + " " + std::to_string(m->value[0]) + " " + std::to_string(m->value[1]) +
                    " " + std::to_string(m->sender));
    return out;
  }
};

TEST_F(Interact, AnEventReachesTheKindsThreadWithNoSender) {
  zt::StderrCapture err;
  EXPECT_EQ(uwamonoSendEvent(8, 105, -1), 1);
  EXPECT_EQ(taken(), (std::vector<std::string>{"8 105 -1 -1"}));
  EXPECT_NE(err.take().find("field: event 8 (105, -1) to thread"), std::string::npos);
  // Nobody listening, or a thread that does not run: nothing queued.
  uwamonoEventIds[3] = -1;
  EXPECT_EQ(uwamonoSendEvent(3, 5, 0), -1);
  uwamonoEventIds[3] = thread->entryPc + 40;
  EXPECT_EQ(uwamonoSendEvent(3, 5, 0), 0);
  EXPECT_EQ(uwamonoSendEvent(9, 5, 0), -1) << "no kind 9";
  EXPECT_EQ(uwamonoSendEvent(-1, 5, 0), -1);
  EXPECT_TRUE(taken().empty());
}

// Shape 3 fires on entry, again only after leaving or entering another;
// shape 6 fires every frame inside; a shape-11 strip lies behind its point.
TEST_F(Interact, LocatorsFireByTheirStyles) {
  locator(10, 3, 0, 0, 1.0f);
  locator(20, 3, 5, 0, 1.0f);
  locator(30, 6, 0, 10, 1.0f);
  locator(40, 11, -5, 0, 2.0f);
  const std::string a = "2 1 110 -1", b = "2 1 120 -1", plain = "2 1 130 -1", strip = "2 1 140 -1";
  const struct {
    f32 x, z;
    std::vector<std::string> events;
  } frames[] = {
      {2.5f, 0, {}},       // between them
      {0.5f, 0, {a}},      // into A
      {0.2f, 0.3f, {}},    // still in A
      {2.5f, 0, {}},       // out
      {0.0f, 0.5f, {a}},   // into A again
      {5.5f, 0, {b}},      // straight into B
      {0.5f, 0, {a}},      // straight back into A
      {0, 10.5f, {plain}},
      {0, 10.2f, {plain}},
      {-5.2f, -1.5f, {strip}},
      {-5.2f, -1.0f, {}},
      {-5.2f, 0.5f, {}},   // in front of the strip's point
      {-5.5f, -1.0f, {}},  // beside it
  };
  for (const auto &f : frames) {
    SCOPED_TRACE(std::to_string(f.x) + ", " + std::to_string(f.z));
    stand(f.x, 0, f.z, 0);
    Check_Locater(&uwamonoRecords[0]);
    EXPECT_EQ(taken(), f.events);
  }
  // Too high above it, or while a save is still to be placed: nothing.
  stand(2.5f, 0, 0, 0);
  Check_Locater(&uwamonoRecords[0]);
  stand(0.5f, 0.6f, 0, 0);
  Check_Locater(&uwamonoRecords[0]);
  EXPECT_TRUE(taken().empty());
  gameWork.resume = 2;
  stand(0.5f, 0, 0, 0);
  Check_Locater(&uwamonoRecords[0]);
  EXPECT_TRUE(taken().empty());
}

// A facing style needs CIRCLE and the heading within the locator's arc.
TEST_F(Interact, AFacingLocatorNeedsCircleAndTheHeading) {
  locator(10, 2, 0, 1, 2.0f);  // the segment (0, 1) to (2, 1)
  uwamonoRecords[10].rotateFrom.x = 0;  // facing +z
  uwamonoRecords[11].rotateTo.x = kPi / 2;
  const struct {
    f32 yaw;
    u16 pressed;
    u32 flags;
    bool fires;
  } cases[] = {
      {0, ZGL_PAD_CIRCLE, 0, true},
      {0, 0, 0, false},
      {kPi, ZGL_PAD_CIRCLE, 0, false},
      {0, ZGL_PAD_CIRCLE, GAME_FLAG_NO_MENUS, false},
  };
  for (const auto &c : cases) {
    stand(1.0f, 0, 0.5f, c.yaw);
    uwamonoRecords[0].sizeClass = 1.0f;
    gameWork.flags = c.flags;
    PadData[0].pressed = c.pressed;
    Check_Locater(&uwamonoRecords[0]);
    EXPECT_EQ(taken().size(), c.fires ? 1u : 0u) << c.yaw << " " << c.pressed << " " << c.flags;
  }
}

TEST_F(Interact, TwoInReachSelectNothingUntilOneRemainsOrTheSelectionMoves) {
  auto reachable = [](s32 i, f32 x) {
    UwamonoRecord &r = record(i, UWAMONO_MAP_OBJECT, x, 0, 0);
    r.flags = UWAMONO_REACHABLE | UWAMONO_NO_SIGHT_TEST;
    r.cellMask = UWAMONO_CELLS_EVERYWHERE;
  };
  auto frame = [&] {
    for (s32 i : {5, 6}) uwamonoUpdateInReach(a, i);
  };
  auto states = [] { return std::to_string(uwamonoRecords[5].reachState) + std::to_string(uwamonoRecords[6].reachState); };
  // The first to come in reach alone is selected at once.
  reachable(5, 1.0f);
  uwamonoUpdateInReach(a, 5);
  EXPECT_EQ(states(), "10");
  // Two already in reach, none selected (the selected one was let go).
  reachable(6, 2.0f);
  uwamonoRecords[5].reachState = uwamonoRecords[6].reachState = 2;
  frame();
  EXPECT_EQ(states(), "22") << "both in reach, none selected";
  frame();
  EXPECT_EQ(states(), "22");
  EXPECT_EQ(uwamonoFindSelected(), -1);
  // The player moves the selection: the first in reach, then on.
  uwamonoMoveSelection(1);
  EXPECT_EQ(states(), "21");
  uwamonoMoveSelection(1);
  EXPECT_EQ(states(), "12") << "cyclic in index order";
  uwamonoMoveSelection(-1);
  EXPECT_EQ(states(), "21");
  // Step 0: the nearest.
  uwamonoMoveSelection(0);
  EXPECT_EQ(states(), "12");
  EXPECT_EQ(uwamonoFindSelected(), 5);
  EXPECT_EQ(uwamonoFindNearest(), 5);
  // The selected one leaves: the selection moves to the other.
  uwamonoRecords[5].position.x = 10.0f;
  frame();
  EXPECT_EQ(states(), "01");
  // One in reach, selected: +1 keeps it.
  uwamonoMoveSelection(1);
  EXPECT_EQ(states(), "01");
  EXPECT_EQ(uwamonoCountInReach(), 0);

  // Both in reach again but none selected: out of reach one, the other
  // becomes selected on its next update.
  uwamonoRecords[5].position.x = 1.0f;
  uwamonoRecords[6].reachState = 2;
  frame();
  EXPECT_EQ(states(), "22");
  uwamonoRecords[6].position.x = 10.0f;
  frame();
  EXPECT_EQ(states(), "20");
  frame();
  EXPECT_EQ(states(), "10");
}

// What keeps a record out of reach though it stands within it.
TEST_F(Interact, ReachGates) {
  const struct {
    const char *what;
    u32 flags;
    u32 cells;
    f32 y;
    s32 playerSource, ladder;
    u8 want;
  } cases[] = {
      {"in reach", UWAMONO_REACHABLE | UWAMONO_NO_SIGHT_TEST, 255, 0, 0x10001, 0, 1},
      {"not reachable", UWAMONO_NO_SIGHT_TEST, 255, 0, 0x10001, 0, 0},
      {"robot-sized record", UWAMONO_REACHABLE | UWAMONO_NO_SIGHT_TEST | UWAMONO_ROBOT_SIZED, 255, 0, 0x10001, 0, 0},
      {"robot-sized record and player", UWAMONO_REACHABLE | UWAMONO_NO_SIGHT_TEST | UWAMONO_ROBOT_SIZED, 255, 0,
       0x14002, 0, 1},
      {"too high", UWAMONO_REACHABLE | UWAMONO_NO_SIGHT_TEST, 255, 1.5f, 0x10001, 0, 0},
      {"on a ladder", UWAMONO_REACHABLE | UWAMONO_NO_SIGHT_TEST, 255, 0, 0x10001, 1, 0},
      {"no cell allowed", UWAMONO_REACHABLE | UWAMONO_NO_SIGHT_TEST, 0, 0, 0x10001, 0, 0},
      {"dormant", UWAMONO_REACHABLE | UWAMONO_NO_SIGHT_TEST | UWAMONO_DORMANT, 255, 0, 0x10001, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    UwamonoRecord &r = record(5, UWAMONO_MAP_OBJECT, 1.0f, c.y, 0);
    r.flags = c.flags;
    r.cellMask = c.cells;
    r.reachState = 0;
    uwamonoRecords[0].source = c.playerSource;
    uwamonoLadderState = c.ladder;
    uwamonoUpdateInReach(a, 5);
    EXPECT_EQ(r.reachState, c.want);
  }
}

// The nine cells around a record: column and row by the half width and
// depth, the corner and the centre sharing bit 0.
TEST_F(Interact, TheCellsTheMaskAllows) {
  UwamonoRecord &r = record(5, UWAMONO_MAP_OBJECT, 0, 0, 0);
  r.collisionSize = {1.0f, 1.0f, 1.0f, 1.0f};
  const struct {
    f32 x, z;
    u32 mask;
    s32 in;
  } cases[] = {
      {0, 0, 0x01, 1},   {-2, -2, 0x01, 1}, {0, -2, 0x02, 1}, {0, -2, 0x01, 0}, {2, -2, 0x04, 1},
      {-2, 0, 0x08, 1},  {2, 0, 0x10, 1},   {-2, 2, 0x20, 1}, {0, 2, 0x40, 1},  {2, 2, 0x80, 1},
      {2, 2, 0x7F, 0},   {0, 0, 0xFE, 0},   {5, 5, 255, 1},   {0, 0, 0, 0},
  };
  for (const auto &c : cases) {
    stand(c.x, 0, c.z, 0);
    r.cellMask = c.mask;
    EXPECT_EQ(uwamonoIsActorInCells(&r), c.in) << c.x << ", " << c.z << " mask " << c.mask;
  }
}

TEST_F(Interact, TheTalkTargetIsTheNearestCharacterInFront) {
  UwamonoRecord &near = record(5, UWAMONO_CHARACTER, 0, 0, 1.2f);
  near.collisionSize.x = 0.4f;
  UwamonoRecord &far = record(6, UWAMONO_CHARACTER, 0, 0, 1.5f);
  far.collisionSize.x = 0.4f;
  EXPECT_EQ(uwamonoFindTalkTarget(0, 50.0f), 5);
  // Facing away: nobody, unless a character talks from any side.
  stand(0, 0, 0, kPi);
  EXPECT_EQ(uwamonoFindTalkTarget(0, 50.0f), -1);
  far.flags |= UWAMONO_TALK_ANY_SIDE;
  EXPECT_EQ(uwamonoFindTalkTarget(0, 50.0f), -1) << "its reach without slack is 1.14";
  far.position.z = 1.0f;
  EXPECT_EQ(uwamonoFindTalkTarget(0, 50.0f), 6);
  // Too far below, or beyond the limit: nobody.
  stand(0, 0, 0, 0);
  near.position.y = far.position.y = -2.5f;
  EXPECT_EQ(uwamonoFindTalkTarget(0, 50.0f), -1);
  near.position.y = far.position.y = 0;
  EXPECT_EQ(uwamonoFindTalkTarget(0, 0.9f), -1);
  // While a save is still being placed: nobody.
  gameWork.flags = GAME_FLAG_MAP_PLACING;
  gameWork.entryPoint = 3;
  EXPECT_EQ(uwamonoFindTalkTarget(0, 50.0f), -1);
}

TEST_F(Interact, ANearbySavePointGivesItsKind) {
  record(5, UWAMONO_MAP_OBJECT, 0.3f, 0, 0).kind = 8;
  record(6, UWAMONO_MAP_OBJECT, 0.1f, 0, 0).kind = 3;
  EXPECT_EQ(uwamonoGetNearbyUnitType(), 8);
  uwamonoRecords[5].position.x = 0.6f;
  EXPECT_EQ(uwamonoGetNearbyUnitType(), -1) << "beyond half the player's size";
}

}  // namespace
