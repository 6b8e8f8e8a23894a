// The look of a shot: its placement from the last step, the particle trail's
// matrix, the model of the shot model set, and the textured line.
#include "game1/robot/rg_shot_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/robot/rg_dispmodel.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/zrg_dispmodel.h"
#include "game1/robot/zrg_paint2d.h"
#include "support/lex_model.h"
#include "support/ztx.h"
#include "tests/game1/robot/effect_rig.h"

namespace {

using effect_rig::emitter;

// The tests drive a shot effect through its setters, then RgShotEffectSetPos with the previous and
// current position, then RgShotEffectDisp or RgShotEffectPassTime, and inspect the matrices and
// draw requests that result. SetPos turns the step into an orientation and a place, which the
// particle trail, the model and the textured line each use in their own way. Lines end up in the
// queue of ZrgPaint2D and models in that of RgDraw; both are shared, so tests that queue something
// set the count back. The effect under test sits in eff, and TearDown disposes it unless the test
// has done so and cleared the pointer.
class RgShotEffectTest : public effect_rig::EffectHeaps {
 protected:
  static void SetUpTestSuite() {
    const std::string lex = zt::lex_file(zt::rigid_model(1)), ztx = zt::ztx_file(zt::menu_fixture_pack());
    disc_ = zt_cd::disc_image(zt::robot_effect_files({{"trail.ptcl", zt::particle_entry({emitter("spark", 8, 30, 5, 0.5f)})}},
                                       {{"spark"}, {"line01"}}, {{"tama.lex", lex}, {"tama.ztx", ztx}}));
  }
  static inline std::string disc_;
  void SetUp() override {
    // The disc is booted before the base fixture sets up its part.
    zt_cd::boot_cd(disc_);
    effect_rig::EffectHeaps::SetUp();
  }
  void TearDown() override {
    // Runs before the base tears down its heaps. The check is needed because disposing null is
    // reported as a failed condition.
    if (eff) DisposeRgShotEffect(eff);
    effect_rig::EffectHeaps::TearDown();
  }
  // The fourth component is 1, as these vectors stand for positions.
  static ZrgVector v(f32 x, f32 y, f32 z) { return {x, y, z, 1.0f}; }
  RgShotEffect *eff = nullptr;
};

TEST_F(RgShotEffectTest, OrientedAlongTheLastStepOrPlusXOneTable) {
  eff = CreateRgShotEffect();
  ASSERT_NE(eff, nullptr);
  static const struct {
    const char *what;
    f32 from[3], to[3];
    f32 z[3];
  } cases[] = {
      {"not moved", {1, 2, 3}, {1, 2, 3}, {1, 0, 0}},
      {"moved 0.063", {0, 0, 0}, {0.045f, 0, 0.045f}, {1, 0, 0}},
      {"moved 0.071", {0, 0, 0}, {0.05f, 0, 0.0505f}, {0.7035f, 0, 0.7106f}},
      {"along z", {0, 1, 0}, {0, 1, 5}, {0, 0, 1}},
      {"back along x", {4, 0, 0}, {-4, 0, 0}, {-1, 0, 0}},
  };
  for (const auto &c : cases) {
    const ZrgVector a = v(c.from[0], c.from[1], c.from[2]), b = v(c.to[0], c.to[1], c.to[2]);
    RgShotEffectSetPos(eff, &a, &b);
    // Row 2 of the matrix is the forward axis, row 1 the up axis and row 3 the position. The
    // tolerance is wide because the table gives four digits.
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(eff->m_mLocal.m[2][j], c.z[j], 1e-3) << c.what << " z" << j;
    EXPECT_NEAR(eff->m_mLocal.m[1][1], 1.0f, 1e-5) << c.what << ": upright";
    EXPECT_FLOAT_EQ(eff->m_mLocal.m[3][0], c.to[0]) << c.what << ": at the current position";
    EXPECT_FLOAT_EQ(eff->m_mLocal.m[3][2], c.to[2]) << c.what;
  }
}

TEST_F(RgShotEffectTest, DefaultsAndEmptyNamesLeaveThePartsOff) {
  eff = CreateRgShotEffect();
  ASSERT_NE(eff, nullptr);
  EXPECT_FLOAT_EQ(eff->m_fScale, 0.1f);
  EXPECT_FLOAT_EQ(eff->m_fTransparent, 1.0f);
  EXPECT_EQ(eff->m_bTrail, 1);
  EXPECT_FLOAT_EQ(eff->m_fLineLen, 1.0f);
  EXPECT_FLOAT_EQ(eff->m_fLineWidth, 0.2f);
  EXPECT_EQ(eff->m_anLineColor[3], 127);
  RgShotEffectSetTexLine(eff, "");
  RgShotEffectSetModel(eff, "");
  // A file that is not on the disc and an empty name both return 0 and leave the effect without
  // particles.
  EXPECT_EQ(RgShotEffectSetParticle(eff, "none.ptcl"), 0);
  EXPECT_EQ(RgShotEffectSetParticle(eff, ""), 0);
  EXPECT_EQ(eff->m_pLinePic, nullptr);
  EXPECT_EQ(eff->m_pModel, nullptr);
  EXPECT_EQ(RgShotEffectGetPtclEffect(eff), nullptr);
  RgShotEffectSetModel(eff, "nothing");
  EXPECT_EQ(eff->m_pModel, nullptr) << "no such model in the set";
  auto *paint = (ZrgPaint2D *)InstanceOfZrgPaint2D();
  RgShotEffectDisp(eff);
  // With line, model and particles all absent, drawing has to pass over each part without touching
  // its null pointer.
  EXPECT_EQ(paint->m_uReqNum, 0u) << "nothing to draw";
  RgShotEffectStopAlive(eff, 1.0f);  // without particles: nothing
  RgShotEffectSetTexLine(nullptr, "line01");
  EXPECT_STREQ(rg_report_last(), "pEff != NIL");
  DisposeRgShotEffect(nullptr);
  EXPECT_STREQ(rg_report_last(), "pShotEff != NIL");
}

TEST_F(RgShotEffectTest, TheTrailIsShotBackwardAtTheHeadOrForwardFromTheTail) {
  for (int reverse = 0; reverse < 2; ++reverse) {
    eff = CreateRgShotEffect();
    ASSERT_EQ(RgShotEffectSetParticle(eff, "trail.ptcl"), 1);
    RgParticleEffect *p = RgShotEffectGetPtclEffect(eff);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_uEssNum, 1u);
    if (reverse) RgShotEffectSetParticleShootReverse(eff);
    const ZrgVector a = v(0, 0, 0), b = v(0, 0, 2);
    RgShotEffectSetPos(eff, &a, &b);
    const ZrgMatrix &m = p->m_aEmit[0].m_mLocal;
    // Backward flips both Z and Y, a half turn about X, so the matrix stays a rotation instead of
    // becoming a mirror image. With the reverse setting the trail uses the shot's own axes.
    const f32 sign = reverse ? 1.0f : -1.0f;
    EXPECT_NEAR(m.m[2][2], sign, 1e-6) << (reverse ? "forward" : "backward");
    EXPECT_NEAR(m.m[1][1], sign, 1e-6);
    EXPECT_NEAR(m.m[0][0], 1.0f, 1e-6) << "X kept";
    // The step runs from z = 0 to z = 2, so the head is at 2 and the tail at 0.
    EXPECT_FLOAT_EQ(m.m[3][2], reverse ? 0.0f : 2.0f) << (reverse ? "from the tail" : "at the head");
    EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
    DisposeRgShotEffect(eff);
    // Without this, TearDown would dispose the same effect a second time.
    eff = nullptr;
  }
}

