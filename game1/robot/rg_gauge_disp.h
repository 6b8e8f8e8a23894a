// A gauge's picture: a horizontal bar cut from one picture, the empty rest of
// its window optionally from a second.
#pragma once
#include "platform/console/types.h"

struct RgBxxPic;
struct ZrgPaint2D;

enum : s32 { RG_GAUGE_DISP_BAR_AND_REST = 0, RG_GAUGE_DISP_BAR = 1, RG_GAUGE_DISP_NONE = 2 };

struct RgGaugeDisp {
  f32 m_fValue, m_fMax;
  s32 m_nKind;  // recomputed by every setter
  const RgBxxPic *m_pBar, *m_pRest;
  s32 m_anBar[4];   // u, v, w, h in the bar picture
  s32 m_anRest[4];  // in the empty picture
  s32 m_nX, m_nY;
  s32 m_nOrder;  // 0 grows from the left end, else from the right
  s32 m_nAlpha;  // the painter's blend mode
};

RgGaugeDisp *CreateRgGaugeDisp(void);
void DisposeRgGaugeDisp(RgGaugeDisp *pDisp);
int RgGaugeDispIsDrawable(const RgGaugeDisp *pDisp);
void RgGaugeDispSetValue(RgGaugeDisp *pDisp, f32 fValue, f32 fMax);
void RgGaugeDispSetTex(RgGaugeDisp *pDisp, const RgBxxPic *pBar, const RgBxxPic *pRest);
void RgGaugeDispSetBarUVWH(RgGaugeDisp *pDisp, s32 nU, s32 nV, s32 nW, s32 nH);
void RgGaugeDispSetRestUVWH(RgGaugeDisp *pDisp, s32 nU, s32 nV, s32 nW, s32 nH);
void RgGaugeDispSetPos(RgGaugeDisp *pDisp, s32 nX, s32 nY);
void RgGaugeDispSetOrder(RgGaugeDisp *pDisp, s32 nOrder);
void RgGaugeDispSetAlpha(RgGaugeDisp *pDisp, s32 nAlpha);
void RgGaugeDispDraw(RgGaugeDisp *pDisp, ZrgPaint2D *pPaint);
