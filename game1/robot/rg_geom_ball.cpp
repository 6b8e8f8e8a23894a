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
