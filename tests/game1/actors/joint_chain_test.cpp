/*
 * Glues a child skeleton to joints of a parent and checks which of the child's slots are copied,
 * built from the glued joint, blended or left alone. Each test fills a link with the child's
 * attach joint, the parent's joint and the address of the parent's matrix pointer, and registers
 * it as the data of a JC consumer under key 0. The child is then evaluated through the JNT
 * setters, whose order is the same as in the rig. Parent matrices are fixed test values, so the
 * copies can be compared exactly.
 */
#include "game1/actors/joint_chain.h"

#include <gtest/gtest.h>

#include "game1/actors/jnt_internal.h"
#include "tests/game1/actors/joint_rig.h"

namespace {

using namespace jt;

// For matrices that are multiplied out; plain copies are compared with 0.0 instead.
constexpr double EPS = 2e-5;

// The parent's finished matrices: joint i at (i, 10, 0), turned about z by
// 0.1 i, with axis scales 2 so that gluing must reset them.
struct Parent {
  alignas(16) ZglMatrix block[16];
  // The link stores the address of this pointer, not of the block, so the parent's matrices are
  // looked up through two levels.
  ZglMatrix *current = block;
  void reset() {
    current = block;
    for (int i = 0; i < 16; ++i) {
      block[i] = fmat(dmul(rot_z(0.1 * i), translate({(double)i, 10, 0})));
      for (int r = 0; r < 3; ++r) block[i].m[r][3] = 2.0f;
    }
  }
};

// Takes its argument by value, so the parent's block keeps its scales of 2 for the next
// comparison.
ZglMatrix unit_scaled(ZglMatrix m) {
  jnt_unit_scales(&m);
  return m;
}

class JointChainTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zt::console_windows()); }

  // One attached evaluation with consumer 0 = f.
  void run(JntConsumer f, const void *joints, const void *motion, u32 flags = JNT_F_ALWAYS) {
    // Starting from an empty producer drops the consumers of an earlier run. The link is passed by
    // address, so a test changes it before calling run().
    JNT_initProducer(&child.producer);
    JNT_addConsumer(&child.producer, 0, f, &link);
    JNT_setFlags(flags);
    JNT_animSetFlags(0);
    JNT_setModel(nullptr, joints);
    JNT_setFCurve(motion, 0x1FF);
    JNT_setMatrix(child.block);
    JNT_setInterpMatrix(child.previous, 0.5f);
    JNT_setCurve(nullptr, nullptr);
    JNT_startProduction(0.0f, &child.producer, nullptr);
  }

  // Static storage, as the rigs: the matrices keep their alignment.
  Parent &parent = *[] {
    static Parent p;
    p.reset();
    return &p;
  }();
  // The second of the two static rigs, reset for each test.
  Rig &child = fresh_rig(1);
  // Attach joint 0, parent joint 2. Members are initialised in declaration order, so this has to
  // stay below parent, whose address it takes.
  JcLink link = {0, 2, &parent.current};
};

zt::Skeleton three_joints() {
  zt::Skeleton s;
  s.group_a = 3;
  s.elements = {{JNT_PLAIN, 0}, {JNT_PLAIN, 0, {0, 1, 0}}, {JNT_PLAIN, 1, {0, 1, 0}}};
  return s;
}

TEST_F(JointChainTest, AttachJointZeroLetsTheParentsJointDriveTheSkeleton) {
  for (JntConsumer f : {JC_setParent, JC_setParent2, JC_face}) {
    child.place_rest(three_joints());
    child.fill(7.0f);
    // A null motion and a motion without joints must both give the rest pose here; the null one is
    // not treated as a refusal.
    for (const void *motion : {(const void *)nullptr, child.motion}) {
      run(f, child.joints, motion);
      // The parent's joint 2 is at (2, 10, 0), turned by 0.2, so child joint 1, offset by 1 in y,
      // lands at about (1.80, 10.98). Leaving the scale of 2 in would double that offset.
      Mat glued = plain(unit_scaled(parent.block[2]));
      Mat j1 = joint(glued, {0, 1, 0}, {0, 0, 0});
      EXPECT_LT(max_diff(plain(child.block[1]), j1), EPS);
      EXPECT_LT(max_diff(plain(child.block[2]), joint(j1, {0, 1, 0}, {0, 0, 0})), EPS);
      // Slot 0 does not receive the glued matrix; it becomes identity although joint 0 is the
      // attach joint.
      EXPECT_EQ(max_diff(dmat(child.block[0]), dmat(jnt_identity4s)), 0.0);
      EXPECT_FALSE(child.producer.result & JNT_F_CLIPPED);
    }
  }
}

