// Least form of the effect system's frame and API until the effects land:
// effect memory, the mappers and the common packs are set up, but no effect
// runs, so nothing is drawn.
#include "game1/effect/sef.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/effect/effect_mem.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/image_mapper.h"
#include "game1/effect/scheduler.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {
sBattlePrm _battlePrm;
s32 _sefLoadEftQue;
}

extern "C" void sefInitEffect(void) {
  PC_STUB("effect", "sefInitEffect");
  field_note_call("sefInitEffect()");
  smInitilize(_eftBuffer, EFT_BUFFER_BYTES);
  sresInitMemoryRes();
  srsInitCdRead();
  svInitImageMapper();
  memset(&_battlePrm, 0, sizeof _battlePrm);
  memset(&_battleData, 0, sizeof _battleData);
  sresLoadCommonMemory();
  sefSetLoadQue(0);
}

extern "C" s32 sefCheckLoad(void) { return _sefLoadEftQue != 0 || srsLeaveCdRead() != 0; }
extern "C" void sefSetLoadQue(s32 eftNo) { _sefLoadEftQue = eftNo; }
extern "C" s32 *sefGetLoadQue(void) { return &_sefLoadEftQue; }

// Least form: the weapon variants of a running effect are not yet told apart.
extern "C" s32 sefIsFinishEffect2(s32 eftNo) {
  PC_STUB("effect", "sefIsFinishEffect2");
  if (eftNo <= 0) return 1;
  for (const EffectScheduler &s : _scheduler)
    if (s.table && s.request.eftNo == eftNo) return 0;
  return 1;
}

extern "C" void tracePrint(const char *format, ...) {
  char line[260];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  printf("%s\n", line);
  fflush(stdout);
}

extern "C" void sefDrawEffect3D(void) { PC_STUB("effect", "sefDrawEffect3D"); }
extern "C" void sefDrawEffect(void) { PC_STUB("effect", "sefDrawEffect"); }

extern "C" s32 sefLoadEffectCf(s32, s32) {
  PC_STUB("effect", "sefLoadEffectCf");
  return 0;
}

extern "C" s32 sefLoadEffectCfName(void *, const char *) {
  PC_STUB("effect", "sefLoadEffectCfName");
  return 0;
}

extern "C" s32 sefLoadMemoryEffectCfName(const void *, const char *, s32) {
  PC_STUB("effect", "sefLoadMemoryEffectCfName");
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

extern "C" void sefInitEffectCf(void) {
  PC_STUB("effect", "sefInitEffectCf");
  sefSetLoadQue(0);
  sresFreeReloaderMemory(0);
  sresLoadCfMemory();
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

extern "C" void sefSetupEffect(void) {
  PC_STUB("effect", "sefSetupEffect");
  field_note_call("sefSetupEffect()");
}

extern "C" s32 sefCreateEffect(EffectRequest *request) {
  PC_STUB("effect", "sefCreateEffect");
  field_note_call("sefCreateEffect(%d)", request ? request->eftNo : 0);
  return -1;
}

extern "C" EffectScheduler *sefCreateEffect2(EffectRequest *) {
  PC_STUB("effect", "sefCreateEffect2");
  return nullptr;
}
