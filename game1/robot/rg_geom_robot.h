// The robot body: a ball that also turns about the vertical axis, with its
// own turning speed, force, resistance and limit.
#pragma once
#include "game1/robot/rg_geom_ball.h"

struct RgGeomRobot {
  RgGeomBall m_inBall;
  f32 m_fRotate;  // heading, kept in -pi..pi
  f32 m_fRotVel;
  f32 m_fRotForce;
  f32 m_fRotResist;
  f32 m_fMaxRotVel;
};
static_assert(offsetof(RgGeomRobot, m_fRotate) == 128);
static_assert(sizeof(RgGeomRobot) == 160);

// Radius 1.5, weight 1, status 0x1f (falls under gravity at once).
RgGeomRobot *CreateRgGeomRobot(void);
void InitRgGeomRobot(RgGeomRobot *pRobot);
void RgGeomRobotPassTime(RgGeom *pGeom, f32 fTime);
void RgGeomRobotSetRotate(RgGeomRobot *pGeom, f32 fRotate);
f32 RgGeomRobotGetRotate(const RgGeomRobot *pGeom);
// Heading = atan2(x, z).
void RgGeomRobotSetDir(RgGeomRobot *pGeom, const ZrgVector *pDir);
void RgGeomRobotSetRotVel(RgGeomRobot *pGeom, f32 fVel);
f32 RgGeomRobotGetRotVel(const RgGeomRobot *pGeom);
void RgGeomRobotAddRotForce(RgGeomRobot *pGeom, f32 fForce);
f32 RgGeomRobotGetRotForce(const RgGeomRobot *pGeom);
void RgGeomRobotSetRotResist(RgGeomRobot *pGeom, f32 fResist);
void RgGeomRobotSetMaxRotVel(RgGeomRobot *pGeom, f32 fVel);
// Rows x, y, z axis and the position; the z axis points away from the heading.
void RgGeomRobotCalcLocal(const RgGeomRobot *pGeom, ZrgMatrix *pOut);
