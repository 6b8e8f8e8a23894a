/*
 * Decides for each draw whether a replacement texture stands in for the one in GS memory.
 * hd_lookup goes from the cheapest test to the dearest: the previous draw's state, a cache keyed
 * by texture registers, results remembered by upload signature, a raw hash of the old rectangle,
 * and last a full build that hashes the texture. Only then are the palette and the load slot
 * looked up, so a new record is requested first and used in a later frame. The result is a cache
 * index plus one, which hd_entry_bind turns into a texture. Batches hold such indexes, so
 * hd_lookup_submitted must mark each submission.
 */
#include "platform/gs/hd/hd_lookup.h"

#include <cstring>
#include <new>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_clut.h"
#include "platform/gs/hd/hd_dump.h"
#include "platform/gs/hd/hd_index.h"
#include "platform/gs/hd/hd_load.h"
#include "platform/gs/hd/hd_mirror.h"

namespace {

// The widest block range. An entry that carries it overlaps every logged write, so the next write
// leads to a closer check.
constexpr u32 BLOCK_ALL = 0x3FFF;

struct UploadEntry {
  u64 sig;
  HdEntry e;
};

// On the heap: in the 32-bit program's fixed layout static tables of this
// size would reach the console's memory windows.
struct Tables {
  HdEntry cache[HD_CACHE];
  u32 ref[HD_CACHE];  // submission epoch in which a batch took the entry
  UploadEntry scache[HD_SCACHE];
};

struct LookupState {
  Tables *t = nullptr;
  u32 last = 0;  // hd_last
  int key_valid = 0;
  u32 k_ds = 0, k_serial = 0, k_gen = 0, k_row = 0;
  int m_inpack = 0;
  // Starts above 0 so that the zeroed ref table does not look like entries in use.
  u32 epoch = 1;
  int log = 0;  // ZORV_PC_TEXTURE_LOG, read at the set-up
  HdLookupStats stats{};
};
LookupState L;

inline u32 field(u64 v, int at, int width) { return (u32)((v >> at) & ((1ull << width) - 1)); }
inline u64 hash_of(const HdEntry &e) { return (u64)e.hash_hi << 32 | e.hash_lo; }
inline u64 pal_of(const HdEntry &e) { return (u64)e.pal_hi << 32 | e.pal_lo; }
inline u64 raw_of(const HdEntry &e) { return (u64)e.raw_hi << 32 | e.raw_lo; }
inline bool palettized(u32 psm) { return psm == PSMT8 || psm == PSMT4; }

struct Key {
  u32 tbp0, tbw, fmt;
  u64 clamp;
};
inline bool same_key(const HdEntry &e, const Key &k) {
  return e.tbp0 == k.tbp0 && e.tbw == k.tbw && e.fmt == k.fmt && e.clamp_lo == (u32)k.clamp &&
         e.clamp_hi == (u32)(k.clamp >> 32);
}
inline u64 key_mix(const Key &k) {
  return hd_mix64(((u64)k.tbp0 << 32 | (u64)k.tbw << 20 | k.fmt) ^ hd_mix64(k.clamp));
}
void set_key(HdEntry *e, const Key &k) {
  e->tbp0 = k.tbp0;
  e->tbw = k.tbw;
  e->fmt = k.fmt;
  e->clamp_lo = (u32)k.clamp;
  e->clamp_hi = (u32)(k.clamp >> 32);
}

// A batch still waiting for submission may hold this entry: what it will
// draw with must not change under it, so the pending batches go first.
void before_change(int i) {
  if (L.t->ref[i] == L.epoch) hd_load_flush();
}

// Whether a write logged after `serial` may have touched the entry's blocks.
bool log_touches(const HdEntry &e) {
  for (int i = 0; i < HD_LOG; ++i) {
    const HdLogEntry *w = hd_log_at(i);
    if (!w) return false;  // every write since the start seen
    // The log is walked from the newest write back, so the first one not after the entry's serial
    // ends the search. The signed difference survives a wrap.
    if ((s32)(w->serial - e.serial) <= 0) return false;
    if (w->first <= e.bmax && w->last >= e.bmin) return true;
  }
  return true;  // the log does not reach back that far
}

void set_rect(HdEntry *e, const HdRegion &r, u32 tw, u32 th) {
  e->x0 = r.u_on ? r.u_lo : 0;
  e->x1 = r.u_on ? r.u_hi : (s32)(1u << tw);
  e->y0 = r.v_on ? r.v_lo : 0;
  e->y1 = r.v_on ? r.v_hi : (s32)(1u << th);
}

bool rect_dirty(const GsDrawState *st, const HdEntry &e, u32 *lo, u32 *hi) {
  return hd_rect_blocks(st->tbp0, st->tbw, st->tpsm, e.x0, e.y0, e.x1, e.y1, 0, hd_serial_now(), lo, hi) != 0;
}

// Regions the newest upload of this buffer suggests, widened in steps: at
// most 16 tries.
bool try_upload_regions(const GsDrawState *st, s32 fmt, u32 tw, u32 th, HdEntry *e) {
  const HdRecentUpload *u = nullptr;
  for (int i = 0; i < HD_RECENT && !u; ++i) {
    const HdRecentUpload *c = hd_recent(i);
    if (!c) break;
    if (c->dbp == st->tbp0 && c->dbw == st->tbw && c->dpsm == st->tpsm) u = c;
  }
  if (!u) return false;
  // Sizes grow to the next multiple of the step. For a 512x256 PSMT8 texture whose upload ends at
  // 100,40, the widths are 100, 128, 256 and 384 and the heights 40, 64, 128 and 192: exactly 16
  // tries. The full width and height are left to the caller.
  const u32 W = 1u << tw, H = 1u << th, hstep = st->tpsm == PSMT8 ? 64 : 128;
  int tries = 0;
  for (u32 w = u->right; w < W && tries < 16; w = (w / 128 + 1) * 128) {
    for (u32 h = u->bottom; h < H && tries < 16; h = (h / hstep + 1) * hstep) {
      ++tries;
      if (hd_try(st, fmt, tw, th, HdRegion{1, 1, 0, (s32)w, 0, (s32)h}, e)) return true;
    }
  }
  return false;
}

}  // namespace

