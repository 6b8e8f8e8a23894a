// Skeleton matrix effectors over plain matrices: manipulators that read and
// write a test's own joint array.
#include "game1/robot/rg_matrices_effector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game1/robot/rg_vector.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// The head must be the first member, because the callbacks receive an RgMani pointer and cast it
// back to the whole struct. The joint is only borrowed and has to outlive the effector.
struct ArrayMani {
  RgMani head;
  ZrgMatrix *joint;
};

// The effector reaches the joint only through this pair, so a write shows directly in the
// fixture's array.
void array_get(RgMani *m, ZrgMatrix *out) { *out = *((ArrayMani *)m)->joint; }
void array_set(RgMani *m, const ZrgMatrix *in) { *((ArrayMani *)m)->joint = *in; }

RgMani *mani(ZrgMatrix *joint) {
  // The full size is passed so that the joint pointer fits behind the head in the same block. Each
  // call makes a separate manipulator, even for the same joint, since the effector that takes it
  // also frees it.
  auto *m = (ArrayMani *)CreateRgMani(sizeof(ArrayMani), array_get, array_set);
  m->joint = joint;
  return &m->head;
}

ZrgMatrix at(f32 x, f32 y, f32 z) {
  ZrgMatrix m;
  ZrgUnitMatrix(&m);
  // The translation sits in the fourth row, which is why the tests read a joint's position from
  // m[3].
  m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
  return m;
}

// Nothing of the normal heap in use.
bool heap_empty() { return InstanceOfRgHeap()->allocList == nullptr; }

f32 blend(RgMatricesEffector *e) {
  // Both kinds carry a blend, but in different structs, so the kind has to be checked before the
  // cast.
  return e->m_nKind == RG_MAT_EFF_SINGLE ? ((RgMatEffConstraint *)e)->m_fBlend : ((RgMatEffCombine *)e)->m_fBlend;
}

class RgMatEffTest : public robot_rig::RobotHeaps {
 public:
  // A two-joint chain: the root at the origin, its z axis up the world's z,
  // the top one unit along x.
  ZrgMatrix pose[3] = {at(0, 0, 0), at(1, 0, 0), at(0, 2, 0)};
  // The working copy that effectors write to; pose keeps the values to compare with and to start
  // again from.
  ZrgMatrix joint[3];
  void repose() {
    // A job writes its result into the joints. Without this step the next job would start from a
    // pose that is already turned.
    for (int i = 0; i < 3; ++i) joint[i] = pose[i];
  }
  // Compares bytes, so even a rounding difference from a needless write counts as a change.
  bool unchanged() const { return memcmp(joint, pose, sizeof pose) == 0; }
  RgMatricesEffector *chain() {
    // Resets the joints itself, so a case that starts with chain() needs no repose of its own
    // before.
    repose();
    RgMatricesEffector *e = CreateRgMatEffConstraint();
    // Joint 0 serves as both roots, through two manipulators because each is freed on its own.
    // Only joint 1 goes on the list of joints to be turned.
    RgMatEffConstraintSetRoot(e, mani(&joint[0]), mani(&joint[0]));
    RgMatEffConstraintSetTop(e, mani(&joint[1]));
    RgMatricesEffectorAddManipulator(e, mani(&joint[1]));
    return e;
  }
};

struct EffCase {
  const char *name;
  // The case gets the running fixture, whose pose and joints are public for that reason.
  std::function<void(RgMatEffTest &)> run;
};

