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
#include "platform/gs/gif_queue.h"
#include "platform/io/window.h"
#include "support/probe/probe.h"

namespace {

// vsync: runs the device thread for 120 vertical blanks (a 60 s hang guard)
// while a waiter thread waits for each the way sceGsSyncV does; the callback
// (on the device thread, after the GS CSR bits are set and before the count
// is raised) notes when each vertical blank was due and when it came, checks
// the CSR and the count, and can stall the device thread once.
int stall_ms;
constexpr u32 MAX_BLANKS = 1024, WANT_BLANKS = 120;
u32 callbacks;
long long blank_due_ns[MAX_BLANKS], blank_ns[MAX_BLANKS];  // monotonic
long long stall_end_ns;                                    // 0: no stall yet
u32 field_bad, count_bad;
int field_offset = -1;  // FIELD xor the parity of the count about to be raised
u32 last_count;
volatile bool waiter_stop;
u32 wakes, skipped;

long long now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int on_vsync(void) {
  const u32 k = __atomic_load_n(&callbacks, __ATOMIC_RELAXED);
  // The probe's blanks are all in: the ones before the callback is taken
  // away (a burst catching a stall up comes faster than the main thread
  // looks) are not counted.
  if (k >= WANT_BLANKS) return 0;
  if (k < MAX_BLANKS) {
    blank_ns[k] = now_ns();
    blank_due_ns[k] = (long long)pc_device_blank_due_ns();
  }
  __atomic_store_n(&callbacks, k + 1, __ATOMIC_RELEASE);
  // Only the device thread writes the CSR and the count: both are steady here.
  const u32 csr = *(volatile u32 *)(uintptr_t)GS_CSR, count = pc_vsync_counter();
  const int offset = (int)(((csr >> 13) ^ (count + 1)) & 1);
  if (field_offset < 0) field_offset = offset;
  if (offset != field_offset || (csr & 0xA) != 0xA) ++field_bad;  // FIELD flips every blank; FINISH, VSINT set
  if (k > 0 && count != last_count + 1) ++count_bad;               // one callback for every blank
  last_count = count;
  if (k == 20 && stall_ms > 0) {
    usleep((useconds_t)stall_ms * 1000);
    stall_end_ns = now_ns();
  }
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
  pthread_t th;
  pthread_create(&th, nullptr, waiter, nullptr);
  const long long guard = now_ns() + 60000000000LL;
  while (__atomic_load_n(&callbacks, __ATOMIC_ACQUIRE) < WANT_BLANKS && now_ns() < guard) usleep(10000);
  sceGsSyncVCallback(nullptr);
  // A callback already under way when it was taken away ends within a blank.
  const u32 c = pc_vsync_counter();
  while (pc_vsync_counter() - c < 2 && now_ns() < guard + 10000000000LL) usleep(1000);
  waiter_stop = true;
  pthread_join(th, nullptr);
  const u32 done = __atomic_load_n(&callbacks, __ATOMIC_ACQUIRE), n = done < MAX_BLANKS ? done : MAX_BLANKS;
  printf("blanks=%u field_bad=%u count_bad=%u wakes=%u skipped=%u\n", n, field_bad, count_bad, wakes, skipped);
  // Each blank: when it was due, from the first's due time; whether it came
  // before that; whether it came after the stall ended (1 with no stall).
  for (u32 k = 0; k < n; ++k)
    printf("%lld %d %d\n", blank_due_ns[k] - blank_due_ns[0], blank_ns[k] < blank_due_ns[k] ? 1 : 0,
           stall_end_ns == 0 || blank_ns[k] >= stall_end_ns ? 1 : 0);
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

// vsync-gif-full: a GIF chain of 24 MiB (zeros: empty GIF tags) meets a
// GIF queue whose GIF thread is held, so the DMA thread waits on a full
// queue; meanwhile 30 vertical blanks are counted, with their callbacks.
// Then the GIF thread is let go and the transfer ends.
u32 full_callbacks;
int count_blank(void) {
  __atomic_fetch_add(&full_callbacks, 1, __ATOMIC_RELAXED);
  return 0;
}

bool queue_full() { return gif_queue_written_for_tests() - gif_queue_read_for_tests() > GQ_ENTRIES - GQ_RECORD_MAX - 1; }

int gif_full_probe() {
  probe::start_presenting();
  gif_hold_consumer_for_tests(true);
  sceGsSyncVCallback(count_blank);
  const u32 tags = 0x00200000, data = 0x00400000, n = 24;
  u32 *t = (u32 *)(uintptr_t)tags;
  for (u32 i = 0; i < n; ++i) {
    t[i * 4] = 0xFFFF | DMA_ID_REF << 28;  // 1 MiB by reference
    t[i * 4 + 1] = data;
    t[i * 4 + 2] = t[i * 4 + 3] = 0;
  }
  t[n * 4] = DMA_ID_END << 28;
  t[n * 4 + 1] = t[n * 4 + 2] = t[n * 4 + 3] = 0;
  *(volatile u32 *)(uintptr_t)(DMA_GIF_CHCR + DMA_TADR) = tags;
  *(volatile u32 *)(uintptr_t)DMA_GIF_CHCR = CHCR_STR | 1u << CHCR_MODE_SHIFT | CHCR_DIR;
  const long long guard = now_ns() + 60000000000LL;
  while (!queue_full() && now_ns() < guard) usleep(1000);
  const bool filled = queue_full();
  const u32 read0 = gif_queue_read_for_tests(), v0 = pc_vsync_counter(),
            c0 = __atomic_load_n(&full_callbacks, __ATOMIC_RELAXED);
  const long long blank_guard = now_ns() + 20000000000LL;
  while (pc_vsync_counter() - v0 < 30 && now_ns() < blank_guard) usleep(2000);
  const u32 blanks = pc_vsync_counter() - v0, callbacks = __atomic_load_n(&full_callbacks, __ATOMIC_RELAXED) - c0;
  const bool held_full = filled && queue_full() && gif_queue_read_for_tests() == read0;
  const bool running = (*(volatile u32 *)(uintptr_t)DMA_GIF_CHCR & CHCR_STR) != 0;
  gif_hold_consumer_for_tests(false);
  const bool ended = pc_dma_wait_channel(2, 60000);
  printf("filled=%d held_full=%d running=%d blanks=%u callbacks=%u ended=%d\n", filled, held_full, running, blanks,
         callbacks, ended);
  return 0;
}

// dma-quiet: the DMA thread's passes over 60 vertical blanks while no
// channel runs, then a GIF transfer started by the registers alone (found
// by a poll) and one through the platform's start (a kick): both end.
u32 quiet_passes;
void count_pass(void) { __atomic_fetch_add(&quiet_passes, 1, __ATOMIC_RELAXED); }

int dma_quiet_probe() {
  probe::start_presenting();
  const u32 v0 = pc_vsync_counter();
  const long long guard = now_ns() + 20000000000LL;
  while (pc_vsync_counter() - v0 < 2 && now_ns() < guard) usleep(2000);
  pc_device_set_pass_hook_for_tests(count_pass);
  const u32 v1 = pc_vsync_counter();
  while (pc_vsync_counter() - v1 < 60 && now_ns() < guard) usleep(2000);
  const u32 passes = __atomic_load_n(&quiet_passes, __ATOMIC_RELAXED), blanks = pc_vsync_counter() - v1;
  // One empty GIF packet: an EOP tag of no loops.
  const u32 data = 0x00400000;
  u32 *q = (u32 *)(uintptr_t)data;
  q[0] = 0x8000;
  q[1] = q[2] = q[3] = 0;
  *(volatile u32 *)(uintptr_t)(DMA_GIF_CHCR + DMA_QWC) = 1;
  *(volatile u32 *)(uintptr_t)(DMA_GIF_CHCR + DMA_MADR) = data;
  *(volatile u32 *)(uintptr_t)DMA_GIF_CHCR = CHCR_STR | CHCR_DIR;
  const bool polled = pc_dma_wait_channel(2, 5000);
  const bool kicked = gif_dma_normal(data, 1) == 0 && pc_dma_wait_channel(2, 5000);
  printf("passes=%u blanks=%u polled=%d kicked=%d\n", passes, blanks, polled, kicked);
  return 0;
}

int cmd_vsync(int argc, char **argv) {
  stall_ms = argc > 2 ? atoi(argv[2]) : 0;
  return vsync_probe();
}
PROBE_COMMAND("vsync", cmd_vsync);
PROBE_COMMAND("vsync-gif-full", [](int, char **) { return gif_full_probe(); });
PROBE_COMMAND("dma-quiet", [](int, char **) { return dma_quiet_probe(); });
PROBE_COMMAND("dma-log", [](int, char **) { return dma_log_probe(); });
PROBE_COMMAND("vif-bad", [](int, char **) { return vif_bad_probe(); });
PROBE_COMMAND("vif-history", [](int, char **) { return vif_history_probe(); });

}  // namespace
