/*
 * Moves images into and around GS memory and reads displayed pictures back out for the window. A
 * transfer starts with trx_dir_write, which decodes the registers and opens the one pending
 * transfer; trx_data then feeds it, and trx_emit turns bytes gathered in the arena into a ring
 * command. A read-out gets its number in gs_capture_request, is carried out by gs_capture_now in a
 * free slot, and reaches the window through gs_readout_publish and gs_capture_take. The slot flags
 * and counters in gs_ro are shared between threads under gs_ro_lock, while the pending transfer
 * has no lock and must stay with one thread.
 */
#include "platform/gs/gs_trx.h"

#include <time.h>
// Inlined: the SSE2 form, which the 32-bit library is not built with.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/stats.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_gpu.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_picture.h"
#include "platform/gs/gs_regs.h"

using namespace pc_gs;

u32 pc_stat_readout[2];
// The two -1 values say that no slot is ready and none is in the window's hands.
GsReadout gs_ro = {{}, {}, {}, {}, {}, {}, -1, 0, 0, -1, 0, {}, 0, 0, 0};
pthread_mutex_t gs_ro_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t gs_ro_settled = PTHREAD_COND_INITIALIZER;

namespace {

// An asked-for read-out is over (published or dropped); under gs_ro_lock.
void settle_asked(void) {
  // The test for a positive count keeps a read-out that ends after gs_trx_reset from taking the
  // count below zero.
  if (gs_ro.ro_pending > 0 && --gs_ro.ro_pending == 0) pthread_cond_broadcast(&gs_ro_settled);
}

}  // namespace

void gs_readout_publish(int slot, u32 seq) {
  pthread_mutex_lock(&gs_ro_lock);
  // The signed difference keeps the order when the numbers wrap: 2 against 0xFFFFFFFE gives 4, so
  // 2 is newer. An older picture that finishes late does not replace a newer one, but its slot is
  // still freed below.
  if (gs_ro.ro_ready < 0 || (s32)(seq - gs_ro.ro_ready_seq) > 0) {
    gs_ro.ro_ready = slot;
    gs_ro.ro_ready_seq = seq;
    gs_ro.ro_seq[slot] = seq;
    gs_ro.ro_fresh = 1;
  }
  gs_ro.ro_busy[slot] = 0;
  // The flag is cleared along with the count, so one request cannot be settled twice.
  if (gs_ro.ro_asked[slot]) {
    gs_ro.ro_asked[slot] = 0;
    settle_asked();
  }
  pthread_mutex_unlock(&gs_ro_lock);
}

// Gives a slot back without publishing a picture; numbers outside the slots are ignored.
void gs_readout_release(int slot) {
  if (slot < 0 || slot >= GS_READOUT_SLOTS) return;
  pthread_mutex_lock(&gs_ro_lock);
  gs_ro.ro_busy[slot] = 0;
  // A read-out the window waits for is over too.
  if (gs_ro.ro_asked[slot]) {
    gs_ro.ro_asked[slot] = 0;
    settle_asked();
  }
  pthread_mutex_unlock(&gs_ro_lock);
}

