/*
 * Tests one pair of elements and reacts to a contact. The job picks a routine from a table by the
 * two kinds; the routine asks a shape test for the contact, tells the callbacks through one shared
 * record and, for bodies that are to be corrected, moves them apart. Pairs with the fixed shape
 * first are swapped and sent to the routine for the other order. Where a robot meets a stage shape
 * the callbacks run before the correction, so they still see the position and velocity of the
 * impact; the ball routine corrects positions first.
 */
#include "game1/robot/rg_geom_collision.h"

#include "game1/robot/rg_colidata.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_pillar.h"
#include "game1/robot/rg_geom_poly.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_geom_tray.h"

namespace {

const char kFile[] = "../rg_geom_collision.euc";

typedef int (*JobFunc)(RgGeomColiArg *pArg);

RgGeomPoint *point_of(RgGeom *g) { return (RgGeomPoint *)g; }
RgGeomBall *ball_of(RgGeom *g) { return (RgGeomBall *)g; }

bool corrects(const RgGeom *g) { return (g->m_uStatus & RG_GEOM_STATUS_CORRECT) != 0; }

// A's callback first, then B's, each told of the other element.
void tell(RgGeomColiArg *pArg, RgGeomColiInfo *pInfo, const ZrgVector &normalA, const ZrgVector &normalB) {
  // Both callbacks get the same record; the normal and the other element are rewritten for each,
  // the contact point is not.
  if (pArg->m_pFuncA) {
    pInfo->m_vNormal = normalA;
    pInfo->m_pOther = pArg->m_pGeomB;
    pArg->m_pFuncA(pArg->m_pGeomA, pInfo);
  }
  if (pArg->m_pFuncB) {
    pInfo->m_vNormal = normalB;
    pInfo->m_pOther = pArg->m_pGeomA;
    pArg->m_pFuncB(pArg->m_pGeomB, pInfo);
  }
}

ZrgVector negated(const ZrgVector &v) { return {-v.x, -v.y, -v.z, v.w}; }

// Only velocity into the contact goes.
void cut_inward(RgGeomPoint *p, const ZrgVector &n) {
  // Needs a normal of length 1. With n (0,1,0) and velocity (3,-4,0), s is -4 and the velocity
  // becomes (3,0,0); a body already moving away keeps its velocity.
  const f32 s = n.x * p->m_vVel.x + n.y * p->m_vVel.y + n.z * p->m_vVel.z;
  if (s < 0.0f) {
    p->m_vVel.x -= n.x * s;
    p->m_vVel.y -= n.y * s;
    p->m_vVel.z -= n.z * s;
  }
}

int _BallVsBall(RgGeomColiArg *pArg) {
  RgGeom *a = pArg->m_pGeomA, *b = pArg->m_pGeomB;
  RgGeomBallCheckResult r;
  // A body against a shot or weapon sphere is swept, so a fast shot cannot
  // pass through it between two frames.
  const int hit = a->m_nType == b->m_nType ? RgGeomBallCheckBallDist(ball_of(a), ball_of(b), &r)
                                           : RgGeomBallCheckBall(ball_of(a), ball_of(b), &r);
  if (!hit) return 0;
  RgGeomColiInfo info;
  info.m_vPos = {(r.m_vPosA.x + r.m_vPosB.x) * 0.5f, (r.m_vPosA.y + r.m_vPosB.y) * 0.5f,
                 (r.m_vPosA.z + r.m_vPosB.z) * 0.5f, 1.0f};
  // One body asking for correction is not enough to move either. Each moves by the other's share
  // of the weight: weights 1 and 3 move the first by 3/4 of the depth and the second by 1/4, which
  // together closes the overlap.
  if (corrects(a) && corrects(b)) {
    const f32 wa = point_of(a)->m_fWeight, wb = point_of(b)->m_fWeight;
    const f32 ka = wb / (wa + wb), kb = wa / (wa + wb);
    const ZrgVector &p = r.m_vPenetration;
    const ZrgVector na = {r.m_vPosA.x + p.x * ka, r.m_vPosA.y + p.y * ka, r.m_vPosA.z + p.z * ka, r.m_vPosA.w};
    const ZrgVector nb = {r.m_vPosB.x - p.x * kb, r.m_vPosB.y - p.y * kb, r.m_vPosB.z - p.z * kb, r.m_vPosB.w};
    RgGeomPointSetPos(point_of(a), &na);
    RgGeomPointSetPos(point_of(b), &nb);
  }
  // The normal passed here is the penetration vector, so its length is the depth, not 1.
  tell(pArg, &info, r.m_vPenetration, negated(r.m_vPenetration));
  return 1;
}

int _RobVsPillar(RgGeomColiArg *pArg) {
  RgGeom *a = pArg->m_pGeomA;
  RgGeomPillarCheckResult r;
  if (!RgGeomPillarCheckBall((const RgGeomPillar *)pArg->m_pGeomB, ball_of(a), &r)) return 0;
  RgGeomColiInfo info;
  info.m_vPos = r.m_vContact;
  tell(pArg, &info, r.m_vNormal, negated(r.m_vNormal));
  // The push depends on the status bit; the inward velocity goes either way.
  if (corrects(a)) RgGeomPointSetPos(point_of(a), &r.m_vCorrect);
  cut_inward(point_of(a), r.m_vNormal);
  return 1;
}

// The tray's answer and the one normal the callbacks see.
bool tray_hit(RgGeomColiArg *pArg, RgGeomTrayCheckResult *r, RgGeomColiInfo *info, ZrgVector *n) {
  if (!RgGeomTrayCheckBall((const RgGeomTray *)pArg->m_pGeomB, ball_of(pArg->m_pGeomA), r)) return false;
  info->m_vPos = r->m_vContact;
  *n = r->m_avNormal[0];
  // In a corner the callbacks get one blended direction: (1,0,0) and (0,0,1) give about
  // (0.71,0,0.71).
  if (r->m_uCount >= 2) {
    ZrgVector sum = {0.0f, 0.0f, 0.0f, 0.0f};
    for (u32 i = 0; i < r->m_uCount; ++i) ZrgAddVectorXYZ(&sum, &sum, &r->m_avNormal[i]);
    ZrgNormalizeVector(n, &sum);
    n->w = 0.0f;
  }
  return true;
}

int _RobVsTray(RgGeomColiArg *pArg) {
  RgGeomTrayCheckResult r;
  RgGeomColiInfo info;
  ZrgVector n;
  if (!tray_hit(pArg, &r, &info, &n)) return 0;
  tell(pArg, &info, n, n);
  RgGeomPoint *p = point_of(pArg->m_pGeomA);
  if (corrects(pArg->m_pGeomA)) RgGeomPointSetPos(p, &r.m_vCorrect);
  // Each touched face takes away its own inward part; cutting along the blended normal could leave
  // velocity into a wall.
  for (u32 i = 0; i < r.m_uCount; ++i) cut_inward(p, r.m_avNormal[i]);
  return 1;
}

int _BallVsTray(RgGeomColiArg *pArg) {
  RgGeomTrayCheckResult r;
  RgGeomColiInfo info;
  ZrgVector n;
  if (!tray_hit(pArg, &r, &info, &n)) return 0;
  tell(pArg, &info, n, negated(n));
  return 1;
}

int _BallVsPillar(RgGeomColiArg *pArg) {
  RgGeomColiInfo info;
  if (!RgGeomPillarCheckPoint((const RgGeomPillar *)pArg->m_pGeomB, ball_of(pArg->m_pGeomA), &info.m_vPos)) return 0;
  // The point test yields no direction, so both callbacks are told straight up.
  const ZrgVector up = {0.0f, 1.0f, 0.0f, 0.0f};
  tell(pArg, &info, up, up);
  return 1;
}

int _RobotVsPoly(RgGeomColiArg *pArg) {
  RgGeom *a = pArg->m_pGeomA, *b = pArg->m_pGeomB;
  if (!a) assert_prog("pRobot1 != NIL", kFile, __LINE__);
  if (!b) assert_prog("pPoly2 != NIL", kFile, __LINE__);
  if (!a || !b) return 0;
  RgGeomPoint *p = point_of(a);
  RgColiBallArg q = {p->m_vPos, ball_of(a)->m_fRadius};
  RgColiBallResult r;
  if (!RgGeomPolyCheckBall((const RgGeomPoly *)b, &q, &r)) return 0;
  ZrgVector n;
  ZrgNormalizeVector(&n, &r.m_vPush);
  n.w = 0.0f;
  // The mesh test gives no contact point; the robot's own place stands in.
  RgGeomColiInfo info;
  info.m_vPos = p->m_vPos;
  tell(pArg, &info, n, n);
  if (corrects(a)) {
    ZrgVector moved = p->m_vPos;
    ZrgAddVectorXYZ(&moved, &moved, &r.m_vPush);
    RgGeomPointSetPos(p, &moved);
  }
  // Taken off whatever its sign, so unlike cut_inward this removes motion away from the mesh too
  // and leaves the sliding part.
  const f32 s = ZrgInnerVector(&n, &p->m_vVel);
  p->m_vVel.x -= n.x * s;
  p->m_vVel.y -= n.y * s;
  p->m_vVel.z -= n.z * s;
  return 1;
}

int _BallVsPoly(RgGeomColiArg *pArg) {
  const RgGeomPoint *p = point_of(pArg->m_pGeomA);
  RgColiRayArg q;
  // Traces the centre's path since the previous position; the radius takes no part. Moving from z
  // 0 to z 10 with m_fT 0.3 puts the contact at z 3. The ball is not moved, so any reaction is up
  // to the callbacks.
  q.m_vOrigin = p->m_vOldPos;
  ZrgSubVector(&q.m_vSegment, &p->m_vPos, &p->m_vOldPos);
  q.m_vSegment.w = 0.0f;
  RgColiRayResult r;
  if (!RgGeomPolyCheckRay((const RgGeomPoly *)pArg->m_pGeomB, &q, &r)) return 0;
  RgGeomColiInfo info;
  info.m_vPos = {q.m_vOrigin.x + q.m_vSegment.x * r.m_fT, q.m_vOrigin.y + q.m_vSegment.y * r.m_fT,
                 q.m_vOrigin.z + q.m_vSegment.z * r.m_fT, 1.0f};
  const ZrgVector n = {r.m_vPlane.x, r.m_vPlane.y, r.m_vPlane.z, 1.0f};
  tell(pArg, &info, n, negated(n));
  return 1;
}

// The lower rows swap the roles and ask the upper rows.
template <JobFunc F>
int Swapped(RgGeomColiArg *pArg) {
  // Each callback travels with its own element, but the one of the original second element now
  // runs first.
  RgGeomColiArg s = {pArg->m_pGeomB, pArg->m_pFuncB, pArg->m_pGeomA, pArg->m_pFuncA};
  return F(&s);
}

int _PolyVsBall(RgGeomColiArg *pArg) { return Swapped<_BallVsPoly>(pArg); }
int _PolyVsRobot(RgGeomColiArg *pArg) { return Swapped<_RobotVsPoly>(pArg); }
int _TrayVsBall(RgGeomColiArg *pArg) { return Swapped<_BallVsTray>(pArg); }
// A tray first against a body is tray against ball: callbacks, no push.
int _TrayVsRob(RgGeomColiArg *pArg) { return _TrayVsBall(pArg); }
int _PillarVsBall(RgGeomColiArg *pArg) { return Swapped<_BallVsPillar>(pArg); }
int _PillarVsRob(RgGeomColiArg *pArg) { return Swapped<_RobVsPillar>(pArg); }

// Row is the first kind and column the second, in the order of the kind codes, so a new kind
// widens the rows as well as the job's bounds. A null entry is a pair that is not tested: points,
// or two fixed shapes.
const JobFunc s_apJobFuncTbl[6 * 6] = {
    // point
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // ball
    nullptr, _BallVsBall, _BallVsBall, _BallVsPoly, _BallVsTray, _BallVsPillar,
    // robot
    nullptr, _BallVsBall, _BallVsBall, _RobotVsPoly, _RobVsTray, _RobVsPillar,
    // polygon
    nullptr, _PolyVsBall, _PolyVsRobot, nullptr, nullptr, nullptr,
    // tray
    nullptr, _TrayVsBall, _TrayVsRob, nullptr, nullptr, nullptr,
    // pillar
    nullptr, _PillarVsBall, _PillarVsRob, nullptr, nullptr, nullptr,
};

}  // namespace

