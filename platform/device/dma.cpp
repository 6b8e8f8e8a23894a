/*
 * Carries out the transfers the game starts by raising STR in a channel's CHCR register. A pass
 * takes the running channels, reads their registers, sends GIF and VIF1 data to the GS side or
 * copies scratchpad to memory, then lowers STR. Every address goes through one translation that
 * puts zeros in place of memory DMA cannot read, so a bad pointer ends in a log line. Lowering STR
 * also bumps a counter on which waiting threads sleep. The waits depend on another thread running
 * the passes.
 */
#include "platform/device/dma.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <x86intrin.h>

#include <atomic>
#include <climits>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/stats.h"
#include "platform/device/device.h"
#include "platform/device/dma_internal.h"
#include "platform/device/vif1.h"
#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"

namespace pc_dma {
dma1_record dma1_hist[32];
u32 dma1_n;
}  // namespace pc_dma

using namespace pc_dma;


namespace {

// GIF goes before VIF1. Channel 8 comes after both, so a ring drain sees the MADR an earlier pass
// left, and data copied in this pass is drained in the next.
const int order[10] = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9};

constexpr u32 SPR_BASE = 0x70000000;
constexpr u32 SPR_MASK = 0x3FF0;
// One megabyte and a quadword: enough for the longest transfer a tag can count, 65,535 quadwords
// or 1,048,560 bytes, read from the start of the array.
constexpr u32 LOW_ZERO_BYTES = (1u << 20) + 16;

// Never written: what DMA reads from the console kernel's unmapped megabyte.
alignas(16) u8 dma_low_zero[LOW_ZERO_BYTES];

// Each kind of report stops after a few lines, since a game that sends the same bad packet every
// frame would flood the log.
int low_reports, outside_reports, long_reports, bad_vif_reports;

// Bumped each time a channel's STR falls; the EE side's waits sleep on it.
std::atomic<u32> dma_ends{0};
// Waits in progress; finish() skips the wake-up system call while this is 0.
std::atomic<u32> dma_end_waiters{0};
std::atomic<u32> dma_wait_looks{0};
static_assert(sizeof(std::atomic<u32>) == sizeof(u32), "futex waits need a plain 32-bit word");
// Longest sleep between looks: game code may clear STR itself, which no
// wake-up follows.
constexpr long END_WAIT_SLICE_NS = 2000000;
// Each channel's passes served (a transfer ended, or a ring drained): a
// mark's transfers are behind it once its channels' counts have moved on.
std::atomic<u32> chan_served[10];
std::atomic<void (*)(int)> end_hook{nullptr};

// The environment is read on the first call only; -1 means not read yet.
bool dma_log_on() {
  static int on = -1;
  if (on < 0) on = pc_env_flag("ZORV_PC_DMA_LOG");
  return on;
}

// True when all `bytes` from `h` lie in one window. The length is compared with what is left of
// the window, not added to `h`, so it cannot wrap: 0xF0 into a window of 0x100, 16 bytes fit and
// 32 do not.
bool in_window(uintptr_t h, u32 bytes) {
  for (const pc_window_row &w : pc_windows)
    if (h >= w.addr && h - w.addr <= w.len && bytes <= w.len - (h - w.addr)) return true;
  return false;
}

// `qwc` quadwords at `a`, or zeros when they do not lie wholly inside one of
// the console windows or one segment of the program image, whose static
// packets and textures the game sends by reference (never read past either).
const u8 *dma_src(u32 a, u32 qwc) {
  const u8 *p = (const u8 *)dma_ptr(a);
  // dma_ptr gives the start of the zero array for any low address, so comparing with the array
  // itself is enough.
  if (p == dma_low_zero || in_window((uintptr_t)p, 16 * qwc) || pc_program_holds(p, 16 * qwc)) return p;
  if (outside_reports < 5) {
    ++outside_reports;
    pc_log("DMA: %u quadwords at 0x%08x run outside the console memory: reading zeros", qwc, a);
  }
  return dma_low_zero;
}

// One writable quadword at `a`, or null where DMA may not write.
u8 *dma_dst(u32 a) {
  // The program image is readable through dma_src but is refused here, so a copy cannot overwrite
  // it.
  const u8 *p = (const u8 *)dma_ptr(a);
  if (p == dma_low_zero || !in_window((uintptr_t)p, 16)) return nullptr;
  return (u8 *)p;
}

