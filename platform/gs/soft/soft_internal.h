// Shared by the files of the software rasteriser: the calling thread's role,
// its palette, the self-feedback state, and inline addressing.
#pragma once
#include <atomic>

#include "platform/core/types.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_ring.h"

// The thread's role in the command stream.
extern thread_local int band_id;     // worker index (0 in the producer)
extern thread_local int band_count;  // workers (1 in the producer)
// 0: own bands only; 1: own 8-column groups in every row; 2: everything.
extern thread_local int own_mode;
// 1 while a self-feedback sprite runs banded or column-interleaved: texels
// not yet drawn over are read from the snapshot.
extern thread_local int fbk_on;
extern thread_local const GsDrawState *dsp;

// Every thread that executes palette loads keeps its own palette.
struct GsPalette {
  u32 entry[512];
  int is16;  // entries are raw 16-bit colours
  u32 cbp0, cbp1;
};
extern thread_local GsPalette gs_pal;

// Self-feedback analysis, written by worker 0 only.
extern std::atomic<u32> fbk_seq;
extern int fbk_mode;
extern int fbk_x0, fbk_x1, fbk_y0, fbk_y1;
extern u8 gs_snap[GS_MEM_BYTES];

// Whether the thread draws row y in its normal (banded) role.
inline bool own_row(int y) { return ((y >> band_sh) % band_count) == band_id; }

// Inline addressing. pw is the number of pages per buffer row.
inline u32 soft_pw(u32 bw) { return bw ? bw : 1; }
inline u32 soft_pw8(u32 bw) { return bw >= 2 ? bw / 2 : 1; }
inline u32 soft_addr32(const u8 *blk, u32 bp, u32 pw, u32 x, u32 y) {
  u32 block = bp + ((y >> 5) * pw + (x >> 6)) * 32 + blk[((y >> 3) & 3) * 8 + ((x >> 3) & 7)];
  return (block * 64 + col32[(y & 7) * 8 + (x & 7)]) & 0xFFFFF;
}
inline u32 soft_addr16(const u8 *blk, u32 bp, u32 pw, u32 x, u32 y) {
  u32 block = bp + ((y >> 6) * pw + (x >> 6)) * 32 + blk[((y >> 3) & 7) * 4 + ((x >> 4) & 3)];
  return (block * 128 + col16[(y & 7) * 16 + (x & 15)]) & 0x1FFFFF;
}
inline u32 soft_addr8(u32 bp, u32 pw, u32 x, u32 y) {
  u32 block = bp + ((y >> 6) * pw + (x >> 7)) * 32 + blk32[((y >> 4) & 3) * 8 + ((x >> 4) & 7)];
  return (block * 256 + col8[(y & 15) * 16 + (x & 15)]) & 0x3FFFFF;
}
inline u32 soft_addr4(u32 bp, u32 pw, u32 x, u32 y) {
  u32 block = bp + ((y >> 7) * pw + (x >> 7)) * 32 + blk16[((y >> 4) & 7) * 4 + ((x >> 5) & 3)];
  return (block * 512 + col4[(y & 15) * 32 + (x & 31)]) & 0x7FFFFF;
}
// The block table of a 16-bit format.
inline const u8 *soft_blk16(u32 psm) {
  switch (psm) {
    case PSMCT16S: return blk16s;
    case PSMZ16: return blkz16;
    case PSMZ16S: return blkz16s;
    default: return blk16;
  }
}
inline u32 *soft_words(u8 *mem) { return reinterpret_cast<u32 *>(mem); }
inline u16 *soft_halves(u8 *mem) { return reinterpret_cast<u16 *>(mem); }

// 16-bit colour widened to 8-bit channels, alpha 0x80 from bit 15.
inline u32 widen16(u32 h) {
  return (h & 0x1F) << 3 | ((h >> 5) & 0x1F) << 11 | ((h >> 10) & 0x1F) << 19 | ((h & 0x8000) ? 0x80000000u : 0);
}

// The rasterisers.
void draw_triangle(const GsVertex *a, const GsVertex *b, const GsVertex *c);
void draw_sprite(const GsVertex *p, const GsVertex *q);
void draw_line(const GsVertex *p, const GsVertex *q);
void draw_point(const GsVertex *v);
void lerp_vertex(GsVertex *out, const GsVertex *a, const GsVertex *b, f32 t);

// Worker 0's analysis of a self-feedback command (it also fills the
// rectangle and the snapshot): 0 banded, 1 column-interleaved, 2 serial.
int fbk_analyse(const GsCommand *c);

// The column or row rule for one texel coordinate, as the self-feedback
// analysis needs it: first and second index (-1 without a second).
void fbk_cols(u32 size, u32 wrap, u32 rmin, f32 coord, u32 rmax, int filter, int *first, int *second);
