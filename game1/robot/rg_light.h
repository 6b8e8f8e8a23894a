// The robot game's global light: an ambient colour and three parallel
// lights, kept in the singleton registry.
#pragma once
#include "game1/robot/zrg_math.h"

struct RgLight {
  ZrgVector m_vAmbient;
  ZrgVector m_avDir[3];
  ZrgVector m_avColor[3];
};
static_assert(sizeof(RgLight) == 7 * 16);

RgLight *InstanceOfGlobalLight(void);
void InitRgLight(RgLight *pLight);
void RgLightCopy(RgLight *pLight, const RgLight *pSrc);
void _DisposeGlobalLight(void *pLight);
