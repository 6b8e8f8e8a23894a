// Motion playback: starting, queueing and blending motions, the per-frame
// evaluation into the matrix block, and parents with their children.
#include <gtest/gtest.h>

#include "game1/actors/actor.h"
#include "game1/actors/jnt_internal.h"
#include "game1/engine/matrix_stack.h"
#include "game1/field/enepc.h"
#include "game1/world/game_loop_state.h"
#include "support/nml_rig.h"
#include "tests/game1/actors/actor_rig.h"

namespace {

using jt::max_diff;
using jt::plain;

constexpr double EPS = 2e-5;

class ActMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ar::reset();
    // Cleared so that no actor is taken for the player. The rule that holds back the player's
    // queued motion then acts just in the test that sets it.
    GameLoopState.player = nullptr;
  }
  void TearDown() override { ar::leave(); }
  // A second motion in pack entry 1: the hips go the other way.
  static void two_motions(sActor *a) {
    // Entry 0 keeps the default motion and entry 1 takes the hips from 0 to -2 in x. Call it after
    // ar::character, since it replaces the actor's pack.
    jt::Motion back;
    back.hips_x0 = 0.0f;
    back.hips_x1 = -2.0f;
    zt::AnimPack p;
    p.entries = {jt::motion_bytes(jt::Motion()), jt::motion_bytes(back)};
    p.attrs = {0, 0};
    a->packs[0] = (void *)(uintptr_t)zt::place(ar::PACK_AT, zt::anim_pack(p));
  }
};

TEST_F(ActMotion, AnUpdatePosesTheSkeletonUnderTheRootMatrix) {
  sActor *a = ar::character();
  a->position = {3, 0.5f, -2, 1};
  a->rotation[0] = 0.1f;
  a->rotation[1] = 0.7f;
  a->rotation[2] = -0.2f;
  a->scale = {2, 2, 2, 1};
  // An update evaluates at the current time and then advances it. The 16th poses at 15/30 s but
  // leaves the clock at 16/30, and the checks below use both values.
  for (int k = 0; k < 16; ++k) ACT_updateMotion(a);  // the 16th evaluates at 15/30 s
  const double t = 0.5;
  const jt::Mat world = ar::root_of(*a);
  const jt::Expected e = jt::expected(t, world);
  EXPECT_LT(max_diff(plain(a->matrices[0]), world), EPS) << "joint 0 holds the root matrix in 4s form";
  EXPECT_LT(max_diff(plain(a->matrices[jt::HIPS]), e.hips), EPS);
  EXPECT_LT(max_diff(plain(a->matrices[jt::SPINE]), e.spine), EPS);
  // The hand is read as a plain matrix, without the conversion from the 4s form that the joints
  // above go through.
  EXPECT_LT(max_diff(zt::dmat(a->matrices[jt::HAND]), e.hand_world), 5e-5);
  EXPECT_NEAR(a->anim.time, 16.0 / 30.0, 1e-5);
}

TEST_F(ActMotion, TheSameMotionIsNotRestartedUnlessAsked) {
  sActor *a = ar::character();
  for (int k = 0; k < 5; ++k) ACT_updateMotion(a);
  const f32 t = a->anim.time;
  ASSERT_GT(t, 0.1f);
  ACT_setMotion(a, 0);
  EXPECT_FLOAT_EQ(a->anim.time, t);
  // Asking for the running motion without ACT_A_RESTART keeps the clock but still merges the new
  // flags.
  ACT_setMotion2(a, 0, 0x4);
  EXPECT_FLOAT_EQ(a->anim.time, t);
  EXPECT_TRUE(a->anim.flags & 0x4) << "the flags are taken on";
  ACT_setMotion2(a, 0, ACT_A_RESTART);
  EXPECT_FLOAT_EQ(a->anim.time, 0.0f);
  EXPECT_FALSE(a->anim.flags & ACT_A_RESTART) << "never stored";
}

