// Doors: the automatic door's cycle, height, event and switch doors,
// double doors, the one-step slide and a zero opening time.
#include "game1/field/door.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game1/engine/pad.h"
#include "game1/field/map.h"
#include "game1/field/uwamono.h"
#include "game1/nml/lex.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "support/console_memory.h"
#include "support/lex_model.h"

namespace {

// Sets doors on the parts of a small map model and steps MAP_updateUnit frame by frame, comparing
// each door's state and counter with its part's matrix. The first update of a unit sets the door
// up, so its parameters must be filled in before that frame and its inputs changed after it. Those
// inputs are the player's position and facing, the door's signal and the pad. From then on the
// counter measures how far the door is open, from 0 to door_time.
constexpr u32 MAP_AT = 0x00400000;

class Doors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    MAP_initUnit();
    memset(unitSequence, 0, sizeof unitSequence);
    // Part i stands at x = 10 i.
    map_model = (LexModel *)(uintptr_t)zt::write_lex(MAP_AT, zt::map_model(6, 10)).model;
    res.model = map_model;
    GameLoopState.mapResource = &res;
    GameLoopState.player = &player;
    // Beyond the default range of 3, so that a door is set up closed unless a test moves the
    // player first.
    player.position = {20, 0, 40, 1};  // far away
    printflg = 0;
  }
  void TearDown() override {
    // Both pointers lead to members of the fixture, which are gone once the test ends.
    GameLoopState.mapResource = nullptr;
    GameLoopState.player = nullptr;
    MAP_initUnit();
    PadData[0].word1.pressed = 0;
  }
  // With the defaults a door slides 2 units in 30 frames, one fifteenth of a unit a frame.
  sMapUnit *door(s32 part, u8 type, s16 time = 30, f32 range = 3.0f) {
    sMapUnit *u = Unit_CreateUwamono(-1, part);
    EXPECT_NE(u, nullptr);
    UwaParam &p = u->uwa;
    p.type = UWA_DOOR;
    p.door_type = type;
    p.door_slide = DOOR_SLIDE_PLUS_X;
    p.door_time = time;
    p.range = range;
    p.size[0] = 2.0f;  // half width 1: slides 2
    p.size[1] = 3.0f;
    p.size[2] = 0.2f;
    return u;
  }
  // The fourth row of the part's matrix holds its translation.
  f32 part_x(s32 part) { return lex_matrices(map_model)[part].m[3][0]; }
  void frames(int n) {
    for (int i = 0; i < n; i++) MAP_updateUnit();
  }
  LexModel *map_model = nullptr;
  sMapResource res{};
  sActor player{};
};

TEST_F(Doors, AnAutomaticDoorOpensHoldsClosesAndReopensMidClose) {
  sMapUnit *d = door(2, DOOR_AUTO);
  frames(1);
  ASSERT_EQ(d->update, MAP_updateUnitDoor);
  EXPECT_EQ(d->state, DOOR_CLOSED);
  EXPECT_TRUE(d->flags & UNIT_TAG_DOOR);
  player.position = {20, 0, 2.5f, 1};
  frames(1);
  EXPECT_EQ(d->state, DOOR_OPENING);
  // The frame that starts the opening does not move the door yet, so 29 more give 29 / 30 of the
  // slide and the thirtieth completes it.
  frames(29);
  EXPECT_EQ(d->state, DOOR_OPENING);
  EXPECT_NEAR(part_x(2), 20 + 2 * 29 / 30.0f, 1e-4);
  frames(1);
  EXPECT_EQ(d->state, DOOR_OPEN);
  EXPECT_FLOAT_EQ(part_x(2), 22.0f);
  EXPECT_FLOAT_EQ(d->position.x, 22.0f);
  // Just out of range. The door counts 16 frames open and starts to close on the seventeenth.
  player.position = {20, 0, 3.5f, 1};
  frames(16);
  EXPECT_EQ(d->state, DOOR_OPEN) << "held 16 frames";
  frames(1);
  EXPECT_EQ(d->state, DOOR_CLOSING);
  frames(10);
  EXPECT_EQ(d->counter, 20);
  player.position = {20, 0, 2.0f, 1};
  // The frame that turns the door round still takes its closing step, 20 to 19, so 11 more frames
  // are needed to reach 30.
  frames(1);
  EXPECT_EQ(d->state, DOOR_OPENING);
  EXPECT_EQ(d->counter, 19) << "from where it was";
  frames(11);
  EXPECT_EQ(d->state, DOOR_OPEN);
  player.position = {20, 0, 30, 1};
  // 17 frames until it starts closing, then 30 to close.
  frames(17 + 30);
  EXPECT_EQ(d->state, DOOR_CLOSED);
  EXPECT_FLOAT_EQ(part_x(2), 20.0f);
}

