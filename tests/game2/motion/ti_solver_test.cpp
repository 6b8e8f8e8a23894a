// The motion solvers over the fixture skeleton (roots 0 and 1, joints 2
// and 3, face node 4, locator 5; each node's parent the one before it and
// its rest translation (n, 0, 0)): local matrices from the curves, the
// global chain parent first, undoing a parent's scale, the aim, the
// visibility, and the reports that let the frame go on.
#include "game2/motion/ti_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game2/motion/ti_internal.h"
#include "support/bytes.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/motion_files.h"

namespace {

constexpr u32 HRC_AT = 0x01300000, ANIM_AT = 0x01340000;
constexpr f32 HALF_PI = 1.5707964f;

using Rows = f32[4][4];

void expect_rows(const f32 (*got)[4], const Rows &want, const std::string &what, int rows = 4) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[r][c], want[r][c], 1e-5f) << what << " row " << r << " col " << c;
}

struct Solver : testing::Test {
  TiMRPackage pkg;
  alignas(16) static inline f32 local[16][4][4], global[16][4][4];
  alignas(16) static inline f32 place_mat[4][4];
  u8 *hrc = nullptr;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    tiMRPackageInit(&pkg);
    zt::ZhrDesc d;
    d.dynamics = 0;
    d.locator_ids = {7};
    hrc = zt::place_at<u8>(HRC_AT, zt::zhr_file(d));
    tiMRPackageSetHrcData(&pkg, hrc);
    ASSERT_EQ(pkg.pHrcData, hrc);
    tiMRPackageSetLocalMat(&pkg, local);
    tiMRPackageSetGlobalMat(&pkg, global);
    memset(place_mat, 0, sizeof place_mat);
    for (int i = 0; i < 4; ++i) place_mat[i][i] = 1.0f;
    pkg.pPlaceMat = place_mat;
  }
  u8 *joint(u32 n) { return hrc + ZHR_JOINTS_OFFSET + ZHR_JOINT_SIZE * (n - 2); }
  // Body animation: no tracks on the roots, `j2` on joint 2, `j3` on joint 3.
  void animate(const zt::ZacBlock &j2, const zt::ZacBlock *j3 = nullptr, float version = 1.4f) {
    zt::ZacDesc a;
    a.version = version;
    a.joints = {{}, {}, j2};
    if (j3) a.joints.push_back(*j3);
    tiMRPackageSetAnimData(&pkg, zt::place_at(ANIM_AT, zt::zac_file(a)));
    ASSERT_NE(pkg.pAnimData, nullptr);
  }
};

TEST_F(Solver, LocalMatrixOfAJointFromItsCurves) {
  const f32 c135 = -0.70710677f, s135 = 0.70710677f;
  static const struct {
    const char *what;
    u16 mask;
    std::vector<float> values;
    f32 weight, base_z;
    Rows want;
    bool scaled;
  } cases[] = {
      {"translation then a quarter turn about z", 0x027, {1, 2, 3, HALF_PI}, 1, 0,
       {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}, false},
      {"weight 0.5 halves the track, the base turn stays whole", 0x020, {HALF_PI}, 0.5f, HALF_PI,
       {{c135, s135, 0, 0}, {-s135, c135, 0, 0}, {0, 0, 1, 0}, {2, 0, 0, 1}}, false},
      {"x then y: the point turns about x first", 0x018, {HALF_PI, HALF_PI}, 1, 0,
       {{0, 0, -1, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}, {2, 0, 0, 1}}, false},
      {"a scale of (1, 1, 2)", 0x1C0, {1, 1, 2}, 1, 0,
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 2, 0}, {2, 0, 0, 1}}, true},
  };
  for (const auto &c : cases) {
    tiMRPackageInit(&pkg);
    tiMRPackageSetHrcData(&pkg, hrc);
    tiMRPackageSetLocalMat(&pkg, local);
    tiMRPackageSetGlobalMat(&pkg, global);
    pkg.pPlaceMat = place_mat;
    ti::set_fl(joint(2), 64, c.weight);
    ti::set_fl(joint(2), 24, c.base_z);
    animate(zt::zac_constant_block(c.mask, c.values));
    tiMRPackageUpdate(&pkg);
    expect_rows(local[2], c.want, c.what);
    EXPECT_EQ((pkg.stateA.flags & TI_STATE_UPDATED) != 0, c.scaled) << c.what;
    // Joint 3 has no track: its rest values.
    expect_rows(local[3], {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 0, 0, 1}}, c.what);
  }
  ti::set_fl(joint(2), 64, 1.0f);
  ti::set_fl(joint(2), 24, 0.0f);
}

