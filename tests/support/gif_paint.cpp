/*
 * Slides over each strip three vertices at a time and paints straight into the frame, so later
 * triangles blend over earlier ones. For each pixel of the clipped bounding box, owns decides
 * coverage, area gives the vertex weights, and the colour then goes through texture, alpha test
 * and blend in that order.
 */
#include "support/gif_paint.h"

#include <algorithm>
#include <cmath>

namespace zt {

namespace {

constexpr u32 PRIM_TRISTRIP = 4, PRIM_IIP = 0x8, PRIM_TME = 0x10, PRIM_ABE = 0x40;

struct P {
  f32 x, y;
};

// Twice the signed area of a, b, c.
f32 area(P a, P b, P c) { return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y); }

// The fill rule: pixel centres on whole coordinates, ties to the top and
// left edges.
bool owns(P p, P q, f32 x, f32 y) {
  // v is twice the signed area of p, q and the pixel, positive inside. With y downwards, an edge
  // going up is a left edge and a level one going right a top edge, so neighbours sharing an edge
  // don't both paint a pixel on it.
  const f32 v = (y - p.y) * (q.x - p.x) - (x - p.x) * (q.y - p.y);
  const bool edge = q.y < p.y || (q.y == p.y && q.x > p.x);
  return v > 0 || (v == 0 && edge);
}

u32 lane(u32 c, int k) { return (c >> (8 * k)) & 0xFF; }

void triangle(std::vector<u32> &px, const GifPaint &how, u32 prim, const GifVertex &va, const GifVertex &vb,
              const GifVertex &vc) {
  const GifVertex *v[3] = {&va, &vb, &vc};
  P p[3];
  for (int i = 0; i < 3; ++i) p[i] = {((f32)v[i]->x - (f32)how.x0) / 16.0f, ((f32)v[i]->y - (f32)how.y0) / 16.0f};
  f32 a = area(p[0], p[1], p[2]);
  if (a == 0) return;
  // owns needs a positive area, so a reversed triangle has two corners swapped, with their
  // vertices to keep the colours matched.
  if (a < 0) {
    std::swap(p[1], p[2]);
    std::swap(v[1], v[2]);
    a = -a;
  }
  const int xa = std::max(0, (int)std::floor(std::min({p[0].x, p[1].x, p[2].x})));
  const int xb = std::min((int)how.w - 1, (int)std::ceil(std::max({p[0].x, p[1].x, p[2].x})));
  const int ya = std::max(0, (int)std::floor(std::min({p[0].y, p[1].y, p[2].y})));
  const int yb = std::min((int)how.h - 1, (int)std::ceil(std::max({p[0].y, p[1].y, p[2].y})));
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      const f32 fx = (f32)x, fy = (f32)y;
      if (!owns(p[0], p[1], fx, fy) || !owns(p[1], p[2], fx, fy) || !owns(p[2], p[0], fx, fy)) continue;
      // Weights of the vertices at the pixel.
      const P at = {fx, fy};
      const f32 w0 = area(p[1], p[2], at) / a, w1 = area(p[2], p[0], at) / a, w2 = 1.0f - w0 - w1;
      u32 c[4];
      for (int k = 0; k < 4; ++k) {
        // Flat colour reads vc, not v[2], since the swap may have moved the last vertex.
        f32 f = (prim & PRIM_IIP) ? w0 * v[0]->rgba[k] + w1 * v[1]->rgba[k] + w2 * v[2]->rgba[k] : (f32)vc.rgba[k];
        c[k] = (u32)std::clamp((int)f, 0, 255);
        // 0x80 counts as one: it leaves 200 at 200, while 0xFF gives 398, cut to 255.
        if (prim & PRIM_TME) c[k] = std::min(255u, lane(how.texel, k) * c[k] >> 7);
      }
      if (c[3] == 0) continue;  // the alpha test
      u32 &d = px[(size_t)y * how.w + (size_t)x];
      u32 out = 0;
      for (int k = 0; k < 3; ++k) {
        const u32 s = (prim & PRIM_ABE) ? c[k] * c[3] >> 7 : c[k];
        out |= std::min(255u, ((prim & PRIM_ABE) ? lane(d, k) : 0u) + s) << (8 * k);
      }
      d = out | (d & 0xFF000000u);
    }
}

}  // namespace

std::vector<u32> gif_paint(const std::vector<GifPrim> &prims, const GifPaint &how) {
  std::vector<u32> px((size_t)how.w * how.h, how.clear);
  for (const GifPrim &g : prims) {
    if ((g.prim & 7) != PRIM_TRISTRIP) continue;
    // A vertex without a kick still takes its place in the strip, so later triangles use it.
    for (size_t i = 2; i < g.v.size(); ++i)
      if (g.v[i].kick) triangle(px, how, g.prim, g.v[i - 2], g.v[i - 1], g.v[i]);
  }
  return px;
}

}  // namespace zt
