/*
 * Backs the SDL start-up lock with one static mutex, and tests the environment for a display.
 */
#include "platform/core/sdl_init.h"

#include <pthread.h>

#include "platform/core/env.h"

namespace {
// Not recursive: a thread already holding it must not lock again.
pthread_mutex_t sdl_init_mutex = PTHREAD_MUTEX_INITIALIZER;
}

void pc_sdl_init_lock(void) { pthread_mutex_lock(&sdl_init_mutex); }
void pc_sdl_init_unlock(void) { pthread_mutex_unlock(&sdl_init_mutex); }

bool pc_sdl_display_named(void) {
  return pc_env_text("SDL_VIDEODRIVER")[0] || pc_env_text("DISPLAY")[0] || pc_env_text("WAYLAND_DISPLAY")[0];
}
