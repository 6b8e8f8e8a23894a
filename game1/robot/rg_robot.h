// The robot of the battle: life, dash gauge, weapon slots, physics bodies
// and a state machine. Drivers, weapons, shots and the collision pass only
// queue commands; RgRobotPassTime hands them to the current status once a
// frame.
#pragma once
#include "game1/robot/rg_robot_body.h"

RgRobot *CreateRgRobot(void);
void DisposeRgRobot(RgRobot *pRobot);
void RgRobotPassTime(RgRobot *pRobot, f32 fTime);
void RgRobotDisp(RgRobot *pRobot);

void RgRobotSetSpec(RgRobot *pRobot, const RgRobotSpec *pSpec);
void RgRobotSetGeom(RgRobot *pRobot, RgGeomRobot *pGeom);
void RgRobotSetEyeGeom(RgRobot *pRobot, RgGeomBall *pGeom);
void RgRobotSetAdvanceGeom(RgRobot *pRobot, RgGeomBall *pGeom);
void RgRobotSetSoundDriver(RgRobot *pRobot, ZrgSound *pSound);
void RgRobotSetActor(RgRobot *pRobot, const ZrgActorEssence *pEss);
void RgRobotSetTarget(RgRobot *pRobot, RgGeom *pTarget);
void RgRobotSetRgDrawView(RgRobot *pRobot, RgDrawView *pView);
void RgRobotSetMotSmooth(RgRobot *pRobot, s32 nSmooth);
void RgRobotSetConfuse(RgRobot *pRobot, f32 fTime);

// Mounts the weapon in the slot (NIL empties it), dropping the one there.
void RgRobotSetWeapon(RgRobot *pRobot, s32 eType, RgWeapon *pWeapon);
// The weapon mounted when the slot's weapon is dropped; a different one
// there before is freed.
void RgRobotSetSpareWeapon(RgRobot *pRobot, s32 eType, RgWeapon *pWeapon);

RgGeomRobot *RgRobotGetGeom(const RgRobot *pRobot);
RgWeapon *RgRobotGetWeapon(const RgRobot *pRobot, s32 eType);
RgGeom *RgRobotGetTarget(const RgRobot *pRobot);
f32 RgRobotGetLife(const RgRobot *pRobot);
f32 RgRobotGetLifeMax(const RgRobot *pRobot);
ZrgActor *RgRobotGetActor(const RgRobot *pRobot);
s32 RgRobotGetCharID(const RgRobot *pRobot);
f32 RgRobotGetDashTime(const RgRobot *pRobot);
const RgRobotSpec *RgRobotGetSpec(const RgRobot *pRobot);
s32 RgRobotGetStatusFlags(const RgRobot *pRobot);
s32 RgRobotGetStatusID(const RgRobot *pRobot);
int RgRobotIsDead(const RgRobot *pRobot);
int RgRobotIsConfused(const RgRobot *pRobot);
int RgRobotIsAcceptedCommand(const RgRobot *pRobot, s32 nBit);
int RgRobotIsInvalidAttack(const RgRobot *pRobot, const ZrgVector *pDir);

// Commands, run at the next RgRobotPassTime; a refused one is dropped.
void RgRobotAccelarate(RgRobot *pRobot, const ZrgVector *pDir);
void RgRobotAccelarateRotate(RgRobot *pRobot, f32 fValue);
void RgRobotShot(RgRobot *pRobot, s32 eType);
void RgRobotTargetting(RgRobot *pRobot);
void RgRobotBreak(RgRobot *pRobot);
void RgRobotDash(RgRobot *pRobot, const ZrgVector *pDir);
void RgRobotDashContinue(RgRobot *pRobot);
void RgRobotDropWeapon(RgRobot *pRobot, s32 eType);
void RgRobotGiveDamage(RgRobot *pRobot, const ZrgVector *pDir, s32 bDashEscape, f32 fDamage);
void RgRobotGiveWeakDamage(RgRobot *pRobot, const ZrgVector *pDir, f32 fDamage, f32 fThreshold, f32 fWindow,
                           f32 fSlowTime, f32 fSlowFactor);
void RgRobotHitWeaponAttack(RgRobot *pRobot, RgWeapon *pWeapon);
void RgRobotInvalidAttack(RgRobot *pRobot, const ZrgVector *pDir, f32 fShieldDamage);
void RgRobotHitBG(RgRobot *pRobot, const ZrgVector *pNormal);
void RgRobotNearBG(RgRobot *pRobot, const ZrgVector *pVec);
// pContact: a hit record whose first vector is the contact position.
void RgRobotHitByBody(RgRobot *pRobot, const ZrgVector *pContact, const ZrgVector *pDir, f32 fDamage, f32 fPower);

// Reserves an entry of that type, or refuses (null).
RgRobotCmd *_EntryCmdQueue(RgRobotCmdQueue *pQ, s32 nType);

// The queue as the next frame will see it, for tests and the debug view.
const RgRobotCmdQueue *RgRobotGetCmdQueue(const RgRobot *pRobot);
