// What names a texture in an HD pack: the part of it a draw uses (region,
// from the wrap modes or guessed from recent uploads), the texture hash
// over that part of the mirror, and the first test of a lookup (hd_try).
#pragma once
#include "platform/console/types.h"
#include "platform/gs/gs_ring.h"

enum : u32 { HD_REGION_CLAMP = 2, HD_REGION_REPEAT = 3 };

// Texel ranges [lo, hi); an axis that is not on covers the whole size.
struct HdRegion {
  s32 u_on, v_on;
  s32 u_lo, u_hi, v_lo, v_hi;
};

// Wrap modes and clamp values a region is based on.
struct HdClamp {
  u32 wms, wmt, minu, maxu, minv, maxv;
};

// A draw-time entry of the lookup: key, what was examined, what was found.
struct HdEntry {
  u32 tbp0, tbw, fmt;
  u32 clamp_lo, clamp_hi;
  u32 serial;
  s32 x0, y0, x1, y1;
  u32 bmin, bmax;
  u32 found;
  u32 hash_lo, hash_hi;
  s32 w, h;
  s32 u_lo, v_lo, width, height;
  u32 pal_lo, pal_hi;
  s32 record;
  u32 valid;
  u32 last_frame;
  u32 raw_lo, raw_hi;
};
static_assert(sizeof(HdEntry) == 28 * 4);
static_assert(offsetof(HdEntry, serial) == 5 * 4 && offsetof(HdEntry, found) == 12 * 4 &&
              offsetof(HdEntry, u_lo) == 17 * 4 && offsetof(HdEntry, record) == 23 * 4 &&
              offsetof(HdEntry, raw_lo) == 26 * 4);

// Reading the raw CLAMP register for every format (set by the lookup).
void hd_set_game_region(int on);

HdClamp hd_clamp(const GsDrawState *st);
HdRegion hd_region(const GsDrawState *st, u32 tw, u32 th);
// Regions guessed from the recent uploads; false when there is no guess.
bool hd_upload_region(const GsDrawState *st, u32 tw, u32 th, HdRegion *out);
bool hd_mem_region(const GsDrawState *st, u32 tw, u32 th, HdRegion *out);

// XXH3-64 of the raw 256-byte blocks of a rectangle, block row by row.
u64 hd_raw_hash(u32 bp, u32 bw, u32 psm, int x0, int y0, int x1, int y1);
// The texture hash of the file names.
u64 hd_hash_level(u32 bp, u32 bw, u32 psm, u32 tw, u32 th, const HdRegion &r);
// Both pack tests and the texture hash; fills the entry when the pack has
// the hash.
bool hd_try(const GsDrawState *st, s32 fmt, u32 tw, u32 th, const HdRegion &r, HdEntry *entry);

struct HdTryStats {
  u32 hashes, no_size;
};
HdTryStats hd_try_stats(void);
void hd_hash_reset(void);
