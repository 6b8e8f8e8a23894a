#include "platform/gs/gs_prim.h"

#include <cmath>

#include "platform/core/program.h"
#include "platform/gs/gs_mem.h"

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

namespace {

// One axis of the texel box clipped by its wrap mode: [lo, hi] texels, or
// false when any texel of the axis may be sampled.
struct WrapAxis {
  u32 wm, min, max, size;  // mode, region bounds, TW or TH
};

bool axis_range(const WrapAxis &a, bool box, f32 bmin, f32 bmax, s32 *lo, s32 *hi) {
  const s32 size = (s32)a.size;
  if (a.wm == 3) {
    const s32 h = (s32)(a.min | a.max) < size - 1 ? (s32)(a.min | a.max) : size - 1;
    *hi = h;
    *lo = (s32)a.max < h ? (s32)a.max : h;
    return true;
  }
  if (!box) return false;
  // The box lies inside -4096..4096: the fast floor and ceiling hold.
  s32 l = gs_floor(bmin) - 1, h = -gs_floor(-bmax) + 1;
  if (a.wm == 0 && (l < -1 || h > size)) return false;
  if (a.wm == 2) {
    if (l < (s32)a.min) l = (s32)a.min;
    if (h > (s32)a.max) h = (s32)a.max;
    if (h > size - 1) h = size - 1;
    if (l > h) l = h;
  } else if (l < 0) {  // clamp, and repeat inside the texture
    if (h < size) {
      l = h < 0 ? h : 0;
    } else {
      l = 0;
      h = size - 1;
    }
  } else {
    if (h > size - 1) h = size - 1;
    if (l > h) l = h;
  }
  *lo = l;
  *hi = h;
  return true;
}

}  // namespace

void gs_tex_whole_pages(const GsDrawState *d, int *first, int *last) {
  const u32 bpp = gs_psm_bpp(d->tpsm, GS_BITS_MEMORY);
  const u64 w = d->tw > d->tbw * 64 ? d->tw : (u64)d->tbw * 64;
  const u64 end = ((u64)d->tbp0 * 256 + w * d->th * bpp / 8) / 8192 + 1;
  *first = (int)(d->tbp0 / 32);
  *last = end > GS_PAGES - 1 ? (int)GS_PAGES - 1 : (int)end;
}

void pc_gs::tex_pages(const GsDrawState *d, const GsVertex *v, int n, int *first, int *last) {
  if ((u64)d->tbw * 64 < d->tw) return;
  // The texel box; unbounded when a vertex gives no usable texel.
  bool box = true;
  f32 umin = 0, umax = 0, vmin = 0, vmax = 0;
  for (int i = 0; i < n && box; ++i) {
    f32 u, t;
    if (d->fst) {
      u = v[i].u;
      t = v[i].v;
    } else {
      const f32 q = v[i].q;
      if (!(q > 0.0f)) {
        box = false;
        break;
      }
      u = v[i].s / q * (f32)d->tw;
      t = v[i].t / q * (f32)d->th;
    }
    // Written so that NaN fails too.
    if (!(u > -4096.0f && u < 4096.0f && t > -4096.0f && t < 4096.0f)) {
      box = false;
      break;
    }
    if (i == 0 || u < umin) umin = u;
    if (i == 0 || u > umax) umax = u;
    if (i == 0 || t < vmin) vmin = t;
    if (i == 0 || t > vmax) vmax = t;
  }
  s32 u0 = 0, u1 = 0, r0 = 0, r1 = 0;
  const bool cols = axis_range({d->wms, d->minu, d->maxu, d->tw}, box, umin, umax, &u0, &u1);
  // Rows that may be any row keep the whole texture.
  if (!axis_range({d->wmt, d->minv, d->maxv, d->th}, box, vmin, vmax, &r0, &r1)) return;
  const bool idx = d->tpsm == PSMT8 || d->tpsm == PSMT4;
  // Texels below 0 count as the first column or row, as they clamp there.
  const s32 pw = (s32)gs_page_width(d->tpsm), ph = (s32)gs_page_height(d->tpsm);
  const s32 per_row = (s32)(idx ? d->tbw / 2 : d->tbw);
  s32 f, l;
  if (cols && per_row != 0 && (!idx || d->tbw % 2 == 0)) {
    f = (s32)(d->tbp0 / 32) + (u0 > 0 ? u0 / pw : 0) + (r0 > 0 ? r0 / ph : 0) * per_row;
    l = (s32)((d->tbp0 + 31) / 32) + (u1 > 0 ? u1 / pw : 0) + (r1 > 0 ? r1 / ph : 0) * per_row;
  } else {
    gs_page_rows(d->tbp0, d->tbw, d->tpsm, r0, r1, &f, &l);
  }
  if (f >= *first && l <= *last && l >= f) {
    *first = (int)f;
    *last = (int)l;
  }
}

void gs_tex_pages(const GsDrawState *d, const GsVertex *v, int n, int *first, int *last) {
  gs_tex_whole_pages(d, first, last);
  if (pc_variant.tex_page_box) pc_gs::tex_pages(d, v, n, first, last);
}
