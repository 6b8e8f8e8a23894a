// Until the configuration screen is built: the defaults are taken at once.
#include "game2/menu/config_screen.h"

#include "platform/console/log.h"

extern "C" s32 configScreenRun(void) {
  PC_STUB("config", "configScreenRun: the defaults accepted at once");
  pc_log("config: the configuration screen accepts the defaults");
  return 0;
}