TEST_F(ActMotion, AStartDuringABlendQueuesUntilTheEndBit) {
  sActor *a = ar::character();
  two_motions(a);
  ACT_setMotion2(a, 0x20000000u | 0, ANM_BLEND_IN);  // restart with a blend in
  ACT_setMotion2(a, 0, ANM_BLEND_IN | ACT_A_RESTART);
  ASSERT_TRUE(a->anim.flags & ANM_BLENDING);
  const f32 blend_end = a->anim.blend_end;
  // While ANM_BLENDING is set, a plain start goes to queued. The running motion's end is pulled in
  // to blend_end, so the queued one follows as soon as the blend is over and not after the full
  // motion.
  ACT_setMotion2(a, 1, 0);
  EXPECT_EQ(a->anim.motion, 0) << "queued, not started";
  EXPECT_EQ(a->anim.queued, 1);
  EXPECT_FLOAT_EQ(a->anim.end, blend_end);
  int frames = 0;
  // The limit of 40 keeps a motion that never changes from hanging the test.
  while (a->anim.motion != 1 && frames < 40) {
    ACT_updateMotion(a);
    ++frames;
  }
  EXPECT_EQ(a->anim.motion, 1);
  EXPECT_EQ(a->anim.queued, ACT_NO_MOTION);
  EXPECT_EQ(a->previous_motion, 0);
  EXPECT_LE(frames, 12) << "the running motion ended with its blend";
  // A second queue replaces at once: a queued start while blending starts now.
  ACT_setMotion2(a, 0, ANM_BLEND_IN | ACT_A_RESTART);
  ACT_setMotion2(a, 1, 0);
  // The queue already holds motion 1, so this request starts at once. Its number is taken even
  // though the pack has just entries 0 and 1.
  ACT_setMotion2(a, 0x2, 0);
  EXPECT_EQ(a->anim.motion, 0x2);
}

TEST_F(ActMotion, FlagTwentyReplacesABlendingMotionAtOnce) {
  sActor *a = ar::character();
  two_motions(a);
  ACT_updateMotion(a);
  // ACT_A_REPLACE belongs to the motion that is running: it is what lets the next start cut into
  // this blend instead of being queued.
  ACT_setMotion2(a, 0, ANM_BLEND_IN | ACT_A_RESTART | ACT_A_REPLACE);
  ACT_updateMotion(a);
  ASSERT_TRUE(a->anim.flags & ANM_BLENDING);
  // Both pointers and the toggle are taken before the start, since starting the blend swaps the
  // two matrix blocks: the old current pose becomes the one blended from.
  ZglMatrix *cur = a->matrices, *prev = a->previous;
  const u16 toggle = a->anim.toggle;
  const ZglMatrix root = a->matrices[0];
  ACT_setMotion2(a, 1, ANM_BLEND_IN);
  EXPECT_EQ(a->anim.motion, 1);
  EXPECT_EQ(a->matrices, prev);
  EXPECT_EQ(a->previous, cur);
  EXPECT_NE(a->anim.toggle, toggle);
  // The root matrix is carried into the new current block, so joint 0 reads the same before and
  // after the swap although the block behind it is another.
  EXPECT_EQ(memcmp(&a->matrices[0], &root, sizeof root), 0);
}

TEST_F(ActMotion, TheBlendWeightIsOneWithoutBlendTime) {
  sActor *a = ar::character();
  two_motions(a);
  ACT_updateMotion(a);
  // With a blend time of zero the weight can't be a quotient of times, so it has to be the full 1.
  a->anim.blend_time = 0.0f;
  ACT_setMotion2(a, 1, ANM_BLEND_IN);
  ACT_updateMotion(a);
  EXPECT_FLOAT_EQ(jnt_work()->weight, 1.0f);
  // With 8 frames: the first blended update weighs (time - start) / 8 frames.
  a->anim.blend_time = 8.0f / 30.0f;
  ACT_setMotion2(a, 0, ANM_BLEND_IN | ACT_A_RESTART);
  ACT_updateMotion(a);
  ACT_updateMotion(a);
  // The first update evaluates at the start time, with no blend yet. The second is 1/30 s in,
  // which over 8/30 s gives 1/8.
  EXPECT_NEAR(jnt_work()->weight, 1.0f / 8.0f, 1e-5);
}

