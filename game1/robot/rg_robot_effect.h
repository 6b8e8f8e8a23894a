// A robot's jet (two nozzles at joints 16 and 17) and dash particle effects.
#pragma once
#include "game1/robot/zrg_math.h"
#include "platform/console/types.h"

struct RgGeomPoint;
struct RgParticleEffect;
struct RgRobotEffect;
struct ZrgActor;

enum : u32 { EFF_MAX = 2, RG_ROBOT_EFFECT_NAME_LEN = 32 };

// The placement of effect uIndex and the inertia it inherits; 0 when it
// cannot be read now (the effect keeps its last one).
typedef int (*RgRobotEffectLocalFunc)(RgRobotEffect *pGen, u32 uIndex, ZrgMatrix *pLocal, ZrgVector *pInertia);

struct RgRobotEffectGroup {
  RgParticleEffect *m_apEff[EFF_MAX];
  u32 m_uPtclNum;
  f32 m_fLife;
  f32 m_fStop;
  s32 m_bInertia;
  RgRobotEffect *m_pGen;
  RgRobotEffectLocalFunc m_pLocal;
};

struct RgRobotEffect {
  ZrgActor *m_pActor;
  RgGeomPoint *m_pGeom;
  RgRobotEffectGroup m_inJet;
  char m_szJetName[RG_ROBOT_EFFECT_NAME_LEN];
  RgRobotEffectGroup m_inDash;
  char m_szDashName[RG_ROBOT_EFFECT_NAME_LEN];
};

RgRobotEffect *CreateRgRobotEffect(void);
void DisposeRgRobotEffect(RgRobotEffect *pRobEff);
void RgRobotEffectSetActor(RgRobotEffect *pRobEff, ZrgActor *pActor);
void RgRobotEffectSetGeom(RgRobotEffect *pRobEff, RgGeomPoint *pGeom);
// Names of the particle pack; longer than 31 characters are cut.
void RgRobotEffectSetJetPtclName(RgRobotEffect *pRobEff, const char *pszName);
void RgRobotEffectSetDashPtclName(RgRobotEffect *pRobEff, const char *pszName);
void RgRobotEffectSetJetInertia(RgRobotEffect *pRobEff, int bOn);
void RgRobotEffectStartJet(RgRobotEffect *pRobEff, f32 fTime);
void RgRobotEffectTermJet(RgRobotEffect *pRobEff);
void RgRobotEffectTermAll(RgRobotEffect *pRobEff);
void RgRobotEffectStartDash(RgRobotEffect *pRobEff, f32 fTime);
void RgRobotEffectTermDash(RgRobotEffect *pRobEff);
void RgRobotEffectPassTime(RgRobotEffect *pRobEff, f32 fTime);
void RgRobotEffectDisp(RgRobotEffect *pRobEff);
