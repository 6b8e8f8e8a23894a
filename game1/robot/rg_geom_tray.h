// Trays: static boxes placed by a local matrix, an arena floor with four
// walls that keeps things inside. Pillars (rg_geom_pillar) share the record.
#pragma once
#include "game1/robot/rg_geom.h"
#include "game1/robot/zrg_math.h"

struct RgGeomTray {
  RgGeom m_inGeom;
  f32 m_fHalfX;
  f32 m_fHalfZ;
  ZrgMatrix m_mLocal;
  ZrgMatrix m_mInvLocal;  // kept the inverse of the local matrix
};
static_assert(offsetof(RgGeomTray, m_mLocal) == 32);
static_assert(sizeof(RgGeomTray) == 160);

// Null when the heap has no room.
RgGeomTray *CreateRgGeomTray(void);
// Half sizes 100, unit placement.
void InitRgGeomTray(RgGeomTray *pTray);
// Each half size greater than 0 is stored, any other as 0.
void RgGeomTraySetSize(RgGeomTray *pTray, f32 fHalfX, f32 fHalfZ);
// A rotation and translation only.
void RgGeomTraySetLocal(RgGeomTray *pTray, const ZrgMatrix *pLocal);
void RgGeomTrayGetLocal(const RgGeomTray *pTray, ZrgMatrix *pOut);

struct RgGeomBall;

struct RgGeomTrayCheckResult {
  ZrgVector m_vContact;  // world
  ZrgVector m_vCorrect;  // the position kept inside, world
  ZrgVector m_avNormal[5];
  u32 m_uCount;
};

// The ball kept inside the walls and above the floor; normals in the order
// z walls, x walls, floor. 1 when any was found.
int RgGeomTrayCheckBall(const RgGeomTray *pTray, const RgGeomBall *pBall, RgGeomTrayCheckResult *pOut);
