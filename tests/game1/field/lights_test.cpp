// Area lights blended over four frames, the disc prompt's digits and its
// refusal of numbers that name no disc, and the studio light's reset.
#include "game1/field/lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/studio.h"
#include "game1/stage/undu.h"
#include "support/capture.h"
#include "support/collision_data.h"
#include "support/game_disc.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

// Checks that an actor's lights follow the area under it, that disc requests are accepted or
// refused properly, and that the studio light and cameras return to their defaults. The light
// tests build ground results by hand and call GameIdLightSet once per simulated frame, since the
// actor itself carries the current area, the blend count and the blended lights from call to call.
// One test instead walks two actors over a real collision block to compare two ways of finding the
// area. The disc and reset tests stand alone.
sUnduParam ground_with(u32 attr) {
  sUnduParam g;
  UnduParamInit(&g);
  g.height = 0.0f;
  g.attr[0] = attr;
  return g;
}
// Puts 3 in bits 13 and 14 and the id in the five bits below, so area(1) is 0x6100. Ids must stay
// below 32: area(32) would set bit 13, already set, and equal area(0).
u32 area(u32 id) { return (3u << 13) | (id << 8); }

// Every part depends on v, so a checked value tells which set it came from. Green stays zero.
sLightSet coloured(f32 v) {
  sLightSet s{};
  s.ambient = {v, v, v, 1.0f};
  for (int i = 0; i < 3; ++i) {
    s.parallel[i].colour = {v, 0.0f, v, 1.0f};
    s.parallel[i].direction = {0.0f, -v, 0.0f, 0.0f};
  }
  return s;
}

struct LightRig : ::testing::Test {
  void SetUp() override {
    GAME_initLight();
    // Copied after the reset, so it is the starting point that blends from or to the studio light
    // are measured against.
    studio = *zglStudioGetLight2();
    // Area ids count from 1 and the table from 0: area 1 reads GameIdLight[0], area 2 reads
    // GameIdLight[1].
    GameIdLight[0] = coloured(0.2f);
    GameIdLight[1] = coloured(0.8f);
    memset(&a, 0, sizeof a);
  }
  alignas(16) sActor a;
  sLightSet studio;
};

TEST_F(LightRig, EnteringAnAreaBlendsFromTheStudioLightOverFourFramesThenHolds) {
  sUnduParam in1 = ground_with(area(1));
  EXPECT_EQ(GameIdLightSet(&a, &in1), 1);
  EXPECT_TRUE(a.flags & ACT_F_OWN_LIGHTS);
  EXPECT_EQ(a.light_area, 1);
  EXPECT_EQ(a.light_blend, 3);
  // First step t = 1/4 from the studio ambient toward 0.2.
  EXPECT_NEAR(a.lights.ambient.x, studio.ambient.x + (0.2f - studio.ambient.x) * 0.25f, 1e-6);
  EXPECT_EQ(a.lights.parallel[0].direction.y, -0.2f) << "directions are taken at once";
  // With the first call these make four, bringing light_blend from 3 down to 0.
  for (int f = 0; f < 3; ++f) GameIdLightSet(&a, &in1);
  EXPECT_EQ(a.light_blend, 0);
  EXPECT_NEAR(a.lights.ambient.x, 0.2f, 1e-6) << "after four frames the light is the area's";
  EXPECT_NEAR(a.lights.parallel[2].colour.z, 0.2f, 1e-6);
  // Spoils the finished light so that the next call must write it again; a call that did nothing
  // would leave 0.5.
  a.lights.ambient.x = 0.5f;
  GameIdLightSet(&a, &in1);
  EXPECT_EQ(a.lights.ambient.x, 0.2f) << "staying copies the set without blending";
}

TEST_F(LightRig, AnotherAreaBlendsAgainAndLeavingAllAreasBlendsBackToTheStudio) {
  // 0x1F00 holds id 31 but lacks the 3 in the bits above it, so it counts as outside every area.
  sUnduParam in1 = ground_with(area(1)), in2 = ground_with(area(2)), out = ground_with(0x1F00);
  for (int f = 0; f < 4; ++f) GameIdLightSet(&a, &in1);
  GameIdLightSet(&a, &in2);
  EXPECT_EQ(a.light_area, 2);
  // A quarter of the way from 0.2 to 0.8 is 0.35: the new blend starts from the light of the area
  // just left.
  EXPECT_NEAR(a.lights.ambient.x, 0.2f + 0.6f * 0.25f, 1e-6);
  for (int f = 0; f < 3; ++f) GameIdLightSet(&a, &in2);
  EXPECT_NEAR(a.lights.ambient.x, 0.8f, 1e-6);
  // Leaving also takes four calls that return 1. Only the fifth, with the blend used up, returns
  // 0.
  for (int f = 0; f < 4; ++f) EXPECT_EQ(GameIdLightSet(&a, &out), 1);
  EXPECT_EQ(a.light_area, 0);
  EXPECT_NEAR(a.lights.ambient.x, studio.ambient.x, 1e-6);
  EXPECT_EQ(GameIdLightSet(&a, &out), 0) << "outside with no blend left: nothing to do";
}

