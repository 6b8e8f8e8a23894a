// The shooting-motion controller: a hidden copy ("shadow") of the robot and
// its weapon plays the shooting motion, and an arm-combine effector lays the
// shadow's arm onto the visible robot, so the arm shoots while the body goes
// on with its own motion.
#pragma once
#include "platform/console/types.h"

struct ZrgActor;
struct RgMatricesEffector;

struct RgShotMotCont {
  s32 m_bActive;
  ZrgActor *m_pParent;  // the robot's actor, not owned
  RgMatricesEffector *m_pMatEff;  // on the parent
  ZrgActor *m_pShadowParent;  // owned
  ZrgActor *m_pShadowWeapon;  // owned, hung on the shadow parent
  s32 m_nMotion;  // -1 none
};

// Arm type 0 left or 1 right; another is reported and taken as the left.
RgShotMotCont *CreateRgShotMotCont(ZrgActor *pParentActor, ZrgActor *pWeaponActor, s32 eArmType);
void DisposeRgShotMotCont(RgShotMotCont *pCont);
void RgShotMotContPlay(RgShotMotCont *pCont, s32 nMotion);
// 1 (and nothing set) when the shadow's motion has ended.
s32 RgShotMotContSetFrame(RgShotMotCont *pCont, f32 fFrame);
void RgShotMotContStop(RgShotMotCont *pCont);
s32 RgShotMotContIsActive(const RgShotMotCont *pCont);
s32 RgShotMotContIsEndOfShadowMotion(const RgShotMotCont *pCont);
// 0 while inactive; the shadows step and the controller ends with their motion.
s32 RgShotMotContPassTime(RgShotMotCont *pCont, f32 fTime);
