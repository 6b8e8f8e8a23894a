// The robot's records (commands, statuses, body) and the body's own steps
// that its core (rg_robot.cpp) and its statuses (rg_robot_action.cpp) both
// take: motions, speed limits, the status switch, life, weapon mounting,
// jets and dash effects. Game code outside the robot includes rg_robot.h.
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
struct RgGeomPoint;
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

// The old status's exit hook, then a clean status of that id.
void _SetStatus(RgRobot *pRobot, s32 nID);
void _BodyPlayMotion(RgRobotBody *pBody, s32 nMotion);
void _BodyPlayMotionLoop(RgRobotBody *pBody, s32 nMotion);
f32 _CalcMaxSpeed(const RgRobotBody *pBody, f32 fBase);
// The body geometry's horizontal limit from that base speed.
void rg_robot_set_max_speed(RgRobotBody *pBody, f32 fBase);
RgGeomPoint *rg_robot_point(RgRobotBody *pBody);
// 31, 32 or 0 by slot.
s32 rg_robot_drop_motion(s32 eType);
// Mounts the weapon (null empties the slot), unmounting and dropping the one there.
void _BodyEquipWeapon(RgRobot *pRobot, s32 eType, RgWeapon *pWeapon);
// Every mounted and spare weapon gets the body's sound driver.
void rg_robot_pass_sound(RgRobotBody *pBody);
f32 rg_robot_lose_life(RgRobotBody *pBody, f32 fDamage);

// Shot threads and the jet and dash effects of the body.
void rg_robot_sleep_shot_threads(RgRobotBody *pBody);
void rg_robot_start_jet(RgRobotBody *pBody, f32 fTime);
void rg_robot_term_jet(RgRobotBody *pBody);
void rg_robot_set_jet_inertia(RgRobotBody *pBody, s32 bOn);
void rg_robot_start_dash_effect(RgRobotBody *pBody, f32 fTime);
void rg_robot_term_dash_effect(RgRobotBody *pBody);
