/*
 * Evaluates skeletons through the JNT calls and compares the resulting matrix block, slot by slot,
 * with references computed in double precision. Joint data and a curve set are placed at fixed
 * addresses, setters hand them to the work record, and JNT_startProduction runs the consumer
 * registered under key 0. The setters keep their values between calls, so they have to run before
 * JNT_startProduction; rig.evaluate does this in one step, and tests that need a null motion, a
 * null producer or an untouched slot 0 make the calls themselves. The later tests cover hair
 * joints, which use a skeleton of their own.
 */
#include "game1/actors/jnt.h"

#include <gtest/gtest.h>

#include "game1/actors/jnt_internal.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "tests/game1/actors/joint_rig.h"

namespace {

using namespace jt;

// The rig is static storage shared between tests. Taking it through fresh_rig clears the matrices,
// the producer and the blend weight, but leaves the joint data and motion pointers alone, so SetUp
// has to place both again.
class JntTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // place() writes to fixed addresses, so the memory windows must exist first. A failed ASSERT
    // here ends SetUp and the test body does not run.
    ASSERT_TRUE(zt::console_windows());
    rig.place();
  }
  Rig &rig = fresh_rig();
};

// Absolute tolerance between f32 results and double references. World positions reach past 10,
// where neighbouring f32 values are about 1e-6 apart, so a tighter bound would soon measure
// rounding.
constexpr double EPS = 2e-5;

TEST_F(JntTest, JointMatricesAtAndBetweenTheKeys) {
  // The curves have keys at 0 and 1, so the two middle times exercise interpolation: hips x runs
  // from 0 to 2 and must be 0.5 at t 0.25.
  for (double t : {0.0, 0.25, 0.5, 1.0}) {
    SCOPED_TRACE(t);
    u32 result = rig.evaluate((f32)t);
    Expected e = expected(t, rig.world);
    EXPECT_EQ(result & (JNT_F_STARTED | JNT_F_NO_MOTION | JNT_F_CLIPPED), JNT_F_STARTED);
    // evaluate() puts the world matrix in slot 0 before the run, and it must be there again
    // afterwards.
    EXPECT_LT(max_diff(dmat(rig.block[ROOT]), dmat(rig.world_4s())), 1e-7);  // restored
    // These matrices keep each axis scale apart in the fourth column. plain() multiplies it back
    // in; without that the spine, whose x scale is 1.5 at t 0.5, could not match its reference.
    EXPECT_LT(max_diff(plain(rig.block[HIPS]), e.hips), EPS);
    EXPECT_LT(max_diff(plain(rig.block[SPINE]), e.spine), EPS);
    EXPECT_LT(max_diff(plain(rig.block[TARGET]), e.target), EPS);
    EXPECT_LT(max_diff(plain(rig.block[LEG]), e.leg), EPS);
    // Group D is brought into world space as a plain matrix.
    EXPECT_LT(max_diff(dmat(rig.block[HAND]), e.hand_world), EPS);
    // The root translation: the move joint's position turned by the world matrix.
    ZglVector root;
    // The quarter turn sends x to -z, so at t 0.5 the hips at (1, 1, 0) give (0, 1, -1). The world
    // matrix's own move of (10, 0, 5) must not be in the result.
    JNT_getRootTrans(&root);
    EXPECT_NEAR(root.x, 0.0, EPS);
    EXPECT_NEAR(root.y, 1.0, EPS);
    EXPECT_NEAR(root.z, -at(0, 2, t), EPS);
  }
}

TEST_F(JntTest, TwoBoneReachEndsOnATargetItCanReach) {
  // At t 0 the chain starts at (0.2, 1, 0) and the target is (0.5, 0.5, 0.2), a distance of
  // sqrt(0.38) = 0.616. At t 0.5 it is about 0.868. Both are under the full length of 0.9.
  for (double t : {0.0, 0.5}) {
    SCOPED_TRACE(t);
    rig.evaluate((f32)t);
    Expected e = expected(t, rig.world);
    const Vec d = sub(e.target_pos, e.origin);
    const double c = len(d);
    // The triangle must close, or the cosine below would leave its range: at t 1 the distance is
    // 1.742 and the formula gives about 1.79.
    ASSERT_LT(c, A_LEN + B_LEN);
    EXPECT_LT(dist(pos(rig.block[THIGH]), e.origin), EPS);
    // The first bone leaves the line to the target by the angle of the triangle a, b, c.
    double want_cos = (A_LEN * A_LEN - B_LEN * B_LEN + c * c) / (2 * A_LEN * c);
    // At t 0 the wanted cosine is (0.25 - 0.16 + 0.38) / 0.616 = 0.762. Only the angle is
    // compared, so this check accepts a bend to any side of the line.
    Vec x1 = axis_x(rig.block[THIGH]);
    EXPECT_NEAR(dot(x1, d) / (len(x1) * c), want_cos, EPS);
    EXPECT_LT(dist(pos(rig.block[SHIN]), {e.origin[0] + A_LEN * x1[0], e.origin[1] + A_LEN * x1[1],
                                          e.origin[2] + A_LEN * x1[2]}),
              EPS);
    // off_parallel is one minus a cosine and therefore weak for small angles: EPS still admits
    // about 0.006 radians. The position check on FOOT is the stricter one.
    EXPECT_LT(off_parallel(axis_x(rig.block[SHIN]), sub(e.target_pos, pos(rig.block[SHIN]))), EPS);
    EXPECT_LT(dist(pos(rig.block[FOOT]), e.target_pos), 5e-5);
  }
}