TEST_F(RgShotEffectTest, TheTrailGoesOnceItsParticlesRanOut) {
  eff = CreateRgShotEffect();
  ASSERT_EQ(RgShotEffectSetParticle(eff, "trail.ptcl"), 1);
  for (int f = 0; f < 10; ++f) RgShotEffectPassTime(eff, 1.0f / 30);
  EXPECT_NE(RgShotEffectGetPtclEffect(eff), nullptr) << "0.33 s of 0.5";
  // Shortens the time left to 0.05 s. One frame of 0.033 s is still within it, but two make 0.067
  // s and end the trail. The total is then 0.4 s, less than the 0.5 s it would otherwise have had,
  // so the early end comes from this call.
  RgShotEffectStopAlive(eff, 0.05f);
  RgShotEffectPassTime(eff, 1.0f / 30);
  EXPECT_NE(RgShotEffectGetPtclEffect(eff), nullptr);
  RgShotEffectPassTime(eff, 1.0f / 30);
  EXPECT_EQ(RgShotEffectGetPtclEffect(eff), nullptr) << "disposed and forgotten";
}

TEST_F(RgShotEffectTest, ABeamDrawsItsLineFromEndToStart) {
  eff = CreateRgShotEffect();
  RgShotEffectSetTexLine(eff, "line01");
  ASSERT_NE(eff->m_pLinePic, nullptr);
  RgShotEffectSetTexLineModelColor(eff, 10, 20, 30, 40);
  auto *paint = (ZrgPaint2D *)InstanceOfZrgPaint2D();
  static const struct {
    f32 factor, width;
    f32 b[3];
  } cases[] = {{1.0f, 0.2f, {1, 2, 3}}, {0.5f, 0.6f, {3, 2, 3}}, {2.0f, 0.2f, {-3, 2, 3}}};
  for (const auto &c : cases) {
    // Emptied on each pass so that the new request lands at index 0, where it is read below.
    paint->m_uReqNum = 0;
    RgShotEffectSetTexLineModelSize(eff, c.factor, c.width);
    const ZrgVector start = v(1, 2, 3), end = v(5, 2, 3);
    RgShotEffectSetPos(eff, &start, &end);
    RgShotEffectDisp(eff);
    ASSERT_EQ(paint->m_uReqNum, 1u);
    const ZrgPaint2DReq &r = paint->m_aReq[0];
    EXPECT_EQ(r.m_uGeom, 1u) << "a line";
    EXPECT_EQ(r.m_pPic, eff->m_pLinePic);
    EXPECT_NE(r.m_uAlpha, 0u) << "additive";
    EXPECT_EQ(r.m_anColor[1], 20);
    EXPECT_EQ(r.m_anColor[3], 40);
    EXPECT_FLOAT_EQ(r.m_afA[0], 5.0f) << "from the current end";
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(r.m_afB[j], c.b[j]) << "factor " << c.factor;
    // The request stores half the width: 0.6 becomes 0.3.
    EXPECT_FLOAT_EQ(r.m_fHalfWidth, c.width / 2);
  }
  // The last request still points to the effect's picture, so it is dropped before TearDown
  // disposes the effect.
  paint->m_uReqNum = 0;
}

