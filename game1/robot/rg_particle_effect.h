// Particle effects: up to four emitters, each a ring of particles in one
// particle array, shot from a placement matrix their owner moves every frame
// and stepped and drawn through the particle driver.
#pragma once
#include <cstddef>

#include "game1/robot/zrg_math.h"
#include "platform/console/types.h"

struct RgBxxPic;
struct ZrgParticle;

enum : u32 {
  RG_PARTICLE_ESSENCE_SIZE = 176,
  RG_PARTICLE_IMAGE_SIZE = 256,
  RG_PARTICLE_EMITTERS = 4,
  RG_PARTICLE_TOTAL_MAX = 4096,  // more is told, and made all the same
  RG_PARTICLE_NAME_LEN = 64,
};

// One emitter as the particle pack stores it (little-endian, 176 bytes of a
// 256-byte record).
struct RgParticleEffectEssence {
  char m_szTexName[RG_PARTICLE_NAME_LEN];  // empty: an unused record
  u32 m_uNum;
  u8 m_aUnused0[12];
  f32 m_afInit[4];  // size, intensity, turn a, turn b (turns in revolutions)
  f32 m_afRate[4];  // per second; turns in radians
  f32 m_fSpeed;
  f32 m_fShotRate;  // particles per second; 0 one burst of all
  u8 m_aUnused1[8];
  f32 m_afUnused[4];
  f32 m_fSpread;    // radians
  f32 m_fDuration;  // seconds of continuous emission
  f32 m_fLife;
  u32 m_uLoop;
  f32 m_fDrag;
  u8 m_aUnused2[12];
};
static_assert(sizeof(RgParticleEffectEssence) == RG_PARTICLE_ESSENCE_SIZE);
static_assert(offsetof(RgParticleEffectEssence, m_uNum) == 64);
static_assert(offsetof(RgParticleEffectEssence, m_afInit) == 80);
static_assert(offsetof(RgParticleEffectEssence, m_fSpeed) == 112);
static_assert(offsetof(RgParticleEffectEssence, m_afUnused) == 128);
static_assert(offsetof(RgParticleEffectEssence, m_fSpread) == 144);
static_assert(offsetof(RgParticleEffectEssence, m_fLife) == 152);
static_assert(offsetof(RgParticleEffectEssence, m_fDrag) == 160);

struct RgParticleEmitter {
  ZrgParticle *m_pArray;  // its slice of the effect's array
  u32 m_uNum;
  const RgBxxPic *m_pPic;  // none: never drawn
  f32 m_fLife;
  f32 m_fSpeed;
  f32 m_fRate;
  f32 m_fSpread;
  f32 m_fDuration;  // left
  f32 m_fDurationInit;
  f32 m_afInit[4];
  f32 m_afRate[4];
  f32 m_fCarry;
  u32 m_uCursor;
  ZrgMatrix m_mLocal;
  ZrgMatrix m_mOldLocal;
  s32 m_bOldLocal;
  ZrgVector m_vInertia;
  f32 m_fLifeReset;
  s32 m_bLoop;
  f32 m_fDrag;
  s32 m_bBurstDone;
};

// Times of -1 do not run.
struct RgParticleEffectControlData {
  f32 m_fStartDelay;
  f32 m_fShootTime;
  f32 m_fAliveTime;
  u32 m_auWord[2];
};

enum : u32 { RG_PTCL_EFF_ACTIVE = 1, RG_PTCL_EFF_ENDED = 2 };

struct RgParticleEffect {
  u32 m_uFlags;
  ZrgParticle *m_pArray;
  u32 m_uTotal;
  u32 m_uEssNum;  // emitters, 0..4
  RgParticleEmitter m_aEmit[RG_PARTICLE_EMITTERS];
  s32 m_bShoot;
  RgParticleEffectControlData m_inCtrl;
};

void InitRgParticleEffectEssence(RgParticleEffectEssence *pEss);
// The 176 bytes, then zeros to 256.
void RgParticleEffectEssenceSerialize(const RgParticleEffectEssence *pEss, void *pDst);
// From a record of the particle pack: the name cut to 31 characters, a count
// past the total limit, a NaN or negative rate, duration or life refused to
// their safe values (see the source).
void RgParticleEffectEssenceResume(RgParticleEffectEssence *pEss, const void *pSrc);

// The first uNum essences (at most four, a fifth is told and left out).
RgParticleEffect *CreateRgParticleEffect(const RgParticleEffectEssence *aEss, u32 uNum);
void DisposeRgParticleEffect(RgParticleEffect *pEff);
void RgParticleEffectSetShootLocal(RgParticleEffect *pEff, const ZrgMatrix *pLocal);
void RgParticleEffectSetShootInertia(RgParticleEffect *pEff, const ZrgVector *pInertia);
void RgParticleEffectStopShoot(RgParticleEffect *pEff);
// No more emission; what flies lives fTime more.
void RgParticleEffectStopAlive(RgParticleEffect *pEff, f32 fTime);
void RgParticleEffectSetActive(RgParticleEffect *pEff, int bOn);
int RgParticleEffectIsActive(const RgParticleEffect *pEff);
// 1 while every emitter's life lasts (and for an effect without emitters).
int RgParticleEffectIsAlive(const RgParticleEffect *pEff);
void InitRgParticleEffectControlData(RgParticleEffectControlData *pData);
void RgParticleEffectSetControlData(RgParticleEffect *pEff, const RgParticleEffectControlData *pData);
void RgParticleEffectPassTime(RgParticleEffect *pEff, f32 fTime);
void RgParticleEffectDisp(RgParticleEffect *pEff);
// A character of kind 4 that owns the effect: steps and draws it and frees
// itself once it is no longer alive or active.
RgParticleEffect *CreateRgParticleEffectChar(RgParticleEffect *pEff);
