// Until the effect records are built no effect runs, so none is freed.
#include "game2/effect/sef_start.h"

#include "platform/console/log.h"

extern "C" void sefDeleteEffectCf(void *effect) {
  if (effect) PC_STUB("sef", "sefDeleteEffectCf");
}
