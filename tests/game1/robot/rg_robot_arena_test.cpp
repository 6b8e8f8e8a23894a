// Robots on the flat arena: falling, walls and ramming through the real
// collision list.
#include <gtest/gtest.h>

#include "tests/game1/robot/robot_rig.h"

namespace {

class RgRobotArenaTest : public robot_rig::RobotArena {};

void land(RgGeom *g, RgGeomColiInfo *info) {
  RgRobotHitBG((RgRobot *)RgGeomGetParent(g), &info->m_vNormal);
}

TEST_F(RgRobotArenaTest, ARobotFallsOntoTheFloorAndStopsAtAWall) {
  RgRobot *r = add_robot(0, 45, 10, 0, land);
  RgGeomRobot *body = RgRobotGetGeom(r);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_NEAR(body->m_inBall.m_inPoint.m_vPos.y, body->m_inBall.m_fRadius, 1e-3f) << "on the floor";
  EXPECT_TRUE(r->m_pBody->m_bOnGround);
  const ZrgVector east = {1, 0, 0, 0};
  for (int i = 0; i < 90; ++i) {
    RgRobotAccelarate(r, &east);
    frame();
    EXPECT_LE(body->m_inBall.m_inPoint.m_vPos.x, 50.0f - body->m_inBall.m_fRadius + 1e-3f) << i;
  }
  EXPECT_NEAR(body->m_inBall.m_inPoint.m_vPos.x, 50.0f - body->m_inBall.m_fRadius, 1e-3f) << "against the wall";
}

TEST_F(RgRobotArenaTest, RammingRobotsBothHearOfIt) {
  RgRobot *a = add_robot(0, -1, 1.5f, 0), *b = add_robot(1, 1, 1.5f, 0);
  ram_each_other();
  frame();
  const f32 apart = b->m_pBody->m_pGeom->m_inBall.m_inPoint.m_vPos.x - a->m_pBody->m_pGeom->m_inBall.m_inPoint.m_vPos.x;
  EXPECT_NEAR(apart, 3.0f, 1e-3f) << "pushed apart to touching";
  EXPECT_EQ(b->m_pQueue->m_uNum, 0u) << "no flags, no hits";
  // Driven into each other again while a attacks with its body.
  const ZrgVector pa = {-1, 1.5f, 0, 1}, pb = {1, 1.5f, 0, 1};
  RgGeomPointSetPos(&a->m_pBody->m_pGeom->m_inBall.m_inPoint, &pa);
  RgGeomPointSetPos(&b->m_pBody->m_pGeom->m_inBall.m_inPoint, &pb);
  a->m_nStatusFlags = 0x400;  // as an attack status would leave it
  RgGameCollisionJob(list_);
  // Both sides of the pair run the handler: b is told twice of a's attack.
  ASSERT_EQ(b->m_pQueue->m_uNum, 2u);
  EXPECT_EQ(a->m_pQueue->m_uNum, 0u);
  const f32 before = RgRobotGetLife(b);
  RgRobotPassTime(b, 1.0f / 30.0f);
  EXPECT_EQ(RgRobotGetStatusID(b), RG_ROBOT_STATUS_DAMAGE);
  EXPECT_LT(RgRobotGetLife(b), before);
}

}  // namespace
