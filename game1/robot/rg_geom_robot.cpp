/*
 * Steps a ball-shaped body that also turns about the vertical axis. Between steps callers pile up
 * turning force, and RgGeomRobotPassTime first runs the ball's own step, then turns force into
 * speed and speed into heading, applies resistance and clears the force. InitRgGeomRobot installs
 * that step as the geom's pass-time callback. RgGeomRobotCalcLocal builds a placement matrix from
 * the resulting heading and the ball's position.
 */
#include "game1/robot/rg_geom_robot.h"

#include <cmath>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"

namespace {

const char kFile[] = "../rg_geom_robot.euc";

constexpr f32 kPi = 3.1415927f, kTwoPi = 6.2831855f;

// Shared null guard: reports with the caller's line and returns false, so setters do nothing and
// getters give 0.
bool robot_ok(const RgGeomRobot *r, int line) {
  if (r) return true;
  assert_prog("pGeom != NIL", kFile, line);
  return false;
}

}  // namespace

RgGeomRobot *CreateRgGeomRobot(void) {
  auto *r = (RgGeomRobot *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgGeomRobot), kFile, __LINE__);
  // A failed allocation arrives here as null; the init reports it and the null is returned.
  InitRgGeomRobot(r);
  return r;
}

void InitRgGeomRobot(RgGeomRobot *pRobot) {
  if (!pRobot) {
    assert_prog("pRobot != NIL", kFile, __LINE__);
    return;
  }
  InitRgGeomBall(&pRobot->m_inBall, 1.5f, 1.0f);
  RgGeom &g = pRobot->m_inBall.m_inPoint.m_inGeom;
  // Written after the ball's init, so the robot's type, status bits and pass-time callback stand
  // over whatever the ball set.
  g.m_nType = RG_GEOM_TYPE_ROBOT;
  g.m_uStatus |= RG_GEOM_STATUS_GRAVITY | RG_GEOM_STATUS_MOVE_RESIST | RG_GEOM_STATUS_ROT_RESIST |
                 RG_GEOM_STATUS_CORRECT;
  pRobot->m_fRotate = pRobot->m_fRotVel = pRobot->m_fRotForce = pRobot->m_fRotResist = 0.0f;
  pRobot->m_fMaxRotVel = 100000000.0f;
  g.m_pPassTime = RgGeomRobotPassTime;
}

void RgGeomRobotPassTime(RgGeom *pGeom, f32 fTime) {
  // The cast relies on the geom lying at the very start of the robot record.
  auto *r = (RgGeomRobot *)pGeom;
  if (!robot_ok(r, __LINE__)) return;
  RgGeomBallPassTime(pGeom, fTime);
  // With step 0.5, force 6, weight 1 and no speed, the new speed is 3. From heading 3.0 that
  // reaches 4.5, which is past pi and wraps to about -1.78.
  f32 vel = fTime * r->m_fRotForce / r->m_inBall.m_inPoint.m_fWeight + r->m_fRotVel;
  if (vel < -r->m_fMaxRotVel)
    vel = -r->m_fMaxRotVel;
  else if (vel > r->m_fMaxRotVel)
    vel = r->m_fMaxRotVel;
  f32 rot = vel * fTime + r->m_fRotate;
  // A non-finite heading would never leave the loops below.
  if (std::isfinite(rot)) {
    if (rot > kPi) {
      while (rot > kPi) rot -= kTwoPi;
    } else {
      while (rot < -kPi) rot += kTwoPi;
    }
    // Speed and heading are stored together or not at all; a NaN passes the clamp above, and then
    // the old pair is kept.
    if (std::isfinite(vel)) {
      r->m_fRotVel = vel;
      r->m_fRotate = rot;
    }
  }
  // Resistance acts after the heading has moved, so it slows the next step. Step 0.1 with
  // resistance 2 takes off a fifth of the speed.
  if (pGeom->m_uStatus & RG_GEOM_STATUS_ROT_RESIST) r->m_fRotVel -= fTime * r->m_fRotResist * r->m_fRotVel;
  // Cleared even when the result was thrown away, so a lasting force has to be added again before
  // each step.
  r->m_fRotForce = 0.0f;
}

void RgGeomRobotSetRotate(RgGeomRobot *pGeom, f32 fRotate) {
  // Stored without wrapping; a heading outside -pi..pi is brought back by the next step.
  if (robot_ok(pGeom, __LINE__)) pGeom->m_fRotate = fRotate;
}

f32 RgGeomRobotGetRotate(const RgGeomRobot *pGeom) { return robot_ok(pGeom, __LINE__) ? pGeom->m_fRotate : 0.0f; }

void RgGeomRobotSetDir(RgGeomRobot *pGeom, const ZrgVector *pDir) {
  if (robot_ok(pGeom, __LINE__) && pDir) pGeom->m_fRotate = atan2f(pDir->x, pDir->z);
}

void RgGeomRobotSetRotVel(RgGeomRobot *pGeom, f32 fVel) {
  if (robot_ok(pGeom, __LINE__)) pGeom->m_fRotVel = fVel;
}

f32 RgGeomRobotGetRotVel(const RgGeomRobot *pGeom) { return robot_ok(pGeom, __LINE__) ? pGeom->m_fRotVel : 0.0f; }

void RgGeomRobotAddRotForce(RgGeomRobot *pGeom, f32 fForce) {
  if (robot_ok(pGeom, __LINE__)) pGeom->m_fRotForce += fForce;
}

f32 RgGeomRobotGetRotForce(const RgGeomRobot *pGeom) {
  return robot_ok(pGeom, __LINE__) ? pGeom->m_fRotForce : 0.0f;
}

void RgGeomRobotSetRotResist(RgGeomRobot *pGeom, f32 fResist) {
  if (robot_ok(pGeom, __LINE__)) pGeom->m_fRotResist = fResist;
}

void RgGeomRobotSetMaxRotVel(RgGeomRobot *pGeom, f32 fVel) {
  if (robot_ok(pGeom, __LINE__)) pGeom->m_fMaxRotVel = fVel;
}

void RgGeomRobotCalcLocal(const RgGeomRobot *pGeom, ZrgMatrix *pOut) {
  if (!pOut) return;
  if (!robot_ok(pGeom, __LINE__)) {
    ZrgUnitMatrix(pOut);
    return;
  }
  // Heading 0 gives the z axis (0, 0, -1), and a quarter turn gives (-1, 0, 0).
  const ZrgVector z = {-sinf(pGeom->m_fRotate), 0.0f, -cosf(pGeom->m_fRotate), 0.0f};
  ZrgCalcMatrixYtoZ(pOut, &z, &ZrgVectorY());
  const ZrgVector &p = pGeom->m_inBall.m_inPoint.m_vPos;
  pOut->m[3][0] = p.x;
  pOut->m[3][1] = p.y;
  pOut->m[3][2] = p.z;
}
