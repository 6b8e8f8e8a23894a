// The stage handlers through the real collision list: robots ramming
// background objects, and the camera hiding the boxes it is inside.
#include <gtest/gtest.h>

#include <vector>

#include "game1/robot/rg_bgobj.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_geom_ball.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

class RgBgHandlerTest : public robot_rig::RobotArena {
 protected:
  void SetUp() override {
    RobotArena::SetUp();
    mgr = InstanceOfRgCharMgrClear();
  }
  void TearDown() override {
    InstanceOfRgCharMgrClear();
    if (eye) RgGeomFree(&eye->m_inPoint.m_inGeom);
    if (cams) DisposeRgGeomGroup(cams);
    RobotArena::TearDown();
  }
  // A background object with a pillar of half size 2 centred at (x, 0, z)
  // in the stage group.
  RgBgObj *object_at(f32 x, f32 z) {
    RgGeomTray *p = RgGeomGroupCreatePiller(stage_, nullptr);
    RgGeomTraySetSize(p, 2, 2);
    ZrgMatrix m;
    ZrgUnitMatrix(&m);
    m.m[3][0] = x, m.m[3][2] = z;
    RgGeomTraySetLocal(p, &m);
    return CreateRgBgObj(nullptr, p);
  }
  static bool broken(RgBgObj *o) { return RgCharGetType(&o->m_inChar) == RG_CHAR_FREED; }
  RgCharMgr *mgr = nullptr;
  RgGeomGroup *cams = nullptr;
  RgGeomBall *eye = nullptr;
};

TEST_F(RgBgHandlerTest, RammingBreaksAboveTheEnergyOfTheThreshold) {
  struct Case {
    f32 weight, speed;
    bool hitbody, breaks;
  } cases[] = {
      {2, 537, true, true},    // 2 x 0.5 x 537^2 = 288369
      {2, 536, true, false},   // 287296
      {1, 537, true, false},   // the weight counts
      {4, 380, true, true},    // 288800
      {4, 379, true, false},   // 287282
      {2, 600, false, false},  // not enabled for body attack
  };
  RgRobot *r = add_robot(0, 0, 10, 0, RgHandlerRobotVsBG);
  RgGeomPoint *body = &RgRobotGetGeom(r)->m_inBall.m_inPoint;
  const f32 radius = RgRobotGetGeom(r)->m_inBall.m_fRadius;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "weight " << c.weight << " speed " << c.speed);
    RgBgObj *o = object_at(10, 0);
    RgBgObjEnableBodyAttack(o, c.hitbody);
    // Touching the pillar's -x side, above the floor, running into it.
    const ZrgVector at = {8.0f - radius + 0.01f, 10, 0, 1}, vel = {c.speed, 0, 0, 0};
    RgGeomPointSetPos(body, &at);
    RgGeomPointSetVel(body, &vel);
    RgGeomPointSetWeight(body, c.weight);
    r->m_pQueue->m_uNum = 0;
    RgGameCollisionJob(list_);
    EXPECT_EQ(broken(o), c.breaks);
    ASSERT_EQ(r->m_pQueue->m_uNum, 1u) << "the robot hears of the stage";
    EXPECT_EQ(r->m_pQueue->m_aCmd[0].m_nType, RG_ROBOT_CMD_HIT_BG);
    EXPECT_EQ(r->m_pQueue->m_aCmd[0].m_avVec[0].x, -1.0f) << "the normal, away from the pillar";
    EXPECT_EQ(body->m_vVel.x, 0.0f) << "the response came after the handler";
    InstanceOfRgCharMgrClear();
  }
  EXPECT_EQ(RgGeomGroupGetSize(stage_), 1u) << "only the arena is left";
}

TEST_F(RgBgHandlerTest, TheFloorWithoutAnObjectOnlyTellsTheRobot) {
  RgRobot *r = add_robot(0, 0, 1.0f, 0, RgHandlerRobotVsBG);
  RgGeomPoint *body = &RgRobotGetGeom(r)->m_inBall.m_inPoint;
  const ZrgVector vel = {0, -600, 0, 0};
  RgGeomPointSetVel(body, &vel);
  RgGameCollisionJob(list_);
  ASSERT_EQ(r->m_pQueue->m_uNum, 1u);
  EXPECT_EQ(r->m_pQueue->m_aCmd[0].m_nType, RG_ROBOT_CMD_HIT_BG);
  EXPECT_EQ(r->m_pQueue->m_aCmd[0].m_avVec[0].y, 1.0f);
}

TEST_F(RgBgHandlerTest, TheCameraInsideABoxHidesItWhileItStays) {
  cams = CreateRgGeomGroup();
  eye = RgGeomGroupCreateBall(cams, nullptr);
  const RgGeomGroupColiArg pair = {cams, RgHandlerCameraVsBG, nullptr, stage_, nullptr, nullptr};
  RgGameCollisionAdd(list_, &pair);
  RgBgObj *o = object_at(0, 0);
  RgBgObj *fixed = object_at(0, 0);
  RgBgObjIgnoreHide(fixed, 1);
  RgBgObj *far = object_at(20, 0);
  const f32 dt = 1.0f / 30.0f;
  const ZrgVector inside = {0, 10, 0, 1}, away = {-30, 10, -30, 1};
  auto frame = [&] {
    RgGameCollisionJob(list_);
    RgCharMgrPassTime(mgr, dt);
  };
  // One frame's touch, then away: fade out 0.3 s, hidden 0.5 s, fade in 0.3 s.
  RgGeomPointSetPos(&eye->m_inPoint, &inside);
  frame();
  RgGeomPointSetPos(&eye->m_inPoint, &away);
  std::vector<s32> states = {o->m_nHide};
  std::vector<int> at = {1};
  for (int i = 2; i <= 40; ++i) {
    frame();
    if (o->m_nHide != states.back()) states.push_back(o->m_nHide), at.push_back(i);
  }
  EXPECT_EQ(states, (std::vector<s32>{RG_BGOBJ_FADING_OUT, RG_BGOBJ_HIDDEN, RG_BGOBJ_FADING_IN, RG_BGOBJ_SHOWN}));
  // Frames of 1/30 s: hidden on the first frame past 0.3 s, shown again
  // 0.5 s hidden and 0.3 s fading later.
  EXPECT_EQ(at, (std::vector<int>{1, 10, 26, 36}));
  EXPECT_EQ(fixed->m_nHide, RG_BGOBJ_SHOWN) << "nohide";
  EXPECT_EQ(far->m_nHide, RG_BGOBJ_SHOWN) << "not touched";
  // Inside for two seconds: hidden all along, back 0.5 s after leaving.
  RgGeomPointSetPos(&eye->m_inPoint, &inside);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(o->m_nHide, RG_BGOBJ_HIDDEN);
  RgGeomPointSetPos(&eye->m_inPoint, &away);
  for (int i = 0; i < 14; ++i) frame();
  EXPECT_EQ(o->m_nHide, RG_BGOBJ_HIDDEN);
  for (int i = 0; i < 2; ++i) frame();
  EXPECT_EQ(o->m_nHide, RG_BGOBJ_FADING_IN);
}

}  // namespace
