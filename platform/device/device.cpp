#include "platform/device/device.h"

#include <time.h>
#include <unistd.h>
#include <x86intrin.h>
#include <xmmintrin.h>

#include <atomic>

#include "platform/core/diag.h"
#include "platform/core/log.h"
#include "platform/core/stats.h"
#include "platform/core/thread.h"
#include "platform/device/dma.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"

extern "C" {
u32 pc_gs_mem_sync_req;
u32 pc_gif_reset_request;
}

namespace {

std::atomic<pc_vsync_fn> vsync_cb{nullptr};
std::atomic<bool> gs_ready{false};
std::atomic<u64> blank_due_ns{0};
std::atomic<u64> held_ns{0};
void (*video_init)(void);
void (*video_present)(void);
std::atomic<void (*)(void)> vsync_interrupts{nullptr};
// The running thread, while there is one, and the request that ends it:
// its waits are on `wake`, so a stop needs no blank to come first.
bool running;
pthread_t device_tid;
std::atomic<bool> stop_request{false};
pthread_mutex_t wake_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t wake;

constexpr u32 CSR_FINISH = 1u << 1;
constexpr u32 CSR_VSINT = 1u << 3;
constexpr u32 CSR_FIELD = 1u << 13;

void add_ns(timespec &t, long ns) {
  t.tv_nsec += ns;
  while (t.tv_nsec >= 1000000000L) {
    t.tv_nsec -= 1000000000L;
    ++t.tv_sec;
  }
}

bool before(const timespec &a, const timespec &b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

void raise_csr_vsync() {
  volatile u32 *csr = (volatile u32 *)(uintptr_t)GS_CSR;
  u32 old = __atomic_load_n(csr, __ATOMIC_RELAXED);
  while (!__atomic_compare_exchange_n(csr, &old, (old | CSR_FINISH | CSR_VSINT) ^ CSR_FIELD, true, __ATOMIC_RELEASE,
                                      __ATOMIC_RELAXED)) {
  }
}

// Sleeps until `until` (CLOCK_MONOTONIC) or a stop request.
void sleep_until(const timespec &until) {
  pthread_mutex_lock(&wake_lock);
  while (!stop_request.load() && pthread_cond_timedwait(&wake, &wake_lock, &until) == 0) {
  }
  pthread_mutex_unlock(&wake_lock);
}

// Timer 1 counts from the host clock at the rate its mode selects (bus
// clock, 1/16, 1/256, or horizontal blanks); a count the game writes is
// counted on from.
constexpr u32 T1_COUNT = 0x10000800, T1_MODE = 0x10000810;
constexpr f64 BUS_HZ = 147456000.0, HBLANK_HZ = 15734.0;
u32 t1_written;  // the count this thread stored last
f64 t1_base_s = -1.0;
u32 t1_base_count;

void timer1_update() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const f64 t = (f64)now.tv_sec + (f64)now.tv_nsec * 1e-9;
  volatile u32 *count = (volatile u32 *)(uintptr_t)T1_COUNT;
  const u32 mode = *(volatile u32 *)(uintptr_t)T1_MODE;
  const u32 seen = __atomic_load_n(count, __ATOMIC_RELAXED);
  if (t1_base_s < 0 || seen != t1_written) t1_base_s = t, t1_base_count = seen;
  static constexpr f64 rates[4] = {BUS_HZ, BUS_HZ / 16, BUS_HZ / 256, HBLANK_HZ};
  const u32 ticks = (u32)(u64)((t - t1_base_s) * rates[mode & 3]);
  t1_written = (t1_base_count + ticks) & 0xFFFF;
  __atomic_store_n(count, t1_written, __ATOMIC_RELAXED);
}

void *device_thread(void *) {
  if (video_init) video_init();
  // VU1 code runs here: flush-to-zero and denormals-are-zero, as on the console.
  _mm_setcsr(_mm_getcsr() | 0x8040);
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  while (!stop_request.load()) {
    // An absolute schedule: a late frame is caught up, the period never drifts.
    add_ns(deadline, PC_VSYNC_PERIOD_NS);
    bool io = false;
    for (;;) {
      timer1_update();
      io = gs_ready.load(std::memory_order_acquire);
      if (io) dmac_poll();
      if (io && __atomic_load_n(&pc_gs_mem_sync_req, __ATOMIC_ACQUIRE)) {
        gs_sync_local_mem();
        __atomic_store_n(&pc_gs_mem_sync_req, 0u, __ATOMIC_RELEASE);
      }
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (!before(now, deadline)) break;
      timespec wake = now;
      if (io) add_ns(wake, PC_DMA_POLL_NS);
      if (!io || !before(wake, deadline)) wake = deadline;
      sleep_until(wake);
      if (stop_request.load()) return nullptr;
    }
    blank_due_ns.store((u64)deadline.tv_sec * 1000000000ull + (u64)deadline.tv_nsec, std::memory_order_relaxed);
    io = gs_ready.load(std::memory_order_acquire);
    if (io) {
      dmac_poll();
      u64 t0 = __rdtsc();
      if (video_present) video_present();
      pc_tsc_present += __rdtsc() - t0;
      if (u64 held = held_ns.exchange(0, std::memory_order_relaxed)) {
        deadline.tv_sec += (time_t)(held / 1000000000ull);
        add_ns(deadline, (long)(held % 1000000000ull));
      }
      raise_csr_vsync();
      if (pc_vsync_fn cb = vsync_cb.load(std::memory_order_acquire)) cb();
    }
    if (void (*run)(void) = vsync_interrupts.load(std::memory_order_acquire)) run();
    pc_vsync_raise();
  }
  return nullptr;
}

}  // namespace

