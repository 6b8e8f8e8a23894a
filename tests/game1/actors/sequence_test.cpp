// Sequences: moves, turns, scalings and motions over frames, their end
// rule, and the update callbacks of NPCs, the pad and the play control.
#include "game1/actors/sequence.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game1/actors/spline.h"
#include "game1/engine/pad.h"
#include "game1/script/natives/play_control.h"
#include "tests/game1/actors/actor_rig.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

constexpr f32 PI = 3.14159265f;
f32 deg(f32 d) { return d * PI / 180.0f; }

class Sequence : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ar::reset();
    ACT_initSequence();
  }
  void TearDown() override {
    UnduInit(nullptr);
    ar::leave();
  }
  // Sequence records are separate from the actors and matched by slot, so a test sets goals here
  // and the update callback on the actor.
  static actSequenceRec &rec(const sActor *a) { return actSequence[a->slot]; }
  // Runs the update until the sequence is idle; the frames it took.
  static int run(sActor *a, int limit = 200) {
    // A finished sequence clears its request, which ends the loop; the limit stops one that never
    // does. An idle sequence returns 0 without an update.
    int n = 0;
    while (rec(a).request && n < limit) {
      a->update(a);
      ++n;
    }
    return n;
  }
};

TEST_F(Sequence, NearDirTurnsTheShortestWay) {
  struct Case {
    f32 a, b, want;
  };
  // The result is b - a brought into half a turn either way. From 170 to -170 is -340, plus 360
  // gives 20; from 7 pi to 0.1, adding three turns leaves 0.1 - pi.
  static const Case cases[] = {
      {0, 1.5f * PI, -0.5f * PI}, {0, -1.5f * PI, 0.5f * PI},    {deg(170), deg(-170), deg(20)},
      {0, 0.25f, 0.25f},          {0, 4.5f * PI, 0.5f * PI},     {0, -5.5f * PI, 0.5f * PI},
      {7 * PI, 0.1f, 0.1f - PI},  {deg(10), deg(350), deg(-20)},
  };
  for (const Case &c : cases) EXPECT_NEAR(nearDir(c.a, c.b), c.want, 2e-5) << c.a << " -> " << c.b;
}

TEST_F(Sequence, AMoveOverThirtyFramesStepsATenthAndMayPassTheGoalByAStep) {
  sActor *a = ar::character(0);
  a->update = ACT_updateSequence;
  actSequenceRec &r = rec(a);
  r.move_goal[0] = 3.0f;
  r.move_goal[2] = 0.0f;
  r.move_frames = 30;
  r.handlers[0] = SEQ_moveXZ;
  r.request = SEQ_MOVE;
  a->rotation[1] = PI / 2;
  a->flags |= ACT_F_WAIT;
  a->update(a);
  // The first update works the step out from the distance: 3 units / 30 frames.
  EXPECT_NEAR(r.move_step, 0.1f, 1e-6);
  EXPECT_NEAR(a->position.x, 0.1f, 1e-6);
  const int frames = 1 + run(a);
  // Thirty rounded tenths may add up to slightly less than 3, and then one more step is taken.
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 31);
  // The position is not set to the goal at the end, so it may be off by up to a step.
  EXPECT_LE(std::fabs(a->position.x - 3.0f), 0.1f + 1e-5);
  EXPECT_FALSE(a->flags & ACT_F_WAIT) << "a waiting script is released";
  for (SeqHandler h : r.handlers) EXPECT_EQ(h, nullptr);
  EXPECT_EQ(r.started, 0u);
}

TEST_F(Sequence, ATurnFrom170ToMinus170DegreesGoesThrough180) {
  sActor *a = ar::character(0);
  a->update = ACT_updateSequence;
  actSequenceRec &r = rec(a);
  a->rotation[1] = deg(170);
  r.rotate_goal[1] = deg(-170);
  r.rotate_frames[1] = 10;
  r.handlers[1] = SEQ_rotate;
  r.request = 0x4;
  a->update(a);
  // The short way is 20 degrees over ten frames. Going back through 0 would make it -34 a frame.
  EXPECT_NEAR(r.rotate_step[1], deg(2), 1e-5);
  EXPECT_NEAR(a->rotation[1], deg(172), 1e-5);
  for (int k = 0; k < 4; ++k) a->update(a);
  EXPECT_NEAR(a->rotation[1], deg(180), 1e-4);
  // Five steps remain from 180 degrees, or six if rounding leaves the last one short.
  const int more = run(a);
  EXPECT_LE(more, 6);
  // The angle runs on to about 190 and is then replaced by -170, the same direction, which keeps
  // it from growing turn after turn.
  EXPECT_NEAR(a->rotation[1], deg(-170), 1e-6) << "set to the goal on arrival";
}

