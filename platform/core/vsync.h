// The vertical-blank count: raised by the device thread, read by the log's
// timing prefix, the profiler, the GS library's waits, the window and the
// game (pc_vsync_counter, platform/console/display.h).
#pragma once
#include <pthread.h>

#include "platform/console/display.h"
#include "platform/console/types.h"

extern "C" {
// The count itself; pc_vsync_lock guards it and pc_vsync_cond is broadcast on
// each vertical blank (waiters note the count and wait until it differs).
extern u32 pc_vsync_count;
extern pthread_mutex_t pc_vsync_lock;
extern pthread_cond_t pc_vsync_cond;
}

// Counts one vertical blank and wakes the waiters (the device thread's tick).
void pc_vsync_raise(void);
// Waits for the next vertical blank; the count after it.
u32 pc_vsync_wait(void);
// Tests, with no device thread running: the count back to 0.
void pc_vsync_reset(void);
