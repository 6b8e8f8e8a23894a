/*
 * Stateless helpers that steer a robot's body geometry and pick motion numbers from it. The
 * steering ones write a force, a velocity or a turning speed into the geometry, and the motion
 * ones only read it. Headings are angles of atan2(x, z), so 0 faces +z and the angle grows toward
 * +x, the same measure as m_fRotate.
 */
#include "game1/robot/rg_robot_subcon.h"

#include <cmath>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_robot.h"

namespace {

const char kFile[] = "../rg_robot_subcon.euc";
constexpr f32 kPi = 3.14159265358979f;

// The caller passes its own line, so the assertion names the function that was given the null
// geometry.
bool geom_ok(const void *g, int line) {
  if (g) return true;
  assert_prog("pGeom != NIL", kFile, line);
  return false;
}

}  // namespace

void RgRobSubAcceralate(RgGeomRobot *pGeom, const ZrgVector *pDir, f32 fPower) {
  if (!geom_ok(pGeom, __LINE__) || !pDir) return;
  ZrgVector f = {0.0f, 0.0f, 0.0f, 0.0f};
  ZrgNormalizeVector(&f, pDir);
  // The length of the direction does not count: (0, 0, 2) with power 5 adds the force (0, 0, 5).
  ZrgScaleVectorXYZ(&f, &f, fPower);
  RgGeomPointAddForce(&pGeom->m_inBall.m_inPoint, &f);
}

// The scales apply once per call and not per second, so the braking depends on how often it is
// called: 0.9 over ten calls leaves about 35% of the speed.
void RgRobSubBreak(RgGeomRobot *pGeom, f32 fVelScale, f32 fRotScale) {
  if (!geom_ok(pGeom, __LINE__)) return;
  ZrgVector &v = pGeom->m_inBall.m_inPoint.m_vVel;
  v.x *= fVelScale;
  v.y *= fVelScale;
  v.z *= fVelScale;
  pGeom->m_fRotVel *= fRotScale;
}

f32 RgRobSubTargetting(RgGeomRobot *pGeom, const ZrgVector *pPoint, f32 fMaxRate, f32 fTime) {
  if (!geom_ok(pGeom, __LINE__) || !pPoint) return 0.0f;
  const ZrgVector &p = pGeom->m_inBall.m_inPoint.m_vPos;
  // Wrapping the difference below makes the robot turn the short way: facing -170 degrees with the
  // point at 170, the raw 340 becomes -20.
  f32 d = std::atan2(pPoint->x - p.x, pPoint->z - p.z) - pGeom->m_fRotate;
  while (d > kPi) d -= 2.0f * kPi;
  while (d < -kPi) d += 2.0f * kPi;
  // Stays 0 when the robot already faces the point. Otherwise an error of 0.1 rad at 1/60 s asks
  // for 6 rad/s and is held to the rate, while 0.01 rad asks for 0.6 and, if the rate allows,
  // lands without overshoot.
  pGeom->m_fRotVel = 0.0f;
  // Without a frame time there is no "within one frame": turn at the rate.
  if (d < 0.0f)
    pGeom->m_fRotVel = fTime > 0.0f ? std::fmax(d / fTime, -fMaxRate) : -fMaxRate;
  else if (d > 0.0f)
    pGeom->m_fRotVel = fTime > 0.0f ? std::fmin(d / fTime, fMaxRate) : fMaxRate;
  // This is the error before the turn, as only the speed has been set.
  return d;
}

f32 RgRobSubHoming(RgGeomRobot *pGeom, const RgGeomRobot *pTarget, f32 fMaxRate, f32 fTime) {
  if (!geom_ok(pGeom, __LINE__) || !pTarget) return 0.0f;
  return RgRobSubTargetting(pGeom, &pTarget->m_inBall.m_inPoint.m_vPos, fMaxRate, fTime);
}

void RgRobSubDirTo(RgGeomRobot *pGeom, const ZrgVector *pDir) {
  if (!geom_ok(pGeom, __LINE__) || !pDir) return;
  // With x and z both 0, atan2 would return 0 and swing the robot round to +z.
  if (pDir->x != 0.0f || pDir->z != 0.0f) RgGeomRobotSetRotate(pGeom, std::atan2(pDir->x, pDir->z));
}

s32 RgRobSubGetAdvanceMot(const RgGeomRobot *pGeom, int bDash) {
  // Motions count against the growing angle: sector 0 is motion 1, sector 1 is motion 8 and sector
  // 7 is motion 2. The dash motions are the same numbers plus 10.
  static const s32 kWalk[8] = {1, 8, 7, 6, 5, 4, 3, 2};
  static const s32 kDash[8] = {11, 18, 17, 16, 15, 14, 13, 12};
  if (!geom_ok(pGeom, __LINE__)) return -1;
  const ZrgVector &v = pGeom->m_inBall.m_inPoint.m_vVel;
  // The direction of travel is taken relative to the body's heading. At rest atan2(0, 0) is 0, so
  // the result then depends on the heading alone.
  const int s = ZrgQuantAngle(std::atan2(v.x, v.z) - pGeom->m_fRotate);
  if (s < 0 || s >= 8) {
    assert_prog("0 <= nDir8 && nDir8 < 8", kFile, __LINE__);
    return -1;
  }
  return bDash ? kDash[s] : kWalk[s];
}

s32 RgRobSubGetRollMotion(const RgGeomRobot *pGeom) {
  if (!geom_ok(pGeom, __LINE__)) return -1;
  if (pGeom->m_fRotForce < 0.0f) return 9;
  if (pGeom->m_fRotForce > 0.0f) return 10;
  return -1;
}

s32 RgRobSubGetDamageMotion(const RgGeomRobot *pGeom, const ZrgVector *pDir) {
  if (!geom_ok(pGeom, __LINE__) || !pDir) return 23;
  const int q = ZrgQuantAngle4(std::atan2(pDir->x, pDir->z) - pGeom->m_fRotate - kPi / 4.0f);
  if (q < 0 || q > 3) {
    // A direction with no side (not a number): the front hit, so a motion plays.
    RgError("unknown damage dir %d", kFile, __LINE__, q);
    return 23;
  }
  return 23 + q;
}
