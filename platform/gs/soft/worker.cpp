// The rasteriser workers: each runs one lane at a time, reading every
// command of the ring in order and doing the lane's share of it (its bands
// of a draw, its palette's loads); upload pieces are written once, by the
// first lane to reach them; at barriers and self-feedback draws every lane
// meets.
// Inlined: the SSE2 form, which the 32-bit library is not built with.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <pthread.h>

#include <cstdio>
#include <cstring>

#include "platform/core/stats.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_prim.h"
#include "platform/gs/soft/pipeline.h"
#include "platform/gs/gs_picture.h"
#include "platform/gs/soft/soft.h"

using namespace pc_gs;

thread_local int soft_band_id = 0;
thread_local int soft_band_count = 1;
thread_local int soft_own_mode = 0;
thread_local int soft_fbk_on = 0;
thread_local const GsDrawState *soft_dsp = nullptr;


int soft_fbk_mode;
int soft_fbk_x0, soft_fbk_x1, soft_fbk_y0, soft_fbk_y1;
alignas(64) u8 gs_snap[GS_MEM_BYTES];

namespace {

// Source columns (rows) of each destination column (row) of the
// self-feedback sprite being analysed.
s32 xa[2048], xb[2048], ya[2048], yb[2048];

enum { FBK_BANDED = 0, FBK_COLUMNS = 1, FBK_SERIAL = 2 };

// A texel coordinate of the sprite at destination column (or row) k.
f32 sprite_coord(const GsVertex *p, const GsVertex *q, int k, bool fst, bool rows, u32 size) {
  const f32 a = rows ? p->y : p->x, b = rows ? q->y : q->x;
  const f32 w = a == b ? 0.0f : ((f32)k - a) / (b - a);
  if (fst) return rows ? p->v + (q->v - p->v) * w : p->u + (q->u - p->u) * w;
  const f32 div = q->q == 0.0f ? 1e-30f : q->q;
  const f32 s0 = rows ? p->t : p->s, s1 = rows ? q->t : q->s;
  return ((s0 + (s1 - s0) * w) / div) * (f32)size;
}

}  // namespace

// Can a self-feedback draw be drawn by bands or by column groups at the same
// time, reading not-yet-drawn texels from a snapshot, or must it run alone?
int soft_fbk_analyse(const GsCommand *c) {
  const GsDrawState &d = c->state;
  if (c->prim != 6 || d.tbp0 != d.fbp || d.tbw != d.fbw || d.tpsm > 1 || d.fpsm > 1 || cmd_payload64(c, 0) != 0)
    return FBK_SERIAL;
  const GsVertex *p = &c->v[0], *q = &c->v[1];
  s32 x0, x1, y0, y1;
  const bool any = soft_sprite_box(d, p, q, x0, x1, y0, y1);
  soft_fbk_x0 = x0;
  soft_fbk_x1 = x1;
  soft_fbk_y0 = y0;
  soft_fbk_y1 = y1;
  if (!any) return FBK_BANDED;  // nothing is drawn
  if (x1 > 2047 || y1 > 2047 || x0 < 0 || y0 < 0) return FBK_SERIAL;
  const bool fst = d.fst, filter = d.mmag == 1;
  for (s32 x = x0; x <= x1; ++x)
    soft_fbk_cols(d.tw, d.wms, d.minu, sprite_coord(p, q, x, fst, false, d.tw), d.maxu, filter, &xa[x], &xb[x]);
  for (s32 y = y0; y <= y1; ++y)
    soft_fbk_cols(d.th, d.wmt, d.minv, sprite_coord(p, q, y, fst, true, d.th), d.maxv, filter, &ya[y], &yb[y]);
  bool earlier = false, at_or_above = false, earlier_cross = false;
  for (s32 y = y0; y <= y1; ++y) {
    for (s32 r : {ya[y], yb[y]}) {
      if (r < y0 || r > y1) continue;
      if (r < y) {
        earlier = at_or_above = true;
        if ((r >> front.band_sh) != (y >> front.band_sh)) earlier_cross = true;
      } else if (r == y) {
        at_or_above = true;
      }
    }
  }
  int mode = FBK_BANDED;
  if (earlier_cross) {
    mode = FBK_COLUMNS;
    for (s32 x = x0; x <= x1 && mode == FBK_COLUMNS; ++x) {
      for (s32 col : {xa[x], xb[x]}) {
        if (col < x0 || col > x1 || (col >> 3) == (x >> 3)) continue;
        if ((col < x && at_or_above) || (col > x && earlier)) mode = FBK_SERIAL;
      }
    }
  }
  if (mode != FBK_SERIAL) {
    // The frame's pages of the rows drawn, as they are before the draw (a
    // width of 0 lays out one page per row, as the pipeline addresses it).
    const u32 base = d.fbp / 32, fbw = d.fbw ? d.fbw : 1;
    u32 first = base + (u32)(y0 >> 5) * fbw, end = base + (u32)((y1 >> 5) + 1) * fbw;
    if (end > GS_PAGES) end = GS_PAGES;
    if (first < end) memcpy(gs_snap + first * GS_PAGE_BYTES, gs_mem + first * GS_PAGE_BYTES, (end - first) * GS_PAGE_BYTES);
  }
  return mode;
}

