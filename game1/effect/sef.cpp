// Least form of the effect system's frame and API until the effects land:
// no effect runs, so nothing is drawn.
#include "game1/effect/sef.h"

#include "game1/effect/scheduler.h"
#include "platform/console/services.h"

extern "C" void sefDrawEffect3D(void) { PC_STUB("effect", "sefDrawEffect3D"); }
extern "C" void sefDrawEffect(void) { PC_STUB("effect", "sefDrawEffect"); }

extern "C" s32 sefLoadEffectCf(s32, s32) {
  PC_STUB("effect", "sefLoadEffectCf");
  return 0;
}

extern "C" void *sefCreateEffectCf(s32, const ZglVector *, const ZglVector *) {
  PC_STUB("effect", "sefCreateEffectCf");
  return nullptr;
}

extern "C" void sefProgressEffect(s32) { PC_STUB("effect", "sefProgressEffect"); }

extern "C" EffectScheduler *sefRewindEffectCf(EffectScheduler *scheduler) {
  if (scheduler) scheduler->flags |= SEF_F_REWIND;
  return scheduler;
}

extern "C" void sefClearEffectCf(EffectScheduler *) { PC_STUB("effect", "sefClearEffectCf"); }

extern "C" void sefInitEffectCf(void) { PC_STUB("effect", "sefInitEffectCf"); }