const EffCase kEffCases[] = {
    {"a constraint without a top leaves every joint unchanged and its blend still",
     [](RgMatEffTest &t) {
       t.repose();
       RgMatricesEffector *e = CreateRgMatEffConstraint();
       EXPECT_EQ(e->m_bActive, 1);
       RgMatEffConstraintSetRoot(e, mani(&t.joint[0]), mani(&t.joint[0]));
       RgMatricesEffectorAddManipulator(e, mani(&t.joint[1]));
       RgMatricesEffectorAddManipulator(e, mani(&t.joint[2]));
       RgMatricesEffectorAddManipulator(e, nullptr);  // ignored
       EXPECT_EQ(RgVectorSize(e->m_pManiList), 2u);
       // The target is set and the effector is active, so the missing top alone must keep it from
       // working.
       const ZrgVector target = {0, 5, 5, 1};
       RgMatEffConstraintSetTarget(e, &target);
       // Three working jobs would raise the blend to 0.9 at 0.3 each; here it has to stay at 0.
       for (int i = 0; i < 3; ++i) RgMatricesEffectorJob(e);
       EXPECT_TRUE(t.unchanged());
       EXPECT_FLOAT_EQ(blend(e), 0.0f);
       DisposeRgMatricesEffector(e);
     }},
    {"a combine with blend 0 leaves both joints unchanged",
     [](RgMatEffTest &t) {
       // The second joint is both moved and turned, so a re-basing that drops either part cannot
       // give the unit matrix below.
       t.pose[2] = at(3, 1, 0);
       ZrgRotMatrixY(&t.pose[2], &t.pose[2], 0.5f);
       t.repose();
       RgMatricesEffector *e = CreateRgMatEffCombine();
       RgMatricesEffectorSetActivity(e, 0);
       RgMatEffCombineSetRoot(e, mani(&t.joint[0]), mani(&t.joint[2]));
       // 0 means the pair was accepted; the last case shows -1 for a refusal.
       EXPECT_EQ(RgMatricesEffectorAddDoubleMani(e, mani(&t.joint[1]), mani(&t.joint[2])), 0);
       for (int i = 0; i < 3; ++i) RgMatricesEffectorJob(e);
       EXPECT_TRUE(t.unchanged());
       EXPECT_FLOAT_EQ(blend(e), 0.0f);
       // Switched on, the first joint follows the second re-based from root B
       // (the second itself) into root A's frame: the unit matrix.
       RgMatricesEffectorSetActivity(e, 1);
       // At 0.4 a job the blend goes 0.4, 0.8 and then 1.2, held at 1. The joints are reset before
       // each job, so the last one blends fully from the plain pose.
       for (int i = 0; i < 3; ++i) {
         t.repose();
         RgMatricesEffectorJob(e);
       }
       EXPECT_FLOAT_EQ(blend(e), 1.0f) << "0.4 a job";
       for (int r = 0; r < 4; ++r)
         for (int c = 0; c < 4; ++c) EXPECT_NEAR(t.joint[1].m[r][c], r == c ? 1.0f : 0.0f, 1e-5f) << r << c;
       EXPECT_EQ(memcmp(&t.joint[2], &t.pose[2], sizeof(ZrgMatrix)), 0) << "the second is written back as it was";
       DisposeRgMatricesEffector(e);
     }},
    {"alternate off and on jobs swing the blend by 0.3, clamped",
     [](RgMatEffTest &t) {
       RgMatricesEffector *e = t.chain();
       const ZrgVector target = {0, 1, 1, 1};
       RgMatEffConstraintSetTarget(e, &target);
       // Jobs 0 to 3 are on: 0.3, 0.6, 0.9, then 1.2 cut to 1. After that even jobs are off and
       // odd ones on, so the value moves between 0.7 and 1.
       const f32 want[] = {0.3f, 0.6f, 0.9f, 1.0f, 0.7f, 1.0f, 0.7f, 1.0f};
       for (int i = 0; i < 8; ++i) {
         RgMatricesEffectorSetActivity(e, i < 4 || i % 2 == 1);
         t.repose();
         RgMatricesEffectorJob(e);
         EXPECT_NEAR(blend(e), want[i], 1e-6f) << "job " << i;
       }
       RgMatricesEffectorSetActivity(e, 0);
       // From 1 the steps are 0.7, 0.4, 0.1 and then 0, and the fifth job shows that it does not
       // go below.
       for (int i = 0; i < 5; ++i) RgMatricesEffectorJob(e);
       EXPECT_FLOAT_EQ(blend(e), 0.0f);
       DisposeRgMatricesEffector(e);
     }},
    {"a two-joint chain aims its top at a target at 90 degrees once the blend is 1",
     [](RgMatEffTest &t) {
       RgMatricesEffector *e = t.chain();
       // At a right angle to the chain, which lies along x. The target is about 4.24 away and the
       // chain 1 long, so the top can only point at it.
       const ZrgVector target = {0, 3, 3, 1};
       RgMatEffConstraintSetTarget(e, &target);
       ZrgVector got;
       RgMatEffConstraintGetTarget(e, &got);
       EXPECT_EQ(memcmp(&got, &target, sizeof got), 0);
       // Four jobs are the fewest that bring the blend to 1, since three reach 0.9.
       for (int i = 0; i < 4; ++i) {
         t.repose();
         RgMatricesEffectorJob(e);
       }
       ASSERT_FLOAT_EQ(blend(e), 1.0f);
       const f32 *p = t.joint[1].m[3];
       // The direction (0, 3, 3) scaled to length 1, which is 0.7071 in y and z.
       const f32 s = 1.0f / sqrtf(2.0f);
       EXPECT_NEAR(p[0], 0.0f, 1e-4f);
       EXPECT_NEAR(p[1], s, 1e-4f);
       EXPECT_NEAR(p[2], s, 1e-4f);
       EXPECT_NEAR(sqrtf(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0f, 1e-4f) << "the chain keeps its length";
       EXPECT_EQ(memcmp(&t.joint[0], &t.pose[0], sizeof(ZrgMatrix)), 0) << "the root is not in the list";
       DisposeRgMatricesEffector(e);
     }},
    {"dispose frees every manipulator, the roots included",
     [](RgMatEffTest &t) {
       // Must hold at the start, or the same check at the end would say nothing about this case.
       ASSERT_TRUE(heap_empty());
       RgMatricesEffector *c = t.chain();
       RgMatEffConstraintSetTop(c, mani(&t.joint[2]));  // the first top goes now
       RgMatEffConstraintSetRoot(c, mani(&t.joint[0]), mani(&t.joint[2]));
       // With the one from chain() this makes 51 manipulators for 48 places; the three left over
       // have to be freed on the spot.
       for (int i = 0; i < 50; ++i) RgMatricesEffectorAddManipulator(c, mani(&t.joint[1]));  // past 48 freed
       EXPECT_EQ(RgVectorSize(c->m_pManiList), RG_MAT_EFF_MANI_CAPA);
       RgMatricesEffector *d = CreateRgMatEffCombine();
       RgMatEffCombineSetRoot(d, mani(&t.joint[0]), mani(&t.joint[1]));
       // Setting the roots again replaces both, so the first pair must be freed here.
       RgMatEffCombineSetRoot(d, mani(&t.joint[0]), mani(&t.joint[1]));
       for (int i = 0; i < 3; ++i) RgMatricesEffectorAddDoubleMani(d, mani(&t.joint[1]), mani(&t.joint[2]));
       DisposeRgMatricesEffector(c);
       // The combine still owns its manipulators, so one effector's dispose must not empty the
       // heap.
       EXPECT_FALSE(heap_empty());
       DisposeRgMatricesEffector(d);
       EXPECT_TRUE(heap_empty());
     }},
    {"each kind refuses the other kind's manipulators",
     [](RgMatEffTest &t) {
       RgMatricesEffector *c = CreateRgMatEffConstraint();
       RgMatricesEffector *d = CreateRgMatEffCombine();
       // A refused pair is freed as well, although the effector never takes it; the empty heap at
       // the end of the case depends on that.
       EXPECT_EQ(RgMatricesEffectorAddDoubleMani(c, mani(&t.joint[0]), mani(&t.joint[1])), -1);
       EXPECT_STREQ(rg_report_last(), "_IsDoubleEffector(pEff)");
       RgMatricesEffectorAddManipulator(d, mani(&t.joint[0]));
       EXPECT_STREQ(rg_report_last(), "_IsSingleEffector(pEff)");
       EXPECT_EQ(RgVectorSize(c->m_pManiList), 0u);
       EXPECT_EQ(RgVectorSize(d->m_pManiList), 0u);
       EXPECT_EQ(RgMatricesEffectorJob(nullptr), 0);
       EXPECT_STREQ(rg_report_last(), "pEff != NIL");
       DisposeRgMatricesEffector(c);
       DisposeRgMatricesEffector(d);
       EXPECT_TRUE(heap_empty());
     }},
};

TEST_F(RgMatEffTest, EffectorsBlendAimAndFreeTheirManipulators) {
  for (const EffCase &c : kEffCases) {
    SCOPED_TRACE(c.name);
    // Poses are set anew for each case, since the combine case changes pose[2] and the dispose
    // case reads it.
    pose[0] = at(0, 0, 0);
    pose[1] = at(1, 0, 0);
    pose[2] = at(0, 2, 0);
    c.run(*this);
  }
}

}  // namespace
