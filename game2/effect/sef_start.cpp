// Until effects can start each call says once that it came; nothing is
// started, so no record is given and none is freed.
#include "game2/effect/sef_start.h"

#include "platform/console/log.h"

extern "C" {
void *sefCreateEffectCf(s32, const f32 *, void *) {
  PC_STUB("sef", "sefCreateEffectCf");
  return nullptr;
}
void *sefStartEffectKeyDefault(void *, s32) {
  PC_STUB("sef", "sefStartEffectKeyDefault");
  return nullptr;
}
void sefSpawnEffectById(s32, const f32 *, f32, f32, f32, s32) { PC_STUB("sef", "sefSpawnEffectById"); }
void sefLoadEffect(s32) { PC_STUB("sef", "sefLoadEffect"); }
void sefLoadEffectCfName(void *, const char *) { PC_STUB("sef", "sefLoadEffectCfName"); }

void sefDeleteEffectCf(void *effect) {
  if (effect) PC_STUB("sef", "sefDeleteEffectCf");
}
}
