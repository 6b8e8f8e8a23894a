// Particle effects: emission (bursts, rates, durations, the path between
// placements), lives and stops, the stored records and their checks, and
// the self-freeing effect character.
#include "game1/robot/rg_particle_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/robot/rg_charmgr.h"
#include "game1/robot/zrg_particle.h"
#include "tests/game1/robot/effect_rig.h"

namespace {

using effect_rig::emitter;

// One pass at 60 frames a second. The value is rounded, so the tests avoid relying on a sum that
// lands exactly on a limit.
constexpr f32 kFrame = 1.0f / 60.0f;

class RgParticleEffectTest : public effect_rig::EffectHeaps {
 protected:
  static void SetUpTestSuite() {
    // Only the pictures "spark" and "smoke" are on the disc; a later test uses the name "nope" to
    // get an emitter without a picture.
    disc_ = zt_cd::disc_image(zt::robot_effect_files({{"two.ptcl", zt::particle_entry({emitter("spark", 8, 0, 0, 1)})}},
                                       {{"spark"}, {"smoke"}}, {}));
  }
  static inline std::string disc_;
  void SetUp() override {
    // The disc is booted before the base fixture's set-up, which would otherwise run without this
    // suite's files.
    zt_cd::boot_cd(disc_);
    effect_rig::EffectHeaps::SetUp();
  }
  // Particles of emitter i written so far (emitted ones have size 0.5).
  static u32 written(const RgParticleEffect *e, u32 i) {
    // Counts slots, not emissions: a slot filled twice counts once, and a particle whose life has
    // ended still counts while its size is set. Tests of emission therefore keep enough free
    // slots.
    u32 n = 0;
    for (u32 k = 0; k < e->m_aEmit[i].m_uNum; ++k) n += e->m_aEmit[i].m_pArray[k].m_fSize > 0.0f;
    return n;
  }
  static ZrgParticleDriver *driver() { return (ZrgParticleDriver *)InstanceOfZrgParticleDriver(); }
  // Display requests the effect makes now.
  static u32 drawn(RgParticleEffect *e) {
    // The driver's counter is shared, so it is cleared before the call to count this effect alone
    // and again afterwards to leave nothing pending.
    driver()->m_uReqDispNum = 0;
    RgParticleEffectDisp(e);
    const u32 n = driver()->m_uReqDispNum;
    driver()->m_uReqDispNum = 0;
    return n;
  }
};

TEST_F(RgParticleEffectTest, TotalsUpTo4096AreSilentAndLargerOnesToldButMade) {
  static const struct {
    u32 a, b;
    // Whether the total is reported. The limit is not enforced: 2048 + 2049 gives 4097, one over,
    // and the effect is still made in full.
    bool told;
  } cases[] = {{2048, 2048, false}, {2048, 2049, true}, {0, 0, false}};
  for (const auto &c : cases) {
    rg_report_reset_for_tests();
    const RgParticleEffectEssence ess[2] = {emitter("spark", c.a, 0, 0, 1), emitter("smoke", c.b, 0, 0, 1)};
    RgParticleEffect *e = CreateRgParticleEffect(ess, 2);
    ASSERT_NE(e, nullptr) << c.a + c.b;
    EXPECT_EQ(rg_report_count(), c.told ? 1 : 0) << c.a + c.b;
    if (c.told) {
      EXPECT_STREQ(rg_report_last(), "too many particle total (4097)");
    }
    EXPECT_EQ(e->m_uTotal, c.a + c.b);
    // A total of 0 is a valid effect without an array.
    EXPECT_EQ(e->m_pArray != nullptr, c.a + c.b > 0);
    // All emitters share one array, the second starting a elements in, after the first one's
    // share.
    EXPECT_EQ(e->m_aEmit[1].m_pArray, c.a + c.b ? e->m_pArray + c.a : nullptr) << "sliced in order";
    DisposeRgParticleEffect(e);
  }
}

TEST_F(RgParticleEffectTest, EmissionAtSixtyFramesOneTable) {
  static const struct {
    const char *what;
    // Particles a second and seconds of emission. A rate of 0 means a single burst of all slots.
    f32 rate, duration;
    // At rate 10 a particle falls due every sixth frame, ten in the second. At rate 120 two are
    // due in each frame, and 0.1 s covers six frames.
    std::vector<int> frames;  // frames (from 1) that emitted, and how many
    std::vector<u32> counts;
  } cases[] = {
      {"burst", 0, 0, {1}, {32}},
      {"rate 10 for 1 s", 10, 1, {6, 12, 18, 24, 30, 36, 42, 48, 54, 60}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"rate 10 for no time", 10, 0, {}, {}},
      {"rate 120 for 0.1 s", 120, 0.1f, {1, 2, 3, 4, 5, 6}, {2, 2, 2, 2, 2, 2}},
  };
  for (const auto &c : cases) {
    // The 32 slots are enough for the largest count in the table, and the life of 5 s outlasts the
    // 90 frames, which take 1.5 s.
    const RgParticleEffectEssence ess = emitter("spark", 32, c.rate, c.duration, 5);
    RgParticleEffect *e = CreateRgParticleEffect(&ess, 1);
    ASSERT_NE(e, nullptr);
    std::vector<int> frames;
    std::vector<u32> counts;
    u32 before = 0;
    for (int f = 1; f <= 90; ++f) {
      RgParticleEffectPassTime(e, kFrame);
      const u32 now = written(e, 0);
      // Only frames that added something are noted, so emission at a wrong time shows as well as a
      // wrong amount.
      if (now != before) frames.push_back(f), counts.push_back(now - before);
      before = now;
    }
    EXPECT_EQ(frames, c.frames) << c.what;
    EXPECT_EQ(counts, c.counts) << c.what;
    DisposeRgParticleEffect(e);
  }
}

TEST_F(RgParticleEffectTest, AliveWhileEveryEmitterLives) {
  // The lives are 1 s and 5 s, so the shorter emitter alone has to decide the result.
  const RgParticleEffectEssence ess[2] = {emitter("spark", 4, 0, 0, 1), emitter("smoke", 4, 0, 0, 5)};
  RgParticleEffect *e = CreateRgParticleEffect(ess, 2);
  ASSERT_NE(e, nullptr);
  for (int f = 0; f < 59; ++f) RgParticleEffectPassTime(e, kFrame);
  EXPECT_EQ(RgParticleEffectIsAlive(e), 1) << "0.98 s";
  // Two passes, the 60th and the 61st, so the time is past 1 s even if rounding leaves the 60th
  // just short.
  RgParticleEffectPassTime(e, kFrame);
  RgParticleEffectPassTime(e, kFrame);
  EXPECT_EQ(RgParticleEffectIsAlive(e), 0) << "past 1 s the short emitter is out";
  DisposeRgParticleEffect(e);
  // With no emitter there is none that could have ended, so the effect counts as alive.
  RgParticleEffect *none = CreateRgParticleEffect(ess, 0);
  EXPECT_EQ(RgParticleEffectIsAlive(none), 1) << "no emitter";
  DisposeRgParticleEffect(none);
}

TEST_F(RgParticleEffectTest, StopAliveLetsParticlesRunThenNothingIsDrawn) {
  // Emission and life of 10 s run far beyond the test, so only the stop can end them. Ten frames
  // at rate 30 fill about 5 of the 16 slots, which leaves room for unwanted emission to show.
  const RgParticleEffectEssence ess = emitter("spark", 16, 30, 10, 10);
  RgParticleEffect *e = CreateRgParticleEffect(&ess, 1);
  ASSERT_NE(e, nullptr);
  for (int f = 0; f < 10; ++f) RgParticleEffectPassTime(e, kFrame);
  const u32 emitted = written(e, 0);
  EXPECT_GT(emitted, 0u);
  EXPECT_EQ(drawn(e), 1u);
  RgParticleEffectStopAlive(e, 0.5f);
  int drawn_frames = 0;
  for (int f = 0; f < 60; ++f) {
    RgParticleEffectPassTime(e, kFrame);
    drawn_frames += (int)drawn(e);
  }
  EXPECT_EQ(written(e, 0), emitted) << "no more emission";
  // Half a second is 30 frames. Time passes before each draw, so the 30th frame has already
  // reached the end and 29 are drawn.
  EXPECT_EQ(drawn_frames, 29) << "drawn while the half second lasts, then not";
  EXPECT_EQ(RgParticleEffectIsAlive(e), 0);
  DisposeRgParticleEffect(e);
}

TEST_F(RgParticleEffectTest, ParticlesSpreadOverThePathAndTakeTheInertia) {
  // At rate 60 a pass of 1/30 s emits two particles, so slots 0 and 1 belong to the first pass and
  // 2 and 3 to the second.
  const RgParticleEffectEssence ess = emitter("spark", 8, 60, 10, 10);
  RgParticleEffect *e = CreateRgParticleEffect(&ess, 1);
  ASSERT_NE(e, nullptr);
  ZrgMatrix m;
  ZrgUnitMatrix(&m);
  RgParticleEffectPassTime(e, 1.0f / 30);  // two at the origin
  m.m[3][0] = 10.0f;
  // The placement moves from x 0 to x 10 between the passes, and the second pass spreads its two
  // particles over that path, at 5 and 10.
  RgParticleEffectSetShootLocal(e, &m);
  const ZrgVector inertia = {0, 3, 0, 0};
  RgParticleEffectSetShootInertia(e, &inertia);
  RgParticleEffectPassTime(e, 1.0f / 30);
  const ZrgParticle *p = e->m_aEmit[0].m_pArray;
  EXPECT_FLOAT_EQ(p[0].m_afPos[0], 0.0f);
  EXPECT_FLOAT_EQ(p[1].m_afPos[0], 0.0f);
  // Emitted in the second pass, then moved one step by the inertia.
  EXPECT_NEAR(p[2].m_afPos[0], 5.0f, 1e-5) << "half way back along the path";
  EXPECT_NEAR(p[3].m_afPos[0], 10.0f, 1e-5);
  // The inertia becomes the velocity of new particles: 3 a second for 1/30 s gives the height of
  // 0.1 checked next.
  EXPECT_NEAR(p[3].m_afVel[1], 3.0f, 1e-5);
  EXPECT_NEAR(p[3].m_afPos[1], 0.1f, 1e-4);
  EXPECT_FLOAT_EQ(p[0].m_afVel[1], 0.0f) << "the old ones keep theirs";
  DisposeRgParticleEffect(e);
}

TEST_F(RgParticleEffectTest, RecordsStoreAndCheckOneTable) {
  RgParticleEffectEssence def;
  InitRgParticleEffectEssence(&def);
  EXPECT_EQ(def.m_uNum, 32u);
  EXPECT_FLOAT_EQ(def.m_fSpread, 2.0f * 3.14159265f);
  EXPECT_FLOAT_EQ(def.m_afUnused[2], 1.0f);
  u8 image[RG_PARTICLE_IMAGE_SIZE];
  // Filled with a value other than 0, so bytes the serializer leaves untouched are found by the
  // loop below.
  memset(image, 0xEE, sizeof image);
  RgParticleEffectEssenceSerialize(&def, image);
  for (u32 i = RG_PARTICLE_ESSENCE_SIZE; i < RG_PARTICLE_IMAGE_SIZE; ++i) ASSERT_EQ(image[i], 0) << i;
  const f32 nan = std::nanf("");
  static const struct {
    const char *what;
    // Place in the stored record where a bad value is written: 116 for the rate, 148 for the
    // duration, 152 for the life and 64 for the count. Offset 0 leaves the record as it was.
    u32 offset;
    f32 value;
    u32 count;
    // What must come out of reading the record. Unusable times and rates turn into 0, for instance
    // a life of NaN, although the default life is 5.
    f32 rate, duration, life;
  } cases[] = {
      {"as stored", 0, 0, 32, 0, 0, 5},
      {"NaN rate", 116, nan, 32, 0, 0, 5},
      {"negative rate", 116, -4, 32, 0, 0, 5},
      {"NaN duration", 148, nan, 32, 0, 0, 5},
      {"negative duration", 148, -1, 32, 0, 0, 5},
      {"NaN life", 152, nan, 32, 0, 0, 0},
      {"endless count", 64, 0, 0, 0, 0, 5},
  };
  for (const auto &c : cases) {
    rg_report_reset_for_tests();
    u8 rec[RG_PARTICLE_IMAGE_SIZE];
    RgParticleEffectEssenceSerialize(&def, rec);
    // The count is an integer and cannot go through the float column, so it is patched separately.
    if (c.offset == 64) {
      const u32 huge = 0x10000000u;
      memcpy(rec + 64, &huge, 4);
    } else if (c.offset) {
      memcpy(rec + c.offset, &c.value, 4);
    }
    RgParticleEffectEssence e;
    RgParticleEffectEssenceResume(&e, rec);
    EXPECT_EQ(e.m_uNum, c.count) << c.what;
    // Compared exactly; a NaN that slipped through would fail here because it equals nothing.
    EXPECT_EQ(e.m_fShotRate, c.rate) << c.what;
    EXPECT_EQ(e.m_fDuration, c.duration) << c.what;
    EXPECT_EQ(e.m_fLife, c.life) << c.what;
    // Bad floats are replaced silently, and only the endless count is reported.
    EXPECT_EQ(rg_report_count(), c.offset == 64 ? 1 : 0) << c.what;
  }
  u8 rec[RG_PARTICLE_IMAGE_SIZE];
  RgParticleEffectEssence named = def;
  memset(named.m_szTexName, 'a', sizeof named.m_szTexName);  // no terminator at all
  RgParticleEffectEssenceSerialize(&named, rec);
  RgParticleEffectEssence e;
  // Reading the record has to end the name itself, or the string built below would run on past the
  // field.
  RgParticleEffectEssenceResume(&e, rec);
  EXPECT_EQ(std::string(e.m_szTexName), std::string(31, 'a')) << "cut to 31 characters";
}

TEST_F(RgParticleEffectTest, AFifthEmitterAndAMissingPictureAreTold) {
  // Two things are wrong at once: the second emitter's picture does not exist, and there is one
  // emitter too many.
  const RgParticleEffectEssence ess[5] = {emitter("spark", 2, 0, 0, 1), emitter("nope", 2, 0, 0, 1),
                                          emitter("spark", 2, 0, 0, 1), emitter("spark", 2, 0, 0, 1),
                                          emitter("spark", 2, 0, 0, 1)};
  RgParticleEffect *e = CreateRgParticleEffect(ess, 5);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_uEssNum, 4u);
  // Four emitters of two particles each. The one without a picture still takes its share.
  EXPECT_EQ(e->m_uTotal, 8u) << "the fifth left out";
  // One report for the fifth emitter and one for the missing picture.
  EXPECT_EQ(rg_report_count(), 2);
  EXPECT_EQ(e->m_aEmit[1].m_pPic, nullptr);
  EXPECT_NE(e->m_aEmit[0].m_pPic, nullptr);
  RgParticleEffectPassTime(e, kFrame);
  EXPECT_EQ(drawn(e), 3u) << "the emitter without its picture is never drawn";
  DisposeRgParticleEffect(e);
  // A null array with a count of 1 is refused, so there is nothing to dispose of.
  EXPECT_EQ(CreateRgParticleEffect(nullptr, 1), nullptr);
  EXPECT_STREQ(rg_report_last(), "aEss != NIL");
}

