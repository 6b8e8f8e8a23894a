// Robot controllers: the pad's sticks and buttons as robot commands, and the
// null controller.
#include "game1/robot/rg_robot_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "game1/engine/pad.h"
#include "game1/robot/rg_camera.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_robot.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Feeds pad bytes and action bits to an input controller and checks the commands it leaves in the
// robot's queue. job() creates a controller on pad 0, writes the sticks and bits, runs it once and
// disposes of it, while the robot, its queue and the camera outlive the call. Commands therefore
// pile up across calls, and a test that calls job() again first sets m_uNum to 0.
class RgRobotControlTest : public robot_rig::RobotHeaps {
 protected:
  void SetUp() override {
    RobotHeaps::SetUp();
    memset(&PadData[0], 0, sizeof PadData[0]);
    // Looking along -z from the origin: the camera's frame is the unit matrix.
    cam = RgCamera{};
    cam.m_vDir = {0.0f, 0.0f, -1.0f, 0.0f};
    cam.m_vUp = {0.0f, 1.0f, 0.0f, 0.0f};
    cam.m_vPos = {0.0f, 0.0f, 0.0f, 1.0f};
    robot = CreateRgRobot();
    ASSERT_NE(robot, nullptr);
  }
  // Undoes SetUp in reverse, with the robot gone before the base fixture, and zeroes pad 0 so that
  // no stick value reaches a later test.
  void TearDown() override {
    DisposeRgRobot(robot);
    memset(&PadData[0], 0, sizeof PadData[0]);
    RobotHeaps::TearDown();
  }
  // Sticks as pad bytes (vertical: negative is forward), buttons as the
  // decoded bits of the frame before.
  void job(s8 a_vert, s8 b_vert, u32 bits, s8 a_horz = 0) {
    RgRobotControl *c = CreateRgRobotControlInput(robot, &cam, 0);
    // A failed ASSERT here leaves only job(), not the test that called it.
    ASSERT_NE(c, nullptr);
    PadData[0].stick[3] = a_vert;
    PadData[0].stick[2] = a_horz;
    PadData[0].stick[1] = b_vert;
    ((RgRobotControlInput *)c)->m_pInput->m_uAction = bits;
    EXPECT_EQ(RgRobotControlJob(c), 0);
    DisposeRgRobotControl(c);
  }
  const RgRobotCmdQueue &q() const { return *RgRobotGetCmdQueue(robot); }
  RgCamera cam;
  RgRobot *robot = nullptr;
};

TEST_F(RgRobotControlTest, BothSticksForwardAccelerateWithoutTurning) {
  job(-127, -127, 0);
  ASSERT_EQ(q().m_uNum, 1u);
  EXPECT_EQ(q().m_aCmd[0].m_nType, RG_ROBOT_CMD_ACCEL);
  EXPECT_NEAR(q().m_aCmd[0].m_avVec[0].z, -1.0f, 1e-5f) << "unit, along the sticks";
  EXPECT_NEAR(q().m_aCmd[0].m_avVec[0].x, 0.0f, 1e-5f);
}

TEST_F(RgRobotControlTest, OneStickForwardOneBackTurnsInPlace) {
  job(-127, 127, 0);
  ASSERT_EQ(q().m_uNum, 1u);
  EXPECT_EQ(q().m_aCmd[0].m_nType, RG_ROBOT_CMD_ROTATE);
  // Only the size of 2 is checked here; the reversed sticks below pin the sign of the other
  // direction to +2.
  EXPECT_NEAR(std::fabs(q().m_aCmd[0].m_aVal[0].f), 2.0f, 1e-4f);
  robot->m_pQueue->m_uNum = 0;
  job(127, -127, 0);
  ASSERT_EQ(q().m_uNum, 1u);
  EXPECT_NEAR(q().m_aCmd[0].m_aVal[0].f, 2.0f, 1e-4f) << "the other way";
}

TEST_F(RgRobotControlTest, AStickAtRestDisablesTurning) {
  job(-127, 0, 0);
  ASSERT_EQ(q().m_uNum, 1u);
  EXPECT_EQ(q().m_aCmd[0].m_nType, RG_ROBOT_CMD_ACCEL) << "moves, but no turn";
}