namespace {

// The pending host-to-local transfer (GIF-processing thread).
struct PendingTrx {
  int active;
  // Set when the bytes go straight to GS memory or the GPU, clear when they gather in the arena.
  int direct;
  GsTrxCursor cursor;
  // A running position that is not wrapped; it is reduced modulo GS_ARENA_BYTES only when the
  // arena is addressed.
  u64 arena_pos;
  u64 received;
  u64 expected;
  // Set when the transfer replaces a displayed picture, which needs handling of its own once
  // complete.
  int picture_hook;
  // A picture's hash, taken as its data arrive (direct writes).
  bool hashing;
  XXH3_state_t hash;
};

PendingTrx ptrx;
bool black[GS_READOUT_SLOTS];  // the slot holds the black 640 x 448 picture

// Takes `width` bits from bit `at` up: field(v, 16, 6) is bits 16 to 21.
inline u32 field(u64 v, int at, int width) { return (u32)((v >> at) & ((1ull << width) - 1)); }

// When true, GPU read-outs take the blocking read_rect32 path even if read_async exists.
bool gl_sync_read(void) { return pc_env_raw("ZORV_PC_GL_SYNC_READ") != nullptr; }

// BITBLTBUF, TRXPOS and TRXREG fields.
struct TrxRegs {
  u32 sbp, sbw, spsm, dbp, dbw, dpsm;
  u32 ssax, ssay, dsax, dsay;
  u32 rrw, rrh;
};

TrxRegs trx_regs(void) {
  TrxRegs t;
  u64 b = front.gs.r_bitbltbuf, p = front.gs.r_trxpos, r = front.gs.r_trxreg;
  t.sbp = field(b, 0, 14);
  t.sbw = field(b, 16, 6);
  t.spsm = field(b, 24, 6);
  t.dbp = field(b, 32, 14);
  t.dbw = field(b, 48, 6);
  t.dpsm = field(b, 56, 6);
  t.ssax = field(p, 0, 11);
  t.ssay = field(p, 16, 11);
  t.dsax = field(p, 32, 11);
  t.dsay = field(p, 48, 11);
  t.rrw = field(r, 0, 12);
  t.rrh = field(r, 32, 12);
  return t;
}

// `bp` counts blocks, 32 to a page, so blocks 64 to 95 are all page 2.
bool displayed_page(u32 bp) {
  u32 page = bp / 32;
  return page == front.gs.ws_fb_page[0] || page == front.gs.ws_fb_page[1];
}

void transfer_host_to_local(const TrxRegs &t) {
  // Data landing in the remembered copy of the picture make it something else; a count of 0
  // forgets it.
  if (front.gs.ws_snap_blocks && t.dbp >= front.gs.ws_snap_bp && t.dbp < front.gs.ws_snap_bp + front.gs.ws_snap_blocks)
    front.gs.ws_snap_blocks = 0;
  ptrx = PendingTrx{};
  ptrx.active = 1;
  GsTrxCursor &c = ptrx.cursor;
  c.dbp = t.dbp;
  c.dbw = t.dbw;
  c.dpsm = t.dpsm;
  c.dsax = t.dsax;
  c.dsay = t.dsay;
  c.rrw = t.rrw;
  c.rrh = t.rrh;
  // Bits rounded up to whole bytes: 3 x 3 pixels of 4 bits are 36 bits, hence 5 bytes.
  ptrx.expected = ((u64)t.rrw * t.rrh * gs_psm_bpp(t.dpsm) + 7) / 8;
  // The width must reach nine tenths of the buffer, 576 of 640 pixels for a width field of 10, so
  // smaller images uploaded into the displayed buffer do not count as a picture.
  ptrx.picture_hook = front.gs.ws_fbw != 0 && front.gs.ws_fbw == t.dbw && t.dpsm <= PSMCT24 && t.dbp % 32 == 0 &&
                      displayed_page(t.dbp) && t.rrw >= front.gs.ws_fbw * 576 / 10 &&
                      (pc_widescreen || gs_picture_any());
  if (gs_gl.load(std::memory_order_relaxed)) {
    // The GPU collects the data itself; nothing reaches gs_mem here.
    u32 gpu_bytes = ptrx.expected < GS_TRX_ARENA_MAX ? (u32)ptrx.expected : (u32)GS_TRX_ARENA_MAX;
    gs_gpu()->trx_begin(&ptrx.cursor, gpu_bytes, ptrx.picture_hook);
    ptrx.direct = 1;
    return;
  }
  if (front.nworkers > 0 && front.arena && ptrx.expected <= GS_TRX_ARENA_MAX) {
    u64 p = front.arena_w.load(std::memory_order_relaxed);
    // A transfer must lie in one piece, so one that would cross the arena's end starts at the next
    // lap. At offset 67,000,000 with 200,000 bytes to come, it moves to 67,108,864, which is
    // offset 0 again.
    if (p % GS_ARENA_BYTES + ptrx.expected > GS_ARENA_BYTES) p = (p / GS_ARENA_BYTES + 1) * GS_ARENA_BYTES;
    // Beyond one arena length from the tail, the new bytes would overwrite data that workers have
    // yet to read.
    if (p + ptrx.expected - front.arena_tail.load(std::memory_order_relaxed) > GS_ARENA_BYTES) {
      pc_stat_flush[0].fetch_add(1, std::memory_order_relaxed);
      gs_flush_workers();
    }
    // The whole expected size is reserved now, even if the transfer is later cut short.
    front.arena_w.store(p + ptrx.expected, std::memory_order_relaxed);
    ptrx.arena_pos = p;
    ptrx.direct = 0;
    return;
  }
  // Without workers or an arena, or above GS_TRX_ARENA_MAX, trx_data writes GS memory on this
  // thread. Earlier commands must therefore finish first, which the flush below ensures.
  ptrx.direct = 1;
  ptrx.hashing = ptrx.picture_hook && gs_picture_hashable(ptrx.cursor, ptrx.expected);
  if (ptrx.hashing) XXH3_64bits_reset(&ptrx.hash);
  pc_stat_flush[0].fetch_add(1, std::memory_order_relaxed);
  gs_flush_workers();
}

void transfer_local_to_local(const TrxRegs &t) {
  // Remembers where a near full-width copy of the displayed buffer goes, so that the widescreen
  // rules can recognise draws that sample it.
  if (front.gs.ws_fbw && t.sbp % 32 == 0 && displayed_page(t.sbp) && t.sbw == front.gs.ws_fbw && t.rrw >= front.gs.ws_fbw * 576 / 10 &&
      !displayed_page(t.dbp)) {
    front.gs.ws_snap_bp = t.dbp;
    // Width in pages times rows gives blocks: 10 pages by 448 rows is 10 x 14 pages of 32 blocks,
    // or 4480.
    front.gs.ws_snap_blocks = front.gs.ws_fbw * t.rrh;
  }
  if (gs_gl.load(std::memory_order_relaxed)) {
    gs_gpu()->local_copy(front.gs.r_bitbltbuf, front.gs.r_trxpos, front.gs.r_trxreg);
    return;
  }
  if (front.nworkers == 0) {
    gs_local_copy(front.gs.r_bitbltbuf, front.gs.r_trxpos, front.gs.r_trxreg);
    return;
  }
  GsCommand *c = cmd_alloc_all_rows(GS_CMD_COPY, 0);
  // Every worker finishes what came before: the copy runs as a barrier.
  c->wait_seq = 0;
  cmd_set_payload64(c, 0, front.gs.r_bitbltbuf);
  cmd_set_payload64(c, 1, front.gs.r_trxpos);
  cmd_set_payload64(c, 2, front.gs.r_trxreg);
  cmd_submit();
}

// Called when the arena data are complete and again by the next TRXDIR write. Clearing `active`
// first makes the second call do nothing; direct and empty transfers need no command.
void trx_emit(void) {
  if (!ptrx.active) return;
  ptrx.active = 0;
  if (ptrx.direct || ptrx.received == 0) return;
  // Read before the allocation, as dep_write needs the ring position this command will take.
  u32 slot = front.ring_w.load(std::memory_order_relaxed);
  GsCommand *c = cmd_alloc_all_rows(GS_CMD_UPLOAD_BARRIER, 0);
  c->wait_seq = 0;
  c->cursor = ptrx.cursor;
  cmd_set_payload64(c, 0, ptrx.arena_pos);
  // The count received, not expected, so a transfer cut short does not write stale arena bytes.
  c->payload[2] = (u32)ptrx.received;
  c->payload[3] = 0;
  cmd_set_payload64(c, 2, (u64)ptrx.picture_hook);
  const GsTrxCursor &k = ptrx.cursor;
  // An ordinary upload touches known page rows and waits only for the command dep_write names. A
  // picture stays a barrier, as does a transfer of no rows, for which the last row would
  // underflow.
  if (!ptrx.picture_hook && k.rrh > 0) {
    int first, last;
    gs_page_rows(k.dbp, k.dbw, k.dpsm, (int)k.dsay, (int)(k.dsay + k.rrh - 1), &first, &last);
    c->kind = GS_CMD_UPLOAD;
    c->wait_seq = dep_write(0, first, last, 0, slot);
  }
  cmd_submit();
}

}  // namespace

