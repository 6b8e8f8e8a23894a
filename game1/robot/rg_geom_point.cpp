/*
 * Advances a point mass by explicit steps and guards its state. Forces added between steps pile up
 * in m_vForce; the step turns them into velocity, moves the point and clears them. The step also
 * saves the position it started from, which swept tests use as the start of the path. Other
 * geometry kinds embed this record, so the setters and the step work for them as well.
 */
#include "game1/robot/rg_geom_point.h"

#include <cmath>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../rg_geom_point.euc";

// Shared by all points: the warning about a bad step is given once, not once per point.
struct PointState {
  s32 bNonFiniteTold;
};
PC_OVL_BSS(12) PointState s_point;

bool point_ok(const void *p, int line) {
  if (p) return true;
  assert_prog("pPoint != NIL", kFile, line);
  return false;
}

bool finite3(const ZrgVector &v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

RgGeomPoint *CreateRgGeomPoint(f32 fWeight) {
  auto *p = (RgGeomPoint *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgGeomPoint), kFile, __LINE__);
  if (!point_ok(p, __LINE__)) return nullptr;
  InitRgGeomPoint(p, fWeight);
  return p;
}

void InitRgGeomPoint(RgGeomPoint *pPoint, f32 fWeight) {
  if (!point_ok(pPoint, __LINE__)) return;
  // The base goes first; the kind and the step function are then written over whatever it set.
  RgGeomInit(&pPoint->m_inGeom);
  pPoint->m_inGeom.m_nType = RG_GEOM_TYPE_POINT;
  pPoint->m_inGeom.m_pPassTime = RgGeomPointPassTime;
  ZrgClearVector(&pPoint->m_vPos);
  ZrgClearVector(&pPoint->m_vVel);
  ZrgClearVector(&pPoint->m_vForce);
  ZrgClearVector(&pPoint->m_vOldPos);
  // A usable divisor is in place before the argument is judged. The > test also turns away NaN.
  pPoint->m_fWeight = 1.0f;
  if (fWeight > 0.0f)
    pPoint->m_fWeight = fWeight;
  else
    assert_prog("fWeight > RG_FCONST(0.0)", kFile, __LINE__);
  pPoint->m_fMoveResist = 0.0f;
  // In effect no limit, yet its square, 1e16, still fits in a float for the comparison in the
  // step.
  pPoint->m_fMaxXYSpd = 100000000.0f;
}

// Velocity is updated before position, so a force already moves the point in the same step. With
// weight 2, force x = 10 and time 0.1, v.x gains 0.5 and x gains 0.05. The cast relies on m_inGeom
// being the first member of RgGeomPoint.
void RgGeomPointPassTime(RgGeom *pGeom, f32 fTime) {
  auto *p = (RgGeomPoint *)pGeom;
  if (!point_ok(p, __LINE__)) return;
  // Copied before anything changes, so that a bad step can be undone completely.
  const ZrgVector pos = p->m_vPos, old = p->m_vOldPos, vel0 = p->m_vVel;
  p->m_vOldPos = p->m_vPos;
  const f32 k = fTime / p->m_fWeight;
  ZrgVector &v = p->m_vVel;
  v.x += p->m_vForce.x * k;
  v.y += p->m_vForce.y * k;
  v.z += p->m_vForce.z * k;
  const f32 lim = p->m_fMaxXYSpd;
  // Only the horizontal part is limited; rising and falling are not. With a limit of 25, (30, 40)
  // has length 50 and is cut to (15, 20).
  if (v.x * v.x + v.z * v.z > lim * lim) {
    ZrgVector h = {v.x, 0.0f, v.z, 0.0f};
    ZrgNormalizeVector(&h, &h);
    v.x = lim * h.x;
    v.z = lim * h.z;
  }
  // Gravity is an acceleration, so the weight does not enter: a step of 0.1 takes 6 off v.y.
  if (p->m_inGeom.m_uStatus & RG_GEOM_STATUS_GRAVITY) v.y -= fTime * RgGetGeomGravity();
  p->m_vPos.x += v.x * fTime;
  p->m_vPos.y += v.y * fTime;
  p->m_vPos.z += v.z * fTime;
  // Applied after the move, so it slows the next step, not this one. Resistance 2 over 0.1 removes
  // a fifth of the horizontal speed; the product should stay at or below 1, since beyond that the
  // velocity changes sign.
  if (p->m_inGeom.m_uStatus & RG_GEOM_STATUS_MOVE_RESIST) {
    const f32 f = fTime * p->m_fMoveResist;
    v.x -= v.x * f;
    v.z -= v.z * f;
  }
  // Each force acts for one step. Clearing before the check below means a bad force is dropped
  // along with the step it spoiled.
  ZrgClearVector(&p->m_vForce);
  // A force from outside data must not spread infinities through the arena.
  if (!finite3(p->m_vPos) || !finite3(p->m_vVel)) {
    p->m_vPos = pos;
    // The previous position goes back too, so a sweep sees the same path as before the failed
    // step.
    p->m_vOldPos = old;
    p->m_vVel = vel0;
    if (!s_point.bNonFiniteTold) {
      s_point.bNonFiniteTold = 1;
      RgWarn("point %p: step gave a non-finite state: kept", kFile, __LINE__, (void *)p);
    }
  }
}

