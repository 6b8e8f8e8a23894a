/*
 * Plays a shooting motion on hidden duplicates of a robot and its weapon, and switches on an
 * effector that combines the duplicate's arm with the visible actor. Create builds the duplicates
 * and the effector switched off, Play switches it on and starts the motion, and PassTime steps the
 * duplicates until the motion ends or Stop is called. The active flag and the effector are
 * switched together throughout. The parent actor must outlive the controller, because disposal
 * takes the effector off it.
 */
#include "game1/robot/rg_shotmot_control.h"

#include "game1/robot/rg_equip_type.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_matrices_effector.h"
#include "game1/robot/zrg_actor.h"

namespace {

const char kFile[] = "../rg_shotmot_control";
const s32 kLeft = 0, kRight = 1, kBack = 2;

bool cont_ok(const RgShotMotCont *c, int line) {
  if (c) return true;
  assert_prog("pCont != NIL", kFile, line);
  return false;
}

void set_effector(RgShotMotCont *c, s32 on) {
  // Creation can leave the controller without an effector, so the switch is skipped then and the
  // other methods need no test of their own.
  if (c->m_pMatEff) RgMatricesEffectorSetActivity(c->m_pMatEff, on);
}

}  // namespace

RgShotMotCont *CreateRgShotMotCont(ZrgActor *pParentActor, ZrgActor *pWeaponActor, s32 eArmType) {
  auto *c = (RgShotMotCont *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgShotMotCont), kFile, __LINE__);
  if (!c) return nullptr;
  c->m_bActive = 0;
  c->m_pParent = pParentActor;
  c->m_pMatEff = nullptr;
  c->m_nMotion = -1;
  // The parent's duplicate has to exist before the weapon's, which is given it as its parent.
  c->m_pShadowParent = pParentActor ? DuplicateZrgActor(pParentActor, nullptr) : nullptr;
  c->m_pShadowWeapon = pWeaponActor ? DuplicateZrgActor(pWeaponActor, c->m_pShadowParent) : nullptr;
  if (!(RG_EQUIP_TYPE_MIN <= eArmType && eArmType < RG_EQUIP_TYPE_NUM))
    assert_prog("RG_EQUIP_TYPE_MIN <= (eArmType) && (eArmType) < RG_EQUIP_TYPE_NUM", kFile, __LINE__);
  if (eArmType == kBack) assert_prog("eArmType != RG_EQUIP_BACK", kFile, __LINE__);
  if (!pParentActor) assert_prog("pParentActor != NIL", kFile, __LINE__);
  if (eArmType != kLeft && eArmType != kRight) {
    RgError("invalid arm type %d", kFile, __LINE__, eArmType);
    // An arm type that is neither left nor right is turned into left here, so the side flag below
    // is 0 for it and 1 only for the right arm.
    eArmType = kLeft;
  }
  if (pParentActor && c->m_pShadowParent)
    c->m_pMatEff = ZrgActorCreateEffArmCombine(pParentActor, c->m_pShadowParent, pWeaponActor, c->m_pShadowWeapon,
                                               eArmType == kRight ? 1 : 0);
  if (!c->m_pMatEff) assert_prog("pCont->m_pMatEff != NIL", kFile, __LINE__);
  // The effector starts off, so the visible robot keeps its own arm motion until Play.
  set_effector(c, 0);
  // The duplicates only supply a pose. If they were drawn, a second robot and weapon would show.
  if (c->m_pShadowParent) ZrgActorSetDraw(c->m_pShadowParent, 0);
  if (c->m_pShadowWeapon) ZrgActorSetDraw(c->m_pShadowWeapon, 0);
  return c;
}

void DisposeRgShotMotCont(RgShotMotCont *pCont) {
  if (!cont_ok(pCont, __LINE__)) return;
  // The weapon's shadow hangs on the parent's shadow: it goes first.
  if (pCont->m_pShadowWeapon) DisposeZrgActor(pCont->m_pShadowWeapon);
  if (pCont->m_pShadowParent) DisposeZrgActor(pCont->m_pShadowParent);
  if (pCont->m_pMatEff) {
    // The effector was created on the parent actor and can only be disposed through it.
    if (pCont->m_pParent)
      ZrgActorDisposeEffector(pCont->m_pParent, pCont->m_pMatEff);
    else
      assert_prog("pCont->m_pParent != NIL", kFile, __LINE__);
  }
  RgHeapFree(InstanceOfRgHeap(), pCont, kFile, __LINE__);
}

void RgShotMotContPlay(RgShotMotCont *pCont, s32 nMotion) {
  if (!cont_ok(pCont, __LINE__)) return;
  pCont->m_bActive = 1;
  set_effector(pCont, 1);
  // Only the robot's duplicate is given the motion number, and its motion alone decides when the
  // controller ends.
  if (pCont->m_pShadowParent) ZrgActorSetMotion(pCont->m_pShadowParent, nMotion);
  pCont->m_nMotion = nMotion;
}

s32 RgShotMotContSetFrame(RgShotMotCont *pCont, f32 fFrame) {
  if (!cont_ok(pCont, __LINE__)) return 0;
  // A motion that has ended is not wound back, and the nonzero result tells the caller so. Setting
  // a frame also does not make a stopped controller active again; that takes Play.
  if (s32 end = RgShotMotContIsEndOfShadowMotion(pCont)) return end;
  if (pCont->m_pShadowParent) ZrgActorSetMotionFrame(pCont->m_pShadowParent, fFrame);
  if (pCont->m_pShadowWeapon) ZrgActorSetMotionFrame(pCont->m_pShadowWeapon, fFrame);
  return 0;
}

void RgShotMotContStop(RgShotMotCont *pCont) {
  if (!cont_ok(pCont, __LINE__)) return;
  pCont->m_bActive = 0;
  set_effector(pCont, 0);
}

s32 RgShotMotContIsActive(const RgShotMotCont *pCont) { return cont_ok(pCont, __LINE__) ? pCont->m_bActive : 0; }

s32 RgShotMotContIsEndOfShadowMotion(const RgShotMotCont *pCont) {
  if (!cont_ok(pCont, __LINE__)) return 0;
  // A missing duplicate counts as ended, so a controller that could not be built fully switches
  // itself off on its first step instead of staying active for good.
  return pCont->m_pShadowParent ? ZrgActorIsEndOfMotion(pCont->m_pShadowParent) : 1;
}

s32 RgShotMotContPassTime(RgShotMotCont *pCont, f32 fTime) {
  if (!cont_ok(pCont, __LINE__) || !pCont->m_bActive) return 0;
  if (pCont->m_pShadowParent) ZrgActorPassTime(pCont->m_pShadowParent, fTime);
  if (pCont->m_pShadowWeapon) ZrgActorPassTime(pCont->m_pShadowWeapon, fTime);
  // The end is tested after the step, so the step that finishes the motion still returns 1 and the
  // following one returns 0. Switching the effector off gives the arm back to the visible robot's
  // own motion.
  if (RgShotMotContIsEndOfShadowMotion(pCont)) {
    pCont->m_bActive = 0;
    set_effector(pCont, 0);
  }
  return 1;
}
