// A robot's weapon and the essence it is made from. Five kinds: shot weapons
// fire one projectile at a time, energy weapons keep a beam that heats them,
// attack weapons sweep a hit ball along a joint of their model, unarmed ones
// along the robot's own hand, and shields only lend their amount as hardness.
// Every weapon locks on by the target's bearing and aims its arm at it.
#pragma once
#include "game1/robot/rg_equip_type.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_math.h"

struct RgRobot;
struct RgGeomGroup;
struct RgGeomBall;
struct RgBgObj;
struct RgMatricesEffector;
struct RgShot;
struct RgShotEssence;
struct ZrgSound;
struct RgWeapon;
struct RgWeaponEss;
struct RgWeaponCreateInfo;

enum : u32 {
  RG_WEAPON_CONT_CLASS_MASK = 0x07,
  RG_WEAPON_CONT_WITH_TARGET = 0x08,   // target with the shot
  RG_WEAPON_CONT_AFTER_TARGET = 0x10,  // target after the shot
  RG_WEAPON_CONT_LOCKON = 0x20,
  RG_WEAPON_CONT_ADVANCE = 0x40,  // advance while attacking
  RG_WEAPON_CONT_NO_ROBMOT = 0x80,
};
enum : u32 {
  RG_WEAPON_CLASS_NORMAL = 0,
  RG_WEAPON_CLASS_FULLMOT = 1,
  RG_WEAPON_CLASS_ATTACK = 2,
  RG_WEAPON_CLASS_SHIELD = 3,
  RG_WEAPON_CLASS_UNARMED = 4,
};
enum : s32 {
  RG_WEAPON_SHOTPNT_MAX = 16,
  ATTACH_MAX = 8,
  RG_WEAPON_CHAR_NUM = 6,  // robot characters 0-5
  RG_WEAPON_SOUND_SHOT = 0,
  RG_WEAPON_SOUND_HIT = 1,
  RG_WEAPON_SOUND_BG = 2,
  RG_WEAPON_SOUND_LIFE = 3,
  RG_WEAPON_SOUND_NUM = 4,
  RG_WEAPON_KEY_CAPA = 32,
  RG_WEAPON_NAME_CAPA = 48,
  RG_WEAPON_HITEFF_CAPA = 36,
};
// How the HUD shows the amount.
enum : s32 { RG_WEAPON_REST_COUNT = 0, RG_WEAPON_REST_PERCENT = 1, RG_WEAPON_REST_NONE = 2 };
constexpr f32 RG_WEAPON_INFINITE = 100000000.0f;

typedef RgWeapon *(*RgWeaponCreateFunc)(const RgWeaponEss *pEss, const RgWeaponCreateInfo *pInfo);

// One weapon entry of the database; read-only during a battle.
struct RgWeaponEss {
  RgWeaponCreateFunc m_pCreateMethod;  // the kind's constructor, also its tag
  u32 m_uControlFlag;
  f32 m_fLockMin;  // radians
  f32 m_fLockMax;
  const RgShotEssence *m_pShotEss;
  f32 m_fShotNum;  // ammunition, energy or hardness; 1e8 endless
  f32 m_fVDir;     // pitch and yaw added to the default firing direction
  f32 m_fHDir;
  u32 m_uShotPntNum;
  s32 m_anShotPnt[RG_WEAPON_SHOTPNT_MAX];  // weapon model joints, used in turn
  RgEquip m_inEquip;
  s32 m_bFake;
  u32 m_uUseMask;  // bit n: offered to robot character n
  f32 m_fWeight;
  s32 m_anRobotMot[RG_WEAPON_CHAR_NUM][RG_EQUIP_TYPE_NUM];
  s32 m_anSelfMot[RG_WEAPON_CHAR_NUM][RG_EQUIP_TYPE_NUM];
  s32 m_anBaseMot[RG_WEAPON_CHAR_NUM][RG_EQUIP_TYPE_NUM];
  s32 m_bHasModel;
  ZrgActorEssence m_ainModel[RG_EQUIP_TYPE_NUM];
  char m_szKey[RG_WEAPON_KEY_CAPA];
  char m_szName[RG_WEAPON_NAME_CAPA];
  s32 m_anSound[RG_WEAPON_SOUND_NUM];  // shot, hit, background hit, out of life
  s32 m_anVolume[RG_WEAPON_SOUND_NUM];
  s32 m_nArmClass;  // 0-2, -1 none
  s32 m_bDefault;
};

struct RgWeaponShotEss {
  RgWeaponEss m_inHead;
  f32 m_fBusyTime;
};

// Attack and unarmed weapons.
struct RgWeaponAttackEss {
  RgWeaponEss m_inHead;
  s32 m_nHitJoint;
  f32 m_fDamage;
  char m_szHitEff[RG_WEAPON_HITEFF_CAPA];
};
typedef RgWeaponAttackEss RgWeaponUnArmedEss;

