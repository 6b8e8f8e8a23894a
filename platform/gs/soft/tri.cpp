// Triangles: a bounding-box scan with three edge functions and a top-left
// fill rule; attributes by barycentric weights.
#include <emmintrin.h>

#include <atomic>
#include <utility>

#include "platform/gs/soft/span.h"

namespace {

// Directed edge P to Q; its function at (X, Y) is
// (Y - P.y)(Q.x - P.x) - (X - P.x)(Q.y - P.y).
struct Edge {
  f32 px, py, dx, dy;
  bool owns;  // pixel centres precisely on the edge are drawn
};

Edge make_edge(const GsVertex *p, const GsVertex *q) {
  Edge e{p->x, p->y, q->x - p->x, q->y - p->y, false};
  e.owns = q->y < p->y || (q->y == p->y && q->x > p->x);
  return e;
}

inline f32 edge_at(const Edge &e, f32 row, s32 x) { return row - ((f32)x - e.px) * e.dy; }
inline bool edge_in(const Edge &e, f32 row, s32 x) {
  f32 v = edge_at(e, row, x);
  return v > 0 || (v == 0 && e.owns);
}

// Narrows [lo, hi] to the columns the edge covers on this row. The edge
// function is monotonic in x (every operation rounds monotonically), so its
// covered columns are one run: found from an estimate, then checked with
// the exact per-pixel test on both sides of the boundary.
void edge_span(const Edge &e, f32 row, s32 *lo, s32 *hi) {
  if (*lo > *hi) return;
  if (e.dy == 0) {
    if (!edge_in(e, row, *lo)) *hi = *lo - 1;
    return;
  }
  f32 est = soft_coord_limit(e.px + row / e.dy);
  s32 xi = soft_floor(est);
  if (xi < *lo - 1) xi = *lo - 1;
  if (xi > *hi + 1) xi = *hi + 1;
  if (e.dy > 0) {
    // Covered up to a last column.
    while (xi >= *lo && (xi > *hi || !edge_in(e, row, xi))) --xi;
    while (xi + 1 <= *hi && edge_in(e, row, xi + 1)) ++xi;
    if (xi < *hi) *hi = xi;
  } else {
    // Covered from a first column on.
    while (xi <= *hi && (xi < *lo || !edge_in(e, row, xi))) ++xi;
    while (xi - 1 >= *lo && edge_in(e, row, xi - 1)) --xi;
    if (xi > *lo) *lo = xi;
  }
}

}  // namespace

namespace {
std::atomic<bool> row_lanes_off{false};
}  // namespace

void soft_tri_row_lanes_for_tests(bool on) { row_lanes_off.store(!on); }

