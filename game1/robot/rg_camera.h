// The battle camera. First form until the battle camera lands: the local
// frame its maker sets, which the pad control turns stick input with.
#pragma once
#include "game1/robot/zrg_math.h"

struct RgCamera {
  ZrgMatrix m_mLocal;
};

void RgCameraSetLocalForTests(RgCamera *pCam, const ZrgMatrix *pLocal);
// The camera's local frame; the unit matrix without a camera.
void RgCameraLocal(const RgCamera *pCam, ZrgMatrix *pOut);
