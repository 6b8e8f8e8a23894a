#include "game2/battle/debug_config.h"

#include "platform/console/log.h"

extern "C" s32 configMenuRun(void *) {
  // No configuration screen yet: the battle test leaves at once.
  PC_STUB("battle", "configMenuRun");
  return 0;
}
