// Blending: a known blend of two node matrices, the blend step's fraction
// over the frames from the new entry's start, local against global blend
// sets; and the parts animation posing model parts from a .pam file.
#include "game2/motion/ti_blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/bytes.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/motion_files.h"

namespace {

constexpr u32 HRC_AT = 0x01400000, ANIM_AT = 0x01440000, PAM_AT = 0x01480000;
constexpr f32 HALF_PI = 1.5707964f, R2 = 0.70710677f;

using Rows = f32[4][4];

void unit(f32 (*m)[4]) {
  memset(m, 0, 64);
  for (int i = 0; i < 4; ++i) m[i][i] = 1.0f;
}

// A turn of `a` about z with a translation.
void turn_z(f32 (*m)[4], f32 a, f32 tx) {
  unit(m);
  m[0][0] = m[1][1] = cosf(a);
  m[0][1] = sinf(a);
  m[1][0] = -sinf(a);
  m[3][0] = tx;
}

// The turn about z of the interpolation from the unit pose to a quarter
// turn: the quaternions' x, y, z dot is 0, so the arc is taken as pi / 2,
// and the result (b q0 + a q1) normalised turns by 2 atan2(a s, b + a c).
f32 blend_turn(f32 t) {
  const f32 a = sinf(HALF_PI * t), b = sinf(HALF_PI * (1 - t));
  return 2 * atan2f(a * R2, b + a * R2);
}

void expect_rows(const f32 (*got)[4], const Rows &want, const std::string &what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[r][c], want[r][c], 1e-5f) << what << " row " << r << " col " << c;
}

TEST(MtnBlend, HalfwayBetweenTwoTurnsIsTheHalfTurnAndTheMeanTranslation) {
  f32 from[4][4], to[4][4], out[4][4];
  unit(from);
  turn_z(to, HALF_PI, 2.0f);
  to[3][1] = 4.0f;
  tiMtnBlendMatrix(out, from, to, 0.5f);
  expect_rows(out, {{R2, R2, 0, 0}, {-R2, R2, 0, 0}, {0, 0, 1, 0}, {1, 2, 0, 1}}, "t = 0.5");
  // Into one of its inputs, at the ends.
  tiMtnBlendMatrix(to, from, to, 0.0f);
  expect_rows(to, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, "t = 0 into the second");
  // Scale is not carried: a scaled pose ends as its pure turn.
  f32 scaled[4][4];
  unit(scaled);
  scaled[0][0] = scaled[1][1] = scaled[2][2] = 3.0f;
  tiMtnBlendMatrix(out, scaled, scaled, 0.5f);
  expect_rows(out, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, "scale dropped");
}

TEST(MtnBlend, AVanishingMixedAxisKeepsTheSolvedMatrix) {
  f32 from[4][4], to[4][4], out[4][4];
  unit(from);
  unit(to);
  to[0][0] = -1.0f;  // x axes opposite: their mean at 0.5 vanishes
  to[1][1] = -1.0f;
  memset(out, 0x41, sizeof out);
  f32 before[4][4];
  memcpy(before, out, sizeof out);
  tiMtnBlendMatrix(out, from, to, 0.5f);
  EXPECT_EQ(memcmp(out, before, sizeof out), 0);
  zt::StdoutCapture cap;
  tiMtnBlendMatrix(nullptr, from, to, 0.5f);
  EXPECT_NE(cap.take().find("ASSERTION <TiMtnBlend, "), std::string::npos);
}

TEST(MtnBlend, LerpMatrixMixesEveryElement) {
  f32 a[4][4], b[4][4], out[4][4];
  for (int i = 0; i < 16; ++i) {
    (&a[0][0])[i] = (f32)i;
    (&b[0][0])[i] = (f32)(100 + i);
  }
  tiMtnBlendLerpMatrix(out, a, b, 0.25f);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ((&out[0][0])[i], (f32)i + 25.0f) << i;
}

// A package whose local set holds a quarter turn at every node and whose
// blend set holds the unit pose.
struct Step : testing::Test {
  TiMRPackage pkg;
  alignas(16) static inline f32 local[8][4][4], global[8][4][4], blend[8][4][4];
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    tiMRPackageInit(&pkg);
    zt::ZhrDesc d;
    d.dynamics = 0;
    tiMRPackageSetHrcData(&pkg, zt::place_at(HRC_AT, zt::zhr_file(d)));
    zt::ZacDesc a;
    tiMRPackageSetAnimData(&pkg, zt::place_at(ANIM_AT, zt::zac_file(a)));
    ASSERT_NE(pkg.pAnimData, nullptr);
    tiMRPackageSetLocalMat(&pkg, local);
    tiMRPackageSetGlobalMat(&pkg, global);
    tiMRPackageSetBlendMat(&pkg, blend);
    reset();
  }
  void reset() {
    for (int n = 0; n < 8; ++n) {
      turn_z(local[n], HALF_PI, 0);
      turn_z(global[n], HALF_PI, 0);
      unit(blend[n]);
    }
  }
};

