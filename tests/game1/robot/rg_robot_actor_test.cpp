// A robot with its actor from the fixture disc: the first frame's motions
// start without smoothing, later ones with it.
#include <gtest/gtest.h>

#include "game1/actors/actor.h"
#include "game1/engine/render.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_filesys.h"
#include "support/console_memory.h"
#include "support/robot_files.h"
#include "tests/game1/actors/actor_rig.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

using RgRobotActorTest = robot_rig::RobotActors;

// Drives one robot through two frames at thirty per second and reads its actor's motion number and
// blend flag after each. Velocity is written straight onto the body's point before each
// RgRobotPassTime, so no command or force has to build it up: +z gives motion 1, -z gives motion
// 5. The order of the frames matters, since ANM_BLEND_IN must be clear after the first and set
// after the second.
TEST_F(RgRobotActorTest, TheFirstFramePlaysWithoutSmoothing) {
  RgRobot *r = CreateRgRobot();
  ASSERT_NE(r, nullptr);
  ZrgActorEssence e;
  InitZrgActorEssence(&e, 0);
  RgRobotSetActor(r, &e);
  ZrgActor *a = RgRobotGetActor(r);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->m_pZorvAct, nullptr);
  EXPECT_EQ(RgRobotGetCharID(r), 0);
  EXPECT_EQ(a->m_nMotion, 0) << "idle at once";
  RgGeomRobot *g = RgRobotGetGeom(r);
  // Gravity and move resistance are taken off the body so that they do not alter the speeds of 10
  // along z set below.
  RgGeomResetStatus(&g->m_inBall.m_inPoint.m_inGeom, RG_GEOM_STATUS_GRAVITY | RG_GEOM_STATUS_MOVE_RESIST);
  const ZrgVector ahead = {0, 0, 10, 0}, back = {0, 0, -10, 0};
  RgGeomPointSetVel(&g->m_inBall.m_inPoint, &ahead);
  RgRobotPassTime(r, 1.0f / 30.0f);
  EXPECT_EQ(a->m_nMotion, 1) << "advancing";
  EXPECT_FALSE(a->m_pZorvAct->anim.flags & ANM_BLEND_IN) << "first frame: no smoothing";
  RgGeomPointSetVel(&g->m_inBall.m_inPoint, &back);
  RgRobotPassTime(r, 1.0f / 30.0f);
  EXPECT_EQ(a->m_nMotion, 5) << "backing";
  EXPECT_TRUE(a->m_pZorvAct->anim.flags & ANM_BLEND_IN) << "smoothed from then on";
  DisposeRgRobot(r);
}

}  // namespace