namespace {

// A lane runs this many commands before its worker looks whether another
// lane has fallen further behind, by more than LANE_SLACK commands.
constexpr u32 LANE_CHUNK = 256;
constexpr u32 LANE_SLACK = 512;
constexpr int IDLE_LOOKS = 8;  // of 32 pauses each, before a sleep

GsPalette lane_pal[GS_MAX_LANES];

// Every lane runs every palette load and ends with the same palette (the
// loads come in the same order, and a later writer of the palette's pages
// waits for every lane to pass the load): the first lane to reach a load
// makes its palette once in the snapshot the producer chose, the others use
// that. `building` and `ready` hold the load's number.
struct PalSnap {
  alignas(64) std::atomic<u32> building{0};
  std::atomic<u32> ready{0};
  GsPalette pal;
};
PalSnap pal_snaps[GS_PAL_SNAPS];
u32 lane_snap[GS_MAX_LANES];  // 1 + the snapshot a lane uses, 0: its own palette

inline GsPalette &lane_palette(int l) { return lane_snap[l] ? pal_snaps[lane_snap[l] - 1].pal : lane_pal[l]; }

// A palette load for lane l.
void run_clut(const GsCommand *c, int l) {
  const u32 number = c->payload[0];
  if (number == 0) {  // no snapshot: the lane loads its own
    if (lane_snap[l]) lane_pal[l] = pal_snaps[lane_snap[l] - 1].pal;
    lane_snap[l] = 0;
    soft_pal = &lane_pal[l];
    soft_execute(c);
    return;
  }
  PalSnap &sn = pal_snaps[c->payload[1] % GS_PAL_SNAPS];
  if (sn.ready.load(std::memory_order_acquire) != number) {
    u32 was = sn.building.load(std::memory_order_relaxed);
    if (was != number && sn.building.compare_exchange_strong(was, number, std::memory_order_acq_rel)) {
      sn.pal = lane_palette(l);
      soft_pal = &sn.pal;
      soft_execute(c);
      sn.ready.store(number, std::memory_order_release);
    } else {
      const timespec nap = {0, 20000};
      for (int i = 0; sn.ready.load(std::memory_order_acquire) != number; ++i) {
        if (i < WAIT_SPINS)
          gs_pause();
        else
          nanosleep(&nap, nullptr);
      }
    }
  }
  lane_snap[l] = 1 + c->payload[1] % GS_PAL_SNAPS;
  soft_pal = &sn.pal;
}

inline GsRingPos &lane(int l) { return front.ring_r_pad[l]; }

// Whether one of the running lane's bands lies in rows y0..y1.
bool draw_is_mine(const GsCommand *c) {
  if (c->y1 < c->y0) return false;
  const s32 b0 = c->y0 >> front.band_sh, b1 = c->y1 >> front.band_sh;
  return b1 - b0 + 1 >= soft_band_count || b0 + soft_bands_to_own(b0) <= b1;
}

// Whether lane l is free, has commands up to w and no wait left.
bool lane_ready(int l, u32 w, u32 *behind) {
  GsRingPos &s = lane(l);
  if (s.held.load(std::memory_order_relaxed)) return false;
  *behind = w - s.pos.load(std::memory_order_acquire);
  if (*behind == 0) return false;
  return !s.need_on.load(std::memory_order_acquire) || all_reached(s.need.load(std::memory_order_relaxed));
}

// Takes the ready lane furthest behind (on a tie: `last`, then one of the
// worker's own share, l % workers == id); -1 when none is.
int pick_lane(int id, int last) {
  const u32 w = front.ring_w.load(std::memory_order_acquire);
  const int n = front.nlanes, workers = front.nworkers;
  for (int tries = 0; tries < 4; ++tries) {
    int best = -1, best_rank = 0;
    u32 best_behind = 0, behind;
    for (int l = 0; l < n; ++l) {
      if (!lane_ready(l, w, &behind)) continue;
      const int rank = l == last ? 2 : l % workers == id ? 1 : 0;
      if (best < 0 || behind > best_behind || (behind == best_behind && rank > best_rank)) {
        best = l;
        best_behind = behind;
        best_rank = rank;
      }
    }
    if (best < 0) return -1;
    if (!lane(best).held.exchange(1, std::memory_order_acquire)) return best;
  }
  return -1;
}

// Waits (spinning, then sleeping) until a lane can be taken, and takes it.
int take_lane(int id, int last) {
  for (int i = 0;; ++i) {
    int l = pick_lane(id, last);
    if (l >= 0) {
      lanes_changed();  // the next sleeper looks for another
      return l;
    }
    if (i < IDLE_LOOKS) {
      // Between looks at the lanes only the ring's count is watched: a look
      // reads every lane's line, which the running lanes keep writing.
      const u32 w = front.ring_w.load(std::memory_order_relaxed);
      for (int k = 0; k < 32 && front.ring_w.load(std::memory_order_relaxed) == w; ++k) gs_pause();
      continue;
    }
    // Counted before the last look, so whoever readies a lane after that
    // look sees the sleeper and bumps the epoch.
    front.lane_sleepers.fetch_add(1, std::memory_order_seq_cst);
    const u32 e = front.lane_epoch.load(std::memory_order_seq_cst);
    l = pick_lane(id, last);
    if (l < 0) gs_futex_wait(&front.lane_epoch, e);
    front.lane_sleepers.fetch_sub(1, std::memory_order_seq_cst);
    if (l >= 0) {
      lanes_changed();
      return l;
    }
    i = 0;
  }
}

// Whether a lane `behind` commands behind should go on rather than make way
// for a ready lane further behind.
bool keep_lane(u32 behind) {
  const u32 w = front.ring_w.load(std::memory_order_acquire);
  u32 other;
  for (int l = 0; l < front.nlanes; ++l)
    if (lane_ready(l, w, &other) && other > behind + LANE_SLACK) return false;
  return true;
}

enum Step { NEXT, PARK };

// Makes lane s wait, before its next command, until every lane has
// reached seq.
void set_need(GsRingPos &s, u32 seq) {
  s.need.store(seq, std::memory_order_relaxed);
  s.need_on.store(1, std::memory_order_release);
  front.lane_parked.fetch_add(1, std::memory_order_seq_cst);
}

// Puts the lane aside at command p until every lane has reached seq.
Step park(GsRingPos &s, int l, u32 p, u32 seq, int id) {
  set_need(s, seq);
  lane_publish(l, p);
  gs_wstat[id].dep_waits++;
  return PARK;
}

// A meeting at command p once every lane is there: the first worker to
// claim it runs `claimed`, the others wait for it to finish.
template <class Run>
void meet(u32 p, int id, Run claimed) {
  if (front.meet_done.load(std::memory_order_acquire) == p + 1) return;
  u32 cl = front.meet_claim.load(std::memory_order_relaxed);
  if (cl != p + 1 && front.meet_claim.compare_exchange_strong(cl, p + 1, std::memory_order_acq_rel)) {
    claimed();
    front.meet_done.store(p + 1, std::memory_order_release);
    wait_progress(WAITS_RING, p, p + 1);
    return;
  }
  const u64 t0 = gs_tsc();
  wait_until(id, p + 1, [p] { return front.meet_done.load(std::memory_order_acquire) == p + 1; });
  gs_wstat[id].barrier += gs_tsc() - t0;
}

// Upload pieces: the first lane to reach one writes it, the others wait if
// it is being written. Its wait_seq made every earlier reader of its pages
// finish first, so a lane still behind it cannot read the new data early.
void run_once(const GsCommand *c) {
  std::atomic_ref<u32> once(c->once);
  u32 st = once.load(std::memory_order_acquire);
  if (st == 0 && once.compare_exchange_strong(st, 1, std::memory_order_acq_rel)) {
    soft_execute(c);
    once.store(2, std::memory_order_release);
    return;
  }
  const timespec nap = {0, 20000};
  for (int i = 0; once.load(std::memory_order_acquire) != 2; ++i) {
    if (i < WAIT_SPINS)
      gs_pause();
    else
      nanosleep(&nap, nullptr);
  }
}

// Runs command p of lane l; PARK when the lane must wait for the others.
Step run_step(GsRingPos &s, int l, u32 p, int id) {
  const GsCommand *c = &front.ring[p & GS_RING_MASK];
  switch (c->kind) {
    case GS_CMD_DRAW:
      if (!draw_is_mine(c)) return NEXT;
      if (c->wait_seq && !all_reached(c->wait_seq)) return park(s, l, p, c->wait_seq, id);
      soft_execute(c);
      return NEXT;
    case GS_CMD_UPLOAD_BARRIER:
    case GS_CMD_COPY:
      lane_publish(l, p);
      if (!all_reached(p)) return park(s, l, p, p, id);
      meet(p, id, [c] { soft_execute(c); });
      return NEXT;
    case GS_CMD_DRAW_FEEDBACK: {
      const u64 t0 = gs_tsc();
      lane_publish(l, p);
      if (!all_reached(p)) return park(s, l, p, p, id);
      meet(p, id, [c] {
        soft_fbk_mode = soft_fbk_analyse(c);
        if (soft_fbk_mode == FBK_SERIAL) {
          soft_own_mode = 2;
          soft_execute(c);
          soft_own_mode = 0;
        }
      });
      const int mode = soft_fbk_mode;
      if (mode != FBK_SERIAL) {
        soft_own_mode = mode;
        soft_fbk_on = 1;
        soft_execute(c);
        soft_own_mode = 0;
        soft_fbk_on = 0;
        // Column groups cross the bands: every lane finishes the draw
        // before any goes on.
        if (mode == FBK_COLUMNS) set_need(s, p + 1);
      }
      gs_wstat[id].feedback += gs_tsc() - t0;
      return NEXT;
    }
    case GS_CMD_UPLOAD:
      if (c->wait_seq && !all_reached(c->wait_seq)) return park(s, l, p, c->wait_seq, id);
      run_once(c);
      return NEXT;
    case GS_CMD_CLUT:
      if (c->wait_seq && !all_reached(c->wait_seq)) return park(s, l, p, c->wait_seq, id);
      run_clut(c, l);
      return NEXT;
    default:  // read-outs, anything else
      if (c->wait_seq && !all_reached(c->wait_seq)) return park(s, l, p, c->wait_seq, id);
      soft_execute(c);
      return NEXT;
  }
}

// Runs lane l until it has caught up with the ring, must wait, or makes way
// for a lane further behind (then true: it has commands left); publishes
// its position.
bool run_lane(int l, int id) {
  GsRingPos &s = lane(l);
  soft_band_id = l;
  soft_band_count = front.nlanes;
  soft_pal = &lane_palette(l);
  u32 p = s.pos.load(std::memory_order_relaxed);
  u32 r = front.ring_w.load(std::memory_order_acquire);
  for (u32 ran = 0;; ++ran) {
    if (p == r) {
      r = front.ring_w.load(std::memory_order_acquire);
      if (p == r) break;
    }
    if (ran >= LANE_CHUNK) {
      if (!keep_lane(r - p)) {
        lane_publish(l, p);
        return true;
      }
      ran = 0;
    }
    if (s.need_on.load(std::memory_order_relaxed)) {
      if (!all_reached(s.need.load(std::memory_order_relaxed))) break;
      s.need_on.store(0, std::memory_order_relaxed);
      front.lane_parked.fetch_sub(1, std::memory_order_relaxed);
    }
    if (run_step(s, l, p, id) == PARK) return false;
    ++p;
    if ((p & 31) == 0) lane_publish(l, p);
  }
  lane_publish(l, p);
  return false;
}

}  // namespace

