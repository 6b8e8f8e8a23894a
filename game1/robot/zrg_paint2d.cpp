#include "game1/robot/zrg_paint2d.h"

#include <cstring>

#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "platform/console/services.h"

namespace {

const char kFile[] = "../zrg_paint2d.euc";

bool paint_ok(const ZrgPaint2D *p, int line) {
  if (p) return true;
  assert_prog("pPaint != NIL", kFile, line);
  return false;
}

void reset(ZrgPaint2DReq *r) {
  memset(r, 0, sizeof *r);
  for (s32 &c : r->m_anColor) c = 127;
}

ZrgPaint2DReq *current(ZrgPaint2D *p) { return &p->m_aReq[p->m_uReqNum]; }

void _Render(void *pObject, RgDrawStudio *pStudio) {
  (void)pObject, (void)pStudio;
  PC_STUB("robot", "ZrgPaint2D render");
}

void _Clear(void *pObject) {
  auto *p = static_cast<ZrgPaint2D *>(pObject);
  p->m_uReqNum = 0;
  reset(&p->m_aReq[0]);
}

void _DisposeShared(void *p) { DisposeZrgPaint2D_sub(static_cast<ZrgPaint2D *>(p), kFile, __LINE__); }

}  // namespace

ZrgPaint2D *CreateZrgPaint2D_sub(const char *pszFile, int nLine) {
  auto *p = (ZrgPaint2D *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(ZrgPaint2D), pszFile ? pszFile : kFile, nLine);
  if (!p) return nullptr;
  p->m_nPrio = 3;
  p->m_nDrawID = -2;
  p->m_uReqNum = 0;
  reset(&p->m_aReq[0]);
  memset(p->m_szFile, 0, sizeof p->m_szFile);
  strncpy(p->m_szFile, pszFile ? pszFile : "", sizeof p->m_szFile - 1);
  p->m_nLine = nLine;
  return p;
}

void DisposeZrgPaint2D_sub(ZrgPaint2D *pPaint, const char *pszFile, int nLine) {
  if (!paint_ok(pPaint, __LINE__)) return;
  RgHeapFree(InstanceOfRgHeap(), pPaint, pszFile ? pszFile : kFile, nLine);
}

void *InstanceOfZrgPaint2D(void) {
  if (void *p = RgSingletonIDGet(RG_SID_PAINTER_2D)) return p;
  ZrgPaint2D *p = CreateZrgPaint2D_sub(kFile, __LINE__);
  if (p) RgSingletonIDEntry(RG_SID_PAINTER_2D, p, _DisposeShared);
  return p;
}

void ZrgPaint2DSetDrawPrio(ZrgPaint2D *pPaint, s32 nPrio) {
  if (paint_ok(pPaint, __LINE__)) pPaint->m_nPrio = nPrio;
}
void ZrgPaint2DSetDrawID(ZrgPaint2D *pPaint, s32 nDrawID) {
  if (paint_ok(pPaint, __LINE__)) pPaint->m_nDrawID = nDrawID;
}

void ZrgPaint2DOffset2D(ZrgPaint2D *pPaint, s32 nX, s32 nY) {
  if (!paint_ok(pPaint, __LINE__)) return;
  ZrgPaint2DReq *r = current(pPaint);
  r->m_uOffsetMode = 1;
  r->m_anOffset[0] = nX, r->m_anOffset[1] = nY;
}

void ZrgPaint2DUseTexture(ZrgPaint2D *pPaint, const RgBxxPic *pPic) {
  if (!paint_ok(pPaint, __LINE__)) return;
  if (!pPic) {
    assert_prog("pPic != NIL", kFile, __LINE__);
    return;
  }
  current(pPaint)->m_pPic = pPic;
}

void ZrgPaint2DColor(ZrgPaint2D *pPaint, const s32 *pColor) {
  if (!paint_ok(pPaint, __LINE__) || !pColor) return;
  memcpy(current(pPaint)->m_anColor, pColor, sizeof current(pPaint)->m_anColor);
}

void ZrgPaint2DAlpha(ZrgPaint2D *pPaint, s32 nMode) {
  if (!paint_ok(pPaint, __LINE__)) return;
  u64 a = 0;
  switch (nMode) {
    case 0: a = 0x44; break;
    case 1: a = 0x68 | (128ull << 32); break;
    case 2: a = 0x62 | (96ull << 32); break;
    case 3: a = 0x48; break;
    case 5: a = 0x42; break;
    default: a = 0; break;
  }
  current(pPaint)->m_uAlpha = a;
}

void ZrgPaint2DSetUVOffset(ZrgPaint2D *pPaint, s32 nU, s32 nV) {
  if (!paint_ok(pPaint, __LINE__)) return;
  ZrgPaint2DReq *r = current(pPaint);
  r->m_anUVOffset[0] = 16 * nU, r->m_anUVOffset[1] = 16 * nV;
  r->m_uUVFlag |= 1;
}

void ZrgPaint2DSetUVSize(ZrgPaint2D *pPaint, s32 nW, s32 nH) {
  if (!paint_ok(pPaint, __LINE__)) return;
  ZrgPaint2DReq *r = current(pPaint);
  r->m_anUVSize[0] = 16 * nW, r->m_anUVSize[1] = 16 * nH;
  r->m_uUVFlag |= 2;
}

void InitZrgPaint2DRect(ZrgPaint2DRect *pRect, u32 uMode) {
  if (!pRect) return;
  memset(pRect, 0, sizeof *pRect);
  pRect->m_uMode = uMode;
  pRect->m_fScale = 1.0f;
}

void ZrgPaint2DDrawRect(ZrgPaint2D *pPaint, const ZrgPaint2DRect *pRect) {
  if (!paint_ok(pPaint, __LINE__) || !pRect) return;
  if (!(pPaint->m_uReqNum < REQ_MAX - 1)) {
    assert_prog("pPaint->m_uReqNum < REQ_MAX - 1", kFile, __LINE__);
    return;
  }
  ZrgPaint2DReq *r = current(pPaint);
  r->m_uShape = pRect->m_uMode;
  r->m_anPos[0] = pRect->m_nX, r->m_anPos[1] = pRect->m_nY, r->m_anPos[2] = pRect->m_nW, r->m_anPos[3] = pRect->m_nH;
  r->m_fScale = pRect->m_fScale, r->m_fRot = pRect->m_fRot;
  ZrgPaint2DReq *next = &pPaint->m_aReq[++pPaint->m_uReqNum];
  reset(next);
  // Offsets persist; colour, blending and texture apply to one draw.
  next->m_uOffsetMode = r->m_uOffsetMode;
  next->m_anOffset[0] = r->m_anOffset[0], next->m_anOffset[1] = r->m_anOffset[1];
}

void ZrgPaint2DDrawXYWH(ZrgPaint2D *pPaint, u32 uMode, s32 nX, s32 nY, s32 nW, s32 nH) {
  ZrgPaint2DRect r;
  InitZrgPaint2DRect(&r, uMode);
  r.m_nX = nX, r.m_nY = nY, r.m_nW = nW, r.m_nH = nH;
  ZrgPaint2DDrawRect(pPaint, &r);
}

void ZrgPaint2DFlush(void *pPaint) {
  auto *p = static_cast<ZrgPaint2D *>(pPaint);
  if (!paint_ok(p, __LINE__)) return;
  RgDrawReq(InstanceOfRgDraw(), p, _Render, _Clear, p->m_nPrio, p->m_nDrawID);
}
