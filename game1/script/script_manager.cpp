// Least form until the event-script manager lands: no scene script has run,
// so its frame count reads 0.
#include "game1/script/script_manager.h"

#include "platform/core/log.h"

extern "C" s32 SCRIPT_getCfTime(void) {
  PC_STUB("script", "SCRIPT_getCfTime");
  return 0;
}