void RgGeomPointSetPos(RgGeomPoint *pPoint, const ZrgVector *pPos) {
  if (!point_ok(pPoint, __LINE__) || !pPos) return;
  pPoint->m_vPos = *pPos;
  pPoint->m_vOldPos = *pPos;
}

void RgGeomPointMovePos(RgGeomPoint *pPoint, const ZrgVector *pPos) {
  if (point_ok(pPoint, __LINE__) && pPos) pPoint->m_vPos = *pPos;
}

// Makes the sweep zero length without moving the point.
void RgGeomPointResetPos(RgGeomPoint *pPoint) {
  if (point_ok(pPoint, __LINE__)) pPoint->m_vOldPos = pPoint->m_vPos;
}

void RgGeomPointSetVel(RgGeomPoint *pPoint, const ZrgVector *pVel) {
  if (point_ok(pPoint, __LINE__) && pVel) pPoint->m_vVel = *pVel;
}

void RgGeomPointAddForce(RgGeomPoint *pPoint, const ZrgVector *pForce) {
  if (!point_ok(pPoint, __LINE__) || !pForce) return;
  pPoint->m_vForce.x += pForce->x;
  pPoint->m_vForce.y += pForce->y;
  pPoint->m_vForce.z += pForce->z;
}

void RgGeomPointSetWeight(RgGeomPoint *pPoint, f32 fWeight) {
  if (!point_ok(pPoint, __LINE__)) return;
  // Written as a negated > so that NaN is refused as well.
  if (!(fWeight > 0.0f)) {
    assert_prog("fWeight > RG_FCONST(0.0)", kFile, __LINE__);
    return;
  }
  pPoint->m_fWeight = fWeight;
}

void RgGeomPointSetMoveResist(RgGeomPoint *pPoint, f32 fResist) {
  if (point_ok(pPoint, __LINE__)) pPoint->m_fMoveResist = fResist;
}

void RgGeomPointSetMaxXYSpd(RgGeomPoint *pPoint, f32 fSpeed) {
  if (!pPoint) {
    assert_prog("pGeom != NIL", kFile, __LINE__);
    return;
  }
  pPoint->m_fMaxXYSpd = fSpeed > 0.0f ? fSpeed : 1.0f;
}

// Takes the caller's file and line, so a null point is reported where the call was made. *pOut is
// then left untouched.
void __RgGeomPointGetPos(const RgGeomPoint *pPoint, ZrgVector *pOut, const char *pszFile, int nLine) {
  if (!pPoint) {
    assert_prog("pPoint != NIL", pszFile, nLine);
    return;
  }
  if (pOut) *pOut = pPoint->m_vPos;
}

void __RgGeomPointGetOldPos(const RgGeomPoint *pPoint, ZrgVector *pOut, const char *pszFile, int nLine) {
  if (!pPoint) {
    assert_prog("pPoint != NIL", pszFile, nLine);
    return;
  }
  if (pOut) *pOut = pPoint->m_vOldPos;
}

void RgGeomPointGetVel(const RgGeomPoint *pPoint, ZrgVector *pOut) {
  if (point_ok(pPoint, __LINE__) && pOut) *pOut = pPoint->m_vVel;
}

f32 RgGeomPointGetSpeed(const RgGeomPoint *pPoint) {
  // Includes the vertical part, so it can exceed m_fMaxXYSpd.
  return point_ok(pPoint, __LINE__) ? ZrgLengthVector(&pPoint->m_vVel) : 0.0f;
}

f32 RgGeomPointGetWeight(const RgGeomPoint *pPoint) { return point_ok(pPoint, __LINE__) ? pPoint->m_fWeight : 0.0f; }

f32 RgGeomPointGetMoveResist(const RgGeomPoint *pPoint) {
  return point_ok(pPoint, __LINE__) ? pPoint->m_fMoveResist : 0.0f;
}

f32 RgGetGeomGravity(void) { return 60.0f; }