TEST_F(RgShotEffectTest, TheModelIsScaledTurnedAndPlaced) {
  eff = CreateRgShotEffect();
  RgShotEffectSetModel(eff, "tama");
  ASSERT_NE(eff->m_pModel, nullptr);
  RgShotEffectSetAddAlpha(eff);
  // The mask may hold several bits; comparing with the full mask requires them all and leaves
  // other mode bits free.
  EXPECT_EQ(eff->m_pModel->m_uMode & RG_DISP_MODE_ADD, RG_DISP_MODE_ADD);
  RgShotEffectSetScale(eff, 2.0f);
  RgShotEffectSetYRot(eff, 1.5707964f);
  RgShotEffectSetTransparent(eff, 0.5f);
  const ZrgVector a = v(0, 0, 0), b = v(0, 0, 3);
  RgShotEffectSetPos(eff, &a, &b);
  RgDraw *d = InstanceOfRgDraw();
  // The count is compared with its earlier value, so the check does not depend on the queue being
  // empty.
  const u32 before = d->m_uReqNum;
  RgShotEffectDisp(eff);
  EXPECT_EQ(d->m_uReqNum, before + 1) << "the model queued to draw";
  // Takes the request back out of the queue before the model is replaced further down.
  d->m_uReqNum = before;
  ZrgMatrix m;
  RgDispModelGetLocal(eff->m_pModel, &m);
  // Scale 2, a quarter turn about Y, then Z along +z at (0, 0, 3).
  EXPECT_NEAR(m.m[0][2], -2.0f, 1e-5);
  EXPECT_NEAR(m.m[2][0], 2.0f, 1e-5);
  EXPECT_NEAR(m.m[1][1], 2.0f, 1e-5);
  EXPECT_FLOAT_EQ(m.m[3][2], 3.0f);
  EXPECT_FLOAT_EQ(RgDispModelGetTransparent(eff->m_pModel), 0.5f);
  RgShotEffectSetModel(eff, "tama");
  EXPECT_NE(eff->m_pModel, nullptr) << "the old one went, a new one came";
}

}  // namespace
