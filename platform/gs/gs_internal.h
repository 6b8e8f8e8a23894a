// The GS front end's insides, for the files of gs/ (the front end, its
// software workers, the OpenGL batches and the picture replacement read the
// register state): its shared state in one record, the GIF queue's and the
// worker ring's producer and consumer sides, primitive assembly, and the
// waiting primitives of the GS threads (the pause instruction, the
// time-stamp counter, futex waits, the spin-then-sleep wait slots).
#pragma once
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <x86intrin.h>

#include <atomic>
#include <climits>

#include "platform/console/types.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/gs_ring.h"

static_assert(sizeof(std::atomic<u32>) == 4 && std::atomic<u32>::is_always_lock_free,
              "futex waits need a plain 32-bit word");

inline void gs_pause(void) { _mm_pause(); }
inline u64 gs_tsc(void) { return __rdtsc(); }

// Sleeps while *word equals expected (or until a wake-up, or spuriously).
inline void gs_futex_wait(std::atomic<u32> *word, u32 expected) {
  syscall(SYS_futex, reinterpret_cast<u32 *>(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}
inline void gs_futex_wake_all(std::atomic<u32> *word) {
  syscall(SYS_futex, reinterpret_cast<u32 *>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// The front end's shared state and routines keep their short names;
// namespace pc_gs keeps them off the program's global symbols, and only the
// files of gs/ include this header (tests reach what they need through the
// *_for_tests calls of the public headers).
namespace pc_gs {

// The one record of state the front end's files share. The groups that
// different threads write start on cache lines of their own.
struct Front {
  // Register state and primitive assembly: the thread that processes GIF
  // data (the GIF thread, or the producer when there is none) owns it.
  GsState gs{};

  // Set at start-up, read by all: the software workers' count and bands,
  // the 64 MiB transfer arena (only with workers) and the worker ring's
  // GS_RING_SIZE commands (their storage is gs.cpp's, zero at start, so
  // that the record's few non-zero settings do not carry 4.7 MB of zeros
  // into the program's initialised data).
  alignas(64) int nworkers = 0;  // 0 to 14 (0: run inline)
  int nlanes = 0;                // consumed positions: gs_lanes_for(nworkers)
  int band_sh = 3;               // workers' bands are 2^band_sh rows
  u8 *arena = nullptr;
  GsCommand *ring = nullptr;

  // The arena's next free position and the end of what the workers have
  // consumed (a flush of the workers frees all of it).
  alignas(64) std::atomic<u64> arena_w{0};
  std::atomic<u64> arena_tail{0};

  // The GIF queue's positions: entries published, entries consumed.
  alignas(64) std::atomic<u32> gq_w{0};
  std::atomic<u32> gq_r{0};

  // The worker ring: commands published (free running), each lane's
  // consumed position, ring_w at the last wake-up.
  alignas(64) std::atomic<u32> ring_w{0};
  GsRingPos ring_r_pad[GS_MAX_LANES]{};
  std::atomic<u32> woke_w{0};
  // Meetings of all lanes (transfer barriers, self-feedback draws), numbered
  // by the command after theirs: the one claimed by a worker, the last run.
  alignas(64) std::atomic<u32> meet_claim{0};
  std::atomic<u32> meet_done{0};
  // Idle workers sleep on lane_epoch, bumped when a lane may have become
  // ready while lane_sleepers is not 0; lanes put aside to wait for the
  // others (their count: lane_parked).
  alignas(64) std::atomic<u32> lane_epoch{0};
  std::atomic<u32> lane_sleepers{0};
  std::atomic<u32> lane_parked{0};

  // Page bookkeeping (producer only): sequence numbers, 0 for none. The last
  // writer of each page, its last reader, and the texture pages of the draws
  // in a row with their newest writer.
  u32 pg_w[512] = {}, pg_r[512] = {};
  int rd_p0 = -1, rd_p1 = 0;
  u32 rd_last = 0, rd_wmax = 0;
  int rd_wmax_ok = 0;
};
extern Front front;

// A thread that waits for another's progress spins briefly, then sleeps on
// a slot of its own; whoever moves a position past the slot's target wakes
// it. Slots 0 to GS_MAX_WORKERS-1 are the workers' (their waits for each
// other), then the producer's wait for ring space, the flush, and the GIF
// queue's producer waits for space and for the queue to drain.
enum : int {
  WAIT_RING_SPACE = GS_MAX_WORKERS,
  WAIT_FLUSH,
  WAIT_GQ_SPACE,
  WAIT_GQ_DRAIN,
  WAIT_SLOTS
};
constexpr u32 WAITS_RING = (1u << (WAIT_FLUSH + 1)) - 1;  // woken by worker positions
constexpr u32 WAITS_GQ = 3u << WAIT_GQ_SPACE;             // woken by the GIF thread's reads
constexpr int WAIT_SPINS = 256;

struct WaitSlot {
  alignas(64) std::atomic<u32> word{0};  // the futex word, bumped by each wake-up
  std::atomic<u32> target{0};
  std::atomic<u32> owner{0};  // a thread sleeps here (others nap instead)
};
extern WaitSlot wait_slots[WAIT_SLOTS];
extern std::atomic<u32> wait_armed;  // one bit a slot with a sleeper

void wake_passed(u32 slots, u32 old_pos, u32 new_pos);

// After a position moved from old_pos to new_pos: wakes the armed slots of
// `slots` whose target it passed. Nothing but a fence and a load while
// nobody sleeps.
inline void wait_progress(u32 slots, u32 old_pos, u32 new_pos) {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  const u32 m = wait_armed.load(std::memory_order_acquire) & slots;
  if (m) wake_passed(m, old_pos, new_pos);
}

// Returns once done() holds; sleeps on `slot` until the position it waits
// for passes `target`. A slot already taken (two threads flushing at once)
// or none (-1) falls back to short naps.
template <class Done>
void wait_until(int slot, u32 target, Done done) {
  for (int i = 0; i < WAIT_SPINS; ++i) {
    if (done()) return;
    gs_pause();
  }
  if (slot < 0 || wait_slots[slot].owner.exchange(1, std::memory_order_acquire)) {
    const timespec nap = {0, 50000};
    while (!done()) nanosleep(&nap, nullptr);
    return;
  }
  WaitSlot &w = wait_slots[slot];
  w.target.store(target, std::memory_order_relaxed);
  wait_armed.fetch_or(1u << slot, std::memory_order_seq_cst);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  for (;;) {
    const u32 e = w.word.load(std::memory_order_seq_cst);
    if (done()) break;
    gs_futex_wait(&w.word, e);
  }
  wait_armed.fetch_and(~(1u << slot), std::memory_order_seq_cst);
  w.owner.store(0, std::memory_order_release);
}

// The worker number the calling thread last published as (-1: none).
extern thread_local int worker_tls;

// The GIF queue's producer side, behind gif_transfer.
void gq_put_data(int path, const void *data, u32 n);
// Held by whoever feeds the GS (the DMA thread's transfers, a memory sync, a
// recording's start on the vertical-blank thread): the queue has one
// producer at a time, and a recording's snapshot sees no transfer come
// between its sync and its tap. Recursive.
bool feed_try_lock(void);
void feed_unlock(void);
struct FeedLock {
  FeedLock();
  ~FeedLock();
  FeedLock(const FeedLock &) = delete;
  FeedLock &operator=(const FeedLock &) = delete;
};
// Brings GS memory up to date before a recording's snapshot.
void rec_sync(void);

// Primitive assembly.
void vertex_kick(u32 x, u32 y, u32 z, u32 f, int kick);
void submit_draw(int prim, const GsVertex *v0, const GsVertex *v1, const GsVertex *v2);
void submit_clut(u64 tex0);

// Widescreen squeezes of a draw's command (n vertices) before it is queued:
// 2D drawn into the displayed buffer narrowed to 3/4 around the screen's
// centre; true when the command was changed. ws_squeeze_prim keeps the
// second game's rules.
bool ws_squeeze(GsCommand *c, int n);
bool ws_squeeze_prim(GsCommand *c, int n);

// IMAGE data and HWREG writes for the pending host-to-local transfer.
void trx_data(const void *bytes, u32 length);
// A TRXDIR write (already stored): ends the pending transfer, starts the next.
void trx_dir_write(void);

// The worker ring's producer side.
GsCommand *cmd_alloc(void);
// A command that covers every row (y0 0, y1 2047): palette loads, copies,
// upload barriers, read-outs.
GsCommand *cmd_alloc_all_rows(s32 kind, s32 prim);
void cmd_submit(void);
void wake_workers(void);
u32 dep_write(u32 a, int first, int last, u32 key, u32 slot);
// A palette load's snapshot for the lanes: payload[0] its number (never 0;
// 0 when no snapshot is free), payload[1] the snapshot.
void clut_snapshot(GsCommand *c, u32 slot);
// The reader rule (palette loads, read-outs): the wait for pages first..last.
u32 dep_read(int first, int last, u32 slot);
// Whether recorded number x still counts for the command in slot `slot`.
bool seq_live(u32 x, u32 slot);
// Consumer side: returns when every lane's published position has
// reached seq.
void wait_all(u32 seq);
// Whether every lane's published position has reached seq.
bool all_reached(u32 seq);
// Publishes a lane's consumed position and wakes whoever waits for it.
void lane_publish(int lane, u32 consumed);
// Wakes up to n idle workers when there are any (a lane may be ready); a
// worker woken that takes a lane wakes the next.
void lanes_changed(int n = 1);

}  // namespace pc_gs
