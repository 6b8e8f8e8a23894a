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
