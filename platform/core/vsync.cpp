/*
 * Keeps the blank count under a mutex and a condition: a raise changes it and wakes the waiters,
 * which sleep until it differs from what they saw.
 */
#include "platform/core/vsync.h"

extern "C" {
u32 pc_vsync_count;
pthread_mutex_t pc_vsync_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t pc_vsync_cond = PTHREAD_COND_INITIALIZER;
}

extern "C" u32 pc_vsync_counter(void) { return __atomic_load_n(&pc_vsync_count, __ATOMIC_RELAXED); }

u32 pc_vsync_wait(void) {
  pthread_mutex_lock(&pc_vsync_lock);
  // Compared only for difference, so the wrap from 0xFFFFFFFF to 0 still ends the wait.
  const u32 seen = pc_vsync_count;
  while (pc_vsync_count == seen) pthread_cond_wait(&pc_vsync_cond, &pc_vsync_lock);
  const u32 now = pc_vsync_count;
  pthread_mutex_unlock(&pc_vsync_lock);
  return now;
}

void pc_vsync_raise(void) {
  pthread_mutex_lock(&pc_vsync_lock);
  // Atomic even under the lock, since pc_vsync_counter reads without it.
  __atomic_store_n(&pc_vsync_count, pc_vsync_count + 1, __ATOMIC_RELAXED);
  pthread_cond_broadcast(&pc_vsync_cond);
  pthread_mutex_unlock(&pc_vsync_lock);
}

void pc_vsync_reset(void) {
  pthread_mutex_lock(&pc_vsync_lock);
  __atomic_store_n(&pc_vsync_count, 0u, __ATOMIC_RELAXED);
  pthread_mutex_unlock(&pc_vsync_lock);
}