TEST_F(JointChainTest, AnotherAttachJointTakesTheParentsWorldIntoSlotZero) {
  child.place_rest(three_joints());
  link.attach = 1;
  run(JC_setParent, child.joints, child.motion);
  // Slot 0 is a raw copy with its scales of 2, while the attach slot has them set to 1.
  EXPECT_EQ(max_diff(dmat(child.block[0]), dmat(parent.block[0])), 0.0);
  EXPECT_EQ(max_diff(dmat(child.block[1]), dmat(unit_scaled(parent.block[2]))), 0.0);
  Mat j2 = joint(plain(unit_scaled(parent.block[2])), {0, 1, 0}, {0, 0, 0});
  EXPECT_LT(max_diff(plain(child.block[2]), j2), EPS);
}

zt::Skeleton with_chain() {
  zt::Skeleton s;
  s.group_a = 7;
  s.elements = {{JNT_PLAIN, 0},
                {JNT_PLAIN, 0, {0, 1, 0}},
                {JNT_CHAIN_START, 1},
                {JNT_BONE, 2},
                {JNT_BONE, 3, {0.3f, 0, 0}},
                {JNT_CHAIN_END, 4, {0.3f, 0, 0}},
                {JNT_PLAIN, 1, {0, 0.5f, 0}}};
  return s;
}

TEST_F(JointChainTest, ABoneGluesItsChainUpToTheChainEnd) {
  struct Case {
    JntConsumer f;
    bool copies_before;
  } cases[] = {{JC_setParent, true}, {JC_setParent2, false}, {JC_face, true}};
  for (const Case &c : cases) {
    child.place_rest(with_chain());
    child.fill(7.0f);
    memset(child.previous, 0, sizeof child.previous);
    // The pose to blend from. Identity lies far from the parent's joints at y 10, so a blended
    // slot cannot be mistaken for a copied one.
    for (int i = 0; i < 8; ++i) child.previous[i] = jnt_identity4s;
    link = {3, 5, &parent.current};
    run(c.f, child.joints, child.motion, JNT_F_ALWAYS | JNT_F_BLEND);
    // Inside a chain the matrices are copied with their scales. Slots 3 and 4 take the parent's 5
    // and 6, and two of the consumers also write parent joint 5 into the chain start, slot 2.
    EXPECT_EQ(max_diff(dmat(child.block[3]), dmat(parent.block[5])), 0.0);
    EXPECT_EQ(max_diff(dmat(child.block[4]), dmat(parent.block[6])), 0.0);
    EXPECT_EQ(max_diff(dmat(child.block[2]), dmat(parent.block[5])) == 0.0, c.copies_before);
    // The chain end is blended, not copied.
    EXPECT_GT(max_diff(dmat(child.block[5]), dmat(parent.block[7])), 0.1);
  }
}

TEST_F(JointChainTest, WithoutJointDataOnlyTheAttachSlotIsGlued) {
  for (JntConsumer f : {JC_setParent, JC_setParent2, JC_copyChain, JC_face}) {
    child.fill(7.0f);
    link = {1, 4, &parent.current};
    // With no joint data there is no hierarchy to build, so the neighbours on both sides of the
    // attach slot must keep their 7.
    run(f, nullptr, nullptr);
    EXPECT_EQ(max_diff(dmat(child.block[1]), dmat(unit_scaled(parent.block[4]))), 0.0);
    EXPECT_EQ(child.block[1].m[0][3], 1.0f);
    EXPECT_EQ(child.block[0].m[0][0], 7.0f);
    EXPECT_EQ(child.block[2].m[0][0], 7.0f);
    EXPECT_TRUE(jnt_work()->flags & 0x8);
  }
}