TEST_F(JntTest, AReachOutOfRangeEndsStraightAtTheTarget) {
  // The hips have moved to x 2 by now, which puts the target 1.742 from the chain start, nearly
  // twice what the bones can span.
  rig.evaluate(1.0f);
  Expected e = expected(1.0, rig.world);
  const Vec d = sub(e.target_pos, e.origin);
  ASSERT_GT(len(d), A_LEN + B_LEN);
  EXPECT_LT(off_parallel(axis_x(rig.block[THIGH]), d), EPS);
  EXPECT_LT(off_parallel(axis_x(rig.block[SHIN]), d), EPS);
  const double reach = A_LEN + B_LEN;
  // The end stops on the line to the target at 0.9 from the chain start; the bones are not
  // stretched to meet it.
  Vec foot = {e.origin[0] + reach * d[0] / len(d), e.origin[1] + reach * d[1] / len(d),
              e.origin[2] + reach * d[2] / len(d)};
  EXPECT_LT(dist(pos(rig.block[FOOT]), foot), 5e-5);
}

TEST_F(JntTest, AChainWithoutReachBuildsForward) {
  zt::Skeleton s = skeleton();
  Motion m;
  rig.place(s, m);
  // Without the reach bit the end only follows the bones.
  zt::CurveStream c;
  // The sixth entry is THIGH, and mask 0x08 selects its first rotation value, which joint()
  // applies about z. The stream ends before SHIN and FOOT, so those two take their rest values.
  c.joint(0, 0).joint(JNT_ATTR_MOVE, 0).joint(0, 0).joint(0, 0).joint(0, 0).joint(0, 0x08).keyed(ramp(0.3f, 0.3f)).end_joints();
  rig.motion = motion_for(c);
  rig.evaluate(0.0f);
  Mat hips = translate({0, 1, 0});
  Mat leg = joint(hips, {0.2, 0, 0}, {0, 0, 0});
  Mat thigh = joint(leg, {0, 0, 0}, {0.3, 0, 0});
  Mat shin = joint(thigh, {A_LEN, 0, 0}, {0, 0, 0});
  EXPECT_LT(max_diff(plain(rig.block[THIGH]), thigh), EPS);
  EXPECT_LT(max_diff(plain(rig.block[SHIN]), shin), EPS);
  EXPECT_LT(max_diff(plain(rig.block[FOOT]), joint(shin, {B_LEN, 0, 0}, {0, 0, 0})), EPS);
}

TEST_F(JntTest, AMotionForAnotherSkeletonKeepsChainStartsAtRest) {
  Motion m;
  // Gives LEG an animated x of 0.9 against 0.2 at rest, so the two sources can be told apart.
  m.leg_moves = true;
  for (const char *name : {"SKELETON", "ANOTHER!"}) {
    SCOPED_TRACE(name);
    m.name = name;
    rig.place(skeleton(), m);
    rig.evaluate(0.5f);
    // Subtracting the hips removes their own motion, which is x 1 at this time, and leaves the
    // chain start's offset.
    double x = rig.block[LEG].m[3][0] - rig.block[HIPS].m[3][0];  // the hips do not turn
    if (std::string(name) == "SKELETON")
      EXPECT_NEAR(x, 0.9, EPS);  // the motion moves it
    else
      EXPECT_NEAR(x, 0.2, EPS);  // its own rest translation
  }
}

TEST_F(JntTest, SkippedEvaluationLeavesTheMatricesAndReportsZero) {
  rig.fill(7.0f);
  // The calls are made by hand because rig.evaluate would write the world matrix into slot 0, and
  // the loop at the end expects that slot to be untouched too.
  JNT_setFlags(JNT_F_ALWAYS);
  JNT_animSetFlags(JNT_A_SKIP);
  JNT_setModel(nullptr, rig.joints);
  JNT_setFCurve(rig.motion, 0x1FF);
  JNT_setMatrix(rig.block);
  // A non-zero start value shows that the skipped run really stores 0 and does not just leave the
  // field alone.
  rig.producer.result = 123;
  JNT_startProduction(0.0f, &rig.producer, nullptr);
  EXPECT_EQ(rig.producer.result, 0u);
  for (int i = 0; i < JOINTS; ++i) EXPECT_EQ(rig.block[i].m[3][0], 7.0f) << i;
}

