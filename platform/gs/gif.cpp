/*
 * Carries GIF packets from their senders to the GS registers, the vertex kick and the image
 * transfer code. An XGKICK is first gathered into one linear packet, then joins other transfers at
 * gif_transfer, which shows it to the tap and hands it to the sink, the queue or the parser. The
 * parser keeps its position per path in front.gs.gif, so a packet may span calls.
 */
#include "platform/gs/gif.h"

#include <atomic>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/gs/gif_queue.h"
#include "platform/console/gif_tag.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/gs_trx.h"

using namespace pc_gs;

namespace {

std::atomic<gif_tap_fn> tap{nullptr};
std::atomic<gif_tap_fn> sink{nullptr};

// The low doubleword of a GIF tag held in VU1 memory.
inline u64 tag_lo(const pc_qword &q) { return (u64)q.w[0] | (u64)q.w[1] << 32; }

// Shared by successive kicks and filled before gif_transfer takes the feed lock, so two kicks must
// not overlap.
alignas(16) pc_qword pkt[GIF_KICK_QWORDS + 1];
int no_eop_reports;
int inside_packet_reports;
void (*fault_hook)(const char *reason);

}  // namespace

void gif_set_tap(gif_tap_fn fn) { tap.store(fn); }

void gif_set_sink(gif_tap_fn fn) { sink.store(fn); }

void gif_set_fault_hook(void (*fn)(const char *reason)) { fault_hook = fn; }

extern "C" void gif_transfer(int path, const void *data, u32 n) {
  // Held to the end so that the tap, the sink and the queue get transfers in the same order, and
  // gq_put_data has one producer at a time.
  FeedLock feeding;
  if (gif_tap_fn t = tap.load()) t(path, data, n);
  if (gif_tap_fn s = sink.load(std::memory_order_relaxed)) {
    s(path, data, n);
    return;
  }
  // Tested this late, so the tap and the sink also see empty transfers.
  if (n == 0) return;
  if (gif_threaded)
    gq_put_data(path, data, n);
  else
    gif_transfer_now(path, data, n);
}

extern "C" void gif_xgkick(const pc_qword *mem, u32 addr) {
  u32 total = 0;
  u32 at = addr % GIF_KICK_QWORDS;
  for (;;) {
    const pc_qword &tag = mem[at];
    u32 len = 1 + gif_tag_data_qwords(tag_lo(tag));
    // Checked before the copy, which keeps pkt in bounds and ends a chain of tags that never sets
    // EOP. The tags gathered before the failing one are still sent.
    if (total + len > GIF_KICK_QWORDS) {
      if (no_eop_reports < 5) {
        ++no_eop_reports;
        pc_log("XGKICK at %u: no EOP within the 16 KiB VU1 memory, stopped", addr);
      }
      if (fault_hook) fault_hook("XGKICK without EOP");
      break;
    }
    // Both the copy and the next tag wrap: with at 1020 and len 10, quadwords 1020-1023 and 0-5
    // are copied and the next tag is at 6.
    for (u32 i = 0; i < len; ++i) pkt[total + i] = mem[(at + i) % GIF_KICK_QWORDS];
    total += len;
    at = (at + len) % GIF_KICK_QWORDS;
    if (gif_tag_eop(tag_lo(tag))) break;
  }
  if (total) gif_transfer(1, pkt, total);
}

