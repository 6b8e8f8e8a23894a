/*
 * Builds, drives and tears down one fighter of a battle. CreateRgPlayer makes the robot and five
 * geometry groups, places the robot's geometries in those groups, then adds actor, sound,
 * controller and weapons in an order where later steps read what earlier ones stored. Each frame
 * RgPlayerControl runs the controller and passes the robot's last results to the camera, while
 * RgPlayerPassTime and RgPlayerDisp forward to the robot. A player may exist without a robot, so
 * m_pRobot is tested before use.
 */
#include "game1/robot/rg_player.h"

#include "game1/robot/rg_camera.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_control.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_sound.h"

namespace {

const char kFile[] = "../rg_player.euc";

bool player_ok(const RgPlayer *p, int line) {
  if (p) return true;
  assert_prog("pPlayer != NIL", kFile, line);
  return false;
}

ZrgSound *new_sound(s32 nCharID) {
  ZrgSound *s = CreateZrgSound(1, nCharID);
  if (s) ZrgSoundSetVolume(s, 1.0f);
  return s;
}

const s32 kBack = 2;

RgWeapon *make_weapon(RgPlayer *p, const RgWeaponEss *e, s32 slot) {
  const RgWeaponCreateInfo info = {p->m_pRobot, slot, p->m_pShotGeoms, p->m_pAtkGeoms};
  return CreateRgWeaponFromEssence(e, &info);
}

// Slots left, right, back; the bare hands are never carried on the back,
// and a spare is only kept when it is a real weapon there.
void arm(RgPlayer *p, const RgPlayerEssence *d) {
  for (s32 slot = 0; slot < 3; ++slot) {
    if (const RgWeaponEss *e = d->m_apWeapon[slot]) {
      // Bare hands in slot 2 leave the back empty, though a real spare is still stored. The break
      // ends the loop at its last slot and keeps that spare from being made a second time by the
      // general spare step.
      if (slot == kBack && RgWeaponEssCastToUnArmed(e)) {
        const RgWeaponEss *spare = d->m_apSpare[kBack];
        if (spare && !RgWeaponEssCastToUnArmed(spare))
          RgRobotSetSpareWeapon(p->m_pRobot, kBack, make_weapon(p, spare, kBack));
        break;
      }
      RgRobotSetWeapon(p->m_pRobot, slot, make_weapon(p, e, slot));
    }
    if (const RgWeaponEss *spare = d->m_apSpare[slot]) {
      if (slot == kBack && RgWeaponEssCastToUnArmed(spare)) break;
      RgRobotSetSpareWeapon(p->m_pRobot, slot, make_weapon(p, spare, slot));
    }
  }
}

}  // namespace

void InitRgPlayerEssence(RgPlayerEssence *pDat) {
  if (!pDat) {
    assert_prog("pDat != NIL", kFile, __LINE__);
    return;
  }
  ZrgSetVector(&pDat->m_vPos, 0.0f, 0.0f, 0.0f, 0.0f);
  ZrgSetVector(&pDat->m_vDir, 0.0f, 0.0f, -1.0f, 0.0f);
  pDat->m_pSpec = nullptr;
  for (int i = 0; i < 3; ++i) pDat->m_apWeapon[i] = pDat->m_apSpare[i] = nullptr;
  // With -1, CreateRgPlayer takes its branch without weapons, so a caller must set a character
  // from 0 to 5 for the weapon pointers to count.
  pDat->m_nCharID = -1;
}