TEST_F(Doors, APlayerTwoUnitsAboveNeverOpensIt) {
  sMapUnit *d = door(2, DOOR_AUTO);
  frames(1);
  // The height difference may be exactly 2.0 but no more. Past that the distance is reported as
  // DOOR_FAR, however near the player is in z.
  player.position = {20, 2.01f, 0.5f, 1};
  EXPECT_FLOAT_EQ(CheckDoorDist(d), DOOR_FAR);
  frames(40);
  EXPECT_EQ(d->state, DOOR_CLOSED);
  player.position = {20, 2.0f, 0.5f, 1};
  EXPECT_FLOAT_EQ(CheckDoorDist(d), 0.5f);
}

TEST_F(Doors, AnAutomaticDoorTheWayInStartsOpen) {
  // The player is placed before the door's first frame, because it is the set-up that decides
  // whether the door starts open.
  player.position = {20, 0, 1, 1};
  sMapUnit *d = door(2, DOOR_AUTO);
  frames(1);
  EXPECT_EQ(d->state, DOOR_OPEN);
  EXPECT_EQ(d->uwa.signal, 1);
  EXPECT_FLOAT_EQ(part_x(2), 22.0f);
}

TEST_F(Doors, AnEventDoorFollowsItsSignal) {
  player.position = {20, 0, 1, 1};
  sMapUnit *d = door(2, DOOR_EVENT, 10);
  frames(20);
  EXPECT_EQ(d->state, DOOR_CLOSED) << "the player near does nothing";
  d->uwa.signal = 1;
  // One frame to notice the signal and 10 to slide. Unlike the automatic door it then has no
  // holding time and stays open until the signal drops.
  frames(11);
  EXPECT_EQ(d->state, DOOR_OPEN);
  frames(30);
  EXPECT_EQ(d->state, DOOR_OPEN);
  d->uwa.signal = 0;
  frames(1);
  EXPECT_EQ(d->state, DOOR_CLOSING);
  frames(10);
  EXPECT_EQ(d->state, DOOR_CLOSED);
  EXPECT_FLOAT_EQ(part_x(2), 20.0f);
}

TEST_F(Doors, ASwitchDoorOpensOnTheButtonFacingItWithin60Degrees) {
  struct Case {
    f32 facing;  // the door lies at angle pi (towards -z)
    bool pressed, opens;
  };
  // 60 degrees is about 1.047 radians, so a facing 1.0 off the door opens it and 1.1 off does not.
  const Case cases[] = {{3.1415926f, true, true},
                        {3.1415926f - 1.0f, true, true},
                        {3.1415926f - 1.1f, true, false},
                        {3.1415926f, false, false}};
  for (const Case &c : cases) {
    MAP_initUnit();
    player.position = {20, 0, 2, 1};
    player.rotation[1] = c.facing;
    sMapUnit *d = door(2, DOOR_SWITCH);
    frames(1);
    PadData[0].word1.pressed = c.pressed ? ZGL_PAD_CIRCLE : 0;
    frames(1);
    // A press lasts a single frame on the pad, so it is taken back before the state is checked.
    PadData[0].word1.pressed = 0;
    EXPECT_EQ(d->state == DOOR_OPENING, c.opens) << c.facing << " " << c.pressed;
  }
}

