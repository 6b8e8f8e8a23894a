// The point mass: the base of balls and robot bodies. Position, previous
// position, velocity, accumulated force, weight, horizontal move resistance
// and speed limit, advanced once a frame by an explicit step with gravity.
#pragma once
#include <cstddef>

#include "game1/robot/rg_geom.h"
#include "game1/robot/zrg_math.h"

struct RgGeomPoint {
  RgGeom m_inGeom;
  ZrgVector m_vPos;
  ZrgVector m_vOldPos;
  ZrgVector m_vVel;
  ZrgVector m_vForce;
  f32 m_fWeight;
  f32 m_fMoveResist;
  f32 m_fMaxXYSpd;
};
static_assert(offsetof(RgGeomPoint, m_vPos) == 32);
static_assert(offsetof(RgGeomPoint, m_fWeight) == 96);
static_assert(offsetof(RgGeomPoint, m_fMaxXYSpd) == 104);

// Null (reported) when the heap has no room.
RgGeomPoint *CreateRgGeomPoint(f32 fWeight);
// A weight of 0 or less is reported and 1.0 kept: the step divides by it.
void InitRgGeomPoint(RgGeomPoint *pPoint, f32 fWeight);
void RgGeomPointPassTime(RgGeom *pGeom, f32 fTime);
// Position and previous position (a teleport).
void RgGeomPointSetPos(RgGeomPoint *pPoint, const ZrgVector *pPos);
// The position only: a swept test sweeps from the previous one.
void RgGeomPointMovePos(RgGeomPoint *pPoint, const ZrgVector *pPos);
void RgGeomPointResetPos(RgGeomPoint *pPoint);
void RgGeomPointSetVel(RgGeomPoint *pPoint, const ZrgVector *pVel);
void RgGeomPointAddForce(RgGeomPoint *pPoint, const ZrgVector *pForce);
// A weight of 0 or less is reported and not stored.
void RgGeomPointSetWeight(RgGeomPoint *pPoint, f32 fWeight);
void RgGeomPointSetMoveResist(RgGeomPoint *pPoint, f32 fResist);
// 0 or less stores 1.0.
void RgGeomPointSetMaxXYSpd(RgGeomPoint *pPoint, f32 fSpeed);
void __RgGeomPointGetPos(const RgGeomPoint *pPoint, ZrgVector *pOut, const char *pszFile, int nLine);
void __RgGeomPointGetOldPos(const RgGeomPoint *pPoint, ZrgVector *pOut, const char *pszFile, int nLine);
void RgGeomPointGetVel(const RgGeomPoint *pPoint, ZrgVector *pOut);
f32 RgGeomPointGetSpeed(const RgGeomPoint *pPoint);
f32 RgGeomPointGetWeight(const RgGeomPoint *pPoint);
f32 RgGeomPointGetMoveResist(const RgGeomPoint *pPoint);

f32 RgGetGeomGravity(void);  // 60 units per second squared