TEST_F(Step, TheFractionRisesOverTheBlendFramesThenTheBlendEnds) {
  pkg.stateA.blendFrames = 4.0f;
  pkg.stateA.rangeStart = 0;
  const struct {
    f32 position, turn;  // the blended turn of joint 2
    bool over;
  } cases[] = {{0, 0, false},
               {1, blend_turn(0.25f), false},
               {2, HALF_PI / 2, false},  // halfway: the half turn
               {3, blend_turn(0.75f), false},
               {4, HALF_PI, true}};
  for (const auto &c : cases) {
    reset();
    pkg.stateA.flags = TI_STATE_SELECTED | TI_STATE_BLENDING | TI_STATE_LOCAL_BLEND;
    pkg.stateA.position = c.position;
    tiMtnBlendUpdateLocal(&pkg);
    EXPECT_NEAR(atan2f(local[2][0][1], local[2][0][0]), c.turn, 1e-5f) << c.position;
    EXPECT_EQ((pkg.stateA.flags & (TI_STATE_BLENDING | TI_STATE_SELECTED)) == 0, c.over) << c.position;
    EXPECT_NEAR(atan2f(local[4][0][1], local[4][0][0]), HALF_PI, 1e-5f) << "the face node is the face channel's";
  }
  // Blend frames 0 ends at once and leaves the new pose.
  reset();
  pkg.stateA.blendFrames = 0.0f;
  pkg.stateA.flags = TI_STATE_SELECTED | TI_STATE_BLENDING | TI_STATE_LOCAL_BLEND;
  pkg.stateA.position = 0.0f;
  tiMtnBlendUpdateLocal(&pkg);
  EXPECT_EQ(pkg.stateA.flags & (TI_STATE_BLENDING | TI_STATE_SELECTED), 0u);
  EXPECT_NEAR(local[2][0][1], 1.0f, 1e-6f);
}

TEST_F(Step, LocalAndGlobalBlendsTouchTheirOwnSets) {
  pkg.stateA.blendFrames = 4.0f;
  pkg.stateA.position = 2.0f;
  static const struct {
    u32 flags;
    bool local_blended, global_blended;
  } cases[] = {
      {TI_STATE_SELECTED | TI_STATE_BLENDING | TI_STATE_LOCAL_BLEND, true, false},
      {TI_STATE_SELECTED | TI_STATE_BLENDING, false, true},
      {TI_STATE_BLENDING | TI_STATE_LOCAL_BLEND, false, false},  // not selected: blending off
  };
  for (const auto &c : cases) {
    reset();
    pkg.stateA.flags = c.flags;
    tiMtnBlendUpdateLocal(&pkg);
    tiMtnBlendUpdateGlobal(&pkg);
    EXPECT_NEAR(atan2f(local[3][0][1], local[3][0][0]), c.local_blended ? HALF_PI / 2 : HALF_PI, 1e-5f) << c.flags;
    EXPECT_NEAR(atan2f(global[3][0][1], global[3][0][0]), c.global_blended ? HALF_PI / 2 : HALF_PI, 1e-5f)
        << c.flags;
  }
  EXPECT_EQ(pkg.stateA.flags & TI_STATE_BLENDING, 0u) << "an unselected channel stops blending";
}

TEST_F(Step, AMissingBlendSetIsReportedAndNothingMoves) {
  pkg.pBlendMat = nullptr;
  pkg.stateA.blendFrames = 4.0f;
  pkg.stateA.position = 2.0f;
  pkg.stateA.flags = TI_STATE_SELECTED | TI_STATE_BLENDING | TI_STATE_LOCAL_BLEND;
  zt::StdoutCapture out;
  tiMtnBlendUpdateLocal(&pkg);
  EXPECT_NE(out.take().find(":: pPack->pBlendMat"), std::string::npos);
  EXPECT_NEAR(local[2][0][1], 1.0f, 1e-6f);
}

TEST(PartsAnim, NodesTurnAboutTheirPivots) {
  ASSERT_TRUE(zt::console_windows());
  zt::PamNode pivoted, plain, none;
  const f32 p[9] = {1, 0, 0, 0, 0, HALF_PI, 0, 1, 0};
  memcpy(pivoted.values, p, sizeof p);
  const f32 q[9] = {1, 0, 0, 0, 0, HALF_PI, 0, 0, 0};
  memcpy(plain.values, q, sizeof q);
  TiMRPackage pkg;
  tiMRPackageInit(&pkg);
  tiMRPackageSetClampRange(&pkg, zt::place_at(PAM_AT, zt::pam_file(0, 10, {pivoted, plain, none})));
  ASSERT_NE(pkg.pPamData, nullptr);
  alignas(16) static f32 parts[3][4][4];
  tiPartsAnimSamplePose(parts, &pkg, 3);
  // About (0, 1, 0): the origin goes to (1, 1, 0), then moves by (1, 0, 0).
  expect_rows(parts[0], {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {2, 1, 0, 1}}, "pivot (0, 1, 0)");
  expect_rows(parts[1], {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}}, "own origin");
  expect_rows(parts[2], {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, "at rest");
  // Curves follow the body channel's frame.
  zt::PamNode moving;
  for (int c = 0; c < 9; ++c) moving.curves.push_back(zt::zac_constant(0));
  moving.curves[0] = {{1, 0, 0}, {1, 10, 5}};  // x from 0 to 5 linearly
  tiMRPackageSetClampRange(&pkg, zt::place_at(PAM_AT, zt::pam_file(0, 10, {moving})));
  pkg.stateA.position = 4.0f;
  tiPartsAnimSamplePose(parts, &pkg, 1);
  EXPECT_NEAR(parts[0][3][0], 2.0f, 1e-5f);
  // More nodes than the file holds: logged, nothing read past it.
  zt::StderrCapture err;
  std::string cut = zt::pam_file(0, 10, {moving});
  tiMRPackageSetClampRange(&pkg, zt::place_at(0x02000000 - (u32)cut.size(), cut));
  ASSERT_NE(pkg.pPamData, nullptr);
  tiPartsAnimSamplePose(parts, &pkg, 2);
  EXPECT_NE(err.take().find("is shorter than its 2 nodes"), std::string::npos);
  zt::StdoutCapture out;
  pkg.pPamData = nullptr;
  tiPartsAnimSamplePose(parts, &pkg, 1);
  EXPECT_NE(out.take().find("ASSERTION <TiPartsAnim, "), std::string::npos);
}

}  // namespace