TEST_F(JntTest, CutShortWhenAskedAfterTheMoveJoint) {
  struct Case {
    u32 flags;
    u32 anim;
    bool cut;
  } cases[] = {
      {JNT_F_ALWAYS | JNT_F_CUT, 0, true},
      {JNT_F_ALWAYS | JNT_F_CUT, JNT_A_CUT, true},
      {JNT_F_ALWAYS | JNT_F_CUT | JNT_F_NO_CUT, 0, false},
      {JNT_F_ALWAYS, JNT_A_CUT, false},  // the view sees it
  };
  // JNT_F_CUT is what ends the run early. JNT_F_NO_CUT overrides it, and JNT_A_CUT without it is
  // not enough.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    rig.fill(7.0f);
    u32 result = rig.evaluate(0.0f, c.flags, c.anim);
    // Both bits of 0x44 have to be set to count as cut; one of them alone does not.
    EXPECT_EQ((result & 0x44) == 0x44, c.cut);
    // At t 0 the hips and the spine both have x 0, so a 7 left from fill() can only mean that the
    // slot was not written. The hips are the move joint and are built even in a cut run.
    EXPECT_EQ(rig.block[SPINE].m[3][0] == 7.0f, c.cut);  // after the move joint
    EXPECT_NE(rig.block[HIPS].m[3][0], 7.0f);
    if (!c.cut) {
      EXPECT_FALSE(result & JNT_F_CLIPPED);
    }
  }
}

TEST_F(JntTest, BlendWeightZeroKeepsThePreviousPose) {
  rig.evaluate(1.0f);
  // The pose at t 1 becomes the one to blend from. It differs clearly from the new one at t 0:
  // hips x is 2 there and 0 here.
  memcpy(rig.previous, rig.block, sizeof rig.block);
  rig.weight = 0.0f;
  rig.evaluate(0.0f, JNT_F_ALWAYS | JNT_F_BLEND);
  for (int i : {HIPS, SPINE, TARGET})
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(rig.block[i].m[3][k], rig.previous[i].m[3][k], EPS) << i;
  // Bones are compared by their axes, since the blend covers their rotation, unlike that of plain
  // joints.
  for (int i : {THIGH, SHIN})
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(rig.block[i].m[r][k], rig.previous[i].m[r][k], EPS) << i;
  // The spine's rotation is the new motion's: plain joints blend translation only.
  Expected e = expected(0.0, rig.world);
  // This element separates the two poses: it is 0 at t 0, but about 1.11 at t 1, from scale 2
  // times cos 0.2 times sin 0.6. The fourth column is multiplied in as plain() does.
  EXPECT_NEAR(rig.block[SPINE].m[0][1] * rig.block[SPINE].m[0][3], e.spine[0][1], EPS);

  // The other end of the range: with weight 1 the previous pose must leave no trace, and the chain
  // aims at the new target again.
  rig.weight = 1.0f;
  rig.evaluate(0.0f, JNT_F_ALWAYS | JNT_F_BLEND);
  EXPECT_LT(max_diff(plain(rig.block[HIPS]), e.hips), EPS);
  EXPECT_LT(off_parallel(axis_x(rig.block[SHIN]), sub(e.target_pos, pos(rig.block[SHIN]))), EPS);
}

TEST_F(JntTest, WithoutRootTranslationCurvesTheMoveJointIsPinned) {
  // 0x1F8 is the full mask without its low three bits, the translation channels. Only the move
  // joint loses its translation; TARGET still follows its curves.
  rig.evaluate(0.0f, JNT_F_ALWAYS, 0, 0x1F8);
  Expected e = expected(0.0, rig.world);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(rig.block[HIPS].m[3][k], 0.0, EPS);
  // The reach target is moved by the same correction as the body.
  Vec target = {e.target_pos[0], e.target_pos[1] - 1.0, e.target_pos[2]};
  EXPECT_LT(dist(pos(rig.block[FOOT]), target), 5e-5);
}

TEST_F(JntTest, NoCurveSetOrRefusedJointsLeaveEverything) {
  struct Case {
    const char *name;
    int total;
    int bones;
  } cases[] = {{"no curve set", 9, 0}, {"224 joints", 224, 0}, {"a chain of 17", 20, 16}};
  // The first case keeps the joint data from SetUp and only drops the motion; the skeleton built
  // for it is not placed. The other two keep the motion and replace the joint data.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    zt::Skeleton s;
    s.group_a = (u16)c.total;
    for (int i = 0; i < c.total; ++i) s.elements.push_back({JNT_PLAIN, 0});
    if (c.bones) {
      s.elements[1].type = JNT_CHAIN_START;
      for (int b = 0; b < c.bones; ++b) s.elements[2 + b].type = JNT_BONE;
      s.elements[2 + c.bones].type = JNT_CHAIN_END;
    }
    // Each case at its own address: a refusal is logged once per joint data.
    if (c.bones || c.total > 9)
      rig.joints = (const void *)(uintptr_t)zt::place(JOINTS_AT + 0x4000u * (u32)c.bones, zt::joint_data(s));
    const void *motion = c.total == 9 ? nullptr : rig.motion;
    rig.fill(7.0f);
    zt::StderrCapture err;
    JNT_setFlags(JNT_F_ALWAYS);
    JNT_animSetFlags(0);
    JNT_setModel(nullptr, rig.joints);
    JNT_setFCurve(motion, 0x1FF);
    JNT_setMatrix(rig.block);
    JNT_startProduction(0.0f, &rig.producer, nullptr);
    // Both bits of 0x21 are required whether the motion is absent or the joint data is refused, so
    // a caller cannot tell the two apart by them.
    EXPECT_EQ(rig.producer.result & 0x21, 0x21u);
    EXPECT_EQ(rig.block[1].m[0][0], 7.0f);
    std::string log = err.take();
    if (c.total != 9) {
      EXPECT_NE(log.find("refused"), std::string::npos);
    }
  }
}