// Sends one block to its consumer: VIF1 counts in 32-bit words, GIF path 3 in quadwords. An empty
// block returns before its address is looked at, as a tag without data may carry a meaningless one
// and would use up a report.
void hand(int chan, u32 addr, u32 qwc) {
  if (!qwc) return;
  const u8 *p = dma_src(addr, qwc);
  if (chan == 1)
    vif1_transfer((const u32 *)p, 4 * qwc);
  else
    gif_transfer(3, p, qwc);
}

// Ends a transfer. The status bit is set before STR falls, so whoever sees the channel idle also
// finds its bit in D_STAT. STR falls before the counter moves and before the waiters are counted;
// a waiter does the reverse, counting itself before it looks at the registers, so either it sees
// STR down or it is woken.
void finish(int chan) {
  __atomic_fetch_or((volatile u32 *)(uintptr_t)D_STAT, 1u << chan, __ATOMIC_RELEASE);
  __atomic_fetch_and((volatile u32 *)(uintptr_t)DMA_CHAN_BASE[chan], ~CHCR_STR, __ATOMIC_SEQ_CST);
  dma_ends.fetch_add(1, std::memory_order_seq_cst);
  if (dma_end_waiters.load(std::memory_order_seq_cst))
    syscall(SYS_futex, reinterpret_cast<u32 *>(&dma_ends), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
  if (void (*hook)(int) = end_hook.load(std::memory_order_acquire)) hook(chan);
}

bool any_running(u32 chans) {
  for (int c = 0; c < 10; ++c)
    if ((chans >> c & 1) && (dma_reg_read(DMA_CHAN_BASE[c]) & CHCR_STR)) return true;
  return false;
}

// Bits 2 and 3 of D_CTRL: 0x0C gives 3, 0x08 gives 2. Any value but 0 makes the scratchpad copy
// wrap in the ring; the GIF channel drains it only on 3.
u32 drain_mode(u32 ctrl) { return (ctrl >> 2) & 3; }

// Copies QWC quadwords from scratchpad, wrapping the source at 16 KB. In ring mode the target
// wraps too: with RBOR 0x100000 and RBSR 0x3FF0, the quadword after 0x103FF0 goes to 0x100000. A
// target DMA may not write is skipped, and both addresses still advance.
void spr_copy() {
  const u32 base = DMA_CHAN_BASE[8];
  u32 madr = dma_reg_read(base + DMA_MADR);
  const u32 qwc = dma_reg_read(base + DMA_QWC);
  const u32 sadr = dma_reg_read(base + DMA_SADR);
  const bool ring = drain_mode(dma_reg_read(D_CTRL)) != 0;
  const u32 rbor = dma_reg_read(D_RBOR), rbsr = dma_reg_read(D_RBSR);
  for (u32 i = 0; i < qwc; ++i) {
    const u8 *s = (const u8 *)(uintptr_t)(SPR_BASE + ((sadr + 16 * i) & SPR_MASK));
    const u32 dst = ring ? rbor + ((madr - rbor) & rbsr) : madr;
    if (u8 *d = dma_dst(dst)) memcpy(d, s, 16);
    madr = ring ? rbor + ((dst + 16 - rbor) & rbsr) : madr + 16;
  }
  // The ring drain takes this address as the end of the data, so it is written only once all the
  // quadwords are in place.
  dma_reg_write(base + DMA_MADR, madr);
  dma_reg_write(base + DMA_SADR, (sadr + 16 * qwc) & SPR_MASK);
  dma_reg_write(base + DMA_QWC, 0);
}

s64 now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (s64)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

}  // namespace