extern "C" pc_vsync_fn sceGsSyncVCallback(pc_vsync_fn fn) { return vsync_cb.exchange(fn); }

u64 pc_device_blank_due_ns(void) { return blank_due_ns.load(std::memory_order_relaxed); }

void pc_device_hold_schedule(u64 ns) { held_ns.fetch_add(ns, std::memory_order_relaxed); }

void pc_device_set_vsync_interrupts(void (*run)(void)) { vsync_interrupts.store(run, std::memory_order_release); }

void pc_device_gs_ready(void) { gs_ready.store(true, std::memory_order_release); }

void pc_device_set_video(void (*init)(void), void (*present)(void)) {
  video_init = init;
  video_present = present;
}

extern "C" void pc_device_init(void) {
  // gs_init ends by letting this thread start DMA and presentation.
  gs_set_ready_hook(pc_device_gs_ready);
  if (running) return;
  static const bool cond_made = [] {
    pthread_condattr_t a;
    pthread_condattr_init(&a);
    pthread_condattr_setclock(&a, CLOCK_MONOTONIC);
    pthread_cond_init(&wake, &a);
    pthread_condattr_destroy(&a);
    return true;
  }();
  (void)cond_made;
  stop_request.store(false);
  if (pc_pthread_create(&device_tid, nullptr, device_thread, nullptr) != 0) {
    pc_log("cannot start the device (vsync/DMAC) thread");
    return;
  }
  running = true;
}

bool pc_device_running(void) { return running; }

void pc_device_reset(void) {
  if (running) {
    pthread_mutex_lock(&wake_lock);
    stop_request.store(true);
    pthread_cond_broadcast(&wake);
    pthread_mutex_unlock(&wake_lock);
    pthread_join(device_tid, nullptr);
    running = false;
  }
  stop_request.store(false);
  vsync_cb.store(nullptr);
  gs_ready.store(false);
  blank_due_ns.store(0);
  held_ns.store(0);
  video_init = video_present = nullptr;
  vsync_interrupts.store(nullptr);
  __atomic_store_n(&pc_gs_mem_sync_req, 0u, __ATOMIC_RELEASE);
  __atomic_store_n(&pc_gif_reset_request, 0u, __ATOMIC_RELEASE);
}

extern "C" int pc_gs_mem_sync(void) {
  __atomic_store_n(&pc_gs_mem_sync_req, 1u, __ATOMIC_RELEASE);
  timespec t0, now;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  while (__atomic_load_n(&pc_gs_mem_sync_req, __ATOMIC_ACQUIRE)) {
    usleep(100);
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - t0.tv_sec >= 6) return -1;
  }
  return 0;
}
