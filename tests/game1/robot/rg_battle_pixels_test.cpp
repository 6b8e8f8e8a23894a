// A round's picture through the whole road to the screen, with the battle's
// fog on as the game has it: the battle manager's frame, its camera behind
// the pad's robot, the draw job, the model renderer and the software GS.
#include <gtest/gtest.h>

#include <cmath>

#include "game1/actors/actor.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/robot/rg_battlemgr.h"
#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_player.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_body.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_paint2d.h"
#include "game1/robot/zrg_particle.h"
#include "support/nml_pixels.h"
#include "tests/game1/robot/battle_rig.h"

namespace {

constexpr f32 kFrame = 1.0f / 30.0f;
constexpr int kHandJoint = 80;  // the fixture robot's red quad

class RgBattlePixels : public robot_rig::BattleRig {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    BattleRig::SetUp();
    ASSERT_NE(zt::nml_pixels_reset(), nullptr);
  }
  void TearDown() override {
    if (mgr) DisposeRgBattleMgr(mgr);
    BattleRig::TearDown();
  }
  // One frame as the round and the engine's frame run it.
  void frame() {
    RgBattleMgrControl(mgr);
    RgBattleMgrPassTime(mgr, kFrame);
    RgBattleMgrDisp(mgr);
    ZrgPaint2DFlush(InstanceOfZrgPaint2D());
    ZrgParticleDriverDisp(InstanceOfZrgParticleDriver());
    zglCameraMove(zglStudioSelectGetActiveCamera(0));
    RgDrawJob(InstanceOfRgDraw());
    zt::nml_pixels_step();
  }
  // Robot i's hand in the world: its joint carried by the engine actor's
  // root.
  ZglVector hand(int i) const {
    const sActor *e = RgPlayerGetRobot(mgr->m_pList->m_apPlayer[i])->m_pBody->m_pActor->m_pZorvAct;
    const ZglMatrix &m = e->matrices[kHandJoint], &root = e->matrices[0];
    f32 p[3];
    for (int c = 0; c < 3; ++c)
      p[c] = m.m[3][0] * root.m[0][c] + m.m[3][1] * root.m[1][c] + m.m[3][2] * root.m[2][c] + root.m[3][c];
    return {p[0], p[1], p[2], 1.0f};
  }
  u32 pixel_at(const ZglVector &p) const {
    return zt::nml_pixel_at(zglStudioSelectGetActiveCamera(0), sRender.draw_page, p.x, p.y, p.z);
  }
  static u32 red(u32 rgb) { return rgb & 0xFF; }
  static bool reddish(u32 rgb) { return red(rgb) >= 0x40 && (rgb & 0xFFFF00) == 0; }
  RgBattleMgr *mgr = nullptr;
};

// The pad's robot stands 8 before the camera, the computer's across the
// stage; the fog (black, from 50 to 250 away) leaves the near one its own
// red and dims the far one.
TEST_F(RgBattlePixels, BothRobotsAreDrawnWhereTheBattleCameraLooksTheFarOneFogged) {
  ASSERT_NE(InstanceOfRgDebugFlags()->m_anFlag[2], 0) << "the battle's fog is on";
  mgr = CreateRgBattleMgr();
  RgBattleInit b = setup(1, "BG_TOWN");
  // The town's start places of the match flow, facing each other.
  b.m_aSide[0].m_vPos = {0, 1.5f, -80, 1};
  b.m_aSide[1].m_vPos = {0, 1.5f, 80, 1};
  b.m_aSide[0].m_vDir = {0, 0, 1, 0};
  b.m_aSide[1].m_vDir = {0, 0, -1, 0};
  ASSERT_EQ(RgBattleMgrInitBattle(mgr, &b), 1) << rg_report_last();
  for (int f = 0; f < 5; ++f) frame();
  const sCamera *cam = zglStudioSelectGetActiveCamera(0);
  const ZglVector near = hand(0), far = hand(1);
  const auto depth = [cam](const ZglVector &p) { return std::hypot(p.x - cam->position.x, p.z - cam->position.z); };
  EXPECT_LT(depth(near), 50.0f) << "the pad's robot before the fog";
  EXPECT_GT(depth(far), 80.0f) << "the computer's deep in it";
  const u32 n = pixel_at(near), f = pixel_at(far);
  EXPECT_TRUE(reddish(n) && red(n) >= 0xF0) << std::hex << n << ": the pad's robot in its own red";
  EXPECT_TRUE(reddish(f) && red(f) < 0xC0) << std::hex << f << ": the computer's, dimmed toward the fog's black";
  EXPECT_FALSE(reddish(pixel_at({(near.x + far.x) / 2, near.y, (near.z + far.z) / 2, 1}))) << "nothing between them";
}

}  // namespace
