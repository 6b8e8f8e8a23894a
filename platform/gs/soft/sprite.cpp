// Sprites: axis-aligned rectangles, flat colour, the texture coordinate
// interpolated corner to corner and worked out once per column and row.
#include "platform/gs/soft/pipeline.h"

namespace {

// Texel columns of the sprite being drawn, by absolute pixel column.
thread_local s32 col_c0[2048], col_c1[2048], col_fu[2048];

}  // namespace

void soft_draw_sprite(const GsVertex *p, const GsVertex *q) {
  const GsDrawState *d = soft_dsp;
  s32 x0, x1, y0, y1;
  if (!soft_sprite_box(*d, p, q, x0, x1, y0, y1)) return;
  s32 first_band_end = y0 - 1;
  if (soft_own_row_from(y0, &first_band_end) > y1) return;  // none of the lane's rows

  Pipe P;
  soft_pipe_setup(&P, d);
  const f32 div = q->q == 0.0f ? 1e-30f : q->q;
  const bool tme = d->tme, fst = d->fst;
  if (tme) {
    for (s32 x = x0; x <= x1; ++x) {
      const f32 w = q->x == p->x ? 0.0f : ((f32)x - p->x) / (q->x - p->x);
      const f32 u = fst ? p->u + (q->u - p->u) * w : ((p->s + (q->s - p->s) * w) / div) * P.twf;
      soft_tex_axis(u, P.mmag, P.wms, P.tw, P.minu, P.maxu, &col_c0[x], &col_c1[x], &col_fu[x]);
    }
  }
  const s32 r = (s32)q->r, g = (s32)q->g, b = (s32)q->b, a = (s32)q->a, f = (s32)q->fog;
  const f64 z = q->z;
  TexPos tp{};
  for (s32 y = y0, own_last = y0 - 1; (y = soft_own_row_from(y, &own_last)) <= y1; ++y) {
    if (tme) {
      const f32 t = q->y == p->y ? 0.0f : ((f32)y - p->y) / (q->y - p->y);
      const f32 v = fst ? p->v + (q->v - p->v) * t : ((p->t + (q->t - p->t) * t) / div) * P.thf;
      soft_tex_axis(v, P.mmag, P.wmt, P.th, P.minv, P.maxv, &tp.r0, &tp.r1, &tp.fv);
    }
    for (s32 x = x0; x <= x1; ++x) {
      if (soft_own_mode == 1 && ((x >> 3) % soft_band_count) != soft_band_id) continue;
      if (tme) {
        tp.c0 = col_c0[x];
        tp.c1 = col_c1[x];
        tp.fu = col_fu[x];
      }
      soft_shade(P, x, y, r, g, b, a, f, z, tme ? &tp : nullptr);
    }
  }
}