TEST_F(ActMotion, AHiddenFrozenActorKeepsItsPoseAndClock) {
  sActor *a = ar::character();
  for (int k = 0; k < 4; ++k) ACT_updateMotion(a);
  a->flags |= ACT_F_HIDDEN | ACT_F_FREEZE;
  const f32 t = a->anim.time;
  const ZglMatrix hips = a->matrices[jt::HIPS];
  // The actor is moved so that an evaluation would show: a rebuilt hips matrix would follow the
  // new root and differ from the saved one.
  a->position.x += 5.0f;
  for (int k = 0; k < 4; ++k) ACT_updateMotion(a);
  EXPECT_FLOAT_EQ(a->anim.time, t);
  EXPECT_EQ(memcmp(&a->matrices[jt::HIPS], &hips, sizeof hips), 0);
  a->flags &= ~ACT_F_FREEZE;
  ACT_updateMotion(a);
  EXPECT_GT(a->anim.time, t) << "hidden alone keeps moving";
}

TEST_F(ActMotion, ASkippedParentSkipsItsChildAndChildrenAreUpdatedOneLevelDeep) {
  sActor *p = ar::character(0);
  sActor *c = ar::character(1);
  sActor *g = ar::character(2);
  ASSERT_NE(ACT_setParent(c, 0, p, 1, 0), nullptr);
  ASSERT_NE(ACT_setParent(g, 0, c, 1, 0), nullptr);
  const f32 tg = g->anim.time;
  // A direct call on an actor with a parent does nothing. c advances when p is updated, and g,
  // whose parent is c, isn't reached from p.
  ACT_updateMotion(c);
  EXPECT_EQ(c->anim.time, 0.0f) << "a child is updated through its root only";
  ACT_updateMotion(p);
  EXPECT_GT(c->anim.time, 0.0f);
  EXPECT_EQ(g->anim.time, tg) << "grandchildren are not updated";
  // A parent culled by its evaluation is skipped, and so is its child.
  ASSERT_TRUE(zt::nml_rig_reset());
  zt::nml_rig_camera(0, {0, 0, 20, 1});
  // The evaluation's cull result is turned into ACT_F_SKIPPED through this flag. The radius of 0.5
  // keeps the actor in view at the origin and well out of it at x = 1000.
  p->anim.flags |= ACT_A_REPORT_CULL;
  p->clip_radius = 0.5f;
  p->position = {0, 0, 0, 1};
  ACT_updateMotion(p);
  EXPECT_FALSE(p->flags & ACT_F_SKIPPED) << "in view";
  p->position = {1000, 0, 0, 1};
  const f32 tc = c->anim.time;
  ACT_updateMotion(p);
  EXPECT_TRUE(p->flags & ACT_F_SKIPPED);
  EXPECT_TRUE(c->flags & ACT_F_SKIPPED);
  EXPECT_EQ(c->anim.time, tc) << "a skipped child is not advanced";
  p->position = {0, 0, 0, 1};
  ACT_updateMotion(p);
  EXPECT_FALSE(p->flags & ACT_F_SKIPPED) << "cleared when the root is rebuilt";
}

TEST_F(ActMotion, TheTimedFlagWaitsItsDelayThenHoldsForItsWindow) {
  sActor *a = ar::character();
  // Updates 1 and 2 use up the delay, update 3 raises the flag for its window of one frame, and
  // update 4 drops it. The window then stays at -1, so updates 5 and 6 don't raise it again.
  a->flag_delay = 2;
  a->flag_window = 1;
  std::vector<bool> seen;
  for (int k = 0; k < 6; ++k) {
    ACT_updateMotion(a);
    seen.push_back((a->anim.flags & ACT_A_TIMED) != 0);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true, false, false, false}));
  EXPECT_EQ(a->flag_window, -1);
}

TEST_F(ActMotion, TheFieldCanHoldBackThePlayersQueuedMotion) {
  sActor *a = ar::character();
  two_motions(a);
  a->anim.flags |= ANM_END;
  a->anim.queued = 1;
  GameLoopState.player = a;
  // The actor sits in slot 0, so enepc[0] is its record. A state of 1 holds back the queued motion
  // even though the end bit is set.
  enepc[0].state = 1;
  ACT_updateMotion(a);
  EXPECT_EQ(a->anim.motion, 0);
  enepc[0].state = 0;
  // The end bit is set again so that the state is what differs between the two updates.
  a->anim.flags |= ANM_END;
  ACT_updateMotion(a);
  EXPECT_EQ(a->anim.motion, 1);
  GameLoopState.player = nullptr;
}

