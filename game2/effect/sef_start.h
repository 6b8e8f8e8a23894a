// Starting and ending field effects: by key at a position, by id once,
// loading an effect's data by number or by name, and freeing a record.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The effect record started, null when none was.
void *sefCreateEffectCf(s32 key, const f32 *position, void *owner);
void *sefStartEffectKeyDefault(void *owner, s32 key);
void sefSpawnEffectById(s32 key, const f32 *position, f32 scale, f32 size, f32 heading, s32 frames);
// group << 12 | number
void sefLoadEffect(s32 id);
void sefLoadEffectCfName(void *owner, const char *name);
// Stops and frees a field effect; null is ignored.
void sefDeleteEffectCf(void *effect);
}
