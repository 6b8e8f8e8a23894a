// A flag that stays true for a hold time after it was last raised.
#pragma once
#include "platform/console/types.h"

struct RgDullFlag {
  f32 m_fValue;  // seconds left
  f32 m_fDullTime;
};

void InitRgDullFlag(RgDullFlag *pDull);
void RgDullFlagSetDullTime(RgDullFlag *pDull, f32 fTime);
void RgDullFlagSetFlag(RgDullFlag *pDull);
void RgDullFlagResetFlag(RgDullFlag *pDull);
int RgDullFlagGet(const RgDullFlag *pDull);
void RgDullFlagPassTime(RgDullFlag *pDull, f32 fTime);
