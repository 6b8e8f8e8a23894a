// A robot's death: five seconds of hit effects and sound 21 on the frames
// the rule picks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/engine/cd_fixture.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_particle_effect.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/zrg_sound.h"
#include "support/console_memory.h"
#include "support/fake_tsd.h"
#include "support/robot_files.h"
#include "support/scene_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Kills a robot and counts, frame by frame, the characters and sound packets it produces until its
// death timer runs out. The files built here give the disc a sound bank, shot models, a particle
// pack and a texture. boot_sound() has to run before the robot gets its sound driver, and the
// effect data is loaded before the damage is given. The counting loop empties the character table
// and sends the packets after reading them, so each sum takes in one frame's output at a time.
std::vector<zt::ArcFile> files() {
  std::string one(RG_PARTICLE_IMAGE_SIZE, '\0');
  one.replace(0, 5, "spark");
  const f32 life = 0.5f;
  // memcpy places the float's bytes in the character buffer whatever the alignment there.
  memcpy(&one[152], &life, 4);
  const std::string empty(RG_PARTICLE_IMAGE_SIZE, '\0');
  std::vector<zt::ArcFile> f = zt::sound_bank_files("MINIBAT", 0x22);
  for (zt::ArcFile a : {
      zt::robot_file("shot.rbg", "SHOTMODELS"),
      zt::robot_file("particle_effect.rpl", zt::nlnk_pack({{"eff06.ptcl", one + empty + empty + empty}})),
      zt::robot_file("effect.bxx", zt::bxx_pack({{"spark"}})),
  })
    f.push_back(a);
  return f;
}

class RgRobotDeathTest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(files()); }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    robot_rig::RobotHeaps::SetUp();
  }
  // The sound driver the robot rings through; its effect packets are counted.
  void boot_sound() {
    // The heaps below sit at fixed console addresses, so the memory windows must exist first.
    ASSERT_TRUE(zt::console_windows());
    zt::fake_tsd_install({});
    zgl_sound_client_reset_for_tests();
    zrg_sound_set_wait_for_tests([] {});
    zglSoundInitial();
    ASSERT_TRUE(zt::fake_tsd_settle());
    // Banks go to the sound processor from console memory.
    InitRgHeap(InstanceOfRgHeap(), (void *)(uintptr_t)RG_HEAP_NORMAL_ADDR, RG_HEAP_NORMAL_SIZE);
    InitRgHeap(InstanceOfRgHeapData(), (void *)(uintptr_t)RG_HEAP_DATA_ADDR, RG_HEAP_DATA_SIZE);
    InitZrgSoundSystem();
    zt::fake_tsd_settle();
  }
  void TearDown() override {
    DisposeZrgSoundSystem();
    zrg_sound_set_wait_for_tests(nullptr);
    zt::fake_tsd_settle();
    RobotHeaps::TearDown();
  }
};

TEST_F(RgRobotDeathTest, HitEffectsAndSoundFollowTheTimerForFiveSeconds) {
  // A failed ASSERT inside boot_sound() leaves only that function; this wrapper ends the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(boot_sound());
  RgEffectEnvLoadData(InstanceOfRgEffectEnv());
  RgCharMgr *m = InstanceOfRgCharMgr();
  ASSERT_NE(m, nullptr);
  RgRobot *r = CreateRgRobot();
  ASSERT_NE(r, nullptr);
  RgRobotSetSoundDriver(r, CreateZrgSound(0, 3));
  const ZrgVector dir = {0, 0, 1, 0};
  RgRobotGiveDamage(r, &dir, 0, 1000.0f);
  const f32 dt = 1.0f / 30.0f;
  RgRobotPassTime(r, dt);
  ASSERT_EQ(r->m_nDeathPhase, 1);
  // The damage takes effect in the frame just passed, which starts death phase 1. Its characters
  // are dropped so that counting begins with the next frame.
  InstanceOfRgCharMgrClear();
  // The rule replayed with the robot's own timer steps.
  int want = 0, want_rings = 0, frames = 0;
  // Stepping a float down by the same dt keeps the rounding in line with the robot's timer. After
  // the first step t is about 4.967: times 15 is 74.5, cut to an even 74, so an effect is due;
  // times 20 is 99.3, cut to an odd 99, so no sound is.
  for (f32 t = 5.0f;;) {
    t -= dt;
    if (t < 0.0f) break;
    ++frames;
    if ((int)(t * 15.0f) % 2 == 0) ++want;
    if ((int)(t * 20.0f) % 2 == 0) ++want_rings;
  }
  EXPECT_NE(SoundWork.effect[2].data, ZGL_SOUND_NONE) << "the battle bank";
  EXPECT_NE(ZrgSoundRing(r->m_pBody->m_pSound, 21), 0) << "sound 21 can ring";
  // Sends off the packet of the trial ring above, so that it is not counted with the robot's own.
  zglSendSePacket();
  int made = 0, rings = 0, ran = 0;
  // The limit of 1000 frames ends the loop even if the phase never changes.
  while (r->m_nDeathPhase == 1 && ran < 1000) {
    RgRobotPassTime(r, dt);
    ++ran;
    made += m->m_nCharTblSiz;
    InstanceOfRgCharMgrClear();
    rings += SoundWork.packet_count;
    zglSendSePacket();
  }
  EXPECT_EQ(rings, want_rings) << "sound 21";
  EXPECT_GT(want_rings, frames / 3);
  EXPECT_EQ(r->m_nDeathPhase, 2);
  EXPECT_EQ(ran, frames + 1) << "the frame that finds the timer out ends it";
  EXPECT_EQ(made, want);
  EXPECT_GT(want, frames / 3);
  EXPECT_LT(want, frames);
  DisposeRgRobot(r);
  RgEffectEnvDisposeData(InstanceOfRgEffectEnv());
}

}  // namespace
