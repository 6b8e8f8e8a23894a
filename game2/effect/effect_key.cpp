// Until the effect names are read every name has key 0.
#include "game2/effect/effect_key.h"

#include "platform/console/log.h"

extern "C" s32 srsEffectNameToID(const char *) {
  PC_STUB("sef", "srsEffectNameToID: every name is key 0");
  return 0;
}
