/*
 * Holds the steps on a robot's body that its statuses share: motions, the speed limit, the status
 * switch, life, jets and weapon mounting. Geometry, actor, effect and shot threads may each be
 * null, and the step that needs one is then skipped. Mounting ties most of it together: the old
 * weapon leaves as a drop, then weight, model joint, shot thread and sound are set for the new
 * one. The speed limit divides by the same weight that mounting changes.
 */
#include "game1/robot/rg_robot_body.h"

#include "game1/robot/rg_drop_weapon.h"
#include "game1/robot/rg_equip_type.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_robot_effect.h"
#include "game1/robot/rg_robot_stats.h"
#include "game1/robot/rg_shot_thread.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_actor.h"

namespace {

const char kFile[] = "../rg_robot.euc";

RgGeomPoint *point(RgGeomRobot *g) { return &g->m_inBall.m_inPoint; }

}  // namespace

// Heavier robots are slower: engine power 2, base 30 and weight 4 give 15. Without geometry the
// weight counts as 1. The weight is read at the time of the call.
f32 _CalcMaxSpeed(const RgRobotBody *b, f32 fBase) {
  // Written as a negated comparison so that NaN is caught too.
  if (!(fBase > 0.0f)) assert_prog("fBaseSpeed > RG_FCONST(0.0)", kFile, __LINE__);
  const f32 w = b->m_pGeom ? RgGeomPointGetWeight(point(b->m_pGeom)) : 1.0f;
  return b->m_pSpec->m_fEnginePower * fBase / (w > 0.0f ? w : 1.0f);
}

void rg_robot_set_max_speed(RgRobotBody *b, f32 fBase) {
  if (b->m_pGeom) RgGeomPointSetMaxXYSpd(point(b->m_pGeom), _CalcMaxSpeed(b, fBase));
}

namespace {
void play_motion(RgRobotBody *b, s32 nMotion, bool loop) {
  if (!b->m_pActor) return;
  // Smoothing and looping are set before the motion starts. On the body's first frame smoothing is
  // 0, so there is no blend from an earlier pose.
  ZrgActorSetSmoothPlay(b->m_pActor, b->m_bFirstFrame ? 0 : b->m_nMotSmooth);
  if (loop) ZrgActorSetLoopPlay(b->m_pActor, 1);
  ZrgActorSetMotion(b->m_pActor, nMotion);
}
}  // namespace

void _BodyPlayMotion(RgRobotBody *b, s32 nMotion) { play_motion(b, nMotion, false); }
void _BodyPlayMotionLoop(RgRobotBody *b, s32 nMotion) { play_motion(b, nMotion, true); }

// The exit hook of the old status runs first.
void _SetStatus(RgRobot *r, s32 nID) {
  RgRobotStatus *s = r->m_pStatus;
  // The hook still sees the old id, time and work data. m_pExit is cleared only after it returns,
  // so a hook that switched status itself would be run again.
  if (s->m_pExit) s->m_pExit(r);
  s->m_fTime = 0.0f;
  s->m_pCmd = nullptr;
  s->m_pPassTime = nullptr;
  s->m_pExit = nullptr;
  // The work words keep their old contents and the hooks are now null, so the entering status
  // fills in both after this call.
  s->m_nID = nID;
}

f32 rg_robot_lose_life(RgRobotBody *b, f32 d) {
  // Life stops at 0: life 5 and damage 8 return 0. There is no upper clamp, so a negative damage
  // could pass m_fLifeMax.
  b->m_fLife -= d;
  if (b->m_fLife < 0.0f) b->m_fLife = 0.0f;
  return b->m_fLife;
}

RgGeomPoint *rg_robot_point(RgRobotBody *pBody) { return pBody->m_pGeom ? point(pBody->m_pGeom) : nullptr; }

void rg_robot_sleep_shot_threads(RgRobotBody *pBody) {
  for (RgShotThread *t : pBody->m_apShotThread)
    if (t) RgShotThreadSleep(t);
}
void rg_robot_start_jet(RgRobotBody *pBody, f32 fTime) {
  if (pBody->m_pEffect) RgRobotEffectStartJet(pBody->m_pEffect, fTime);
}
void rg_robot_term_jet(RgRobotBody *pBody) {
  if (pBody->m_pEffect) RgRobotEffectTermJet(pBody->m_pEffect);
}
void rg_robot_set_jet_inertia(RgRobotBody *pBody, s32 bOn) {
  if (pBody->m_pEffect) RgRobotEffectSetJetInertia(pBody->m_pEffect, bOn);
}
void rg_robot_start_dash_effect(RgRobotBody *pBody, f32 fTime) {
  if (pBody->m_pEffect) RgRobotEffectStartDash(pBody->m_pEffect, fTime);
}
void rg_robot_term_dash_effect(RgRobotBody *pBody) {
  if (pBody->m_pEffect) RgRobotEffectTermDash(pBody->m_pEffect);
}

s32 rg_robot_drop_motion(s32 eType) {
  switch (eType) {
    case 0: return 31;
    case 1: return 32;
    case 2: return 0;
    // An unknown slot is reported and then gets the back slot's motion, 0.
    default: RgError("unknown equip type (drop weapon) %d", kFile, __LINE__, eType); return 0;
  }
}

// Weapon mounting.
void rg_robot_pass_sound(RgRobotBody *b) {
  for (s32 i = 0; i < 3; ++i) {
    if (b->m_apWeapon[i]) RgWeaponSetSound(b->m_apWeapon[i], b->m_pSound);
    if (b->m_apSpare[i]) RgWeaponSetSound(b->m_apSpare[i], b->m_pSound);
  }
}