// The order of the tests matters: the scratchpad flag comes first, because a scratchpad offset
// alone would look like an address in the low megabyte.
extern "C" const void *dma_ptr(u32 a) {
  if (a & DMA_ADDR_SPR) return (const void *)(uintptr_t)(SPR_BASE + (a & SPR_MASK));
  if ((a & 0x0FF00000) == 0) {
    if (low_reports < 5) {
      ++low_reports;
      pc_log("DMA: packet points at 0x%08x (PS2 kernel RAM, not mapped on the PC): reading zeros", a);
    }
    return dma_low_zero;
  }
  // The uncached views of main memory lead to the same bytes: 0x20123450 and 0x30123450 both
  // become 0x00123450.
  if (a >= 0x20000000 && a <= 0x3FFFFFFF && (a & 0x0E000000) == 0) return (const void *)(uintptr_t)(a & 0x0FFFFFFF);
  return (const void *)(uintptr_t)(a & ~15u);
}

// Follows a source chain from tag `t` and hands over each tag's data before it moves to the next,
// so data arrives in chain order. The walk ends at a refe or end tag, at a ret with no call open,
// or after a million tags.
void pc_dma::walk_chain(int chan, u32 t, int tte) {
  struct kept_tag {
    u32 addr, w0, w1;
  } kept[24];
  u32 stack[2];
  int sp = 0;
  const u32 start = t;
  for (u32 n = 1;; ++n) {
    if (n > 1000000) {
      pc_log("DMA ch%d: chain does not end (tag at 0x%08x)", chan, t);
      return;
    }
    // An unreadable tag address gives a tag of zeros, which is a refe without data, so a broken
    // link ends the chain.
    const u32 *tag = (const u32 *)dma_src(t, 1);
    const u32 w0 = tag[0], w1 = tag[1];
    if (chan == 1) {
      // Recorded before any of its data is sent, so that when VIF1 rejects a command the newest
      // entry is the tag that brought it.
      dma1_record &r = dma1_hist[dma1_n++ % 32];
      r.tag_addr = t;
      r.w0 = w0;
      r.w1 = w1;
      r.chain_start = start;
      r.vif_words = (u64)tag[2] | (u64)tag[3] << 32;
      r.tte = tte ? 1 : 0;
    }
    if (n <= 24) kept[n - 1] = {t, w0, w1};
    if (n == 20000 && long_reports < 3) {
      ++long_reports;
      pc_log("DMA ch%d: chain from 0x%08x passed 20000 tags; first tags:", chan, start);
      for (const kept_tag &k : kept)
        pc_log("  tag at 0x%08x: %08x %08x (id %u qwc %u)", k.addr, k.w0, k.w1, dma_tag_id(k.w0), dma_tag_qwc(k.w0));
    }
    // With TTE set, the tag's upper two words are VIF commands and must reach VIF1 before the data
    // they introduce.
    if (chan == 1 && tte) vif1_transfer(tag + 2, 2);
    const u32 qwc = dma_tag_qwc(w0);
    u32 next = 0;
    switch (dma_tag_id(w0)) {
      case DMA_ID_REFE:
        hand(chan, w1, qwc);
        return;
      case DMA_ID_CNT:
        hand(chan, t + 16, qwc);
        // The next tag follows the data: from 0x200000 with 4 quadwords it is at 0x200050, 16
        // bytes of tag and 64 of data further on.
        next = t + 16 * (qwc + 1);
        break;
      case DMA_ID_NEXT:
        hand(chan, t + 16, qwc);
        next = w1;
        break;
      case DMA_ID_REF:
      case DMA_ID_REFS:
        hand(chan, w1, qwc);
        next = t + 16;
        break;
      case DMA_ID_CALL:
        hand(chan, t + 16, qwc);
        if (sp < 2) stack[sp++] = t + 16 + 16 * qwc;  // a third return address is not kept
        next = w1;
        break;
      case DMA_ID_RET:
        hand(chan, t + 16, qwc);
        if (sp == 0) return;
        next = stack[--sp];
        break;
      default:  // end
        hand(chan, t + 16, qwc);
        return;
    }
    // A chain in scratchpad wraps at 16 KB: offset 0x4000 becomes 0.
    if (next & DMA_ADDR_SPR) next = DMA_ADDR_SPR | (next & SPR_MASK);
    t = next;
  }
}

