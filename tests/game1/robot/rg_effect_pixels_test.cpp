// A robot's jets and a shot's textured line through the whole road to the
// screen: particle driver and painter, draw job, model renderer, software GS.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/render.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_robot_effect.h"
#include "game1/robot/rg_shot_effect.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_paint2d.h"
#include "game1/robot/zrg_particle.h"
#include "support/nml_pixels.h"
#include "support/ztx.h"
#include "tests/game1/robot/effect_rig.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Red is the low byte and blue the third, so green_at can demand that both are zero with the mask
// 0xFF00FF.
constexpr u32 kGreen = 0x00FF00;

// One 8-bit picture "pic" of 32 x 32 texels, every one `colour`.
std::string pixel_pack(u32 colour) {
  const u32 area = 0x3800 * 64;
  // Every texel is index 1, and palette entry 1 is the colour, so the whole picture is uniform and
  // it does not matter which texel a pixel samples.
  std::vector<u8> texels(128 * 64, 1);
  const std::string ztx = zt::ztx_file({zt::ztx_indexed(zt::ZTX_PSMT8, area, 0x3800, 2, 128, 64, texels),
                                        zt::ztx_palette(area, area + 0x20 * 64, {0, 0x80000000u | colour})});
  return zt::bxx_pack({{"pic", 8, 0, 0, 32, 32}}, ztx, 2, 64);
}

// Robot 0 with its jet nozzles (joints 16 and 17 of the game, engine
// accessories 17 and 18) 3 to either side of its body.
std::vector<zt::ArcFile> files() {
  zt::RobotModel m;
  m.base = "data\\robo\\vx\\vx_01";
  m.joints = 4;
  // The two chains put joints 2 and 3 at x 3 and -3, which gives the distance of 6 that the jet
  // test measures before it draws anything.
  m.chains = {{{2}, {3, 0, 0}, {0, 0, 0}}, {{3}, {-3, 0, 0}, {0, 0, 0}}};
  m.accessories = {{17, 2}, {18, 3}};
  std::vector<zt::ArcFile> f = zt::robot_model_files(m);
  // The motion starts and ends on the same values, so the pose does not drift while time passes.
  const float still[3] = {0, 1, 0};
  f.push_back(zt::robot_file("vx01_all.fpk", zt::robot_motion_pack({zt::robot_body_motion(4, still, still)})));
  // One big still particle per nozzle, shot at once.
  RgParticleEffectEssence e = effect_rig::emitter("pic", 1, 0, 0, 5);
  e.m_afInit[0] = 2.0f;
  f.push_back(zt::robot_file("particle_effect.rpl", zt::nlnk_pack({{"jet.ptcl", zt::particle_entry({e})}})));
  f.push_back(zt::robot_file("effect.bxx", pixel_pack(kGreen)));
  // Nothing here draws a shot model, but the environment loads its three files together, so an
  // empty pack takes that place.
  f.push_back(zt::robot_file("shot.rbg", zt::nlnk_pack({})));
  return f;
}

class RgEffectPixels : public robot_rig::RobotActors {
 protected:
  static void SetUpTestSuite() {
    disc_ = zt_cd::disc_image(files());
  }
  void SetUp() override {
    // A fatal assertion in SetUp keeps the test body from running, so a renderer that cannot start
    // gives one failure and no null camera.
    ASSERT_TRUE(zt::nml_pixels_start());
    zt_cd::boot_cd(disc_);
    ASSERT_NE(cam = zt::nml_pixels_reset(), nullptr);
    RobotActors::SetUp();
    InstanceOfRgDebugFlags()->m_anFlag[2] = 0;  // no fog
    RgEffectEnv *env = InstanceOfRgEffectEnv();
    RgEffectEnvLoadData(env);
    ASSERT_NE(RgEffectEnvGetBxx(env), nullptr);
    RgBxxPic *pic = RgBxxGetPic(RgEffectEnvGetBxx(env), "pic");
    ASSERT_NE(pic, nullptr);
    // Must agree with the offset of 0x20 blocks given to ztx_palette in pixel_pack; change both
    // together.
    pic->m_uPalette = 0x20;  // the palette's block past the texture's
  }
  bool green_at(f32 x, f32 y, f32 z) {
    // Reads the pixel that the world point falls on through the camera, in the page just drawn.
    // Green may be dimmed down to 0x40, but any red or blue fails.
    const u32 rgb = zt::nml_pixel_at(cam, sRender.draw_page, x, y, z);
    return ((rgb >> 8) & 0xFF) >= 0x40 && (rgb & 0xFF00FF) == 0;
  }
  sCamera *cam = nullptr;
};