// The pixel buffers stay allocated. Sizes of 0 make the next black read-out clear its slot again.
void gs_trx_reset(void) {
  ptrx = PendingTrx{};
  pthread_mutex_lock(&gs_ro_lock);
  for (int i = 0; i < GS_READOUT_SLOTS; ++i) {
    gs_ro.ro_busy[i] = 0;
    gs_ro.ro_w[i] = gs_ro.ro_h[i] = 0;
  }
  gs_ro.ro_ready = -1;
  gs_ro.ro_inuse = -1;
  gs_ro.ro_fresh = 0;
  gs_ro.ro_ready_seq = 0;
  gs_ro.ro_next_seq = 0;
  for (int &a : gs_ro.ro_asked) a = 0;
  gs_ro.ro_pending = 0;
  gs_ro.ro_asked_seq = gs_ro.ro_started_seq = 0;
  pc_stat_readout[0] = pc_stat_readout[1] = 0;
  // Wakes any thread in gs_capture_settle, which then finds nothing pending.
  pthread_cond_broadcast(&gs_ro_settled);
  pthread_mutex_unlock(&gs_ro_lock);
}

void pc_gs::trx_dir_write(void) {
  // Must come before the new transfer is opened, because transfer_host_to_local overwrites `ptrx`.
  trx_emit();
  // A transfer cut short by this write is written with what arrived.
  if (gs_gl.load(std::memory_order_relaxed)) gs_gpu()->trx_flush();
  TrxRegs t = trx_regs();
  if (gs_trace_draws.load(std::memory_order_relaxed) > 0)
    pc_log("xfer dir %u src bp %u bw %u psm %x (%u,%u) -> dst bp %u bw %u psm %x (%u,%u) size %ux%u",
           (u32)(front.gs.r_trxdir & 3), t.sbp, t.sbw, t.spsm, t.ssax, t.ssay, t.dbp, t.dbw, t.dpsm, t.dsax, t.dsay, t.rrw,
           t.rrh);
  switch (front.gs.r_trxdir & 3) {
    case 0: transfer_host_to_local(t); break;
    case 2: transfer_local_to_local(t); break;
    default: break;  // local-to-host reads go through gs_mem after a sync
  }
}

