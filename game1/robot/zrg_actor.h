// The robot game's actor: a robot or weapon model on an engine actor. It
// loads the model and its motion pack, plays motions (the weapon motions
// common to every robot among them), is placed from a matrix, carries weapon
// models on its joints, runs skeleton effectors after each motion step and
// re-bases a back weapon onto the robot's shoulder.
#pragma once
#include <cstddef>

#include "game1/robot/zrg_math.h"

struct sActor;
struct RgVector;
struct RgFileSysData;
struct RgMatricesEffector;
// Ambient, then two groups of three vectors.
struct RgLight;

// Mount points (the game's joint ids) and what the engine calls them.
enum : s32 {
  RG_ACTOR_JNT_NUL = -1,
  RG_ACTOR_JNT_LEFT_HAND = 0,
  RG_ACTOR_JNT_LEFT_WEAPON = 4,
  RG_ACTOR_JNT_RIGHT_WEAPON = 5,
  RG_ACTOR_JNT_MUZZLE = 8,
  RG_ACTOR_JNT_MAX = 21,
};

enum : s32 { RG_ACTOR_EFF_TYPE_NUM = 2, RG_ACTOR_EFF_MAX = 4, RG_ACTOR_CHILD_MAX = 4 };
enum : s32 { RG_ACTOR_COMMON_MOTION = 2048 };  // 2048 + n: common weapon motion n

struct ZrgActorEssence {
  s32 m_nCharID;
  char m_szName[128];      // empty: the model table's base name
  const RgLight *m_pLight;  // null: the global light
};
static_assert(sizeof(ZrgActorEssence) == 136);

struct ZrgActor {
  sActor *m_pZorvAct;  // owned; null when the model table has no row
  ZrgMatrix m_mLocal;
  s32 m_bSmoothPlay;
  s32 m_bLoopPlay;
  s32 m_nMotion;  // -1 none
  s32 m_bComaStep;
  f32 m_fComaRest;
  RgVector *m_pChildren;  // attached actors, not owned
  ZrgActor *m_pParent;
  s32 m_nJoint;  // -1 while not attached
  s32 m_nCharID;
  RgMatricesEffector *m_apEffs[RG_ACTOR_EFF_TYPE_NUM][RG_ACTOR_EFF_MAX];
  u32 m_auEffsNum[RG_ACTOR_EFF_TYPE_NUM];
  RgFileSysData *m_pMot;
  RgFileSysData *m_pTex;
  RgFileSysData *m_pMdl;  // a private copy: the engine writes into it
  RgFileSysData *m_pJnt;
  s32 m_bWeaponMot;
  s32 m_bPakaPaka;
  s32 m_nPakaJnt;
  ZrgMatrix m_mPakaOfs;
  s32 m_bPakaOfs;
};

void InitZrgActorEssence(ZrgActorEssence *pEssence, s32 nCharID);
// Null when a model or motion file is missing or the engine has no actor
// free; a character without a table row gives an actor without engine actor.
ZrgActor *CreateZrgActor(const ZrgActorEssence *pEssence);
// The same model read again; hung on the new parent at the source's joint.
ZrgActor *DuplicateZrgActor(const ZrgActor *pSrc, ZrgActor *pNewParent);
// The file names (64 bytes each) an essence loads; their count.
s32 ZrgActorEssenceGetFileName(const ZrgActorEssence *pEssence, char (*paszNames)[64]);
void DisposeZrgActor(ZrgActor *pActor);

void ZrgActorSetLocal(ZrgActor *pActor, const ZrgMatrix *pLocal);
void ZrgActorGetLocal(const ZrgActor *pActor, ZrgMatrix *pOut);
// Null: the default lights.
void ZrgActorSetLight(ZrgActor *pActor, const RgLight *pLight);
void ZrgActorSetLightCost(ZrgActor *pActor);
void ZrgActorSetDraw(ZrgActor *pActor, s32 bVisible);
void ZrgActorSetTransparent(ZrgActor *pActor, f32 fAlpha);
void ZrgActorSetDropWeapon(ZrgActor *pActor);
// Queues the actor for the end-of-frame draw job.
void ZrgActorDraw(ZrgActor *pActor);
void ZrgActorDebugDisp(const ZrgActor *pActor);

// One-shot flags for the next motion start.
void ZrgActorSetSmoothPlay(ZrgActor *pActor, s32 bOn);
void ZrgActorSetLoopPlay(ZrgActor *pActor, s32 bOn);
// The frame-step flag; -1 starts nothing.
s32 ZrgActorSetMotion(ZrgActor *pActor, s32 nMotion);
void ZrgActorSetPlayMotionComaStep(ZrgActor *pActor, s32 bOn);
// Plays the source's motions (a weapon its robot's).
void ZrgActorDeriveMotion(ZrgActor *pActor, const ZrgActor *pSrc);
void ZrgActorSetMotionFrame(ZrgActor *pActor, f32 fTime);
s32 ZrgActorIsEndOfMotion(const ZrgActor *pActor);
f32 ZrgActorGetMotionLength(const ZrgActor *pActor);
f32 ZrgActorGetPlayingMotTime(const ZrgActor *pActor);
// Places the engine actor, steps its motion, re-bases and runs the effectors.
s32 ZrgActorPassTime(ZrgActor *pActor, f32 fTime);

// The engine's accessory id of a joint id; -1 (reported) outside 0-20.
s32 ZrgActorJntIDtoAccID(s32 nJoint);
// 1 and the joint's matrix when the model has it.
s32 ZrgActorGetJointLocal(const ZrgActor *pActor, s32 nJoint, ZrgMatrix *pOut);
// A fifth child is refused (reported).
void ZrgActorAttachChild(ZrgActor *pActor, ZrgActor *pChild, s32 nJoint);
void ZrgActorDettachChild(ZrgActor *pActor, ZrgActor *pChild);
s32 ZrgActorGetAttachedJoint(const ZrgActor *pActor);
// Switches shoulder re-basing on where the parent's character has a shoulder.
void ZrgActorCheckPakaPaka(ZrgActor *pActor);

// Effectors of type 0 or 1, created inactive; null when the character has no
// joint row for the type or the type holds four already.
RgMatricesEffector *ZrgActorCreateEffConstraint(ZrgActor *pActor, s32 nType, const ZrgActor *pWep);
RgMatricesEffector *ZrgActorCreateEffArmCombine(ZrgActor *pActor, const ZrgActor *pSrcActor, const ZrgActor *pWpn,
                                                const ZrgActor *pSrcWpn, s32 nType);
void ZrgActorDisposeEffector(ZrgActor *pActor, RgMatricesEffector *pEff);