TEST_F(RgEffectPixels, BothJetsAreDrawnAtTheirNozzles) {
  ZrgActorEssence ess;
  InitZrgActorEssence(&ess, 0);
  ZrgActor *a = CreateZrgActor(&ess);
  ASSERT_NE(a, nullptr);
  ZrgMatrix local;
  ZrgUnitMatrix(&local);
  local.m[0][0] = -1, local.m[2][2] = -1;  // no turn: model +x is world +x
  ZrgActorSetLocal(a, &local);
  ZrgActorSetMotion(a, 0);
  ZrgActorPassTime(a, 1.0f / 30);
  // The points to look at are read from the joints instead of being written down, so they follow
  // the model if its rig changes.
  ZrgMatrix n16, n17;
  ASSERT_EQ(ZrgActorGetJointLocal(a, 16, &n16), 1);
  ASSERT_EQ(ZrgActorGetJointLocal(a, 17, &n17), 1);
  EXPECT_NEAR(n16.m[3][0] - n17.m[3][0], 6.0f, 1e-4) << "3 to either side";
  RgRobotEffect *fx = CreateRgRobotEffect();
  RgRobotEffectSetActor(fx, a);
  RgRobotEffectSetJetPtclName(fx, "jet.ptcl");
  RgRobotEffectStartJet(fx, 1.0f);
  // Each call feeds the next: time shoots the particles, Disp hands them to the driver, the driver
  // makes draw work, the draw job runs it, and the step produces the picture. Leaving one out
  // gives an empty screen.
  RgRobotEffectPassTime(fx, 1.0f / 30);
  RgRobotEffectDisp(fx);
  ZrgParticleDriverDisp(InstanceOfZrgParticleDriver());
  RgDrawJob(InstanceOfRgDraw());
  zt::nml_pixels_step();
  for (const ZrgMatrix *n : {&n16, &n17})
    EXPECT_TRUE(green_at(n->m[3][0], n->m[3][1], n->m[3][2])) << "a jet at x " << n->m[3][0];
  // The middle lies 3 from each nozzle. Without these two dark points a picture that was green all
  // over would pass.
  EXPECT_FALSE(green_at(0, n16.m[3][1], n16.m[3][2])) << "nothing between them";
  EXPECT_FALSE(green_at(n16.m[3][0], n16.m[3][1] + 3, n16.m[3][2]));
  // The effect was given the actor to follow, so it goes first.
  DisposeRgRobotEffect(fx);
  DisposeZrgActor(a);
}

TEST_F(RgEffectPixels, AShotLineIsDrawnOverItsPath) {
  RgShotEffect *eff = CreateRgShotEffect();
  RgShotEffectSetTexLine(eff, "pic");
  RgShotEffectSetTexLineModelSize(eff, 1.0f, 0.5f);
  RgShotEffectSetTexLineModelColor(eff, 128, 128, 128, 128);
  // The line spans x -4 to 4. The samples at -3 and 3 lie 1 inside its ends, 6 lies 2 past the
  // end, and y 2 is well above its width.
  const ZrgVector from = {-4, 0, 0, 1}, to = {4, 0, 0, 1};
  RgShotEffectSetPos(eff, &from, &to);
  RgShotEffectDisp(eff);
  // The textured line goes through the 2D painter, so this flush takes the place that the particle
  // driver has in the jet test.
  ZrgPaint2DFlush(InstanceOfZrgPaint2D());
  RgDrawJob(InstanceOfRgDraw());
  zt::nml_pixels_step();
  for (f32 x : {-3.0f, 0.0f, 3.0f}) EXPECT_TRUE(green_at(x, 0, 0)) << "along the line at x " << x;
  EXPECT_FALSE(green_at(6, 0, 0)) << "past its end";
  EXPECT_FALSE(green_at(0, 2, 0)) << "above it";
  DisposeRgShotEffect(eff);
}

}  // namespace
