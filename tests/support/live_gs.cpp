#include "support/live_gs.h"

#include <stdlib.h>

#include "platform/device/device.h"
#include "platform/gs/gs.h"
#include "platform/gs/soft/soft.h"
#include "platform/io/window.h"

namespace zt {

void live_gs_start() {
  // A second start would add a second device thread.
  static bool started = false;
  if (started) return;
  started = true;
  setenv("ZORV_PC_HEADLESS", "1", 1);
  setenv("ZORV_PC_GS_THREADS", "0", 1);
  pc_window_init();
  pc_device_init();
  gs_soft_init();
  gs_init();
}

}  // namespace zt