TEST_F(Solver, TheGlobalChainComposesParentFirst) {
  animate(zt::zac_constant_block(0x020, {HALF_PI}));
  tiMRPackageSetVector(&pkg, 2, 1, 1);  // node 1 moves twice as far in x
  tiMRPackageUpdate(&pkg);
  // Node 1 at (2, 0, 0); joint 2 at (4, 0, 0) turned a quarter about z;
  // joint 3's offset (3, 0, 0) turns onto y; the face node's (4, 0, 0)
  // too, after it; the locator's (5, 0, 0) likewise.
  expect_rows(global[1], {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2, 0, 0, 1}}, "root 1");
  expect_rows(global[3], {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {4, 3, 0, 1}}, "joint 3");
  expect_rows(global[4], {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {4, 7, 0, 1}}, "face");
  expect_rows(global[5], {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {4, 12, 0, 1}}, "locator");
}

TEST_F(Solver, AChildUndoesItsParentsScale) {
  const zt::ZacBlock scale = zt::zac_constant_block(0x1C0, {2, 2, 2});
  for (u8 undo : {0, 1}) {
    const zt::ZacBlock child = zt::zac_constant_block(0, {}, undo);
    animate(scale, &child);
    tiMRPackageUpdate(&pkg);
    EXPECT_NE(pkg.stateA.flags & TI_STATE_UPDATED, 0u);
    // Joint 3's offset (3, 0, 0) is scaled by its parent either way.
    const f32 k = undo ? 1.0f : 2.0f;
    expect_rows(global[3], {{k, 0, 0, 0}, {0, k, 0, 0}, {0, 0, k, 0}, {9, 0, 0, 1}},
                undo ? "undone" : "inherited");
  }
}

TEST_F(Solver, ChildOfALocatorFindsNoScale) {
  zt::StdoutCapture out;
  EXPECT_EQ(tiMotionFindParentScale(&pkg, 5), nullptr);
  EXPECT_EQ(tiMotionFindParentScale(&pkg, -1), nullptr);
  EXPECT_NE(tiMotionFindParentScale(&pkg, 4), nullptr) << "a face node has one";
  const std::string o = out.take();
  EXPECT_EQ(zt::times_said(o, ":: can not found parent scale"), 1u) << o;
}

