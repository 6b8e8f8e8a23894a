/*
 * Spawns a named particle effect at a placement matrix. The two position variants build that
 * matrix, unrotated or turned by a direction, and pass it on to CreateRgHitEffect, which looks up
 * the particle data and creates the effect and its character.
 */
#include "game1/robot/rg_hit_effect.h"

#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_particle_effect.h"

void CreateRgHitEffect(const ZrgMatrix *pLocal, const char *pszName, const char *pszAlt) {
  // An empty string counts as no name, so the fallback is used for it just as for null.
  const char *name = pszName && *pszName ? pszName : pszAlt && *pszAlt ? pszAlt : nullptr;
  if (!name || !pLocal) return;
  RgCharMgr *mgr = InstanceOfRgCharMgr();
  // Room is checked before the lookup, so a crowded scene simply goes without the effect.
  if (!mgr || RgCharMgrIsFullOfBuffer(mgr, 20)) return;
  RgParticleEffectEssence ess[RG_PARTICLE_EMITTERS];
  const s32 n = RgEffectEnvGetParticleData(InstanceOfRgEffectEnv(), name, ess);
  if (n <= 0) return;
  if (RgParticleEffect *eff = CreateRgParticleEffect(ess, (u32)n))
    if (CreateRgParticleEffectChar(eff)) RgParticleEffectSetShootLocal(eff, pLocal);
}

void CreateRgHitEffectPos(const ZrgVector *pPos, const char *pszName, const char *pszAlt) {
  if (!pPos) return;
  ZrgMatrix m;
  ZrgUnitMatrix(&m);
  m.m[3][0] = pPos->x, m.m[3][1] = pPos->y, m.m[3][2] = pPos->z;
  CreateRgHitEffect(&m, pszName, pszAlt);
}

void CreateRgHitEffectPosDir(const ZrgVector *pPos, const ZrgVector *pDir, const char *pszName, const char *pszAlt) {
  if (!pPos || !pDir) return;
  ZrgMatrix m;
  ZrgCalcMatrixZtoY(&m, pDir, &ZrgVectorY());
  // Position goes in after the rotation is built, as the matrix is not filled before that call.
  m.m[3][0] = pPos->x, m.m[3][1] = pPos->y, m.m[3][2] = pPos->z, m.m[3][3] = 1.0f;
  CreateRgHitEffect(&m, pszName, pszAlt);
}
