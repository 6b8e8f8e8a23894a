#include "platform/gs/gs_prim.h"

#include <cmath>

namespace {

void lerp_vertex(GsVertex *out, const GsVertex *a, const GsVertex *b, f32 t) {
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

}  // namespace

void gs_point_pixel(const GsVertex *v, s32 *x, s32 *y) {
  *x = gs_floor(gs_coord_limit(v->x));
  *y = gs_floor(gs_coord_limit(v->y));
}

int gs_line_count(const GsVertex *p, const GsVertex *q) {
  const f32 dx = q->x - p->x, dy = q->y - p->y;
  f32 len = fabsf(dy) > fabsf(dx) ? fabsf(dy) : fabsf(dx);
  // Register coordinates span 4,096 pixels; anything longer is not a line
  // the GS could be given.
  if (!(len < 65536.0f)) len = 65536.0f;
  const s32 n = -gs_floor(-len);
  return n < 1 ? 1 : n;
}

void gs_line_step(const GsVertex *p, const GsVertex *q, int iip, int i, int n, GsVertex *v, s32 *x, s32 *y) {
  const f32 t = (f32)i / (f32)n;
  lerp_vertex(v, p, q, t);
  if (!iip) {
    v->r = q->r;
    v->g = q->g;
    v->b = q->b;
    v->a = q->a;
  }
  *x = gs_floor(gs_coord_limit(p->x + (q->x - p->x) * t));
  *y = gs_floor(gs_coord_limit(p->y + (q->y - p->y) * t));
}
