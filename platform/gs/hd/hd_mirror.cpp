/*
 * Tracks which write last reached each 256-byte block of GS memory and replays uploads and copies
 * into gs_mem on a thread of its own. An upload gets a stretch of the ring in hd_trx_start, is
 * copied and hashed by hd_trx_data, and is dropped as unchanged or queued in hd_trx_finish;
 * hd_copy queues copies from clean blocks. The block table, log and signatures change at once on
 * the calling thread, while gs_mem catches up later, so direct access to gs_mem needs hd_msync
 * first. The lock covers the queue counters and the freed ring position. hd_mirror_start has to
 * succeed before the first upload, since it allocates the ring and the hash state.
 */
#include "platform/gs/hd/hd_mirror.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>

#include <xxhash.h>

#include "platform/core/thread.h"
#include "platform/gs/hd/hd_index.h"

namespace {

// Kind 1 uses cur, off, len and after; kind 2 uses the three register values and holds no ring
// bytes.
struct MirrorOp {
  u32 kind;  // 1 upload, 2 local copy
  GsTrxCursor cur;
  u32 off, len;
  u64 after;  // ring position after the data
  u64 bitbltbuf, trxpos, trxreg;
};

// The last upload queued for its slot of the table; serial 0 marks an empty slot, hash 0 an upload
// that was cut short.
struct SeenUpload {
  u32 dbp, dbw, dpsm, dsax, dsay, rrw, rrh, serial;
  u64 hash;
};

struct Mirror {
  // 0 for a block not written since the reset, else the serial of its last write, with HD_DIRTY
  // set when gs_mem does not hold its contents.
  u32 blk[HD_BLOCKS];
  // serial numbers every recorded change; up counts hd_write_rect calls but not target marks,
  // which is what lets hd_target_mark skip repeated claims.
  u32 serial = 1, up = 0;
  HdLogEntry log[HD_LOG];
  u32 nlog = 0;
  HdRecentUpload tr[HD_RECENT];
  u32 ntr = 0;
  // Indexed by the low 12 bits of the serial. The stored serial shows whether the slot still
  // belongs to the asker: write 4098 reuses the slot of write 2.
  struct {
    u32 serial;
    u64 sig;
  } upl[HD_SIGS];
  SeenUpload seen[HD_SEEN];
  // The upload being tracked.
  int trx_on = 0;  // 1 hashed through the ring, 2 written directly
  GsTrxCursor trx{};
  XXH3_state_t *tst = nullptr;
  u32 toff = 0;
  u64 texp = 0, tgot = 0;
  // Ring and queue.
  u8 *ring = nullptr;
  // Byte positions that keep growing; the place in the ring is the position modulo HD_RING_BYTES.
  // rfree follows the uploads already replayed.
  u64 rw = 0, rfree = 0;
  MirrorOp mop[HD_MIRROR_OPS];
  // Running counts of operations queued and done; equal means idle, and the unsigned difference
  // stays right when they wrap.
  u32 mw = 0, mr = 0;
  pthread_mutex_t mlock = PTHREAD_MUTEX_INITIALIZER;  // hd_mlock
  pthread_cond_t mcond = PTHREAD_COND_INITIALIZER;    // work queued
  pthread_cond_t mdone = PTHREAD_COND_INITIALIZER;    // work done
  int started = 0;
  HdMirrorStats stats{};
  void (*before_write)(void) = nullptr;  // the palette model's, once it started
};
Mirror m;

inline u32 field(u64 v, int at, int width) { return (u32)((v >> at) & ((1ull << width) - 1)); }
inline bool newer(u32 a, u32 b) { return (s32)(a - b) > 0; }

// Runs fn(block) over the blocks of [x0, x1) x [y0, y1), stepping by block.
template <class Fn>
void each_block(u32 bp, u32 bw, u32 psm, int x0, int y0, int x1, int y1, Fn fn) {
  // The start is rounded down to a block edge, so a rectangle that begins inside a block still
  // visits it: with 8-pixel blocks, x0 = 13 starts at 8.
  u32 bwid, bhgt;
  hd_block_dims(psm, &bwid, &bhgt);
  const int ys = y0 - (int)((u32)y0 % bhgt), xs = x0 - (int)((u32)x0 % bwid);
  for (int y = ys < 0 ? 0 : ys; y < y1; y += (int)bhgt)
    for (int x = xs < 0 ? 0 : xs; x < x1; x += (int)bwid) fn(hd_blk_of(bp, bw, psm, (u32)x, (u32)y));
}

// Blocks the caller while all HD_MIRROR_OPS slots are taken.
void mpush(const MirrorOp &op) {
  pthread_mutex_lock(&m.mlock);
  while (m.mw - m.mr >= HD_MIRROR_OPS) pthread_cond_wait(&m.mdone, &m.mlock);
  m.mop[m.mw % HD_MIRROR_OPS] = op;
  ++m.mw;
  ++m.stats.ops;
  pthread_cond_signal(&m.mcond);
  pthread_mutex_unlock(&m.mlock);
}

void *hd_mthread_main(void *) {
  for (;;) {
    pthread_mutex_lock(&m.mlock);
    while (m.mr == m.mw) pthread_cond_wait(&m.mcond, &m.mlock);
    const MirrorOp op = m.mop[m.mr % HD_MIRROR_OPS];
    pthread_mutex_unlock(&m.mlock);
    // The work runs without the lock, so more can be queued meanwhile. mr moves on only
    // afterwards, which is why mr == mw means gs_mem is up to date.
    if (op.kind == 1) {
      GsTrxCursor c = op.cur;
      gs_trx_write(&c, m.ring + op.off, op.len);
    } else {
      gs_local_copy(op.bitbltbuf, op.trxpos, op.trxreg);
    }
    pthread_mutex_lock(&m.mlock);
    ++m.mr;
    // A copy leaves `after` at 0 and must not move the freed position back.
    if (op.kind == 1) m.rfree = op.after;
    // Waiters for a queue slot, for ring space and for an idle mirror share this condition, so all
    // are woken to test their own.
    pthread_cond_broadcast(&m.mdone);
    pthread_mutex_unlock(&m.mlock);
  }
  return nullptr;
}

// Picks a slot and nothing more: the height overlaps the position bits and different rectangles
// can share a slot, so same_geometry has to confirm a match.
u32 seen_index(const GsTrxCursor &c) {
  const u64 where = (u64)c.dbp | (u64)c.dbw << 14 | (u64)c.dpsm << 20 | (u64)c.dsax << 26 | (u64)c.dsay << 37;
  const u64 size = (u64)c.rrw << 48 | (u64)c.rrh << 32;
  return (u32)hd_mix64(where ^ size) & (HD_SEEN - 1);
}

bool same_geometry(const SeenUpload &s, const GsTrxCursor &c) {
  return s.serial && s.dbp == c.dbp && s.dbw == c.dbw && s.dpsm == c.dpsm && s.dsax == c.dsax && s.dsay == c.dsay &&
         s.rrw == c.rrw && s.rrh == c.rrh;
}

void write_rect_of(const GsTrxCursor &c, u32 flag) {
  hd_write_rect(c.dbp, c.dbw, c.dpsm, (int)c.dsax, (int)c.dsay, (int)c.rrw, (int)c.rrh, flag);
}

}  // namespace

