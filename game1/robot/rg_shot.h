// Shots: projectiles in flight, characters of kind 3 in the character
// manager, each with a collision ball, a look, damage, a life and sounds.
// Five kinds: normal, homing, grenade (or chaff), beam and fire.
#pragma once
#include "game1/robot/rg_char.h"
#include "game1/robot/zrg_math.h"
#include "platform/console/types.h"

struct RgBgObj;
struct RgGeom;
struct RgGeomBall;
struct RgGeomGroup;
struct RgRobot;
struct RgShot;
struct RgShotEffect;
struct RgShotEssence;
struct RgWeapon;
struct ZrgSound;

enum : u32 { RG_SHOT_NAME_LEN = 64, RG_SHOT_SHORT_NAME_LEN = 32, RG_GRENADE_HIT_MAX = 8 };

// 1e8: endless life.
constexpr f32 RG_SHOT_ENDLESS = 100000000.0f;

// The muzzle position and a point along the shot direction; 0 when the
// weapon does not supply them now.
typedef int (*RgShotPosDirFunc)(RgWeapon *pWeapon, ZrgVector *pPos, ZrgVector *pDir);

// What the firing weapon hands to a new shot.
struct RgShotInfo {
  RgWeapon *m_pWeapon;
  RgShotPosDirFunc m_pGetPosDir;
  RgGeom *m_pTarget;  // a point of the target robot, or none
  RgGeomGroup *m_pShotGroup;
  s32 m_bConfused;  // the shooter was confused when it fired
};

typedef RgShot *(*RgShotConstructor)(const RgShotEssence *pEss, const RgShotInfo *pInfo);

// Common head of every shot essence; the first field is the kind tag.
struct RgShotEssence {
  RgShotConstructor m_pConstruct;
  f32 m_fDamage;
  f32 m_fLife;
  char m_szModel[RG_SHOT_NAME_LEN];
  char m_szPtcl[RG_SHOT_NAME_LEN];
  char m_szPutTex[RG_SHOT_SHORT_NAME_LEN];
  f32 m_fPutTexLen;
  f32 m_fPutTexWidth;
  s32 m_anPutTexColor[4];  // red, green, blue, alpha
  char m_szBreakPtcl[RG_SHOT_SHORT_NAME_LEN];
  char m_szDamagePtcl[RG_SHOT_SHORT_NAME_LEN];
  f32 m_fNotDamLimit;  // above 0: weak damage
  f32 m_fNotDamTime;
  f32 m_fSlowTime;
  f32 m_fSlowRate;
};

struct RgNormalShotEssence {
  RgShotEssence m_inShot;
  f32 m_fSpeed;
};

struct RgHomingShotEssence {
  RgShotEssence m_inShot;
  f32 m_fSpeed;
  f32 m_fAim;  // turn rate, radians per second
  f32 m_fAccuracy;
  f32 m_fWait;  // seconds before steering
};

struct RgGrenadeEssence {
  RgHomingShotEssence m_inHoming;
  f32 m_fBomSize;
  f32 m_fBomTime;
  f32 m_fBomDist;  // above 0: explode this close to the target
  f32 m_fChaff;    // whole seconds of confusion instead of damage
};

struct RgBeamEssence {
  RgShotEssence m_inShot;
  f32 m_fSpeed;
  f32 m_fAttachTime;
};

struct RgFireEssence {
  RgShotEssence m_inShot;
  f32 m_fLength;
  f32 m_fAttachTime;
  u32 m_bImmDead;
  u32 m_bOnceHit;
};

typedef int (*RgShotIsReleasedFunc)(RgShot *pShot);
typedef void (*RgShotZeroLifeFunc)(RgShot *pShot);
typedef int (*RgShotReleaseFunc)(RgShot *pShot);
typedef void (*RgShotHitRobotFunc)(RgShot *pShot, RgRobot *pRob, const ZrgVector *pPos);
typedef void (*RgShotHitBgFunc)(RgShot *pShot, RgBgObj *pBgObj, const ZrgVector *pPos);
typedef int (*RgShotHitFunc)(RgShot *pShot, const ZrgVector *pPos);
typedef void (*RgShotPassTimeFunc)(RgShot *pShot, f32 fTime);

