// Probe commands of the device thread, the DMA controller and VIF1.
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/memory.h"
#include "platform/device/device.h"
#include "platform/device/dma.h"
#include "platform/device/vif1.h"
#include "platform/io/window.h"
#include "support/probe/probe.h"

namespace {

// vsync: counts vertical blanks over 2 s while a waiter thread waits for
// each one the way sceGsSyncV does; the callback can stall the device thread.
int stall_ms;
u32 callbacks;
volatile bool waiter_stop;
u32 wakes, skipped, parity_bad, field_bad;

int on_vsync(void) {
  if (++callbacks == 20 && stall_ms > 0) usleep((useconds_t)stall_ms * 1000);
  return 0;
}

void *waiter(void *) {
  pthread_mutex_lock(&pc_vsync_lock);
  u32 seen = pc_vsync_count;
  while (!waiter_stop) {
    while (pc_vsync_count == seen) pthread_cond_wait(&pc_vsync_cond, &pc_vsync_lock);
    u32 now = pc_vsync_count;
    ++wakes;
    if (now != seen + 1) ++skipped;
    if ((now & 1) == (seen & 1)) ++parity_bad;
    u32 csr = *(volatile u32 *)(uintptr_t)GS_CSR;
    if (((csr >> 13) & 1) != (now & 1) || (csr & 0xA) != 0xA) ++field_bad;
    seen = now;
  }
  pthread_mutex_unlock(&pc_vsync_lock);
  return nullptr;
}

int vsync_probe() {
  pc_memory_init();
  pc_window_init();
  pc_device_init();
  pc_device_gs_ready();
  sceGsSyncVCallback(on_vsync);
  // Start at a vertical blank.
  pthread_mutex_lock(&pc_vsync_lock);
  u32 c = pc_vsync_count;
  while (pc_vsync_count == c) pthread_cond_wait(&pc_vsync_cond, &pc_vsync_lock);
  pthread_mutex_unlock(&pc_vsync_lock);
  timespec t0;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  u32 c0 = pc_vsync_counter();
  pthread_t th;
  pthread_create(&th, nullptr, waiter, nullptr);
  timespec end = t0;
  end.tv_sec += 2;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) != 0) {
  }
  u32 c1 = pc_vsync_counter();
  // On a loaded host this thread can wake late; say by how much, so the
  // count can be judged for the window actually measured.
  timespec t1;
  clock_gettime(CLOCK_MONOTONIC, &t1);
  long late_us = (t1.tv_sec - end.tv_sec) * 1000000L + (t1.tv_nsec - end.tv_nsec) / 1000;
  waiter_stop = true;
  pthread_join(th, nullptr);
  printf("vsyncs=%u wakes=%u skipped=%u parity_bad=%u field_bad=%u callbacks=%u late_us=%ld\n", c1 - c0, wakes,
         skipped, parity_bad, field_bad, callbacks, late_us);
  return 0;
}

// dma-log: one normal GIF transfer and one VIF1 transfer carrying an MPG.
int dma_log_probe() {
  pc_memory_init();
  u32 *gif_data = (u32 *)0x00200000;
  const u32 words[4] = {0x55667788, 0x11223344, 0xDDEEFF00, 0x99AABBCC};
  memcpy(gif_data, words, 16);
  *(volatile u32 *)(uintptr_t)(DMA_GIF_CHCR + DMA_MADR) = 0x00200000;
  *(volatile u32 *)(uintptr_t)(DMA_GIF_CHCR + DMA_QWC) = 1;
  *(volatile u32 *)(uintptr_t)DMA_GIF_CHCR = 0x101;
  u32 *vif_data = (u32 *)0x00200100;
  const u32 mpg[4] = {0x4A010005, 0x8000033C, 0x400002FF, 0};
  memcpy(vif_data, mpg, 16);
  *(volatile u32 *)(uintptr_t)(DMA_VIF1_CHCR + DMA_MADR) = 0x00200100;
  *(volatile u32 *)(uintptr_t)(DMA_VIF1_CHCR + DMA_QWC) = 1;
  *(volatile u32 *)(uintptr_t)DMA_VIF1_CHCR = 0x101;
  dmac_poll();
  return 0;
}

// vif-bad: a channel-1 chain whose data hold three impossible VIF codes.
int vif_bad_probe() {
  pc_core_init();
  pc_memory_init();
  u32 *tags = (u32 *)0x00200000;
  const u32 chain[8] = {0x30000001, 0x00200100, 0, 0, 0x70000000, 0, 0, 0};  // ref 1, end
  memcpy(tags, chain, sizeof chain);
  u32 *data = (u32 *)0x00200100;
  const u32 bad[4] = {0x12000000, 0x07000001, 0x12000000, 0x12000000};
  memcpy(data, bad, 16);
  *(volatile u32 *)(uintptr_t)(DMA_VIF1_CHCR + DMA_TADR) = 0x00200000;
  *(volatile u32 *)(uintptr_t)DMA_VIF1_CHCR = 0x105;
  dmac_poll();
  return 0;
}

// vif-history: 70 MARK commands, then the history dump.
int vif_history_probe() {
  pc_core_init();
  for (u32 i = 0; i < 70; ++i) {
    const u32 mark = 0x07000000u | i;
    vif1_transfer(&mark, 1);
  }
  pc_vif_dump("probe");
  return 0;
}

int cmd_vsync(int argc, char **argv) {
  stall_ms = argc > 2 ? atoi(argv[2]) : 0;
  return vsync_probe();
}
PROBE_COMMAND("vsync", cmd_vsync);
PROBE_COMMAND("dma-log", [](int, char **) { return dma_log_probe(); });
PROBE_COMMAND("vif-bad", [](int, char **) { return vif_bad_probe(); });
PROBE_COMMAND("vif-history", [](int, char **) { return vif_history_probe(); });

}  // namespace