bool hd_mirror_start(void) {
  if (m.started) return true;
  // What a failed start did allocate is kept and used by the next try.
  if (!m.ring) m.ring = (u8 *)malloc(HD_RING_BYTES);
  if (!m.tst) m.tst = XXH3_createState();
  if (!m.ring || !m.tst) return false;
  pthread_t t;
  if (pc_pthread_create(&t, nullptr, hd_mthread_main, nullptr) != 0) return false;
  pthread_detach(t);
  m.started = 1;
  return true;
}

void hd_mirror_before_write(void (*hook)(void)) { m.before_write = hook; }

void hd_mirror_reset(void) {
  // The ring positions, queue counters, hook and thread live on through a reset; the tables below
  // are what is cleared.
  hd_msync();
  memset(m.blk, 0, sizeof m.blk);
  m.serial = 1;
  m.up = 0;
  memset(m.log, 0, sizeof m.log);
  m.nlog = 0;
  memset(m.tr, 0, sizeof m.tr);
  m.ntr = 0;
  memset(m.upl, 0, sizeof m.upl);
  memset(m.seen, 0, sizeof m.seen);
  m.trx_on = 0;
  m.stats = HdMirrorStats{};
}

// Every size covers 256 bytes: 32 x 16 at 4 bits, 16 x 16 at 8, 16 x 8 at 16 and 8 x 8 at 32.
void hd_block_dims(u32 psm, u32 *w, u32 *h) {
  switch (psm) {
    case PSMT4: *w = 32, *h = 16; return;
    case PSMT8: *w = 16, *h = 16; return;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: *w = 16, *h = 8; return;
    default: *w = 8, *h = 8; return;
  }
}

