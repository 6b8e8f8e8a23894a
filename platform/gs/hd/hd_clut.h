// The HD palette model: palette loads queued as the game makes them and
// replayed into a 512-entry stand-in for the GS palette buffer, and the
// palette hash that names a palettized texture.
#pragma once
#include "platform/console/types.h"
#include "platform/gs/gs_ring.h"

constexpr int HD_CLUT_QUEUE = 40;
constexpr int HD_CLUT_MEMO = 64;

// A palette load (from submit_clut, GIF thread).
void hd_clut_load(u64 tex0, u64 texclut);
// Applies the queued loads to the model (after the mirror caught up).
void hd_clut_flush(void);
// Entry j of the palette a load reads from GS memory (raw: the 32-bit
// word or the 16-bit halfword).
u32 hd_load_entry(u64 tex0, u64 texclut, u32 j);
// The palette hash of a draw's T8 or T4 texture; with `entries` (256
// words) the effective palette as hashed is written there and the memo is
// not used.
u64 hd_clut_hash(const GsDrawState *st, u32 *entries = nullptr);
// A 16-bit entry as RGBA bytes (little-endian word).
u32 hd_expand16(u32 c, u32 ta0, u32 ta1, u32 aem);

// The model as at start-up; it asks the mirror to apply the queued loads
// before each write (hd_mirror_before_write).
void hd_clut_reset(void);
// The model's entry i (tests).
u32 hd_clut_entry(int i);
int hd_clut_queued(void);