TEST_F(RgParticleEffectTest, ControlTimesStartStopAndEnd) {
  // Rate, duration and life would keep the effect busy far beyond the 30 passes, so the control
  // times alone shape the result. The 32 slots leave room for what is emitted.
  const RgParticleEffectEssence ess = emitter("spark", 32, 60, 10, 10);
  RgParticleEffect *e = CreateRgParticleEffect(&ess, 1);
  ASSERT_NE(e, nullptr);
  RgParticleEffectControlData c;
  InitRgParticleEffectControlData(&c);
  EXPECT_EQ(c.m_fStartDelay, -1.0f);
  // Between frame ends, so no sum of frame times lands on one.
  c.m_fStartDelay = 0.05f;
  // Passes end at multiples of 1/30 s. The second, at 0.067, is the first beyond 0.05; the fourth,
  // at 0.133, is the last before 0.15; the tenth, at 0.333, is the last before 0.35. That gives
  // passes 2 to 4 for emission and 2 to 10 for activity.
  c.m_fShootTime = 0.15f;
  c.m_fAliveTime = 0.35f;
  RgParticleEffectSetControlData(e, &c);
  // Starts switched off, so it is the start delay that has to switch it on.
  RgParticleEffectSetActive(e, 0);
  std::vector<int> active, grew;
  u32 before = 0;
  for (int f = 1; f <= 30; ++f) {
    RgParticleEffectPassTime(e, 1.0f / 30);
    active.push_back(RgParticleEffectIsActive(e));
    grew.push_back(written(e, 0) > before);
    before = written(e, 0);
  }
  const std::vector<int> want_active = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<int> want_grew = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(active, want_active) << "active from 0.05 s, ended for good at 0.35 s";
  EXPECT_EQ(grew, want_grew) << "emitting until 0.15 s";
  EXPECT_EQ(RgParticleEffectIsAlive(e), 0);
  // Switching on by hand works only while the effect has not ended.
  RgParticleEffectSetActive(e, 1);
  EXPECT_EQ(RgParticleEffectIsActive(e), 0) << "ended stays ended";
  DisposeRgParticleEffect(e);
}

