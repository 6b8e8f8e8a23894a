/*
 * Draws two animated backgrounds for the game loop: streaks flying out from a centre, and a tunnel
 * of textured rings. An Entry function fills the parameter block, sets its state to 0 and installs
 * the matching draw function in GameLoopState. The first draw does the one-time set-up and moves
 * the state to 1; a state other than 0 or 1 draws nothing. A draw steps the animation, clears the
 * screen and then adds its primitives to the current packet. The tunnel's texture is changed in
 * main memory and uploaded again with each drawn frame.
 */
#include "game1/field/background.h"

#include <cmath>
#include <cstring>

#include "common/screen/gs_reg.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/field/field_frame.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/types.h"

namespace {

using namespace zgs;

constexpr u32 PRIM_LINE = 1;
constexpr f32 PI = 3.14159265359f, TWO_PI = 2 * PI;
constexpr u8 STREAKS = 240, SEGMENTS = 16;
constexpr u16 CENTRE = 0x8000, LOW = 0x4000, SPAN = 0x8000;
constexpr f32 FIRST_SPEED[BG_RINGS] = {0.01f, 0.017f, -0.011f, -0.018f};
constexpr f32 SCROLL_SPEED[BG_RINGS] = {0.0f, 0.001f, -0.01f, 0.01f};
constexpr f32 PLANES[BG_PLANES] = {-2000, -500, -100, 0, 100, 500, 2000};
// The eight words ahead of the texels are one quadword ending in the VIF code and one holding the
// GIF tag.
constexpr u32 TEXTURE_WORDS = 8 + BG_TUNNEL_ROWS * BG_TUNNEL_COLUMNS;  // 2,056
constexpr u32 TEXTURE_BLOCK = 0x3800;  // the direct texture area
constexpr u32 FILL_ALPHA = 128;

struct BackgroundState {
  alignas(16) u32 tunnel[TEXTURE_WORDS];  // its own buffer: work memory moves on
};
BackgroundState bs;

// In each colour byte bit 6 is cleared and then set, so no channel falls below 0x40: 0x12 becomes
// 0x52. Alpha is 0x80.
u32 random_texel() { return ((zglSRand() << 16 ^ zglSRand()) & 0xBFBFBF) | 0x80404040; }
u32 *rows() { return bs.tunnel + 8; }

void fill_row(u32 *row, u32 base) {
  for (int i = 0; i < BG_TUNNEL_COLUMNS; ++i) row[i] = base;
  row[zglSRand() % BG_TUNNEL_COLUMNS] = random_texel();
}

void tunnel_head() {
  u32 *h = bs.tunnel;
  h[0] = 0;
  h[1] = 0;
  h[2] = 0;
  // The count is in quadwords after this one: 2056 / 4 - 1 = 513, the GIF tag and 512 of texels,
  // four texels to a quadword.
  h[3] = vif_code(VIF_CMD_DIRECT, 0, TEXTURE_WORDS / 4 - 1);
  const u64 tag = gif_tag_lo(BG_TUNNEL_ROWS * BG_TUNNEL_COLUMNS / 4, true, GIF_FLG_IMAGE, 0);
  memcpy(h + 4, &tag, 8);
  h[6] = h[7] = 0;
}

void send_tunnel(ZglPacket *p) {
  // The buffer, position and size registers come before TRXDIR, because writing TRXDIR starts the
  // transfer that the image data then feeds.
  const u128 env[6] = {
      ad_tag(5),
      ad(BITBLTBUF, bitbltbuf(0, 0, 0, TEXTURE_BLOCK, 1, PSMCT32)),
      ad(TRXPOS, 0),
      ad(TRXREG, trxreg(BG_TUNNEL_COLUMNS, BG_TUNNEL_ROWS)),
      ad(TRXDIR, 0),
      ad(TEXFLUSH, 0),
  };
  zglPrimAddGifTagDirect(p, env, 6);
  // Starts at the GIF tag, past the VIF quadword, hence four words less.
  game_send_ref(p, bs.tunnel + 4, (TEXTURE_WORDS - 4) / 4);
  const u128 tex[5] = {
      ad_tag(4),
      ad(TEX0_1, tex0(TEXTURE_BLOCK, 1, PSMCT32, 5, 6, 1, 0, 0, 0, 0)),
      ad(TEX1_1, 0x60),
      ad(CLAMP_1, clamp(0, 0, 0, 0, 0, 0)),
      ad(ALPHA_1, alpha(0, 1, 0, 1, 0)),
  };
  zglPrimAddGifTagDirect(p, tex, 5);
}

f32 wrap(f32 a, f32 span) {
  while (a > span) a -= span;
  while (a < -span) a += span;
  return a;
}

}  // namespace

