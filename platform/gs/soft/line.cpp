// Lines: equal parameter steps, one pixel per step along the longer axis;
// the end point is not drawn.
#include <cmath>

#include "platform/gs/soft/pipeline.h"

void soft_lerp_vertex(GsVertex *out, const GsVertex *a, const GsVertex *b, f32 t) {
  out->z = a->z + (b->z - a->z) * (f64)t;
  out->r = a->r + (b->r - a->r) * t;
  out->g = a->g + (b->g - a->g) * t;
  out->b = a->b + (b->b - a->b) * t;
  out->a = a->a + (b->a - a->a) * t;
  out->fog = a->fog + (b->fog - a->fog) * t;
  out->s = a->s + (b->s - a->s) * t;
  out->t = a->t + (b->t - a->t) * t;
  out->q = a->q + (b->q - a->q) * t;
  out->u = a->u + (b->u - a->u) * t;
  out->v = a->v + (b->v - a->v) * t;
}

void soft_draw_line(const GsVertex *p, const GsVertex *q) {
  const GsDrawState *d = soft_dsp;
  const f32 dx = q->x - p->x, dy = q->y - p->y;
  f32 len = fabsf(dy) > fabsf(dx) ? fabsf(dy) : fabsf(dx);
  // Register coordinates span 4,096 pixels; anything longer is not a line
  // the GS could be given.
  if (!(len < 65536.0f)) len = 65536.0f;
  s32 n = -soft_floor(-len);
  if (n < 1) n = 1;
  Pipe P;
  soft_pipe_setup(&P, d);
  TexPos tp;
  for (s32 i = 0; i < n; ++i) {
    const f32 t = (f32)i / (f32)n;
    GsVertex v;
    soft_lerp_vertex(&v, p, q, t);
    if (!d->iip) {
      v.r = q->r;
      v.g = q->g;
      v.b = q->b;
      v.a = q->a;
    }
    const s32 x = soft_floor(soft_coord_limit(p->x + dx * t)), y = soft_floor(soft_coord_limit(p->y + dy * t));
    if (soft_own_mode == 0 && (y < 0 || !soft_own_row(y))) continue;
    const TexPos *tx = nullptr;
    if (d->tme) {
      if (d->fst)
        soft_tex_pos_uv(P, v.u, v.v, &tp);
      else
        soft_tex_pos_stq(P, v.s, v.t, v.q, &tp);
      tx = &tp;
    }
    soft_shade(P, x, y, (s32)v.r, (s32)v.g, (s32)v.b, (s32)v.a, (s32)v.fog, v.z, tx);
  }
}