TEST_F(RgRobotControlTest, DashAtRestGoesTowardTheFacingAndMovingAlongTheMove) {
  // A heading of pi/2 faces +x, so a dash with both sticks at rest must point to x = 1.
  RgGeomRobotSetRotate(RgRobotGetGeom(robot), 1.5707964f);
  job(0, 0, 0x80);
  ASSERT_EQ(q().m_uNum, 1u);
  EXPECT_EQ(q().m_aCmd[0].m_nType, RG_ROBOT_CMD_DASH);
  EXPECT_NEAR(q().m_aCmd[0].m_avVec[0].x, 1.0f, 1e-5f);
  robot->m_pQueue->m_uNum = 0;
  // A camera turned a quarter: the stick's forward is its frame's.
  cam.m_vDir = {-1.0f, -0.25f, 0.0f, 0.0f};
  ZrgMatrix local;
  RgCameraLocal(&cam, &local);
  job(-127, -127, 0x80);
  ASSERT_EQ(q().m_uNum, 2u);
  EXPECT_EQ(q().m_aCmd[0].m_nType, RG_ROBOT_CMD_ACCEL);
  EXPECT_EQ(q().m_aCmd[1].m_nType, RG_ROBOT_CMD_DASH);
  const ZrgVector stick = {0, 0, -1, 0};
  ZrgVector world;
  // The expected direction is the stick's (0, 0, -1) carried through the camera's own frame. The
  // camera also looks down by 0.25, yet the dash must stay level, hence the check that y is 0.
  ZrgApplyVector(&world, &local, &stick);
  EXPECT_NEAR(q().m_aCmd[1].m_avVec[0].x, world.x, 1e-5f);
  EXPECT_NEAR(q().m_aCmd[1].m_avVec[0].z, world.z, 1e-5f);
  EXPECT_FLOAT_EQ(q().m_aCmd[1].m_avVec[0].y, 0.0f);
}

TEST_F(RgRobotControlTest, ButtonsQueueTheirCommandsInOrder) {
  job(0, 0, 0x01 | 0x04 | 0x100);
  ASSERT_EQ(q().m_uNum, 3u);
  EXPECT_EQ(q().m_aCmd[0].m_nType, RG_ROBOT_CMD_DASH_CONTINUE);
  EXPECT_EQ(q().m_aCmd[1].m_nType, RG_ROBOT_CMD_SHOT);
  EXPECT_EQ(q().m_aCmd[1].m_aVal[0].n, 0);
  EXPECT_EQ(q().m_aCmd[2].m_aVal[0].n, 2);
  robot->m_pQueue->m_uNum = 0;
  job(0, 0, 0x20 | 0x40);
  ASSERT_EQ(q().m_uNum, 2u);
  EXPECT_EQ(q().m_aCmd[0].m_nType, RG_ROBOT_CMD_BREAK);
  EXPECT_EQ(q().m_aCmd[1].m_nType, RG_ROBOT_CMD_TARGETTING);
  robot->m_pQueue->m_uNum = 0;
  // Both bits are set in one frame and still give two commands, told apart by the values 1 and 2.
  job(0, 0, 0x400 | 0x800);
  ASSERT_EQ(q().m_uNum, 2u) << "drops are of one level";
  EXPECT_EQ(q().m_aCmd[0].m_aVal[0].n, 1);
  EXPECT_EQ(q().m_aCmd[1].m_aVal[0].n, 2);
}

TEST_F(RgRobotControlTest, TheNullControllerQueuesNothing) {
  RgRobotControl *c = CreateRgRobotControlNul(robot);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(RgRobotControlJob(c), 0);
  EXPECT_EQ(q().m_uNum, 0u);
  // The controller does not need its robot to be disposed of; the robot itself is freed in
  // TearDown.
  RgRobotControlSetRobot(c, nullptr);
  EXPECT_EQ(c->m_pRobot, nullptr);
  DisposeRgRobotControl(c);
  // Without a camera the call returns null and reports the failed condition, so there is nothing
  // to dispose of.
  EXPECT_EQ(CreateRgRobotControlInput(robot, nullptr, 0), nullptr);
  EXPECT_STREQ(rg_report_last(), "pCam != NIL");
}

}  // namespace
