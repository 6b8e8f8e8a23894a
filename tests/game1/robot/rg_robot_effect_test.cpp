// A robot's jet and dash effects: their particle pack entries or built-in
// emitters, the group timers, and where they are shot from.
#include "game1/robot/rg_robot_effect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_particle_effect.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_particle.h"
#include "tests/game1/robot/effect_rig.h"

namespace {

using effect_rig::emitter;

// Takes a robot's jet and dash particle groups through starting, running out, early stopping and
// drawing. The disc holds three particle entries and four textures; SetUp boots it, then prepares
// the heaps, a zeroed actor with a unit placement and the effect object. A test gives the object
// an actor and a pack name, starts a group and steps it with RgRobotEffectPassTime. A jet start
// makes two effects and a dash start one, and both groups end by dropping their effect count to 0.
class RgRobotEffectTest : public effect_rig::EffectHeaps {
 protected:
  static void SetUpTestSuite() {
    disc_ = zt_cd::disc_image(zt::robot_effect_files(
        {{"jet1.ptcl", zt::particle_entry({emitter("spark", 8, 30, 5, 5)})},
         {"jet2.ptcl", zt::particle_entry({emitter("spark", 8, 30, 5, 5), emitter("smoke", 4, 0, 0, 5)})},
         {"dash.ptcl", zt::particle_entry({emitter("smoke", 6, 30, 5, 5)})}},
        {{"spark"}, {"smoke"}, {"cld01.bmp"}, {"tama03.bmp"}}, {}));
  }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    effect_rig::EffectHeaps::SetUp();
    memset(&actor, 0, sizeof actor);  // no engine actor: no joints, a placement
    ZrgUnitMatrix(&actor.m_mLocal);
    fx = CreateRgRobotEffect();
    ASSERT_NE(fx, nullptr);
  }
  void TearDown() override {
    DisposeRgRobotEffect(fx);
    effect_rig::EffectHeaps::TearDown();
  }
  ZrgActor actor;
  RgRobotEffect *fx = nullptr;
};

TEST_F(RgRobotEffectTest, StartsEmptyAndDoesNothingWithoutAnActor) {
  EXPECT_EQ(fx->m_inJet.m_uPtclNum, 0u);
  EXPECT_FLOAT_EQ(fx->m_inJet.m_fLife, 999999.0f);
  EXPECT_FLOAT_EQ(fx->m_inDash.m_fStop, 999999.0f);
  EXPECT_EQ(fx->m_inJet.m_bInertia, 1);
  EXPECT_EQ(fx->m_inDash.m_bInertia, 0);
  // No actor has been set yet, so both starts make nothing, and passing time and drawing must cope
  // with empty groups.
  RgRobotEffectStartJet(fx, 1.0f);
  RgRobotEffectStartDash(fx, 1.0f);
  RgRobotEffectPassTime(fx, 1.0f / 30);
  RgRobotEffectDisp(fx);
  EXPECT_EQ(fx->m_inJet.m_uPtclNum, 0u);
  EXPECT_EQ(fx->m_inDash.m_uPtclNum, 0u);
  RgRobotEffectSetJetInertia(fx, 0);
  EXPECT_EQ(fx->m_inJet.m_bInertia, 0);
  RgRobotEffectSetJetPtclName(fx, std::string(40, 'j').c_str());
  EXPECT_EQ(std::string(fx->m_szJetName), std::string(31, 'j')) << "cut to 31";
  RgRobotEffectStartJet(nullptr, 1.0f);
  EXPECT_STREQ(rg_report_last(), "pRobEff != NIL");
}