TEST_F(JntTest, ASixteenEntryChainIsAccepted) {
  zt::Skeleton s;
  s.group_a = 18;
  s.elements.push_back({JNT_PLAIN, 0});
  s.elements.push_back({JNT_CHAIN_START, 0});
  // Each entry hangs on the one before it: bones are slots 2 to 15 and the end is slot 16.
  // Fourteen bones between start and end are accepted, where the test above has sixteen refused.
  for (int b = 0; b < 14; ++b) s.elements.push_back({JNT_BONE, (u16)(1 + b), {0.1f, 0, 0}});
  s.elements.push_back({JNT_CHAIN_END, 15, {0.1f, 0, 0}});
  s.elements.push_back({JNT_PLAIN, 0});
  rig.place_rest(s);
  rig.evaluate(0.0f);
  EXPECT_FALSE(rig.producer.result & JNT_F_NO_MOTION);
  // Straight along x: the end sits 15 bone offsets out.
  EXPECT_NEAR(rig.block[16].m[3][0], 1.5, EPS);
}

TEST_F(JntTest, ThreeBonesEndAimedAtTheTarget) {
  zt::Skeleton s;
  s.group_a = 7;
  s.elements = {
      {JNT_PLAIN, 0},
      {JNT_PLAIN, 0},  // target
      {JNT_CHAIN_START, 0},
      {JNT_BONE, 2},
      {JNT_BONE, 3, {0.4f, 0, 0}},
      {JNT_BONE, 4, {0.3f, 0, 0}},
      {JNT_CHAIN_END, 5, {0.3f, 0, 0}},
  };
  zt::CurveStream c;
  // Joint 1 is the target, held at (0.5, 0.6, 0). That is 0.78 from the chain start against bones
  // of 0.4 + 0.3 + 0.3, so it can be reached.
  c.joint(0, 0).joint(0, 7).constant(0.5f).constant(0.6f).constant(0.0f).joint(0, 0).joint(0, 0).joint(0, 0).joint(0, 0);
  // The last entry belongs to the chain end, slot 6. It sets the reach bit and names joint 1 as
  // the target.
  c.joint(JNT_ATTR_FROM_A, 0, 1).end_joints();
  rig.joints = (const void *)(uintptr_t)zt::place(JOINTS_AT, zt::joint_data(s));
  rig.motion = motion_for(c);
  rig.evaluate(0.0f);
  Vec target = {0.5, 0.6, 0.0};
  // Catches a division by zero or a root of a negative number in the solver, from the first bone
  // to the end.
  for (int i = 3; i <= 6; ++i)
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(rig.block[i].m[r][k]));
  // What is required is that the last bone points at the target and that the first two lengths
  // hold. How the middle bones bend is left open.
  EXPECT_LT(off_parallel(axis_x(rig.block[5]), sub(target, pos(rig.block[5]))), EPS);
  EXPECT_NEAR(dist(pos(rig.block[4]), pos(rig.block[3])), 0.4, EPS);
  EXPECT_NEAR(dist(pos(rig.block[5]), pos(rig.block[4])), 0.3, EPS);
}

TEST_F(JntTest, ConstraintsTakeTranslationFromAAndRotationFromC) {
  zt::Skeleton s;
  s.group_a = 4;
  // Joint 1 has a rotation and joint 2 has none, and their positions differ, so taking either part
  // from the wrong source would show. Both come before joint 3, whose matrix is copied from
  // theirs.
  s.elements = {{JNT_PLAIN, 0}, {JNT_PLAIN, 0, {1, 2, 3}, {0.5f, 0, 0}}, {JNT_PLAIN, 0, {0, 0, 9}}, {JNT_PLAIN, 0}};
  zt::CurveStream c;
  c.joint(0, 0).joint(0, 0).joint(0, 0);
  c.joint(JNT_ATTR_FROM_A | JNT_ATTR_FROM_C, 0, 1, 0, 2).end_joints();
  rig.joints = (const void *)(uintptr_t)zt::place(JOINTS_AT, zt::joint_data(s));
  rig.motion = motion_for(c);
  rig.evaluate(0.0f);
  // Exact equality is meant here: the parts are copied, not recomputed.
  EXPECT_EQ(pos(rig.block[3]), pos(rig.block[1]));
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(rig.block[3].m[r][k], rig.block[2].m[r][k]);
}

