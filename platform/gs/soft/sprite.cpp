// Sprites: axis-aligned rectangles, flat colour, the texture coordinate
// interpolated corner to corner and worked out once per column and row.
#include "platform/gs/soft/span.h"

// Draws one sprite by clipping it to a box, then handing each owned row to a span function picked
// for the draw state. Colour, fog, depth and the texture divisor come from the second vertex
// alone. Column texture positions are worked out before the row loop, which adds the row's own; an
// untextured box may instead be filled in one call.
void soft_draw_sprite(const GsVertex *p, const GsVertex *q) {
  const GsDrawState *d = soft_dsp;
  s32 x0, x1, y0, y1;
  if (!soft_sprite_box(*d, p, q, x0, x1, y0, y1)) return;
  s32 first_band_end = y0 - 1;
  if (soft_own_row_from(y0, &first_band_end) > y1) return;  // none of the lane's rows

  Pipe P;
  soft_pipe_setup(&P, d);
  const bool tme = d->tme, fst = d->fst;
  const SpanChoice k = soft_span_choose(P, tme);
  if (!k.fn) return;
  const SoftSpanFn span = k.fn;
  const f32 div = q->q == 0.0f ? 1e-30f : q->q;
  SoftRows &rows = soft_rows();
  s32 *col_c0 = rows.col_c0, *col_c1 = rows.col_c1, *col_fu = rows.col_fu;
  s32 *row_r = rows.r, *row_g = rows.g, *row_b = rows.b, *row_a = rows.a, *row_f = rows.f;
  u32 *row_z = rows.z;
  TexPos *row_tex = rows.tex;
  if (tme) {
    for (s32 x = x0; x <= x1; ++x) {
      // With p->x = 20, q->x = 10 and x = 15 this gives -5 / -10 = 0.5, so corners may come in
      // either order.
      const f32 w = q->x == p->x ? 0.0f : ((f32)x - p->x) / (q->x - p->x);
      const f32 u = fst ? p->u + (q->u - p->u) * w : ((p->s + (q->s - p->s) * w) / div) * P.twf;
      soft_tex_axis(u, P.mmag, P.wms, P.tw, P.minu, P.maxu, &col_c0[x], &col_c1[x], &col_fu[x]);
    }
  }
  SpanIn in{};
  in.r = (s32)q->r;
  in.g = (s32)q->g;
  in.b = (s32)q->b;
  in.a = (s32)q->a;
  in.f = (s32)q->fog;
  in.Z = P.zte ? soft_depth(P, q->z) : 0;
  in.col_groups = soft_own_mode == 1;
  in.lanes = soft_span_lanes(P, x0, x1, y0, y1);
  if (k.fills && !in.col_groups) {
    soft_fill_box(P, k, in, x0, x1, y0, y1);
    return;
  }
  if (tme) {
    const s32 n = x1 - x0 + 1;
    // These values hold for the whole sprite, so one fill serves every row; only row_tex is
    // rewritten per row.
    for (s32 i = 0; i < n; ++i) {
      row_r[i] = in.r;
      row_g[i] = in.g;
      row_b[i] = in.b;
      row_a[i] = in.a;
      row_f[i] = in.f;
      row_z[i] = in.Z;
    }
    soft_span_use_rows(P, rows, true, x0, x1, y0, y1, &in);
  }
  // The condition itself moves y on to the next owned row, with own_last carried between calls.
  for (s32 y = y0, own_last = y0 - 1; (y = soft_own_row_from(y, &own_last)) <= y1; ++y) {
    if (tme) {
      const f32 t = q->y == p->y ? 0.0f : ((f32)y - p->y) / (q->y - p->y);
      const f32 v = fst ? p->v + (q->v - p->v) * t : ((p->t + (q->t - p->t) * t) / div) * P.thf;
      TexPos tp;
      soft_tex_axis(v, P.mmag, P.wmt, P.th, P.minv, P.maxv, &tp.r0, &tp.r1, &tp.fv);
      // The col_ arrays are indexed by screen column, row_tex from the span's left edge.
      for (s32 x = x0; x <= x1; ++x) row_tex[x - x0] = {col_c0[x], col_c1[x], tp.r0, tp.r1, col_fu[x], tp.fv};
    }
    span(P, in, y, x0, x1);
  }
}
