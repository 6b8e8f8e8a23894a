// Balls: moving spheres (shots, weapon hit spheres, camera spheres), stepped
// as point masses.
#pragma once
#include "game1/robot/rg_geom_point.h"

struct RgGeomBall {
  RgGeomPoint m_inPoint;
  f32 m_fRadius;
};
static_assert(offsetof(RgGeomBall, m_fRadius) == 112);

RgGeomBall *CreateRgGeomBall(f32 fRadius, f32 fWeight);
void InitRgGeomBall(RgGeomBall *pBall, f32 fRadius, f32 fWeight);
void RgGeomBallPassTime(RgGeom *pGeom, f32 fTime);
void RgGeomBallSetRadius(RgGeomBall *pBall, f32 fRadius);
f32 RgGeomBallGetRadius(const RgGeomBall *pBall);

// Sphere against sphere: the positions tested, the direction from B to A
// scaled to the penetration depth (on contact only), and their distance.
struct RgGeomBallCheckResult {
  ZrgVector m_vPosA;
  ZrgVector m_vPosB;
  ZrgVector m_vPenetration;
  f32 m_fDistance;
};

// Current positions; touching needs the radii's sum strictly above the
// distance. 1 on contact. Robot bodies are balls too.
int RgGeomBallCheckBallDist(const RgGeomBall *pA, const RgGeomBall *pB, RgGeomBallCheckResult *pOut);
// Each ball on its path from the previous position; the result's points are
// the closest approach of the two paths.
int RgGeomBallCheckBall(const RgGeomBall *pA, const RgGeomBall *pB, RgGeomBallCheckResult *pOut);