TEST_F(JntTest, HooksRunBeforeTheirJointAndTheFilterIsFound) {
  // The lambdas must convert to plain function pointers and so cannot capture; statics carry the
  // results out. They outlive the test body, hence the explicit reset.
  static int calls;
  static int seen_joint;
  calls = 0;
  JntConsumer hook = [](JntWork *w, JntElement *, void *) -> JntElement * {
    ++calls;
    seen_joint = w->counter;
    w->values[w->counter].rot.x += 1.0f;  // turns the joint before its matrix
    return nullptr;
  };
  JntConsumer filter = [](JntWork *, JntElement *, void *) -> JntElement * { return nullptr; };
  // A consumer's key is the joint index it hooks, while 0x8000 marks a filter. Key 0 still holds
  // the evaluator from the rig's reset.
  JNT_addConsumer(&rig.producer, SPINE, hook, nullptr);
  JNT_addConsumer(&rig.producer, 0x8000 | 3, filter, nullptr);
  rig.evaluate(0.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen_joint, SPINE);
  Motion m;
  // The spine's first angle is 0 at t 0, so the hook's added 1.0 has to equal a motion that starts
  // at 1.0. A hook called after the matrix was built would leave the angle at 0.
  m.spine_r0[0] = 1.0f;
  Expected e = expected(0.0, rig.world, m);
  EXPECT_LT(max_diff(plain(rig.block[SPINE]), e.spine), EPS);
  EXPECT_EQ(JNT_getFilter(jnt_work(), &rig.producer), filter);
  EXPECT_EQ(JNT_setInterrupt(jnt_work(), &rig.producer), 1);
}

TEST_F(JntTest, ConsumersAreReplacedByKeyAndANinthIsRefused) {
  JntProducer p;
  JNT_initProducer(&p);
  EXPECT_EQ(p.move_joint, -1);
  JntConsumer f = [](JntWork *, JntElement *, void *) -> JntElement * { return nullptr; };
  int data[9];
  // Keys 0 to 7 fill the eight places in order, which is why key 3 is found at index 3 below.
  for (int k = 0; k < 8; ++k) JNT_addConsumer(&p, k, f, &data[k]);
  // An existing key replaces its entry even when the table is full; the count stays 8.
  JNT_addConsumer(&p, 3, f, &data[8]);
  EXPECT_EQ(p.count, 8);
  EXPECT_EQ(p.data[3], &data[8]);
  zt::StderrCapture err;
  JNT_addConsumer(&p, 99, f, nullptr);
  EXPECT_EQ(p.count, 8);
  EXPECT_NE(err.take().find("ninth consumer"), std::string::npos);
}

TEST_F(JntTest, AttachmentRecordsAreListedUpToTheProducersRoom) {
  zt::Skeleton s;
  s.group_a = 1 + JNT_ATTACH_MAX + 2;
  s.elements.push_back({JNT_PLAIN, 0});
  // Two more records than the producer has room for, so the surplus has to be dropped without
  // writing past the list. The z offset i lands in slot i + 1, which gives slot 5 its 4.
  for (int i = 0; i < JNT_ATTACH_MAX + 2; ++i) {
    zt::JointElement e{JNT_PLAIN, 0, {0, 0, (f32)i}};
    e.attach = {1, 2, 3, 4};
    s.elements.push_back(e);
  }
  rig.place_rest(s);
  rig.evaluate(0.0f);
  EXPECT_EQ(rig.producer.attach_count, JNT_ATTACH_MAX);
  EXPECT_EQ(memcmp(rig.producer.attach[0], "\1\2\3\4", 4), 0);
  // The row holds the joint's own translation value.
  EXPECT_EQ(rig.block[5].m[3][2], 4.0f);
}

TEST_F(JntTest, ParentsAtOrAfterTheirJointCountAsAbsent) {
  zt::Skeleton s;
  s.group_a = 3;
  // Joint 1 names joint 2 as its parent, which is not built yet when joint 1 is. Using it would
  // bring in a stale matrix, or the offset of 5 in y.
  s.elements = {{JNT_PLAIN, 0}, {JNT_PLAIN, 2, {1, 0, 0}}, {JNT_PLAIN, 0, {0, 5, 0}}};
  rig.place_rest(s);
  rig.evaluate(0.0f);
  EXPECT_LT(max_diff(plain(rig.block[1]), translate({1, 0, 0})), EPS);
}

