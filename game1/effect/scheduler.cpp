// The scheduler table. Stepping, creation and freeing come with the effect
// system; until then the records only hold what field code writes.
#include "game1/effect/scheduler.h"

extern "C" {
EffectScheduler _scheduler[SEF_SCHEDULERS];
EffectContext _battleData;
}

EffectScheduler *sef_scheduler_at(uintptr_t address) {
  const uintptr_t base = (uintptr_t)_scheduler;
  if (address < base || address >= base + sizeof _scheduler || (address - base) % sizeof(EffectScheduler))
    return nullptr;
  return (EffectScheduler *)address;
}
