#include "platform/device/device.h"

#include <errno.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <x86intrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#include "platform/core/diag.h"
#include "platform/core/log.h"
#include "platform/core/stats.h"
#include "platform/core/thread.h"
#include "platform/device/dma.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_trx.h"

extern "C" {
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
std::atomic<void (*)(void)> pass_hook{nullptr};  // tests
// The two running threads, while they run, and the requests that end them:
// the blanks' waits are on `wake`, the DMA thread's on its kick, so a stop
// needs no blank or poll to come first.
bool running;
pthread_t device_tid, dma_tid;
std::atomic<bool> stop_request{false}, dma_stop{false};
pthread_mutex_t wake_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t wake;

constexpr u32 CSR_FINISH = 1u << 1;
constexpr u32 CSR_VSINT = 1u << 3;
constexpr u32 CSR_FIELD = 1u << 13;
// The DMA thread's nap before the GS is up (no transfer can run yet).
constexpr long IDLE_POLL_NS = 1000000;
// The longest nap of the DMA thread while no channel runs.
constexpr long QUIET_POLL_NS = 1000000;

// Work handed to the DMA thread: display read-outs and GS memory syncs, each
// with the mark of the transfers running when it was asked: it is served
// after those and before any started since. `kick` is its futex word,
// bumped with each new request.
struct DmaRequests {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t synced = PTHREAD_COND_INITIALIZER;
  struct Readout {
    u64 pmode, dispfb, display;
    u32 seq;
    DmaMark mark;
  } readouts[16];
  u32 readouts_n = 0;
  // A GIF recording's frame marks, put in the file in the same order.
  struct FrameMark {
    u32 frame, recording;
    bool last;
    DmaMark mark;
  } marks[64];
  u32 marks_n = 0;
  // Syncs asked and done, by number; one served covers all asked before
  // it, so the newest ask's mark (which holds what the older ones wait on)
  // is the one kept.
  u32 syncs_asked = 0, syncs_done = 0;
  DmaMark sync_mark{};
  // Moved by a reset, which drops the syncs asked before it.
  u32 epoch = 0;
  std::atomic<u32> kick{0};
} req;

void add_ns(timespec &t, long ns) {
  t.tv_nsec += ns;
  while (t.tv_nsec >= 1000000000L) {
    t.tv_nsec -= 1000000000L;
    ++t.tv_sec;
  }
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

// DMA, GS memory and presentation wait for the GS.
bool io_ready() { return gs_ready.load(std::memory_order_acquire); }

void kick_dma_thread() {
  req.kick.fetch_add(1, std::memory_order_seq_cst);
  syscall(SYS_futex, reinterpret_cast<u32 *>(&req.kick), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// Posted by the presentation on the vertical-blank thread, which never waits
// for the GIF queue: the DMA thread queues the read-out behind the
// transfers started before the blank, ahead of those the game starts after
// it (the blank that wakes the game comes after this post).
void post_readout(u64 pmode, u64 dispfb, u64 display, u32 seq) {
  pthread_mutex_lock(&req.lock);
  if (req.readouts_n == sizeof req.readouts / sizeof req.readouts[0]) {
    // Read-outs are asked one at a time: this cannot fill. Dropped, it is
    // still settled, so nobody waits for it.
    pthread_mutex_unlock(&req.lock);
    pc_log("device: read-out %u dropped, %u still waiting", seq, req.readouts_n);
    gs_capture_drop(seq);
    return;
  }
  req.readouts[req.readouts_n++] = {pmode, dispfb, display, seq, dmac_mark()};
  pthread_mutex_unlock(&req.lock);
  kick_dma_thread();
}

// Posted by the recorder at the blank, as a read-out is: false (the mark
// written at once) when a second of marks already waits.
bool post_record_mark(u32 frame, u32 recording, bool last) {
  pthread_mutex_lock(&req.lock);
  const bool room = req.marks_n < sizeof req.marks / sizeof req.marks[0];
  if (room) req.marks[req.marks_n++] = {frame, recording, last, dmac_mark()};
  pthread_mutex_unlock(&req.lock);
  if (room) kick_dma_thread();
  return room;
}

// Serves the requests whose transfers are all behind them, oldest read-out
// first. Returns whether some still wait, and in `wait_on` the running
// channels they wait for.
bool serve_ready_requests(u32 *wait_on) {
  *wait_on = 0;
  DmaRequests::Readout taken[16];
  u32 n = 0, sync_to = 0;
  bool sync = false;
  pthread_mutex_lock(&req.lock);
  // A channel no longer running that was never served was stopped by the
  // game: nothing of it is still to come. Looked at after the requests are
  // in view, never as the pass began: a transfer started and a request
  // asked since then would seem stopped.
  const u32 running = dmac_running();
  while (n < req.readouts_n && !(dmac_still_before(req.readouts[n].mark) & running)) ++n;
  memcpy(taken, req.readouts, n * sizeof taken[0]);
  memmove(req.readouts, req.readouts + n, (req.readouts_n - n) * sizeof req.readouts[0]);
  req.readouts_n -= n;
  for (u32 i = 0; i < req.readouts_n; ++i) *wait_on |= dmac_still_before(req.readouts[i].mark) & running;
  DmaRequests::FrameMark marks[sizeof req.marks / sizeof req.marks[0]];
  u32 m = 0;
  while (m < req.marks_n && !(dmac_still_before(req.marks[m].mark) & running)) ++m;
  memcpy(marks, req.marks, m * sizeof marks[0]);
  memmove(req.marks, req.marks + m, (req.marks_n - m) * sizeof req.marks[0]);
  req.marks_n -= m;
  for (u32 i = 0; i < req.marks_n; ++i) *wait_on |= dmac_still_before(req.marks[i].mark) & running;
  if (req.syncs_asked != req.syncs_done) {
    const u32 before = dmac_still_before(req.sync_mark) & running;
    if (before)
      *wait_on |= before;
    else
      sync = true, sync_to = req.syncs_asked;
  }
  const bool waiting = req.readouts_n > 0 || req.marks_n > 0 || (req.syncs_asked != req.syncs_done && !sync);
  pthread_mutex_unlock(&req.lock);
  for (u32 i = 0; i < n; ++i) gs_capture_queue(taken[i].pmode, taken[i].dispfb, taken[i].display, taken[i].seq);
  for (u32 i = 0; i < m; ++i) gs_record_mark(marks[i].frame, marks[i].recording, marks[i].last);
  if (sync) {
    gs_sync_local_mem();
    pthread_mutex_lock(&req.lock);
    req.syncs_done = sync_to;
    pthread_cond_broadcast(&req.synced);
    pthread_mutex_unlock(&req.lock);
  }
  return waiting;
}

// One pass of the DMA controller. The running channels are read before the
// requests: a request asked before the game started one of them is then
// seen, and that transfer waits behind it. A transfer started during the
// pass waits for the next. Returns whether a transfer ended.
bool dma_pass() {
  u32 ended = 0;
  for (int round = 0; round < 4; ++round) {
    const u32 running = dmac_running();
    if (void (*hook)(void) = pass_hook.load(std::memory_order_acquire)) hook();
    u32 wait_on;
    if (!serve_ready_requests(&wait_on)) return ended + dmac_serve(running) > 0;
    // Only what the waiting requests follow; the rest comes after them.
    if (!wait_on) break;
    ended += dmac_serve(wait_on);
  }
  return ended > 0;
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

// The DMA controller: transfers, the requests above, a poll every 50 us
// while a channel runs.
// A transfer that meets a full GIF queue waits here, never on the blanks.
void *dma_thread(void *) {
  pthread_setname_np(pthread_self(), "dma");
  // VU1 code runs here: flush-to-zero and denormals-are-zero, as on the console.
  _mm_setcsr(_mm_getcsr() | 0x8040);
  u32 quiet = 0;
  for (;;) {
    const u32 seen = req.kick.load(std::memory_order_seq_cst);
    // After the count: a stop asked later moves it, and the nap below
    // does not sleep.
    if (dma_stop.load(std::memory_order_seq_cst)) break;
    timer1_update();
    const bool io = io_ready();
    if (io) {
      // An end wakes the game, which often starts its next transfer at
      // once: passes follow without a nap while they end some.
      for (int pass = 0; pass < 16 && dma_pass(); ++pass) {
      }
    }
    // Polls that find no channel running nap longer, up to QUIET_POLL_NS:
    // a start the game writes then waits at most that long, and one the
    // platform's calls make kicks at once.
    quiet = io && dmac_running() ? 0 : quiet + 1;
    long ns = io ? (long)PC_DMA_POLL_NS : IDLE_POLL_NS;
    if (io && quiet > 1) ns = std::min<long>(ns << std::min<u32>(quiet - 1, 6), QUIET_POLL_NS);
    const timespec nap = {0, ns};
    syscall(SYS_futex, reinterpret_cast<u32 *>(&req.kick), FUTEX_WAIT_PRIVATE, seen, &nap, nullptr, 0);
  }
  return nullptr;
}

// The vertical blanks: the presentation, the GS CSR, the game's callback,
// the interrupts and the count, on an absolute schedule that nothing the GS
// does can hold up.
void *device_thread(void *) {
  pthread_setname_np(pthread_self(), "vsync");
  if (video_init) video_init();
  _mm_setcsr(_mm_getcsr() | 0x8040);
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  while (!stop_request.load()) {
    // An absolute schedule: a late frame is caught up, the period never drifts.
    add_ns(deadline, PC_VSYNC_PERIOD_NS);
    sleep_until(deadline);
    if (stop_request.load()) break;
    blank_due_ns.store((u64)deadline.tv_sec * 1000000000ull + (u64)deadline.tv_nsec, std::memory_order_relaxed);
    if (io_ready()) {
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

extern "C" void pc_dma_kick(void) { kick_dma_thread(); }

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
  // gs_init ends by letting these threads start DMA and presentation.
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
  dma_stop.store(false);
  if (pc_pthread_create(&dma_tid, nullptr, dma_thread, nullptr) != 0) {
    pc_log("cannot start the DMA thread");
    return;
  }
  if (pc_pthread_create(&device_tid, nullptr, device_thread, nullptr) != 0) {
    pc_log("cannot start the device (vsync) thread");
    dma_stop.store(true);
    kick_dma_thread();
    pthread_join(dma_tid, nullptr);
    return;
  }
  gs_set_readout_poster(post_readout);
  gs_record_set_mark_poster(post_record_mark);
  running = true;
}

bool pc_device_running(void) { return running; }

void pc_device_set_pass_hook_for_tests(void (*hook)(void)) { pass_hook.store(hook, std::memory_order_release); }

void pc_device_reset(void) {
  if (running) {
    // A transfer that met a queue a test holds full would never end.
    gif_hold_consumer_for_tests(false);
    // The blanks first: a presentation waiting for its read-out has the
    // DMA thread still serve it.
    pthread_mutex_lock(&wake_lock);
    stop_request.store(true);
    pthread_cond_broadcast(&wake);
    pthread_mutex_unlock(&wake_lock);
    pthread_join(device_tid, nullptr);
    dma_stop.store(true, std::memory_order_seq_cst);
    kick_dma_thread();
    pthread_join(dma_tid, nullptr);
    running = false;
  }
  // Nobody serves read-outs now: the asker queues its own.
  gs_set_readout_poster(nullptr);
  gs_record_set_mark_poster(nullptr);
  pthread_mutex_lock(&req.lock);
  req.readouts_n = 0;
  req.marks_n = 0;
  req.syncs_asked = req.syncs_done = 0;
  req.sync_mark = DmaMark{};
  ++req.epoch;
  pthread_cond_broadcast(&req.synced);
  pthread_mutex_unlock(&req.lock);
  dma_reset();
  stop_request.store(false);
  dma_stop.store(false);
  vsync_cb.store(nullptr);
  gs_ready.store(false);
  blank_due_ns.store(0);
  held_ns.store(0);
  video_init = video_present = nullptr;
  vsync_interrupts.store(nullptr);
  pass_hook.store(nullptr);
  __atomic_store_n(&pc_gif_reset_request, 0u, __ATOMIC_RELEASE);
}

extern "C" int pc_gs_mem_sync(void) {
  timespec until;
  clock_gettime(CLOCK_REALTIME, &until);  // the condition's clock
  until.tv_sec += 6;
  pthread_mutex_lock(&req.lock);
  const u32 want = ++req.syncs_asked, epoch = req.epoch;
  req.sync_mark = dmac_mark();
  pthread_mutex_unlock(&req.lock);
  kick_dma_thread();
  pthread_mutex_lock(&req.lock);
  int err = 0;
  while (req.epoch == epoch && (s32)(req.syncs_done - want) < 0 && err != ETIMEDOUT)
    err = pthread_cond_timedwait(&req.synced, &req.lock, &until);
  const bool done = req.epoch == epoch && (s32)(req.syncs_done - want) >= 0;
  pthread_mutex_unlock(&req.lock);
  return done ? 0 : -1;
}
