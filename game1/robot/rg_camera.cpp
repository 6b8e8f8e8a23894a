#include "game1/robot/rg_camera.h"

void RgCameraSetLocalForTests(RgCamera *pCam, const ZrgMatrix *pLocal) {
  if (pCam && pLocal) pCam->m_mLocal = *pLocal;
}

void RgCameraLocal(const RgCamera *pCam, ZrgMatrix *pOut) {
  if (!pOut) return;
  if (pCam)
    *pOut = pCam->m_mLocal;
  else
    ZrgUnitMatrix(pOut);
}
