// Span functions: one row run of a primitive's pixels with every stage's
// decision taken once per primitive. The state bits (frame and Z formats,
// depth test and write, the alpha test's fixed outcome, blending, flat or
// varying attributes) pick one from a table; each is a loop over the run
// with the block addressing worked out once per eight pixels.
#pragma once
#include "platform/gs/soft/pipeline.h"

enum : int { CO_FLAT, CO_VARY };

// A run's texels fetched ahead, n of them from the run's texel positions
// into out (the run from column x0 of row y): the format and the filter
// decided once per primitive.
using SoftTexRunFn = void (*)(const Pipe &P, const TexPos *tp, u32 *out, s32 n, s32 x0, s32 y);

// One pixel's texel where the run reads pixels it draws itself (the frame
// as its own texture: a smear, a blur): the filter's sum over the taps no
// earlier pixel of the run draws, fetched ahead, and the two columns' pixels
// of the run (j0, j1: indexes in the run) whose words as drawn add the rest
// with weights w0, w1 (0 where none; j is then the pixel before).
struct SoftChainTap {
  u32 part[4];  // red, green, blue, alpha: below 2^24 (weights add up to 65536)
  s32 j0, j1;
  u32 w0, w1;
};
using SoftTexChainFn = void (*)(const Pipe &P, const TexPos *tp, SoftChainTap *out, s32 n, s32 x0, s32 y);

// A run's attributes: flat (the constants) or varying (arrays indexed by the
// pixel's column less the run's first).
struct SpanIn {
  s32 r, g, b, a, f;
  u32 Z;
  const s32 *vr, *vg, *vb, *va, *vf;
  const u32 *vz;
  const TexPos *vt;  // varying only; null without texture
  bool col_groups;   // column-interleaved: only the thread's own 8-column groups
  // With texture: fetches the run's texels into `texels` before any pixel
  // is drawn (null: each pixel samples its own as it is drawn).
  SoftTexRunFn tex_run;
  bool tex_check_rows;  // the texture is the frame: see soft_tex_run_choose
  u32 *texels;
  // With tex_check_rows, for a run that reads what it draws (null: each
  // pixel fetches its texels by tex_run as it is drawn).
  SoftTexChainFn tex_chain;
  SoftChainTap *chain;
  // Runs may go four pixels at a time: the frame and the Z buffer lie in
  // pages of their own (soft_span_lanes).
  bool lanes;
};

using SoftSpanFn = void (*)(const Pipe &P, const SpanIn &in, s32 y, s32 x0, s32 x1);

// What a primitive's pixels are, decided once.
struct SpanChoice {
  SoftSpanFn fn;  // null when none of its pixels can change memory
  // Every pixel stores the same frame and Z values whatever lies under it
  // (flat, no depth compare, no alpha test per pixel, nothing read from
  // the frame): soft_fill_rows stores them by blocks.
  bool fills;
  int fk, zk, zw, wr;
};

// A primitive's rows of varying attributes, by column from a row's first,
// and a sprite's texel columns, by absolute column. Each thread's own, on
// the heap: in static TLS they would leave no room in a small thread stack
// (a 64 KiB one does not start at all).
struct SoftRows {
  s32 r[2048], g[2048], b[2048], a[2048], f[2048];
  u32 z[2048];
  TexPos tex[2048];
  s32 col_c0[2048], col_c1[2048], col_fu[2048];
  u32 texel[2048];
  SoftChainTap chain[2048];
};
// The calling thread's, made at its first use.
SoftRows &soft_rows(void);

// The span function for a primitive's Pipe (`varying`: colour, fog, depth or
// texture change across it).
SpanChoice soft_span_choose(const Pipe &P, bool varying);
inline SoftSpanFn soft_span_for(const Pipe &P, bool varying) { return soft_span_choose(P, varying).fn; }

// The texel run for a textured primitive drawn over the box x0-x1, y0-y1
// (scissored): null where a pixel's texels must be read as it is drawn, the
// texture lying in pages the primitive writes (its Z, or its frame in
// another layout), or a self-feedback sprite drawn by column groups.
// `check_rows`: the texture is the frame itself; a run's texels may be
// fetched ahead only where soft_tex_run_reads_ahead says so.
SoftTexRunFn soft_tex_run_choose(const Pipe &P, s32 x0, s32 x1, s32 y0, s32 y1, bool *check_rows);
// Whether none of the n texel positions of the run from column x0 of row y
// reads a pixel an earlier pixel of the run draws (texture and frame the
// same buffer; `filter`: bilinear, four texels a pixel).
bool soft_tex_run_reads_ahead(const TexPos *tp, s32 n, s32 x0, s32 y, bool filter);

// Whether runs over the box x0-x1, y0-y1 may go four pixels at a time
// (SpanIn::lanes): the frame and the Z buffer lie in pages of their own.
bool soft_span_lanes(const Pipe &P, s32 x0, s32 x1, s32 y0, s32 y1);

// Points a run's varying attributes at the thread's rows and, with texture
// (`tme`), its texel positions too, with the texel run for the box.
void soft_span_use_rows(const Pipe &P, SoftRows &rows, bool tme, s32 x0, s32 x1, s32 y0, s32 y1, SpanIn *in);

// A choice that fills: its values over columns x0-x1 of rows y0-y1 (all of
// them the thread's), whole blocks at a time where the box covers them.
void soft_fill_rows(const Pipe &P, const SpanChoice &k, const SpanIn &in, s32 x0, s32 x1, s32 y0, s32 y1);
// The same over a box, on the thread's own rows only.
void soft_fill_box(const Pipe &P, const SpanChoice &k, const SpanIn &in, s32 x0, s32 x1, s32 y0, s32 y1);

// For tests: every span function decides each stage from the Pipe, pixel by
// pixel, as lines and points do.
void soft_span_general_for_tests(bool on);
// For benchmarks: varying runs one pixel at a time (off) or four (on).
void soft_span_lanes_for_tests(bool on);
// For tests and benchmarks: a triangle's row attributes worked out four
// pixels at a time (on) or one by one.
void soft_tri_row_lanes_for_tests(bool on);
// For benchmarks: a run reading what it draws fetches each pixel's texels
// as it is drawn (off) or carries them from the pixels drawn (on).
void soft_span_chain_for_tests(bool on);
