#include "platform/gs/gif_queue.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/core/log.h"
#include "platform/core/stats.h"
#include "platform/core/thread.h"
#include "platform/gs/gif.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_gpu.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/gs_trx.h"

using namespace pc_gs;

int gif_threaded;

namespace {

GqEntry *gq;
std::atomic<u32> gq_sleeping{0};
pthread_mutex_t feed_lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
std::atomic<bool> consumer_held{false};
// The running thread, and the request that ends it once the queue is empty.
bool gif_alive;
pthread_t gif_tid;
std::atomic<bool> gif_stop{false};

constexpr useconds_t READBACK_NAP_US = 200;  // between looks at GPU read-outs in flight
constexpr int IDLE_SPINS = 3000;


// Waits for `need` free entries; returns the write position.
u32 gq_reserve(u32 need) {
  u32 w = front.gq_w.load(std::memory_order_relaxed);
  if (front.gq_r.load(std::memory_order_acquire) - w + GQ_ENTRIES < need) {
    u64 t0 = gs_tsc();
    wait_until(WAIT_GQ_SPACE, w + need - GQ_ENTRIES,
               [w, need] { return front.gq_r.load(std::memory_order_acquire) - w + GQ_ENTRIES >= need; });
    pc_tsc_gqfull.fetch_add(gs_tsc() - t0, std::memory_order_relaxed);
  }
  return w;
}

// Publishes entries up to `end` and wakes a sleeping GIF thread.
void gq_publish(u32 end) {
  front.gq_w.exchange(end, std::memory_order_seq_cst);
  if (gq_sleeping.load(std::memory_order_seq_cst)) gs_futex_wake_all(&front.gq_w);
}

void gq_header(u32 at, u32 kind, u32 n) {
  GqEntry &h = gq[at & GQ_MASK];
  h.w[0] = kind;
  h.w[1] = 0;
  h.w[2] = n;
  h.w[3] = 0;
}

// Copies n entries to the ring from position `at`, in two pieces across the end.
void gq_copy_in(u32 at, const void *src, u32 n) {
  u32 slot = at & GQ_MASK;
  u32 first = n < GQ_ENTRIES - slot ? n : GQ_ENTRIES - slot;
  memcpy(&gq[slot], src, (size_t)first * 16);
  if (first < n) memcpy(&gq[0], (const u8 *)src + (size_t)first * 16, (size_t)(n - first) * 16);
}

void gq_put_control(u32 kind, const u64 *payload, u32 n) {
  FeedLock feeding;
  u32 w = gq_reserve(n + 1);
  gq_header(w, kind, n);
  if (n) gq_copy_in(w + 1, payload, n);
  gq_publish(w + n + 1);
}

// Waits until everything published so far has been parsed. Not until the
// queue is empty: the presentation queues a read-out every frame, and a
// renderer slower than that would never let it run dry.
void wait_queue_drained(void) {
  u32 end = front.gq_w.load(std::memory_order_acquire);
  wait_until(WAIT_GQ_DRAIN, end, [end] { return (s32)(front.gq_r.load(std::memory_order_acquire) - end) >= 0; });
}

void clear_paths(void) { memset(front.gs.gif, 0, sizeof front.gs.gif); }

// Parses the records in [r, end).
void consume(u32 r, u32 end) {
  while (r != end) {
    const GqEntry &h = gq[r & GQ_MASK];
    u32 kind = h.w[0];
    u32 n = h.w[2];
    u32 slot = (r + 1) & GQ_MASK;
    switch (kind) {
      case GQ_RESET: clear_paths(); break;
      case GQ_GL_SYNC:  // only the OpenGL renderer keeps its own copy
        if (gs_gl.load(std::memory_order_relaxed)) gs_gpu()->read_mem(gs_mem);
        break;
      case GQ_READOUT: {
        u64 v[4];
        memcpy(v, &gq[slot], 16);
        memcpy(v + 2, &gq[(slot + 1) & GQ_MASK], 16);
        gs_capture_now(v[0], v[1], v[2], (u32)v[3]);
        break;
      }
      default:
        if (n > 0) {
          u32 first = n < GQ_ENTRIES - slot ? n : GQ_ENTRIES - slot;
          gif_transfer_now((int)kind, &gq[slot], first);
          if (first < n) gif_transfer_now((int)kind, &gq[0], n - first);
        }
        break;
    }
    const u32 old = r;
    r += n + 1;
    front.gq_r.store(r, std::memory_order_release);
    wait_progress(WAITS_GQ, old, r);
  }
}

// The OpenGL renderer is built on this thread before the first entry; when
// it cannot be, the software GS runs here inline (there are no workers).
void start_gpu(void) {
  if (gs_gpu()->start()) return;
  pc_log("gsgl: no GPU renderer, falling back to the software GS");
  gs_gl.store(0);
  gs_sw_off.store(0);
  __atomic_store_n(&pc_font_soft_shadow, 0, __ATOMIC_RELAXED);
}

void *gif_thread_main(void *) {
  pthread_setname_np(pthread_self(), "gif");
  bool gpu_tried = false;
  for (;;) {
    u32 r = front.gq_r.load(std::memory_order_relaxed);
    u32 w = front.gq_w.load(std::memory_order_acquire);
    for (int i = 0; w == r; w = front.gq_w.load(std::memory_order_acquire)) {
      if (gif_stop.load(std::memory_order_relaxed)) return nullptr;
      if (i == 0 && front.woke_w.load(std::memory_order_relaxed) != front.ring_w.load(std::memory_order_relaxed))
        wake_workers();
      if (++i <= IDLE_SPINS) {
        gs_pause();
        continue;
      }
      // GPU read-outs in flight are collected while the queue is empty:
      // short naps instead of a sleep until the next entry.
      if (gpu_tried && gs_gl.load(std::memory_order_relaxed) && gs_gpu()->poll_readback &&
          gs_gpu()->poll_readback(0) > 0) {
        usleep(READBACK_NAP_US);
        i = 0;
        continue;
      }
      // The flag goes up before the last look at gq_w, so a producer either
      // sees it and wakes us or published before that look.
      gq_sleeping.exchange(1, std::memory_order_seq_cst);
      if (front.gq_w.load(std::memory_order_seq_cst) == w) gs_futex_wait(&front.gq_w, w);
      gq_sleeping.store(0, std::memory_order_seq_cst);
      i = 0;
    }
    for (const timespec nap = {0, 1000000};
         consumer_held.load(std::memory_order_acquire) && !gif_stop.load(std::memory_order_acquire);)
      nanosleep(&nap, nullptr);
    if (!gpu_tried && gs_gl.load(std::memory_order_relaxed)) start_gpu();
    gpu_tried = true;
    consume(r, w);
  }
  return nullptr;
}

}  // namespace