struct RgWeaponEnergyEss {
  RgWeaponEss m_inHead;
  f32 m_fShotEnergy;  // per second while firing
  f32 m_fUpTemp;      // per second
  f32 m_fLimitTemp;
  f32 m_fDownTemp;  // per second
};

struct RgWeaponShieldEss {
  RgWeaponEss m_inHead;
};

// Room for an essence of any kind (the database allocates this much).
union RgWeaponEssAny {
  RgWeaponEss m_inHead;
  RgWeaponShotEss m_inShot;
  RgWeaponAttackEss m_inAttack;
  RgWeaponEnergyEss m_inEnergy;
  RgWeaponShieldEss m_inShield;
};

void InitRgWeaponShotEssence(RgWeaponEss *pEss);
void InitRgWeaponEnergyEssence(RgWeaponEss *pEss);
void InitRgWeaponAttackEssence(RgWeaponEss *pEss);
void InitRgWeaponUnArmedEssence(RgWeaponEss *pEss);
void InitRgWeaponShieldEssence(RgWeaponEss *pEss);

// The essence when it is of that kind, else null; attack takes unarmed too.
const RgWeaponShotEss *RgWeaponEssCastToShot(const RgWeaponEss *pEss);
const RgWeaponEnergyEss *RgWeaponEssCastToEnergy(const RgWeaponEss *pEss);
const RgWeaponAttackEss *RgWeaponEssCastToAttack(const RgWeaponEss *pEss);
const RgWeaponUnArmedEss *RgWeaponEssCastToUnArmed(const RgWeaponEss *pEss);
const RgWeaponShieldEss *RgWeaponEssCastToShield(const RgWeaponEss *pEss);

struct RgWeaponCreateInfo {
  RgRobot *m_pRobot;
  s32 m_eEquipType;           // 0 left, 1 right, 2 back
  RgGeomGroup *m_pShotGroup;  // the projectiles' balls
  RgGeomGroup *m_pAtkGroup;   // melee hit balls; null: a free ball
};

typedef void (*RgWeaponDestructFunc)(RgWeapon *pWpn);
typedef void (*RgWeaponDispFunc)(RgWeapon *pWpn);
typedef void (*RgWeaponPassTimeFunc)(RgWeapon *pWpn, f32 fTime);
typedef s32 (*RgWeaponShotFunc)(RgWeapon *pWpn);
typedef s32 (*RgWeaponHitRobotFunc)(RgWeapon *pWpn, RgRobot *pRob, const ZrgVector *pPos);
typedef void (*RgWeaponHitBGFunc)(RgWeapon *pWpn, RgBgObj *pObj, const ZrgVector *pPos);

// A kind's operations; an empty slot is skipped.
struct RgWeaponMethods {
  RgWeaponDestructFunc m_pDestruct;
  RgWeaponDispFunc m_pDisp;
  RgWeaponPassTimeFunc m_pPassTime;
  RgWeaponShotFunc m_pShot;
  RgWeaponShotFunc m_pShotStop;
  RgWeaponHitRobotFunc m_pHitRobot;
  RgWeaponHitBGFunc m_pHitBG;
  RgWeaponShotFunc m_pIsBusy;
  RgWeaponShotFunc m_pFree;
};

// Projectiles still tied to the weapon (beams, flames).
struct RgWeaponAttach {
  RgShot *m_apShot[ATTACH_MAX];
  u32 m_uAttachNum;
};

struct RgWeaponShotPart {
  f32 m_fBusyTime;
  f32 m_fBusyTimer;
};

struct RgWeaponEnergyPart {
  s32 m_bOverHeat;
  s32 m_bTrigger;
  f32 m_fTemp;
  f32 m_fShotEnergy;
  f32 m_fUpTemp;
  f32 m_fLimitTemp;
  f32 m_fDownTemp;
};

struct RgWeaponAttackPart {
  s32 m_nHitJoint;
  ZrgActor *m_pHitActor;  // the model, or for bare hands the robot's actor
  f32 m_fDamage;
  RgGeomBall *m_pAtkGeom;
  ZrgVector m_vOldPos;
  s32 m_bHitEnable;
  s32 m_bSwing;
};

