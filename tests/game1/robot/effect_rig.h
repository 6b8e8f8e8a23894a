// The battle's effect resources on a disc of the suite's own (particle
// pack, effect pictures, shot models), loaded into heaps large enough for
// thousands of particles; at the end every block of both heaps went back.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>

#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_particle_effect.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_filesys.h"
#include "support/console_memory.h"
#include "support/robot_files.h"
#include "tests/game1/engine/cd_fixture.h"

namespace effect_rig {

// An emitter of `num` particles of picture `tex` that do not move, grow or
// fade (so each one written stays as it was emitted).
inline RgParticleEffectEssence emitter(const char *tex, u32 num, f32 rate, f32 duration, f32 life) {
  RgParticleEffectEssence e;
  InitRgParticleEffectEssence(&e);
  snprintf(e.m_szTexName, sizeof e.m_szTexName, "%s", tex);
  e.m_uNum = num;
  e.m_fShotRate = rate;
  e.m_fDuration = duration;
  e.m_fLife = life;
  e.m_fSpeed = 0.0f;
  e.m_afInit[0] = 0.5f;
  e.m_afRate[0] = e.m_afRate[1] = 0.0f;
  return e;
}

class EffectHeaps : public testing::Test {
 protected:
  static constexpr u32 kDataHeapAt = 0x01100000u, kDataHeapSize = 0x00200000u;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    zrg_filesys_reset();
    RgSingletonIDClear();
    env = InstanceOfRgEffectEnv();
    ASSERT_NE(env, nullptr);
    RgEffectEnvLoadData(env);
  }
  void TearDown() override {
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr) << "everything went back";
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr) << "every particle and file went back";
  }
  RgEffectEnv *env = nullptr;
  alignas(16) static inline u8 normal_[512 * 1024];
};

}  // namespace effect_rig
