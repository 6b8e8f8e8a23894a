#include "game1/robot/rg_geom_tray.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"

namespace {
const char kFile[] = "../rg_geom_tray.euc";
}  // namespace

RgGeomTray *CreateRgGeomTray(void) {
  auto *t = (RgGeomTray *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgGeomTray), kFile, __LINE__);
  if (!t) {
    // Nothing is written through a failed allocation.
    assert_prog("pTray != NIL", kFile, __LINE__);
    return nullptr;
  }
  InitRgGeomTray(t);
  return t;
}

void InitRgGeomTray(RgGeomTray *pTray) {
  if (!pTray) {
    assert_prog("pTray != NIL", kFile, __LINE__);
    return;
  }
  RgGeomInit(&pTray->m_inGeom);
  pTray->m_inGeom.m_nType = RG_GEOM_TYPE_TRAY;
  pTray->m_fHalfX = pTray->m_fHalfZ = 100.0f;
  ZrgUnitMatrix(&pTray->m_mLocal);
  ZrgUnitMatrix(&pTray->m_mInvLocal);
}

void RgGeomTraySetSize(RgGeomTray *pTray, f32 fHalfX, f32 fHalfZ) {
  if (!pTray) {
    assert_prog("pTray != NIL", kFile, __LINE__);
    return;
  }
  pTray->m_fHalfX = fHalfX > 0.0f ? fHalfX : 0.0f;
  pTray->m_fHalfZ = fHalfZ > 0.0f ? fHalfZ : 0.0f;
}

void RgGeomTraySetLocal(RgGeomTray *pTray, const ZrgMatrix *pLocal) {
  if (!pTray || !pLocal) return;
  pTray->m_mLocal = *pLocal;
  ZrgInvMatrix(&pTray->m_mInvLocal, pLocal);
}

void RgGeomTrayGetLocal(const RgGeomTray *pTray, ZrgMatrix *pOut) {
  if (pTray && pOut) *pOut = pTray->m_mLocal;
}