TEST_F(JointChainTest, NoLinkOrNoParentBlockWritesNothing) {
  child.place_rest(three_joints());
  ZglMatrix *none = nullptr;
  // The first pass has no link at all; the second has one whose matrix pointer leads to null. Both
  // levels need their own check before anything is read.
  for (JcLink *l : {(JcLink *)nullptr, &link}) {
    link.parent_matrices = &none;
    child.fill(7.0f);
    JNT_initProducer(&child.producer);
    JNT_addConsumer(&child.producer, 0, JC_setParent, l);
    JNT_setFlags(JNT_F_ALWAYS);
    JNT_setModel(nullptr, child.joints);
    JNT_setFCurve(child.motion, 0x1FF);
    JNT_setMatrix(child.block);
    JNT_startProduction(0.0f, &child.producer, nullptr);
    // A finished matrix has 1 in this corner, so 7 proves that the slot was not written.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(child.block[i].m[3][3], 7.0f);
  }
}

TEST_F(JointChainTest, CopyChainMirrorsTheParentFromTheAttachJoint) {
  zt::Skeleton s;
  s.group_a = 5;
  for (int i = 0; i < 5; ++i) s.elements.push_back({JNT_PLAIN, (u16)(i ? i - 1 : 0), {0, 1, 0}});
  child.place_rest(s);
  child.fill(7.0f);
  // With 5 joints attached at 1 there are 5 - 1 - 1 = 3 copies: slots 1 to 3 take the parent's 3
  // to 5, and slot 4 keeps its fill value.
  link = {1, 3, &parent.current};
  run(JC_copyChain, child.joints, child.motion);
  EXPECT_EQ(max_diff(dmat(child.block[0]), dmat(parent.block[0])), 0.0);
  // total - attach - 1 copies, the attach joint's first.
  for (int j = 0; j < 3; ++j) EXPECT_EQ(max_diff(dmat(child.block[1 + j]), dmat(parent.block[3 + j])), 0.0) << j;
  EXPECT_EQ(child.block[4].m[0][0], 7.0f);
}

TEST_F(JointChainTest, FaceTurnsHookedJointsBeforeTheirMatrices) {
  static int filters, hooks;
  filters = hooks = 0;
  child.place(three_joints(), Motion());
  // A motion for three joints: rest values with one rotation curve on joint 2.
  zt::CurveStream c;
  c.joint(0, 0).joint(0, 0).joint(0, 0x08).constant(0.25f).end_joints();
  child.motion = motion_for(c);
  // Set up by hand because run() initialises the producer and would drop the hook and the filter.
  JNT_initProducer(&child.producer);
  JNT_addConsumer(&child.producer, 0, JC_face, &link);
  JNT_addConsumer(&child.producer, 2, [](JntWork *w, JntElement *, void *) -> JntElement * {
    ++hooks;
    w->values[w->counter].rot.x += 0.5f;
    return nullptr;
  }, nullptr);
  JNT_addConsumer(&child.producer, 0x8000, [](JntWork *, JntElement *, void *) -> JntElement * {
    ++filters;
    return nullptr;
  }, nullptr);
  link = {0, 2, &parent.current};
  JNT_setFlags(JNT_F_ALWAYS);
  JNT_animSetFlags(0);
  JNT_setModel(nullptr, child.joints);
  JNT_setFCurve(child.motion, 0x1FF);
  JNT_setMatrix(child.block);
  JNT_setCurve(nullptr, nullptr);
  JNT_startProduction(0.0f, &child.producer, nullptr);
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(filters, 1);
  Mat j1 = joint(plain(unit_scaled(parent.block[2])), {0, 1, 0}, {0, 0, 0});
  // The curve's 0.25 plus the hook's 0.5 gives 0.75. A hook that ran after the matrix was built
  // would leave 0.25.
  EXPECT_LT(max_diff(plain(child.block[2]), joint(j1, {0, 1, 0}, {0.75, 0, 0})), EPS);
}

}  // namespace
