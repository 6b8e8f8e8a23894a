/*
 * Computes the hashes that name textures and tries them against the pack index. hd_region turns a
 * draw's clamp state into a sub-rectangle, while hd_upload_region and hd_mem_region derive one
 * from recent uploads. hd_hash_level hashes that rectangle from GS memory, and hd_try looks the
 * result up and fills an entry. The hashes share one streaming state and one row buffer, so they
 * must stay on one thread.
 */
#include "platform/gs/hd/hd_hash.h"

#include <cstring>

#include <xxhash.h>

#include "platform/gs/hd/hd_index.h"
#include "platform/gs/hd/hd_mirror.h"

namespace {

struct HashState {
  int game_region = 0;
  HdTryStats stats{};
};
HashState hs;

inline u32 field(u64 v, int at, int width) { return (u32)((v >> at) & ((1ull << width) - 1)); }

// One axis: [lo, hi) or none.
bool axis(u32 mode, u32 min, u32 max, u32 size, s32 *lo, s32 *hi) {
  if (mode == HD_REGION_CLAMP) {
    // The register's max is inclusive, the result's end is not. For size 64, 0 to 63 is the whole
    // axis and gives none, 0 to 31 gives [0, 32), and 64 to 127 is kept because it lies outside
    // the texture.
    if (max < min || (max - min + 1 >= size && max < size)) return false;
    *lo = (s32)min;
    *hi = (s32)max + 1;
    return true;
  }
  if (mode == HD_REGION_REPEAT && min != 0) {
    const u32 umsk = min, ufix = max;
    // In region repeat, min holds the mask and max the fixed bits. Mask 31 with fixed 64 on a size
    // of 128 gives r = 32 and the range [64, 96).
    const u32 r = (umsk & ~ufix) + 1;
    if (r < size || (r == size && ufix != 0)) {
      *lo = (s32)ufix;
      *hi = (s32)(umsk | ufix) + 1;
      return true;
    }
  }
  return false;
}

template <class Fn>
void block_rows(u32 psm, int x0, int y0, int x1, int y1, Fn fn) {
  u32 bw, bh;
  hd_block_dims(psm, &bw, &bh);
  // Moves the start down to a block edge: x0 = 10 with blocks 8 wide begins at 8, so edge blocks
  // are hashed whole.
  const int ys = y0 - (int)((u32)y0 % bh), xs = x0 - (int)((u32)x0 % bw);
  for (int y = ys < 0 ? 0 : ys; y < y1; y += (int)bh)
    for (int x = xs < 0 ? 0 : xs; x < x1; x += (int)bw) fn((u32)x, (u32)y);
}

// The hashes' streaming state (GIF thread), made once.
XXH3_state_t *hash_state(void) {
  // A failed allocation leaves this null for good, and the hash functions then return 0.
  static XXH3_state_t *st = XXH3_createState();
  return st;
}

}  // namespace

void hd_set_game_region(int on) { hs.game_region = on; }

HdClamp hd_clamp(const GsDrawState *st) {
  if (st->tpsm == PSMCT32 || hs.game_region) {
    const u64 c = st->ctx_regs[GS_CLAMP];
    return {field(c, 0, 2), field(c, 2, 2), field(c, 4, 10), field(c, 14, 10), field(c, 24, 10), field(c, 34, 10)};
  }
  return {st->wms, st->wmt, st->minu, st->maxu, st->minv, st->maxv};
}

HdRegion hd_region(const GsDrawState *st, u32 tw, u32 th) {
  const HdClamp c = hd_clamp(st);
  HdRegion r{};
  r.u_on = axis(c.wms, c.minu, c.maxu, 1u << tw, &r.u_lo, &r.u_hi);
  r.v_on = axis(c.wmt, c.minv, c.maxv, 1u << th, &r.v_lo, &r.v_hi);
  if (!r.u_on) r.u_lo = r.u_hi = 0;
  if (!r.v_on) r.v_lo = r.v_hi = 0;
  return r;
}

bool hd_upload_region(const GsDrawState *st, u32 tw, u32 th, HdRegion *out) {
  for (int i = 0; i < HD_RECENT; ++i) {
    const HdRecentUpload *u = hd_recent(i);
    if (!u) break;
    if (u->dbp != st->tbp0 || u->dbw != st->tbw || u->dpsm != st->tpsm) continue;
    // The first upload matching the texture settles it: if it fills or exceeds the texture there
    // is no region, and later entries are not tried.
    if (u->right > (1u << tw) || u->bottom > (1u << th) || (u->right == (1u << tw) && u->bottom == (1u << th)))
      return false;
    *out = HdRegion{1, 1, 0, (s32)u->right, 0, (s32)u->bottom};
    return true;
  }
  return false;
}