TEST_F(Sequence, AMoveWithAMotionEndsTogetherAndAMotionAloneAtItsEnd) {
  sActor *a = ar::character(0);
  a->update = ACT_updateSequence;
  actSequenceRec &r = rec(a);
  r.move_goal[0] = 0.5f;
  r.move_frames = 5;
  r.handlers[0] = SEQ_moveXZ;
  r.handlers[2] = SEQ_motion;
  r.motion_id = 0;
  r.motion_start = r.motion_end = -1;
  r.motion_speed = 1.0f;
  r.request = SEQ_MOVE | SEQ_MOTION;
  const int frames = run(a);
  // The move needs five frames, plus one for rounding. Its end closes the motion part too, though
  // the motion is still playing.
  EXPECT_LE(frames, 6);
  EXPECT_FALSE(a->anim.flags & ANM_END) << "the motion had not ended";
  // A motion alone: the sequence ends on the frame its clock ends.
  r.handlers[2] = SEQ_motion;
  // The end of the first sequence emptied the handlers, which is why the motion's handler is set
  // again above.
  r.motion_start = 0;
  r.motion_end = 6;
  // The clock still stands where the first sequence left it.
  r.motion_time = 0.0f;
  r.request = SEQ_MOTION;
  const int motion_frames = run(a);
  EXPECT_GE(motion_frames, 7);
  EXPECT_LE(motion_frames, 9);
  EXPECT_TRUE(a->anim.flags & ANM_END);
  // Each update adds one thirtieth of a second at speed 1.
  EXPECT_NEAR(r.motion_time, motion_frames / 30.0f, 1e-4);
}

TEST_F(Sequence, MovingToAnotherActorStopsHalfAUnitShort) {
  sActor *a = ar::character(0);
  sActor *t = ar::character(1);
  t->position = {0, 0, 4, 1};
  a->update = ACT_updateSequence;
  actSequenceRec &r = rec(a);
  r.move_target = t;
  r.move_frames = -1;
  // 0.2 is above 1/12, so the move picks the running motion, 3.
  r.move_step = 0.2f;
  r.handlers[0] = SEQ_moveChr;
  r.request = SEQ_MOVE;
  run(a);
  const f32 left = 4.0f - a->position.z;
  // The move ends once the actor is within a step plus half a unit, so it stops 0.5 to 0.7 from
  // the target.
  EXPECT_LE(left, 0.2f + 0.5f + 1e-5);
  EXPECT_GT(left, 0.5f);
  EXPECT_NEAR(a->rotation[1], 0.0f, 1e-6) << "faces the target";
  EXPECT_EQ(a->anim.motion, 3) << "a step above 1/12 runs";
}

TEST_F(Sequence, ScaleAndSplinePartsClearOnlyTheirOwnBits) {
  sActor *a = ar::character(0);
  a->update = ACT_updateSequence;
  actSequenceRec &r = rec(a);
  r.scale_goal[0] = 2.0f;
  r.scale_frames[0] = 4;
  r.handlers[3] = SEQ_scale;
  r.request = 0x20 | SEQ_MOTION;
  // A motion bit with no handler has nothing to clear it, so it shows whether the scaling removes
  // more than its own 0x20.
  r.handlers[2] = nullptr;
  // Counted by hand because run() would go on to its limit, the motion bit never clearing. Four
  // steps of 0.25 take the scale from 1 to 2.
  for (int k = 0; k < 4; ++k) a->update(a);
  EXPECT_FLOAT_EQ(a->scale.x, 2.0f);
  EXPECT_EQ(r.request, SEQ_MOTION) << "the motion bit stays";
  // A straight path in degrees: (t, 2t, 90) at frame t.
  static f32 knots[] = {0, 0, 0, 90, 10, 10, 20, 90};
  static SplineRec path;
  path.mode = SPL_EASE_NONE;
  // Two knots of four values each, the frame first and then three angles: (0, 0, 90) at frame 0
  // and (10, 20, 90) at frame 10.
  SPL_init(&path, SPL_LINEAR, knots, 2, 3);
  r.rotate_target = &path;
  r.request = SEQ_ROTATE;
  r.handlers[1] = SEQ_rotateSPL;
  // The last frame is included: frames 0, 1 and 2 make three updates, and at frame 2 the second
  // angle is 4 degrees.
  r.rotate_last = 2;
  // The scaling left its request unfinished, so the sequence end that clears this field never
  // came.
  r.started = 0;
  for (int k = 0; k < 3; ++k) a->update(a);
  EXPECT_EQ(r.request, 0u);
  EXPECT_NEAR(a->rotation[2], PI / 2, 1e-5);
  EXPECT_NEAR(a->rotation[1], deg(4), 1e-5);
}