// Runs one whole transfer from the register values given and touches no registers; dmac_serve does
// that around it. Mode 1 is a chain from `tadr`; the other modes send `qwc` quadwords from `madr`.
extern "C" void pc_gs_dma(int chan, u32 chcr, u32 madr, u32 qwc, u32 tadr) {
  if (chan != 1 && chan != 2) return;
  ++pc_stat_dma[chan - 1];
  const bool chain = ((chcr >> CHCR_MODE_SHIFT) & 3) == 1;
  if (chan == 2 && dma_log_on()) {
    const u32 *w = (const u32 *)dma_src(chain ? tadr : madr, 2);
    pc_log("dma2 %s chcr %08x madr %08x qwc %u tadr %08x | %016llx %016llx %016llx %016llx", chain ? "chain" : "normal",
           chcr, madr, qwc, tadr, (unsigned long long)w[0] | (unsigned long long)w[1] << 32,
           (unsigned long long)w[2] | (unsigned long long)w[3] << 32,
           (unsigned long long)w[4] | (unsigned long long)w[5] << 32,
           (unsigned long long)w[6] | (unsigned long long)w[7] << 32);
  }
  if (chain)
    walk_chain(chan, tadr, chan == 1 && (chcr & CHCR_TTE));
  else
    hand(chan, madr, qwc);
}

// Drains the ring from tag `t` up to `end`; equal addresses mean an empty ring. The loop bound
// stops a walk whose tags never land exactly on `end`.
extern "C" void pc_gs_mfifo(u32 ring, u32 size, u32 t, u32 end) {
  ++pc_stat_dma[2];
  if (t == end || size == 0) return;
  for (int i = 0; i < 99999; ++i) {
    const u32 *tag = (const u32 *)dma_src(t, 1);
    const u32 w0 = tag[0], w1 = tag[1];
    const u32 id = dma_tag_id(w0), qwc = dma_tag_qwc(w0);
    u32 next;
    if (id == DMA_ID_REFE || id == DMA_ID_REF || id == DMA_ID_REFS) {
      // Data sent by reference lies at its own address, so it goes in one piece and only the tag
      // takes space in the ring.
      if (qwc) gif_transfer(3, dma_src(w1, qwc), qwc);
      if (id == DMA_ID_REFE) return;
      next = ring + ((t + 16 - ring) % size);
    } else {
      // next, call and ret are not followed inside the ring: read on like cnt
      u32 q = t;
      // One quadword at a time, since a packet may cross the ring's end: in a ring of 0x4000 bytes
      // at 0x100000, a tag at 0x103FF0 has its data at 0x100000. Afterwards `q` is the last
      // quadword used, or the tag itself when there is no data, and the next tag is one further.
      for (u32 k = 0; k < qwc; ++k) {
        q = ring + ((q + 16 - ring) % size);
        gif_transfer(3, dma_src(q, 1), 1);
      }
      if (id == DMA_ID_END) return;
      next = ring + ((q + 16 - ring) % size);
    }
    if (next == end) return;
    t = next;
  }
}

u32 dmac_running(void) {
  // Read until two looks agree: a look that saw a channel the game started
  // after another, but not that other, is never taken.
  u32 seen = 0;
  // The starting value ~0 matches no set of ten channels, so there are at least two looks; after
  // eight, the last one is taken as it is.
  for (u32 last = ~0u, look = 0; look < 8; last = seen, ++look) {
    seen = 0;
    for (int c = 0; c < 10; ++c)
      if (dma_reg_read(DMA_CHAN_BASE[c]) & CHCR_STR) seen |= 1u << c;
    if (seen == last) break;
  }
  return seen;
}

DmaMark dmac_mark(void) {
  // The counts before the registers: a transfer served between the two
  // looks shows as served, never as one still to come.
  DmaMark m;
  for (int c = 0; c < 10; ++c) m.served[c] = chan_served[c].load(std::memory_order_acquire);
  m.running = dmac_running();
  return m;
}

// A channel of the mark drops out as soon as its count differs from the one noted, even if the
// game has started it again since.
u32 dmac_still_before(const DmaMark &m) {
  u32 left = 0;
  for (int c = 0; c < 10; ++c)
    if ((m.running >> c & 1) && chan_served[c].load(std::memory_order_acquire) == m.served[c]) left |= 1u << c;
  return left;
}