struct RgWeapon {
  u32 m_uControlFlag;
  RgRobot *m_pRobot;
  RgGeomGroup *m_pShotGroup;
  RgGeomGroup *m_pAtkGroup;
  s32 m_bShooting;
  RgWeaponMethods m_inMethod;
  const RgShotEssence *m_pShotEss;
  RgWeaponAttach m_inAttach;
  u32 m_uShotPntCur;
  ZrgActor *m_pActor;
  RgEquip m_inEquip;
  u32 m_uUseMask;
  s32 m_anRobotMot[RG_WEAPON_CHAR_NUM][RG_EQUIP_TYPE_NUM];
  s32 m_anSelfMot[RG_WEAPON_CHAR_NUM][RG_EQUIP_TYPE_NUM];
  s32 m_anBaseMot[RG_WEAPON_CHAR_NUM][RG_EQUIP_TYPE_NUM];
  f32 m_fLockMin;  // radians, mirrored on the right arm
  f32 m_fLockMax;
  ZrgVector m_vTargetPos;
  s32 m_bTargetting;
  s32 m_bLockedOn;
  s32 m_eEquipType;
  f32 m_fShotNum;
  f32 m_fWeight;
  RgMatricesEffector *m_pArmEff;
  const RgWeaponEss *m_pEss;
  s32 m_bSetup;
  s32 m_bLockStop;
  ZrgSound *m_pSound;
  s32 m_anSound[RG_WEAPON_SOUND_NUM];
  s32 m_anVolume[RG_WEAPON_SOUND_NUM];
  union {
    RgWeaponShotPart m_inShot;
    RgWeaponEnergyPart m_inEnergy;
    RgWeaponAttackPart m_inAttack;
  } m_u;
};

// Null when the essence, the info or the essence's constructor is missing.
// An equip position outside 0-2 (reported) gives a weapon that does nothing.
RgWeapon *CreateRgWeaponFromEssence(const RgWeaponEss *pEss, const RgWeaponCreateInfo *pInfo);
void DisposeRgWeapon(RgWeapon *pWpn);
// As DisposeRgWeapon, but the model goes to the caller.
ZrgActor *DisposeRgWeaponNotActor(RgWeapon *pWpn);

s32 RgWeaponShot(RgWeapon *pWpn);
s32 RgWeaponShotStop(RgWeapon *pWpn);
void RgWeaponPassTime(RgWeapon *pWpn, f32 fTime);
// Checks the lock-on, aims the arm, then queues the model.
void RgWeaponDisp(RgWeapon *pWpn);
s32 RgWeaponHitRobot(RgWeapon *pWpn, RgRobot *pRob, const ZrgVector *pPos);
void RgWeaponHitBG(RgWeapon *pWpn, RgBgObj *pObj, const ZrgVector *pPos);
// 1e8 is never decreased; any other amount stops at 0.
void RgWeaponSubShotNum(RgWeapon *pWpn, f32 fValue);
s32 RgWeaponSetFree(RgWeapon *pWpn);
void RgWeaponPlayMotion(RgWeapon *pWpn, s32 nMotion);
// The self motion for the owner's character and the slot, played; -1 none.
s32 RgWeaponPlayShotMotion(RgWeapon *pWpn);
void RgWeaponSetup(RgWeapon *pWpn);
void RgWeaponSetdown(RgWeapon *pWpn);
void RgWeaponStopLockon(RgWeapon *pWpn);
void RgWeaponRestartLockon(RgWeapon *pWpn);
void RgWeaponDisposeLockon(RgWeapon *pWpn);
void RgWeaponSetSound(RgWeapon *pWpn, ZrgSound *pSound);

// The flags of the last display's lock-on check.
int RgWeaponIsLockedOn(const RgWeapon *pWpn);
int RgWeaponIsTargetting(const RgWeapon *pWpn);
f32 RgWeaponGetShotNum(const RgWeapon *pWpn);
int RgWeaponIsNotBusy(const RgWeapon *pWpn);
// The robot motion for that character and the weapon's slot; -1 outside 0-5.
s32 RgWeaponRobotShotMotion(const RgWeapon *pWpn, s32 eCharID);
ZrgActor *RgWeaponGetActor(const RgWeapon *pWpn);
const RgEquip *RgWeaponGetEquip(const RgWeapon *pWpn);
f32 RgWeaponGetWeight(const RgWeapon *pWpn);
u32 RgWeaponGetControlFlag(const RgWeapon *pWpn);
const RgWeaponEss *RgWeaponGetEss(const RgWeapon *pWpn);
s32 RgWeaponGetEquipType(const RgWeapon *pWpn);
s32 RgWeaponGetBaseMotion(const RgWeapon *pWpn, s32 eCharID);
int RgWeaponIsAttachedShot(const RgWeapon *pWpn);
// The count; with an array (room for ATTACH_MAX) the projectiles too.
u32 RgWeaponGetAttachedShot(const RgWeapon *pWpn, RgShot **apShot);
int RgWeaponIsActiveLockOnSys(const RgWeapon *pWpn);
s32 RgWeaponGetRestUnit(const RgWeapon *pWpn);

// Where a projectile starts and the point it heads for: 0 and nothing
// written while the weapon is not shooting.
s32 RgWeaponGetShotPosDir(RgWeapon *pWpn, ZrgVector *pPos, ZrgVector *pDir);
