/*
 * Keeps the list of group pairs to test for contact and holds the callbacks that turn a contact
 * into game events. Pairs are copied to the heap when added, and a job run hands the copies in
 * order to the group test. The handlers find the game objects through the elements' parent
 * pointers, return quietly when one they need is null, and pass the contact on to the robot, shot,
 * weapon or stage object. Parents are untyped, so a handler must be registered on the side, and
 * for the groups, whose owners it casts to.
 */
#include "game1/robot/rg_game_collision.h"

#include "game1/robot/rg_bgobj.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_stats.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_vector.h"
#include "game1/robot/rg_weapon.h"

namespace {

const char kFile[] = "../rg_game_collision.euc";

// Reports a null list under the line passed in, so a caller hands over its own __LINE__ and then
// has to give up.
bool coli_ok(const RgGameCollision *c, int line) {
  if (c) return true;
  assert_prog("pGameColi != NIL", kFile, line);
  return false;
}

void _DisposeColiArg(RgGeomGroupColiArg *pArg) {
  if (!pArg) {
    assert_prog("pArg != NIL", kFile, __LINE__);
    return;
  }
  RgHeapFree(InstanceOfRgHeap(), pArg, kFile, __LINE__);
}

// The copies go before the vector is cleared, since its slots are the way to reach them; the
// groups they point to are left alone.
void dispose_all(RgGameCollision *c) {
  const u32 n = RgVectorSize(c->m_pList);
  for (u32 i = 0; i < n; ++i) _DisposeColiArg((RgGeomGroupColiArg *)RgVectorIndex(c->m_pList, i, kFile, __LINE__));
  RgVectorClear(c->m_pList);
}

}  // namespace

RgGameCollision *CreateRgGameCollision(void) {
  auto *c = (RgGameCollision *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgGameCollision), kFile, __LINE__);
  if (!coli_ok(c, __LINE__)) return nullptr;
  c->m_pList = CreateRgVector(16, kFile, __LINE__);
  if (!c->m_pList) {
    // Without a vector there is nothing inside to dispose of, so the list's own block goes
    // straight back.
    RgHeapFree(InstanceOfRgHeap(), c, kFile, __LINE__);
    assert_prog("pGameColi->m_pList != NIL", kFile, __LINE__);
    return nullptr;
  }
  return c;
}

void DisposeRgGameCollision(RgGameCollision *pGameColi) {
  if (!coli_ok(pGameColi, __LINE__)) return;
  // Works from the inside out: the copies are reached through the vector, and the vector through
  // the struct freed last.
  dispose_all(pGameColi);
  DisposeRgVector(pGameColi->m_pList, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pGameColi, kFile, __LINE__);
}

void RgGameCollisionAdd(RgGameCollision *pGameColi, const RgGeomGroupColiArg *pArg) {
  if (!coli_ok(pGameColi, __LINE__)) return;
  if (!pArg) {
    assert_prog("pArg != NIL", kFile, __LINE__);
    return;
  }
  const RgGeomGroupColiArg *pSrc = pArg;
  if (!pSrc->m_pGroup1 || !pSrc->m_pGroup2) return;
  if (pSrc->m_pGroup1 == pSrc->m_pGroup2) assert_prog("pSrc->m_pGroup1 != pSrc->m_pGroup2", kFile, __LINE__);
  // The heap copy lets the caller reuse its argument after the call. The groups are still held by
  // pointer and must outlive the entry.
  auto *copy = (RgGeomGroupColiArg *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgGeomGroupColiArg), kFile, __LINE__);
  if (!copy) {
    assert_prog("pDst != NIL", kFile, __LINE__);
    return;
  }
  *copy = *pSrc;
  // A full list has reported itself; the copy it refused goes back.
  if (RgVectorPush(pGameColi->m_pList, copy) < 0) _DisposeColiArg(copy);
}

void RgGameCollisionClear(RgGameCollision *pGameColi) {
  if (coli_ok(pGameColi, __LINE__)) dispose_all(pGameColi);
}

void RgGameCollisionJob(RgGameCollision *pGameColi) {
  if (!coli_ok(pGameColi, __LINE__)) return;
  // The count is taken once, so a pair added by a callback waits for the next job. A callback must
  // not clear the list, because the loop would still run to the old count.
  const u32 n = RgVectorSize(pGameColi->m_pList);
  for (u32 i = 0; i < n; ++i)
    RgGeomGroupCollision((RgGeomGroupColiArg *)RgVectorIndex(pGameColi->m_pList, i, kFile, __LINE__));
}

u32 RgGameCollisionGetSize(const RgGameCollision *pGameColi) {
  return coli_ok(pGameColi, __LINE__) ? RgVectorSize(pGameColi->m_pList) : 0;
}