TEST_F(ActMotion, InitMotionRegistersTheHooksByModel) {
  sActor *body = ar::character(3);
  EXPECT_EQ(body->anim.motion, 0);
  // ar::character has already started motion 0. ACT_initMotion must bring the actor back to no
  // motion with default flags, curve mask and blend time.
  ACT_initMotion(body);
  EXPECT_EQ(body->anim.motion, ACT_NO_MOTION);
  EXPECT_EQ(body->anim.flags, ANM_LOOP);
  EXPECT_EQ(body->anim.curve_mask, 0x1FF);
  EXPECT_FLOAT_EQ(body->anim.blend_time, 8.0f / 30.0f);
  EXPECT_EQ(body->producer.count, 3);
  EXPECT_EQ(body->producer.keys[1], 36);
  EXPECT_EQ(body->producer.keys[2], 48);
  EXPECT_EQ(body->producer.data[2], body);
  EXPECT_NE(enepc[3].look_max, nullptr);
  // 1.919862 radians is 110 degrees.
  EXPECT_NEAR(enepc[3].look_max->z, 1.919862f, 1e-6);
  sActor *face = ar::character(20);
  face->model = ar::model("chr_face", 1, ar::MODEL_AT + 0x8000);
  ACT_initMotion(face);
  // The face model gets hook keys 5 and 8 where the body has 36 and 48.
  EXPECT_EQ(face->producer.keys[1], 5);
  EXPECT_EQ(face->producer.keys[2], 8);
}

TEST_F(ActMotion, TheRestPoseRequestStopsTheClock) {
  sActor *a = ar::character();
  for (int k = 0; k < 3; ++k) ACT_updateMotion(a);
  // The pose is written within this call: the hips are checked below with no update in between.
  ACT_setMotion(a, ACT_MOTION_REST);
  EXPECT_EQ(a->anim.entry, nullptr);
  EXPECT_EQ(a->anim.motion, 0);
  EXPECT_EQ(a->anim.time, 0.0f);
  EXPECT_FALSE(a->anim.flags & ANM_LOOP);
  // The rest pose of the hips: its rest translation (0, 1, 0).
  EXPECT_NEAR(a->matrices[jt::HIPS].m[3][1], 1.0f, 1e-6);
  EXPECT_NEAR(a->matrices[jt::HIPS].m[3][0], 0.0f, 1e-6);
}

TEST_F(ActMotion, TheEvaluationRecordsItsBlockAndFollowsTheActorsMovement) {
  sActor *a = ar::character();
  EXPECT_EQ(a->recorded, nullptr);
  a->position = {1, 0, 2, 1};
  ACT_updateMotion(a);
  EXPECT_EQ(a->recorded, a->matrices);
  EXPECT_EQ(a->follow_flags, 1) << "a restart, then following";
  EXPECT_FLOAT_EQ(a->follow_state[0], 1.0f);
  EXPECT_FLOAT_EQ(a->follow_state[2], 2.0f);
  EXPECT_FLOAT_EQ(a->follow_state[3], 0.0f);
  // Half a unit forward, facing +z: the hair trails by back x distance x gain / 2.
  a->position.z = 2.5f;
  ACT_updateMotion(a);
  // Back 1 * distance 0.5 * gain 0.5 / 2 = 0.125. State word 1 then takes 0.8 of that, 0.1.
  EXPECT_NEAR(a->follow_state[3], 1.0 * 0.5 * 0.5 * 0.5, 1e-6);
  EXPECT_NEAR(a->follow_state[1], 0.125 * 0.8, 1e-6);
}

TEST_F(ActMotion, MotTransXYZMovesTheStackTopAlongItsOwnAxes) {
  zglMatrixStackUnit();
  // The quarter turn makes the stack's own z axis differ from the world's. Without it, a move
  // along world axes would pass too.
  zglMatrixStackRotY(1.5707964f);
  zglMatrixStackTrans(&(const ZglVector &)ZglVector{1, 2, 3, 1});
  ZglMatrix before, after;
  zglMatrixStackSave(&before);
  f32 v[3] = {0, 0, 1};
  // The return value points past the three floats read, so a caller can go on through a run of
  // values.
  EXPECT_EQ(MotTransXYZ(v), v + 3);
  zglMatrixStackSave(&after);
  // For v = (0, 0, 1) the translation row must grow by row 2 of the matrix, the stack's own z
  // axis.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(after.m[3][i], before.m[3][i] + before.m[2][i], 1e-6) << i;
}

}  // namespace