TEST_F(RgParticleEffectTest, LoopingEmittersBurstAgain) {
  const RgParticleEffectEssence base = emitter("spark", 4, 0, 0, 0.1f);
  RgParticleEffectEssence ess = base;
  // A stored value other than 0 or 1, to show that it becomes a plain flag of 1.
  ess.m_uLoop = 7;
  RgParticleEffect *e = CreateRgParticleEffect(&ess, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_aEmit[0].m_bLoop, 1);
  RgParticleEffectPassTime(e, 1.0f / 30);
  // Sizes are cleared by hand because written() counts used slots; only a second burst can bring
  // the count back to 4.
  for (ZrgParticle *p = e->m_aEmit[0].m_pArray; p < e->m_aEmit[0].m_pArray + 4; ++p) p->m_fSize = 0;
  // With the first pass this makes 4/30 s, or 0.133, past the life of 0.1 s.
  for (int f = 0; f < 3; ++f) RgParticleEffectPassTime(e, 1.0f / 30);
  EXPECT_EQ(written(e, 0), 4u) << "a new burst once the life ran out";
  EXPECT_EQ(RgParticleEffectIsAlive(e), 1);
  DisposeRgParticleEffect(e);
}

TEST_F(RgParticleEffectTest, TheEffectCharacterDrawsAndFreesItself) {
  RgCharMgr *m = InstanceOfRgCharMgr();
  const RgParticleEffectEssence ess = emitter("spark", 4, 0, 0, 0.2f);
  RgParticleEffect *e = CreateRgParticleEffect(&ess, 1);
  // The same pointer comes back, and the character now owns the effect. The test must not dispose
  // of it, since the character frees it at the end.
  ASSERT_EQ(CreateRgParticleEffectChar(e), e);
  ASSERT_EQ(m->m_nCharTblSiz, 1);
  EXPECT_EQ(RgCharGetType(m->m_apChar[0]), 4);
  RgCharMgrPassTime(m, 1.0f / 30);
  driver()->m_uReqDispNum = 0;
  RgCharMgrDisp(m);
  EXPECT_EQ(driver()->m_uReqDispNum, 1u);
  driver()->m_uReqDispNum = 0;
  // Begins at 1 for the pass already made above, so the variable equals the number of passes in
  // total.
  int frames = 1;
  // The limit of 20 ends the loop should the character never leave the table.
  for (; m->m_nCharTblSiz && frames < 20; ++frames) {
    RgCharMgrPassTime(m, 1.0f / 30);
    RgCharMgrGC(m);
  }
  // Six passes of 1/30 s add up to the 0.2 s of life, and after the seventh the character has left
  // the table.
  EXPECT_EQ(frames, 7) << "gone once its 0.2 s ran out";
  EXPECT_EQ(CreateRgParticleEffectChar(nullptr), nullptr);
  EXPECT_STREQ(rg_report_last(), "pEff != NIL");
}

}  // namespace
