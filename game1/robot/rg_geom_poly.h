// Polygon elements: a triangle collision mesh placed by a local matrix.
#pragma once
#include "game1/robot/rg_geom.h"
#include "game1/robot/zrg_math.h"

struct RgColiData;

struct RgGeomPoly {
  RgGeom m_inGeom;
  RgColiData *m_pData;  // not owned
  u32 m_uPad;
  ZrgMatrix m_mLocal;
  ZrgMatrix m_mInvLocal;
};
static_assert(offsetof(RgGeomPoly, m_mLocal) == 32);

RgGeomPoly *CreateRgGeomPoly(void);
void InitRgGeomPoly(RgGeomPoly *pPoly);
void RgGeomPolySetColiData(RgGeomPoly *pPoly, RgColiData *pData);
RgColiData *RgGeomPolyGetData(const RgGeomPoly *pPoly);
// A rotation and translation only; a null element is ignored.
void RgGeomPolySetLocal(RgGeomPoly *pPoly, const ZrgMatrix *pLocal);
// A null element gives the unit matrix.
void RgGeomPolyGetLocal(const RgGeomPoly *pPoly, ZrgMatrix *pOut);
void RgGeomPolyGetInvLocal(const RgGeomPoly *pPoly, ZrgMatrix *pOut);

struct RgColiBallArg;
struct RgColiBallResult;
struct RgColiRayArg;
struct RgColiRayResult;

// Queries in world coordinates through the mesh's own; no mesh, no contact.
int RgGeomPolyCheckBall(const RgGeomPoly *pPoly, const RgColiBallArg *pArg, RgColiBallResult *pResult);
int RgGeomPolyCheckRay(const RgGeomPoly *pPoly, const RgColiRayArg *pArg, RgColiRayResult *pResult);