void soft_fbk_cols(u32 size, u32 wrap, u32 rmin, f32 coord, u32 rmax, int filter, int *first, int *second) {
  coord = soft_coord_limit(coord);
  if (!filter) {
    *first = soft_tex_wrap(soft_floor(coord), wrap, size, rmin, rmax);
    *second = -1;
    return;
  }
  const f32 h = coord - 0.5f;
  const s32 i = soft_floor(h);
  *first = soft_tex_wrap(i, wrap, size, rmin, rmax);
  const s32 frac = (s32)((h - (f32)i) * 256.0f);
  *second = frac ? soft_tex_wrap(i + 1, wrap, size, rmin, rmax) : -1;
}

void soft_draw_point(const GsVertex *v) {
  const GsDrawState *d = soft_dsp;
  s32 x, y;
  gs_point_pixel(v, &x, &y);
  if (soft_own_mode == 0 && (y < 0 || !soft_own_row(y))) return;
  Pipe P;
  soft_pipe_setup(&P, d);
  TexPos tp;
  const TexPos *t = nullptr;
  if (d->tme) {
    if (d->fst)
      soft_tex_pos_uv(P, v->u, v->v, &tp);
    else
      soft_tex_pos_stq(P, v->s, v->t, v->q, &tp);
    t = &tp;
  }
  soft_shade(P, x, y, (s32)v->r, (s32)v->g, (s32)v->b, (s32)v->a, (s32)v->fog, v->z, t);
}

