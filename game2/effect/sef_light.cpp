/*
 * Holds three light-set copies and one fog override as globals. Setters overwrite them whole and
 * getters hand out their addresses, so a held pointer shows later changes.
 */
#include "game2/effect/sef_light.h"

#include <cstring>

#include "game2/effect/sef_engine.h"

namespace {

constexpr f32 NONE[4] = {0.0f, 0.0f, 0.0f, 1.0f};
SefFogOverride fog = {0, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

}  // namespace

extern "C" {

sLightSet sefDefaultLightSet, sefActiveLightSet, sefAppliedLightSet;

void sefLightSetsApply(const sLightSet *set) {
  if (set) {
    sefAppliedLightSet = *set;
    sefActiveLightSet = *set;
  }
  zglLightSetDefault(&sefDefaultLightSet);
}

// The default is fetched once, into the active copy, and the other two are copied from it, so all
// three end equal.
void sefLightSetsResetDefault(void) {
  zglLightSetDefault(&sefActiveLightSet);
  sefDefaultLightSet = sefActiveLightSet;
  sefAppliedLightSet = sefActiveLightSet;
}

sLightSet *sefLightSetActiveGet(void) { return &sefActiveLightSet; }
sLightSet *sefLightSetDefaultGet(void) { return &sefDefaultLightSet; }

s32 sefSetFogOverride(const f32 *distances, const f32 *colour) {
  memcpy(fog.distances, distances ? distances : NONE, sizeof fog.distances);
  memcpy(fog.colour, colour ? colour : NONE, sizeof fog.colour);
  // Two nulls clear the flag; one array is enough to set it.
  fog.flag = distances || colour ? 1 : 0;
  return fog.flag;
}

const SefFogOverride *sefGetFogOverrideBlock(void) { return &fog; }

u32 *sefEntryCountsEntryGet(s32 mapper) {
  return mapper >= 0 && mapper < SEF_MAPPER_ROWS ? sefEntryCounts[mapper] : nullptr;
}
}
