// Unit movement and turning: the short way round and its frame counts, the
// jump's flight and landing, the variants the movement kinds choose, moves
// of no length, whole moves that end at their points, and position numbers
// outside the table.
#include "game1/battle/unit_move.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game1/battle/unit_rig.h"

namespace {

constexpr f32 PI = 3.14159265f;

class UnitMove : public ur::UnitRig {};

// The turn point at heading h from the body.
void aim(sObjWork *u, f32 h) {
  const sActor *b = unit_body(u);
  // Heading 0 looks along +z and grows toward +x, so the sine goes to x and the cosine to z, one
  // unit away. This is the inverse of atan2f(dx, dz), with which the next test reads the heading
  // back out of u->acc.
  u->pos.x = b->position.x + sinf(h);
  u->pos.z = b->position.z + cosf(h);
  unitCmdTurnSubInit(u, 0);
}

TEST_F(UnitMove, TurnsGoTheShortWayInTheirFrames) {
  struct Case {
    f32 from, to;
    s32 moving, body_class;
    // True makes the unit with id 190 instead of 1. At the same class and angle it turns in 5
    // frames instead of 16.
    bool copy;
    // Counts the calls that return 0, the set-up call included. The call that reports the end is
    // not counted, so with 5 the sixth call returns nonzero.
    s32 frames;
    f32 end;
  };
  // From 0.1 to 6.2 the direct way is 6.1, more than PI, so the turn goes back by 2 * PI - 6.1,
  // about 0.183, and ends near -0.083. The heading is not wrapped into 0..2 * PI: the reverse turn
  // ends near 6.383.
  static const Case kCases[] = {
      {0.1f, 6.2f, 1, 0, false, 5, 6.2f - 2 * PI},  // through 0
      {6.2f, 0.1f, 1, 1, false, 5, 0.1f + 2 * PI},
      {0.5f, 2.5f, 1, 2, false, 10, 2.5f},
      {0.5f, 2.5f, 0, 2, false, 16, 2.5f},
      {0.5f, 2.5f, 0, 2, true, 5, 2.5f},
  };
  for (const Case &c : kCases) {
    // gtest runs SetUp once before the test body, so each row calls it again to begin from the
    // rig's own start.
    SetUp();
    sObjWork *u = make(c.copy ? 190 : 1, 1, false, 1, c.body_class);
    ASSERT_NE(u, nullptr);
    sActor *b = unit_body(u);
    b->rotation[1] = c.from;
    aim(u, c.to);
    ASSERT_EQ(unitCmdTurnSub(u, c.moving), 0) << "the first call sets the turn up";
    if (!c.moving && !c.copy) {
      EXPECT_EQ(unitMotGet(u), UNIT_MOT_TURN) << "a large body turns with its motion";
      // The blend is in seconds at 30 frames each and spans the whole turn: 16 frames give about
      // 0.533. The check after the loop expects UNIT_INTERP back once the turn is over.
      EXPECT_NEAR(b->anim.blend_time, c.frames / 30.0f, 1e-6);
    }
    int n = 1;
    f32 low = c.from;
    while (!unitCmdTurnSub(u, c.moving) && n < 50) {
      ++n;
      low = fminf(low, b->rotation[1]);
    }
    EXPECT_EQ(n, c.frames) << c.from << " -> " << c.to;
    EXPECT_NEAR(b->rotation[1], c.end, 1e-5) << c.from << " -> " << c.to;
    // Holds for the first row alone. The reverse row crosses 2 * PI upward and never drops below
    // 0.
    if (c.to > 6.0f) {
      EXPECT_LT(low, 0.0f) << "it passed through 0";
    }
    if (!c.moving) {
      EXPECT_NEAR(b->anim.blend_time, UNIT_INTERP, 1e-7);
    }
  }
}

TEST_F(UnitMove, ATurnToTheCurrentHeadingEndsOnItsFirstFrame) {
  sObjWork *u = make(1, 1, false);
  unit_body(u)->rotation[1] = 1.0f;
  aim(u, 1.0f);
  // The point lies at the heading up to rounding: compare with its own.
  unit_body(u)->rotation[1] = atan2f(u->acc.x - unit_body(u)->position.x, u->acc.z - unit_body(u)->position.z);
  // Set-up and end fall in the same call here, whereas a turn with an angle to cover returns 0
  // from its first call.
  EXPECT_EQ(unitCmdTurnSub(u, 0), 1);
  push(u, UNIT_CMD_TURNCHA);
  unit_target_set(u, u);
  exec(u);
  EXPECT_EQ(u->cmdNum, 0) << "a unit that targets itself turns no more";
}

TEST_F(UnitMove, AFourUnitJumpFliesTenFramesAndLandsOnTheEleventh) {
  sObjWork *u = make(1, 1, false);
  sActor *b = unit_body(u);
  b->position = {0, 0, 0, 1};
  u->pos = {4.0f, 0.0f, 0.0f, 1.0f};
  unitCmdVASet(u, UNIT_MV_JUMP_TO);
  const sBatActor *ba = bat_actor(b);
  // Both components are 10 although the path has no z part: this is the flight's frame count, not
  // a speed. The speed per frame is in the actor, 4 / 10 = 0.4.
  EXPECT_FLOAT_EQ(u->vel.x, 10.0f);
  EXPECT_FLOAT_EQ(u->vel.z, 10.0f);
  // The rise is five times the fall per frame, 5 * 0.0204375, so the vertical speed reaches zero
  // after five steps, half the flight.
  EXPECT_FLOAT_EQ(ba->vel.y, 0.1021875f);
  EXPECT_FLOAT_EQ(ba->acc.y, -0.0204375f);
  EXPECT_FLOAT_EQ(ba->vel.x, 0.4f);
  EXPECT_NEAR(b->anim.blend_time, 10 * 0.25f / 30, 1e-7);
  for (int step = 1; step <= 10; ++step) {
    EXPECT_EQ(unitCmdMoveCalc(u, 0, 1, 0), 0) << step;
    EXPECT_NE(b->position.y, 0.0f) << "y is free at step " << step;
  }
  // The tenth step reaches x exactly while y is still off the ground; the eleventh call puts y to
  // 0 and reports the landing.
  EXPECT_EQ(b->position.x, 4.0f);
  EXPECT_EQ(unitCmdMoveCalc(u, 0, 1, 0), 1);
  EXPECT_EQ(b->position.y, 0.0f);
}

// The variant each movement kind chooses toward a unit and to a position.
TEST_F(UnitMove, MovementKindsChooseTheirVariants) {
  struct Case {
    s32 kind, cha, pos;
  };
  // Kinds 0 and 1 choose alike. Kind 6 is the mixed one: it runs toward a unit but jumps to a
  // position.
  static const Case kCases[] = {
      {0, UNIT_CMD_MOVECHA_JUMP, UNIT_CMD_MOVEPOS_JUMP},     {1, UNIT_CMD_MOVECHA_JUMP, UNIT_CMD_MOVEPOS_JUMP},
      {2, UNIT_CMD_MOVECHA_RUN, UNIT_CMD_MOVEPOS_RUN},       {3, UNIT_CMD_MOVECHA_HOVER, UNIT_CMD_MOVEPOS_HOVER},
      {4, UNIT_CMD_MOVECHA_WARP, UNIT_CMD_MOVEPOS_WARP},     {5, UNIT_CMD_MOVECHA_JUMP2, UNIT_CMD_MOVEPOS_JUMP2},
      {6, UNIT_CMD_MOVECHA_RUN, UNIT_CMD_MOVEPOS_JUMP},      {7, UNIT_CMD_MOVECHA_HOVER2, UNIT_CMD_MOVEPOS_HOVER2},
      {8, UNIT_CMD_MOVECHA_FLOAT, UNIT_CMD_MOVEPOS_FLOAT},   {9, UNIT_CMD_MOVECHA_HOVER3, UNIT_CMD_MOVEPOS_HOVER3},
  };
  for (const Case &c : kCases) {
    SetUp();
    sObjWork *e = make(40, 2, true);
    sObjWork *u = make(1, 1, false, c.kind);
    unit_target_set(u, e);
    // The returned pointer is the entry on the unit's stack, and exec rewrites its word 0 to the
    // variant, so the choice can be read through it.
    s32 *cmd = push(u, UNIT_CMD_MOVECHA);
    exec(u);
    EXPECT_EQ(cmd[0], c.cha) << c.kind;
    // The move is still current after one frame; without the clear, MOVEPOS would wait behind it
    // and exec would not reach it.
    unitCmdClear(u);
    cmd = push(u, UNIT_CMD_MOVEPOS, 4);
    exec(u);
    EXPECT_EQ(cmd[0], c.pos) << c.kind;
  }
  SetUp();
  sObjWork *u = make(1, 1, false, 12);
  s32 *cmd = push(u, UNIT_CMD_MOVECHA);
  exec(u);
  EXPECT_EQ(cmd[0], UNIT_CMD_MOVECHA) << "an unknown kind leaves the command";
  EXPECT_NE(out.find("** unitCmdMoveCha: err -> 12\n"), std::string::npos) << out;
}

TEST_F(UnitMove, AMoveOfNoLengthKeepsTheHeadingAndEndsOnItsFirstIntegration) {
  sObjWork *u = make(1, 1, false, 2);
  sActor *b = unit_body(u);
  // atan2f of a zero offset gives 0, so a heading of 2 shows whether it was kept or recomputed.
  b->rotation[1] = 2.0f;
  u->pos = b->position;
  u->pos.y = 0.0f;
  unitCmdDirSet(u);
  EXPECT_EQ(b->rotation[1], 2.0f);
  // The run: its start motion ends at once, then the first integration.
  EXPECT_EQ(unitCmdRun(u, UNIT_MV_RUN_TO, 0), 0);
  end_motion(u);
  EXPECT_EQ(unitCmdRun(u, UNIT_MV_RUN_TO, 0), 0);
  EXPECT_EQ(unit_move_step(u), 2u);
  EXPECT_TRUE(std::isfinite(bat_actor(b)->vel.x) && std::isfinite(bat_actor(b)->vel.z)) << "no division by the length";
  EXPECT_EQ(unitCmdRun(u, UNIT_MV_RUN_TO, 0), 1);
  EXPECT_EQ(calls("sndSeTransPlay").back(), "sndSeTransPlay(1, 1, 2)") << "the arrival sound";
}

// Whole moves toward an enemy: each ends at its point less the collision
// distance, on the ground, facing the enemy's point.
TEST_F(UnitMove, MovesTowardAUnitEndAtItsPointFacingIt) {
  // Kinds 0 and 6 are absent because they share variants with listed kinds: toward a unit, 0 jumps
  // like 1 and 6 runs like 2.
  for (s32 kind : {1, 2, 3, 4, 5, 7, 8, 9}) {
    SetUp();
    batdat = zt::BatDat();
    sObjWork *e = make(40, 2, true);
    sObjWork *u = make(1, 1, false, kind);
    // Radii are in hundredths of a unit: 50 + 70 gives the distance 1.2, so the unit stops at x =
    // -0.8, short of the enemy's point at -2.
    unit_para(u)->radius = 50;
    unit_para(e)->targetRadius = 70;
    unit_target_set(u, e);
    push(u, UNIT_CMD_MOVECHA);
    const int frames = run(u);
    ASSERT_LT(frames, 400) << kind;
    const sActor *b = unit_body(u);
    EXPECT_NEAR(b->position.x, -(2.0f - 1.2f), 1e-4) << kind;
    EXPECT_NEAR(b->position.z, 0.0f, 1e-4) << kind;
    EXPECT_EQ(b->position.y, 0.0f) << kind;
    // At 1.5 * PI the sine is -1 and the cosine 0, which is straight along -x.
    EXPECT_NEAR(b->rotation[1], 1.5f * PI, 1e-4) << "facing the enemy's point, kind " << kind;
    EXPECT_EQ(unit_para(u)->pos, 1) << "a move toward a unit keeps the position number";
  }
}

// Back home: the unit stands at position p1's point facing home, and its
// position number is p1.
TEST_F(UnitMove, MovesToAPositionTakeItsNumber) {
  for (s32 kind : {1, 2, 3, 4, 5, 7, 8, 9}) {
    SetUp();
    sObjWork *u = make(1, 1, false, kind);
    push(u, UNIT_CMD_MOVEPOS, 5);
    ASSERT_LT(run(u), 400) << kind;
    const sActor *b = unit_body(u);
    EXPECT_NEAR(b->position.x, 4.0f, 1e-4) << kind;
    EXPECT_NEAR(b->position.z, 0.0f, 1e-4) << kind;
    EXPECT_EQ(unit_para(u)->pos, 5) << kind;
    EXPECT_NEAR(b->rotation[1], UNIT_PARTY_FACING, 1e-6) << kind;
  }
}

TEST_F(UnitMove, PositionsOutsideTheTableAreRefused) {
  for (s32 id : {UNIT_CMD_MOVEPOS, UNIT_CMD_MOVE, UNIT_CMD_TURNPOS}) {
    SetUp();
    sObjWork *u = make(1, 2, false);
    const ZglVector at = unit_body(u)->position;
    // The push takes any number; the refusal comes in exec, which drops the command and leaves
    // both the position number and the body as they were.
    push(u, id, 36);
    zt::StderrCapture err;
    exec(u);
    EXPECT_NE(err.take().find("position 36, which the position table lacks"), std::string::npos) << id;
    EXPECT_EQ(u->cmdNum, 0) << id;
    EXPECT_EQ(unit_para(u)->pos, 2) << id;
    EXPECT_EQ(unit_body(u)->position.x, at.x) << id;
  }
}

TEST_F(UnitMove, TheSlideTablesHoldTheirKindsAndSlideNothingWithoutValues) {
  s32 n = 0;
  for (const UnitAdjRow &r : adjTblPl) n += r.id != 0;
  EXPECT_EQ(n, 7);
  EXPECT_EQ(adjTblPl[7].id, 0);
  EXPECT_EQ(adjTblEn[41].id, 0);
  // An id can hold more than one row in this table, so it is no unique key.
  EXPECT_EQ(adjTblEn[15].id, 50) << "the second row of 50";
  sObjWork *u = make(1, 1, false);
  unitMotSet(u, 13);
  bat_actor(unit_body(u))->frame = 3;
  u->pos = {-5.0f, 0.0f, 2.0f, 1.0f};
  const ZglVector at = unit_body(u)->position;
  unitCmdPosAdj(u);
  EXPECT_EQ(unit_body(u)->position.x, at.x);
}

}  // namespace