// Data with no transfer pending are dropped.
void pc_gs::trx_data(const void *bytes, u32 length) {
  if (!ptrx.active) return;
  const u8 *p = (const u8 *)bytes;
  if (gs_gl.load(std::memory_order_relaxed)) {
    gs_gpu()->trx_data(p, length);
    ptrx.received += length;
    if (ptrx.received >= ptrx.expected) ptrx.active = 0;
    return;
  }
  if (ptrx.direct) {
    gs_trx_write(&ptrx.cursor, p, length);
    ptrx.received += length;
    if (ptrx.hashing) XXH3_64bits_update(&ptrx.hash, p, length);
    // Clearing the hook makes the picture finish once, even if more data follow. The hash is
    // passed on only when the bytes end exactly at the expected size, since surplus bytes would
    // have been hashed too.
    if (ptrx.picture_hook && ptrx.received >= ptrx.expected) {
      ptrx.picture_hook = 0;
      const u64 h = XXH3_64bits_digest(&ptrx.hash);
      gs_picture_finish(ptrx.cursor, ptrx.hashing && ptrx.received == ptrx.expected ? &h : nullptr);
    }
    return;
  }
  // Surplus bytes are cut off here, as the arena beyond the reservation may belong to the next
  // transfer.
  u64 room = ptrx.expected - ptrx.received;
  u64 n = length < room ? length : room;
  // One copy is enough because the reservation never crosses the arena's end.
  memcpy(front.arena + ptrx.arena_pos % GS_ARENA_BYTES + ptrx.received, p, (size_t)n);
  ptrx.received += n;
  if (ptrx.received >= ptrx.expected) trx_emit();
}

namespace {
std::atomic<gs_readout_poster> readout_poster{nullptr};
}  // namespace