TEST_F(JntTest, BoneLimitsClampTheRotation) {
  zt::Skeleton s = skeleton();
  s.elements[THIGH].limit = true;
  s.elements[THIGH].lo[0] = 0.1f;
  s.elements[THIGH].hi[2] = -0.2f;
  // One bit per limit: 0x1 enables the lower bound of x and 0x20 the upper bound of z. The rest
  // angles are 0, so x rises to 0.1, z falls to -0.2, and y, with no bit set, stays 0.
  s.elements[THIGH].limit_mask = 0x1 | 0x20;
  rig.place(s);
  JntWork *w = jnt_work();
  JNT_setFlags(JNT_F_ALWAYS);
  JNT_setModel(nullptr, rig.joints);
  JNT_setFCurve(rig.motion, 0x1FF);
  JNT_setMatrix(rig.block);
  JNT_startProduction(0.0f, nullptr, nullptr);  // values only, no consumer
  w->counter = 0;
  JntElement *e = w->first;
  // JNT_getVal returns the element that follows, and values are stored by the work record's
  // counter, so the walk must start at joint 0 with the counter at 0 to fill the slot of THIGH.
  for (int i = 0; i <= THIGH; ++i) e = JNT_getVal(w, e);
  EXPECT_EQ(w->values[THIGH].rot.x, 0.1f);
  EXPECT_EQ(w->values[THIGH].rot.z, -0.2f);
  EXPECT_EQ(w->values[THIGH].rot.y, 0.0f);
}

TEST_F(JntTest, JointDataQueries) {
  zt::Skeleton s = skeleton();
  s.attrs = {zt::attr_raw(5, {0, 0, 0, 0, 2, 0, 0x8A, 0})};
  std::vector<u8> acc(4 * 49, 0);
  acc[4 * 8] = 6;
  s.attrs.push_back(zt::attr_raw(4, acc));
  rig.place(s);
  EXPECT_EQ(JNT_getRootElement(rig.joints)->type, JNT_PLAIN);
  EXPECT_EQ((const u8 *)JNT_getRootElement(rig.joints) - (const u8 *)rig.joints,
            (ptrdiff_t)zt::joint_elements_offset(s));
  const u8 *table = (const u8 *)JNT_getAccessories(rig.joints);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[4 * 8], 6);
  // ROOT, HIPS, SPINE and TARGET are plain and LEG starts a chain, so the run ends at index 3.
  EXPECT_EQ(JNT_getMoveElement(rig.joints), TARGET);  // the leading run of plain joints
  JNT_setModel(nullptr, rig.joints);
  EXPECT_STREQ(jnt_work()->name, "SKELETON");
  EXPECT_EQ(jnt_work()->skel_hash, zt::anim_name_hash("SKELETON"));
  EXPECT_EQ(JNT_hairID(jnt_work()), 8 + 2);  // A + B plus the tagged extra count
  JntElement *first = JNT_getRootElement(rig.joints);
  EXPECT_EQ(JNT_getElement(first, 3), first + 3);
  EXPECT_EQ(JNT_nextElement(first), first + 1);

  // Placed at the same address as the data above, which it overwrites; the pointers taken earlier
  // must not be used from here on.
  zt::Skeleton lead;
  lead.group_a = 2;
  lead.elements = {{JNT_CHAIN_START, 0}, {JNT_PLAIN, 0}};
  const void *j = (const void *)(uintptr_t)zt::place(JOINTS_AT, zt::joint_data(lead));
  EXPECT_EQ(JNT_getMoveElement(j), -1);
  // With no chain to end the run the answer is 0, not the last plain index 1.
  lead.elements = {{JNT_PLAIN, 0}, {JNT_PLAIN, 0}};
  j = (const void *)(uintptr_t)zt::place(JOINTS_AT, zt::joint_data(lead));
  EXPECT_EQ(JNT_getMoveElement(j), 0);
}

TEST_F(JntTest, ModelMatricesForRigidPartsAndSkinnedJoints) {
  zt::Skeleton s;
  s.group_a = 2;
  s.elements = {{JNT_PLAIN, 0}, {JNT_RIGID, 0, {1, 0, 0}}, {JNT_BONE, 1, {0, 2, 0}}};
  rig.joints = (const void *)(uintptr_t)zt::place(JOINTS_AT, zt::joint_data(s));
  // A model head with 1 node and 1 weighted joint, its matrix block at 256.
  const u32 model = 0x01300000u;
  // Clears the head and the four matrices behind it, so that the entries set below are the only
  // non-zero ones.
  memset((void *)(uintptr_t)model, 0, 256 + 4 * 64);
  zt::words_at(model)[16] = 1;
  zt::words_at(model)[18] = 1;
  zt::words_at(model)[20] = 256;
  ZglMatrix *mb = (ZglMatrix *)(uintptr_t)(model + 256);
  mb[3] = fmat(translate({0, 0, 4}));  // the bind matrix
  rig.block[1] = fmat(translate({1, 0, 0}));
  // A scale of 2 in the fourth column shows that the model's matrices receive it multiplied into
  // the axes.
  for (int r = 0; r < 3; ++r) rig.block[1].m[r][3] = 2.0f;
  rig.block[2] = rig.block[1];
  JNT_setModel((void *)(uintptr_t)model, rig.joints);
  JNT_setMatrix(rig.block);
  JNT_setModelMatrix();
  EXPECT_LT(max_diff(dmat(mb[0]), plain(rig.block[1])), 1e-6);
  // The walk after groups A and B starts its counter again.
  EXPECT_LT(max_diff(dmat(mb[2]), dmul(translate({0, 0, 4}), plain(rig.block[2]))), 1e-6);
}

