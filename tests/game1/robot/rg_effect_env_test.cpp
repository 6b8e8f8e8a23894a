// The effect resources over a fixture disc, and the hit effects made from
// their particle pack.
#include "game1/robot/rg_effect_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/engine/cd_fixture.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_hit_effect.h"
#include "game1/robot/rg_particle_effect.h"
#include "support/capture.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// A stored essence: the texture name, the life, and bytes past 176 that
// must never be taken.
std::string image(const std::string &tex, f32 life) {
  // Starts all zero, so an empty name gives a slot that reads as unused.
  std::string s(RG_PARTICLE_IMAGE_SIZE, '\0');
  s.replace(0, tex.size(), tex);
  memcpy(&s[152], &life, 4);
  // The filler also guards the stride: a reader stepping by the essence size instead of the image
  // size would find 0xEE where the next slot's name should be.
  for (size_t i = RG_PARTICLE_ESSENCE_SIZE; i < s.size(); ++i) s[i] = (char)0xEE;
  return s;
}

std::vector<zt::ArcFile> files() {
  // Used slots at 0 and 2 with empty ones between, so a reader that stops at the first empty slot,
  // or closes the gaps, is caught.
  const std::string two = image("spark", 0.5f) + image("", 0) + image("smoke", 0.25f) + image("", 0);
  // The short entry still holds its first essence whole, yet the expected count is 0: an entry of
  // the wrong length is refused entirely, not read in part.
  const std::string pack =
      zt::nlnk_pack({{"eff12.ptcl", two}, {"short.ptcl", two.substr(0, 1000)}, {"none.ptcl", image("", 0) + image("", 0) + image("", 0) + image("", 0)}});
  return {
      zt::robot_file("shot.rbg", "SHOTMODELS"),
      zt::robot_file("particle_effect.rpl", pack),
      zt::robot_file("effect.bxx", zt::bxx_pack({{"spark"}, {"smoke"}})),
  };
}

class RgEffectEnvTest : public robot_rig::RobotHeaps {
 protected:
  // The disc image is built once for the suite, while each test boots it anew in SetUp.
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(files()); }
  static inline std::string disc_;
  void SetUp() override {
    // The disc has to be up before RgEffectEnvLoadData reads from it; each test then begins with
    // the files already loaded.
    zt_cd::boot_cd(disc_);
    RobotHeaps::SetUp();
    env = InstanceOfRgEffectEnv();
    ASSERT_NE(env, nullptr);
    RgEffectEnvLoadData(env);
  }
  void TearDown() override {
    RobotHeaps::TearDown();
    // Checked only after the base teardown, because that is where the singleton lets go of its
    // files; anything still listed here was leaked.
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr) << "the files went with the singleton";
  }
  RgEffectEnv *env = nullptr;
};

TEST_F(RgEffectEnvTest, LoadsItsThreeFilesOnce) {
  ASSERT_NE(RgEffectEnvGetShotMdl(env), nullptr);
  EXPECT_EQ(std::string((const char *)RgEffectEnvGetShotMdl(env)->m_pBuf, 10), "SHOTMODELS");
  ASSERT_NE(RgEffectEnvGetBxx(env), nullptr);
  EXPECT_NE(RgBxxGetPic(RgEffectEnvGetBxx(env), "smoke"), nullptr);
  RgFileSysData *shot = RgEffectEnvGetShotMdl(env);
  // A second load must keep the same file object and leave its count at 1, so that a single
  // dispose below is enough to empty the heap list.
  RgEffectEnvLoadData(env);
  EXPECT_EQ(RgEffectEnvGetShotMdl(env), shot);
  EXPECT_EQ(shot->m_uRef, 1u) << "not read again";
  RgEffectEnvDisposeData(env);
  EXPECT_EQ(RgEffectEnvGetBxx(env), nullptr);
  EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr);
}

