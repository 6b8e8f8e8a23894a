// Shared by the files of the software rasteriser: the calling thread's role,
// its palette and the self-feedback state.
#pragma once
#include <atomic>

#include "platform/console/types.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_ring.h"

// The thread's role in the command stream.
extern thread_local int soft_band_id;     // lane run (0 in the producer)
extern thread_local int soft_band_count;  // lanes (1 in the producer)
// 0: own bands only; 1: own 8-column groups in every row; 2: everything.
extern thread_local int soft_own_mode;
// 1 while a self-feedback sprite runs banded or column-interleaved: texels
// not yet drawn over are read from the snapshot.
extern thread_local int soft_fbk_on;
extern thread_local const GsDrawState *soft_dsp;

// Every thread that executes palette loads keeps its own palette.
struct GsPalette {
  u32 entry[512];
  int is16;  // entries are raw 16-bit colours
  u32 cbp0, cbp1;
};
extern thread_local GsPalette gs_pal;
// The palette of the lane a worker runs (null: the thread's own, gs_pal).
extern thread_local GsPalette *soft_pal;
inline GsPalette &soft_palette(void) { return soft_pal ? *soft_pal : gs_pal; }

// Self-feedback analysis, written by the worker that claims the draw's
// meeting.
extern int soft_fbk_mode;
extern int soft_fbk_x0, soft_fbk_x1, soft_fbk_y0, soft_fbk_y1;
extern u8 gs_snap[GS_MEM_BYTES];

// Whether the thread draws row y in its normal (banded) role.
inline bool soft_own_row(int y) { return ((y >> pc_gs::front.band_sh) % soft_band_count) == soft_band_id; }

// Bands from band b to the next one the thread owns (0 when it owns b).
inline int soft_bands_to_own(s32 b) {
  const int n = soft_band_count;
  return ((soft_band_id - b % n) % n + n) % n;
}
// The first row at or after y that the thread draws: in its banded role
// the first of its own (then *own_last is the last row of that band), in
// the others y. Rows are walked as
//   for (s32 y = y0, last = y0 - 1; (y = soft_own_row_from(y, &last)) <= y1; ++y)
inline s32 soft_own_row_from(s32 y, s32 *own_last) {
  if (soft_own_mode != 0 || y <= *own_last) return y;
  const int sh = pc_gs::front.band_sh;
  const s32 b = (y >> sh) + soft_bands_to_own(y >> sh);
  *own_last = ((b + 1) << sh) - 1;
  return b << sh > y ? b << sh : y;
}

// The rasterisers.
void soft_draw_triangle(const GsVertex *a, const GsVertex *b, const GsVertex *c);
void soft_draw_sprite(const GsVertex *p, const GsVertex *q);
void soft_draw_line(const GsVertex *p, const GsVertex *q);
void soft_draw_point(const GsVertex *v);

// Worker 0's analysis of a self-feedback command (it also fills the
// rectangle and the snapshot): 0 banded, 1 column-interleaved, 2 serial.
int soft_fbk_analyse(const GsCommand *c);

// The column or row rule for one texel coordinate, as the self-feedback
// analysis needs it: first and second index (-1 without a second).
void soft_fbk_cols(u32 size, u32 wrap, u32 rmin, f32 coord, u32 rmax, int filter, int *first, int *second);