pc_gs::FeedLock::FeedLock() { pthread_mutex_lock(&feed_lock); }
pc_gs::FeedLock::~FeedLock() { pthread_mutex_unlock(&feed_lock); }
bool pc_gs::feed_try_lock(void) { return pthread_mutex_trylock(&feed_lock) == 0; }
void pc_gs::feed_unlock(void) { pthread_mutex_unlock(&feed_lock); }

int gif_thread_start(void) {
  // A test may have turned the queue off with the thread left running.
  if (gif_alive) {
    gif_threaded = 1;
    return 1;
  }
  // The queue outlives a stopped thread: the next start takes it again.
  if (!gq) gq = (GqEntry *)aligned_alloc(64, (size_t)GQ_ENTRIES * sizeof(GqEntry));
  if (!gq) return 0;
  gif_stop.store(false);
  if (pc_pthread_create(&gif_tid, nullptr, gif_thread_main, nullptr) != 0) return 0;
  gif_alive = true;
  gif_threaded = 1;
  return 1;
}

void gif_reset(void) {
  if (gif_alive) {
    // The request rides on an entry of its own: a thread about to sleep
    // sees the queue move, as for any other entry.
    gif_stop.store(true);
    // A held thread would leave the queue full and the entry unwritten.
    consumer_held.store(false);
    gq_put_control(GQ_RESET, nullptr, 0);
    pthread_join(gif_tid, nullptr);
    gif_alive = false;
  }
  gif_threaded = 0;
  gif_stop.store(false);
  consumer_held.store(false);
  gq_sleeping.store(0);
  front.gq_w.store(0);
  front.gq_r.store(0);
  clear_paths();
}

void pc_gs::gq_put_data(int path, const void *data, u32 n) {
  const u8 *p = (const u8 *)data;
  while (n > 0) {
    u32 c = n < GQ_RECORD_MAX ? n : GQ_RECORD_MAX;
    u32 w = gq_reserve(c + 1);
    gq_header(w, (u32)path, c);
    gq_copy_in(w + 1, p, c);
    gq_publish(w + c + 1);
    p += (size_t)c * 16;
    n -= c;
  }
}

void gif_reset_paths(void) {
  gs_record_paths_reset();
  if (gif_threaded)
    gq_put_control(GQ_RESET, nullptr, 0);
  else
    clear_paths();
}

void gif_queue_readout(u64 pmode, u64 dispfb, u64 display, u32 seq) {
  const u64 payload[4] = {pmode, dispfb, display, seq};
  gq_put_control(GQ_READOUT, payload, 2);
}

void gs_flush(void) {
  if (gif_threaded) wait_queue_drained();
  gs_flush_workers();
}

// The software renderer draws into gs_mem itself; the OpenGL renderer's
// copy is read back in stream order.
void gs_sync_local_mem(void) {
  FeedLock feeding;
  gs_flush();
  if (!gs_gl.load()) return;
  if (gif_threaded) {
    gq_put_control(GQ_GL_SYNC, nullptr, 0);
    wait_queue_drained();
  } else if (const GsGpuRenderer *g = gs_gpu()) {
    g->read_mem(gs_mem);
  }
}

void pc_gs::rec_sync(void) { gs_sync_local_mem(); }

void gif_hold_consumer_for_tests(bool hold) { consumer_held.store(hold, std::memory_order_release); }

u32 gif_queue_written_for_tests(void) { return front.gq_w.load(); }
u32 gif_queue_read_for_tests(void) { return front.gq_r.load(); }
