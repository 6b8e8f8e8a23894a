// Steering and motion choice on a robot's body geometry, shared by the
// robot's statuses and its controllers.
#pragma once
#include "game1/robot/zrg_math.h"

struct RgGeomRobot;

// Adds the force normalize(dir) x power.
void RgRobSubAcceralate(RgGeomRobot *pGeom, const ZrgVector *pDir, f32 fPower);
void RgRobSubBreak(RgGeomRobot *pGeom, f32 fVelScale, f32 fRotScale);
// Sets the turning speed that would face the point within dt, limited by
// the rate; returns the heading error (-pi..pi).
f32 RgRobSubTargetting(RgGeomRobot *pGeom, const ZrgVector *pPoint, f32 fMaxRate, f32 fTime);
// As RgRobSubTargetting toward the target's position; 0 without a target.
f32 RgRobSubHoming(RgGeomRobot *pGeom, const RgGeomRobot *pTarget, f32 fMaxRate, f32 fTime);
// Faces along dir unless its x and z are both 0.
void RgRobSubDirTo(RgGeomRobot *pGeom, const ZrgVector *pDir);
// Advance motion 1-8 (dash 11-18) for the direction of travel.
s32 RgRobSubGetAdvanceMot(const RgGeomRobot *pGeom, int bDash);
// 9 turning one way, 10 the other, -1 without turning force.
s32 RgRobSubGetRollMotion(const RgGeomRobot *pGeom);
// Damage motion 23-26 for the side the hit comes from.
s32 RgRobSubGetDamageMotion(const RgGeomRobot *pGeom, const ZrgVector *pDir);