// A cleared argument does nothing until filled: the job returns 0 on null elements, and null
// callbacks are skipped.
void InitRgGeomColiArg(RgGeomColiArg *pArg) {
  if (!pArg) {
    assert_prog("pArg != NIL", kFile, __LINE__);
    return;
  }
  *pArg = {nullptr, nullptr, nullptr, nullptr};
}

int RgGeomCollisionJob(RgGeomColiArg *pArg) {
  if (!pArg) {
    assert_prog("pArg != NIL", kFile, __LINE__);
    return 0;
  }
  RgGeom *a = pArg->m_pGeomA, *b = pArg->m_pGeomB;
  if (!a || !b) return 0;
  if (!(a->m_uStatus & RG_GEOM_STATUS_ACTIVE) || !(b->m_uStatus & RG_GEOM_STATUS_ACTIVE)) return 0;
  const s32 ka = a->m_nType, kb = b->m_nType;
  // The unset kind of -1 would otherwise index outside the table.
  if (ka < 0 || kb < 0 || ka > RG_GEOM_TYPE_PILLAR || kb > RG_GEOM_TYPE_PILLAR) return 0;
  // Robot (2) against polygon (3) is entry 15, _RobotVsPoly.
  const JobFunc f = s_apJobFuncTbl[ka * 6 + kb];
  if (!f) return 0;
  const int r = f(pArg);
  if (r) {
    // Written after the callbacks have run, so a callback must not free either element.
    RgGeomSetEventFlag(a);
    RgGeomSetEventFlag(b);
  }
  return r;
}
