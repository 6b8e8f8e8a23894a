// A robot's death: five seconds of hit effects on the frames the rule picks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/engine/cd_fixture.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_particle_effect.h"
#include "game1/robot/rg_robot.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

std::vector<zt::ArcFile> files() {
  std::string one(RG_PARTICLE_IMAGE_SIZE, '\0');
  one.replace(0, 5, "spark");
  const f32 life = 0.5f;
  memcpy(&one[152], &life, 4);
  const std::string empty(RG_PARTICLE_IMAGE_SIZE, '\0');
  return {
      zt::robot_file("shot.rbg", "SHOTMODELS"),
      zt::robot_file("particle_effect.rpl", zt::nlnk_pack({{"eff06.ptcl", one + empty + empty + empty}})),
      zt::robot_file("effect.bxx", zt::bxx_pack({{"spark"}})),
  };
}

class RgRobotDeathTest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() { zt_cd::disc(files()); }
  static void TearDownTestSuite() { zt_cd::leave_cd(); }
};

TEST_F(RgRobotDeathTest, HitEffectsFollowTheTimerForFiveSeconds) {
  RgEffectEnvLoadData(InstanceOfRgEffectEnv());
  RgCharMgr *m = InstanceOfRgCharMgr();
  ASSERT_NE(m, nullptr);
  RgRobot *r = CreateRgRobot();
  ASSERT_NE(r, nullptr);
  const ZrgVector dir = {0, 0, 1, 0};
  RgRobotGiveDamage(r, &dir, 0, 1000.0f);
  const f32 dt = 1.0f / 30.0f;
  RgRobotPassTime(r, dt);
  ASSERT_EQ(r->m_nDeathPhase, 1);
  InstanceOfRgCharMgrClear();
  // The rule replayed with the robot's own timer steps.
  int want = 0, frames = 0;
  for (f32 t = 5.0f;;) {
    t -= dt;
    if (t < 0.0f) break;
    ++frames;
    if ((int)(t * 15.0f) % 2 == 0) ++want;
  }
  int made = 0, ran = 0;
  while (r->m_nDeathPhase == 1 && ran < 1000) {
    RgRobotPassTime(r, dt);
    ++ran;
    made += m->m_nCharTblSiz;
    InstanceOfRgCharMgrClear();
  }
  EXPECT_EQ(r->m_nDeathPhase, 2);
  EXPECT_EQ(ran, frames + 1) << "the frame that finds the timer out ends it";
  EXPECT_EQ(made, want);
  EXPECT_GT(want, frames / 3);
  EXPECT_LT(want, frames);
  DisposeRgRobot(r);
  RgEffectEnvDisposeData(InstanceOfRgEffectEnv());
}

}  // namespace
