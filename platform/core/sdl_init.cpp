#include "platform/core/sdl_init.h"

#include <pthread.h>

namespace {
pthread_mutex_t sdl_init_mutex = PTHREAD_MUTEX_INITIALIZER;
}

void pc_sdl_init_lock(void) { pthread_mutex_lock(&sdl_init_mutex); }
void pc_sdl_init_unlock(void) { pthread_mutex_unlock(&sdl_init_mutex); }
