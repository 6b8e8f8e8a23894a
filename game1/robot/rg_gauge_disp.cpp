/*
 * Draws a horizontal gauge bar and, when a second picture is set up, the empty part beside it. The
 * setters store their values and then work out anew which parts can be drawn; drawing relies on
 * that kind and does not check the pictures again. Both parts share the width of the bar's window,
 * so a new value moves the seam between them.
 */
#include "game1/robot/rg_gauge_disp.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_paint2d.h"

namespace {

const char kFile[] = "../rg_gauge_disp.euc";

bool disp_ok(const RgGaugeDisp *d, int line) {
  if (d) return true;
  assert_prog("pDisp != NIL", kFile, line);
  return false;
}

void update_kind(RgGaugeDisp *d) {
  // Sizes of 0 pass; negative ones do not. The rest counts only on top of a drawable bar, so a
  // rest picture alone still gives RG_GAUGE_DISP_NONE.
  if (!d->m_pBar || d->m_anBar[2] < 0 || d->m_anBar[3] < 0)
    d->m_nKind = RG_GAUGE_DISP_NONE;
  else if (!d->m_pRest || d->m_anRest[2] < 0 || d->m_anRest[3] < 0)
    d->m_nKind = RG_GAUGE_DISP_BAR;
  else
    d->m_nKind = RG_GAUGE_DISP_BAR_AND_REST;
}

// The window (u, v, w, h) of the picture drawn into w x h at (x, y).
void draw_window(ZrgPaint2D *p, const RgBxxPic *pic, const s32 *win, s32 alpha, s32 x, s32 y, s32 w, s32 h) {
  ZrgPaint2DUseTexture(p, pic);
  // The full window is set whatever w is, so a shorter bar squeezes the same window instead of
  // cropping it.
  ZrgPaint2DSetUVOffset(p, win[0], win[1]);
  ZrgPaint2DSetUVSize(p, win[2], win[3]);
  ZrgPaint2DAlpha(p, alpha);
  ZrgPaint2DDrawXYWH(p, 0, x, y, w, h);
}

}  // namespace

RgGaugeDisp *CreateRgGaugeDisp(void) {
  auto *d = (RgGaugeDisp *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgGaugeDisp), kFile, __LINE__);
  if (!d) return nullptr;
  // Zeroing leaves both pictures null, which agrees with the kind set below.
  memset(d, 0, sizeof *d);
  d->m_fValue = d->m_fMax = 100.0f;
  d->m_nKind = RG_GAUGE_DISP_NONE;
  d->m_nAlpha = 1;
  return d;
}

void DisposeRgGaugeDisp(RgGaugeDisp *pDisp) {
  if (disp_ok(pDisp, __LINE__)) RgHeapFree(InstanceOfRgHeap(), pDisp, kFile, __LINE__);
}

// Rests on the enum's order: 0 and 1 draw a bar, 2 does not.
int RgGaugeDispIsDrawable(const RgGaugeDisp *pDisp) { return disp_ok(pDisp, __LINE__) && pDisp->m_nKind < 2; }

void RgGaugeDispSetValue(RgGaugeDisp *pDisp, f32 fValue, f32 fMax) {
  if (!disp_ok(pDisp, __LINE__)) return;
  pDisp->m_fValue = fValue, pDisp->m_fMax = fMax;
  update_kind(pDisp);
}

void RgGaugeDispSetTex(RgGaugeDisp *pDisp, const RgBxxPic *pBar, const RgBxxPic *pRest) {
  if (!disp_ok(pDisp, __LINE__)) return;
  pDisp->m_pBar = pBar, pDisp->m_pRest = pRest;
  update_kind(pDisp);
}

void RgGaugeDispSetBarUVWH(RgGaugeDisp *pDisp, s32 nU, s32 nV, s32 nW, s32 nH) {
  if (!disp_ok(pDisp, __LINE__)) return;
  const s32 w[4] = {nU, nV, nW, nH};
  memcpy(pDisp->m_anBar, w, sizeof w);
  update_kind(pDisp);
}

void RgGaugeDispSetRestUVWH(RgGaugeDisp *pDisp, s32 nU, s32 nV, s32 nW, s32 nH) {
  if (!disp_ok(pDisp, __LINE__)) return;
  const s32 w[4] = {nU, nV, nW, nH};
  memcpy(pDisp->m_anRest, w, sizeof w);
  update_kind(pDisp);
}

void RgGaugeDispSetPos(RgGaugeDisp *pDisp, s32 nX, s32 nY) {
  if (!disp_ok(pDisp, __LINE__)) return;
  pDisp->m_nX = nX, pDisp->m_nY = nY;
  update_kind(pDisp);
}

void RgGaugeDispSetOrder(RgGaugeDisp *pDisp, s32 nOrder) {
  if (!disp_ok(pDisp, __LINE__)) return;
  pDisp->m_nOrder = nOrder;
  update_kind(pDisp);
}

void RgGaugeDispSetAlpha(RgGaugeDisp *pDisp, s32 nAlpha) {
  if (!disp_ok(pDisp, __LINE__)) return;
  pDisp->m_nAlpha = nAlpha;
  update_kind(pDisp);
}

void RgGaugeDispDraw(RgGaugeDisp *pDisp, ZrgPaint2D *pPaint) {
  if (!disp_ok(pDisp, __LINE__)) return;
  if (!pPaint) {
    assert_prog("pPaint != NIL", kFile, __LINE__);
    return;
  }
  if (pDisp->m_nKind >= RG_GAUGE_DISP_NONE) return;
  const s32 w = pDisp->m_anBar[2], h = pDisp->m_anBar[3];
  // A maximum of 0 draws an empty bar rather than dividing by it.
  const f32 ratio = pDisp->m_fMax != 0.0f ? pDisp->m_fValue / pDisp->m_fMax : 0.0f;
  // With x 10, w 120, value 25 and maximum 100, filled is 30. From the left, the bar starts at 10
  // and the rest at 40, 90 wide; from the right, the bar starts at 100 and the rest at 10.
  const s32 filled = ZrgPaint2DToInt((f32)w * ratio);
  const bool left = pDisp->m_nOrder == 0;
  const s32 x = pDisp->m_nX, y = pDisp->m_nY;
  draw_window(pPaint, pDisp->m_pBar, pDisp->m_anBar, pDisp->m_nAlpha, left ? x : x + w - filled, y, filled, h);
  if (pDisp->m_nKind == RG_GAUGE_DISP_BAR_AND_REST)
    draw_window(pPaint, pDisp->m_pRest, pDisp->m_anRest, pDisp->m_nAlpha, left ? x + filled : x, y, w - filled, h);
}
