/*
 * Eases a shown number toward its target and draws it through a display that the gauge owns.
 * Setting a value moves the target, passing time moves the shown value, and drawing hands the
 * shown value and the maximum to the display. An inactive gauge still accepts values.
 */
#include "game1/robot/rg_gauge.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_gauge_disp.h"
#include "game1/robot/rg_heap.h"

namespace {

const char kFile[] = "../rg_gauge.euc";

bool gauge_ok(const RgGauge *g, int line) {
  if (g) return true;
  assert_prog("pGauge != NIL", kFile, line);
  return false;
}

}  // namespace

RgGauge *CreateRgGauge(void) {
  auto *g = (RgGauge *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgGauge), kFile, __LINE__);
  // The initialisers below follow the field order. The maximum of 1 stands until the first value
  // replaces it, and a failed display leaves m_pDisp null, which disposal allows for.
  if (!g) return nullptr;
  *g = {1, 0, 1.0f, 1.0f, 1.0f, 100.0f, CreateRgGaugeDisp()};
  return g;
}

void DisposeRgGauge(RgGauge *pGauge) {
  if (!gauge_ok(pGauge, __LINE__)) return;
  if (pGauge->m_pDisp) DisposeRgGaugeDisp(pGauge->m_pDisp);
  RgHeapFree(InstanceOfRgHeap(), pGauge, kFile, __LINE__);
}

void RgGaugeSetActivity(RgGauge *pGauge, s32 bActive) {
  if (gauge_ok(pGauge, __LINE__)) pGauge->m_bActive = bActive;
}

void RgGaugeSetValue(RgGauge *pGauge, f32 fValue) {
  if (!gauge_ok(pGauge, __LINE__)) return;
  pGauge->m_fTarget = fValue;
  if (!pGauge->m_bStarted) {
    pGauge->m_fMax = pGauge->m_fValue = fValue;
    pGauge->m_bStarted = 1;
  }
}

f32 RgGaugeGetValue(const RgGauge *pGauge) { return gauge_ok(pGauge, __LINE__) ? pGauge->m_fValue : 0.0f; }
f32 RgGaugeGetMax(const RgGauge *pGauge) { return gauge_ok(pGauge, __LINE__) ? pGauge->m_fMax : 0.0f; }
RgGaugeDisp *RgGaugeGetDisp(RgGauge *pGauge) { return gauge_ok(pGauge, __LINE__) ? pGauge->m_pDisp : nullptr; }

void RgGaugePassTime(RgGauge *pGauge, f32 fTime) {
  if (!gauge_ok(pGauge, __LINE__) || !pGauge->m_bActive) return;
  // The step stops at the target instead of passing it. At rate 100 and a frame of 1/30 s it is
  // about 3.33, so a target of 490 takes a shown 500 to 496.67, 493.33 and then about 490.
  const f32 d = pGauge->m_fTarget - pGauge->m_fValue, step = pGauge->m_fRate * fTime;
  if (d > 0.0f) {
    pGauge->m_fValue = pGauge->m_fValue + step < pGauge->m_fTarget ? pGauge->m_fValue + step : pGauge->m_fTarget;
  } else if (d < 0.0f) {
    pGauge->m_fValue = pGauge->m_fValue - step > pGauge->m_fTarget ? pGauge->m_fValue - step : pGauge->m_fTarget;
  }
}

void RgGaugeDraw(RgGauge *pGauge, ZrgPaint2D *pPaint) {
  if (!gauge_ok(pGauge, __LINE__)) return;
  if (!pPaint) {
    assert_prog("pPaint != NIL", kFile, __LINE__);
    return;
  }
  if (!pGauge->m_bActive) return;
  RgGaugeDispSetValue(pGauge->m_pDisp, pGauge->m_fValue, pGauge->m_fMax);
  RgGaugeDispDraw(pGauge->m_pDisp, pPaint);
}