void gs_set_readout_poster(gs_readout_poster post) { readout_poster.store(post); }

u32 gs_capture_request(u64 pmode, u64 dispfb, u64 display) {
  pthread_mutex_lock(&gs_ro_lock);
  u32 seq = ++gs_ro.ro_next_seq;
  if (seq == 0) seq = ++gs_ro.ro_next_seq;  // 0 is "not asked"
  gs_ro.ro_asked_seq = seq;
  // Counted before it is queued, so a read-out that ends at once finds itself in the count.
  ++gs_ro.ro_pending;
  pthread_mutex_unlock(&gs_ro_lock);
  // The lock must be free by now: without a GIF thread this call can run gs_capture_now, which
  // takes it again.
  if (gs_readout_poster post = readout_poster.load())
    post(pmode, dispfb, display, seq);
  else
    gs_capture_queue(pmode, dispfb, display, seq);
  return seq;
}

void gs_capture_queue(u64 pmode, u64 dispfb, u64 display, u32 seq) {
  if (gif_threaded)
    gif_queue_readout(pmode, dispfb, display, seq);
  else
    gs_capture_now(pmode, dispfb, display, seq);
}

void gs_capture_drop(u32 seq) {
  pthread_mutex_lock(&gs_ro_lock);
  // Marking it started stops gs_capture_waiting from reporting a request that will never run.
  gs_ro.ro_started_seq = seq;
  settle_asked();
  pthread_mutex_unlock(&gs_ro_lock);
}

bool gs_capture_waiting(void) {
  pthread_mutex_lock(&gs_ro_lock);
  bool waiting = gs_ro.ro_started_seq != gs_ro.ro_asked_seq;
  pthread_mutex_unlock(&gs_ro_lock);
  return waiting;
}

bool gs_capture_settle(int timeout_ms) {
  timespec until;
  // pthread_cond_timedwait takes an absolute time, by default on the realtime clock.
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += timeout_ms / 1000;
  until.tv_nsec += (long)(timeout_ms % 1000) * 1000000L;
  // Nanoseconds must stay below one second: 700,000,000 plus 500 ms becomes 200,000,000 and a
  // second more.
  if (until.tv_nsec >= 1000000000L) {
    until.tv_nsec -= 1000000000L;
    ++until.tv_sec;
  }
  pthread_mutex_lock(&gs_ro_lock);
  int err = 0;
  while (gs_ro.ro_pending > 0 && err != ETIMEDOUT) err = pthread_cond_timedwait(&gs_ro_settled, &gs_ro_lock, &until);
  // Judged by the count and not by `err`, so a last read-out that settles just as time runs out
  // still counts.
  bool settled = gs_ro.ro_pending == 0;
  pthread_mutex_unlock(&gs_ro_lock);
  return settled;
}