struct RgShot {
  RgChar m_inChar;
  RgShotIsReleasedFunc m_pIsReleased;
  RgShotZeroLifeFunc m_pZeroLife;
  RgShotReleaseFunc m_pRelease;
  RgShotHitRobotFunc m_pHitRobot;
  RgShotHitBgFunc m_pHitBg;
  RgShotHitFunc m_pHit;
  RgGeomBall *m_pBall;
  RgGeomGroup *m_pGroup;  // the ball's group, or none
  RgShotEffect *m_pEff;
  const RgShotEssence *m_pEss;
  f32 m_fLife;
  f32 m_fDamage;
  u32 m_uHitRobNum;
  ZrgSound *m_pSound;
  s32 m_nHitSound, m_nBgHitSound, m_nNoLifeSound;
  s32 m_nHitVol, m_nBgHitVol, m_nNoLifeVol;
  s32 m_nHideSound;
};

struct RgHomingShot {
  RgShot m_inShot;
  f32 m_fAim;
  f32 m_fAccuracy;
  f32 m_fSpeed;
  f32 m_fWait;
  RgGeom *m_pTarget;
  s32 m_bConfused;
};

struct RgGrenade {
  RgHomingShot m_inHoming;
  f32 m_fBomSize;
  f32 m_fBomTime;
  f32 m_fBomElapsed;
  f32 m_fBomDist;
  f32 m_fSpin;
  const void *m_apHit[RG_GRENADE_HIT_MAX];  // robots and stage objects already hit
  u32 m_uHitNum;
  s32 m_nChaff;
};

struct RgBeam {
  RgShot m_inShot;
  ZrgVector m_vStart;
  ZrgVector m_vDir;
  f32 m_fSpeed;
  f32 m_fLength;
  f32 m_fAttach;  // left; 0 or less: flying on its own
  s32 m_bHit;
  f32 m_fDamagePerSec;
  RgShotInfo m_inInfo;
};

enum : s32 { RG_FIRE_NEW = 0, RG_FIRE_BURNING = 1, RG_FIRE_DYING = 2 };

struct RgFire {
  RgShot m_inShot;
  s32 m_nStatus;
  ZrgVector m_vStart;
  ZrgVector m_vEnd;
  f32 m_fLength;
  f32 m_fAttach;
  f32 m_fDamagePerSec;
  f32 m_fDying;
  s32 m_bImmDead;
  s32 m_bOnceHit;
  s32 m_bHasHit;
  RgShotInfo m_inInfo;
};

// The common defaults, then the kind's.
void InitRgNormalShotEssence(RgNormalShotEssence *pEss);
void InitRgHomingShotEssence(RgHomingShotEssence *pEss);
void InitRgGrenadeEssence(RgGrenadeEssence *pEss);
void InitRgBeamEssence(RgBeamEssence *pEss);
void InitRgFireEssence(RgFireEssence *pEss);

// A shot of the essence's kind in the character manager; none when the
// heap or the manager is full.
RgShot *CreateRgShotFromEssence(const RgShotEssence *pEss, const RgShotInfo *pInfo);
void RgShotSetSoundDriver(RgShot *pShot, ZrgSound *pSound);
void RgShotSetHitSound(RgShot *pShot, s32 nSound, s32 nVolume);
void RgShotSetBgHitSound(RgShot *pShot, s32 nSound, s32 nVolume);
void RgShotSetNoLifeSound(RgShot *pShot, s32 nSound, s32 nVolume);
// Stopped when the shot goes.
void RgShotSetHideSound(RgShot *pShot, s32 nSound);
// Beams and fire: this frame's damage.
f32 RgShotGetDamage(const RgShot *pShot);
int RgShotIsReleased(RgShot *pShot);
int RgShotRelease(RgShot *pShot);
u32 RgShotGetHitRobNum(const RgShot *pShot);
RgGeomBall *RgShotGetBall(const RgShot *pShot);
// Contacts the collision handlers report; the hit operation's result.
int RgShotHitRobot(RgShot *pShot, RgRobot *pRob, const ZrgVector *pPos);
int RgShotHitBg(RgShot *pShot, RgBgObj *pBgObj, const ZrgVector *pPos);

// Before a weapon or a robot goes: every live shot drops its reference to
// it (a beam then flies on, a fire dies, a homing shot stops steering).
void RgShotForgetWeapon(const RgWeapon *pWeapon);
void RgShotForgetTarget(const RgGeom *pTarget);