void soft_execute(const GsCommand *c) {
  switch (c->kind) {
    case GS_CMD_CLUT:
      soft_dsp = &c->state;
      soft_clut_load(c->tex0);
      return;
    case GS_CMD_UPLOAD_BARRIER:
    case GS_CMD_UPLOAD: {
      GsTrxCursor cur = c->cursor;
      const u8 *data = front.arena ? front.arena + (cmd_payload64(c, 0) & ((1ull << 26) - 1)) : nullptr;
      if (data) gs_trx_write(&cur, data, c->payload[2], soft_band_count > 1);
      if (c->kind == GS_CMD_UPLOAD_BARRIER && cmd_payload64(c, 2)) {
        // The picture's hash from the data just written, not read back.
        const bool hashed = data && gs_picture_hashable(c->cursor, c->payload[2]);
        const u64 h = hashed ? XXH3_64bits(data, c->payload[2]) : 0;
        gs_picture_finish(c->cursor, hashed ? &h : nullptr);
      }
      return;
    }
    case GS_CMD_COPY:
      gs_local_copy(cmd_payload64(c, 0), cmd_payload64(c, 1), cmd_payload64(c, 2), soft_band_count > 1);
      return;
    case GS_CMD_READOUT: soft_readout_rows(c); return;
    default: break;
  }
  soft_dsp = &c->state;
  switch (c->prim) {
    case 0: soft_draw_point(&c->v[0]); break;
    case 1: soft_draw_line(&c->v[0], &c->v[1]); break;
    case 3: soft_draw_triangle(&c->v[0], &c->v[1], &c->v[2]); break;
    case 6: soft_draw_sprite(&c->v[0], &c->v[1]); break;
    default: break;
  }
}

void *soft_worker_main(void *arg) {
  const int id = (int)(intptr_t)arg;
  char name[16];
  snprintf(name, sizeof name, "gs worker %d", id);
  pthread_setname_np(pthread_self(), name);
  worker_tls = id;  // its wait slot
  int last = id;
  for (;;) {
    const u64 t0 = gs_tsc();
    const int l = take_lane(id, last);
    gs_wstat[id].idle += gs_tsc() - t0;
    last = l;
    const bool left = run_lane(l, id);
    lane(l).held.store(0, std::memory_order_release);
    if (left) lanes_changed();  // another worker may take it up
  }
  return nullptr;
}

void gs_soft_init(void) {
  static const GsRasteriser soft = {soft_execute, soft_worker_main};
  gs_set_rasteriser(&soft);
}
