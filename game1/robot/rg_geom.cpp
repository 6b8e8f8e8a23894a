/*
 * Supplies the head that physics elements build on: an owner, status bits, an event flag and hooks
 * for stepping and destruction. A concrete element sets up this head first and then writes its own
 * kind and hooks over the defaults. Stepping clears the event flag and the collision job sets it,
 * so the flag tells of hits since the last step.
 */
#include "game1/robot/rg_geom.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"

namespace {

const char kFile[] = "../rg_geom.euc";

bool geom_ok(const RgGeom *g, int line) {
  if (g) return true;
  assert_prog("pGeom != NIL", kFile, line);
  return false;
}

}  // namespace

void RgGeomInit(RgGeom *pGeom) {
  if (!geom_ok(pGeom, __LINE__)) return;
  // Without a kind the collision job passes the element by, although it starts active.
  pGeom->m_nType = RG_GEOM_TYPE_NONE;
  pGeom->m_pParent = nullptr;
  pGeom->m_uStatus = RG_GEOM_STATUS_ACTIVE;
  pGeom->m_bEvent = 0;
  pGeom->m_pPassTime = nullptr;
  pGeom->m_pDestruct = nullptr;
}

void RgGeomFree(RgGeom *pGeom) {
  if (!geom_ok(pGeom, __LINE__)) return;
  // The method runs while the element is still whole and must not free the element itself, as that
  // follows here.
  if (pGeom->m_pDestruct) pGeom->m_pDestruct(pGeom);
  RgHeapFree(InstanceOfRgHeap(), pGeom, kFile, __LINE__);
}

void RgGeomPassTime(RgGeom *pGeom, f32 fTime) {
  if (!geom_ok(pGeom, __LINE__)) return;
  // Cleared for inactive elements too, so an old hit does not linger on one that is switched off.
  pGeom->m_bEvent = 0;
  if (pGeom->m_pPassTime && (pGeom->m_uStatus & RG_GEOM_STATUS_ACTIVE)) pGeom->m_pPassTime(pGeom, fTime);
}

void RgGeomSetParent(RgGeom *pGeom, void *pParent) {
  if (geom_ok(pGeom, __LINE__)) pGeom->m_pParent = pParent;
}

void *RgGeomGetParent(const RgGeom *pGeom) { return geom_ok(pGeom, __LINE__) ? pGeom->m_pParent : nullptr; }

void RgGeomSetType(RgGeom *pGeom, s32 nType) {
  if (geom_ok(pGeom, __LINE__)) pGeom->m_nType = nType;
}

s32 RgGeomGetType(const RgGeom *pGeom) { return geom_ok(pGeom, __LINE__) ? pGeom->m_nType : RG_GEOM_TYPE_NONE; }

void RgGeomSetPassTimeMeshod(RgGeom *pGeom, RgGeomPassTimeFunc pFunc) {
  if (geom_ok(pGeom, __LINE__)) pGeom->m_pPassTime = pFunc;
}

void RgGeomSetDestructMethod(RgGeom *pGeom, RgGeomDestructFunc pFunc) {
  if (geom_ok(pGeom, __LINE__)) pGeom->m_pDestruct = pFunc;
}

void RgGeomSetStatus(RgGeom *pGeom, u32 uBits) {
  if (geom_ok(pGeom, __LINE__)) pGeom->m_uStatus |= uBits;
}

void RgGeomResetStatus(RgGeom *pGeom, u32 uBits) {
  if (geom_ok(pGeom, __LINE__)) pGeom->m_uStatus &= ~uBits;
}

u32 RgGeomGetStatus(const RgGeom *pGeom) { return geom_ok(pGeom, __LINE__) ? pGeom->m_uStatus : 0; }

s32 RgGeomGetEventFlag(const RgGeom *pGeom) { return geom_ok(pGeom, __LINE__) ? pGeom->m_bEvent : 0; }

void RgGeomSetEventFlag(RgGeom *pGeom) {
  if (geom_ok(pGeom, __LINE__)) pGeom->m_bEvent = 1;
}

f32 RgGetFrameTime(void) { return 1.0f / 30.0f; }
