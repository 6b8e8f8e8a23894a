// Drives single platform behaviours in a process of their own, for tests that
// need a whole program: crashes, signals, stub notes, windows, profiling.
#include <pthread.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/prof.h"
#include "platform/device/device.h"
#include "platform/device/dma.h"
#include "platform/gs/gif.h"
#include "platform/io/fileio.h"
#include "platform/kernel/iop.h"
#include "platform/kernel/iop_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/sif.h"

namespace {

void stub_call() { PC_STUB("probe", "sceProbeCall"); }

s32 probe_sema;
void probe_wait(void *) { WaitSema(probe_sema); }
void probe_sleep(void *) { SleepThread(); }

s32 probe_thread(void (*entry)(void *), s32 prio) {
  ThreadParam p{};
  p.entry = entry;
  p.initPriority = prio;
  return CreateThread(&p);
}

// iop-stall: a hard-timer handler holds the IOP thread once.
int iop_stall_ms;
u32 iop_stall_handler(void *) {
  usleep((useconds_t)iop_stall_ms * 1000);
  return 0;
}
void iop_stall_start() {
  s32 t = iop_AllocHardTimer(1, 32, 1);
  iop_SetTimerHandler(t, 48 * IOP_TICKS_PER_SAMPLE, iop_stall_handler, nullptr);
  iop_StartHardTimer(t);
}

int *volatile bad_pointer;  // null, and the compiler cannot know it

__attribute__((noinline)) void crash_here() { *bad_pointer = 1; }

double spin(double seconds) {
  timespec t0, t;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  volatile double x = 0;
  do {
    for (int i = 0; i < 100000; ++i) x = x + i * 0.5;
    clock_gettime(CLOCK_MONOTONIC, &t);
  } while ((t.tv_sec - t0.tv_sec) + (t.tv_nsec - t0.tv_nsec) / 1e9 < seconds);
  return x;
}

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
  pthread_mutex_lock(&vs_lock);
  u32 seen = pc_vsync_count;
  while (!waiter_stop) {
    while (pc_vsync_count == seen) pthread_cond_wait(&vs_cond, &vs_lock);
    u32 now = pc_vsync_count;
    ++wakes;
    if (now != seen + 1) ++skipped;
    if ((now & 1) == (seen & 1)) ++parity_bad;
    u32 csr = *(volatile u32 *)(uintptr_t)GS_CSR;
    if (((csr >> 13) & 1) != (now & 1) || (csr & 0xA) != 0xA) ++field_bad;
    seen = now;
  }
  pthread_mutex_unlock(&vs_lock);
  return nullptr;
}

int vsync_probe() {
  pc_memory_init();
  pc_device_init();
  pc_device_gs_ready();
  sceGsSyncVCallback(on_vsync);
  // Start at a vertical blank.
  pthread_mutex_lock(&vs_lock);
  u32 c = pc_vsync_count;
  while (pc_vsync_count == c) pthread_cond_wait(&vs_cond, &vs_lock);
  pthread_mutex_unlock(&vs_lock);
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

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: zorv_probe command [args]\n");
    return 2;
  }
  const char *cmd = argv[1];
  if (!strcmp(cmd, "trace")) {
    pc_core_init();
    printf("trace=%u\n", pc_trace);
    return 0;
  }
  if (!strcmp(cmd, "stub")) {
    pc_core_init();
    int n = argc > 2 ? atoi(argv[2]) : 1;
    for (int i = 0; i < n; ++i) stub_call();
    return 0;
  }
  if (!strcmp(cmd, "log")) {
    pc_log("probe line %d", 7);
    return 0;
  }
  if (!strcmp(cmd, "windows-taken")) {
    // Something already lives where the scratchpad window goes.
    void *want = (void *)0x70000000;
    void *p = mmap(want, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p != want) return 2;
    memset(p, 0x5A, 4096);
    pc_memory_init();
    printf("marker=%02x\n", ((unsigned char *)p)[100]);
    // The other windows are there: write and read at each.
    for (int i = 0; i < 4; ++i) {
      volatile unsigned char *w = (unsigned char *)(uintptr_t)pc_windows[i].addr;
      w[pc_windows[i].len - 1] = 0xC3;
      printf("window%d=%02x\n", i, w[pc_windows[i].len - 1]);
    }
    return 0;
  }
  if (!strcmp(cmd, "windows")) {
    pc_memory_init();
    for (int i = 0; i < 5; ++i) {
      volatile unsigned char *w = (unsigned char *)(uintptr_t)pc_windows[i].addr;
      w[0] = (unsigned char)i;
      w[pc_windows[i].len - 1] = (unsigned char)(0x80 + i);
      printf("window%d=%02x%02x\n", i, w[0], w[pc_windows[i].len - 1]);
    }
    return 0;
  }
  if (!strcmp(cmd, "crash")) {
    pc_core_init();
    pc_diag_init();
    crash_here();
    return 0;
  }
  if (!strcmp(cmd, "idle")) {
    pc_core_init();
    pc_diag_init();
    pc_prof_init();
    pc_log("probe idle");
    for (;;) pause();
  }
  if (!strcmp(cmd, "spin")) {
    pc_core_init();
    pc_diag_init();
    pc_prof_init();
    spin(argc > 2 ? atof(argv[2]) : 1.0);
    return 0;
  }
  if (!strcmp(cmd, "vsync")) {
    stall_ms = argc > 2 ? atoi(argv[2]) : 0;
    return vsync_probe();
  }
  if (!strcmp(cmd, "dma-log")) return dma_log_probe();
  if (!strcmp(cmd, "vif-bad")) return vif_bad_probe();
  if (!strcmp(cmd, "map") && argc > 2) {
    char path[PC_IO_PATH_MAX];
    if (!pc_io_map_path(argv[2], path, sizeof path)) return 1;
    printf("%s\n", path);
    return 0;
  }
  if (!strcmp(cmd, "sif-module")) {
    // Module loads in order; prints whether the IOP was started.
    pc_core_init();
    pc_kernel_init();
    for (int i = 2; i < argc; ++i) sceSifLoadModule(argv[i], 0, nullptr);
    printf("booted=%d\n", pc_iop_booted() ? 1 : 0);
    return 0;
  }
  if (!strcmp(cmd, "sif-bind")) {
    // Binds the sound driver's RPC with the driver's own module start.
    pc_core_init();
    pc_kernel_init();
    SifRpcClient c{};
    s32 r = sceSifBindRpc(&c, PC_RPC_SOUND, 0);
    printf("result=%d rpc=%u server=%d\n", r, c.rpc_number, c.server ? 1 : 0);
    return 0;
  }
  if (!strcmp(cmd, "iop-stall")) {
    pc_core_init();
    iop_stall_ms = argc > 2 ? atoi(argv[2]) : 50;
    iop_set_module_start(iop_stall_start);
    pc_iop_boot();
    usleep(400 * 1000);
    return 0;
  }
  if (!strcmp(cmd, "deadlock")) {
    // Every EE thread blocks: one waits, one sleeps, one was never started.
    pc_core_init();
    pc_diag_init();
    pc_kernel_init();
    probe_sema = CreateSema(nullptr);
    StartThread(probe_thread(probe_wait, 10), nullptr);
    StartThread(probe_thread(probe_sleep, 20), nullptr);
    probe_thread(probe_sleep, 30);
    WaitSema(probe_sema);
    return 0;
  }
  fprintf(stderr, "zorv_probe: unknown command %s\n", cmd);
  return 2;
}
