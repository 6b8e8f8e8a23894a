// Least form of the effect system's frame and API until the effects land:
// no effect runs, so nothing is drawn.
#include "game1/effect/sef.h"

#include "game1/effect/scheduler.h"
#include "game1/field/game_loop.h"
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

extern "C" void sefInitEffect(void) {
  PC_STUB("effect", "sefInitEffect");
  field_note_call("sefInitEffect()");
}

extern "C" void sefInitEffectBattle(void) {
  PC_STUB("effect", "sefInitEffectBattle");
  field_note_call("sefInitEffectBattle()");
}

extern "C" void sefDestroyEffect(void) {
  PC_STUB("effect", "sefDestroyEffect");
  field_note_call("sefDestroyEffect()");
}

extern "C" void sefExecEffect(void) { PC_STUB("effect", "sefExecEffect"); }

extern "C" s32 sefCheckLoad(void) {
  PC_STUB("effect", "sefCheckLoad");
  return 0;
}

extern "C" void sefSetupEffect(void) {
  PC_STUB("effect", "sefSetupEffect");
  field_note_call("sefSetupEffect()");
}

extern "C" s32 sefCreateEffect(EffectRequest *request) {
  PC_STUB("effect", "sefCreateEffect");
  field_note_call("sefCreateEffect(%d)", request ? request->eftNo : 0);
  return -1;
}
