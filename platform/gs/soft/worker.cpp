// The rasteriser workers: every worker reads every command of the ring in
// order and does its share of it (its bands of a draw, the whole of a
// palette load or upload piece); barriers and self-feedback draws meet.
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


std::atomic<u32> soft_fbk_seq{0};
int soft_fbk_mode;
int soft_fbk_x0, soft_fbk_x1, soft_fbk_y0, soft_fbk_y1;
alignas(64) u8 gs_snap[GS_MEM_BYTES];

namespace {

// Source columns (rows) of each destination column (row) of the
// self-feedback sprite being analysed.
s32 xa[2048], xb[2048], ya[2048], yb[2048];

enum { FBK_BANDED = 0, FBK_COLUMNS = 1, FBK_SERIAL = 2 };

inline u32 pos_of(int w) { return front.ring_r_pad[w].pos.load(std::memory_order_acquire); }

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

// Waits for the command wait_seq names, when some worker has not reached it.
void dep_wait(const GsCommand *c, int id, u32 p) {
  const u32 seq = c->wait_seq;
  if (!seq) return;
  bool behind = false;
  for (int i = 0; i < front.nworkers && !behind; ++i) behind = (s32)(pos_of(i) - seq) < 0;
  if (!behind) return;
  gs_ring_publish(id, p);
  const u64 t0 = gs_tsc();
  wait_all(seq);
  gs_wstat[id].dep_wait += gs_tsc() - t0;
  gs_wstat[id].dep_waits++;
}

// Whether one of this worker's bands lies in rows y0..y1.
bool draw_is_mine(const GsCommand *c) {
  if (c->y1 < c->y0) return false;
  const s32 b0 = c->y0 >> front.band_sh, b1 = c->y1 >> front.band_sh;
  return b1 - b0 + 1 >= soft_band_count || b0 + soft_bands_to_own(b0) <= b1;
}

void barrier(const GsCommand *c, int id, u32 p) {
  gs_ring_publish(id, p);
  const u64 t0 = gs_tsc();
  if (id == 0) {
    wait_until(0, p, [p] { return all_reached(p); });
    soft_execute(c);
    gs_ring_publish(0, p + 1);
  } else {
    wait_until(id, p + 1, [p] { return (s32)(pos_of(0) - p) > 0; });
  }
  gs_wstat[id].barrier += gs_tsc() - t0;
}

void feedback(const GsCommand *c, int id, u32 p) {
  const u64 t0 = gs_tsc();
  gs_ring_publish(id, p);
  wait_all(p);
  int mode;
  if (id == 0) {
    mode = soft_fbk_analyse(c);
    soft_fbk_mode = mode;
    soft_fbk_seq.store(p + 1, std::memory_order_release);
    wait_progress(WAITS_RING, p, p + 1);
  } else {
    wait_until(id, p + 1, [p] { return soft_fbk_seq.load(std::memory_order_acquire) == p + 1; });
    mode = soft_fbk_mode;
  }
  if (mode == FBK_SERIAL) {
    if (id == 0) {
      soft_own_mode = 2;
      soft_execute(c);
      soft_own_mode = 0;
    }
    gs_ring_publish(id, p + 1);
    wait_all(p + 1);
  } else {
    soft_own_mode = mode;
    soft_fbk_on = 1;
    soft_execute(c);
    soft_own_mode = 0;
    soft_fbk_on = 0;
    if (mode == FBK_COLUMNS) {
      gs_ring_publish(id, p + 1);
      wait_all(p + 1);
    }
  }
  gs_wstat[id].feedback += gs_tsc() - t0;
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
      if (front.arena)
        gs_trx_write(&cur, front.arena + (cmd_payload64(c, 0) & ((1ull << 26) - 1)), c->payload[2],
                     soft_band_count > 1);
      if (c->kind == GS_CMD_UPLOAD_BARRIER && cmd_payload64(c, 2)) gs_picture_finish(c->cursor);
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
  soft_band_id = id;
  soft_band_count = front.nworkers > 0 ? front.nworkers : 1;
  u32 p = front.ring_r_pad[id].pos.load(std::memory_order_relaxed);
  for (;;) {
    u32 r = front.ring_w.load(std::memory_order_acquire);
    if (r == p) {
      const u64 t0 = gs_tsc();
      r = gs_ring_wait(p);
      gs_wstat[id].idle += gs_tsc() - t0;
    }
    while (p != r) {
      const GsCommand *c = &front.ring[p & GS_RING_MASK];
      switch (c->kind) {
        case GS_CMD_DRAW:
          if (draw_is_mine(c)) {
            dep_wait(c, id, p);
            soft_execute(c);
          }
          break;
        case GS_CMD_UPLOAD_BARRIER:
        case GS_CMD_COPY: barrier(c, id, p); break;
        case GS_CMD_DRAW_FEEDBACK: feedback(c, id, p); break;
        default:  // palette loads, upload pieces, read-outs, anything else
          dep_wait(c, id, p);
          soft_execute(c);
          break;
      }
      ++p;
      if ((p & 31) == 0 || p == r) {
        gs_ring_publish(id, p);
        if (p == r) r = front.ring_w.load(std::memory_order_acquire);
      }
    }
  }
  return nullptr;
}

void gs_soft_init(void) {
  static const GsRasteriser soft = {soft_execute, soft_worker_main};
  gs_set_rasteriser(&soft);
}
