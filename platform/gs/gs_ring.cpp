#include "platform/gs/gs_ring.h"

#include "platform/core/stats.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_mem.h"

using namespace pc_gs;

thread_local int pc_gs::worker_tls = -1;
WaitSlot pc_gs::wait_slots[WAIT_SLOTS];
std::atomic<u32> pc_gs::wait_armed{0};

void pc_gs::wake_passed(u32 slots, u32 old_pos, u32 new_pos) {
  for (int s = 0; s < WAIT_SLOTS; ++s) {
    if (!(slots & 1u << s)) continue;
    WaitSlot &w = wait_slots[s];
    const u32 t = w.target.load(std::memory_order_relaxed);
    if ((s32)(old_pos - t) < 0 && (s32)(new_pos - t) >= 0) {
      w.word.fetch_add(1, std::memory_order_seq_cst);
      gs_futex_wake_all(&w.word);
    }
  }
}

namespace {

std::atomic<u32> sleepers{0};  // workers in the futex wait on ring_w
// The layout key of each page's last writer, and its last upload.
u32 pg_key[512], pg_u[512];

// A new command is filled only while at most this many are unconsumed, so
// the ring never holds more than 8,191 and the slot being filled is free.
constexpr u32 RING_LIMIT = GS_RING_SIZE - 2;  // 8,190
// The producer's last look at the smallest consumed position.
u32 ring_min;

// Palette snapshots (producer only): the loads' numbers so far, the one
// the last load used (-1: none), the next to use, and for each the position
// from which no lane uses it (every lane has run the load after the one it
// holds), pending while that next load is not yet sent.
u32 clut_count;
int last_snap = -1;
u32 next_snap;
u32 snap_free_from[GS_PAL_SNAPS];
bool snap_pending[GS_PAL_SNAPS];

// The smallest consumed count among the lanes, by signed difference to w.
u32 min_consumed(u32 w) {
  u32 m = w;
  for (int i = 0; i < front.nlanes; ++i) {
    u32 p = front.ring_r_pad[i].pos.load(std::memory_order_acquire);
    if ((s32)(p - m) < 0) m = p;
  }
  return m;
}

// a, or x when x counts and is newer.
inline u32 newest(u32 a, u32 x, u32 slot) {
  if (seq_live(x, slot) && (a == 0 || (s32)(x - a) > 0)) return x;
  return a;
}

inline bool overlaps(int f0, int l0, int f1, int l1) { return l1 >= f0 && l0 >= f1; }

const GsRasteriser *rasteriser;

// Numbers this far behind can no longer be compared; nothing waits for them.
void sweep_stale(u32 w) {
  auto stale = [w](u32 x) { return x != 0 && (u32)(w - x) > 8191; };
  for (int p = 0; p < 512; ++p) {
    if (stale(front.pg_w[p])) front.pg_w[p] = 0;
    if (stale(front.pg_r[p])) front.pg_r[p] = 0;
    if (stale(pg_u[p])) pg_u[p] = 0;
  }
  if (stale(front.rd_wmax)) front.rd_wmax = 0;
  if (stale(front.rd_last)) {
    front.rd_p0 = -1;
    front.rd_p1 = 0;
    front.rd_last = 0;
  }
}

}  // namespace

void gs_set_rasteriser(const GsRasteriser *r) { rasteriser = r; }

const GsRasteriser *gs_rasteriser(void) { return rasteriser; }

void gs_execute(const GsCommand *cmd) {
  if (rasteriser) rasteriser->execute(cmd);
}

bool pc_gs::seq_live(u32 x, u32 slot) { return x != 0 && x != slot + 1 && (u32)(slot - x) <= RING_LIMIT; }

GsCommand *pc_gs::cmd_alloc(void) {
  u32 w = front.ring_w.load(std::memory_order_relaxed);
  // Positions only grow: the last minimum seen holds until the ring looks
  // full, so the workers' lines are read then only, not on every command.
  if (w - ring_min > RING_LIMIT) {
    ring_min = min_consumed(w);
    if (w - ring_min > RING_LIMIT) {
      u64 t0 = gs_tsc();
      wake_workers();
      wait_until(WAIT_RING_SPACE, w - RING_LIMIT, [w] { return w - min_consumed(w) <= RING_LIMIT; });
      ring_min = min_consumed(w);
      pc_tsc_ringfull.fetch_add(gs_tsc() - t0, std::memory_order_relaxed);
    }
  }
  return &front.ring[w & GS_RING_MASK];
}