// Writes the entry only on success. Everything before that works on a copy, so a failed try leaves
// the caller's result as it was.
bool hd_game_try(const GsDrawState *st, s32 fmt, u32 tw, u32 th, HdEntry *e) {
  if (!hd_fmt_game_region(fmt)) return false;
  // Switched on for this one call only, because the setting is shared with the other users of
  // hd_region.
  hd_set_game_region(1);
  HdRegion r = hd_region(st, tw, th);
  hd_set_game_region(0);
  if (!r.u_on) {
    if (r.v_on) {
      r.u_lo = 0;
      r.u_hi = 0;
    } else if (!hd_mem_region(st, tw, th, &r)) {
      r = HdRegion{};
    }
  }
  const s32 w = r.u_on ? r.u_hi - r.u_lo : 0, h = r.v_on ? r.v_hi - r.v_lo : 0;
  // A cheap table test before any hashing. An axis without a region counts as 0, as in the file
  // names: a range of 0 to 128 across and none down asks for 128x0.
  if (!hd_shape_has(fmt, w, h)) return false;
  HdEntry probe = *e;
  set_rect(&probe, r, tw, th);
  u32 lo, hi;
  if (rect_dirty(st, probe, &lo, &hi)) return false;
  hd_msync();
  if (!hd_try(st, fmt, tw, th, r, &probe)) return false;
  probe.bmin = lo;
  probe.bmax = hi;
  const u64 raw = hd_raw_hash(st->tbp0, st->tbw, st->tpsm, probe.x0, probe.y0, probe.x1, probe.y1);
  probe.raw_lo = (u32)raw;
  probe.raw_hi = (u32)(raw >> 32);
  *e = probe;
  return true;
}

namespace {

// A new entry for the key, from GS memory.
void build(const GsDrawState *st, const Key &k, s32 fmt, u32 tw, u32 th, HdEntry *e) {
  *e = HdEntry{};
  set_key(e, k);
  e->serial = hd_serial_now();
  e->last_frame = hd_frame_now();
  e->valid = 1;
  // Record 0 is a real record, so none must be -1.
  e->record = -1;
  HdRegion r = hd_region(st, tw, th);
  if (st->tpsm == PSMCT32 && !r.u_on && !r.v_on) {
    HdRegion g;
    if (hd_upload_region(st, tw, th, &g)) r = g;
  }
  set_rect(e, r, tw, th);
  u32 lo, hi;
  // Nothing is hashed in this case. The entry stays not found, with the widest range, so a later
  // write causes another look.
  if (rect_dirty(st, *e, &lo, &hi)) {
    ++L.stats.not_uploaded;
    e->bmin = 0;
    e->bmax = BLOCK_ALL;
    return;
  }
  e->bmin = lo;
  e->bmax = hi;
  hd_msync();
  const u64 raw = hd_raw_hash(st->tbp0, st->tbw, st->tpsm, e->x0, e->y0, e->x1, e->y1);
  e->raw_lo = (u32)raw;
  e->raw_hi = (u32)(raw >> 32);
  const HdClamp c = hd_clamp(st);
  bool ok = false;
  // Narrow guesses go first, and only when both axes clamp and no region is known. The plain
  // region follows, then the one for "/pc-port/" files.
  if (!r.u_on && !r.v_on && c.wms == 1 && c.wmt == 1) ok = try_upload_regions(st, fmt, tw, th, e);
  if (!ok) ok = hd_try(st, fmt, tw, th, r, e);
  if (!ok && palettized(st->tpsm)) hd_game_try(st, fmt, tw, th, e);
}

void log_lookup(const GsDrawState *st, const HdEntry &e, u32 tw, u32 th) {
  if (!L.log) return;
  if (e.record < 0) {
    pc_log("hdtex: %llx in the pack, not with palette %llx (%ux%u %04x tbp %u)", (unsigned long long)hash_of(e),
           (unsigned long long)pal_of(e), (unsigned)e.w, (unsigned)e.h, e.fmt, st->tbp0);
    return;
  }
  pc_log("hdtex: tbp %u tbw %u psm %02x %dx%d region %d,%d %dx%d -> %s", st->tbp0, st->tbw, st->tpsm, 1 << tw,
         1 << th, e.u_lo, e.v_lo, e.width, e.height, hd_name_path(e.record));
}

bool tables(void) {
  // When memory runs out, lookups return 0 and the next draw tries again. The parentheses zero the
  // tables, which marks all entries invalid.
  if (!L.t) L.t = new (std::nothrow) Tables();
  return L.t != nullptr;
}

}  // namespace