TEST_F(Sequence, AWallCancelsAnNpcsMove) {
  // A floor at 0.25 whose cells from x = 0.125 on carry attribute 1.
  zt::ColMesh m;
  m.attributes = {{{0, 0}}, {{1, 0}}};
  zt::add_flat(m, -7.875f, -8, 1, 8, 16, 0.25f, 0);
  // The floors meet at x = 0.125, so the first step to 0.1 stays on the first one and the next, to
  // 0.2, would cross the border.
  zt::add_flat(m, 0.125f, -8, 1, 8, 16, 0.25f, 1);
  ur::Current map(ur::one_mesh(m));
  ASSERT_TRUE(map.ok);
  sActor *a = ACT_createNPC(2, 0x2000);
  ASSERT_EQ(a->update, ACT_updateNPC);
  actSequenceRec &r = rec(a);
  r.move_goal[0] = 5.0f;
  r.move_goal[2] = 0.0f;
  r.move_step = 0.1f;
  r.move_frames = -1;
  r.handlers[0] = SEQ_moveNPC_XZ;
  r.request = SEQ_MOVE;
  r.wander_choice = 1;
  a->update(a);
  EXPECT_NEAR(a->position.x, 0.1f, 1e-6);
  EXPECT_FLOAT_EQ(a->position.y, 0.25f);
  EXPECT_EQ(r.request, SEQ_MOVE);
  EXPECT_EQ(a->ground.flags & UNDU_EDGE_MASK, UNDU_EDGE_SLIDE);
  // Attribute 1 a wall: the move straight at it slides by nothing.
  a->ground.wall_mask[0] = ~0u;
  // With every mask bit set, the value 1 makes the far floor's cells count as wall, while those
  // with attribute 0 stay open.
  a->ground.wall_value[0] = 1;
  a->update(a);
  EXPECT_NEAR(a->position.x, 0.1f, 1e-5);
  EXPECT_NE(a->ground.exit_edge, 0);
  EXPECT_EQ(r.request, 0u) << "blocked: the move is cancelled";
  // The next frame chooses again, with no wall in the way.
  a->ground.wall_mask[0] = 0;
  // With its request cancelled the NPC is idle, and an idle NPC's update picks a new action by
  // itself.
  a->update(a);
  EXPECT_NE(r.request, 0u);
}

TEST_F(Sequence, TheDefaultUpdateParksActorsWithoutGround) {
  sActor *a = ar::character(0);
  a->update = ACT_updateDefault;
  a->flags |= ACT_F_GROUND;
  a->position.y = 3.0f;
  {
    // The patch starts at (5, 5), so there is nothing under the actor at the origin.
    ur::Current elsewhere(ur::one_mesh(ur::flat(5, 5, 1, 2, 2, 1.5f)));
    ASSERT_TRUE(elsewhere.ok);
    a->update(a);
    // The default update writes the no-ground mark into y, so the height the actor had is lost.
    EXPECT_EQ(a->position.y, UNDU_NO_GROUND);
    // The sequence update keeps y where there is no ground.
    a->update = ACT_updateSequence;
    a->position.y = 3.0f;
    a->update(a);
    EXPECT_EQ(a->position.y, 3.0f);
  }
  // The braces above end the first ground before this one becomes current.
  ur::Current under(ur::one_mesh(ur::flat(-1, -1, 1, 2, 2, 1.5f)));
  ASSERT_TRUE(under.ok);
  a->update(a);
  EXPECT_EQ(a->position.y, 1.5f);
}

