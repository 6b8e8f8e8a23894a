// The battle's effect resources: the effect picture pack, the shot models
// and the particle pack whose entries hold four stored emitter essences.
#pragma once
#include "platform/console/types.h"

struct RgBxx;
struct RgFileSysData;
struct RgParticleEffectEssence;

struct RgEffectEnv {
  RgBxx *m_pBxx;
  RgFileSysData *m_pShotMdl;
  RgFileSysData *m_pParticle;
  s32 m_bShortLogged;  // a short particle entry told once
};

RgEffectEnv *InstanceOfRgEffectEnv(void);
// Loads what is missing: "shot.rbg", "particle_effect.rpl", "effect.bxx".
void RgEffectEnvLoadData(RgEffectEnv *pEnv);
void RgEffectEnvDisposeData(RgEffectEnv *pEnv);
RgBxx *RgEffectEnvGetBxx(const RgEffectEnv *pEnv);
RgFileSysData *RgEffectEnvGetShotMdl(const RgEffectEnv *pEnv);
// The named entry's four essences into aResult[0..3]; the number with a
// texture name. 0 without particle data, for an unknown name or an entry
// too short for four stored essences.
s32 RgEffectEnvGetParticleData(RgEffectEnv *pEnv, const char *pszName, RgParticleEffectEssence *aResult);
