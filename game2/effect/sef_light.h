// The effects' fog override and light sets.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Four distances, three colour values.
void sefSetFogOverride(const f32 *distances, const f32 *colour);
void sefLightSetsApply(const void *lights);
}
