// The pixels of points and lines as the GS rasteriser steps them, shared
// by the software rasteriser and the OpenGL renderer (which draws the same
// pixels), with the coordinate rules both use.
#pragma once
#include "platform/console/types.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/gs_ring.h"

// Fast floor for values already limited to the int range.
inline s32 gs_floor(f32 v) {
  s32 i = (s32)v;
  return ((f32)i > v) ? i - 1 : i;
}
// Texel coordinates can be anything (q may be 1e-30): keep them convertible.
inline f32 gs_coord_limit(f32 v) {
  const f32 lim = 1073741824.0f;
  v = v < lim ? v : lim;  // NaN becomes the limit too
  return v > -lim ? v : -lim;
}

// Vertices of a primitive class: 1 for points, 3 for triangles, else 2.
inline int gs_prim_vertices(int prim) { return prim == GS_PRIM_POINT ? 1 : prim == GS_PRIM_TRIANGLE ? 3 : 2; }

// The pixel a point at (x, y) draws.
void gs_point_pixel(const GsVertex *v, s32 *x, s32 *y);
// A line's steps along the longer axis (at least 1; the end point is left
// out), and step i's pixel and attributes (flat colour from q without iip).
int gs_line_count(const GsVertex *p, const GsVertex *q);
void gs_line_step(const GsVertex *p, const GsVertex *q, int iip, int i, int n, GsVertex *v, s32 *x, s32 *y);

// The pages (0..511) a textured primitive may sample. gs_tex_whole_pages:
// the whole texture's, from TEX0 alone. tex_pages: narrows *first..*last,
// the whole texture's pages on entry, to those the texel box of its n
// vertices (1 to 3) can reach under CLAMP's wrap modes. gs_tex_pages: the
// program's choice of the two (pc_variant.tex_page_box).
void gs_tex_whole_pages(const GsDrawState *d, int *first, int *last);
namespace pc_gs {
void tex_pages(const GsDrawState *d, const GsVertex *v, int n, int *first, int *last);
}
void gs_tex_pages(const GsDrawState *d, const GsVertex *v, int n, int *first, int *last);
