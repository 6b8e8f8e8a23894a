// The effects' three light-set copies (default, active, applied) and the
// fog override that effect models use instead of their own fog.
#pragma once
#include "game2/engine/light.h"
#include "platform/console/types.h"

struct SefFogOverride {
  s32 flag;  // 1 when distances or colour were given
  f32 distances[4];
  f32 colour[4];  // red, green, blue, a fourth word
};

extern "C" {
extern sLightSet sefDefaultLightSet, sefActiveLightSet, sefAppliedLightSet;

// set into the applied and active copies; the default copy fetched anew.
void sefLightSetsApply(const sLightSet *set);
void sefLightSetsResetDefault(void);
sLightSet *sefLightSetActiveGet(void);
sLightSet *sefLightSetDefaultGet(void);
// Four distances and four colour words, each (0, 0, 0, 1) when null; the flag.
s32 sefSetFogOverride(const f32 *distances, const f32 *colour);
const SefFogOverride *sefGetFogOverrideBlock(void);
// The draw counters' row of a mapper.
u32 *sefEntryCountsEntryGet(s32 mapper);
}
