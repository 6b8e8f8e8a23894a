/*
 * Keeps a ball inside four walls and above a floor at height 0, all in the tray's own space.
 * RgGeomTrayCheckBall takes the ball's old and new positions through the inverse matrix, corrects
 * the new one wall by wall and then against the floor, and sends the results back through the
 * local matrix. It therefore depends on RgGeomTraySetLocal storing both matrices together.
 */
#include "game1/robot/rg_geom_tray.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_heap.h"

namespace {
const char kFile[] = "../rg_geom_tray.euc";
}  // namespace

RgGeomTray *CreateRgGeomTray(void) {
  auto *t = (RgGeomTray *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgGeomTray), kFile, __LINE__);
  if (!t) {
    // Nothing is written through a failed allocation.
    assert_prog("pTray != NIL", kFile, __LINE__);
    return nullptr;
  }
  InitRgGeomTray(t);
  return t;
}

void InitRgGeomTray(RgGeomTray *pTray) {
  if (!pTray) {
    assert_prog("pTray != NIL", kFile, __LINE__);
    return;
  }
  RgGeomInit(&pTray->m_inGeom);
  pTray->m_inGeom.m_nType = RG_GEOM_TYPE_TRAY;
  pTray->m_fHalfX = pTray->m_fHalfZ = 100.0f;
  ZrgUnitMatrix(&pTray->m_mLocal);
  ZrgUnitMatrix(&pTray->m_mInvLocal);
}

void RgGeomTraySetSize(RgGeomTray *pTray, f32 fHalfX, f32 fHalfZ) {
  if (!pTray) {
    assert_prog("pTray != NIL", kFile, __LINE__);
    return;
  }
  // Written so that a NaN, which fails the comparison, also ends up as 0.
  pTray->m_fHalfX = fHalfX > 0.0f ? fHalfX : 0.0f;
  pTray->m_fHalfZ = fHalfZ > 0.0f ? fHalfZ : 0.0f;
}

void RgGeomTraySetLocal(RgGeomTray *pTray, const ZrgMatrix *pLocal) {
  if (!pTray || !pLocal) return;
  // Matrix and inverse change together; writing one alone would make the ball check go in and out
  // by different placements.
  pTray->m_mLocal = *pLocal;
  ZrgInvMatrix(&pTray->m_mInvLocal, pLocal);
}

void RgGeomTrayGetLocal(const RgGeomTray *pTray, ZrgMatrix *pOut) {
  // With a null tray the output keeps its former contents.
  if (pTray && pOut) *pOut = pTray->m_mLocal;
}

int RgGeomTrayCheckBall(const RgGeomTray *pTray, const RgGeomBall *pBall, RgGeomTrayCheckResult *pOut) {
  if (!pTray) assert_prog("pTray != NIL", kFile, __LINE__);
  if (!pBall) assert_prog("pCheck != NIL", kFile, __LINE__);
  if (!pOut) assert_prog("pResult != NIL", kFile, __LINE__);
  // All three pointers are reported before leaving, and the result is not touched.
  if (!pTray || !pBall || !pOut) return 0;
  ZrgVector F, L;
  ZrgApplyVector(&F, &pTray->m_mInvLocal, &pBall->m_inPoint.m_vOldPos);
  ZrgApplyVector(&L, &pTray->m_mInvLocal, &pBall->m_inPoint.m_vPos);
  // H is the contact point and L the corrected centre, both in tray space.
  ZrgVector H = L;
  const f32 r = pBall->m_fRadius, sx = pTray->m_fHalfX, sz = pTray->m_fHalfZ;
  u32 count = 0;
  struct Wall {
    bool x;       // an x wall, else a z wall
    f32 plane;    // where the centre stops
    f32 surface;  // the wall itself
    f32 sign;     // -1: the wall lies below the plane's coordinate
  };
  // Half size 100 and radius 1.5 put the low z wall's surface at -100 and its stopping plane at
  // -98.5.
  const Wall walls[4] = {{false, r - sz, -sz, -1.0f}, {false, sz - r, sz, 1.0f}, {true, r - sx, -sx, -1.0f},
                         {true, sx - r, sx, 1.0f}};
  // L carries over from wall to wall, so in a corner the later walls work on the position already
  // corrected by the earlier ones, and the last wall hit decides H.
  for (const Wall &w : walls) {
    const f32 d = w.x ? L.x - F.x : L.z - F.z;
    const f32 from = w.x ? F.x : F.z;
    f32 &at = w.x ? L.x : L.z;
    // Requiring a move of more than 0.001 towards the wall also keeps the division below away from
    // zero.
    const bool toward = w.sign < 0.0f ? d < -0.001f : d > 0.001f;
    const f32 t = toward ? (w.plane - from) / d : -1.0f;
    // Moving from z -97 to -101 against the plane at -98.5 gives t = 0.375. A start already beyond
    // the plane gives a negative t and falls to the push-back branch.
    if (toward && t >= 0.0f && t <= 1.0f) {
      const ZrgVector dv = {L.x - F.x, L.y - F.y, L.z - F.z, 0.0f};
      H = {F.x + dv.x * t, F.y + dv.y * t, F.z + dv.z * t, F.w};
      at = w.plane;
    } else if (w.sign < 0.0f ? at < w.plane : at > w.plane) {
      at = w.plane;
      H = L;
      (w.x ? H.x : H.z) = w.surface;
    } else {
      continue;
    }
    ZrgVector n = {0.0f, 0.0f, 0.0f, 0.0f};
    (w.x ? n.x : n.z) = -w.sign;
    pOut->m_avNormal[count++] = n;
  }
  // The floor comes last, so its contact point replaces a wall's; four walls and the floor fill at
  // most the five normals.
  if (r > L.y) {
    L.y = r;
    H = {L.x, 0.0f, L.z, L.w};
    pOut->m_avNormal[count++] = {0.0f, 1.0f, 0.0f, 0.0f};
  }
  // The count is written even when it is 0; the contact and correction then stay as they were.
  pOut->m_uCount = count;
  if (!count) return 0;
  ZrgApplyVector(&pOut->m_vContact, &pTray->m_mLocal, &H);
  ZrgApplyVector(&pOut->m_vCorrect, &pTray->m_mLocal, &L);
  for (u32 i = 0; i < count; ++i) ZrgApplyVector(&pOut->m_avNormal[i], &pTray->m_mLocal, &pOut->m_avNormal[i]);
  return 1;
}