u32 dmac_serve(u32 chans) {
  u32 ended = 0;
  const u32 ctrl = dma_reg_read(D_CTRL);
  // Taken and cleared in one step, so a request made during the reset stays for the next pass. It
  // comes before the transfers, whose data then meets fresh paths.
  if (__atomic_exchange_n(&pc_gif_reset_request, 0u, __ATOMIC_ACQ_REL)) gif_reset_paths();
  for (int c : order) {
    if (!(chans >> c & 1)) continue;
    const u32 base = DMA_CHAN_BASE[c];
    const u32 chcr = dma_reg_read(base);
    // Looked at again here, as the game may have cleared STR since the mask was made.
    if (!(chcr & CHCR_STR)) continue;
    if (c == 8) {
      spr_copy();
    } else if (c == 2 && drain_mode(ctrl) == 3) {
      // The GIF channel drains the ring and stays busy.
      const u32 tadr = dma_reg_read(base + DMA_TADR);
      const u32 end = dma_reg_read(DMA_CHAN_BASE[8] + DMA_MADR);
      if (tadr != end) {
        // RBSR is the size less 16, so 0x3FF0 stands for a ring of 0x4000 bytes.
        pc_gs_mfifo(dma_reg_read(D_RBOR), dma_reg_read(D_RBSR) + 16, tadr, end);
        dma_reg_write(base + DMA_TADR, end);
      }
      // STR stays up here, so this count is the only sign that a mark's drain has been served.
      chan_served[c].fetch_add(1, std::memory_order_release);
      continue;
    } else if (c <= 2) {
      const u32 madr = dma_reg_read(base + DMA_MADR), qwc = dma_reg_read(base + DMA_QWC),
                tadr = dma_reg_read(base + DMA_TADR);
      if (gs_trace_draws.load(std::memory_order_relaxed) > 0)
        pc_log("dma ch%d chcr %08x madr %08x qwc %u tadr %08x", c, chcr, madr, qwc, tadr);
      const u64 t0 = __rdtsc();
      pc_gs_dma(c, chcr, madr, qwc, tadr);
      pc_tsc_dma += __rdtsc() - t0;
      dma_reg_write(base + DMA_QWC, 0);
    }
    chan_served[c].fetch_add(1, std::memory_order_release);
    finish(c);
    ++ended;
  }
  return ended;
}

// Only the channels running as the pass begins: the end of one wakes the
// game, which may start a channel the pass has not reached yet, and that
// transfer must not overtake one the game started before it.
extern "C" void dmac_poll(void) { dmac_serve(dmac_running()); }

// Sleeps until none of `chans` runs, or returns false after `wait_ms`. Sleeps are cut into slices:
// a 5 ms wait with no wake-up looks again after about 2, 4 and 5 ms. Do not call it on the thread
// that serves the channels, as nothing would lower STR meanwhile.
bool pc_dma_wait_idle(u32 chans, long wait_ms) {
  if (!any_running(chans)) return true;
  const s64 until = now_ns() + (s64)wait_ms * 1000000;
  dma_end_waiters.fetch_add(1, std::memory_order_seq_cst);
  bool idle = true;
  for (;;) {
    // The count is read before the registers: an end after this look
    // changes it, and the futex then does not sleep.
    const u32 seen = dma_ends.load(std::memory_order_seq_cst);
    dma_wait_looks.fetch_add(1, std::memory_order_relaxed);
    if (!any_running(chans)) break;
    const s64 left = until - now_ns();
    if (left <= 0) {
      idle = false;
      break;
    }
    const timespec slice = {0, (long)(left < END_WAIT_SLICE_NS ? left : END_WAIT_SLICE_NS)};
    syscall(SYS_futex, reinterpret_cast<u32 *>(&dma_ends), FUTEX_WAIT_PRIVATE, seen, &slice, nullptr, 0);
  }
  dma_end_waiters.fetch_sub(1, std::memory_order_seq_cst);
  return idle;
}

// A number outside 0 to 9 counts as idle.
bool pc_dma_wait_channel(int chan, long wait_ms) { return chan < 0 || chan > 9 || pc_dma_wait_idle(1u << chan, wait_ms); }

