#include "game1/robot/rg_draw.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "platform/console/services.h"

namespace {

const char kFile[] = "../rg_draw.euc";

void _WrapperDestruct(void *p) { RgHeapFree(InstanceOfRgHeap(), p, kFile, __LINE__); }

bool draw_ok(const RgDraw *d, int line) {
  if (d) return true;
  assert_prog("pDraw != NIL", kFile, line);
  return false;
}

void draw_into(RgDraw *d, const RgDrawReqEntry &r) {
  switch (r.m_nDrawID) {
    case 0:
    case 1:
      if (d->m_bStudio[r.m_nDrawID]) r.m_pHandler(r.m_pObject, &d->m_inStudio[r.m_nDrawID]);
      break;
    case -2:
      for (int s = 0; s < 2; ++s)
        if (d->m_bStudio[s]) r.m_pHandler(r.m_pObject, &d->m_inStudio[s]);
      break;
    case -1:
      if (d->m_uStudioMask) r.m_pHandler(r.m_pObject, &d->m_inGlobal);
      break;
    default: RgError("unknown draw id %d", kFile, __LINE__, (int)r.m_nDrawID); break;
  }
}

}  // namespace

RgDraw *InstanceOfRgDraw(void) {
  if (void *p = RgSingletonIDGet(RG_SID_DRAW_SYSTEM)) return static_cast<RgDraw *>(p);
  auto *d = (RgDraw *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDraw), kFile, __LINE__);
  if (!d) return nullptr;
  memset(d, 0, sizeof *d);
  d->m_bActive = 1;
  static const f32 kFog[7] = {50.0f, 250.0f, 0.0f, 1.0f, 0, 0, 0};
  memcpy(d->m_afFog, kFog, sizeof kFog);
  d->m_inGlobal = {-1, d->m_afFog, nullptr};
  RgSingletonIDEntry(RG_SID_DRAW_SYSTEM, d, _WrapperDestruct);
  RgDrawCreateDrawStudioFullScreen(d);
  return d;
}

void RgDrawCreateDrawStudioFullScreen(RgDraw *pDraw) {
  if (!draw_ok(pDraw, __LINE__)) return;
  PC_STUB("robot", "RgDrawCreateDrawStudioFullScreen");
  pDraw->m_inStudio[0] = {0, pDraw->m_afFog, nullptr};
  pDraw->m_inStudio[1] = {1, pDraw->m_afFog, nullptr};
  pDraw->m_bStudio[0] = 1;
  pDraw->m_bStudio[1] = 0;
  pDraw->m_uStudioMask = 1;
}

RgDrawStudio *RgDrawGetStudio(RgDraw *pDraw, s32 nIndex) {
  if (!draw_ok(pDraw, __LINE__) || nIndex == -1) return nullptr;
  if (nIndex != 0 && nIndex != 1) {
    RgError("unknown studio id %d", kFile, __LINE__, (int)nIndex);
    return nullptr;
  }
  return pDraw->m_bStudio[nIndex] ? &pDraw->m_inStudio[nIndex] : nullptr;
}

void RgDrawReq(RgDraw *pDraw, void *pObject, RgDrawHandler pHandler, RgDrawJobHandler pJob, s32 nPriority,
               s32 nDrawID) {
  if (!draw_ok(pDraw, __LINE__)) return;
  if (!(pDraw->m_uReqNum < REQ_CAPA)) {
    assert_prog("pDraw->m_uReqNum < REQ_CAPA", kFile, __LINE__);
    return;
  }
  if (!pObject || !pHandler) assert_prog("pObject != NIL && pHandler != NIL", kFile, __LINE__);
  pDraw->m_aReq[pDraw->m_uReqNum++] = {pObject, pHandler, pJob, nPriority, nDrawID};
}

void RgDrawJob(RgDraw *pDraw) {
  if (!draw_ok(pDraw, __LINE__)) return;
  if (pDraw->m_bActive)
    for (s32 pri = 0; pri < (s32)RG_DRAW_PRIORITIES; ++pri)
      for (u32 i = 0; i < pDraw->m_uReqNum; ++i) {
        const RgDrawReqEntry &r = pDraw->m_aReq[i];
        if (r.m_nPriority == pri && r.m_pHandler) draw_into(pDraw, r);
      }
  for (u32 i = 0; i < pDraw->m_uReqNum; ++i)
    if (pDraw->m_aReq[i].m_pJob) pDraw->m_aReq[i].m_pJob(pDraw->m_aReq[i].m_pObject);
  pDraw->m_uReqNum = 0;
}
