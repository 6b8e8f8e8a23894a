#include "support/live_gs.h"

#include <pthread.h>
#include <stdlib.h>
#include <time.h>

#include "platform/core/vsync.h"
#include "platform/device/device.h"
#include "platform/gs/gs.h"
#include "platform/gs/soft/soft.h"
#include "platform/io/window.h"

namespace zt {

void live_gs_start() {
  // Once per machine: the reset before each test stops the device thread.
  if (pc_device_running()) return;
  setenv("ZORV_PC_HEADLESS", "1", 1);
  setenv("ZORV_PC_GS_THREADS", "0", 1);
  pc_window_init();
  pc_device_init();
  // The device thread reads the environment as it starts the video: the
  // tests' own setenv calls wait for its first vertical blank, which comes
  // after (setenv beside getenv on another thread is a race).
  pthread_mutex_lock(&pc_vsync_lock);
  const u32 seen = pc_vsync_count;
  timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += 60;  // a hang guard only
  while (pc_vsync_count == seen && pthread_cond_timedwait(&pc_vsync_cond, &pc_vsync_lock, &until) == 0) {
  }
  pthread_mutex_unlock(&pc_vsync_lock);
  gs_soft_init();
  gs_init();
}

}  // namespace zt