// Settles both directions of one contact, so registering it on both sides of a pair would deliver
// the hits twice.
void RgHandlerRobotVsRobot(RgGeom *pGeom, RgGeomColiInfo *pInfo) {
  if (!pGeom || !pInfo || !pInfo->m_pOther) return;
  RgRobot *r1 = (RgRobot *)RgGeomGetParent(pGeom), *r2 = (RgRobot *)RgGeomGetParent(pInfo->m_pOther);
  if (!r1 || !r2) return;
  // Both status words are read before either robot is hit, so a change made by the first hit
  // cannot alter the second.
  const s32 f1 = RgRobotGetStatusFlags(r1), f2 = RgRobotGetStatusFlags(r2);
  if (f2 & 0x400)
    RgRobotHitByBody(r1, &pInfo->m_vPos, &pInfo->m_vNormal, RgRobotGetSpec(r2)->m_fBodyAttackDamage, 600000.0f);
  else if (f2 & 0x100)
    RgRobotHitByBody(r1, &pInfo->m_vPos, &pInfo->m_vNormal, 0.0f, 3000000.0f);
  // The normal points from r2 toward r1; r2 gets it reversed, so that it points away from r1.
  ZrgVector back;
  ZrgNegateVector(&back, &pInfo->m_vNormal);
  if (f1 & 0x400) RgRobotHitByBody(r2, &pInfo->m_vPos, &back, RgRobotGetSpec(r1)->m_fBodyAttackDamage, 600000.0f);
  if (f1 & 0x100) RgRobotHitByBody(r2, &pInfo->m_vPos, &back, 0.0f, 3000000.0f);
}

void RgHandlerRobotAdvVsBG(RgGeom *pGeom, RgGeomColiInfo *pInfo) {
  if (!pGeom || !pInfo) return;
  if (RgRobot *r = (RgRobot *)RgGeomGetParent(pGeom)) RgRobotNearBG(r, &pInfo->m_vNormal);
}

void RgHandlerRobotVsBG(RgGeom *pGeom, RgGeomColiInfo *pInfo) {
  if (!pGeom || !pInfo) return;
  if (RgRobot *r = (RgRobot *)RgGeomGetParent(pGeom)) RgRobotHitBG(r, &pInfo->m_vNormal);
  RgBgObj *obj = pInfo->m_pOther ? (RgBgObj *)RgGeomGetParent(pInfo->m_pOther) : nullptr;
  const s32 kind = RgGeomGetType(pGeom);
  // The kind is tested before the element is read as a RgGeomPoint below.
  if (!obj || (kind != RG_GEOM_TYPE_ROBOT && kind != RG_GEOM_TYPE_BALL)) return;
  // The pair routine calls before it takes the inward velocity away.
  const auto *body = (const RgGeomPoint *)pGeom;
  const f32 speed = RgGeomPointGetSpeed(body);
  // A weight of 2 at speed 3 gives 2 x 0.5 x 9 = 9.
  RgBgObjTryToBodyAttack(obj, RgGeomPointGetWeight(body) * 0.5f * speed * speed);
}

void RgHandlerCameraVsBG(RgGeom *pGeom, RgGeomColiInfo *pInfo) {
  if (!pGeom || !pInfo || !pInfo->m_pOther) return;
  if (RgBgObj *obj = (RgBgObj *)RgGeomGetParent(pInfo->m_pOther)) RgBgObjSetHide(obj, 0.5f);
}

void RgHandlerShotVsRobot(RgGeom *pGeom, RgGeomColiInfo *pInfo) {
  if (!pGeom || !pInfo || !pInfo->m_pOther) return;
  auto *shot = (RgShot *)RgGeomGetParent(pGeom);
  auto *robot = (RgRobot *)RgGeomGetParent(pInfo->m_pOther);
  if (shot && robot) RgShotHitRobot(shot, robot, &pInfo->m_vPos);
}

void RgHandlerShotVsBG(RgGeom *pGeom, RgGeomColiInfo *pInfo) {
  if (!pGeom || !pInfo || !pInfo->m_pOther) return;
  if (auto *shot = (RgShot *)RgGeomGetParent(pGeom))
    RgShotHitBg(shot, (RgBgObj *)RgGeomGetParent(pInfo->m_pOther), &pInfo->m_vPos);
}

void RgHandlerWeaponVsRobot(RgGeom *pGeom, RgGeomColiInfo *pInfo) {
  if (!pGeom || !pInfo || !pInfo->m_pOther) return;
  auto *weapon = (RgWeapon *)RgGeomGetParent(pGeom);
  auto *robot = (RgRobot *)RgGeomGetParent(pInfo->m_pOther);
  // The weapon is tested first because its m_pRobot is read in the same condition.
  if (weapon && robot && robot != weapon->m_pRobot) RgWeaponHitRobot(weapon, robot, &pInfo->m_vPos);
}

void RgHandlerWeaponVsBG(RgGeom *pGeom, RgGeomColiInfo *pInfo) {
  if (!pGeom || !pInfo || !pInfo->m_pOther) return;
  if (auto *weapon = (RgWeapon *)RgGeomGetParent(pGeom))
    RgWeaponHitBG(weapon, (RgBgObj *)RgGeomGetParent(pInfo->m_pOther), &pInfo->m_vPos);
}
