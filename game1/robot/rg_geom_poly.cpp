#include "game1/robot/rg_geom_poly.h"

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
  pPoly->m_pData = nullptr;
  pPoly->m_uPad = 0;
  ZrgUnitMatrix(&pPoly->m_mLocal);
  ZrgUnitMatrix(&pPoly->m_mInvLocal);
}

void RgGeomPolySetColiData(RgGeomPoly *pPoly, RgColiData *pData) {
  if (poly_ok(pPoly, __LINE__)) pPoly->m_pData = pData;
}

RgColiData *RgGeomPolyGetData(const RgGeomPoly *pPoly) { return poly_ok(pPoly, __LINE__) ? pPoly->m_pData : nullptr; }

void RgGeomPolySetLocal(RgGeomPoly *pPoly, const ZrgMatrix *pLocal) {
  if (!pPoly || !pLocal) return;
  pPoly->m_mLocal = *pLocal;
  ZrgInvMatrix(&pPoly->m_mInvLocal, pLocal);
}

void RgGeomPolyGetLocal(const RgGeomPoly *pPoly, ZrgMatrix *pOut) {
  if (!pOut) return;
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