TEST_F(JntTest, OtherConsumersOnTheSameFixture) {
  // The first evaluator differs only where the hair is concerned.
  rig.evaluate(0.5f);
  std::vector<ZglMatrix> want(rig.block, rig.block + JOINTS);
  // Key 0 is already taken, so this replaces the evaluator; the later calls in this test do the
  // same.
  JNT_addConsumer(&rig.producer, 0, __JNT_computeMatrix, nullptr);
  rig.fill(7.0f);
  rig.evaluate(0.5f);
  for (int i = 0; i < JOINTS; ++i) EXPECT_EQ(memcmp(&rig.block[i], &want[i], sizeof(ZglMatrix)), 0) << i;

  // Reading and building at once: plain joints take no scale, the move joint
  // hands its values to the root, and nothing is brought into world space.
  JNT_addConsumer(&rig.producer, 0, JNT_defaultConsumer, nullptr);
  rig.evaluate(0.5f);
  Expected e = expected(0.5, rig.world);
  // The angles are the midpoint of the two spine keys. The curve's x scale of 1.5 is left out, as
  // this consumer does not apply it to plain joints.
  Mat spine = joint(e.hips, {0, 0.5, 0}, {0.3, 0.2, -0.2});
  EXPECT_LT(max_diff(plain(rig.block[HIPS]), e.hips), EPS);
  EXPECT_LT(max_diff(plain(rig.block[SPINE]), spine), EPS);
  EXPECT_LT(max_diff(plain(rig.block[HAND]), joint(spine, {0, 0.3, 0}, {0, 0, 0})), EPS);
  EXPECT_LT(dist(pos(rig.block[FOOT]), e.target_pos), 5e-5);
  ZglVector root;
  JNT_getRootTrans(&root);
  // The translation comes back in model space, (1, 1, 0) for the hips at t 0.5, without the
  // quarter turn that the first test expects.
  EXPECT_NEAR(root.x, 1.0, EPS);
  EXPECT_NEAR(root.y, 1.0, EPS);

  // The rest pose in world space, slot 0 left at identity.
  JNT_addConsumer(&rig.producer, 0, JNT_resetMatrix, nullptr);
  rig.evaluate(0.5f);
  EXPECT_LT(max_diff(dmat(rig.block[HIPS]), dmul(translate({0, 1, 0}), rig.world)), EPS);
  EXPECT_LT(max_diff(dmat(rig.block[ROOT]), dmat(jnt_identity4s)), 1e-7);
}

TEST(JntFollow, MovementFollowFeedsTheHair) {
  struct Case {
    const char *name;
    JntFollow in;
    f32 x, z, facing;
    u32 working;
    f32 velocity, amount;
    u8 flags;
  } cases[] = {
      // Walking straight ahead (+z, facing 0): the hair streams back.
      {"moving forward", {1, 0.5f, 0, 0.1f, 0, 0}, 0, 1, 0, 0, (0.25f + 0.1f) * 0.8f, 0.25f + 0.1f, 1},
      // Moving backwards: no back component.
      {"moving backward", {1, 0.5f, 0, 0.1f, 0, 0}, 0, -1, 0, 0, 0.1f * 0.8f, 0.1f, 1},
      {"restart", {2, 0.5f, 3, 0.4f, 3, 0.2f}, 0, 0, 0, 0, 0, 0, 1},
      {"new motion", {1, 0.5f, 0, 0.4f, 0, 0.2f}, 0, 1, 0, JNT_A_NEW_MOTION, 0.4f * 0.8f, 0.4f, 1},
      {"off", {0, 0.5f, 0, -0.3f, 0, 0.2f}, 0, 1, 0, 0, 0, 0, 0},
  };
  // The expected velocity is 0.8 of the amount: moving forward, 0.25 + 0.1 gives 0.35 and a
  // velocity of 0.28. A new motion adds no back component even though the position changes.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Works on a copy because the step updates the record in place. The last position is stored in
    // all five cases, also when following is off.
    JntFollow f = c.in;
    jnt_follow_step(&f, c.x, c.z, c.facing, c.working);
    EXPECT_NEAR(f.velocity, c.velocity, 1e-5);
    EXPECT_NEAR(f.amount, c.amount, 1e-5);
    EXPECT_EQ(f.flags, c.flags);
    EXPECT_EQ(f.last_x, c.x);
    EXPECT_EQ(f.last_z, c.z);
  }
}

}  // namespace

