// Until effects are loaded none is ever pending.
#include "game2/effect/load_queue.h"

#include "platform/console/log.h"

extern "C" s32 sefCheckLoad(void) {
  PC_STUB("sef", "sefCheckLoad: no effect loads yet");
  return 0;
}