void gs_capture_now(u64 pmode, u64 dispfb, u64 display, u32 asked) {
  GsReadout &r = gs_ro;
  if (!r.ro_buf[0]) {
    for (u32 *&b : r.ro_buf) b = (u32 *)calloc((size_t)GS_READOUT_DIM * GS_READOUT_DIM, 4);
    if (!r.ro_buf[GS_READOUT_SLOTS - 1]) {
      pthread_mutex_lock(&gs_ro_lock);
      if (asked) {
        r.ro_started_seq = asked;
        settle_asked();
      }
      pthread_mutex_unlock(&gs_ro_lock);
      return;
    }
    // Fresh buffers are black already; pages are touched only when drawn.
    for (int i = 0; i < GS_READOUT_SLOTS; ++i) {
      black[i] = true;
      r.ro_w[i] = 640;
      r.ro_h[i] = 448;
    }
  }
  pthread_mutex_lock(&gs_ro_lock);
  if (asked) r.ro_started_seq = asked;
  // A slot is free if it is not the newest picture, which the window may take next, not the one
  // the window holds, and not being filled.
  int slot = -1;
  for (int i = 0; i < GS_READOUT_SLOTS && slot < 0; ++i)
    if (i != r.ro_ready && i != r.ro_inuse && !r.ro_busy[i]) slot = i;
  // Asked-for read-outs carry the number given when they were queued.
  const u32 seq = asked ? asked : ++r.ro_next_seq;
  // With no free slot the read-out is dropped, but an asked-for one is still settled so that
  // nobody waits for it.
  if (slot < 0) {
    ++pc_stat_readout[1];
    if (asked) settle_asked();
    pthread_mutex_unlock(&gs_ro_lock);
    return;
  }
  // The busy mark reserves the slot, so its buffer and size can be filled after the lock is
  // released.
  r.ro_busy[slot] = 1;
  r.ro_asked[slot] = asked != 0;
  r.ro_seq[slot] = seq;
  ++pc_stat_readout[0];
  pthread_mutex_unlock(&gs_ro_lock);

  // Either display circuit enabled will do; with both off, or a zero size or buffer width, the
  // result is the black picture.
  if (pmode & 3) {
    // The size fields hold one less than the size in display clocks and lines: 2559 with a
    // magnification field of 3 gives 2560 / 4 = 640 pixels.
    u32 magh = field(display, 23, 4), magv = field(display, 27, 2);
    u32 width = (field(display, 32, 12) + 1) / (magh + 1);
    u32 height = (field(display, 44, 11) + 1) / (magv + 1);
    u32 fbw = field(dispfb, 9, 6);
    if (width && height && fbw) {
      if (width > GS_READOUT_DIM) width = GS_READOUT_DIM;
      if (height > GS_READOUT_DIM) height = GS_READOUT_DIM;
      black[slot] = false;
      r.ro_w[slot] = width;
      r.ro_h[slot] = height;
      // The display's base counts pages, hence the factor of 32 to get blocks.
      u32 bp = field(dispfb, 0, 9) * 32, psm = field(dispfb, 15, 5);
      u32 dbx = field(dispfb, 32, 11), dby = field(dispfb, 43, 11);
      if (gs_gl.load(std::memory_order_relaxed)) {
        const GsGpuRenderer *g = gs_gpu();
        // The asynchronous read carries the slot and number with it; nothing is published here and
        // the slot stays busy meanwhile.
        if (gif_threaded && g->read_async && !gl_sync_read()) {
          g->read_async(bp, fbw, psm, dbx, dby, width, height, slot, seq);
          return;
        }
        g->read_rect32(bp, fbw, psm, dbx, dby, width, height, r.ro_buf[slot]);
        gs_readout_publish(slot, seq);
        gs_frame_hook_run(bp, fbw, psm, dbx, dby, width, height);
        return;
      }
      if (front.nworkers > 0 && gif_threaded) {
        u32 at = front.ring_w.load(std::memory_order_relaxed);
        GsCommand *c = cmd_alloc_all_rows(GS_CMD_READOUT, (s32)seq);
        int first, last;
        gs_page_rows(bp, fbw, psm, (int)dby, (int)(dby + height - 1), &first, &last);
        // The read-out keeps its place in the stream by waiting for earlier writes to the rows it
        // reads.
        c->wait_seq = dep_read(first, last, at);
        // Reset before cmd_submit, so no worker meets the value left from the slot's last use.
        r.ro_done[slot].store(0, std::memory_order_relaxed);
        cmd_set_payload64(c, 0, ro_src_word(bp, fbw, psm, dbx, dby));
        // Width in the low half, height in the high half: 640 x 448 is 0x01C00280.
        c->payload[2] = width | height << 16;
        c->payload[3] = 0;
        cmd_set_payload64(c, 2, (u64)slot);
        cmd_submit();
        return;
      }
      // Read on this thread, so all published drawing must be in GS memory first.
      gs_flush_workers();
      gs_read_rect32(bp, fbw, psm, dbx, dby, width, height, r.ro_buf[slot]);
      gs_readout_publish(slot, seq);
      return;
    }
  }
  // Nothing displayed: black, cleared only when the slot held a picture.
  if (!black[slot] || r.ro_w[slot] != 640 || r.ro_h[slot] != 448) memset(r.ro_buf[slot], 0, 640 * 448 * 4);
  black[slot] = true;
  r.ro_w[slot] = 640;
  r.ro_h[slot] = 448;
  gs_readout_publish(slot, seq);
  if (gs_gl.load(std::memory_order_relaxed)) gs_frame_hook_run();
}