TEST_F(Doors, ADoubleDoorMovesAsOne) {
  sMapUnit *main = door(2, DOOR_AUTO);
  sMapUnit *other = door(3, DOOR_AUTO);
  other->uwa.door_slide = DOOR_SLIDE_MINUS_X;
  // Only the main leaf names its partner; the partner becomes DOOR_DRIVEN and takes its counter
  // from the main one.
  main->uwa.link_unit = (s8)other->index;
  frames(1);
  EXPECT_EQ(other->state, DOOR_DRIVEN);
  ZglVector at;
  CheckDoorPos(main, &at);
  EXPECT_FLOAT_EQ(at.x, 25.0f) << "halfway between the leaves";
  player.position = {25, 0, 1, 1};
  // One frame to start and 15 of 30 steps, so each leaf has gone half of its 2 units: 20 to 21 and
  // 30 to 29.
  frames(16);
  EXPECT_EQ(main->counter, 15);
  EXPECT_EQ(other->counter, 15);
  EXPECT_NEAR(part_x(2), 21.0f, 1e-4);
  EXPECT_NEAR(part_x(3), 29.0f, 1e-4);
  EXPECT_EQ(other->state, DOOR_DRIVEN);
}

TEST_F(Doors, OneSlideStepFollowsThePartsOwnAxis) {
  sMapUnit *d = door(2, DOOR_EVENT);
  frames(1);
  ZglMatrix &m = lex_matrices(map_model)[2];
  // The part's x axis is turned to (0.8, 0, 0.6), of length 1, so a step of one unit adds 0.8 to x
  // and 0.6 to z.
  m.m[0][0] = 0.8f;
  m.m[0][1] = 0;
  m.m[0][2] = 0.6f;
  const ZglVector before = d->position;
  const f32 y = m.m[3][1];
  AutoDoorOpenFuncSub(d);
  EXPECT_FLOAT_EQ(m.m[3][0], 20.8f);
  EXPECT_FLOAT_EQ(m.m[3][2], 0.6f);
  EXPECT_FLOAT_EQ(m.m[3][1], y);
  // The step moves only the part's matrix; the unit's own position is left alone.
  EXPECT_FLOAT_EQ(d->position.x, before.x);
  d->uwa.door_slide = DOOR_RISE;
  AutoDoorOpenFuncSub(d);
  EXPECT_FLOAT_EQ(m.m[3][0], 20.8f);
}

TEST_F(Doors, AZeroOpeningTimeOpensAndClosesAtOnce) {
  sMapUnit *d = door(2, DOOR_EVENT, 0);
  d->uwa.door_slide = DOOR_RISE;
  frames(1);
  d->uwa.signal = 1;
  // One frame to leave the closed state and one to arrive, so a time of 0 still passes through the
  // opening state and has to do without dividing by the time.
  frames(2);
  EXPECT_EQ(d->state, DOOR_OPEN);
  EXPECT_FLOAT_EQ(lex_matrices(map_model)[2].m[3][1], 3.0f) << "risen by its height";
  d->uwa.signal = 0;
  frames(2);
  EXPECT_EQ(d->state, DOOR_CLOSED);
  EXPECT_FLOAT_EQ(lex_matrices(map_model)[2].m[3][1], 0.0f);
}

TEST_F(Doors, ALinkOutsideTheUnitsIsNoLeaf) {
  sMapUnit *d = door(2, DOOR_AUTO);
  d->uwa.link_unit = 90;
  frames(1);
  ZglVector at;
  CheckDoorPos(d, &at);
  // The centre is the door's own place, not a midpoint with whatever index 90 would reach.
  EXPECT_FLOAT_EQ(at.x, 20.0f);
  frames(5);
  EXPECT_EQ(d->update, MAP_updateUnitDoor);
}

}  // namespace
