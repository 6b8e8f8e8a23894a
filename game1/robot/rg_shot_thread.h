// A robot's shot thread, one per weapon slot: waits for the first-shot time
// of the shooting motion, fires every frame while the trigger is held, loops
// the motion between two times and stops the weapon on release. Arm weapons
// without lock-on shoot through a shooting-motion controller.
#pragma once
#include "platform/console/types.h"

struct RgWeapon;
struct ZrgActor;
struct RgShotMotCont;

enum : s32 {
  RG_SHOT_THREAD_IDLE = 0,
  RG_SHOT_THREAD_WAIT = 1,  // for the first-shot time
  RG_SHOT_THREAD_SHOT = 2,
  RG_SHOT_THREAD_STOP = 4,
  RG_SHOT_THREAD_UNBOUND = 5,
};

// What the robot hands over each frame it fires.
struct RgShotThreadStartDat {
  s32 m_nMotion;  // -1 none
  f32 m_fFirstShotTime;
  f32 m_fLoopTime;
};

struct RgShotThread {
  RgWeapon *m_pWeapon;
  RgShotMotCont *m_pCont;  // owned
  s32 m_nMotion;
  s32 m_nStatus;
  f32 m_fTime;  // since the shooting motion started
  s32 m_bTrigger;  // cleared at the end of every pass
  f32 m_fFirstShotTime;
  f32 m_fLoopTime;
  u32 m_uShotCount;  // frames fired since firing began
};

RgShotThread *CreateRgShotThread(void);
void DisposeRgShotThread(RgShotThread *pThread);
// Binds the weapon of arm type 0 left, 1 right or 2 back; no weapon unbinds.
void RgShotThreadInit(RgShotThread *pThread, RgWeapon *pWeapon, s32 eArmType, ZrgActor *pParentActor);
s32 RgShotThreadGetStatus(const RgShotThread *pThread);
// Every frame while the fire command is held.
void RgShotThreadStart(RgShotThread *pThread, const RgShotThreadStartDat *pDat);
void RgShotThreadSleep(RgShotThread *pThread);
// Drops the controller, keeping the weapon.
void RgShotThreadMotOff(RgShotThread *pThread);
void RgShotThreadPassTime(RgShotThread *pThread, f32 fTime);
