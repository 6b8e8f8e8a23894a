// The HD lookup of a draw: whether a resident replacement picture stands in
// for the draw's GS texture, cached at three levels (the previous draw, the
// texture's registers, the upload that made the texture).
#pragma once
#include "platform/console/types.h"
#include "platform/gs/gs_ring.h"
#include "platform/gs/hd/hd_hash.h"

constexpr int HD_CACHE = 16384;
constexpr int HD_PROBES = 8;
constexpr int HD_SCACHE = 8192;

// The lookup for a draw's state (GIF thread; the renderer checked that HD
// is on, TME is set and the texture is not the draw's own frame): 0 to draw
// from GS memory, else the hd_cache entry + 1 of a resident replacement.
// `ds_serial` is the front end's drawing-state counter, `clut_row` the
// renderer's current palette row.
u32 hd_lookup(const GsDrawState *st, u32 ds_serial, u32 clut_row);

// The lookup of a texture the game renders itself (its key `fmt` marked by
// a "/pc-port/" pack file): the region the raw CLAMP register gives, else
// the memory-region guess; with a pack entry of that shape, blocks not
// pending a write and a known hash, fills the entry's hash, region and raw
// content hash and returns true. Both programs' lookups call it.
bool hd_game_try(const GsDrawState *st, s32 fmt, u32 tw, u32 th, HdEntry *e);

// What a batch of that entry draws with, taken at submission: false when
// the replacement is no longer resident.
struct HdBind {
  u32 texture;  // the renderer's texture name
  s32 mode;     // 1, or 2 for a "soft-shadow" replacement
  s32 u_lo, v_lo, width, height;
};
bool hd_entry_bind(u32 hd_entry, HdBind *out);
// A copy of entry i (tests).
HdEntry hd_entry_at(int i);
// Every batch drawn: entries may change again without a flush.
void hd_lookup_submitted(void);

struct HdLookupStats {
  u32 lookups, hits, missing_pal, not_uploaded, known_by_upload;
};
HdLookupStats hd_lookup_stats(void);
// Everything as at start-up; ZORV_PC_TEXTURE_LOG is read here (HD set-up).
void hd_lookup_reset(void);