// Mounting adds a weapon's weight and unmounting subtracts it. With weight 5 and a delta of -5 the
// sum is 0, so the spec's weight is used, or 1 if that is not positive either.
static void add_weight(RgRobotBody *b, f32 fDelta) {
  if (!b->m_pGeom) return;
  f32 w = RgGeomPointGetWeight(point(b->m_pGeom)) + fDelta;
  // The weight divides every step: a removal never leaves it at 0 or less.
  if (!(w > 0.0f)) w = b->m_pSpec->m_fWeight > 0.0f ? b->m_pSpec->m_fWeight : 1.0f;
  RgGeomPointSetWeight(point(b->m_pGeom), w);
}

// The slot must be filled, as the old weapon is used unchecked. Its weight and model are read
// before it is disposed of; the actor outlives it and becomes the dropped weapon. Slot and shot
// thread are then cleared so that neither keeps the dead pointer.
static void unmount(RgRobot *r, s32 eType) {
  RgRobotBody *b = r->m_pBody;
  RgWeapon *old = b->m_apWeapon[eType];
  add_weight(b, -RgWeaponGetWeight(old));
  ZrgActor *model = RgWeaponGetActor(old);
  if (b->m_pActor && model && ZrgActorGetAttachedJoint(model) >= 0) ZrgActorDettachChild(b->m_pActor, model);
  RgWeaponShotStop(old);
  RgWeaponSetFree(old);
  RgWeaponDisposeLockon(old);
  RgWeaponSetdown(old);
  if (ZrgActor *a = DisposeRgWeaponNotActor(old)) CreateRgDropWeapon(a);
  b->m_apWeapon[eType] = nullptr;
  if (b->m_apShotThread[eType]) RgShotThreadInit(b->m_apShotThread[eType], nullptr, -1, nullptr);
}

// A back weapon on an arm's joint shakes with an aiming arm weapon.
static void shoulder_check(RgRobotBody *b, s32 eType, RgWeapon *w, s32 nJoint) {
  // Both mounting orders are covered: here the arm weapon arrives and the back one is already
  // there, below it is the other way round. Only the second case uses nJoint.
  if (eType < 2 && RgWeaponIsActiveLockOnSys(w)) {
    RgWeapon *back = b->m_apWeapon[2];
    ZrgActor *ba = back ? RgWeaponGetActor(back) : nullptr;
    if (ba && ZrgActorGetAttachedJoint(ba) == (eType == 0 ? RG_ACTOR_JNT_LEFT_WEAPON : RG_ACTOR_JNT_RIGHT_WEAPON))
      ZrgActorCheckPakaPaka(ba);
  } else if (eType == 2 && (nJoint == RG_ACTOR_JNT_LEFT_WEAPON || nJoint == RG_ACTOR_JNT_RIGHT_WEAPON)) {
    RgWeapon *arm = b->m_apWeapon[nJoint == RG_ACTOR_JNT_LEFT_WEAPON ? 0 : 1];
    if (arm && RgWeaponIsActiveLockOnSys(arm) && (RgWeaponGetControlFlag(arm) & 0x20))
      ZrgActorCheckPakaPaka(RgWeaponGetActor(w));
  }
}

void _BodyEquipWeapon(RgRobot *pRobot, s32 eType, RgWeapon *pWeapon) {
  RgRobotBody *b = pRobot->m_pBody;
  // The slot is emptied even when pWeapon is null. The weapon passed in must not be the one
  // already mounted here, since unmounting disposes of it.
  if (b->m_apWeapon[eType]) unmount(pRobot, eType);
  if (!pWeapon) return;
  const RgWeaponEss *ess = RgWeaponGetEss(pWeapon);
  const s32 pos = RgEquipMountPos(RgWeaponGetEquip(pWeapon), eType, b->m_nCharID, ess ? ess->m_szKey : "");
  b->m_apWeapon[eType] = pWeapon;
  add_weight(b, RgWeaponGetWeight(pWeapon));
  ZrgActor *wa = RgWeaponGetActor(pWeapon);
  if (wa && b->m_pActor) {
    const s32 jnt = RgEquipPosToJntID(pos);
    // With no valid position or joint the model is not attached, though slot and weight are
    // already set.
    if (pos == RG_EQUIP_POS_INVALID) {
      assert_prog("eEquipPos != RG_EQUIP_POS_INVALID", kFile, __LINE__);
    } else if (jnt == RG_ACTOR_JNT_NUL) {
      assert_prog("eJntID != RG_ACTOR_JNT_NUL", kFile, __LINE__);
    } else {
      ZrgActorDeriveMotion(wa, b->m_pActor);
      ZrgActorAttachChild(b->m_pActor, wa, jnt);
      shoulder_check(b, eType, pWeapon, jnt);
    }
  }
  RgShotThread *t = b->m_apShotThread[eType];
  if (t) {
    // Weapons with a class bit in their control flag get an emptied shot thread, so no earlier
    // weapon stays bound to it.
    if ((RgWeaponGetControlFlag(pWeapon) & RG_WEAPON_CONT_CLASS_MASK) != 0)
      RgShotThreadInit(t, nullptr, -1, nullptr);
    else
      RgShotThreadInit(t, pWeapon, eType, b->m_pActor);
  }
  if (pos == RG_EQUIP_POS_LEFT_SHOULDER || pos == RG_EQUIP_POS_RIGHT_SHOULDER || pos == RG_EQUIP_POS_BACK_LEFT ||
      pos == RG_EQUIP_POS_BACK_RIGHT) {
    // Shoulder and back mounts give up their lock-on, and their thread's motions are turned off
    // after the init above has set it up.
    RgWeaponDisposeLockon(pWeapon);
    if (t) RgShotThreadMotOff(t);
  }
  rg_robot_pass_sound(b);
}
