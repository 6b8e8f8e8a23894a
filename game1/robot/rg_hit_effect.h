// Hit effects: a named particle effect of the effect resources shot once
// from a point, optionally facing a direction.
#pragma once
#include "game1/robot/zrg_math.h"

// Nothing is made without a name (or fallback), without room for 20 more
// characters, or without particle data of that name.
void CreateRgHitEffect(const ZrgMatrix *pLocal, const char *pszName, const char *pszAlt);
void CreateRgHitEffectPos(const ZrgVector *pPos, const char *pszName, const char *pszAlt);
void CreateRgHitEffectPosDir(const ZrgVector *pPos, const ZrgVector *pDir, const char *pszName, const char *pszAlt);