extern "C" {

GameBgDrawType1Param BgType1;
GameBgDrawType2Param BgType2;

void GameBgDrawType0(void) {}
void nullfunc(void) {}

void clear(void) {
  // The engine's clear packet only lends its shape and colour: the field
  // keeps the engine's own clear on depth, so its mode would write no colour
  // and the last frame would stay on screen.
  alignas(16) sClearEnv c = ClearEnv;
  c.test = ad(TEST_1, TEST_ATE | TEST_ATST_ALWAYS | TEST_ZTE | TEST_ZTST_ALWAYS);
  // In a packed RGBAQ quadword the upper half holds blue, then alpha; blue is kept and alpha
  // replaced.
  c.rgbaq.hi = (c.rgbaq.hi & 0xFFFFFFFFull) | (u64)FILL_ALPHA << 32;
  game_send_ref(zglPacketGetCurrent(), &c, sizeof c / 16);
}

void GameBgDrawType1Entry(void) {
  field_note_call("GameBgDrawType1Entry()");
  BgType1.count = STREAKS;
  BgType1.cx = BgType1.cy = CENTRE;
  // State 0 makes the next draw wipe the streaks, so entering again restarts the effect.
  BgType1.state = 0;
  GameLoopState.bgDraw = GameBgDrawType1;
  GameLoopState.mapDraw = nullfunc;
}

void GameBgDrawType2Entry(void) {
  field_note_call("GameBgDrawType2Entry()");
  GameBgDrawType2Param &t = BgType2;
  t.segments = SEGMENTS;
  t.radius = 100.0f;
  t.angle = PI / 8;
  t.scale = 1.0f;
  for (int r = 0; r < BG_RINGS; ++r) {
    t.ring[r].speed = FIRST_SPEED[r];
    t.ring[r].scroll_speed = SCROLL_SPEED[r];
    t.ring[r].phase = zglFRand() - 1.0f;
    t.ring[r].scroll = 0;
  }
  for (int i = 0; i < BG_PLANES; ++i) t.plane[i][0] = PLANES[i], t.plane[i][1] = 0;
  t.texture = bs.tunnel;
  t.state = 0;
  GameLoopState.bgDraw = GameBgDrawType2;
  GameLoopState.mapDraw = nullfunc;
}

void GameBgDrawType1(void) {
  GameBgDrawType1Param &t = BgType1;
  if (t.state == 0) {
    // Zeroed streaks lie outside the window, since 0 - 0x4000 wraps to 0xC000, so the loop below
    // starts them from the centre in this same frame.
    memset(t.streak, 0, sizeof t.streak);
    t.state = 1;
  } else if (t.state != 1) {
    return;
  }
  for (int i = 0; i < t.count; ++i) {
    GameBgStreak &s = t.streak[i];
    s.x = (u16)(s.x + s.dx);
    s.y = (u16)(s.y + s.dy);
    // The wrapped subtraction checks both edges at once: 0xBFFF gives 0x7FFF and stays, 0xC000
    // gives 0x8000 and goes back to the centre.
    if ((u16)(s.x - LOW) >= SPAN || (u16)(s.y - LOW) >= SPAN) {
      s.x = t.cx;
      s.y = t.cy;
      // Drawn again when both speeds are zero, as a streak without speed would sit at the centre
      // for good.
      do {
        s.dx = (s16)((zglSRand() & 0xFF) - 128);
        s.dy = (s16)((zglSRand() & 0xFF) - 128);
      } while (!s.dx && !s.dy);
    }
  }
  clear();
  ZglPacket *p = zglPacketGetCurrent();
  u128 env[3] = {ad_tag(2), ad(ALPHA_1, alpha(0, 1, 0, 1, 0)), ad(TEST_1, TEST_ZTE | TEST_ZTST_ALWAYS)};
  zglPrimAddGifTagDirect(p, env, 3);
  // Room for one tag and four quadwords a streak, so count must not exceed BG_STREAKS; 240 streaks
  // fill 961 quadwords.
  static u128 q[1 + 4 * BG_STREAKS];
  q[0] = u128{gif_tag_lo(t.count, true, GIF_FLG_PACKED, 4, true, PRIM_LINE | PRIM_IIP | PRIM_ABE | PRIM_AA1),
              (u64)GIF_REG_RGBAQ | (u64)GIF_REG_XYZ2 << 4 | (u64)GIF_REG_RGBAQ << 8 | (u64)GIF_REG_XYZ2 << 12};
  for (int i = 0; i < t.count; ++i) {
    const GameBgStreak &s = t.streak[i];
    // The line starts black at alpha 0 and ends white at alpha 128, one step ahead, so the
    // interpolated colour makes it brighten towards its head.
    q[1 + 4 * i] = u128{0, 0};
    q[2 + 4 * i] = u128{(u64)s.x | (u64)s.y << 32, 0};
    q[3 + 4 * i] = u128{255 | (u64)255 << 32, 255 | (u64)128 << 32};
    q[4 + 4 * i] = u128{(u64)(u16)(s.x + s.dx) | (u64)(u16)(s.y + s.dy) << 32, 0};
  }
  if (t.count) zglPrimAddGifTagDirect(p, q, 1 + 4 * (u32)t.count);
  // The streaks ignored depth; this turns the depth comparison on again for what is drawn after
  // them.
  const u128 back[2] = {ad_tag(1), ad(TEST_1, TEST_DEPTH_GEQUAL)};
  zglPrimAddGifTagDirect(p, back, 2);
}

void GameBgDrawType2(void) {
  GameBgDrawType2Param &t = BgType2;
  if (t.state == 0) {
    zglRenderClearColor(0x80000000);
    t.texture = bs.tunnel;
    tunnel_head();
    for (int r = 0; r < BG_TUNNEL_ROWS; ++r) fill_row(rows() + r * BG_TUNNEL_COLUMNS, 0);
    t.state = 1;
  } else if (t.state != 1) {
    return;
  }
  // A ring needs one point more than its segments, because the last repeats the first to close it:
  // 16 segments use 17 points.
  const int segs = t.segments > BG_RING_POINTS - 1 ? BG_RING_POINTS - 1 : t.segments;
  for (GameBgRing &r : t.ring) {
    r.scroll = wrap(r.scroll + r.scroll_speed, 1.0f);
    for (int i = 0; i <= segs; ++i) {
      // With no segments the divisor becomes 1, which avoids dividing by zero, and the drawing
      // loop then has nothing to do.
      const f32 a = wrap((f32)i * TWO_PI / (f32)(segs ? segs : 1) + r.phase, TWO_PI);
      r.point[i][0] = cosf(a) * t.radius;
      r.point[i][1] = sinf(a) * t.radius;
    }
  }
  clear();
  // Moves the texture up one row and drops the oldest; memmove is needed because the ranges
  // overlap. The freed last row gets new texels before the upload.
  memmove(rows(), rows() + BG_TUNNEL_COLUMNS, (BG_TUNNEL_ROWS - 1) * BG_TUNNEL_COLUMNS * 4);
  fill_row(rows() + (BG_TUNNEL_ROWS - 1) * BG_TUNNEL_COLUMNS, 0x80000000);
  ZglPacket *p = zglPacketGetCurrent();
  send_tunnel(p);
  static u128 q[2 + 4 * 3];
  for (const GameBgRing &r : t.ring) {
    for (int s = 0; s + 1 < BG_PLANES; ++s) {
      for (int k = 0; k < segs; ++k) {
        const f32 zs[2] = {t.plane[s][0], t.plane[s + 1][0]};
        ZglScreenVertex v[4];
        f32 qs[4];
        bool on = true;
        for (int c = 0; c < 4 && on; ++c) {
          // Bit 0 of c picks the next point on the ring and bit 1 the next plane, which gives the
          // zigzag order a triangle strip needs.
          const int pt = k + (c & 1);
          const ZglVector w{r.point[pt][0], r.point[pt][1], zs[c >> 1], 1.0f};
          qs[c] = zglRotTransPers(&v[c], nullptr, &w, 0);
          // One bad corner drops the whole quad, as nothing is clipped here: q must be positive
          // and x and y must fit the GS's 16 bits. A negative x or y fails too, being huge as u32.
          on = qs[c] > 0 && (u32)v[c].x <= 0xFFFF && (u32)v[c].y <= 0xFFFF && v[c].z >= 0;
        }
        if (!on) continue;
        q[0] = u128{gif_tag_lo(4, true, GIF_FLG_PACKED, 3, true, PRIM_TRISTRIP | PRIM_TME),
                    (u64)GIF_REG_ST | (u64)GIF_REG_RGBAQ << 4 | (u64)GIF_REG_XYZ2 << 8};
        for (int c = 0; c < 4; ++c) {
          // Seven repeats go round the ring, and a whole number makes the texture meet at the
          // seam.
          const f32 u = 7.0f * (f32)(k + (c & 1)) / (f32)segs;
          // Depth -2000 maps to 0 and 2000 to 1 before the scroll is added. The scroll wraps by
          // one full repeat, so the wrap does not show.
          const f32 vv = zs[c >> 1] * 0.00025f + 0.5f + r.scroll;
          // The GS divides S and T by Q at each pixel, so both are multiplied by q here to keep
          // the texture in perspective.
          q[1 + 3 * c] = u128{(u64)pc_f32_bits(u * qs[c]) | (u64)pc_f32_bits(vv * qs[c]) << 32, pc_f32_bits(qs[c])};
          q[2 + 3 * c] = u128{128 | (u64)128 << 32, 128 | (u64)128 << 32};
          q[3 + 3 * c] = u128{(u64)(u32)v[c].x | (u64)(u32)v[c].y << 32, (u64)(u32)v[c].z};
        }
        zglPrimAddGifTagDirect(p, q, 13);
      }
    }
  }
}
}

// Points at the header; the first texel is word 8.
const u32 *bg_tunnel_texture_for_tests(void) { return bs.tunnel; }
