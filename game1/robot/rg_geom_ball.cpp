/*
 * Builds spheres on top of the point mass and measures how far two of them overlap, either where
 * they stand or along their last movement. On contact both tests give a position for each sphere,
 * the distance and a push vector from the second toward the first, from which the pair routines
 * take contact points and corrections. The swept test reads the old positions, so these must hold
 * the start of the movement.
 */
#include "game1/robot/rg_geom_ball.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"

namespace {

const char kFile[] = "../rg_geom_ball.euc";

bool ball_ok(const RgGeomBall *b, int line) {
  if (b) return true;
  assert_prog("pBall != NIL", kFile, line);
  return false;
}

}  // namespace

RgGeomBall *CreateRgGeomBall(f32 fRadius, f32 fWeight) {
  auto *b = (RgGeomBall *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgGeomBall), kFile, __LINE__);
  if (!ball_ok(b, __LINE__)) return nullptr;
  InitRgGeomBall(b, fRadius, fWeight);
  return b;
}

void InitRgGeomBall(RgGeomBall *pBall, f32 fRadius, f32 fWeight) {
  if (!ball_ok(pBall, __LINE__)) return;
  // Comes first so that it cannot overwrite the kind and step method set below.
  InitRgGeomPoint(&pBall->m_inPoint, fWeight);
  pBall->m_inPoint.m_inGeom.m_nType = RG_GEOM_TYPE_BALL;
  pBall->m_inPoint.m_inGeom.m_pPassTime = RgGeomBallPassTime;
  pBall->m_fRadius = fRadius;
}

void RgGeomBallPassTime(RgGeom *pGeom, f32 fTime) {
  if (ball_ok((RgGeomBall *)pGeom, __LINE__)) RgGeomPointPassTime(pGeom, fTime);
}

void RgGeomBallSetRadius(RgGeomBall *pBall, f32 fRadius) {
  if (ball_ok(pBall, __LINE__)) pBall->m_fRadius = fRadius;
}

f32 RgGeomBallGetRadius(const RgGeomBall *pBall) { return ball_ok(pBall, __LINE__) ? pBall->m_fRadius : 0.0f; }

namespace {

f32 clamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Below this squared frame movement a ball counts as standing still.
constexpr f32 kStill = 0.005f;

}  // namespace

int RgGeomBallCheckBallDist(const RgGeomBall *pA, const RgGeomBall *pB, RgGeomBallCheckResult *pOut) {
  if (!ball_ok(pA, __LINE__) || !ball_ok(pB, __LINE__)) return 0;
  if (!pOut) {
    assert_prog("pResult != NIL", kFile, __LINE__);
    return 0;
  }
  ZrgVector d, n;
  ZrgSubVector(&d, &pA->m_inPoint.m_vPos, &pB->m_inPoint.m_vPos);
  d.w = 0.0f;
  const f32 dist = ZrgNormalizeVector(&n, &d);
  const f32 sum = pA->m_fRadius + pB->m_fRadius;
  // Radii 2 and 3 at distance 4 give a push of length 1; at exactly 5 there is no contact. The
  // negated form also turns away a NaN distance.
  if (!(sum > dist)) return 0;
  ZrgScaleVectorXYZ(&pOut->m_vPenetration, &n, sum - dist);
  pOut->m_vPenetration.w = 0.0f;
  pOut->m_vPosA = pA->m_inPoint.m_vPos;
  pOut->m_vPosB = pB->m_inPoint.m_vPos;
  pOut->m_fDistance = dist;
  return 1;
}

