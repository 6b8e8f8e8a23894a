/*
 * Draws the transition once per call while gifStatus.intensity falls from 1 to 0. The call at
 * exactly 1 picks three crack points and builds the shards from them; later calls reuse those
 * shards, so their tilt and flight counts carry over from frame to frame. A call lays the backdrop
 * in the display base, moves and draws the shards with the frame base as their texture, then adds
 * the glow by way of the texture base and the trail. The intensity stops falling at the halfway
 * mark until param[0] is set.
 */
#include "game2/render/gif_break.h"

#include <cmath>
#include <cstring>

#include "common/math/scalar.h"
#include "common/screen/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/math.h"
#include "game2/render/gif_state.h"
#include "platform/console/gif_tag.h"

extern "C" {
s32 gifBreakPoints[3][3];
GifBreakShard gifBreakShards[GIF_BREAK_SHARDS];
// Blue per triangle, indexed by vertex / 3 in PRISM's order: front, back, then two triangles for
// each side wall, which share a value so that the wall looks like one flat face.
const u8 gifBreakFaceBlueTable[8] = {0x80, 0xF0, 0xA0, 0xA0, 0xC0, 0xC0, 0xE0, 0xE0};
}

namespace {

constexpr u32 PRIM_SHARDS = 0x15B;
// Four bits per register, in the order vertex() writes them: colour, texel, position.
constexpr u64 RGBAQ_UV_XYZ2 = (u64)zgs::RGBAQ | (u64)zgs::UV << 4 | (u64)zgs::XYZ2 << 8;
constexpr u64 ZBUF_MASKED = 0x131000000ull, ZBUF_ON = 0x31000000ull;
constexpr u64 REGION_CLAMP = 0x6FC007FC00Aull;
constexpr u32 Z_TOP = 0xFFFFFF;
constexpr f32 DEG = 3.141592f / 180.0f;

struct P2 {
  f32 x, y;
};

// Prism corners: 0-2 the front (z 0), 3-5 the back (z -10).
constexpr u8 PRISM[24] = {0, 1, 2, 3, 4, 5, 0, 3, 4, 0, 4, 1, 0, 3, 5, 0, 5, 2, 1, 2, 4, 2, 4, 5};

// The roles of three points: the least y, least x, greatest y, greatest x;
// a tie keeps the lower index.
struct Roles {
  s32 t = 0, l = 0, b = 0, r = 0;
};
// Four roles fall on three points, so at least one point holds two of them.
Roles roles(const P2 *p) {
  Roles o;
  for (s32 i = 1; i < 3; ++i) {
    if (p[i].y < p[o.t].y) o.t = i;
    if (p[i].x < p[o.l].x) o.l = i;
    if (p[i].y > p[o.b].y) o.b = i;
    if (p[i].x > p[o.r].x) o.r = i;
  }
  return o;
}

f32 angle(P2 a, P2 from) { return zglAtan2Angle(a.x - from.x, a.y - from.y); }

// Point 0 lands in x 150-349, y 70-149, point 1 in x 50-149 and point 2 in x 350-449, both with y
// 250-349. The ranges do not overlap, so point 0 is the top, 1 the left and 2 the right, and the
// lowest is 1 or 2.
void new_crack_points() {
  s32(&p)[3][3] = gifBreakPoints;
  p[0][0] = 150 + (s32)(gif_state_rand16() % 200);
  p[0][1] = 70 + (s32)(gif_state_rand16() % 80);
  p[1][0] = 50 + (s32)(gif_state_rand16() % 100);
  p[1][1] = 250 + (s32)(gif_state_rand16() % 100);
  p[2][0] = 350 + (s32)(gif_state_rand16() % 100);
  p[2][1] = 250 + (s32)(gif_state_rand16() % 100);
  p[0][2] = p[1][2] = p[2][2] = 0;
}

void vertex(ZglGifBuild &b, const GifBreakShard &s, u32 k) {
  b.rgba(128, 128, gifBreakFaceBlueTable[k / 3], 128);
  const f32 *src = s.source[k], *t = s.screen[k];
  // The texel is the corner's resting place in the picture, in sixteenths, so a shard carries its
  // own piece of the picture wherever it moves.
  b.put((u64)((u32)F2I((src[0] + s.centre[0]) * 16.0f) & 0x3FFF) |
            (u64)((u32)F2I((src[1] + s.centre[1]) * 16.0f) & 0x3FFF) << 32,
        0);
  // The base of 0xFF0000 keeps the depth positive when the tilt makes z negative: z -10 becomes
  // 16711670.
  b.xyz((u32)F2I((t[0] + 1792.0f) * 16.0f - 8.0f), (u32)F2I((t[1] + 1824.0f) * 16.0f - 9.0f),
        (u32)(F2I(t[2]) + 0xFF0000));
}

// Tests the front face alone, and only sideways, the direction in which shards fly. The screen
// positions must be this frame's.
bool off_screen(const GifBreakShard &s) {
  bool left = true, right = true;
  for (u32 k = 0; k < 3; ++k) {
    left = left && s.screen[k][0] < 0.0f;
    right = right && s.screen[k][0] >= 512.0f;
  }
  return left || right;
}

}  // namespace