bool hd_mem_region(const GsDrawState *st, u32 tw, u32 th, HdRegion *out) {
  const u32 psm = st->tpsm;
  const bool idx = psm == PSMT8 || psm == PSMT4;
  // T8 and T4 pages are 128 pixels wide, two buffer-width units, so an odd width cannot be split
  // into whole pages.
  if ((psm != PSMCT32 && psm != PSMCT24 && !idx) || st->tbw == 0 || (idx && (st->tbw & 1))) return false;
  const HdRecentUpload *u = nullptr;
  for (int i = 0; i < HD_RECENT && !u; ++i) {
    const HdRecentUpload *c = hd_recent(i);
    if (!c) break;
    if (c->dbp == st->tbp0) u = c;
  }
  if (!u || u->right == 0 || u->right != u->dbw * 64) return false;
  const u64 b = (u64)u->right * u->bottom * gs_psm_bpp(u->dpsm) / 8;
  const u64 p = (b + 8191) / 8192;
  const u32 page_w = idx ? 128 : 64, page_h = psm == PSMT4 ? 128 : psm == PSMT8 ? 64 : 32;
  const u64 k = (u64)st->tbw * 64 / page_w;
  if (k == 0) return false;
  // Works out how many rows the uploaded pages cover when read in this format. A 256 x 64 upload
  // at 32 bits is 8 pages; read as T8 with tbw 4 that is 2 pages across, so 4 page rows of 64, or
  // 256 rows.
  const u64 rows = (p + k - 1) / k * page_h;
  const u64 W = 1u << tw, H = 1u << th, bw = (u64)st->tbw * 64;
  if (bw >= W && rows >= H) return false;
  *out = HdRegion{1, 1, 0, (s32)(W < bw ? W : bw), 0, (s32)(H < rows ? H : rows)};
  return true;
}

u64 hd_raw_hash(u32 bp, u32 bw, u32 psm, int x0, int y0, int x1, int y1) {
  hd_msync();
  XXH3_state_t *st = hash_state();
  if (!st) return 0;
  XXH3_64bits_reset(st);
  block_rows(psm, x0, y0, x1, y1,
             [&](u32 x, u32 y) { XXH3_64bits_update(st, gs_mem + hd_blk_of(bp, bw, psm, x, y) * GS_BLOCK_BYTES, GS_BLOCK_BYTES); });
  return XXH3_64bits_digest(st);
}

u64 hd_hash_level(u32 bp, u32 bw, u32 psm, u32 tw, u32 th, const HdRegion &r) {
  const s32 w = r.u_on ? r.u_hi - r.u_lo : (s32)(1u << tw);
  const s32 h = r.v_on ? r.v_hi - r.v_lo : (s32)(1u << th);
  if (w <= 0 || h <= 0) return XXH3_64bits(nullptr, 0);
  hd_msync();
  u32 bwid, bhgt;
  hd_block_dims(psm, &bwid, &bhgt);
  const s32 v_lo = r.v_on ? r.v_lo : 0;
  // Whole textures of at least one block each way are hashed block by block in memory order,
  // others pixel by pixel in rows. The same picture hashes differently on the two paths, so moving
  // this condition would change names and lose matches with existing packs.
  if (!r.u_on && v_lo == 0 && w >= (s32)bwid && h >= (s32)bhgt) return hd_raw_hash(bp, bw, psm, 0, 0, w, h);
  const s32 u_lo = r.u_on ? r.u_lo : 0;
  const s32 cols = w < 2048 ? w : 2048;
  // PSMCT32 adds 4 bytes per pixel to the hash, any other format the low byte alone.
  const u32 size = psm == PSMCT32 ? 4 : 1;
  static u8 row[2048 * 4];  // GIF thread only
  XXH3_state_t *st = hash_state();
  if (!st) return 0;
  XXH3_64bits_reset(st);
  for (s32 y = v_lo; y < v_lo + h; ++y) {
    for (s32 i = 0; i < cols; ++i) {
      const u32 x = (u32)(u_lo + i) & 2047;
      const u32 v = gs_pixel_read(psm, bp, bw, x, (u32)y & 2047);
      if (size == 4)
        memcpy(row + i * 4, &v, 4);
      else
        row[i] = (u8)v;
    }
    XXH3_64bits_update(st, row, (size_t)cols * size);
  }
  return XXH3_64bits_digest(st);
}

bool hd_try(const GsDrawState *st, s32 fmt, u32 tw, u32 th, const HdRegion &r, HdEntry *e) {
  const s32 w = r.u_on ? r.u_hi - r.u_lo : 0, h = r.v_on ? r.v_hi - r.v_lo : 0;
  // Asked before hashing, so a size the index does not have costs no memory reads. A w or h of 0
  // stands for an axis without a region.
  if (!hd_shape_has(fmt, w, h)) {
    ++hs.stats.no_size;
    return false;
  }
  const u64 t = hd_hash_level(st->tbp0, st->tbw, st->tpsm, tw, th, r);
  ++hs.stats.hashes;
  if (!hd_th_known(t)) return false;
  // The entry is written only once the hash is known; on a false return it is untouched.
  e->found = 1;
  e->hash_lo = (u32)t;
  e->hash_hi = (u32)(t >> 32);
  e->w = w;
  e->h = h;
  e->u_lo = r.u_on ? r.u_lo : 0;
  e->width = r.u_on ? w : (s32)(1u << tw);
  e->v_lo = r.v_on ? r.v_lo : 0;
  e->height = r.v_on ? h : (s32)(1u << th);
  return true;
}

HdTryStats hd_try_stats(void) { return hs.stats; }
void hd_hash_reset(void) { hs = HashState{}; }