int gs_capture_take(const u32 **pixels, int *width, int *height, u32 *seq) {
  GsReadout &r = gs_ro;
  pthread_mutex_lock(&gs_ro_lock);
  // Returns 0 and leaves the outputs alone when nothing new was published.
  int got = r.ro_fresh;
  if (got) {
    r.ro_fresh = 0;
    // This gives up the slot held before. The new pixels stay valid after the unlock because
    // gs_capture_now passes over the slot in use.
    r.ro_inuse = r.ro_ready;
    if (seq) *seq = r.ro_ready_seq;
    *pixels = r.ro_buf[r.ro_inuse];
    *width = (int)r.ro_w[r.ro_inuse];
    *height = (int)r.ro_h[r.ro_inuse];
  }
  pthread_mutex_unlock(&gs_ro_lock);
  return got;
}

void gs_read_rect32(u32 bp, u32 bw, u32 psm, u32 x0, u32 y0, u32 w, u32 h, u32 *out) {
  const u32 *words = (const u32 *)gs_mem;
  if (psm == PSMCT32 || psm == PSMCT24) {
    // Within a page a row's word offsets repeat every 64 pixels: one table a
    // row, then a page offset per 64 columns.
    u32 off[64];
    for (u32 y = 0; y < h; ++y) {
      u32 yy = y0 + y;
      for (u32 i = 0; i < 64; ++i) off[i] = gs_addr32(0, 1, i, yy % 32, false);
      // A buffer width of 0 is treated as one page.
      u32 row_pages = (yy / 32) * (bw ? bw : 1);
      u32 *o = out + (size_t)y * w;
      for (u32 x = 0; x < w; ++x) {
        u32 xx = x0 + x;
        // A block is 64 words and a page 2048; the mask wraps at the end of the 4 MiB. With bp 32
        // and bw 10, pixel (70, 40) is on page 11 of the buffer, at word 2048 + 22528 + off[6].
        u32 a = (bp * 64 + (row_pages + xx / 64) * 2048 + off[xx % 64]) & 0xFFFFF;
        o[x] = words[a] | 0xFF000000u;
      }
    }
    return;
  }
  if (psm == PSMCT16 || psm == PSMCT16S) {
    // The same with 64 x 64 pages of halfwords.
    const u16 *halves = (const u16 *)gs_mem;
    u32 pw = bw ? bw : 1;
    u32 off[64];
    for (u32 y = 0; y < h; ++y) {
      u32 yy = y0 + y;
      for (u32 i = 0; i < 64; ++i) off[i] = gs_addr16(psm, 0, 1, i, yy % 64);
      u32 row_pages = (yy / 64) * pw;
      u32 *o = out + (size_t)y * w;
      for (u32 x = 0; x < w; ++x) {
        u32 xx = x0 + x;
        // Counted in halfwords, a block is 128 and a page 4096, with the same wrap at 4 MiB.
        u32 v = halves[(bp * 128 + (row_pages + xx / 64) * 4096 + off[xx % 64]) & 0x1FFFFF];
        // Each 5-bit colour moves to the top of its byte with the low three bits zero, so 31
        // becomes 248 and 0x7FFF gives 0xFFF8F8F8.
        o[x] = (v & 0x1F) << 3 | ((v >> 5) & 0x1F) << 11 | ((v >> 10) & 0x1F) << 19 | 0xFF000000u;
      }
    }
    return;
  }
  // Other formats go pixel by pixel through gs_read_pixel32, with alpha forced to 0xFF as above.
  for (u32 y = 0; y < h; ++y) {
    u32 *o = out + (size_t)y * w;
    for (u32 x = 0; x < w; ++x) o[x] = gs_read_pixel32(bp, bw, psm, x0 + x, y0 + y) | 0xFF000000u;
  }
}

void gs_trx_data_for_tests(const void *bytes, u32 length) { trx_data(bytes, length); }