TEST_F(RgRobotEffectTest, PackEntriesOrTheBuiltInEmittersOneTable) {
  RgRobotEffectSetActor(fx, &actor);
  // Each row gives the group, the pack name and what its first emitter must hold. The rows share
  // one effect object, so a later start of a group also replaces what an earlier row left. With a
  // name that the pack lacks, the built-in emitter steps in, at rate 91.3 for the jet and 91.9 for
  // the dash.
  static const struct {
    bool dash;
    const char *name;
    u32 effects, emitters;
    const char *tex;
    f32 rate, speed, life;
  } cases[] = {
      {false, "jet1.ptcl", 2, 1, "spark", 30, 0, 5},
      {false, "jet2.ptcl", 2, 2, "spark", 30, 0, 5},
      {false, "none.ptcl", 2, 1, "cld01.bmp", 91.3f, 5.0f, 2.0f},
      {false, "", 2, 1, "cld01.bmp", 91.3f, 5.0f, 2.0f},
      {true, "dash.ptcl", 1, 1, "smoke", 30, 0, 5},
      {true, "none.ptcl", 1, 1, "tama03.bmp", 91.9f, 2.4f, 1.5f},
  };
  for (const auto &c : cases) {
    RgRobotEffectGroup *g = c.dash ? &fx->m_inDash : &fx->m_inJet;
    if (c.dash) {
      RgRobotEffectSetDashPtclName(fx, c.name);
      RgRobotEffectStartDash(fx, 3.0f);
    } else {
      RgRobotEffectSetJetPtclName(fx, c.name);
      RgRobotEffectStartJet(fx, 3.0f);
    }
    // This has to stop the test on a mismatch, because the loop below reads as many effect
    // pointers as the row expects.
    ASSERT_EQ(g->m_uPtclNum, c.effects) << c.name;
    for (u32 i = 0; i < c.effects; ++i) {
      const RgParticleEffect *e = g->m_apEff[i];
      EXPECT_EQ(e->m_uEssNum, c.emitters) << c.name;
      EXPECT_NE(e->m_aEmit[0].m_pPic, nullptr) << c.name << ": its picture";
      EXPECT_FLOAT_EQ(e->m_aEmit[0].m_fRate, c.rate) << c.name;
      EXPECT_FLOAT_EQ(e->m_aEmit[0].m_fSpeed, c.speed) << c.name;
      EXPECT_FLOAT_EQ(e->m_aEmit[0].m_fLife, c.life) << c.name;
    }
    EXPECT_FLOAT_EQ(g->m_fStop, 3.0f);
    if (std::string(c.name) == "none.ptcl") {
      const RgParticleEmitter &m = g->m_apEff[0]->m_aEmit[0];
      EXPECT_EQ(m.m_bLoop, 1);
      EXPECT_EQ(m.m_uNum, 32u);
      EXPECT_FLOAT_EQ(m.m_afInit[0], c.dash ? 0.56f : 0.26f);
      EXPECT_FLOAT_EQ(m.m_afRate[0], c.dash ? 5.6f : -0.1f);
      // The dash spreads over a full circle of 2 pi, the jet over 0.5585 radians, about 32
      // degrees.
      EXPECT_FLOAT_EQ(m.m_fSpread, c.dash ? 2.0f * 3.14159265f : 0.5585f);
    }
  }
  // A name missing from the pack counts as normal: the rows with none.ptcl must not have raised a
  // report.
  EXPECT_EQ(rg_report_count(), 0);
}

TEST_F(RgRobotEffectTest, StartingAgainDisposesTheFirstPair) {
  RgRobotEffectSetActor(fx, &actor);
  RgRobotEffectSetJetPtclName(fx, "jet2.ptcl");
  // Far more starts than the heaps could hold without giving each pair back.
  for (int i = 0; i < 600; ++i) RgRobotEffectStartJet(fx, 1.0f);
  EXPECT_EQ(fx->m_inJet.m_uPtclNum, 2u);
  EXPECT_NE(fx->m_inJet.m_apEff[1], nullptr);
  EXPECT_EQ(rg_report_count(), 0);
}

