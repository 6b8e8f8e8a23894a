// Particle effects: up to four emitters shot from a placement matrix.
// First form until they land: the stored essence, and an effect that only
// keeps its essences and placement and lives for its longest emitter life.
#pragma once
#include <cstddef>

#include "game1/robot/zrg_math.h"
#include "platform/core/types.h"

enum : u32 { RG_PARTICLE_ESSENCE_SIZE = 176, RG_PARTICLE_IMAGE_SIZE = 256, RG_PARTICLE_EMITTERS = 4 };

struct RgParticleEffectEssence {
  char m_szTexName[64];  // empty: an unused record
  u32 m_uNum;
  u8 m_aUnused0[12];
  f32 m_afInit[4];
  f32 m_afRate[4];
  f32 m_fSpeed;
  f32 m_fShotRate;
  u8 m_aUnused1[24];
  f32 m_fSpread;
  f32 m_fDuration;
  f32 m_fLife;
  u32 m_uLoop;
  f32 m_fDrag;
  u8 m_aUnused2[12];
};
static_assert(sizeof(RgParticleEffectEssence) == RG_PARTICLE_ESSENCE_SIZE);
static_assert(offsetof(RgParticleEffectEssence, m_fSpeed) == 112);
static_assert(offsetof(RgParticleEffectEssence, m_fLife) == 152);

struct RgParticleEffect {
  RgParticleEffectEssence m_aEss[RG_PARTICLE_EMITTERS];
  u32 m_uEssNum;
  f32 m_fLife;
  ZrgMatrix m_mShootLocal;
};

void RgParticleEffectEssenceResume(RgParticleEffectEssence *pEss, const void *pSrc);
RgParticleEffect *CreateRgParticleEffect(const RgParticleEffectEssence *aEss, u32 uNum);
void DisposeRgParticleEffect(RgParticleEffect *pEff);
void RgParticleEffectSetShootLocal(RgParticleEffect *pEff, const ZrgMatrix *pLocal);
int RgParticleEffectIsAlive(const RgParticleEffect *pEff);
void RgParticleEffectPassTime(RgParticleEffect *pEff, f32 fTime);
// A character of kind 4 that steps the effect and frees itself when it dies.
RgParticleEffect *CreateRgParticleEffectChar(RgParticleEffect *pEff);