TEST_F(Solver, AimTurnsTheJointTowardsItsTarget) {
  pkg.aimJoint = 2;
  static const struct {
    const char *what;
    f32 rest[3], target[3];
    f32 x, y, z;  // the angles after one update from start angles 0
  } cases[] = {
      // Upright (rest y > x): joint 2 stands at (1, 1, 0).
      {"straight ahead", {0, 1, 0}, {1, 1, 10}, 0, 0, 0},
      {"far to the side: y saturates at 0.9, 15 % of it", {0, 1, 0}, {100, 1, 0}, 0, 0.9f * 0.15f, 0},
      {"up and ahead: x turns", {0, 1, 0}, {1, 1.2f, 1}, -0.19739556f * 0.15f, 0, 0},
      // Not upright: joint 2 at (3, 0, 0); z follows the height.
      {"above", {2, 0, 0}, {3, 10, 0}, 0, 0, 0.4f * 0.15f},
  };
  for (const auto &c : cases) {
    memcpy(joint(2) + 4, c.rest, 12);
    memset(pkg.stateA.aimAngles, 0, 16);
    memset(pkg.stateA.aimStart, 0, 16);
    memcpy(pkg.stateA.aimTarget, c.target, 12);
    pkg.stateA.flags |= TI_STATE_AIM;
    tiMRPackageUpdate(&pkg);
    EXPECT_NEAR(pkg.stateA.aimAngles[0], c.x, 1e-5f) << c.what;
    EXPECT_NEAR(pkg.stateA.aimAngles[1], c.y, 1e-5f) << c.what;
    EXPECT_NEAR(pkg.stateA.aimAngles[2], c.z, 1e-5f) << c.what;
  }
  // The side target with the start angles refreshed each frame: 15 % of
  // what is left, each frame; the joint's x axis turned about y.
  const f32 side[3] = {0, 1, 0}, target[3] = {100, 1, 0};
  memcpy(joint(2) + 4, side, 12);
  memcpy(pkg.stateA.aimTarget, target, 12);
  memset(pkg.stateA.aimAngles, 0, 16);
  for (int frame = 0; frame < 3; ++frame) {
    memcpy(pkg.stateA.aimStart, pkg.stateA.aimAngles, 16);
    tiMRPackageUpdate(&pkg);
  }
  const f32 y3 = 0.9f * (1.0f - 0.85f * 0.85f * 0.85f);
  EXPECT_NEAR(pkg.stateA.aimAngles[1], y3, 1e-5f);
  EXPECT_NEAR(global[2][0][0], cosf(y3), 1e-5f);
  EXPECT_NEAR(global[2][0][2], -sinf(y3), 1e-5f);
  // Dropped: 20 % less each update.
  pkg.stateA.flags &= ~TI_STATE_AIM;
  tiMRPackageUpdate(&pkg);
  EXPECT_NEAR(pkg.stateA.aimAngles[1], y3 * 0.8f, 1e-5f);
  memset(joint(2) + 4, 0, 12);
  ti::set_fl(joint(2), 4, 2.0f);
}

TEST_F(Solver, VisibilityFromTheBodyAnimation) {
  zt::ZacDesc a;
  a.visibility = {{{{3, 1}, {8, 0}}}, {{{0, 0}}}};
  tiMRPackageSetAnimData(&pkg, zt::place_at(ANIM_AT, zt::zac_file(a)));
  u32 mask[8] = {0x1, 0, 0, 0, 0, 0, 0, 0};
  mask[0] |= 0x4;  // node 2 has no track and keeps its bit
  static const struct {
    f32 position;
    u32 bits;
  } cases[] = {{2, 0x2 | 0x4}, {6, 0x1 | 0x2 | 0x4}};  // node 0 shown, then hidden; node 1 always hidden
  for (const auto &c : cases) {
    pkg.stateA.position = c.position;
    tiMotionUpdateVisibility(&pkg, mask);
    EXPECT_EQ(mask[0], c.bits) << c.position;
  }
  zt::StdoutCapture out;
  tiMotionUpdateVisibility(&pkg, nullptr);
  EXPECT_NE(out.take().find(":: pVisible"), std::string::npos);
}

TEST_F(Solver, MissingSetsAreReportedAndTheFrameGoesOn) {
  pkg.pGlobalMat = nullptr;
  zt::StdoutCapture out;
  tiMotionUpdateGlobal(&pkg);
  tiMotionSolveLocalMatrices(nullptr);
  const std::string o = out.take();
  EXPECT_EQ(zt::times_said(o, "ASSERTION <TiMotionSolver, "), 2u) << o;
  EXPECT_NE(o.find(":: pMRPack->pGlobalMat"), std::string::npos);
}

TEST_F(Solver, StandAloneFormsShareTheNodeSteps) {
  alignas(16) static const f32 transform[10] = {0, 1, 2, 3, 0, 0, HALF_PI, 2, 2, 2};
  f32 m[4][4];
  tiMotionTransformToMatrix(m, transform);
  expect_rows(m, {{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}}, "transform");
  f32 j[4][4];
  tiMotionSolveJointOutOfLine(j, &pkg, joint(3), nullptr);
  expect_rows(j, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 0, 0, 1}}, "joint at rest");
}

}  // namespace