void pc_gs::clut_snapshot(GsCommand *c, u32 slot) {
  c->payload[0] = c->payload[1] = 0;
  if (front.nlanes < 2) return;
  // The lanes leave the previous load's snapshot at this load.
  if (last_snap >= 0) {
    snap_free_from[last_snap] = slot + 1;
    snap_pending[last_snap] = false;
  }
  last_snap = -1;
  const u32 s = next_snap % GS_PAL_SNAPS;
  if (snap_pending[s]) return;
  if ((s32)(ring_min - snap_free_from[s]) < 0) {
    ring_min = min_consumed(front.ring_w.load(std::memory_order_relaxed));
    if ((s32)(ring_min - snap_free_from[s]) < 0) return;  // a lane may still use it
  }
  ++next_snap;
  if (++clut_count == 0) clut_count = 1;
  c->payload[0] = clut_count;
  c->payload[1] = s;
  snap_pending[s] = true;
  last_snap = (int)s;
}

GsCommand *pc_gs::cmd_alloc_all_rows(s32 kind, s32 prim) {
  GsCommand *c = cmd_alloc();
  c->kind = kind;
  c->prim = prim;
  c->y0 = 0;
  c->y1 = 2047;
  c->once = 0;
  return c;
}

void pc_gs::cmd_submit(void) {
  // The release orders the record's contents before the new count; the
  // wake-up's fence orders the count before its look for sleepers.
  const u32 w = front.ring_w.load(std::memory_order_relaxed) + 1;
  front.ring_w.store(w, std::memory_order_release);
  // The next record's lines were last read by the workers: ask for them
  // now, while the next primitive is parsed (not on a nearly full ring,
  // where a lane may still be reading them).
  if (w - ring_min < RING_LIMIT - 64) {
    const char *next = reinterpret_cast<const char *>(&front.ring[w & GS_RING_MASK]);
    for (u32 o = 0; o < sizeof(GsCommand); o += 64) asm volatile("prefetchw %0" : : "m"(next[o]));
  }
  if (w - front.woke_w.load(std::memory_order_relaxed) >= 32) wake_workers();
  if ((w & 0xFFFFF) == 0) sweep_stale(w);
}

