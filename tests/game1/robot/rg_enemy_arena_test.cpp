// The CPU opponent driving a real robot on the arena: its commands run
// through the robot's statuses and physics, frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "game1/robot/rg_enemy.h"
#include "game1/robot/rg_geom_ball.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

constexpr f32 kPi = 3.1415927f;

// The contact callback passes the ground's normal on to the robot that owns the body; it shows up
// in that robot's queue as a HIT_BG command.
void land(RgGeom *g, RgGeomColiInfo *info) { RgRobotHitBG((RgRobot *)RgGeomGetParent(g), &info->m_vNormal); }

class RgEnemyArenaTest : public robot_rig::RobotArena {
 protected:
  void SetUp() override {
    RobotArena::SetUp();
    // The robots start 55 apart on both axes, about 77.8 in a straight line. That puts the enemy
    // at a bearing of pi/4, outside the pi/8 the turning test asks for.
    cpu_robot = add_robot(0, -30, 1.5f, -30, land);
    foe = add_robot(1, 25, 1.5f, 25, land);
    // Eyes on each other: with nothing between them, each sees its target.
    for (int i = 0; i < 2; ++i) {
      RgRobotSetEyeGeom(robots_[i], CreateRgGeomBall(0.5f, 1.0f));
      RgRobotSetTarget(robots_[i], &RgRobotGetGeom(robots_[1 - i])->m_inBall.m_inPoint.m_inGeom);
    }
    // The CPU draws random durations, so a fixed seed keeps each run the same.
    zrg_rand_seed(4242);
    control = CreateRgEnemyControl(cpu_robot, foe, 0);
    ASSERT_NE(control, nullptr);
  }
  void TearDown() override {
    // The control refers to both robots, so it goes before the base takes them down.
    DisposeRgRobotControl(control);
    RobotArena::TearDown();
  }
  // The CPU's job, then the battle frame.
  void step() {
    // The job only queues commands and the frame consumes them, so this order lets a decision act
    // in the same step.
    RgRobotControlJob(control);
    frame();
  }
  static ZrgVector pos(RgRobot *r) { return RgRobotGetGeom(r)->m_inBall.m_inPoint.m_vPos; }
  f32 distance() const {
    const ZrgVector a = pos(cpu_robot), b = pos(foe);
    return std::hypot(b.x - a.x, b.z - a.z);
  }
  f32 facing_error() const {
    const ZrgVector a = pos(cpu_robot), b = pos(foe);
    // Bearings count from +Z toward +X, hence atan2(x, z). The difference is then wrapped: a
    // bearing of 3.0 against a heading of -3.0 gives 6.0, which becomes -0.28.
    f32 d = std::atan2(b.x - a.x, b.z - a.z) - RgGeomRobotGetRotate(RgRobotGetGeom(cpu_robot));
    while (d > kPi) d -= 2 * kPi;
    while (d < -kPi) d += 2 * kPi;
    return std::fabs(d);
  }
  RgRobot *cpu_robot = nullptr;
  RgRobot *foe = nullptr;
  RgRobotControl *control = nullptr;
};

TEST_F(RgEnemyArenaTest, TheCpuTurnsTowardAStandingEnemyAndClosesIn) {
  const f32 start = distance();
  ASSERT_GT(facing_error(), kPi / 8) << "the enemy starts off to the side";
  f32 best_error = facing_error();
  for (int i = 0; i < 150; ++i) {
    step();
    // The smallest error is kept because the CPU may turn away again later; the test asks only
    // that it faced the enemy at some point.
    best_error = std::min(best_error, facing_error());
  }
  EXPECT_TRUE(RgRobotGetStatusFlags(cpu_robot) & 0x1) << "it sees its target";
  EXPECT_LT(best_error, kPi / 8) << "it turned toward the enemy";
  EXPECT_LT(distance(), start - 10.0f) << "and came closer";
  EXPECT_GT(distance(), 3.0f - 1e-3f) << "bodies never pass through each other";
}

TEST_F(RgEnemyArenaTest, OnceTheEnemyIsDeadTheCpuRobotComesToRest) {
  // These steps get the robot moving first, so that finding it at rest later means something.
  for (int i = 0; i < 30; ++i) step();
  foe->m_pBody->m_fLife = 0.0f;
  for (int i = 0; i < 90; ++i) {
    // The job and the frame are called apart here, not through step(), because the queue must be
    // read after the job fills it and before the frame empties it.
    RgRobotControlJob(control);
    // Only the stage's contact report of the last collision pass is queued.
    const RgRobotCmdQueue *q = RgRobotGetCmdQueue(cpu_robot);
    for (u32 k = 0; k < q->m_uNum; ++k) EXPECT_EQ(q->m_aCmd[k].m_nType, RG_ROBOT_CMD_HIT_BG) << i;
    frame();
  }
  ZrgVector v;
  RgGeomPointGetVel(&RgRobotGetGeom(cpu_robot)->m_inBall.m_inPoint, &v);
  // Only the horizontal speed counts; vertical motion is left out.
  EXPECT_LT(std::hypot(v.x, v.z), 0.05f) << "nothing drives it any more";
  // The cast holds because RgEnemyControl begins with the robot control head.
  EXPECT_EQ(((RgEnemyControl *)control)->m_nState, RG_ENEMY_STATE_WON);
}

}  // namespace