RgPlayer *CreateRgPlayer(const RgPlayerEssence *pDat) {
  if (!pDat) {
    assert_prog("pDat != NIL", kFile, __LINE__);
    return nullptr;
  }
  auto *p = (RgPlayer *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgPlayer), kFile, __LINE__);
  if (!p) return nullptr;
  p->m_pRobot = CreateRgRobot();
  p->m_pBodyGeoms = CreateRgGeomGroup();
  p->m_pShotGeoms = CreateRgGeomGroup();
  p->m_pAtkGeoms = CreateRgGeomGroup();
  p->m_pEyeGeoms = CreateRgGeomGroup();
  p->m_pAdvGeoms = CreateRgGeomGroup();
  // Set before the early return below, so that a player without a robot can still go through
  // RgPlayerControl and DisposeRgPlayer, which test these pointers.
  p->m_pControl = nullptr;
  p->m_pCamera = nullptr;
  RgRobot *r = p->m_pRobot;
  if (!r) return p;
  // The spec comes before the geometry because RgRobotSetGeom copies weight, resistances and top
  // speed from the spec in force at that moment.
  if (pDat->m_pSpec) RgRobotSetSpec(r, pDat->m_pSpec);

  RgGeomRobot *body = p->m_pBodyGeoms ? RgGeomGroupCreateRobot(p->m_pBodyGeoms, r) : nullptr;
  // Frees the geometry that CreateRgRobot made on its own and puts the grouped one in its place;
  // the eye and advance setters do the same.
  RgRobotSetGeom(r, body);
  RgRobotSetEyeGeom(r, p->m_pEyeGeoms ? RgGeomGroupCreateBall(p->m_pEyeGeoms, r) : nullptr);
  RgGeomBall *adv = p->m_pAdvGeoms ? RgGeomGroupCreateBall(p->m_pAdvGeoms, r) : nullptr;
  if (adv) RgGeomBallSetRadius(adv, 0.1f);
  RgRobotSetAdvanceGeom(r, adv);

  ZrgActorEssence actor;
  InitZrgActorEssence(&actor, pDat->m_nCharID);
  RgRobotSetActor(r, &actor);
  // Needs the actor set first, since RgRobotSetActor stores the character number read here. It
  // also precedes arm, because RgRobotSetSpareWeapon gives a weapon the sound driver the robot
  // holds at that time.
  RgRobotSetSoundDriver(r, new_sound(RgRobotGetCharID(r)));

  if (body) {
    RgGeomPointSetPos(&body->m_inBall.m_inPoint, &pDat->m_vPos);
    RgGeomRobotSetDir(body, &pDat->m_vDir);
  }
  p->m_pControl = CreateRgRobotControlNul(r);
  // Weapon tables are per robot character: another gets none.
  if (pDat->m_nCharID < 0 || pDat->m_nCharID > 5)
    RgWarn("player character %d is not a robot: no weapons", kFile, __LINE__, pDat->m_nCharID);
  else
    arm(p, pDat);
  return p;
}

void DisposeRgPlayer(RgPlayer *pPlayer) {
  if (!player_ok(pPlayer, __LINE__)) return;
  // The robot goes first: DisposeRgRobot still reads and frees geometries that were created in the
  // groups, so the groups have to outlive it.
  if (pPlayer->m_pRobot) DisposeRgRobot(pPlayer->m_pRobot);
  if (pPlayer->m_pControl) DisposeRgRobotControl(pPlayer->m_pControl);
  RgGeomGroup *groups[5] = {pPlayer->m_pBodyGeoms, pPlayer->m_pShotGeoms, pPlayer->m_pAtkGeoms,
                            pPlayer->m_pEyeGeoms, pPlayer->m_pAdvGeoms};
  for (RgGeomGroup *g : groups)
    if (g) DisposeRgGeomGroup(g);
  RgHeapFree(InstanceOfRgHeap(), pPlayer, kFile, __LINE__);
}

void RgPlayerSetControl(RgPlayer *pPlayer, RgRobotControl *pControl) {
  if (!player_ok(pPlayer, __LINE__)) return;
  // Setting the controller already in place must not free it, hence the comparison. Null is
  // accepted and leaves the robot without a driver.
  if (pPlayer->m_pControl && pPlayer->m_pControl != pControl) DisposeRgRobotControl(pPlayer->m_pControl);
  pPlayer->m_pControl = pControl;
}