// Returns once the transfer is started, not done: the data at `addr` must stay unchanged until the
// channel is idle again.
int dma_gif_start(u32 addr, u32 qwc, long wait_ms) {
  const u32 base = DMA_CHAN_BASE[2];
  if (!pc_dma_wait_channel(2, wait_ms)) {
    // Overwriting the registers would cut the running transfer short.
    pc_log("GIF DMA still busy after %ld ms (chcr %08x): new transfer of %u quadwords at 0x%08x dropped", wait_ms,
           dma_reg_read(base), qwc, addr);
    return -1;
  }
  // A scratchpad pointer needs the flag: 0x70000100 stripped to 0x100 would be taken for the low
  // megabyte and read as zeros.
  u32 madr = addr & 0x0FFFFFFF;
  if ((addr & 0x70000000) == 0x70000000) madr |= DMA_ADDR_SPR;
  dma_reg_write(base + DMA_QWC, qwc);
  dma_reg_write(base + DMA_MADR, madr);
  // STR goes last, because the polling thread may take the channel as soon as it is up.
  dma_reg_write(base, CHCR_STR | CHCR_DIR);
  pc_dma_kick();
  return 0;
}

extern "C" int gif_dma_normal(u32 addr, u32 qwc) { return dma_gif_start(addr, qwc, 6000); }

// Has no time limit: it logs every 5 s and returns only when VIF1 and GIF are both idle. A GIF
// channel left draining the ring keeps it waiting.
extern "C" int pc_dma_quiesce(void) {
  const u32 paths = 1u << 1 | 1u << 2;
  for (int waited = 5; !pc_dma_wait_idle(paths, 5000); waited += 5)
    pc_log("sceGsSyncPath: DMA still busy after %d s (VIF1 chcr %08x, GIF chcr %08x)", waited,
           dma_reg_read(DMA_CHAN_BASE[1]), dma_reg_read(DMA_CHAN_BASE[2]));
  return 0;
}

extern "C" void pc_dma_bad_vif(u32 code) {
  if (bad_vif_reports >= 2) return;
  ++bad_vif_reports;
  pc_log("VIF1 met impossible command %08x; last channel-1 DMA tags (oldest first):", code);
  // With 40 tags recorded, entries 8 to 39 are still held and are printed in that order.
  const u32 n = dma1_n;
  const u32 from = n > 32 ? n - 32 : 0;
  for (u32 i = from; i < n; ++i) {
    const dma1_record &r = dma1_hist[i % 32];
    const u32 id = dma_tag_id(r.w0);
    if (id != DMA_ID_REFE && id != DMA_ID_REF && id != DMA_ID_REFS) continue;
    // Reads the memory as it is now, which the game may have changed since the tag was walked.
    const u32 *d = (const u32 *)dma_src(r.w1, 3);
    pc_log("  REF data at 0x%08x: %08x %08x %08x %08x | %08x %08x %08x %08x | %08x %08x %08x %08x", r.w1, d[0], d[1],
           d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11]);
  }
  for (u32 i = from; i < n; ++i) {
    const dma1_record &r = dma1_hist[i % 32];
    pc_log("  chain 0x%08x tag at 0x%08x: %08x %08x | %08x %08x tte %u (id %u qwc %u)", r.chain_start, r.tag_addr, r.w0,
           r.w1, (u32)r.vif_words, (u32)(r.vif_words >> 32), r.tte, dma_tag_id(r.w0), dma_tag_qwc(r.w0));
  }
}

u32 dma_waiters_for_tests(void) { return dma_end_waiters.load(); }
void dma_set_end_hook_for_tests(void (*hook)(int chan)) { end_hook.store(hook, std::memory_order_release); }

// The counts of ends and served passes keep running, since their readers compare two values and do
// not need a start at 0.
void dma_reset(void) {
  end_hook.store(nullptr);
  dma1_n = 0;
  low_reports = outside_reports = long_reports = bad_vif_reports = 0;
}
u32 dma_wait_looks_for_tests(void) { return dma_wait_looks.load(); }

const dma1_record *dma_ch1_history_for_tests(void) { return dma1_hist; }
u32 dma_ch1_count_for_tests(void) { return dma1_n; }
void dma_walk_chain_for_tests(int chan, u32 tadr, int tte) { walk_chain(chan, tadr, tte); }