TEST_F(RgRobotEffectTest, AGroupStopsAtItsTimeAndGoesHalfASecondLater) {
  RgRobotEffectSetActor(fx, &actor);
  RgRobotEffectSetJetPtclName(fx, "jet1.ptcl");
  // At thirty frames a second 0.55 s is 16.5 frames: after 16 the clock stands at 0.533, and the
  // 17th takes it past the limit.
  RgRobotEffectStartJet(fx, 0.55f);
  int stopped = -1, gone = -1;
  for (int f = 1; f <= 60 && gone < 0; ++f) {
    RgRobotEffectPassTime(fx, 1.0f / 30);
    // The count is tested before the effect is read, since the group has no effect left once it
    // has dropped to 0.
    if (stopped < 0 && fx->m_inJet.m_uPtclNum && !fx->m_inJet.m_apEff[0]->m_bShoot) stopped = f;
    if (!fx->m_inJet.m_uPtclNum) gone = f;
  }
  EXPECT_EQ(stopped, 17) << "0.55 s";
  // Half a second of frames after (15 thirtieths, one more when their sum rounds short).
  EXPECT_GE(gone - stopped, 15);
  EXPECT_LE(gone - stopped, 16);
  // Stopped early.
  RgRobotEffectStartJet(fx, 10.0f);
  RgRobotEffectPassTime(fx, 1.0f / 30);
  RgRobotEffectTermAll(fx);
  // Stopping early replaces what was left of the 10 seconds with half a second, and the emitter's
  // life of 5 from the pack is cut to the same 0.5.
  EXPECT_FLOAT_EQ(fx->m_inJet.m_fLife, 0.5f);
  EXPECT_EQ(fx->m_inJet.m_apEff[1]->m_bShoot, 0);
  EXPECT_FLOAT_EQ(fx->m_inJet.m_apEff[1]->m_aEmit[0].m_fLife, 0.5f);
  // Sixteen frames are 0.533 s, one more than the half second needs, which leaves room for
  // rounding.
  for (int f = 0; f < 16; ++f) RgRobotEffectPassTime(fx, 1.0f / 30);
  EXPECT_EQ(fx->m_inJet.m_uPtclNum, 0u);
  RgRobotEffectSetDashPtclName(fx, "dash.ptcl");
  RgRobotEffectStartDash(fx, 10.0f);
  RgRobotEffectTermDash(fx);
  EXPECT_FLOAT_EQ(fx->m_inDash.m_fLife, 0.5f);
}

TEST_F(RgRobotEffectTest, TheDashIsShotAtTheFeetAndDrawnWhileItLives) {
  RgRobotEffectSetActor(fx, &actor);
  RgGeomPoint body;
  InitRgGeomPoint(&body, 1.0f);
  // The body moves at 4 along x so that any inertia handed to an emitter would show up as a value
  // other than 0.
  const ZrgVector vel = {4, 0, 0, 0};
  RgGeomPointSetVel(&body, &vel);
  RgRobotEffectSetGeom(fx, &body);
  // The three coordinates differ so that the checks can tell them apart: the dash must take x = 3
  // and z = 7 from the placement, but 0.2 in place of the height of 5.
  actor.m_mLocal.m[3][0] = 3, actor.m_mLocal.m[3][1] = 5, actor.m_mLocal.m[3][2] = 7;
  RgRobotEffectSetDashPtclName(fx, "dash.ptcl");
  RgRobotEffectStartDash(fx, 1.0f);
  RgRobotEffectPassTime(fx, 1.0f / 30);
  const RgParticleEmitter &m = fx->m_inDash.m_apEff[0]->m_aEmit[0];
  EXPECT_FLOAT_EQ(m.m_mLocal.m[3][0], 3.0f);
  EXPECT_FLOAT_EQ(m.m_mLocal.m[3][1], 0.2f) << "on the ground";
  EXPECT_FLOAT_EQ(m.m_mLocal.m[3][2], 7.0f);
  EXPECT_FLOAT_EQ(m.m_vInertia.x, 0.0f) << "the dash keeps no inertia";
  auto *drv = (ZrgParticleDriver *)InstanceOfZrgParticleDriver();
  // Zeroed so that the count after drawing is this call's alone; only the dash is running, so one
  // request is expected.
  drv->m_uReqDispNum = 0;
  RgRobotEffectDisp(fx);
  EXPECT_EQ(drv->m_uReqDispNum, 1u);
  drv->m_uReqDispNum = 0;
  // The jets without joints to read keep their place.
  RgRobotEffectSetJetPtclName(fx, "jet1.ptcl");
  RgRobotEffectStartJet(fx, 1.0f);
  RgRobotEffectPassTime(fx, 1.0f / 30);
  EXPECT_FLOAT_EQ(fx->m_inJet.m_apEff[0]->m_aEmit[0].m_mLocal.m[3][0], 0.0f);
  // The jet group has inertia switched on and the body is moving, yet without joints the emitter
  // is given none.
  EXPECT_FLOAT_EQ(fx->m_inJet.m_apEff[0]->m_aEmit[0].m_vInertia.x, 0.0f);
}

}  // namespace
