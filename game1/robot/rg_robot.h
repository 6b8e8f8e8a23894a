// The robot of the battle: life, dash gauge, weapon slots, physics bodies
// and a state machine. Drivers, weapons, shots and the collision pass only
// queue commands; RgRobotPassTime hands them to the current status once a
// frame.
#pragma once
#include <cstddef>

#include "game1/robot/rg_dull_flag.h"
#include "game1/robot/zrg_math.h"

struct RgGeom;
struct RgGeomBall;
struct RgGeomRobot;
struct RgRobotSpec;
struct RgDrawView;
struct RgWeapon;
struct RgShotThread;
struct RgRobotEffect;
struct ZrgActor;
struct ZrgActorEssence;
struct ZrgSound;
struct RgRobot;

enum : s32 {
  RG_ROBOT_CMD_ACCEL = 0,
  RG_ROBOT_CMD_ROTATE = 1,
  RG_ROBOT_CMD_SHOT = 2,
  RG_ROBOT_CMD_TARGETTING = 3,
  RG_ROBOT_CMD_BREAK = 4,
  RG_ROBOT_CMD_DASH = 5,
  RG_ROBOT_CMD_DASH_CONTINUE = 6,
  RG_ROBOT_CMD_DROP = 7,
  RG_ROBOT_CMD_DAMAGE = 8,
  RG_ROBOT_CMD_WEAK_DAMAGE = 9,
  RG_ROBOT_CMD_HIT_WEAPON = 10,
  RG_ROBOT_CMD_INVALID_ATTACK = 11,
  RG_ROBOT_CMD_HIT_BG = 12,
  RG_ROBOT_CMD_NEAR_BG = 13,
  RG_ROBOT_CMD_HIT_BY_BODY = 14,
  RG_ROBOT_CMD_NUM = 15,
};

enum : s32 {
  RG_ROBOT_STATUS_MOVING = 1,
  RG_ROBOT_STATUS_ATTACK = 2,
  RG_ROBOT_STATUS_SHIELD = 3,
  RG_ROBOT_STATUS_TARGETTING = 4,
  RG_ROBOT_STATUS_DASH = 5,
  RG_ROBOT_STATUS_DAMAGE = 6,
  RG_ROBOT_STATUS_VRDASH = 7,
  RG_ROBOT_STATUS_BREAKING = 8,
  RG_ROBOT_STATUS_DROP = 9,
  RG_ROBOT_STATUS_HISSATU = 10,
};

// Payload room for two vectors and two words; each command's use is noted
// where it is queued.
struct RgRobotCmd {
  ZrgVector m_avVec[2];
  union {
    f32 f;
    s32 n;
    void *p;
  } m_aVal[2];
  s32 m_nType;
};

struct RgRobotCmdQueue {
  RgRobotCmd m_aCmd[16];
  u32 m_uNum;
};

typedef s32 (*RgRobotCmdFunc)(RgRobot *pRobot, RgRobotCmd *pCmd);
typedef s32 (*RgRobotStatusPassTimeFunc)(RgRobot *pRobot, f32 fTime);
typedef void (*RgRobotStatusExitFunc)(RgRobot *pRobot);

struct RgMotionInfo;
struct RgMotionInfoAction;