// The address comes in units of the format's own size, so the divisor is the number of such units
// in 256 bytes. hd_rect_blocks indexes the table with the result unchecked.
u32 hd_blk_of(u32 bp, u32 bw, u32 psm, u32 x, u32 y) {
  x &= 2047;
  y &= 2047;
  switch (psm) {
    case PSMZ32:
    case PSMZ24: return gs_addr32(bp, bw, x, y, true) / 64;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return gs_addr16(psm, bp, bw, x, y) / 128;
    case PSMT8: return gs_addr8(bp, bw, x, y) / 256;
    case PSMT4: return gs_addr4(bp, bw, x, y) / 512;
    default: return gs_addr32(bp, bw, x, y, false) / 64;
  }
}

void hd_write_rect(u32 dbp, u32 dbw, u32 psm, int x, int y, int w, int h, u32 flag) {
  if (w <= 0 || h <= 0) return;
  if (m.before_write) m.before_write();
  const u32 s = ++m.serial;
  ++m.up;
  u32 lo, hi;
  hd_rect_blocks(dbp, dbw, psm, x, y, x + w, y + h, flag | s, 0, &lo, &hi);
  // lo..hi is a span, so it can include blocks the rectangle did not touch.
  m.log[m.nlog % HD_LOG] = {s, lo, hi};
  ++m.nlog;
}

int hd_rect_blocks(u32 bp, u32 bw, u32 psm, int x0, int y0, int x1, int y1, u32 value, u32 limit, u32 *bmin,
                   u32 *bmax) {
  u32 lo = HD_BLOCKS, hi = 0;
  int hit = 0;
  each_block(bp, bw, psm, x0, y0, x1, y1, [&](u32 b) {
    if (b < lo) lo = b;
    if (b > hi) hi = b;
    if (value) {
      m.blk[b] = value;
    } else if ((m.blk[b] & HD_DIRTY) || (m.blk[b] && newer(m.blk[b], limit))) {
      hit = 1;
    }
  });
  // With no block visited lo is still HD_BLOCKS; an empty rectangle reports 0..0 and no hit.
  if (lo > hi) lo = hi = 0;
  if (bmin) *bmin = lo;
  if (bmax) *bmax = hi;
  return hit;
}

u64 hd_sig(u32 bp, u32 bw, u32 psm, int x0, int y0, int x1, int y1) {
  u32 s = 0;
  bool one = true, any = false;
  each_block(bp, bw, psm, x0, y0, x1, y1, [&](u32 b) {
    const u32 v = m.blk[b];
    if (!any) s = v;
    any = true;
    if (v != s) one = false;
  });
  // Blocks of mixed, dirty or unrecorded origin have no signature. Neither do copies and direct
  // uploads, as hd_trx_finish alone fills upl.
  if (!any || !one || s == 0 || (s & HD_DIRTY)) return 0;
  return m.upl[s & (HD_SIGS - 1)].serial == s ? m.upl[s & (HD_SIGS - 1)].sig : 0;
}