u32 hd_lookup(const GsDrawState *st, u32 ds_serial, u32 clut_row) {
  if (!hd_active() || !st->tme || !tables()) return 0;
  hd_trx_finish();
  // 1. The previous draw's state: its result.
  if (L.key_valid && ds_serial == L.k_ds && hd_serial_now() == L.k_serial && hd_gen_now() == L.k_gen &&
      (!L.m_inpack || clut_row == L.k_row)) {
    if (L.last) {
      // The shortcut must still mark the texture used, or a texture drawn by repeated state alone
      // could be evicted.
      hd_slot_touch(hd_slot_index_of(L.t->cache[L.last - 1].record));
      L.t->ref[L.last - 1] = L.epoch;
    }
    return L.last;
  }
  // Stored before the early returns below, so a repeated draw without a replacement is also
  // answered by the shortcut.
  L.key_valid = 1;
  L.k_ds = ds_serial;
  L.k_serial = hd_serial_now();
  L.k_gen = hd_gen_now();
  L.k_row = clut_row;
  L.last = 0;
  // The palette row matters to the shortcut only once the texture is known to be in the pack.
  L.m_inpack = 0;
  const u64 tex0 = st->ctx_regs[GS_TEX0];
  const u32 psm = st->tpsm, tw = field(tex0, 26, 4), th = field(tex0, 30, 4);
  if ((psm != PSMCT32 && psm != PSMT8 && psm != PSMT4) || tw > 10 || th > 10) return 0;
  const s32 fmt = (s32)(psm | tw << 6 | th << 10);
  // Comes before the format test, so textures whose format the pack lacks are dumped too.
  if (hd_dump_on()) hd_dump(st, tw, th, fmt);
  if (!hd_fmt_known(fmt)) return 0;

  // 2. The texture's registers.
  ++L.stats.lookups;
  const Key k{st->tbp0, st->tbw, (u32)fmt, st->ctx_regs[GS_CLAMP]};
  const u32 start = (u32)key_mix(k) & (HD_CACHE - 1);
  int idx = -1;
  bool hit = false;
  for (int p = 0; p < HD_PROBES; ++p) {
    const int i = (int)((start + (u32)p) & (HD_CACHE - 1));
    const HdEntry &e = L.t->cache[i];
    // Entries are not removed one by one, so the first free place shows that the key is not
    // further on.
    if (!e.valid) {
      idx = i;
      break;
    }
    if (same_key(e, k)) {
      idx = i;
      hit = true;
      break;
    }
  }
  // All probed places belong to other keys, so the first of them is replaced.
  if (idx < 0) idx = (int)start;
  HdEntry &e = L.t->cache[idx];
  const u32 serial = hd_serial_now(), frame = hd_frame_now();
  bool recompute = !hit;
  if (hit && e.serial != serial) {
    // A texture that is not in the pack is examined at most once a frame, however often memory is
    // written in between.
    if (!e.found && e.last_frame == frame) return 0;
    if (log_touches(e)) {
      // The log compares whole block ranges and may report too much, so the rectangle's own blocks
      // decide.
      const int changed = hd_rect_blocks(st->tbp0, st->tbw, psm, e.x0, e.y0, e.x1, e.y1, 0, e.serial, nullptr, nullptr);
      if (changed) recompute = true;
    }
  }
  if (!recompute) {
    e.last_frame = frame;
    // Moves the entry up to now, so the next check need not go through the same writes again.
    e.serial = serial;
  } else {
    // 3. What the rectangle holds.
    const HdEntry old = e;
    const bool had = hit && old.valid;
    before_change(idx);
    HdRegion r = hd_region(st, tw, th);
    HdEntry probe{};
    set_rect(&probe, r, tw, th);
    const u64 sig = hd_sig(st->tbp0, st->tbw, psm, probe.x0, probe.y0, probe.x1, probe.y1);
    const u32 si = sig ? (u32)hd_mix64(sig ^ key_mix(k)) & (HD_SCACHE - 1) : 0;
    bool done = false;
    if (sig) {
      UploadEntry &u = L.t->scache[si];
      // Different signatures can share a place, so both the signature and the key must match.
      if (u.sig == sig && same_key(u.e, k)) {
        e = u.e;
        e.serial = serial;
        e.last_frame = frame;
        ++L.stats.known_by_upload;
        done = true;
      }
    }
    if (!done) {
      bool confirmed = false;
      // The widest range marks an entry whose contents were not hashed, so there is nothing to
      // compare with.
      if (had && old.bmax - old.bmin < BLOCK_ALL) {
        hd_msync();
        if (!rect_dirty(st, old, nullptr, nullptr) &&
            hd_raw_hash(st->tbp0, st->tbw, psm, old.x0, old.y0, old.x1, old.y1) == raw_of(old)) {
          e = old;
          e.serial = serial;
          e.last_frame = frame;
          confirmed = true;
        }
      }
      if (!confirmed) build(st, k, fmt, tw, th, &e);
      // Kept before the palette step, so a copy taken from here may name the record of another
      // palette. The comparison in step 4 corrects that.
      if (sig) L.t->scache[si] = UploadEntry{sig, e};
    }
  }

  // 4. The pack's record for the texture and its palette.
  if (!e.found) return 0;
  L.m_inpack = 1;
  const u64 pal = palettized(psm) ? hd_clut_hash(st) : 0;
  // The same pixels can be drawn with several palettes. A change searches only the name table and
  // hashes no pixels again.
  if (e.record < 0 || pal_of(e) != pal) {
    before_change(idx);
    e.pal_lo = (u32)pal;
    e.pal_hi = (u32)(pal >> 32);
    e.record = hd_name_find(hash_of(e), pal, e.w, e.h, (s32)e.fmt);
    log_lookup(st, e, tw, th);
  }
  if (e.record < 0) {
    ++L.stats.missing_pal;
    return 0;
  }
  ++L.stats.hits;
  const int slot = hd_slot_index_of(e.record);
  if (slot < 0) {
    // This draw goes without a replacement. Once the texture is resident the generation changes,
    // so even a repeated state is looked up again.
    hd_request(e.record);  // resident in a later frame
    return 0;
  }
  if (hd_slot_get(slot).state != HD_RESIDENT) return 0;
  hd_slot_touch(slot);
  L.last = (u32)idx + 1;
  L.t->ref[idx] = L.epoch;
  return L.last;
}

