#include "platform/gs/gif_queue.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/core/log.h"
#include "platform/core/thread.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/gs_trx.h"

GqEntry *gq;
std::atomic<u32> gq_w{0};
std::atomic<u32> gq_r{0};
std::atomic<u32> gq_sleeping{0};
int gif_threaded;

namespace {

constexpr int IDLE_SPINS = 3000;

// GIF tag fields.
inline u32 tag_nloop(u64 lo) { return (u32)lo & 0x7FFF; }
inline u32 tag_eop(u64 lo) { return (u32)(lo >> 15) & 1; }
inline bool tag_pre(u64 lo) { return (lo >> 46) & 1; }
inline u32 tag_prim(u64 lo) { return (u32)(lo >> 47) & 0x7FF; }
inline u32 tag_flg(u64 lo) { return (u32)(lo >> 58) & 3; }
inline u32 tag_nreg(u64 lo) {
  u32 n = (u32)(lo >> 60);
  return n ? n : 16;
}

enum : u32 { FLG_PACKED = 0, FLG_REGLIST = 1 };

// PACKED register descriptors with a form of their own.
enum : u32 {
  D_PRIM = 0x0,
  D_RGBAQ = 0x1,
  D_ST = 0x2,
  D_UV = 0x3,
  D_XYZF2 = 0x4,
  D_XYZ2 = 0x5,
  D_FOG = 0xA,
  D_AD = 0xE,
  D_NOP = 0xF,
};

int inside_packet_reports;

// Waits for `need` free entries; returns the write position.
u32 gq_reserve(u32 need) {
  u32 w = gq_w.load(std::memory_order_relaxed);
  if (gq_r.load(std::memory_order_acquire) - w + GQ_ENTRIES < need) {
    u64 t0 = gs_tsc();
    spins_tls = 0;
    while (gq_r.load(std::memory_order_acquire) - w + GQ_ENTRIES < need) gs_wait_step();
    pc_tsc_gqfull.fetch_add(gs_tsc() - t0, std::memory_order_relaxed);
  }
  return w;
}

// Publishes entries up to `end` and wakes a sleeping GIF thread.
void gq_publish(u32 end) {
  gq_w.exchange(end, std::memory_order_seq_cst);
  if (gq_sleeping.load(std::memory_order_seq_cst)) gs_futex_wake_all(&gq_w);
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
  u32 w = gq_reserve(n + 1);
  gq_header(w, kind, n);
  if (n) gq_copy_in(w + 1, payload, n);
  gq_publish(w + n + 1);
}

void wait_queue_empty(void) {
  spins_tls = 0;
  while (gq_r.load(std::memory_order_acquire) != gq_w.load(std::memory_order_acquire)) gs_wait_step();
}

void clear_paths(void) { memset(gs.gif, 0, sizeof gs.gif); }

// Parses the records in [r, end).
void consume(u32 r, u32 end) {
  while (r != end) {
    const GqEntry &h = gq[r & GQ_MASK];
    u32 kind = h.w[0];
    u32 n = h.w[2];
    u32 slot = (r + 1) & GQ_MASK;
    switch (kind) {
      case GQ_RESET: clear_paths(); break;
      case GQ_GL_SYNC: break;  // only the OpenGL renderer keeps its own copy
      case GQ_READOUT: {
        u64 v[4];
        memcpy(v, &gq[slot], 16);
        memcpy(v + 2, &gq[(slot + 1) & GQ_MASK], 16);
        gs_capture_now(v[0], v[1], v[2]);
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
    r += n + 1;
    gq_r.store(r, std::memory_order_release);
  }
}

void *gif_thread_main(void *) {
  for (;;) {
    u32 r = gq_r.load(std::memory_order_relaxed);
    u32 w = gq_w.load(std::memory_order_acquire);
    for (int i = 0; w == r; w = gq_w.load(std::memory_order_acquire)) {
      if (i == 0 && woke_w.load(std::memory_order_relaxed) != ring_w.load(std::memory_order_relaxed))
        wake_workers();
      if (++i <= IDLE_SPINS) {
        gs_pause();
        continue;
      }
      // The flag goes up before the last look at gq_w, so a producer either
      // sees it and wakes us or published before that look.
      gq_sleeping.exchange(1, std::memory_order_seq_cst);
      if (gq_w.load(std::memory_order_seq_cst) == w) gs_futex_wait(&gq_w, w);
      gq_sleeping.store(0, std::memory_order_seq_cst);
      i = 0;
    }
    consume(r, w);
  }
  return nullptr;
}

}  // namespace

int gif_thread_start(void) {
  if (gif_threaded) return 1;
  gq = (GqEntry *)aligned_alloc(64, (size_t)GQ_ENTRIES * sizeof(GqEntry));
  if (!gq) return 0;
  if (!pc_thread_start_detached(gif_thread_main, nullptr)) return 0;
  gif_threaded = 1;
  return 1;
}

void gq_put_data(int path, const void *data, u32 n) {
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
  gs_record_reset();
  if (gif_threaded)
    gq_put_control(GQ_RESET, nullptr, 0);
  else
    clear_paths();
}

void gif_queue_readout(u64 pmode, u64 dispfb, u64 display) {
  const u64 payload[4] = {pmode, dispfb, display, 0};
  gq_put_control(GQ_READOUT, payload, 2);
}

void gs_flush(void) {
  if (gif_threaded) wait_queue_empty();
  gs_flush_workers();
}

// The software renderer draws into gs_mem itself: nothing to bring back.
void gs_sync_local_mem(void) { gs_flush(); }

void rec_sync(void) { gs_sync_local_mem(); }

void gif_transfer_now(int path, const void *data, u32 n) {
  const u64 *q = (const u64 *)data;
  GsGifPath &st = gs.gif[path & 3];
  gs.cur_path = path;
  if (path == 3 && gs_trace_draws.load(std::memory_order_relaxed) > 0 && n > 0)
    pc_log("gif path3: %u qwords, state active %d nloop %u flg %d | first %016llx %016llx", n, (int)st.active,
           st.nloop, (int)st.flg, (unsigned long long)q[0], (unsigned long long)q[1]);
  u64 first_tag = 0;
  bool seen_tag = false;
  for (u32 i = 0; i < n;) {
    const u64 lo = q[i * 2], hi = q[i * 2 + 1];
    if (!st.active || st.nloop == 0) {
      st.nloop = tag_nloop(lo);
      st.eop = tag_eop(lo);
      st.flg = tag_flg(lo);
      st.nreg = tag_nreg(lo);
      st.reg = 0;
      st.regs = hi;
      st.active = st.nloop != 0;
      if (!seen_tag) {
        first_tag = lo;
        seen_tag = true;
      }
      if (tag_pre(lo)) gs_write_reg(GS_REG_PRIM, tag_prim(lo));
      ++i;
      continue;
    }
    if (st.flg == FLG_PACKED) {
      u32 d = (u32)(st.regs >> (st.reg * 4)) & 0xF;
      switch (d) {
        case D_PRIM: gs_write_reg(GS_REG_PRIM, lo); break;
        case D_RGBAQ:
          gs.cur_r = (u32)lo & 0xFF;
          gs.cur_g = (u32)(lo >> 32) & 0xFF;
          gs.cur_b = (u32)hi & 0xFF;
          gs.cur_a = (u32)(hi >> 32) & 0xFF;
          gs.cur_q = gs.st_q;
          break;
        case D_ST: {
          gs.cur_s = (u32)lo;
          gs.cur_t = (u32)(lo >> 32);
          u32 qb = (u32)hi;
          memcpy(&gs.st_q, &qb, 4);
          break;
        }
        case D_UV:
          gs.cur_u = (u32)lo & 0x3FFF;
          gs.cur_v = (u32)(lo >> 32) & 0x3FFF;
          break;
        case D_XYZF2:
          vertex_kick((u32)lo & 0xFFFF, (u32)(lo >> 32) & 0xFFFF, (u32)(hi >> 4) & 0xFFFFFF,
                      (u32)(hi >> 36) & 0xFF, !((hi >> 47) & 1));
          break;
        case D_XYZ2:
          vertex_kick((u32)lo & 0xFFFF, (u32)(lo >> 32) & 0xFFFF, (u32)hi, gs.cur_f, !((hi >> 47) & 1));
          break;
        case D_FOG: gs.cur_f = (u32)(hi >> 36) & 0xFF; break;
        case D_AD: gs_write_reg((u32)hi & 0xFF, lo); break;
        case D_NOP: break;
        default: gs_write_reg(d, lo); break;
      }
      if (++st.reg == st.nreg) {
        st.reg = 0;
        if (--st.nloop == 0) st.active = 0;
      }
      ++i;
    } else if (st.flg == FLG_REGLIST) {
      const u64 half[2] = {lo, hi};
      for (int h = 0; h < 2 && st.nloop; ++h) {
        u32 d = (u32)(st.regs >> (st.reg * 4)) & 0xF;
        if (d != D_AD && d != D_NOP) gs_write_reg(d, half[h]);
        if (++st.reg == st.nreg) {
          st.reg = 0;
          --st.nloop;
        }
      }
      if (st.nloop == 0) st.active = 0;
      ++i;
    } else {
      u32 c = n - i < st.nloop ? n - i : st.nloop;
      trx_data(&q[i * 2], c * 16);
      st.nloop -= c;
      if (st.nloop == 0) st.active = 0;
      i += c;
    }
  }
  if (path == 3 && pc_trace && st.active && st.flg < 2 && inside_packet_reports < 8) {
    ++inside_packet_reports;
    pc_log("gif path3: transfer of %u qwords ends inside a packet (nloop %u left, flg %d, first tag %016llx)", n,
           st.nloop, (int)st.flg, (unsigned long long)first_tag);
  }
}