void RgPlayerSetTraceCamera(RgPlayer *pPlayer, RgCamera *pCamera) {
  if (!player_ok(pPlayer, __LINE__)) return;
  pPlayer->m_pCamera = pCamera;
  if (pPlayer->m_pRobot) RgRobotSetSoundDriver(pPlayer->m_pRobot, new_sound(RgRobotGetCharID(pPlayer->m_pRobot)));
}

void RgPlayerSetLightCost(RgPlayer *pPlayer) {
  if (!player_ok(pPlayer, __LINE__)) return;
  if (pPlayer->m_pRobot)
    if (ZrgActor *a = RgRobotGetActor(pPlayer->m_pRobot)) ZrgActorSetLightCost(a);
}

RgRobot *RgPlayerGetRobot(const RgPlayer *pPlayer) { return player_ok(pPlayer, __LINE__) ? pPlayer->m_pRobot : nullptr; }
RgGeomGroup *RgPlayerGetBodyGeoms(const RgPlayer *pPlayer) {
  return player_ok(pPlayer, __LINE__) ? pPlayer->m_pBodyGeoms : nullptr;
}
RgGeomGroup *RgPlayerGetShotGeoms(const RgPlayer *pPlayer) {
  return player_ok(pPlayer, __LINE__) ? pPlayer->m_pShotGeoms : nullptr;
}
RgGeomGroup *RgPlayerGetAtkGeoms(const RgPlayer *pPlayer) {
  return player_ok(pPlayer, __LINE__) ? pPlayer->m_pAtkGeoms : nullptr;
}
RgGeomGroup *RgPlayerGetEyeGeoms(const RgPlayer *pPlayer) {
  return player_ok(pPlayer, __LINE__) ? pPlayer->m_pEyeGeoms : nullptr;
}
RgGeomGroup *RgPlayerGetAdvGeoms(const RgPlayer *pPlayer) {
  return player_ok(pPlayer, __LINE__) ? pPlayer->m_pAdvGeoms : nullptr;
}

void RgPlayerControl(RgPlayer *pPlayer) {
  if (!player_ok(pPlayer, __LINE__)) return;
  // Commands queued on the robot are carried out only in RgRobotPassTime, so what is read below
  // still describes the previous step.
  if (pPlayer->m_pControl) RgRobotControlJob(pPlayer->m_pControl);
  RgCamera *cam = pPlayer->m_pCamera;
  RgRobot *r = pPlayer->m_pRobot;
  if (!cam || !r) return;
  // The last frame's results: what the robot took up and what it sees.
  const s32 status = RgRobotGetStatusFlags(r);
  if (RgDrawStudio *studio = RgCameraGetStudio(cam)) RgRobotSetRgDrawView(r, RgDrawStudioGetView(studio));
  if (RgRobotIsAcceptedCommand(r, 0)) RgCameraSetActionAdvance(cam, 1);
  if (RgRobotIsAcceptedCommand(r, 1)) RgCameraSetActionRoll(cam, 1);
  if (RgRobotIsAcceptedCommand(r, 3)) RgCameraSetActionAttack(cam, 1);
  // RgRobotPassTime adds 1 when the eye ball was not blocked and 2 when a carried weapon is locked
  // on; 4 comes from the status's own time step. A value of 3 therefore triggers the first two
  // calls.
  if (status & 1) RgCameraSetActionSeeTarget(cam, 1);
  if (status & 2) RgCameraSetActionLockedOn(cam, 1);
  if (status & 4) RgCameraSetActionDash(cam, 1);
}

// A null player is passed over silently here and in RgPlayerDisp, without the report the other
// functions make.
void RgPlayerPassTime(RgPlayer *pPlayer, f32 fTime) {
  if (pPlayer && pPlayer->m_pRobot) RgRobotPassTime(pPlayer->m_pRobot, fTime);
}

void RgPlayerDisp(RgPlayer *pPlayer) {
  if (pPlayer && pPlayer->m_pRobot) RgRobotDisp(pPlayer->m_pRobot);
}