// Per-status data, one record per status over the same sixteen words.
// Vectors are kept as three floats: the words are not 16-byte aligned.
struct RgRobotMovingWork {
  s32 m_nMotion;  // -1 on entry
};
struct RgRobotAttackWork {
  const RgMotionInfo *m_pMotInfo;
  RgWeapon *m_pWeapon;
  RgWeapon *m_pOther;  // the other arm's weapon, its lock-on stopped meanwhile
  s32 m_bWindUp;       // 1 until the first strike
  s32 m_bAdvance;
  s32 m_eType;
};
struct RgRobotShieldWork {
  s32 m_nPhase;  // 0 raising, 1 holding, 2 lowering
  s32 m_bHold;
  s32 m_eType;
  RgWeapon *m_pWeapon;
  const RgMotionInfo *m_pMotInfo;
  s32 m_bBlocked;
  f32 m_afBlockDir[3];
};
struct RgRobotTargettingWork {
  s32 m_bLandMot;
  f32 m_fLockTime;
  f32 m_fFlightTime;
};
struct RgRobotDashWork {
  s32 m_nPhase;  // 0 dashing, 1 ending
  f32 m_afDir[3];
  s32 m_bMotion;
  f32 m_fEndTimer;
  f32 m_fTimeLeft;
  s32 m_bChain;
  s32 m_bRefill;
  s32 m_bDirectChain;
};
struct RgRobotDamageWork {
  f32 m_fStiff;
  s32 m_bDashEscape;
};
struct RgRobotDashVRWork {
  s32 m_nPhase;  // 0 steering, 1 ending, 2 settling
  f32 m_fHeading;
  f32 m_fAngVel;
  f32 m_fTimer;
  f32 m_afAim[3];
  s32 m_nRollMot;
  s32 m_nCmdMode;  // 0 ends without dash-continue, 1 ends on a break, -1 the gauge alone
};
struct RgRobotBreakingWork {
  f32 m_fTimer;
};
struct RgRobotDropWork {
  s32 m_eType;
  const RgMotionInfo *m_pMotInfo;
  s32 m_bPending;
};
struct RgRobotHissatuWork {
  s32 m_nActCount;
  s32 m_nMotID;
  const RgMotionInfo *m_pMotInfo;
  const RgMotionInfoAction *m_pAction;
  s32 m_nVolley;
  s32 m_bApproach;
  s32 m_bFirst;
  s32 m_bDashEff;
};

struct RgRobotStatus {
  union {
    union {
      s32 n;
      f32 f;
      void *p;
    } m_aWork[16];
    RgRobotMovingWork m_inMoving;
    RgRobotAttackWork m_inAttack;
    RgRobotShieldWork m_inShield;
    RgRobotTargettingWork m_inTargetting;
    RgRobotDashWork m_inDash;
    RgRobotDamageWork m_inDamage;
    RgRobotDashVRWork m_inDashVR;
    RgRobotBreakingWork m_inBreaking;
    RgRobotDropWork m_inDrop;
    RgRobotHissatuWork m_inHissatu;
  };
  s32 m_nID;
  f32 m_fTime;
  RgRobotCmdFunc m_pCmd;
  RgRobotStatusPassTimeFunc m_pPassTime;
  RgRobotStatusExitFunc m_pExit;
};
static_assert(sizeof(RgRobotStatus) == 16 * 4 + 20);

struct RgHomingThread {
  RgGeomRobot *m_pGeom;
  RgGeom *m_pTarget;
  f32 m_fRest;
  f32 m_fTime;
  f32 m_fRate;
  s32 m_nState;  // 0 idle, 1 homing, 2 stopped
};

struct RgRobotBody {
  u32 m_uControl;  // 1 turn freely, 2 manual turn: this frame only
  u32 m_uCmdBits;
  s32 m_bOnGround;
  f32 m_fLife;
  f32 m_fLifeMax;
  u32 m_uAware;
  s32 m_nCharID;
  f32 m_fSlowTime;
  f32 m_fSlowFactor;
  f32 m_fWeakSum;
  f32 m_fWeakWindow;
  s32 m_bShieldUp;
  ZrgVector m_vShieldNormal;
  f32 m_fDashTime;
  const RgRobotSpec *m_pSpec;
  RgGeom *m_pTarget;
  ZrgActor *m_pActor;
  RgGeomRobot *m_pGeom;
  RgGeomBall *m_pEyeGeom;
  RgGeomBall *m_pAdvGeom;
  RgWeapon *m_apWeapon[3];
  RgWeapon *m_apSpare[3];
  RgShotThread *m_apShotThread[3];
  RgHomingThread m_inHoming;
  RgRobotEffect *m_pEffect;
  s32 m_nMotSmooth;
  s32 m_bFirstFrame;
  f32 m_fConfuse;
  ZrgSound *m_pSound;
  f32 m_fClock;
};

struct RgRobot {
  RgRobotBody *m_pBody;
  RgRobotStatus *m_pStatus;
  RgRobotCmdQueue *m_pQueue;
  s32 m_nAccepted;
  s32 m_nStatusFlags;
  RgDullFlag m_inSawTarget;
  RgDullFlag m_inLockOn;
  RgDullFlag m_inShot;
  RgDrawView *m_pDrawView;
  s32 m_nDeathPhase;  // 0 alive, 1 exploding, 2 finished
  f32 m_fDeathTimer;
};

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
