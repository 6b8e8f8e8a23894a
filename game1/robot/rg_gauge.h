// A HUD gauge: a value easing toward its target at a fixed rate, drawn by
// its own gauge display.
#pragma once
#include "platform/console/types.h"

struct RgGaugeDisp;
struct ZrgPaint2D;

struct RgGauge {
  s32 m_bActive;   // 0: neither moves nor draws
  s32 m_bStarted;  // set by the first value
  f32 m_fValue;    // shown
  f32 m_fMax;
  f32 m_fTarget;
  f32 m_fRate;  // per second
  RgGaugeDisp *m_pDisp;
};

RgGauge *CreateRgGauge(void);
void DisposeRgGauge(RgGauge *pGauge);
void RgGaugeSetActivity(RgGauge *pGauge, s32 bActive);
// The first value also becomes the maximum and the shown value.
void RgGaugeSetValue(RgGauge *pGauge, f32 fValue);
f32 RgGaugeGetValue(const RgGauge *pGauge);
f32 RgGaugeGetMax(const RgGauge *pGauge);
RgGaugeDisp *RgGaugeGetDisp(RgGauge *pGauge);
void RgGaugePassTime(RgGauge *pGauge, f32 fTime);
void RgGaugeDraw(RgGauge *pGauge, ZrgPaint2D *pPaint);
