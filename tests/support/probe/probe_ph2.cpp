// Probe commands of the second program's platform.
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "platform/console/display.h"
#include "platform/console/kernel.h"
#include "platform/core/memory.h"
#include "platform/device/device.h"
#include "platform/io/window.h"
#include "platform/ph2/intc.h"
#include "support/probe/probe.h"

namespace {

// intc: the device thread with the second program's vsync interrupt step;
// line 2 registered but disabled, line 3 registered and enabled. Each line-3
// call notes its thread and the vsync count it saw; a waiter checks that
// the handler of each blank had run when the blank woke it.
constexpr u32 WANT = 40;
pthread_t device;
bool device_known;
u32 line2, line3, off_device, count_bad;
u32 last_seen = ~0u;
volatile bool waiter_stop, handlers_off;
u32 early_wakes, wakes;

s32 on_line2(s32) {
  __atomic_add_fetch(&line2, 1, __ATOMIC_RELAXED);
  return 0;
}

s32 on_line3(s32 cause) {
  if (!device_known) {
    device = pthread_self();
    device_known = true;
  }
  if (cause != 3 || !pthread_equal(device, pthread_self())) ++off_device;
  const u32 count = pc_vsync_counter();
  if (last_seen != ~0u && count != last_seen + 1) ++count_bad;
  __atomic_store_n(&last_seen, count, __ATOMIC_RELEASE);
  __atomic_add_fetch(&line3, 1, __ATOMIC_RELEASE);
  return 0;
}

void *waiter(void *) {
  pthread_mutex_lock(&pc_vsync_lock);
  u32 seen = pc_vsync_count;
  while (!waiter_stop) {
    while (pc_vsync_count == seen && !waiter_stop) pthread_cond_wait(&pc_vsync_cond, &pc_vsync_lock);
    const u32 now = pc_vsync_count;
    // The handler of the blank that raised the count to `now` saw now - 1
    // (the next blank's may have run since: the handlers run unlocked).
    if (!handlers_off && __atomic_load_n(&line3, __ATOMIC_ACQUIRE) > 0 &&
        (s32)(__atomic_load_n(&last_seen, __ATOMIC_ACQUIRE) - (now - 1)) < 0)
      ++early_wakes;
    ++wakes;
    seen = now;
  }
  pthread_mutex_unlock(&pc_vsync_lock);
  return nullptr;
}

long long now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int intc_probe() {
  pc_memory_init();
  pc_window_init();
  AddIntcHandler(2, on_line2, 0);
  AddIntcHandler(3, on_line3, 0);
  EnableIntc(3);
  pthread_t th;
  pthread_create(&th, nullptr, waiter, nullptr);
  pc_ph2_intc_init();
  pc_device_init();
  const long long guard = now_ns() + 50000000000LL;
  while (__atomic_load_n(&line3, __ATOMIC_ACQUIRE) < WANT && now_ns() < guard) usleep(10000);
  handlers_off = true;
  DisableIntc(3);
  usleep(50000);  // a handler under way ends within a blank
  pthread_mutex_lock(&pc_vsync_lock);
  waiter_stop = true;
  pthread_cond_broadcast(&pc_vsync_cond);
  pthread_mutex_unlock(&pc_vsync_lock);
  pthread_join(th, nullptr);
  printf("line2=%u line3=%u off_device=%u count_bad=%u early_wakes=%u wakes=%u\n", line2, line3, off_device,
         count_bad, early_wakes, wakes);
  return 0;
}

}  // namespace

PROBE_COMMAND("intc", [](int, char **) { return intc_probe(); });