int RgGeomBallCheckBall(const RgGeomBall *pA, const RgGeomBall *pB, RgGeomBallCheckResult *pOut) {
  if (!ball_ok(pA, __LINE__) || !ball_ok(pB, __LINE__)) return 0;
  if (!pOut) {
    assert_prog("pResult != NIL", kFile, __LINE__);
    return 0;
  }
  const ZrgVector &aPos = pA->m_inPoint.m_vPos, &aOld = pA->m_inPoint.m_vOldPos;
  const ZrgVector &bPos = pB->m_inPoint.m_vPos, &bOld = pB->m_inPoint.m_vOldPos;
  const ZrgVector dA = {aPos.x - aOld.x, aPos.y - aOld.y, aPos.z - aOld.z, aPos.w - aOld.w};
  const ZrgVector dB = {bPos.x - bOld.x, bPos.y - bOld.y, bPos.z - bOld.z, bPos.w - bOld.w};
  // These squared movements choose the case. The limit of 0.005 is a movement of about 0.07 and
  // keeps the divisions by a and c away from zero.
  const f32 a = ZrgInnerVector(&dA, &dA), c = ZrgInnerVector(&dB, &dB);
  ZrgVector sep;
  if (a >= kStill && c >= kStill) {
    ZrgVector w0;
    ZrgSubVector(&w0, &aOld, &bOld);
    // Finds s and t, 0 at the start and 1 at the end of each path, where the paths come closest.
    // With A going from (0,0,0) to (10,0,0) and B from (5,-5,3) to (5,5,3), a and c are 100, b is
    // 0, d is -50 and e is 50; s and t become 0.5 and the points lie 3 apart.
    const f32 b = ZrgInnerVector(&dA, &dB), d = ZrgInnerVector(&dA, &w0), e = ZrgInnerVector(&dB, &w0);
    const f32 den = a * c - b * b;
    // Parallel paths have no single closest pair: take A's start.
    f32 s = den != 0.0f ? (b * e - c * d) / den : 0.0f;
    f32 t = (b * s + e) / c;
    s = clamp01(s);
    t = clamp01(t);
    ZrgVector m;
    ZrgScaleVectorXYZ(&m, &dA, s);
    ZrgAddVectorXYZ(&pOut->m_vPosA, &aOld, &m);
    ZrgScaleVectorXYZ(&m, &dB, t);
    ZrgAddVectorXYZ(&pOut->m_vPosB, &bOld, &m);
    pOut->m_vPosA.w = aOld.w;
    pOut->m_vPosB.w = bOld.w;
  } else if (a >= kStill) {
    // Projects the standing ball onto A's path: A going from x 0 to 10 with B at x 4 gives s = 40
    // / 100 = 0.4.
    const f32 s = clamp01((ZrgInnerVector(&dA, &bPos) - ZrgInnerVector(&dA, &aOld)) / a);
    ZrgVector m;
    ZrgScaleVectorXYZ(&m, &dA, s);
    ZrgAddVectorXYZ(&pOut->m_vPosA, &aOld, &m);
    pOut->m_vPosA.w = aOld.w;
    pOut->m_vPosB = bPos;
  } else if (c >= kStill) {
    const f32 t = clamp01((ZrgInnerVector(&dB, &aPos) - ZrgInnerVector(&dB, &bOld)) / c);
    ZrgVector m;
    ZrgScaleVectorXYZ(&m, &dB, t);
    ZrgAddVectorXYZ(&pOut->m_vPosB, &bOld, &m);
    pOut->m_vPosB.w = bOld.w;
    pOut->m_vPosA = aPos;
  } else {
    pOut->m_vPosA = aPos;
    pOut->m_vPosB = bPos;
  }
  if (a >= kStill || c >= kStill)
    ZrgSubVector(&sep, &pOut->m_vPosA, &pOut->m_vPosB);
  else
    ZrgSubVector(&sep, &aOld, &bOld);
  sep.w = 0.0f;
  ZrgVector n;
  const f32 dist = ZrgNormalizeVector(&n, &sep);
  // Stored even on a miss, unlike the penetration.
  pOut->m_fDistance = dist;
  const f32 p = pA->m_fRadius + pB->m_fRadius - dist;
  if (!(p > 0.0f)) return 0;
  ZrgScaleVectorXYZ(&pOut->m_vPenetration, &n, p);
  pOut->m_vPenetration.w = 0.0f;
  return 1;
}
