/*
 * Places shared collision data in the world and answers ball and ray queries against it. A query
 * is carried into the data's own frame with the inverse matrix, tested there, and the direction
 * found is turned back to world space. The two matrices must therefore always describe the same
 * placement.
 */
#include "game1/robot/rg_geom_poly.h"

#include "game1/robot/rg_colidata.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"

namespace {

const char kFile[] = "../rg_geom_poly.euc";

bool poly_ok(const RgGeomPoly *p, int line) {
  if (p) return true;
  assert_prog("pPoly != NIL", kFile, line);
  return false;
}

}  // namespace

RgGeomPoly *CreateRgGeomPoly(void) {
  auto *p = (RgGeomPoly *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgGeomPoly), kFile, __LINE__);
  if (!poly_ok(p, __LINE__)) return nullptr;
  InitRgGeomPoly(p);
  return p;
}

void InitRgGeomPoly(RgGeomPoly *pPoly) {
  if (!poly_ok(pPoly, __LINE__)) return;
  RgGeomInit(&pPoly->m_inGeom);
  pPoly->m_inGeom.m_nType = RG_GEOM_TYPE_POLY;
  // With no data set, both queries answer 0 without a report.
  pPoly->m_pData = nullptr;
  pPoly->m_uPad = 0;
  // Two unit matrices are each other's inverse, so queries work before any placement is set.
  ZrgUnitMatrix(&pPoly->m_mLocal);
  ZrgUnitMatrix(&pPoly->m_mInvLocal);
}

// Keeps the pointer only, so the data must outlive its use here; null detaches it.
void RgGeomPolySetColiData(RgGeomPoly *pPoly, RgColiData *pData) {
  if (poly_ok(pPoly, __LINE__)) pPoly->m_pData = pData;
}

RgColiData *RgGeomPolyGetData(const RgGeomPoly *pPoly) { return poly_ok(pPoly, __LINE__) ? pPoly->m_pData : nullptr; }

// The one place that changes the placement. Writing m_mLocal elsewhere would leave the inverse
// stale and the queries would test the wrong spot.
void RgGeomPolySetLocal(RgGeomPoly *pPoly, const ZrgMatrix *pLocal) {
  if (!pPoly || !pLocal) return;
  pPoly->m_mLocal = *pLocal;
  ZrgInvMatrix(&pPoly->m_mInvLocal, pLocal);
}

void RgGeomPolyGetLocal(const RgGeomPoly *pPoly, ZrgMatrix *pOut) {
  if (!pOut) return;
  // A null poly reads as unplaced: the caller gets a unit matrix, not an untouched output.
  if (pPoly)
    *pOut = pPoly->m_mLocal;
  else
    ZrgUnitMatrix(pOut);
}

void RgGeomPolyGetInvLocal(const RgGeomPoly *pPoly, ZrgMatrix *pOut) {
  if (!pOut) return;
  if (pPoly)
    *pOut = pPoly->m_mInvLocal;
  else
    ZrgUnitMatrix(pOut);
}

namespace {

bool query_ok(const void *poly, const void *arg, const void *result, int line) {
  if (poly && arg && result) return true;
  assert_prog("pPoly != NIL && pOrgArg != NIL && pResult != NIL", kFile, line);
  return false;
}

}  // namespace

int RgGeomPolyCheckBall(const RgGeomPoly *pPoly, const RgColiBallArg *pArg, RgColiBallResult *pResult) {
  if (!query_ok(pPoly, pArg, pResult, __LINE__) || !pPoly->m_pData) return 0;
  // Works on a copy, so the caller's argument stays in world space. Only the centre is
  // transformed; the radius is used as given, which fits a placement that does not scale.
  RgColiBallArg local = *pArg;
  local.m_vCenter.w = 1.0f;
  ZrgApplyVector(&local.m_vCenter, &pPoly->m_mInvLocal, &local.m_vCenter);
  if (!RgColiDataVsBall(pPoly->m_pData, &local, pResult)) return 0;
  // The push is a direction with a length, so w = 0 keeps the translation out. It is the one
  // result field converted; the others stay as the data test left them.
  pResult->m_vPush.w = 0.0f;
  ZrgApplyVector(&pResult->m_vPush, &pPoly->m_mLocal, &pResult->m_vPush);
  return 1;
}

int RgGeomPolyCheckRay(const RgGeomPoly *pPoly, const RgColiRayArg *pArg, RgColiRayResult *pResult) {
  if (!query_ok(pPoly, pArg, pResult, __LINE__) || !pPoly->m_pData) return 0;
  RgColiRayArg local = *pArg;
  local.m_vOrigin.w = 1.0f;
  // The segment is an offset from the origin, not a point. For a poly moved to x = 8, an origin at
  // x = 10 becomes 2 while the segment keeps its value.
  local.m_vSegment.w = 0.0f;
  ZrgApplyVector(&local.m_vOrigin, &pPoly->m_mInvLocal, &local.m_vOrigin);
  ZrgApplyVector(&local.m_vSegment, &pPoly->m_mInvLocal, &local.m_vSegment);
  if (!RgColiDataVsRay(pPoly->m_pData, &local, pResult)) return 0;
  // Clears w, so only the plane's direction comes back, turned to world space.
  pResult->m_vPlane.w = 0.0f;
  ZrgApplyVector(&pResult->m_vPlane, &pPoly->m_mLocal, &pResult->m_vPlane);
  return 1;
}
