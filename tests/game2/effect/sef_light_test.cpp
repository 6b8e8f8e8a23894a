// The effects' light-set copies and fog override, and the field loop's
// refresh of the override from the game work area.
#include "game2/effect/sef_light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game2/effect/effect_rig.h"
#include "game2/effect/sef_engine.h"
#include "game2/field/game_work.h"

namespace {

// Compares bytes, so it is stricter than comparing floats: 0.0 and -0.0 would count as different.
bool same(const sLightSet &a, const sLightSet &b) { return memcmp(&a, &b, sizeof a) == 0; }

// Every vector holds its own index in y, so a partial or shifted copy cannot pass for the whole
// set.
sLightSet marked(f32 v) {
  sLightSet s;
  for (s32 i = 0; i < 24; ++i) s.v[i] = {v, (f32)i, -v, 1.0f};
  return s;
}

// Applying a set writes it to the active and the applied copy, while the default copy is filled
// again from the engine's own default.
TEST(EffectLights, ApplyingASetLeavesTheDefaultCopyTheEngines) {
  sLightSet engine;
  zglLightSetDefault(&engine);
  const sLightSet set = marked(3.0f);
  // Starting from nines shows that the default copy is rewritten by the call and was not simply
  // right beforehand.
  sefDefaultLightSet = marked(9.0f);
  sefLightSetsApply(&set);
  EXPECT_TRUE(same(sefActiveLightSet, set));
  EXPECT_TRUE(same(sefAppliedLightSet, set));
  EXPECT_TRUE(same(sefDefaultLightSet, engine));
  // If the engine's default equalled the test's set, the checks above could not tell the two
  // sources apart.
  EXPECT_FALSE(same(engine, set));
  EXPECT_EQ(sefLightSetActiveGet(), &sefActiveLightSet);
  EXPECT_EQ(sefLightSetDefaultGet(), &sefDefaultLightSet);

  sefLightSetsResetDefault();
  EXPECT_TRUE(same(sefActiveLightSet, engine));
  EXPECT_TRUE(same(sefAppliedLightSet, engine));
  EXPECT_TRUE(same(sefDefaultLightSet, engine));
}

// Either pointer alone raises the flag, and the half not given becomes 0, 0, 0, 1. The call with
// two nulls comes last, after a full override, so it also shows that old values are overwritten.
TEST(EffectLights, TheFogOverrideTakesWhatIsGivenAndTheNeutralRest) {
  // The fourth colour value is 7 and not the neutral 1, which shows that all four floats are
  // copied.
  const f32 d[4] = {10.0f, 200.0f, 0.5f, 2.0f}, c[4] = {64.0f, 32.0f, 16.0f, 7.0f};
  const f32 none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const struct {
    const f32 *distances, *colour;
    s32 flag;
  } cases[] = {{nullptr, c, 1}, {d, nullptr, 1}, {d, c, 1}, {nullptr, nullptr, 0}};
  for (const auto &k : cases) {
    EXPECT_EQ(sefSetFogOverride(k.distances, k.colour), k.flag);
    const SefFogOverride *f = sefGetFogOverrideBlock();
    EXPECT_EQ(f->flag, k.flag);
    EXPECT_EQ(memcmp(f->distances, k.distances ? k.distances : none, sizeof f->distances), 0);
    EXPECT_EQ(memcmp(f->colour, k.colour ? k.colour : none, sizeof f->colour), 0);
  }
}

class FieldFog : public zt::EffectLoads {
 protected:
  void SetUp() override {
    zt::EffectLoads::SetUp();
    // The default packs must be in place before the two init calls, which in turn come before a
    // test's first sefExecEffect.
    put("esp/cfdef.esp", zt::game2_default_pack());
    put("esp/default.esp", zt::game2_default_pack());
    sefInitEffect();
    sefInitEffectCf();
    memset(gameWork.fogDistance, 0, sizeof gameWork.fogDistance);
  }
  // The work area and the override are globals, so fog left in them would reach the tests that
  // follow.
  void TearDown() override {
    memset(gameWork.fogDistance, 0, sizeof gameWork.fogDistance);
    memset(gameWork.fogColour, 0, sizeof gameWork.fogColour);
    sefSetFogOverride(nullptr, nullptr);
    zt::EffectLoads::TearDown();
  }
};

// Both distances must differ from zero for the override to be on. NaN does differ from zero, so it
// counts as set; a check for greater than zero would turn that row off.
TEST_F(FieldFog, EachFrameSetsTheOverrideFromTheGameWorkOrClearsIt) {
  const f32 nan = std::nanf("");
  const struct {
    f32 near, far;
    s32 flag;
  } cases[] = {{30.0f, 300.0f, 1}, {30.0f, 0.0f, 0}, {0.0f, 300.0f, 0}, {nan, 300.0f, 1}, {0.0f, 0.0f, 0}};
  gameWork.fogColour[0] = 12.0f;
  gameWork.fogColour[2] = 34.0f;
  for (const auto &c : cases) {
    gameWork.fogDistance[0] = c.near;
    gameWork.fogDistance[1] = c.far;
    // The override is decided anew on each call, so the second row clears what the first one set.
    sefExecEffect();
    const SefFogOverride *f = sefGetFogOverrideBlock();
    EXPECT_EQ(f->flag, c.flag) << c.near << " " << c.far;
    if (c.flag) {
      // The far distance is compared and the near one is not, because NaN never equals itself and
      // would fail the fourth row.
      EXPECT_EQ(f->distances[1], c.far);
      EXPECT_EQ(f->colour[0], 12.0f);
      EXPECT_EQ(f->colour[2], 34.0f);
    } else {
      EXPECT_EQ(f->distances[3], 1.0f);
      EXPECT_EQ(f->colour[0], 0.0f);
    }
  }
  gameWork.fogDistance[0] = 30.0f;
  gameWork.fogDistance[1] = 300.0f;
  sefExecEffect();
  ASSERT_EQ(sefGetFogOverrideBlock()->flag, 1);
  // The work area still holds 30 and 300, so the cleared flag comes from this call and not from a
  // change of distances.
  sefInitEffectCf();
  EXPECT_EQ(sefGetFogOverrideBlock()->flag, 0) << "a mode switch clears it";
}

// Valid rows run from 0 to SEF_MAPPER_ROWS - 1; an index on either side gives null instead of an
// address outside the array.
TEST(EffectLights, TheDrawCounterRowsOfMappers) {
  EXPECT_EQ(sefEntryCountsEntryGet(0), sefEntryCounts[0]);
  EXPECT_EQ(sefEntryCountsEntryGet(SEF_MAPPER_ROWS - 1), sefEntryCounts[SEF_MAPPER_ROWS - 1]);
  EXPECT_EQ(sefEntryCountsEntryGet(SEF_MAPPER_ROWS), nullptr);
  EXPECT_EQ(sefEntryCountsEntryGet(-1), nullptr);
}

}  // namespace