void pc_gs::wake_workers(void) {
  front.woke_w.store(front.ring_w.load(std::memory_order_relaxed), std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (sleepers.load(std::memory_order_seq_cst) > 0) gs_futex_wake_all(&front.ring_w);
  lanes_changed();
}

void pc_gs::lanes_changed(int n) {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (front.lane_sleepers.load(std::memory_order_relaxed) == 0) return;
  front.lane_epoch.fetch_add(1, std::memory_order_seq_cst);
  syscall(SYS_futex, reinterpret_cast<u32 *>(&front.lane_epoch), FUTEX_WAKE_PRIVATE, n, nullptr, nullptr, 0);
}

int gs_lanes_for(int workers) {
  if (workers <= 1) return workers < 0 ? 0 : workers;
  return 2 * workers < GS_MAX_LANES ? 2 * workers : GS_MAX_LANES;
}

void gs_flush_workers(void) {
  u64 t0 = gs_tsc();
  if (front.nworkers > 0) {
    wake_workers();
    u32 w = front.ring_w.load(std::memory_order_relaxed);
    wait_until(WAIT_FLUSH, w, [w] { return min_consumed(w) == w; });
  }
  front.arena_tail.store(front.arena_w.load(std::memory_order_relaxed), std::memory_order_relaxed);
  pc_tsc_flush.fetch_add(gs_tsc() - t0, std::memory_order_relaxed);
}

u32 pc_gs::dep_write(u32 a, int first, int last, u32 key, u32 slot) {
  u32 n = slot + 1;
  if (front.rd_p0 >= 0 && overlaps(first, last, front.rd_p0, front.rd_p1)) {
    a = newest(a, front.rd_last, slot);
    if (key) front.rd_wmax_ok = 0;
  }
  for (int p = first; p <= last; ++p) {
    a = newest(a, front.pg_r[p], slot);
    a = newest(a, pg_u[p], slot);
    if (key) {
      if (pg_key[p] != key) a = newest(a, front.pg_w[p], slot);
      front.pg_w[p] = n;
      pg_key[p] = key;
    } else {
      a = newest(a, front.pg_w[p], slot);
      pg_u[p] = n;
    }
  }
  return a;
}

u32 pc_gs::dep_read(int first, int last, u32 slot) {
  u32 n = slot + 1;
  u32 a = 0;
  for (int p = first; p <= last; ++p) {
    a = newest(a, front.pg_w[p], slot);
    if (front.pg_r[p] == 0 || (s32)(front.pg_r[p] - n) < 0) front.pg_r[p] = n;
  }
  return a;
}

u32 gs_layout_key(u32 fbw, u32 base_block, u32 psm) {
  u32 cls;
  switch (psm) {
    case PSMCT32:
    case PSMCT24:
    case PSMT8H:
    case PSMT4HL:
    case PSMT4HH: cls = 1; break;
    case PSMZ32:
    case PSMZ24: cls = 2; break;
    case PSMCT16: cls = 3; break;
    case PSMCT16S: cls = 4; break;
    case PSMZ16: cls = 5; break;
    case PSMZ16S: cls = 6; break;
    case PSMT8: cls = 7; break;
    default: cls = 8; break;
  }
  return fbw << 14 | base_block | cls << 20;
}

u32 gs_ring_wait(u32 p) {
  for (;;) {
    for (int i = 0; i < 200; ++i) {
      u32 w = front.ring_w.load(std::memory_order_acquire);
      if (w != p) return w;
      gs_pause();
    }
    sleepers.fetch_add(1, std::memory_order_seq_cst);
    if (front.ring_w.load(std::memory_order_seq_cst) == p) gs_futex_wait(&front.ring_w, p);
    sleepers.fetch_sub(1, std::memory_order_seq_cst);
    u32 w = front.ring_w.load(std::memory_order_acquire);
    if (w != p) return w;
  }
}

void pc_gs::lane_publish(int lane, u32 consumed) {
  std::atomic<u32> &pos = front.ring_r_pad[lane].pos;
  const u32 old = pos.load(std::memory_order_relaxed);
  pos.store(consumed, std::memory_order_release);
  wait_progress(WAITS_RING, old, consumed);  // its fence orders the store before the look below
  if (front.lane_parked.load(std::memory_order_relaxed)) lanes_changed();
}

void gs_ring_publish(int worker, u32 consumed) {
  worker_tls = worker;
  lane_publish(worker, consumed);
}

bool pc_gs::all_reached(u32 seq) {
  for (int i = 0; i < front.nlanes; ++i)
    if ((s32)(front.ring_r_pad[i].pos.load(std::memory_order_acquire) - seq) < 0) return false;
  return true;
}

void pc_gs::wait_all(u32 seq) {
  wait_until(worker_tls, seq, [seq] { return all_reached(seq); });
}

void gs_ring_reset(u32 start) {
  front.ring_w.store(start);
  ring_min = start;
  last_snap = -1;
  for (u32 i = 0; i < GS_PAL_SNAPS; ++i) {
    snap_free_from[i] = start;
    snap_pending[i] = false;
  }
  front.woke_w.store(start);
  for (auto &r : front.ring_r_pad) {
    r.pos.store(start);
    r.held.store(0);
    r.need_on.store(0);
  }
  front.lane_parked.store(0);
  // No meeting before the first command is numbered start - 1.
  front.meet_claim.store(start - 1);
  front.meet_done.store(start - 1);
  sleepers.store(0);
  for (int p = 0; p < 512; ++p) front.pg_w[p] = pg_key[p] = pg_u[p] = front.pg_r[p] = 0;
  front.rd_p0 = -1;
  front.rd_p1 = 0;
  front.rd_last = front.rd_wmax = 0;
  front.rd_wmax_ok = 0;
}

GsCommand *gs_cmd_alloc_for_tests(void) { return cmd_alloc(); }
void gs_cmd_submit_for_tests(void) { cmd_submit(); }
void gs_wake_workers_for_tests(void) { wake_workers(); }
u32 gs_dep_write_for_tests(u32 a, int first, int last, u32 key, u32 slot) {
  return dep_write(a, first, last, key, slot);
}
u32 gs_dep_read_for_tests(int first, int last, u32 slot) { return dep_read(first, last, slot); }
bool gs_seq_live_for_tests(u32 x, u32 slot) { return seq_live(x, slot); }
void gs_wait_all_for_tests(u32 seq) { wait_all(seq); }
u32 gs_ring_written_for_tests(void) { return front.ring_w.load(); }
GsCommand *gs_ring_for_tests(void) { return front.ring; }
u32 gs_ring_consumed_for_tests(int worker) { return front.ring_r_pad[worker].pos.load(); }
u32 gs_page_writer_for_tests(int page) { return front.pg_w[page]; }
void gs_clut_snapshot_for_tests(GsCommand *c, u32 slot) { clut_snapshot(c, slot); }
