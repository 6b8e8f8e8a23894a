// The distortion modes of the screen effects (slot 10) and the glow pass
// (slot 1). Each mode first has the context copy the source picture into
// the frame base, then draws geometry into the display base sampling it.
#include <cmath>
#include <initializer_list>

#include "common/math/scalar.h"
#include "common/screen/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/camera.h"
#include "game2/engine/math.h"
#include "game2/engine/studio.h"
#include "game2/field/game_work.h"
#include "game2/render/gif_modes.h"
#include "game2/render/gif_state.h"
#include "platform/console/gif_tag.h"

extern "C" {
// The static vertex arrays in gifStateDrawRing are sized for 90, so a larger count needs larger
// arrays.
const s32 gifStateRingCount = 90;
// COLS in gifStateDrawJitterGrid repeats this 10; a smaller step here alone would run past its
// arrays.
const s32 gifStateGridStep = 10;
f32 gifBlurMinScale = 0.8f;
const s32 gifStateBlurDivisor = 3;
const s32 gifStateBlurOffset = 1;
// One factor per edge vertex of the radial blur. At its smallest step of 4 the walk round the
// screen uses 128 + 112 + 128 + 112 = 480.
f32 gifBlurScales[GIF_BLUR_SCALES];
}

namespace {

constexpr u32 GS_XYZF2 = 0x04;
constexpr u64 UV_XYZ2 = (u64)zgs::UV | (u64)zgs::XYZ2 << 4;
constexpr u64 RGBAQ_UV_XYZ2 = (u64)zgs::RGBAQ | (u64)zgs::UV << 4 | (u64)zgs::XYZ2 << 8;
constexpr u32 PRIM_STRIP = 0x15C, PRIM_FAN = 0x15D;
constexpr u64 MASK_ALPHA = 0xFF000000ull << 32;  // FBMSK: alpha not written
constexpr u64 ZBUF_MASKED = 0x131000000ull;

bool paused() { return gameWork.flags & GAME_FLAG_PAUSE; }
s32 fix_now() { return F2I((f32)gifStatus.effectAlpha * gifStatus.intensity); }
s32 clampi(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }
// A float texel or screen coordinate in sixteenths, as the console's
// conversion to an unsigned integer keeps its low bits.
u32 to_u(f32 v) { return (u32)F2I(v); }

// UV in texels, XYZ2 at a screen point.
void uv_at(ZglGifBuild &b, s32 u, s32 v, s32 x, s32 y) {
  b.put((u64)((u32)(u * 16) & 0x3FFF) | (u64)((u32)(v * 16) & 0x3FFF) << 32, 0);
  b.xyz(gif_state_x(x), gif_state_y(y), (u32)gifStatus.depth);
}

void sprite(u32 prim, s32 x0, s32 y0, s32 x1, s32 y1, s32 u1, s32 v1) {
  gif_state_sprite(prim, x0, y0, x1, y1, 0, 0, u1, v1, 0);
}
// Paints a rectangle from the origin in colour 0. Under masked_frame the alpha there stays as it
// was.
void flat_sprite(s32 x1, s32 y1) {
  gifStateAddReg(zgs::PRIM, zgs::PRIM_SPRITE, 0);
  gif_state_reg(zgs::RGBAQ, zgs::rgbaq(0, 1.0f));
  gif_state_reg(GS_XYZF2, zgs::xyz2(gif_state_x(0), gif_state_y(0), 0));
  gif_state_reg(GS_XYZF2, zgs::xyz2(gif_state_x(x1), gif_state_y(y1), 0));
}
void masked_frame(u32 base) { gif_state_reg(zgs::FRAME_1, gif_state_frame(base) | MASK_ALPHA); }

template <typename F>
void block(ZglPacket *packet, F fill) {
  gif_state_block(packet, fill);
}

}  // namespace