void soft_draw_triangle(const GsVertex *a, const GsVertex *b, const GsVertex *c) {
  const GsDrawState *d = soft_dsp;
  const GsVertex *flat = c;  // flat shading takes the third vertex as given
  f32 area = (b->x - a->x) * (c->y - a->y) - (c->x - a->x) * (b->y - a->y);
  if (!(area > 0 || area < 0)) return;
  if (area < 0) {
    std::swap(b, c);
    area = -area;
  }
  auto min3 = [](f32 p, f32 q, f32 r) { return p < q ? (p < r ? p : r) : (q < r ? q : r); };
  auto max3 = [](f32 p, f32 q, f32 r) { return p > q ? (p > r ? p : r) : (q > r ? q : r); };
  s32 x0 = soft_ceil(min3(a->x, b->x, c->x)), x1 = soft_ceil(max3(a->x, b->x, c->x)) - 1;
  s32 y0 = soft_ceil(min3(a->y, b->y, c->y)), y1 = soft_ceil(max3(a->y, b->y, c->y)) - 1;
  if (!soft_scissor(*d, x0, x1, y0, y1)) return;
  // The command's rows are the vertices' rounded outwards: a lane may own
  // none of the rows drawn, and then needs no set-up.
  s32 first_band_end = y0 - 1;
  if (soft_own_row_from(y0, &first_band_end) > y1) return;

  Pipe P;
  soft_pipe_setup(&P, d);
  const Edge eab = make_edge(a, b), ebc = make_edge(b, c), eca = make_edge(c, a);
  const bool iip = d->iip, fge = d->fge, tme = d->tme, fst = d->fst, zte = d->zte;
  // Attribute differences to the first vertex.
  const f64 z0 = a->z, dzb = b->z - a->z, dzc = c->z - a->z;
  const f32 cr = a->r, cg = a->g, cb = a->b, ca = a->a;
  const f32 drb = b->r - a->r, dgb = b->g - a->g, dbb = b->b - a->b, dab = b->a - a->a;
  const f32 drc = c->r - a->r, dgc = c->g - a->g, dbc = c->b - a->b, dac = c->a - a->a;
  const f32 dfb = b->fog - a->fog, dfc = c->fog - a->fog;
  const f32 s0 = fst ? a->u : a->s, t0 = fst ? a->v : a->t, q0 = a->q;
  const f32 dsb = (fst ? b->u : b->s) - s0, dtb = (fst ? b->v : b->t) - t0, dqb = b->q - q0;
  const f32 dsc = (fst ? c->u : c->s) - s0, dtc = (fst ? c->v : c->t) - t0, dqc = c->q - q0;
  s32 r = (s32)flat->r, g = (s32)flat->g, bl = (s32)flat->b, al = (s32)flat->a, f = 0;
  f64 z = z0;
  // Attributes equal at all three vertices come out as the first vertex's
  // value at every pixel (its differences are zero); they need no work.
  bool iip_var = iip && (drb != 0 || dgb != 0 || dbb != 0 || dab != 0 || drc != 0 || dgc != 0 || dbc != 0 || dac != 0);
  if (iip && !iip_var) {
    r = (s32)cr;
    g = (s32)cg;
    bl = (s32)cb;
    al = (s32)ca;
  }
  const bool z_var = zte && (dzb != 0 || dzc != 0);
  const bool fog_var = fge && (dfb != 0 || dfc != 0);
  if (fge) f = (s32)a->fog;
  const bool varying = z_var || iip_var || fog_var || tme;
  const SpanChoice k = soft_span_choose(P, varying);
  if (!k.fn) return;
  const SoftSpanFn span = k.fn;
  SoftRows &rows = soft_rows();
  s32 *row_r = rows.r, *row_g = rows.g, *row_b = rows.b, *row_a = rows.a, *row_f = rows.f;
  u32 *row_z = rows.z;
  TexPos *row_tex = rows.tex;
  SpanIn in{};
  in.r = r;
  in.g = g;
  in.b = bl;
  in.a = al;
  in.f = f;
  in.Z = zte ? soft_depth(P, z) : 0;
  soft_span_use_rows(P, rows, tme, x0, x1, y0, y1, &in);
  const bool lanes4 = !row_lanes_off.load(std::memory_order_relaxed);

  for (s32 y = y0, own_last = y0 - 1; (y = soft_own_row_from(y, &own_last)) <= y1; ++y) {
    const f32 Y = (f32)y;
    const f32 rab = (Y - eab.py) * eab.dx, rbc = (Y - ebc.py) * ebc.dx, rca = (Y - eca.py) * eca.dx;
    s32 lo = x0, hi = x1;
    edge_span(eab, rab, &lo, &hi);
    edge_span(ebc, rbc, &lo, &hi);
    edge_span(eca, rca, &lo, &hi);
    if (lo > hi) continue;
    if (varying && lanes4) {
      // Four pixels at a time: every operation is the single-pixel loop's
      // (below) in the same order, each rounded alike in a lane.
      const __m128 lane = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f), va = _mm_set1_ps(area);
      auto weight = [&](const Edge &e, f32 row, __m128 X) {
        return _mm_div_ps(_mm_sub_ps(_mm_set1_ps(row), _mm_mul_ps(_mm_sub_ps(X, _mm_set1_ps(e.px)), _mm_set1_ps(e.dy))), va);
      };
      auto sum = [](f32 v0, f32 db, f32 dc, __m128 wb, __m128 wc) {
        return _mm_add_ps(_mm_add_ps(_mm_set1_ps(v0), _mm_mul_ps(_mm_set1_ps(db), wb)), _mm_mul_ps(_mm_set1_ps(dc), wc));
      };
      alignas(16) s32 vr[4], vg[4], vb[4], va4[4], vf[4];
      alignas(16) f32 vs[4], vt[4];
      alignas(16) f64 vz[4];
      const u32 zflat = zte ? soft_depth(P, z) : 0;
      for (s32 x = lo; x <= hi; x += 4) {
        const int n = hi - x + 1 < 4 ? hi - x + 1 : 4;
        const s32 i = x - lo;
        // (f32)x is exact: columns lie below 2^24.
        const __m128 X = _mm_add_ps(_mm_set1_ps((f32)x), lane);
        const __m128 wb = weight(eca, rca, X), wc = weight(eab, rab, X);
        if (iip_var) {
          _mm_store_si128((__m128i *)vr, _mm_cvttps_epi32(sum(cr, drb, drc, wb, wc)));
          _mm_store_si128((__m128i *)vg, _mm_cvttps_epi32(sum(cg, dgb, dgc, wb, wc)));
          _mm_store_si128((__m128i *)vb, _mm_cvttps_epi32(sum(cb, dbb, dbc, wb, wc)));
          _mm_store_si128((__m128i *)va4, _mm_cvttps_epi32(sum(ca, dab, dac, wb, wc)));
        }
        if (fog_var) _mm_store_si128((__m128i *)vf, _mm_cvttps_epi32(sum(a->fog, dfb, dfc, wb, wc)));
        if (z_var) {
          auto zsum = [&](__m128 b, __m128 c) {
            return _mm_add_pd(_mm_add_pd(_mm_set1_pd(z0), _mm_mul_pd(_mm_set1_pd(dzb), _mm_cvtps_pd(b))),
                              _mm_mul_pd(_mm_set1_pd(dzc), _mm_cvtps_pd(c)));
          };
          _mm_store_pd(vz, zsum(wb, wc));
          _mm_store_pd(vz + 2, zsum(_mm_movehl_ps(wb, wb), _mm_movehl_ps(wc, wc)));
        }
        if (tme) {
          __m128 S = sum(s0, dsb, dsc, wb, wc), T = sum(t0, dtb, dtc, wb, wc);
          if (!fst) {
            __m128 Q = sum(q0, dqb, dqc, wb, wc);
            Q = _mm_or_ps(_mm_and_ps(_mm_cmpeq_ps(Q, _mm_setzero_ps()), _mm_set1_ps(1e-30f)),
                          _mm_andnot_ps(_mm_cmpeq_ps(Q, _mm_setzero_ps()), Q));
            S = _mm_mul_ps(_mm_div_ps(S, Q), _mm_set1_ps(P.twf));
            T = _mm_mul_ps(_mm_div_ps(T, Q), _mm_set1_ps(P.thf));
          }
          _mm_store_ps(vs, S);
          _mm_store_ps(vt, T);
        }
        for (int k = 0; k < n; ++k) {
          row_r[i + k] = iip_var ? vr[k] : r;
          row_g[i + k] = iip_var ? vg[k] : g;
          row_b[i + k] = iip_var ? vb[k] : bl;
          row_a[i + k] = iip_var ? va4[k] : al;
          row_f[i + k] = fog_var ? vf[k] : f;
          row_z[i + k] = z_var ? soft_depth(P, vz[k]) : zflat;
          if (tme) soft_tex_pos_uv(P, vs[k], vt[k], &row_tex[i + k]);
        }
      }
    } else if (varying) {
      for (s32 x = lo; x <= hi; ++x) {
        const s32 i = x - lo;
        const f32 wb = edge_at(eca, rca, x) / area, wc = edge_at(eab, rab, x) / area;
        if (z_var) z = z0 + dzb * (f64)wb + dzc * (f64)wc;
        if (iip_var) {
          r = (s32)(cr + drb * wb + drc * wc);
          g = (s32)(cg + dgb * wb + dgc * wc);
          bl = (s32)(cb + dbb * wb + dbc * wc);
          al = (s32)(ca + dab * wb + dac * wc);
        }
        if (fog_var) f = (s32)(a->fog + dfb * wb + dfc * wc);
        row_r[i] = r;
        row_g[i] = g;
        row_b[i] = bl;
        row_a[i] = al;
        row_f[i] = f;
        row_z[i] = zte ? soft_depth(P, z) : 0;
        if (tme) {
          const f32 s = s0 + dsb * wb + dsc * wc, tt = t0 + dtb * wb + dtc * wc;
          if (fst)
            soft_tex_pos_uv(P, s, tt, &row_tex[i]);
          else
            soft_tex_pos_stq(P, s, tt, q0 + dqb * wb + dqc * wc, &row_tex[i]);
        }
      }
    }
    if (k.fills)
      soft_fill_rows(P, k, in, lo, hi, y, y);
    else
      span(P, in, y, lo, hi);
  }
}