bool hd_entry_bind(u32 hd_entry, HdBind *out) {
  if (!L.t || hd_entry == 0 || hd_entry > (u32)HD_CACHE) return false;
  const HdEntry &e = L.t->cache[hd_entry - 1];
  // Tested again at bind time, since the texture may have been evicted after the lookup. On false,
  // out is left unchanged.
  if (!e.valid || !e.found || e.record < 0) return false;
  const int slot = hd_slot_index_of(e.record);
  if (slot < 0) return false;
  const HdSlot s = hd_slot_get(slot);
  if (s.state != HD_RESIDENT || !s.texture) return false;
  const HdName *n = hd_name(e.record);
  out->texture = s.texture;
  out->mode = n && n->soft ? 2 : 1;
  out->u_lo = e.u_lo;
  out->v_lo = e.v_lo;
  out->width = e.width;
  out->height = e.height;
  return true;
}

HdEntry hd_entry_at(int i) { return L.t && i >= 0 && i < HD_CACHE ? L.t->cache[i] : HdEntry{}; }

// One step makes all marks in ref stale at once, so before_change no longer flushes for those
// entries.
void hd_lookup_submitted(void) { ++L.epoch; }

HdLookupStats hd_lookup_stats(void) { return L.stats; }

void hd_lookup_reset(void) {
  if (L.t) {
    memset(L.t->cache, 0, sizeof L.t->cache);
    memset(L.t->ref, 0, sizeof L.t->ref);
    memset(L.t->scache, 0, sizeof L.t->scache);
  }
  // The allocated tables are kept. Their marks were zeroed above because the epoch starts again at
  // 1, and an old mark of 1 would look current.
  Tables *t = L.t;
  L = LookupState{};
  L.t = t;
  L.log = pc_env_flag("ZORV_PC_TEXTURE_LOG") ? 1 : 0;
}