extern "C" {

// Covers the picture with 8 large triangles: one from each screen edge to its nearest role point,
// three that fill the gaps, and the one between the points. Each is split in 3 about its centroid,
// so shards needs room for 24.
void gifStateBuildBreakShards(GifBreakShard *shards, const s32 (*points)[3]) {
  const P2 p[3] = {{(f32)points[0][0], (f32)points[0][1]},
                   {(f32)points[1][0], (f32)points[1][1]},
                   {(f32)points[2][0], (f32)points[2][1]}};
  const P2 TL{0, 0}, TR{511, 0}, BL{0, 447}, BR{511, 447};
  const Roles ro = roles(p);
  const P2 t = p[ro.t], l = p[ro.l], b = p[ro.b], r = p[ro.r];
  // Finds the point without a role. It is used only where two points hold all four roles, and then
  // there is one; the fallback to p[0] just keeps m defined.
  s32 mi = 0;
  while (mi < 3 && (mi == ro.t || mi == ro.l || mi == ro.b || mi == ro.r)) ++mi;
  const P2 m = mi < 3 ? p[mi] : p[0];
  P2 big[8][3] = {{t, TL, TR}, {l, TL, BL}, {b, BL, BR}, {r, TR, BR}, {}, {}, {}, {p[0], p[1], p[2]}};
  auto fill = [&](P2 a0, P2 a1, P2 a2, P2 b0, P2 b1, P2 b2, P2 c0, P2 c1, P2 c2) {
    const P2 f[3][3] = {{a0, a1, a2}, {b0, b1, b2}, {c0, c1, c2}};
    // Writes three triangles in one go, big[4] to big[6].
    memcpy(big[4], f, sizeof f);
  };
  // Which neighbouring roles share a point decides where the gaps lie. With the points of
  // new_crack_points, the lowest is either the left one, which takes the lb case with gaps at TL,
  // BR and TR, or the right one, which takes the br case with gaps at TR, TL and BL. The other
  // cases serve other layouts.
  const bool tl = ro.t == ro.l, lb = ro.l == ro.b, br = ro.b == ro.r, tr = ro.t == ro.r;
  if (tl && !br)
    fill(r, t, TR, b, t, BL, r, b, BR);
  else if (lb && !tr)
    fill(t, b, TL, b, r, BR, r, t, TR);
  else if (tl && br && angle(l, b) <= angle(m, b))
    fill(b, m, TR, m, l, TR, l, b, BL);
  else if (tl && br)
    fill(b, l, TR, l, m, BL, m, b, BL);
  else if (br && !tl)
    fill(b, t, TR, t, l, TL, l, b, BL);
  else if (tr && !lb)
    fill(r, l, TL, b, l, BL, r, b, BR);
  else if (tr && lb && angle(m, b) <= angle(r, b))
    fill(r, m, TL, m, b, TL, b, r, BR);
  else if (tr && lb)
    fill(r, b, TL, b, m, BR, m, r, BR);
  else  // no two roles on one point: the fill stays empty (flat triangles)
    fill(p[0], p[0], p[0], p[0], p[0], p[0], p[0], p[0], p[0]);

  u32 n = 0;
  for (const auto &tri : big) {
    const P2 g{(tri[0].x + tri[1].x + tri[2].x) / 3.0f, (tri[0].y + tri[1].y + tri[2].y) / 3.0f};
    const P2 pieces[3][3] = {{g, tri[0], tri[1]}, {g, tri[1], tri[2]}, {g, tri[2], tri[0]}};
    for (const auto &c : pieces) {
      GifBreakShard &s = shards[n++];
      const f32 cx = (c[0].x + c[1].x + c[2].x) / 3.0f, cy = (c[0].y + c[1].y + c[2].y) / 3.0f;
      s.centre[0] = cx, s.centre[1] = cy, s.centre[2] = 0.0f, s.centre[3] = 1.0f;
      f32 corner[6][4];
      for (u32 i = 0; i < 3; ++i) {
        // Truncation gives whole-texel offsets and draws a corner towards the centre by less than
        // one texel.
        corner[i][0] = corner[i + 3][0] = truncf(c[i].x - cx);
        corner[i][1] = corner[i + 3][1] = truncf(c[i].y - cy);
        corner[i][2] = 0.0f, corner[i + 3][2] = -10.0f;
        corner[i][3] = corner[i + 3][3] = 1.0f;
      }
      for (u32 k = 0; k < GIF_BREAK_VERTICES; ++k) memcpy(s.source[k], corner[PRISM[k]], 16);
      for (u32 axis = 0; axis < 2; ++axis) {
        // 30 to 49 degrees, turned either way.
        f32 v = (f32)((gif_state_rand16() % 20) + 30);
        if (gif_state_rand16() & 1) v = -v;
        s.rate[axis] = v * DEG;
      }
      s.rate[2] = 0.0f, s.rate[3] = 1.0f;
      // Distance to the nearer side edge, so the outer shards leave first: close to 0.05 at the
      // edge, 0.20 at x 128 and 0.35 in the middle.
      const f32 d = cx < 256.0f ? cx : 512.0f - cx;
      s.threshold = (d * 0.00390625f * 30.0f + 5.0f) * 0.01f;
      s.count = 0;
    }
  }
}

void gifBreakShardUpdate(GifBreakShard *s, f32 intensity) {
  const f32 c = 1.0f - intensity;
  f32 ax, ay;
  // Up to progress 0.05 the shard tilts from 0 to its rate, then holds that tilt until its
  // threshold. Past it, k starts at 1, so the tilt goes on without a jump: with threshold 0.2 and
  // progress 0.325, k is 2. From intensity 0.5 down the shard is upright.
  if (c > s->threshold) {
    if (intensity > 0.5f) {
      const f32 k = (c - s->threshold) * 8.0f + 1.0f;
      ++s->count;
      s->angle[0] = k * s->rate[0], s->angle[1] = k * s->rate[1];
      ax = s->angle[0], ay = s->angle[1];
    } else {
      // The count runs back only once param[0] is set, and retraces the same distances inwards.
      if (s->count > 0 && gifStatus.param[0]) --s->count;
      ax = ay = 0.0f;
    }
  } else if (c > 0.05f) {
    ax = s->angle[0], ay = s->angle[1];
  } else {
    s->angle[0] = c / 0.05f * s->rate[0], s->angle[1] = c / 0.05f * s->rate[1];
    ax = s->angle[0], ay = s->angle[1];
  }
  // About X first, then about Y.
  const f32 cxa = cosf(ax), sxa = sinf(ax), cya = cosf(ay), sya = sinf(ay);
  // The sideways distance grows with the square of the count: 2 pixels after 1 frame, 200 after
  // 10.
  const f32 n2 = 2.0f * (f32)s->count * (f32)s->count;
  for (u32 k = 0; k < GIF_BREAK_VERTICES; ++k) {
    const f32 *v = s->source[k];
    const f32 y1 = v[1] * cxa - v[2] * sxa, z1 = v[1] * sxa + v[2] * cxa;
    const f32 x2 = v[0] * cya + z1 * sya, z2 = -v[0] * sya + z1 * cya;
    const f32 persp = (300.0f + z2) / 300.0f;
    f32 *t = s->screen[k];
    t[0] = x2 * persp, t[1] = y1 * persp, t[2] = z2, t[3] = v[3];
    if (s->count) t[0] += s->centre[0] >= 256.0f ? s->centre[0] + n2 : s->centre[0] - n2;
    else t[0] += s->centre[0];
    t[1] += s->centre[1];
  }
}

void gifStateDrawBreakShards(ZglPacket *packet) {
  GifStatus &g = gifStatus;
  const f32 i = g.intensity;
  if (!(i > 0.0f)) {
    gifStateEffectHook = nullptr;
    return;
  }
  const u32 frame = sRender.sRenderFrameBase, texture = sRender.sRenderTextureBase,
            display = sRender.sRenderDisplayBase, flip = sRender.sRenderFlipBase;
  const u64 grey = zgs::rgbaq(0x80808080, 1.0f);
  // Needs an exact 1, so whoever starts the effect must set that value. The memset matters because
  // the build does not reset the angles.
  if (i == 1.0f) {
    zglRenderClearDepth();
    new_crack_points();
    memset(gifBreakShards, 0, sizeof gifBreakShards);
    gifStateBuildBreakShards(gifBreakShards, gifBreakPoints);
  } else if (i < 0.5f) {
    // The shards sample the frame base, so the display picture is copied there first, before the
    // backdrop below covers it.
    zglRenderClearFrame();
    gif_state_block(packet, [&] {
      gifStateTexFlush();
      gif_state_reg(zgs::ZBUF_1, ZBUF_MASKED);
      gifStateAddReg(zgs::TEST_1, 0, 0);
      gifStateAddReg(zgs::CLAMP_1, 5, 0);
      gif_state_reg(zgs::FRAME_1, gif_state_frame(frame));
      gif_state_reg(zgs::TEX0_1, gif_state_tex0(display));
      gif_state_reg(zgs::RGBAQ, grey);
      gif_state_sprite(0x116, 0, 0, 512, 448, 0, 0, 512, 448, Z_TOP);
    });
  }
  gif_state_block(packet, [&] {
    gifStateTexFlush();
    gif_state_reg(zgs::ZBUF_1, ZBUF_ON);
    gifStateAddReg(zgs::TEST_1, 0, 0);
    gifStateAddReg(zgs::CLAMP_1, 5, 0);
    gif_state_reg(zgs::FRAME_1, gif_state_frame(display));
    gif_state_reg(zgs::RGBAQ, zgs::rgbaq(40 | 48 << 8 | 120 << 16, 1.0f));
    gif_state_sprite(zgs::PRIM_SPRITE, 0, 0, 512, 448, 0, 0, 0, 0, 0);
  });
  gif_state_block(packet, [&] {
    gifStateTexFlush();
    gifStateAddReg(zgs::FBA_1, 1, 0);
    gifStateAddReg(zgs::TEST_1, 0x50000, 0);
    gifStateAddReg(zgs::CLAMP_1, 5, 0);
    gif_state_reg(zgs::FRAME_1, gif_state_frame(display));
    gif_state_reg(zgs::TEX0_1, gif_state_tex0(frame));
    gif_state_reg(zgs::RGBAQ, grey);
    const u32 kind = g.alphaType == 1 ? 0x68 : g.alphaType == 2 ? 0x62 : 0x64;
    gifStateAddReg(zgs::ALPHA_1, kind, (u32)g.effectAlpha & 0xFF);
    gifStateAddReg(zgs::TEX1_1, 0, 0);
    gifStateTexFlush();
  });
  for (GifBreakShard &s : gifBreakShards) {
    // Updated even when it is then skipped, or the count of a shard out of view would stop and it
    // could not return in step.
    gifBreakShardUpdate(&s, i);
    if (off_screen(s)) continue;
    ZglGifBuild b(gif_state_scratch(), GIF_STATE_SCRATCH_QWC);
    b.tag(GIF_BREAK_VERTICES, PRIM_SHARDS, 3, RGBAQ_UV_XYZ2);
    for (u32 k = 0; k < GIF_BREAK_VERTICES; ++k) vertex(b, s, k);
    gif_state_send_scratch(packet, b.kept());
  }
  // The glow of the broken picture: shrunk, spread, added back.
  gif_state_block(packet, [&] {
    gifStateTexFlush();
    gif_state_reg(zgs::ZBUF_1, ZBUF_MASKED);
    gifStateAddReg(zgs::TEST_1, 0, 0);
    gifStateAddReg(zgs::CLAMP_1, 5, 0);
    gif_state_reg(zgs::FRAME_1, gif_state_frame(texture));
    gif_state_reg(zgs::RGBAQ, zgs::rgbaq(0, 1.0f));
    gif_state_sprite(zgs::PRIM_SPRITE, 0, 0, 350, 153, 0, 0, 0, 0, Z_TOP);
  });
  gif_state_block(packet, [&] {
    gifStateTexFlush();
    gifStateAddReg(zgs::FBA_1, 0, 0);
    gifStateAddReg(zgs::TEST_1, 0x17, 0);
    gif_state_reg(zgs::CLAMP_1, REGION_CLAMP);
    gifStateAddReg(zgs::TEX1_1, 0x60, 0);
    gif_state_reg(zgs::FRAME_1, gif_state_frame(texture));
    gif_state_reg(zgs::TEX0_1, gif_state_tex0(display));
    gifStateAddReg(zgs::ALPHA_1, 0x68, 128);
    gif_state_reg(zgs::RGBAQ, grey);
    gif_state_sprite(0x116, 0, 0, 175, 153, 0, 0, 512, 448, Z_TOP);
    gifStateTexFlush();
  });
  // These blocks set neither FRAME_1 nor TEX0_1 and rely on the block before. They draw 32 copies,
  // moved by 1 to 8 pixels along both diagonals.
  for (s32 n = 1; n <= 8; ++n) {
    gif_state_block(packet, [&] {
      gifStateAddReg(zgs::TEST_1, 7, 0);
      gifStateAddReg(zgs::ALPHA_1, 0x68, 16);
      static const s32 spread[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
      for (const auto &d : spread)
        gif_state_sprite(0x156, n * d[0], n * d[1], n * d[0] + 175, n * d[1] + 153, 0, 0, 512, 448, Z_TOP);
    });
  }
  gif_state_block(packet, [&] {
    gifStateTexFlush();
    gifStateAddReg(zgs::TEST_1, 0, 0);
    gifStateAddReg(zgs::CLAMP_1, 5, 0);
    gifStateAddReg(zgs::ALPHA_1, 0x68, 128);
    gif_state_reg(zgs::FRAME_1, gif_state_frame(display));
    gif_state_reg(zgs::TEX0_1, gif_state_tex0(texture));
    gif_state_reg(zgs::RGBAQ, grey);
    // Reads from one texel inside the 175 by 153 picture, clear of its border.
    gif_state_sprite(0x156, 0, 0, 512, 448, 1, 1, 174, 152, Z_TOP);
    gifStateAddReg(zgs::TEXFLUSH, 1, 0);
  });
  // The trail: the flip base shifted by 4 texels, blended in at one half.
  const u32 a = i > 0.5f ? 64 : (u32)F2I(i * 128.0f);
  gif_state_block(packet, [&] {
    gifStateTexFlush();
    gifStateAddReg(zgs::ALPHA_1, 0x64, 64);
    gif_state_reg(zgs::FRAME_1, gif_state_frame(display));
    gif_state_reg(zgs::TEX0_1, gif_state_tex0(flip));
    gif_state_reg(zgs::RGBAQ, zgs::rgbaq(128 | 128 << 8 | 128 << 16 | (a & 0xFF) << 24, 1.0f));
    gif_state_sprite(0x156, 0, 0, 512, 448, 4, 0, 508, 448, Z_TOP);
  });
  // At 0.5 or below the intensity stands still until param[0] is set, and the same stage is drawn
  // again. Once it reaches 0 or less, the next call removes the hook.
  if (i > 0.5f || g.param[0]) g.intensity = i - g.decrease;
}
}
