// Background objects: the hide fade, breaking by damage and by ramming with
// the break effect, and what they draw.
#include "game1/robot/rg_bgobj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_dispmodel.h"
#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_geom_pillar.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_particle_effect.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// The break effect's particle pack: one emitter of half a second.
std::vector<zt::ArcFile> files() {
  // The pack entry is four particle images back to back. The first gets a name and a life, and the
  // other three stay zero-filled.
  std::string emitter(RG_PARTICLE_IMAGE_SIZE, '\0'), none(RG_PARTICLE_IMAGE_SIZE, '\0');
  emitter.replace(0, 5, "spark");
  const f32 life = 0.5f;
  memcpy(&emitter[152], &life, 4);
  return {zt::robot_file("shot.rbg", "SHOTMODELS"),
          zt::robot_file("particle_effect.rpl", zt::nlnk_pack({{"eff12.ptcl", emitter + none + none + none}})),
          zt::robot_file("effect.bxx", zt::bxx_pack({{"spark"}}))};
}

// The display hook receives nothing but the model, so what it saw is kept in globals for the tests
// to read after RgCharDisp.
int g_displayed;
f32 g_fade;
ZrgMatrix g_local;
void count_display(RgDispModel *m) {
  ++g_displayed;
  g_fade = m->m_fTransparent;
  g_local = m->m_mLocal;
}

// SetUp boots the disc before the heaps come up and loads the effect data last, because breaking
// an object starts an effect from that data.
class RgBgObjTest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(files()); }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    RobotHeaps::SetUp();
    g_displayed = 0;
    // -5 matches neither fade that the drawing test expects, so a display that never ran cannot
    // pass as one that handed over 1.0 or 0.5.
    g_fade = -5;
    mgr = InstanceOfRgCharMgrClear();
    RgEffectEnvLoadData(InstanceOfRgEffectEnv());
  }
  RgDispModel *model() {
    auto *m = (RgDispModel *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispModel), "test", __LINE__);
    InitRgDispModel(m);
    // Set after the init, so nothing the init writes can replace the counting hook.
    m->m_pDisplay = count_display;
    return m;
  }
  // A pillar 4 x 4 centred at (x, 0, z).
  RgBgObj *pillar_at(f32 x, f32 z) {
    RgGeomPillar *p = CreateRgGeomPillar();
    // The size is given in halves: 2 and 2 make the 4 x 4 box.
    RgGeomTraySetSize(p, 2, 2);
    ZrgMatrix m;
    ZrgUnitMatrix(&m);
    // Row 3 of the matrix holds the translation. Its y stays 0, which the break test relies on
    // when it expects the effect at height 2.
    m.m[3][0] = x, m.m[3][2] = z;
    RgGeomTraySetLocal(p, &m);
    return CreateRgBgObj(model(), p);
  }
  void clear() {
    InstanceOfRgCharMgrClear();
  }
  RgCharMgr *mgr = nullptr;
};

// Damage is subtracted from the hardness, and the object breaks when the result falls below 0: 40
// - 30 leaves 10, the next 30 breaks it, while 40 - 40 leaves 0 and it stands. A negative hardness
// refuses damage and is not changed by it. Ramming compares the energy with 288000, which itself
// is enough, and leaves the hardness alone.
TEST_F(RgBgObjTest, BreakingOneTable) {
  struct Case {
    const char *what;
    f32 hardness;
    bool hitbody;
    std::vector<f32> shots;  // damage, or a negative ram energy
    std::vector<int> results;
    f32 left;
    bool broken;
  } cases[] = {
      {"unbreakable", -1, false, {30, 1000}, {0, 0}, -1, false},
      {"a shot of 30 leaves 10, a second breaks it", 40, false, {30, 30}, {1, 1}, 10, true},
      {"damage equal to the hardness leaves 0", 40, false, {40}, {1}, 0, false},
      {"rammed hard enough with hitbody", 40, true, {-288000}, {}, 40, true},
      {"rammed too softly", 40, true, {-287999}, {}, 40, false},
      {"rammed without hitbody", 40, false, {-300000}, {}, 40, false},
      {"broken once: a second shot does nothing", 5, false, {10, 10}, {1, 0}, 5, true},
  };
  for (const Case &c : cases) {
    clear();
    // Neither coordinate is zero and they differ, so an effect left at the origin or with x and z
    // exchanged fails the checks below.
    RgBgObj *o = pillar_at(12.5f, -3);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(RgGeomGetParent(&o->m_pGeom->m_inGeom), o);
    RgBgObjSetHardness(o, c.hardness);
    RgBgObjEnableBodyAttack(o, c.hitbody);
    std::vector<int> results;
    for (f32 s : c.shots) {
      // The sign picks the call: 30 goes in as damage, -288000 as a ram of energy 288000. Ramming
      // adds nothing to the results, which is why those rows expect an empty list.
      if (s >= 0)
        results.push_back(RgBgObjTryToBreak(o, s));
      else
        RgBgObjTryToBodyAttack(o, -s);
    }
    EXPECT_EQ(results, c.results) << c.what;
    // The object is still read here after it broke, so RgCharMgrGC has to wait until the end of
    // the pass.
    const bool broken = RgCharGetType(&o->m_inChar) == RG_CHAR_FREED;
    EXPECT_EQ(broken, c.broken) << c.what;
    // The hardness of a broken object is not compared, so the value of left in those rows is not
    // checked.
    if (!broken) {
      EXPECT_FLOAT_EQ(o->m_fHardness, c.left) << c.what;
    }
    const RgChar *effect = RgCharMgrSearch(mgr, 4);
    EXPECT_EQ(effect != nullptr, c.broken) << c.what << ": eff12.ptcl";
    if (effect) {
      // The effect's own data starts right behind its RgChar header, and the first thing there is
      // the pointer to the particle effect.
      const auto *eff = *(RgParticleEffect *const *)(effect + 1);
      EXPECT_FLOAT_EQ(eff->m_aEmit[0].m_mLocal.m[3][0], 12.5f);
      EXPECT_FLOAT_EQ(eff->m_aEmit[0].m_mLocal.m[3][1], 2.0f) << "2.0 above the box";
      EXPECT_FLOAT_EQ(eff->m_aEmit[0].m_mLocal.m[3][2], -3.0f);
    }
    RgCharMgrGC(mgr);
  }
  clear();
}