namespace {

// Hair group B between the body and group C.
class JntHairTest : public JntTest {
 protected:
  // Replaces the base SetUp without calling it, so the window check is repeated and the usual
  // fixture skeleton is not placed.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::Skeleton s;
    s.group_a = 2;
    s.group_b = 2;
    s.group_c = 1;
    s.attrs = {zt::attr_raw(5, {1, 0, 0, 0, 0, 0, 0, 0})};  // the hair is a stretch of its own
    s.elements = {{JNT_PLAIN, 0},
                  {JNT_PLAIN, 0, {0, 1, 0}},
                  {JNT_PLAIN, 1, {0.1f, 0, 0}},
                  {JNT_PLAIN, 2, {0.1f, 0, 0}},
                  {JNT_PLAIN, 1, {0, 0.2f, 0}}};
    zt::CurveStream c;
    c.joint(0, 0).joint(0, 0);
    c.joint(0, 1).constant(0.7f).joint(0, 1).constant(0.7f);  // the hair's curves
    c.joint(0, 2).constant(0.5f).end_joints();
    rig.joints = (const void *)(uintptr_t)zt::place(JOINTS_AT, zt::joint_data(s));
    rig.motion = motion_for(c);
  }
};

TEST_F(JntHairTest, HairByItsCurvesOrAtRest) {
  rig.evaluate(0.0f, JNT_F_ALWAYS, JNT_A_HAIR_CURVES);
  EXPECT_NEAR(rig.block[2].m[3][0] - rig.block[1].m[3][0], 0.7, EPS);
  // The hair's entries stand between the body and group C in the stream. Had they not been
  // consumed in step, joint 4 would miss its 0.5 and end up with another entry's value or its rest
  // offset of 0.2.
  EXPECT_NEAR(rig.block[4].m[3][1] - rig.block[1].m[3][1], 0.5, EPS);  // group C reads its own curve
  // Without curve-driven hair and without recorded matrices the hair rests.
  rig.evaluate(0.0f, JNT_F_ALWAYS, 0);
  EXPECT_NEAR(rig.block[2].m[3][0] - rig.block[1].m[3][0], 0.1, EPS);
  EXPECT_NEAR(rig.block[3].m[3][0] - rig.block[2].m[3][0], 0.1, EPS);
}

TEST_F(JntHairTest, TheHairConsumerAndTheHairReset) {
  // The order of the runs matters: each one starts from the matrices the one before it left in the
  // block.
  JNT_addConsumer(&rig.producer, 0, JNT_computeHair, nullptr);
  rig.evaluate(0.0f, JNT_F_ALWAYS, JNT_A_HAIR_CURVES);
  EXPECT_NEAR(rig.block[2].m[3][0] - rig.block[1].m[3][0], 0.7, EPS);
  EXPECT_NEAR(rig.block[4].m[3][1] - rig.block[1].m[3][1], 0.5, EPS);
  // The secondary motion passes plain joints over: they keep what the last
  // evaluation left.
  rig.evaluate(0.0f, JNT_F_ALWAYS, 0);
  EXPECT_NEAR(rig.block[2].m[3][0] - rig.block[1].m[3][0], 0.7, EPS);
  // Puts the hair back on its curves at 0.7, so that the 0.1 found after the reset must come from
  // JNT_resetHair, even with curve-driven hair requested.
  rig.evaluate(0.0f, JNT_F_ALWAYS, JNT_A_HAIR_CURVES);
  JNT_addConsumer(&rig.producer, 0, JNT_resetHair, nullptr);
  rig.evaluate(0.0f, JNT_F_ALWAYS, JNT_A_HAIR_CURVES);
  EXPECT_NEAR(rig.block[3].m[3][0] - rig.block[2].m[3][0], 0.1, EPS);
}

TEST_F(JntHairTest, ANewMotionKeepsTheHairSimulatingWhenAsked) {
  // Smooth hair, mode 2 or JNT_A_HAIR_KEEP is each enough to clear JNT_A_NEW_MOTION from the work
  // record. JNT_A_HAIR_POSE wins over smooth hair and leaves the bit set.
  struct Case {
    int smooth;
    u16 mode;
    u32 anim;
    bool cleared;
  } cases[] = {
      {1, 0, JNT_A_NEW_MOTION, true},
      {0, 2, JNT_A_NEW_MOTION, true},
      {0, 0, JNT_A_NEW_MOTION | JNT_A_HAIR_KEEP, true},
      {0, 0, JNT_A_NEW_MOTION, false},
      {1, 0, JNT_A_NEW_MOTION | JNT_A_HAIR_POSE, false},
  };
  for (const Case &c : cases) {
    c.smooth ? JNT_onSmoothHair() : JNT_offSmoothHair();
    GameLoopState.mode = c.mode;
    rig.evaluate(0.0f, JNT_F_ALWAYS, c.anim);
    EXPECT_EQ((jnt_work()->anim_flags & JNT_A_NEW_MOTION) == 0, c.cleared) << c.smooth << c.mode << c.anim;
  }
  // Both settings are global and fresh_rig does not touch them, so they would otherwise carry over
  // into later tests.
  JNT_offSmoothHair();
  GameLoopState.mode = 0;
}

}  // namespace