extern "C" {

// Draws a triangle fan from the centre round the screen border. A border vertex samples a point
// pulled towards the centre by its own factor, which stretches the picture outwards in uneven
// rays. With centre 256 and factor 0.9, the vertex at x 511 samples x 485.5.
void gifStateDrawRadialBlur(ZglPacket *packet) {
  GifStatus &g = gifStatus;
  if (!(g.intensity != 0.0f)) return;
  gifBlurMinScale = g.intensity * 0.9f;
  // During a pause the factors stay, and so does the intensity below, so the picture holds still.
  if (!paused())
    for (f32 &s : gifBlurScales) s = (f32)(gif_state_rand16() % 10) * 0.01f + gifBlurMinScale;
  gifStateSetupContext(packet, fix_now());
  // The lower limit of 4 bounds the number of edge vertices and so the use of gifBlurScales and
  // the scratch buffer.
  const s32 step = g.param[0] > 4 ? g.param[0] : 4;
  const f32 cx = (f32)g.centerX, cy = (f32)g.centerY;
  ZglGifBuild b(gif_state_scratch(), GIF_STATE_SCRATCH_QWC);
  b.put(0, 0);  // the tag, once the count is known
  uv_at(b, g.centerX, g.centerY, g.centerX, g.centerY);
  u32 k = 0;
  auto edge = [&](s32 px, s32 py) {
    const f32 f = gifBlurScales[k++];
    const u32 u = to_u((((f32)px - cx) * f + cx) * 16.0f), v = to_u((((f32)py - cy) * f + cy) * 16.0f);
    b.put((u64)(u & 0x3FFF) | (u64)(v & 0x3FFF) << 32, 0);
    b.xyz(gif_state_x(px), gif_state_y(py), (u32)g.depth);
  };
  for (s32 x = 0; x <= 511; x += step) edge(x, 0);
  for (s32 y = 0; y <= 447; y += step) edge(511, y);
  for (s32 x = 511; x >= 0; x -= step) edge(x, 447);
  for (s32 y = 447; y >= 0; y -= step) edge(0, y);
  // The closing vertex repeats the first edge vertex.
  const u128 first_uv = gif_state_scratch()[3], first_xyz = gif_state_scratch()[4];
  // Copied from the scratch, since another call of edge() would take a new factor and leave a
  // seam. The tag fills quadword 0 and the centre 1 and 2, so the first edge vertex is at 3 and 4.
  b.put(first_uv.lo, first_uv.hi);
  b.put(first_xyz.lo, first_xyz.hi);
  // The edge vertices plus the centre and the closing vertex.
  const u32 nloop = k + 2;
  gif_state_scratch()[0] = {gif_tag_lo(nloop, true, GIF_FLG_PACKED, 2, true, PRIM_FAN), UV_XYZ2};
  gif_state_send_scratch(packet, b.kept());
  // The floor of exactly 0 is what the test at the top needs to stop the effect.
  if (!paused()) g.intensity = g.intensity - g.decrease > 0.0f ? g.intensity - g.decrease : 0.0f;
}

// Two strips share the circle at r2: the first runs from r1 to r2, the second from r2 to r3. The
// picture is displaced at r2 and in place at r1 and r3, so the ring merges with its surroundings
// at both rims.
void gifStateDrawRing(ZglPacket *packet) {
  GifStatus &g = gifStatus;
  if (!(g.intensity != 0.0f)) return;
  const s32 n = gifStateRingCount;
  const f32 h = 6.2831855f / (f32)n;
  const f32 cx = (f32)g.centerX, cy = (f32)g.centerY;
  const f32 r1 = (f32)g.param[1], r2 = (f32)(g.param[1] + g.param[2]), r3 = (f32)(g.param[1] + g.param[3]);
  // Taken before the intensity is lowered, while the twist of the second strip uses the lowered
  // value.
  const s32 a = F2I((f32)g.effectAlpha * g.intensity);
  // param[0] chooses where the ring shows: nonzero gives the alpha to the two rims and 0 to the
  // middle circle, zero the reverse.
  const u32 inner_a = g.param[0] ? (u32)a : 0, outer_a = g.param[0] ? 0 : (u32)a;
  g.intensity = g.intensity - g.decrease > 0.0f ? g.intensity - g.decrease : 0.0f;
  gifStateSetupContext(packet, 0);

  struct V {
    u32 alpha;
    s32 u, v, x, y;
  };
  static V inner[90 + 1], outer[90 + 1];
  for (s32 k = 0; k < n; ++k) {
    const f32 c = cosf((f32)k * h), s = sinf((f32)k * h);
    const s32 px = clampi(F2I(cx + c * r1), 0, 511), py = clampi(F2I(cy + s * r1), 0, 447);
    inner[k] = {inner_a, px, py, px, py};
    const s32 qx = F2I(cx + c * r2), qy = F2I(cy + s * r2);
    // The texel lies blur pixels nearer the centre than the vertex. The texel is held to the
    // picture, but the position may leave the screen.
    outer[k] = {outer_a, clampi(qx - F2I(c * (f32)g.blur), 0, 511), clampi(qy - F2I(s * (f32)g.blur), 0, 447), qx, qy};
  }
  auto strip = [&]() {
    ZglGifBuild b(gif_state_scratch(), GIF_STATE_SCRATCH_QWC);
    b.tag((u32)(2 * n + 2), PRIM_STRIP, 3, RGBAQ_UV_XYZ2);
    // Runs to n inclusive, and the modulo brings back point 0 to close the ring: 91 pairs, the 2 *
    // n + 2 vertices of the tag.
    for (s32 k = 0; k <= n; ++k) {
      for (const V *v : {&inner[k % n], &outer[k % n]}) {
        b.rgba(128, 128, 128, (u8)v->alpha);
        uv_at(b, v->u, v->v, v->x, v->y);
      }
    }
    gif_state_send_scratch(packet, b.kept());
  };
  strip();
  for (s32 k = 0; k < n; ++k) {
    // The middle circle moves over before its place in outer is filled with the r3 circle.
    inner[k] = outer[k];
    // Turns the outermost circle by a part of one segment, a full 4 degrees at intensity 1, which
    // unwinds as the effect fades.
    const f32 t = h * g.intensity + (f32)k * h;
    const s32 px = clampi(F2I(cx + cosf(t) * r3), 0, 511), py = clampi(F2I(cy + sinf(t) * r3), 0, 447);
    outer[k] = {inner_a, px, py, px, py};
  }
  strip();
}

// Draws the picture once more, shifted as a whole along effectVector as the camera sees it. The
// intensity weakens the blend but not the shift.
void gifStateDrawCameraQuad(ZglPacket *packet) {
  GifStatus &g = gifStatus;
  if (!(g.intensity > 0.0f)) return;
  ZglMatrix m, inv;
  zglMatrixCopy(&m, &tiVu0IdentityMatrix);
  if (const sCamera *cam = zglStudioSelectGetActiveCamera(0)) {
    zglMatrixRotY(&m, &m, cam->shootAngle.y);
    zglMatrixRotX(&m, &m, cam->shootAngle.x);
    zglMatrixRotZ(&m, &m, cam->shootAngle.z);
  }
  // The inverse of the camera's rotation turns the vector into view space; without a camera it
  // stays the identity.
  zglMatrixInverse(&inv, &m);
  const f32 blur = (f32)g.blur;
  ZglVector w = {g.effectVector[0] * blur, g.effectVector[1] * blur, g.effectVector[2] * blur,
                 g.effectVector[3] * blur};
  ZglVector p;
  zglVectorMulMat(&p, &inv, &w);
  const s32 dx = F2I(-p.x), dy = F2I(p.y);
  gifStateSetupContext(packet, fix_now());
  ZglGifBuild b(gif_state_scratch(), GIF_STATE_SCRATCH_QWC);
  b.tag(4, PRIM_STRIP, 2, UV_XYZ2);
  uv_at(b, 0, 0, dx, dy);
  uv_at(b, 511, 0, dx + 511, dy);
  uv_at(b, 0, 447, dx, dy + 447);
  uv_at(b, 511, 447, dx + 511, dy + 447);
  gif_state_send_scratch(packet, b.kept());
  g.intensity -= g.decrease;
}

// Redraws the picture as a regular grid on screen with shaken texels. A strip takes its upper
// texels from the lower ones of the strip before, so neighbouring rows join without tears.
void gifStateDrawJitterGrid(ZglPacket *packet) {
  GifStatus &g = gifStatus;
  if (!(g.intensity != 0.0f)) return;
  gifStateSetupContext(packet, fix_now());
  // blur is the divisor in j() and must not be 0; at 1 there is no shake. The change stays in
  // gifStatus.
  if (g.blur == 0) g.blur = 1;
  const s32 step = gifStateGridStep;
  auto j = [&]() { return F2I((f32)(gif_state_rand16() % (u32)g.blur) * g.intensity); };
  // Columns stand at x 0, 10, ... 510, which makes 52.
  constexpr s32 COLS = 512 / 10 + 1;
  static s32 lower_u[COLS], lower_v[COLS];
  s32 cols = 0;
  {
    ZglGifBuild b(gif_state_scratch(), GIF_STATE_SCRATCH_QWC);
    b.put(0, 0);
    for (s32 x = 0; x <= 511; x += step, ++cols) {
      // The left column gets no sideways shake, so the picture's edge stays in place.
      const s32 jx = x ? j() : 0;
      uv_at(b, x + jx, 0, x, 0);
      lower_u[cols] = x + (x ? j() : 0), lower_v[cols] = step;
      uv_at(b, lower_u[cols], step, x, step);
    }
    gif_state_scratch()[0] = {gif_tag_lo((u32)(2 * cols), true, GIF_FLG_PACKED, 2, true, PRIM_STRIP), UV_XYZ2};
    gif_state_send_scratch(packet, b.kept());
  }
  // The last strip starts at y 440 and reaches 450, past the bottom of the screen.
  for (s32 y = step; y <= 447; y += step) {
    ZglGifBuild b(gif_state_scratch(), GIF_STATE_SCRATCH_QWC);
    b.tag((u32)(2 * cols), PRIM_STRIP, 2, UV_XYZ2);
    s32 c = 0;
    for (s32 x = 0; x <= 511; x += step, ++c) {
      uv_at(b, lower_u[c], lower_v[c], x, y);
      const s32 jx = x ? j() : 0;
      const s32 jy = j();
      lower_u[c] = x + jx, lower_v[c] = y + step + jy;
      uv_at(b, lower_u[c], lower_v[c], x, y + step);
    }
    gif_state_send_scratch(packet, b.kept());
  }
  g.intensity = g.intensity - g.decrease > 0.0f ? g.intensity - g.decrease : 0.0f;
}

void gifStateDrawFadeQuad(ZglPacket *packet) {
  GifStatus &g = gifStatus;
  const f32 i = g.intensity;
  if (!(i > 0.0f)) return;
  gifStateSetupContext(packet, fix_now());
  // The first pair moves the top edge, the second the bottom edge, so the picture slides or shears
  // and settles back as the intensity falls. A param of 40 at intensity 0.25 moves its edge 10
  // pixels.
  const f32 p0 = (f32)g.param[0] * i, p1 = (f32)g.param[1] * i, p2 = (f32)g.param[2] * i, p3 = (f32)g.param[3] * i;
  ZglGifBuild b(gif_state_scratch(), GIF_STATE_SCRATCH_QWC);
  b.tag(4, PRIM_STRIP, 2, UV_XYZ2);
  auto at = [&](s32 u, s32 v, f32 x, f32 y) {
    b.put((u64)(u32)(u * 16) | (u64)(u32)(v * 16) << 32, 0);
    // Positions stay in floating point up to the sixteenths, so the movement is finer than the
    // whole pixels of uv_at.
    b.xyz(to_u((x + (f32)gifStateOriginX) * 16.0f - 8.0f), to_u((y + (f32)gifStateOriginY) * 16.0f - 9.0f),
          (u32)g.depth);
  };
  at(0, 0, p0, p1);
  at(511, 0, p0 + 511.0f, p1);
  at(0, 447, p2, p3 + 447.0f);
  at(511, 447, p2 + 511.0f, p3 + 447.0f);
  gif_state_send_scratch(packet, b.kept());
  g.intensity -= g.decrease;
}

// Builds a glow from ever smaller copies of the picture: 256 by 224, 128 by 112, then 85 by 74.
// The frame base serves as work space, so the display and texture bases must take their copies of
// it first.
void gifStateDrawBlurFrame(ZglPacket *packet) {
  const u32 frame = sRender.sRenderFrameBase, texture = sRender.sRenderTextureBase,
            display = sRender.sRenderDisplayBase;
  // d is 40 / 3 = 13 in whole numbers, the weight of a copy in the first ring.
  const s32 d = 40 / gifStateBlurDivisor, o = gifStateBlurOffset;
  const u64 grey = zgs::rgbaq(0x7F7F7F7F, 1.0f);
  block(packet, [&] {
    gifStateTexFlush();
    gifStateAddReg(zgs::CLAMP_1, 5, 0);
    gif_state_reg(zgs::ZBUF_1, ZBUF_MASKED);
    gifStateAddReg(zgs::FBA_1, 1, 0);
    gifStateAddReg(zgs::TEST_1, 0x20000, 0);
    gifStateAddReg(zgs::ALPHA_1, 0x68, 127);
    gifStateAddReg(zgs::TEX1_1, 0x60, 0);
    masked_frame(display);
    gif_state_reg(zgs::TEX0_1, gif_state_tex0(frame));
    gif_state_reg(zgs::RGBAQ, grey);
    sprite(0x156, 0, 0, 512, 448, 512, 448);
  });
  block(packet, [&] {
    gifStateTexFlush();
    masked_frame(texture);
    gif_state_reg(zgs::TEX0_1, gif_state_tex0(frame));
    gif_state_reg(zgs::RGBAQ, grey);
    sprite(0x116, 0, 0, 256, 224, 512, 448);
  });
  block(packet, [&] {
    gifStateAddReg(zgs::ALPHA_1, 0x68, (u32)d);
    masked_frame(frame);
    gif_state_reg(zgs::TEX0_1, gif_state_tex0(texture));
    // 20 pixels wider and higher than the 256 by 224 picture, which leaves a dark margin for the
    // shifted copies.
    flat_sprite(276, 244);
  });
  const s32 around[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (const auto &a : around) gifStateDrawQuad(packet, 256, 224, a[0] * o, a[1] * o, (u32)d);
  block(packet, [&] {
    masked_frame(texture);
    flat_sprite(256, 224);
  });
  auto shrink = [&](s32 x1, s32 y1) {
    block(packet, [&] {
      gifStateTexFlush();
      gifStateAddReg(zgs::ALPHA_1, 0x68, 128);
      masked_frame(texture);
      gif_state_reg(zgs::TEX0_1, gif_state_tex0(frame));
      gif_state_reg(zgs::RGBAQ, grey);
      sprite(0x116, 0, 0, x1, y1, 256, 224);
    });
  };
  shrink(128, 112);
  // Twice the offset and one and a half times the weight, 19.5 before conversion, for the smaller
  // picture.
  for (const auto &a : around) gifStateDrawQuad(packet, 128, 112, 2 * a[0] * o, 2 * a[1] * o, (u32)F2I(1.5f * (f32)d));
  block(packet, [&] {
    masked_frame(texture);
    flat_sprite(128, 112);
  });
  shrink(85, 74);
  // Diagonals only: half as many copies as the first ring at twice the weight, so 4 * 26 equals 8
  // * 13.
  for (const auto &a : around)
    if (a[0] && a[1]) gifStateDrawQuad(packet, 85, 74, 2 * a[0] * o, 2 * a[1] * o, (u32)(2 * d));
  block(packet, [&] {
    gifStateAddReg(zgs::ALPHA_1, 0x68, 127);
    masked_frame(display);
    gif_state_reg(zgs::TEX0_1, gif_state_tex0(frame));
    gif_state_reg(zgs::RGBAQ, grey);
    sprite(0x156, 0, 0, 512, 448, 256, 224);
    // Sets the display base again without the alpha mask, so that the mask does not carry over
    // into later drawing.
    gif_state_reg(zgs::FRAME_1, gif_state_frame(display));
  });
}
}