TEST_F(RgEffectEnvTest, ParticleEntriesOneTable) {
  static const struct {
    const char *name;
    s32 count;
  } cases[] = {{"eff12.ptcl", 2}, {"none.ptcl", 0}, {"unknown.ptcl", 0}, {"short.ptcl", 0}};
  for (const auto &c : cases) {
    RgParticleEffectEssence ess[4];
    // Filled with 0x55 so that the empty name expected in slot 1 must have been written by the
    // call and cannot be left over from the buffer.
    memset(ess, 0x55, sizeof ess);
    zt::StderrCapture log;
    EXPECT_EQ(RgEffectEnvGetParticleData(env, c.name, ess), c.count) << c.name;
    const std::string said = log.take();
    if (std::string(c.name) == "short.ptcl") {
      EXPECT_NE(said.find("short.ptcl"), std::string::npos);
    }
    // The count gives the used slots, not the last index: smoke stays in slot 2 although only two
    // are counted.
    if (c.count == 2) {
      EXPECT_STREQ(ess[0].m_szTexName, "spark");
      EXPECT_FLOAT_EQ(ess[0].m_fLife, 0.5f);
      EXPECT_STREQ(ess[2].m_szTexName, "smoke");
      EXPECT_EQ(ess[1].m_szTexName[0], 0);
    }
  }
  // A fresh capture, so the complaint made during the loop above is not in it and only a repeated
  // one would show.
  zt::StderrCapture again;
  RgParticleEffectEssence ess[4];
  EXPECT_EQ(RgEffectEnvGetParticleData(env, "short.ptcl", ess), 0);
  EXPECT_EQ(again.take().find("short.ptcl"), std::string::npos) << "told once";
  EXPECT_EQ(RgEffectEnvGetParticleData(env, nullptr, ess), 0);
  EXPECT_STREQ(rg_report_last(), "pszName != NIL");
}

TEST_F(RgEffectEnvTest, HitEffectsOneTable) {
  RgCharMgr *m = InstanceOfRgCharMgr();
  // The alternative serves only when the first name is null or empty. A name that is found but has
  // no used slot, as in the none.ptcl row, makes nothing and does not fall back.
  static const struct {
    const char *name;
    const char *alt;
    int fill;  // characters in the table first
    int made;
  } cases[] = {
      {nullptr, nullptr, 0, 0}, {"", "", 0, 0},          {"eff12.ptcl", nullptr, 0, 1},
      {"", "eff12.ptcl", 0, 1}, {"none.ptcl", "eff12.ptcl", 0, 0},
      {"eff12.ptcl", nullptr, 237, 0},  // 19 free
      {"eff12.ptcl", nullptr, 235, 1},
  };
  for (const auto &c : cases) {
    // Each row starts from an empty table, so the search below cannot find an effect left by the
    // row before.
    InstanceOfRgCharMgrClear();
    for (int i = 0; i < c.fill; ++i) ASSERT_NE(RgCharAlloc(sizeof(RgChar), 1), nullptr);
    const ZrgVector pos = {1, 2, 3, 1};
    CreateRgHitEffectPos(&pos, c.name, c.alt);
    const RgChar *effect = RgCharMgrSearch(m, 4);
    EXPECT_EQ(m->m_nCharTblSiz, c.fill + c.made) << (c.name ? c.name : "none") << " fill " << c.fill;
    EXPECT_EQ(effect != nullptr, c.made == 1);
    if (effect) {
      // The effect character keeps its particle effect pointer directly behind the RgChar head, so
      // a change to that layout has to be followed here.
      const auto *eff = *(RgParticleEffect *const *)(effect + 1);
      // Row 3 of the matrix is the translation, so [3][1] is the y of 2 given in pos.
      EXPECT_FLOAT_EQ(eff->m_aEmit[0].m_mLocal.m[3][1], 2.0f) << "shot from the point";
      EXPECT_EQ(eff->m_uEssNum, 2u);
    }
  }
  InstanceOfRgCharMgrClear();
  // A direction along +X should leave the Y axis (row 1) up and turn the Z axis (row 2) to +X.
  const ZrgVector pos = {0, 0, 0, 1}, dir = {1, 0, 0, 0};
  CreateRgHitEffectPosDir(&pos, &dir, "eff12.ptcl", nullptr);
  const RgChar *effect = RgCharMgrSearch(m, 4);
  ASSERT_NE(effect, nullptr);
  const auto *eff = *(RgParticleEffect *const *)(effect + 1);
  EXPECT_NEAR(eff->m_aEmit[0].m_mLocal.m[1][1], 1.0f, 1e-6) << "upright";
  EXPECT_NEAR(eff->m_aEmit[0].m_mLocal.m[2][0], 1.0f, 1e-6) << "Z along the direction laid flat";
  // Twenty frames make 0.67 s, longer than the 0.5 s life of the longest-lived particle.
  // Collecting after the time step lets an effect that ends in the last frame still go.
  for (int i = 0; i < 20; ++i) {
    RgCharMgrPassTime(m, 1.0f / 30);
    RgCharMgrGC(m);
  }
  EXPECT_EQ(m->m_nCharTblSiz, 0) << "the effect character went when its life ended";
}

}  // namespace