TEST_F(LightRig, AreaIdsPastSixteenAndNoGroundLightNothing) {
  struct Case {
    u32 attr;
    f32 height;
  };
  // The valid id 1 appears twice, once with no ground under the actor and once with 2 in place of
  // 3 above the id, so each condition is seen to refuse by itself.
  static const Case cases[] = {{area(17), 0.0f}, {area(31), 0.0f}, {area(0), 0.0f}, {area(1), UNDU_NO_GROUND},
                               {(2u << 13) | (1u << 8), 0.0f}};
  for (const Case &c : cases) {
    memset(&a, 0, sizeof a);
    sUnduParam g = ground_with(c.attr);
    g.height = c.height;
    EXPECT_EQ(GameIdLightSet(&a, &g), 0) << std::hex << c.attr;
    EXPECT_EQ(a.light_area, 0);
    EXPECT_FALSE(a.flags & ACT_F_OWN_LIGHTS);
  }
}

TEST_F(LightRig, TheAreaFoundWithoutAGroundIsTheFullScansAlongAWalk) {
  // The light mesh (mesh group 6): areas 1 and 2 side by side, a bridge of
  // area 1 over area 2's half and a strip of area 17.
  zt::ColMesh light;
  light.attributes = {{{area(1), 0}}, {{area(2), 0}}, {{area(17), 0}}};
  zt::add_flat(light, -4, -4, 1, 4, 8, 0.0f, 0);
  zt::add_flat(light, 0, -4, 1, 4, 8, 0.0f, 1);
  zt::add_flat(light, 1, -1, 0.5f, 4, 2, 3.0f, 0);
  zt::add_flat(light, -4, 4, 1, 8, 1, 0.0f, 2);
  zt::CollisionData d;
  d.ground = {light};
  // The light mesh is last of seven groups, index 6; the reference scan fetches it through 0x306.
  d.mesh_groups = {{light}, {}, {}, {}, {}, {}, {light}};
  zt::ColBuffer block(zt::collision_block(d));
  ASSERT_TRUE(undu_init_sized(block.data(), block.size()));
  alignas(16) sActor b;
  memset(&b, 0, sizeof b);
  int areas[3] = {};
  for (int f = 0; f < 480; ++f) {
    // A loop through every area and off the mesh, then a line under the bridge.
    const f32 t = (f32)f * 0.0314159f;
    // Frames 0 to 399 make two loops of 200 frames, reaching x = 4.5, past the mesh edge at 4. The
    // last 80 run along z = -0.5 from x = -4 to 3.9, passing below the bridge, which spans x 1 to
    // 3 at height 3.
    a.position = b.position = {4.5f * cosf(t), 0.5f, 4.6f * sinf(t) + 0.3f * sinf(7 * t), 1};
    if (f >= 400) a.position = b.position = {-4.0f + 0.1f * (f32)(f - 400), 0.5f, -0.5f, 1};
    sUnduParam full;
    UnduParamInit(&full);
    full.mesh = (const UnduMesh *)UnduDataGetHeader(0x306, UNDU_ENTRY);
    full.tolerance = 1.5845753e29f;
    full.flags = UNDU_BELOW_ONLY | UNDU_BAND;
    ZglVector at = b.position;
    // Buckets are off only for the reference scan. They must be back on before GameIdLightSet runs
    // for actor a, or both sides would use the same search.
    undu_buckets_for_tests(false);  // the whole table tried
    UnduCheck(&at, nullptr, &full);
    undu_buckets_for_tests(true);
    // Both actors advance one blend step here, so a single differing area would also show up in
    // the lights of later frames.
    ASSERT_EQ(GameIdLightSet(&a, nullptr), GameIdLightSet(&b, &full)) << f;
    ASSERT_EQ(a.light_area, b.light_area) << f;
    ASSERT_EQ(a.light_blend, b.light_blend) << f;
    ASSERT_EQ(memcmp(&a.lights, &b.lights, sizeof a.lights), 0) << f;
    ++areas[a.light_area];
  }
  // Drops the collision data while its local buffer still exists.
  UnduInit(nullptr);
  EXPECT_GT(areas[0], 40) << "off the mesh and on the strip of area 17";
  EXPECT_GT(areas[1], 40);
  EXPECT_GT(areas[2], 40);
}

