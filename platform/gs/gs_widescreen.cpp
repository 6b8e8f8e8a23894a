// Widescreen squeezes of 2D primitives: the 4:3 overlays that the game draws
// into the displayed buffer keep their shape when the picture is shown at
// 16:9. Both programs' rules share their gates, the scissor arithmetic and
// the texel box; the screen-fill rules are each game's own.
#include <cmath>

#include "platform/gs/gs_internal.h"

namespace pc_gs {

namespace {

constexpr f64 WS_DEEP = 15728640.0;       // 0xF00000: 2D at any depth from here
constexpr f64 WS_DEEP_MIXED = 16776960.0;  // 0xFFFF00: when the depths differ
constexpr u32 WS_REGION_CLAMP = 2, WS_REGION_REPEAT = 3;

struct Box {
  f32 x0, x1, y0, y1;
};

Box extent(const GsVertex *v, int n) {
  Box b{v[0].x, v[0].x, v[0].y, v[0].y};
  for (int i = 1; i < n; ++i) {
    b.x0 = fminf(b.x0, v[i].x);
    b.x1 = fmaxf(b.x1, v[i].x);
    b.y0 = fminf(b.y0, v[i].y);
    b.y1 = fmaxf(b.y1, v[i].y);
  }
  return b;
}

inline bool in_blocks(u32 b, u32 start, u32 count) { return b >= start && b - start < count; }
inline bool depth_tested(const GsDrawState &d) { return d.zte && d.ztst >= 2; }

// Whether the primitive is 2D by its depth. The first game's sprites also
// sit at 0.4375 horizontally (`sprite_x_quarter`).
bool is_2d(const GsCommand *c, int n, bool sprite_x_quarter) {
  const GsDrawState &d = c->state;
  const GsVertex *v = c->v;
  if (!depth_tested(d)) {
    for (int i = 0; i < n; ++i)
      if (v[i].z > 0 && v[i].z < WS_DEEP) return false;
    return true;
  }
  const bool sprite = c->prim == GS_PRIM_SPRITE;
  const Box b = extent(v, n);
  const bool wide = b.x1 - b.x0 >= 64.0f;
  bool same_z = true, centred = true, deep = true;
  for (int i = 0; i < n; ++i) {
    if (v[i].z != v[0].z) same_z = false;
    const f32 fx = v[i].x - floorf(v[i].x), fy = v[i].y - floorf(v[i].y);
    const bool cx = fx == 0.5f || (sprite && sprite_x_quarter && fx == 0.4375f);
    const bool cy = fy == 0.5f || (sprite && !wide && fy == 0.4375f);
    if (!cx || !cy) centred = false;
  }
  const f64 floor_z = same_z ? WS_DEEP : WS_DEEP_MIXED;
  for (int i = 0; i < n; ++i)
    if (v[i].z < floor_z) deep = false;
  return deep || (centred && same_z);
}

// The gates both games share: paths 2 and 3 only, into a displayed buffer,
// 2D by depth, not sampling a displayed buffer or the picture's copy.
bool candidate(const GsCommand *c, int n, bool sprite_x_quarter) {
  const GsDrawState &d = c->state;
  const GsState &g = front.gs;
  if (g.cur_path == 1 || g.ws_fbw == 0 || g.ws_fbw != d.fbw) return false;
  const u32 page = d.fbp / 32;
  if (page != g.ws_fb_page[0] && page != g.ws_fb_page[1]) return false;
  if (!is_2d(c, n, sprite_x_quarter)) return false;
  if (d.tme) {
    const u32 span = g.ws_fbw * g.ws_fbh;
    for (u32 p : g.ws_fb_page)
      if (in_blocks(d.tbp0, p * 32, span)) return false;
    if (in_blocks(d.tbp0, g.ws_snap_bp, g.ws_snap_blocks)) return false;
  }
  return true;
}

f32 screen_w(void) { return (f32)(front.gs.ws_fbw * 64); }
f32 screen_h(void) { return (f32)(front.gs.ws_fbh ? front.gs.ws_fbh : 448); }

void scale_x(GsVertex *v, int n, f32 cx, f32 s) {
  for (int i = 0; i < n; ++i) v[i].x = (v[i].x - cx) * s + cx;
}

// The squeeze to 3/4: vertices and scissor, then the horizontal shift.
void squeeze(GsCommand *c, int n) {
  GsDrawState &d = c->state;
  const f32 W = screen_w(), cx = W / 2;
  scale_x(c->v, n, cx, 0.75f);
  const s32 x0 = (s32)ceilf(((f32)d.scax0 - cx) * 0.75f + cx);
  d.scax0 = x0 < 0 ? 0 : x0;
  d.scax1 = (s32)floorf(((f32)d.scax1 + 1 - cx) * 0.75f + cx) - 1;
  const s32 shift = front.gs.ws_shift;
  if (shift) {
    for (int i = 0; i < n; ++i) c->v[i].x += (f32)shift;
    d.scax0 += shift;
    d.scax1 += shift;
    if (d.scax1 > (s32)W - 1) d.scax1 = (s32)W - 1;
    if (d.scax0 < 0) d.scax0 = 0;
  }
}

// Overhanging blended backgrounds shrink only by what they overhang.
f32 cover_scale(const Box &b, f32 W) {
  const f32 w = b.x1 - b.x0;
  const f32 s = ((w - W) * 1.75f + W * 0.75f) / w;
  return s < 0.75f ? 0.75f : s > 1.0f ? 1.0f : s;
}
bool overhangs(const Box &b, f32 W, f32 H) { return b.x0 < 0 && b.x1 > W && b.y0 <= 0 && b.y1 >= H; }

// Filtering of a squeezed textured primitive: bilinear magnification, and
// with texel coordinates a region clamp to the texels it reaches, so that
// the filter never reads past them. The first game keeps at least one
// texel each way (`keep_one`); the second leaves a box that holds none.
void texel_filter(GsCommand *c, int n, bool keep_one) {
  GsDrawState &d = c->state;
  if (!d.tme) return;
  if (!d.fst) {
    if (depth_tested(d)) d.mmag = 1;
    return;
  }
  if (d.wms == WS_REGION_REPEAT || d.wmt == WS_REGION_REPEAT) return;
  const GsVertex *v = c->v;
  f32 minu = v[0].u, maxu = v[0].u, minv = v[0].v, maxv = v[0].v;
  for (int i = 1; i < n; ++i) {
    minu = fminf(minu, v[i].u);
    maxu = fmaxf(maxu, v[i].u);
    minv = fminf(minv, v[i].v);
    maxv = fmaxf(maxv, v[i].v);
  }
  s32 left = (s32)floorf(minu), top = (s32)floorf(minv);
  if (left < 0 || top < 0) return;
  s32 right = (s32)ceilf(maxu) - 1, bottom = (s32)ceilf(maxv) - 1;
  if (keep_one) {
    if (right < left) right = left;
    if (bottom < top) bottom = top;
  }
  if (right >= (s32)d.tw || bottom >= (s32)d.th) return;
  if (d.wms == WS_REGION_CLAMP) {
    left = left > (s32)d.minu ? left : (s32)d.minu;
    right = right < (s32)d.maxu ? right : (s32)d.maxu;
  }
  if (d.wmt == WS_REGION_CLAMP) {
    top = top > (s32)d.minv ? top : (s32)d.minv;
    bottom = bottom < (s32)d.maxv ? bottom : (s32)d.maxv;
  }
  if (left > right || top > bottom) return;
  d.minu = (u32)left;
  d.maxu = (u32)right;
  d.minv = (u32)top;
  d.maxv = (u32)bottom;
  d.wms = d.wmt = WS_REGION_CLAMP;
  d.mmag = 1;
}

struct Colours {
  bool low_alpha;  // some vertex alpha below 128
  bool black;      // R = G = B = 0 (and A = 0 with TCC) at every vertex
};
Colours colours(const GsCommand *c, int n) {
  Colours k{false, true};
  for (int i = 0; i < n; ++i) {
    const GsVertex &v = c->v[i];
    if (v.a < 128) k.low_alpha = true;
    if (v.r != 0 || v.g != 0 || v.b != 0 || (c->state.tcc && v.a != 0)) k.black = false;
  }
  return k;
}

}  // namespace

bool ws_squeeze(GsCommand *c, int n) {
  if (!candidate(c, n, true)) return false;
  GsDrawState &d = c->state;
  const f32 W = screen_w(), H = screen_h();
  const Box b = extent(c->v, n);
  const Colours k = colours(c, n);
  const f32 width = b.x1 - b.x0, height = b.y1 - b.y0;
  const bool like_untextured = !d.tme || (d.tfx == 0 && k.black && width >= 0.9f * W);
  if (like_untextured) {
    if (width >= 0.9f * W) {
      if (height > 0.9f * H) return false;
      const bool inside = b.y0 > 1 && b.y1 < H - 1;
      const bool solid = !d.abe || !k.low_alpha;
      if (!(inside && solid) && !(d.abe && k.low_alpha)) return false;
    }
    squeeze(c, n);
  } else if (d.abe && overhangs(b, W, H)) {
    scale_x(c->v, n, W / 2, cover_scale(b, W));
  } else {
    squeeze(c, n);
  }
  texel_filter(c, n, true);
  return true;
}

bool ws_squeeze_prim(GsCommand *c, int n) {
  if (!candidate(c, n, false)) return false;
  GsDrawState &d = c->state;
  const f32 W = screen_w(), H = screen_h();
  const Box b = extent(c->v, n);
  const Colours k = colours(c, n);
  const bool narrow = b.x1 - b.x0 < 0.9f * W;
  const bool fill = !narrow && (!d.tme || (d.tfx == 0 && k.black));
  bool ordinary = !fill;
  if (fill) {
    if (b.y1 - b.y0 >= 0.9f * H) return false;
    if (d.abe && k.low_alpha) {
      ordinary = true;
    } else if (b.y0 <= 1 || b.y1 >= H - 1) {
      return false;
    }
  }
  if (ordinary && d.tme && d.abe && overhangs(b, W, H))
    scale_x(c->v, n, W / 2, cover_scale(b, W));
  else
    squeeze(c, n);
  texel_filter(c, n, false);
  return true;
}

}  // namespace pc_gs