u32 hd_blk_at(u32 block) { return block < HD_BLOCKS ? m.blk[block] : 0; }
u32 hd_serial_now(void) { return m.serial; }
u32 hd_up_now(void) { return m.up; }
const HdRecentUpload *hd_recent(int i) {
  if (i < 0 || (u32)i >= m.ntr || i >= HD_RECENT) return nullptr;
  // After 70 uploads the newest is at 69 % 64 = 5.
  return &m.tr[(m.ntr - 1 - (u32)i) % HD_RECENT];
}
const HdLogEntry *hd_log_at(int i) {
  if (i < 0 || (u32)i >= m.nlog || i >= HD_LOG) return nullptr;
  return &m.log[(m.nlog - 1 - (u32)i) % HD_LOG];
}

void hd_trx_start(const GsTrxCursor *cur, u64 expected) {
  // An upload that stopped short is queued now, before its ring bytes and hash state are reused.
  if (m.trx_on == 1) hd_trx_finish();
  m.trx_on = 0;
  m.trx = *cur;
  m.trx.x = m.trx.y = m.trx.pend_n = 0;
  if (expected == 0) return;
  if (expected > HD_DIRECT_BYTES) {
    // Queued operations must land first, or they would overwrite the newer bytes written directly.
    hd_msync();
    write_rect_of(m.trx, 0);
    ++m.stats.mirrored;
    m.trx_on = 2;
  } else {
    u64 p = m.rw;
    // gs_trx_write takes one contiguous piece, so an upload that would cross the ring's end starts
    // at the next lap: 2 MiB at offset 15 MiB moves to offset 0.
    if (p % HD_RING_BYTES + expected > HD_RING_BYTES) p = (p / HD_RING_BYTES + 1) * HD_RING_BYTES;
    m.rw = p;
    pthread_mutex_lock(&m.mlock);
    while (m.mr != m.mw && p + expected - m.rfree > HD_RING_BYTES) pthread_cond_wait(&m.mdone, &m.mlock);
    if (m.mr == m.mw) m.rfree = p;  // nothing queued: the whole ring is free
    pthread_mutex_unlock(&m.mlock);
    m.toff = (u32)(p % HD_RING_BYTES);
    XXH3_64bits_reset(m.tst);
    m.tgot = 0;
    m.texp = expected;
    m.trx_on = 1;
  }
  m.tr[m.ntr % HD_RECENT] = {cur->dbp, cur->dbw, cur->dpsm, cur->dsax + cur->rrw, cur->dsay + cur->rrh};
  ++m.ntr;
}

void hd_trx_data(const void *bytes, u32 length) {
  if (m.trx_on == 2) {
    gs_trx_write(&m.trx, bytes, length);
    if (m.trx.y >= m.trx.rrh) m.trx_on = 0;
    return;
  }
  if (m.trx_on != 1) return;
  const u64 room = m.texp - m.tgot;
  // Bytes beyond the expected count are ignored: with 4000 of 4096 received, a packet of 200 adds
  // 96.
  const u32 n = length < room ? length : (u32)room;
  memcpy(m.ring + m.toff + m.tgot, bytes, n);
  XXH3_64bits_update(m.tst, bytes, n);
  m.tgot += n;
  if (m.tgot == m.texp) hd_trx_finish();
}