TEST_F(Sequence, ThePadWalksRelativeToTheCameraAndKeepsWholeTurns) {
  sActor *a = ar::character(0);
  a->update = ACT_updatePlayer;
  a->ground_switch = 1;
  memset(&PadData[0], 0, sizeof PadData[0]);
  zglStudioInit();
  PadData[0].stick_dz[ZGL_PAD_LX] = 100;  // a run to +x
  zglStudioChange(0);
  // Facing +x already, so any turn other than whole ones would show as a change of direction.
  a->rotation[1] = PI / 2 + 4 * PI;  // two whole turns too many
  a->update(a);
  EXPECT_NEAR(a->rotation[1], PI / 2, 1e-4) << "whole turns only: the actor still faces +x";
  // Running covers 4 units a second, at 30 updates a second.
  EXPECT_NEAR(a->position.x, 4.0f / 30.0f, 1e-5);
  EXPECT_EQ(a->anim.motion, 3);
  a->rotation[1] = 3 * PI;  // odd: truncating by pi would turn it round
  PadData[0].stick_dz[ZGL_PAD_LX] = 0;
  a->update(a);
  // Pi and -pi are the same direction, so either sign will do.
  EXPECT_NEAR(std::fabs(a->rotation[1]), PI, 1e-4);
  EXPECT_EQ(a->anim.motion, 0) << "no direction: stand";
  PadData[0].word1.held = 0x2000 | 0x40;  // right, held run
  a->rotation[1] = 0.0f;
  a->position = {0, 0, 0, 1};
  a->update(a);
  // The turn wanted is 90 degrees, of which this update makes 22.5.
  EXPECT_NEAR(a->rotation[1], PI / 2 / 4, 1e-5) << "a turn above 50 degrees takes a quarter";
  // The pad data is global and the fixture does not reset it, so a held button would reach later
  // tests.
  PadData[0].word1.held = 0;
}

TEST_F(Sequence, ThePlayControlDrivesTheClock) {
  sActor *a = ar::character(0);
  a->update = ACT_updateMPack;
  actSequenceRec &r = rec(a);
  r.motion_speed = 1.0f;
  r.motion_start = r.motion_end = -1;
  // The time comes from the play control and is copied to the actor as it is, without adding a
  // frame.
  playControl.time = 0.4f;
  a->update(a);
  EXPECT_FLOAT_EQ(a->anim.time, 0.4f);
  EXPECT_EQ(a->ground.tri, nullptr);
}

TEST_F(Sequence, CreatorsAndResetsSetTheScriptState) {
  sActor *c = ACT_createChr(4, 0x0150);
  EXPECT_EQ(c->update, ACT_updateSequence);
  EXPECT_EQ(c->shadow_type, 1);
  rec(c).request = 5;
  c->script_object = 9;
  ACT_initVMObject(c);
  EXPECT_EQ(c->script_object, 0u);
  ACT_initSequenceAt(c);
  EXPECT_EQ(rec(c).request, 0u);
  ACT_initSequence();
  // The full reset puts every update back to the default but frees no slot, unlike creating the
  // actor anew.
  EXPECT_EQ(c->update, ACT_updateDefault);
  EXPECT_EQ(c->id, 0x0150) << "slots stay live";
  SEQ_setMotion(c);
  EXPECT_EQ(rec(c).request, SEQ_MOTION);
  const s32 m = rec(c).motion_id;
  // The motion is drawn at random from four, so the test accepts each of them.
  EXPECT_TRUE(m == 1 || m == 6 || m == 11 || m == 9);
  rec(c).home[0] = 10.0f;
  rec(c).home[2] = -10.0f;
  SEQ_setPositionRAND(c);
  EXPECT_NEAR(rec(c).move_step, 1.0f / 24.0f, 1e-7);
  EXPECT_EQ(rec(c).move_frames, -1);
  // The goal lies along one axis picked at random and the other coordinate is the actor's own,
  // hence the exact comparison. With home at (10, -10), the bounds allow 4 units from it toward
  // the origin.
  const bool along_x = rec(c).move_goal[2] == c->position.z && rec(c).move_goal[0] >= 6.0f;
  const bool along_z = rec(c).move_goal[0] == c->position.x && rec(c).move_goal[2] <= -6.0f;
  EXPECT_TRUE(along_x || along_z);
}

}  // namespace