void gif_transfer_now(int path, const void *data, u32 n) {
  const u64 *q = (const u64 *)data;
  GsGifPath &st = front.gs.gif[path & 3];
  front.gs.cur_path = path;
  if (path == 3 && gs_trace_draws.load(std::memory_order_relaxed) > 0 && n > 0)
    pc_log("gif path3: %u qwords, state active %d nloop %u flg %d | first %016llx %016llx", n, (int)st.active,
           st.nloop, (int)st.flg, (unsigned long long)q[0], (unsigned long long)q[1]);
  u64 first_tag = 0;
  bool seen_tag = false;
  for (u32 i = 0; i < n;) {
    const u64 lo = q[i * 2], hi = q[i * 2 + 1];
    // A tag with nloop 0 leaves the path inactive, so the next quadword is read as a tag again.
    if (!st.active || st.nloop == 0) {
      st.nloop = gif_tag_nloop(lo);
      st.eop = gif_tag_eop(lo);
      st.flg = gif_tag_flg(lo);
      st.nreg = gif_tag_nreg(lo);
      st.reg = 0;
      st.regs = hi;
      st.active = st.nloop != 0;
      if (!seen_tag) {
        first_tag = lo;
        seen_tag = true;
      }
      if (gif_tag_pre(lo)) gs_write_reg(GS_REG_PRIM, gif_tag_prim(lo));
      ++i;
      continue;
    }
    if (st.flg == GIF_FLG_PACKED) {
      u32 d = gif_tag_reg(st.regs, st.reg);
      switch (d) {
        case GIF_REG_PRIM: gs_write_reg(GS_REG_PRIM, lo); break;
        case GIF_REG_RGBAQ:
          front.gs.cur_r = (u32)lo & 0xFF;
          front.gs.cur_g = (u32)(lo >> 32) & 0xFF;
          front.gs.cur_b = (u32)hi & 0xFF;
          front.gs.cur_a = (u32)(hi >> 32) & 0xFF;
          // Q comes from the latest ST, so a packet has to send ST before the RGBAQ it belongs to.
          front.gs.cur_q = front.gs.st_q;
          break;
        case GIF_REG_ST: {
          front.gs.cur_s = (u32)lo;
          front.gs.cur_t = (u32)(lo >> 32);
          u32 qb = (u32)hi;
          memcpy(&front.gs.st_q, &qb, 4);
          break;
        }
        case GIF_REG_UV:
          front.gs.cur_u = (u32)lo & 0x3FFF;
          front.gs.cur_v = (u32)(lo >> 32) & 0x3FFF;
          break;
        case GIF_REG_XYZF2:
          // Z is 24 bits from bit 4 and fog 8 bits from bit 36 of the high half; a set bit 47
          // makes the last argument false.
          vertex_kick((u32)lo & 0xFFFF, (u32)(lo >> 32) & 0xFFFF, (u32)(hi >> 4) & 0xFFFFFF,
                      (u32)(hi >> 36) & 0xFF, !((hi >> 47) & 1));
          break;
        case GIF_REG_XYZ2:
          vertex_kick((u32)lo & 0xFFFF, (u32)(lo >> 32) & 0xFFFF, (u32)hi, front.gs.cur_f, !((hi >> 47) & 1));
          break;
        case GIF_REG_FOG: front.gs.cur_f = (u32)(hi >> 36) & 0xFF; break;
        case GIF_REG_AD: gs_write_reg(gs_ad_reg(hi), lo); break;
        case GIF_REG_NOP: break;
        default: gs_write_reg(d, lo); break;
      }
      // One loop is a pass over nreg descriptors: nreg 3 and nloop 2 take six quadwords.
      if (++st.reg == st.nreg) {
        st.reg = 0;
        if (--st.nloop == 0) st.active = 0;
      }
      ++i;
    } else if (st.flg == GIF_FLG_REGLIST) {
      const u64 half[2] = {lo, hi};
      // Testing nloop here drops the padding half of an odd count: nreg 3 and nloop 1 use both
      // halves of the first quadword and the low half of the second.
      for (int h = 0; h < 2 && st.nloop; ++h) {
        u32 d = gif_tag_reg(st.regs, st.reg);
        if (d != GIF_REG_AD && d != GIF_REG_NOP) gs_write_reg(d, half[h]);
        if (++st.reg == st.nreg) {
          st.reg = 0;
          --st.nloop;
        }
      }
      if (st.nloop == 0) st.active = 0;
      ++i;
    } else {
      // Image data counts nloop in quadwords: with 10 left here and nloop 25, 10 are passed on and
      // 15 stay for the next call.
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