void hd_trx_finish(void) {
  if (m.trx_on != 1) {
    if (m.trx_on == 2) m.trx_on = 0;
    return;
  }
  m.trx_on = 0;
  const GsTrxCursor &c = m.trx;
  const bool whole = m.tgot == m.texp;
  u64 h = XXH3_64bits_digest(m.tst);
  // Mixing in the byte count keeps a partial upload from sharing the signature of a whole one.
  if (!whole) h ^= (m.tgot + 1) * HD_GOLDEN;
  SeenUpload &seen = m.seen[seen_index(c)];
  // Equal bytes are not enough: a block written or dirtied since the earlier upload makes it count
  // as new. When it is dropped, rw stays put and the next upload reuses the ring space.
  if (whole && same_geometry(seen, c) && seen.hash == h &&
      !hd_rect_blocks(c.dbp, c.dbw, c.dpsm, (int)c.dsax, (int)c.dsay, (int)(c.dsax + c.rrw), (int)(c.dsay + c.rrh), 0,
                      seen.serial, nullptr, nullptr)) {
    ++m.stats.unchanged;  // the mirror already holds these bytes
    return;
  }
  ++m.stats.mirrored;
  write_rect_of(c, 0);
  const u32 s = m.serial;
  // The rectangle and format are folded in, so the same bytes sent elsewhere get another
  // signature.
  const u32 a = (c.dsay | c.dsax << 16) ^ (c.dbw | c.dbp << 8);
  const u32 b = (c.rrh | c.rrw << 16) ^ (c.dpsm << 24);
  m.upl[s & (HD_SIGS - 1)] = {s, h ^ ((u64)a << 32) ^ b};
  MirrorOp op{};
  op.kind = 1;
  op.cur = c;
  op.off = m.toff;
  op.len = (u32)m.tgot;
  op.after = m.rw + m.tgot;
  m.rw += m.tgot;
  mpush(op);
  seen = SeenUpload{c.dbp, c.dbw, c.dpsm, c.dsax, c.dsay, c.rrw, c.rrh, s, whole ? h : 0};
}

void hd_copy(u64 bitbltbuf, u64 trxpos, u64 trxreg) {
  const u32 w = field(trxreg, 0, 12), h = field(trxreg, 32, 12);
  if (w == 0 || h == 0) return;
  // The upload has to be queued ahead of the copy, which may read what it wrote.
  hd_trx_finish();
  if (m.before_write) m.before_write();
  const u32 sbp = field(bitbltbuf, 0, 14), sbw = field(bitbltbuf, 16, 6), spsm = field(bitbltbuf, 24, 6);
  const u32 dbp = field(bitbltbuf, 32, 14), dbw = field(bitbltbuf, 48, 6), dpsm = field(bitbltbuf, 56, 6);
  const int sx = (int)field(trxpos, 0, 11), sy = (int)field(trxpos, 16, 11);
  const int dx = (int)field(trxpos, 32, 11), dy = (int)field(trxpos, 48, 11);
  bool dirty = false;
  each_block(sbp, sbw, spsm, sx, sy, sx + (int)w, sy + (int)h, [&](u32 b) { dirty |= (m.blk[b] & HD_DIRTY) != 0; });
  // gs_mem lacks the true contents of a dirty source, so nothing is copied and the destination
  // becomes dirty as well.
  if (!dirty) {
    MirrorOp op{};
    op.kind = 2;
    op.bitbltbuf = bitbltbuf;
    op.trxpos = trxpos;
    op.trxreg = trxreg;
    mpush(op);
  }
  hd_write_rect(dbp, dbw, dpsm, dx, dy, (int)w, (int)h, dirty ? HD_DIRTY : 0);
}

void hd_target_mark(int first_page, int last_page, u32 *mark) {
  if (*mark == m.up) return;
  *mark = m.up;
  if (first_page < 0) first_page = 0;
  const u32 lo = (u32)first_page * 32;
  u32 hi = (u32)last_page * 32 + 31;
  if (hi > HD_BLOCKS - 1) hi = HD_BLOCKS - 1;
  // Takes the next serial, which is used up only if some block changes. Pages are 32 blocks each:
  // pages 2..3 give blocks 64..127.
  const u32 v = (m.serial + 1) | HD_DIRTY;
  bool changed = false;
  for (u32 b = lo; b <= hi; ++b)
    if (!(m.blk[b] & HD_DIRTY)) {
      m.blk[b] = v;
      changed = true;
    }
  if (!changed) return;
  ++m.serial;
  m.log[m.nlog % HD_LOG] = {m.serial, lo, (u32)last_page * 32 + 31};
  ++m.nlog;
}

void hd_msync(void) {
  pthread_mutex_lock(&m.mlock);
  if (m.mr != m.mw) {
    ++m.stats.waits;
    while (m.mr != m.mw) pthread_cond_wait(&m.mdone, &m.mlock);
  }
  pthread_mutex_unlock(&m.mlock);
}

HdMirrorStats hd_mirror_stats(void) { return m.stats; }