TEST(DiskPrompt, ReplaceSetsEveryFullWidthDigitAndLeavesOtherCharacters) {
  // The third character shares its first byte with the digits, and the last shares its second byte
  // with the digit written, so a test of one byte alone would change too much.
  char text[] = "\xa3\xb1-\xa3\xb9\xa3\xc1\xa4\xb3";
  replace(text, 3);
  EXPECT_STREQ(text, "\xa3\xb3-\xa3\xb3\xa3\xc1\xa4\xb3") << "full-width letters and kana stay";
}

TEST(DiskPrompt, NumbersThatNameNoDiscAreRefusedAtOnce) {
  // 127 is what the drive check answers for a dual-layer disc, yet as a requested number it is
  // refused like the rest.
  for (s32 d : {0, 4, -1, 127}) EXPECT_EQ(GameDiskChange(d), -1) << d;
}

// A drive that needs no check (a dual-layer disc answers 127) gives 0 at
// once: the log line only, no prompt, no question to the drive.
TEST(DiskPrompt, ADriveThatNeedsNoCheckReturnsAtOnce) {
  zt::GameDisc d;
  d.archives = {{"ZORVANEL.00", {{"in00.bin", "zero"}}}, {"ZORVANEL.10", {{"ten.bin", "ten"}}}};
  d.layer1_archives = {{"ZORVANEL.20", {{"twenty.bin", "twenty"}}}};
  const zt::DualLayerImage dual = zt::game_disc_dual_image(d);
  zt_cd::boot_cd(dual.path);
  ASSERT_EQ(zglCdDiskCheck(), 127);
  GameDiskChangeT10K = 0;
  // Capturing starts after the boot, so the exact comparison sees only what GameDiskChange prints.
  zt::StdoutCapture out;
  zt::StderrCapture err;
  EXPECT_EQ(GameDiskChange(2), 0);
  EXPECT_EQ(out.take(), "GameDiskChange:2 0\n");
  EXPECT_EQ(err.take().find("asking for disc"), std::string::npos);
  zt_cd::leave_cd();
}

TEST(StudioReset, InitLightPutsTheStudioLightBackToTheDefault) {
  sLightSet want;
  // The two sets are filled with different bytes, so a field that either reset failed to write
  // would not match. Comparing field by field leaves out bytes that belong to neither colour nor
  // direction.
  memset(&want, 0x5A, sizeof want);
  zglLightSetDefault(&want);
  sLightSet *studio = zglStudioGetLight2();
  ASSERT_NE(studio, nullptr);
  memset(studio, 0x33, sizeof *studio);
  GAME_initLight();
  EXPECT_EQ(memcmp(&studio->ambient, &want.ambient, sizeof want.ambient), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(memcmp(&studio->parallel[i].colour, &want.parallel[i].colour, sizeof(ZglVector)), 0) << i;
    EXPECT_EQ(memcmp(&studio->parallel[i].direction, &want.parallel[i].direction, sizeof(ZglVector)), 0) << i;
  }
}

TEST(StudioReset, InitCameraResetsTheScriptCameraAndSwitchesOffCamerasOneToThree) {
  // All four cameras start active and the script camera holds junk, so each expected value must
  // have been written by the reset, except camera 0's active flag, which has to survive it.
  for (int i = 0; i < 4; ++i) zglStudioGetCamera2(i)->active = 1;
  zglStudioGetCamera2(0)->mode = 4;
  memset(&GameScriptCamera, 0x5A, sizeof GameScriptCamera);
  GAME_initCamera();
  const sGameScriptCamera &sc = GameScriptCamera;
  EXPECT_EQ(sc.distance[0], 2.0f);
  EXPECT_EQ(sc.distance[1], 4.0f);
  EXPECT_EQ(sc.frames[0], 20);
  EXPECT_EQ(sc.frames[1], 20);
  EXPECT_EQ(sc.factor, 1.4f);
  for (s32 v : sc.param) EXPECT_EQ(v, 0);
  EXPECT_EQ(sc.target[0], &actor[0]) << "the actor table's start";
  EXPECT_EQ(sc.target[1], &actor[0]);
  EXPECT_EQ(zglStudioGetCamera2(0)->mode, 1);
  EXPECT_EQ(zglStudioGetCamera2(0)->active, 1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(zglStudioGetCamera2(i)->active, 0) << i;
}

}  // namespace