TEST_F(RgBgObjTest, HideFadesOutStaysHiddenAndFadesIn) {
  RgBgObj *o = pillar_at(0, 0);
  RgBgObj *fixed = pillar_at(5, 0);
  RgBgObjIgnoreHide(fixed, 1);
  // Forty steps of 0.05 make 2 s, enough for the whole cycle of 0.3 + 0.5 + 0.3 = 1.1 s.
  const f32 dt = 0.05f;
  // The camera touches both boxes for one frame.
  RgBgObjSetHide(o, 0.5f);
  RgBgObjSetHide(fixed, 0.5f);
  EXPECT_EQ(fixed->m_nHide, RG_BGOBJ_SHOWN) << "nohide changes nothing";
  std::vector<s32> states;
  f32 t = 0;
  f32 out_end = -1, hidden_end = -1, in_end = -1;
  for (int i = 0; i < 40; ++i) {
    RgCharPassTime(&o->m_inChar, dt);
    t += dt;
    const s32 s = o->m_nHide;
    // A state is recorded when it differs from the last one, so the list shows the order of the
    // states and t the first frame of each.
    if (states.empty() || states.back() != s) {
      if (s == RG_BGOBJ_HIDDEN) out_end = t;
      if (s == RG_BGOBJ_FADING_IN) hidden_end = t;
      if (s == RG_BGOBJ_SHOWN) in_end = t;
      states.push_back(s);
    }
  }
  EXPECT_EQ(states, (std::vector<s32>{1, 2, 3, 0}));
  // Each change shows on the first frame past its time.
  EXPECT_NEAR(out_end, 0.3f + dt / 2, dt / 2 + 1e-4) << "fade out 0.3 s";
  // A change may come up to one frame late, so the accepted span runs from the nominal time to one
  // frame past it: here 0.5 to 0.55, with 1e-4 to spare for rounding.
  EXPECT_NEAR(hidden_end - out_end, 0.5f + dt / 2, dt / 2 + 1e-4) << "hidden 0.5 s";
  EXPECT_NEAR(in_end - hidden_end, 0.3f + dt / 2, dt / 2 + 1e-4) << "fade in 0.3 s";
  EXPECT_EQ(o->m_fFade, -1.0f);
  EXPECT_EQ(fixed->m_nHide, RG_BGOBJ_SHOWN);
  clear();
}

TEST_F(RgBgObjTest, DrawsItsModelAtItsBoxUnlessHidden) {
  RgBgObj *o = pillar_at(3, 4);
  EXPECT_TRUE(o->m_pModel->m_uMode & 8) << "map clip";
  RgCharDisp(&o->m_inChar);
  EXPECT_EQ(g_displayed, 1);
  EXPECT_EQ(g_local.m[3][0], 3.0f);
  EXPECT_EQ(g_fade, 1.0f) << "no fade handed while shown";
  RgBgObjSetHide(o, 0.5f);
  // Half of the 0.3 s fade gives 0.5. The further 0.2 makes 0.35 s, past the end of the fade, so
  // the next RgCharDisp must not reach the model.
  RgCharPassTime(&o->m_inChar, 0.15f);
  RgCharDisp(&o->m_inChar);
  EXPECT_NEAR(g_fade, 0.5f, 1e-5);
  RgCharPassTime(&o->m_inChar, 0.2f);
  RgCharDisp(&o->m_inChar);
  EXPECT_EQ(g_displayed, 2) << "hidden";
  RgBgObjNotUseGeomLocal(o);
  // State and fade are put back by hand, so the next draw differs from the first one just in the
  // matrix it uses.
  o->m_nHide = RG_BGOBJ_SHOWN, o->m_fFade = -1;
  RgCharDisp(&o->m_inChar);
  EXPECT_EQ(g_local.m[3][0], 0.0f) << "the unit matrix";
  InstanceOfRgDebugFlags()->m_anFlag[1] = 0;
  RgCharDisp(&o->m_inChar);
  EXPECT_EQ(g_displayed, 3) << "debug flag 1 off";
  RgBgObj *bare = CreateRgBgObj(nullptr, nullptr);
  EXPECT_EQ(RgBgObjTryToBreak(bare, 1), 0);
  // The flag goes back on before the bare object is drawn, so it is the absent model that stops
  // the drawing and not the flag.
  InstanceOfRgDebugFlags()->m_anFlag[1] = 1;
  RgCharDisp(&bare->m_inChar);
  EXPECT_EQ(g_displayed, 3) << "no model";
  clear();
}

// The brightness is one static value shared by all objects, clamped to 0 to 1: -1 reads back as 0
// and 2 as 1. The last entry puts back the 1 that the first check expects.
TEST_F(RgBgObjTest, BrightnessKeptInRange) {
  EXPECT_EQ(StaticRgBgObjGetBlight(), 1.0f);
  const f32 in[] = {0.5f, -1.0f, 2.0f, 1.0f}, want[] = {0.5f, 0.0f, 1.0f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    StaticRgBgObjSetBlight(in[i]);
    EXPECT_EQ(StaticRgBgObjGetBlight(), want[i]);
  }
}

}  // namespace
