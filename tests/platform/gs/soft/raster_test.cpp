// Small scenes drawn into GS memory and compared pixel for pixel: triangles
// and their fill rule, a textured PSMT8 triangle sent through the GIF path,
// sprites, lines, points, how bands and column groups split the work, the
// self-feedback analysis and display read-outs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_readout.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/soft/soft.h"
#include "platform/gs/soft/soft_internal.h"
#include "support/gs_scene.h"

namespace {

constexpr int W = 64;  // frame: CT32 at block 0, 64 pixels wide

GsDrawState state() {
  GsDrawState d{};
  d.fbp = 0;
  d.fbw = 1;
  d.fpsm = PSMCT32;
  d.zpsm = PSMZ32;
  d.colclamp = 1;
  d.scax1 = d.scay1 = W - 1;
  d.tw = d.th = 16;
  d.twf = d.thf = 16;
  d.tbw = 1;
  d.ta0 = 0x80;
  return d;
}
// Additive blending: every pass adds its colour, so double draws show.
GsDrawState additive() {
  GsDrawState d = state();
  d.abe = 1;
  d.alpha_a = 0;
  d.alpha_b = 2;
  d.alpha_c = 2;
  d.alpha_d = 1;
  d.alpha_fix = 128;
  return d;
}
GsVertex vtx(f32 x, f32 y, f32 r = 10, f32 g = 0, f32 b = 0, f32 a = 0) {
  GsVertex v{};
  v.x = x;
  v.y = y;
  v.r = r;
  v.g = g;
  v.b = b;
  v.a = a;
  v.q = 1;
  return v;
}
void draw(int prim, const GsDrawState &d, const GsVertex &a, const GsVertex &b = {}, const GsVertex &c = {}) {
  GsCommand cmd{};
  cmd.kind = GS_CMD_DRAW;
  cmd.prim = prim;
  cmd.state = d;
  cmd.state.regs = cmd.state.ctx_regs;
  cmd.v[0] = a;
  cmd.v[1] = b;
  cmd.v[2] = c;
  soft_execute(&cmd);
}
u32 px(int x, int y) { return gs_pixel_read(PSMCT32, 0, 1, (u32)x, (u32)y); }
u32 red(int x, int y) { return px(x, y) & 0xFF; }

// The fill rule written out plainly: every pixel centre of the box, three
// edge functions, ties to the edges that own them.
bool covers(GsVertex a, GsVertex b, GsVertex c, int x, int y) {
  f32 area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (area == 0) return false;
  if (area < 0) std::swap(b, c);
  auto e = [&](const GsVertex &p, const GsVertex &q) {
    f32 v = ((f32)y - p.y) * (q.x - p.x) - ((f32)x - p.x) * (q.y - p.y);
    bool owns = q.y < p.y || (q.y == p.y && q.x > p.x);
    return v > 0 || (v == 0 && owns);
  };
  return e(a, b) && e(b, c) && e(c, a);
}

class Raster : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(gs_mem, 0, GS_MEM_BYTES);
    memset(&gs_pal, 0, sizeof gs_pal);
    gs_set_workers_for_tests(0);
    soft_band_id = 0;
    soft_band_count = 1;
    soft_own_mode = 0;
    soft_fbk_on = 0;
    gs_set_band_sh_for_tests(3);
  }
  void TearDown() override {
    soft_band_id = 0;
    soft_band_count = 1;
    soft_own_mode = 0;
    gs_set_band_sh_for_tests(3);
  }
};

TEST_F(Raster, FlatTriangleCoversWhatTheFillRuleSaysInTheThirdVertexColour) {
  const GsVertex a = vtx(2.25f, 1, 200, 1, 1, 1), b = vtx(40.5f, 9.75f, 1, 200, 1, 1),
                 c = vtx(9, 37.5f, 7, 8, 9, 10);
  draw(GS_PRIM_TRIANGLE, state(), a, b, c);
  int n = 0;
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) {
      bool in = covers(a, b, c, x, y);
      n += in;
      ASSERT_EQ(px(x, y), in ? 0x0A090807u : 0u) << x << "," << y;
    }
  EXPECT_GT(n, 500);
  // The other winding draws the same pixels.
  memset(gs_mem, 0, GS_MEM_BYTES);
  draw(GS_PRIM_TRIANGLE, state(), a, c, b);
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(px(x, y) != 0, covers(a, b, c, x, y)) << x << "," << y;
}

TEST_F(Raster, EdgesOnPixelCentresAndDegenerateTriangles) {
  // Right triangle with its top edge on row 2 and its left edge on column 0:
  // row 2 + k holds columns 0 .. 7 - k; the bottom edge's row 10 is not drawn.
  draw(GS_PRIM_TRIANGLE, state(), vtx(0, 2), vtx(8, 2), vtx(0, 10));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool in = y >= 2 && y <= 9 && x <= 9 - y;
      ASSERT_EQ(red(x, y), in ? 10u : 0u) << x << "," << y;
    }
  // Collinear vertices draw nothing.
  memset(gs_mem, 0, GS_MEM_BYTES);
  draw(GS_PRIM_TRIANGLE, state(), vtx(0, 0), vtx(10, 10), vtx(20, 20));
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(px(x, y), 0u);
  // Beyond the scissor: only inside it.
  GsDrawState d = state();
  d.scax0 = 4, d.scax1 = 9, d.scay0 = 5, d.scay1 = 6;
  draw(GS_PRIM_TRIANGLE, d, vtx(-100, -100), vtx(200, -100), vtx(-100, 200));
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(red(x, y), (x >= 4 && x <= 9 && y >= 5 && y <= 6) ? 10u : 0u);
}

TEST_F(Raster, AdjacentTrianglesDrawEveryPixelOfAMeshExactlyOnce) {
  // A 4 x 4 grid of quads over [0, 48) x [0, 48) with jittered inner
  // vertices (some on pixel centres, some between), each split in two
  // triangles of alternating winding, drawn with additive blending.
  const int N = 4;
  f32 gx[N + 1][N + 1], gy[N + 1][N + 1];
  zt::Lcg r(7);
  for (int j = 0; j <= N; ++j)
    for (int i = 0; i <= N; ++i) {
      gx[j][i] = (f32)(i * 12);
      gy[j][i] = (f32)(j * 12);
      if (i > 0 && i < N) gx[j][i] += (r.next() & 1) ? (f32)(r.next() % 7) - 3 : (f32)(r.next() % 97) / 16 - 3;
      if (j > 0 && j < N) gy[j][i] += (r.next() & 1) ? (f32)(r.next() % 7) - 3 : (f32)(r.next() % 97) / 16 - 3;
    }
  const GsDrawState d = additive();
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      GsVertex p00 = vtx(gx[j][i], gy[j][i]), p10 = vtx(gx[j][i + 1], gy[j][i + 1]);
      GsVertex p01 = vtx(gx[j + 1][i], gy[j + 1][i]), p11 = vtx(gx[j + 1][i + 1], gy[j + 1][i + 1]);
      if ((i + j) & 1) {
        draw(GS_PRIM_TRIANGLE, d, p00, p10, p11);
        draw(GS_PRIM_TRIANGLE, d, p00, p01, p11);
      } else {
        draw(GS_PRIM_TRIANGLE, d, p10, p00, p01);
        draw(GS_PRIM_TRIANGLE, d, p10, p11, p01);
      }
    }
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(red(x, y), (x < 48 && y < 48) ? 10u : 0u) << x << "," << y;
}

TEST_F(Raster, GouraudTriangleInterpolatesColourFogAndDepth) {
  GsDrawState d = state();
  d.iip = 1;
  d.zte = 1;
  d.ztst = 1;
  d.zbp = 0x100;
  const GsVertex a = vtx(4, 4, 255, 0, 0, 128), b = vtx(60, 4, 0, 255, 0, 64), c = vtx(4, 60, 0, 0, 255, 0);
  GsVertex a2 = a, b2 = b, c2 = c;
  a2.z = 1000, b2.z = 5000, c2.z = 9000;
  draw(GS_PRIM_TRIANGLE, d, a2, b2, c2);
  // At the first vertex (a centre on the owned top-left corner) the colour
  // is that vertex's; along the top edge green rises by 255/56 per column.
  EXPECT_EQ(px(4, 4), 0x800000FFu);
  EXPECT_EQ(gs_pixel_read(PSMZ32, 0x100, 1, 4, 4), 1000u);
  EXPECT_EQ(px(32, 4), 0x60007F7Fu);  // halfway: 127.5 and 96, truncated
  EXPECT_EQ(gs_pixel_read(PSMZ32, 0x100, 1, 32, 4), 3000u);
  // Everywhere: the weights of the fill rule's edge functions.
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) {
      if (!covers(a, b, c, x, y)) {
        ASSERT_EQ(px(x, y), 0u);
        continue;
      }
      f32 area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
      f32 wb = (((f32)y - c.y) * (a.x - c.x) - ((f32)x - c.x) * (a.y - c.y)) / area;
      f32 wc = (((f32)y - a.y) * (b.x - a.x) - ((f32)x - a.x) * (b.y - a.y)) / area;
      auto ch = [&](f32 va, f32 vb, f32 vc) { return (u32)(s32)(va + (vb - va) * wb + (vc - va) * wc); };
      u32 want = ch(a.r, b.r, c.r) | ch(a.g, b.g, c.g) << 8 | ch(a.b, b.b, c.b) << 16 | ch(a.a, b.a, c.a) << 24;
      ASSERT_EQ(px(x, y), want) << x << "," << y;
    }
}

TEST_F(Raster, TexturedPsmt8TriangleWithAPaletteThroughTheGifPath) {
  gif_threaded = 0;
  gs_soft_init();
  gs_regs_reset();
  gs_ring_reset(0);
  // A 16 x 16 texture of indexes and a CT32 palette image; palette entry k
  // is the image's position k with bits 3 and 4 exchanged.
  std::vector<u8> tex(256), pal(1024);
  auto index = [](u32 x, u32 y) { return (u8)(x * 17 + y * 5 + (x ^ y)); };
  auto colour = [](u32 p) { return 0x80000000u | p << 16 | (255 - p) << 8 | (p * 3 & 0xFF); };
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 0; x < 16; ++x) tex[y * 16 + x] = index(x, y);
  for (u32 p = 0; p < 256; ++p) {
    u32 c = colour(p);
    memcpy(&pal[p * 4], &c, 4);
  }
  zt::GifPacket pk;
  zt::add_upload(pk, 0x400, 1, PSMT8, 0, 0, 16, 16, tex);
  zt::add_upload(pk, 0x480, 1, PSMCT32, 0, 0, 16, 16, pal);
  zt::Tex0 t;
  t.tbp = 0x400, t.tbw = 1, t.psm = PSMT8, t.tw = 4, t.th = 4, t.tcc = 1, t.tfx = 0;
  t.cbp = 0x480, t.cpsm = PSMCT32, t.cld = 1;
  zt::GsWrites w;
  w(zt::R_FRAME_1, zt::frame_reg(0, 1, 0))(zt::R_TEX0_1, t.value())(zt::R_TEST_1, 0)(
      zt::R_PRIM, zt::prim_reg(3, false, true, false, false, true));
  // Two triangles over [0, 16)^2; texel (x, y) at pixel (x, y).
  const f32 corner[6][2] = {{0, 0}, {16, 0}, {0, 16}, {16, 0}, {16, 16}, {0, 16}};
  w(zt::R_RGBAQ, zt::rgbaq_reg(128, 128, 128, 128));
  for (auto &c : corner) {
    w(zt::R_UV, zt::uv_reg(c[0] + 0.5f, c[1] + 0.5f));
    w(zt::R_XYZ2, zt::xyz2_reg(c[0], c[1], 0));
  }
  zt::add_writes(pk, w);
  gif_transfer(3, pk.data(), pk.size());
  auto swap34 = [](u32 i) { return (i & ~0x18u) | (i & 8) << 1 | (i & 0x10) >> 1; };
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) {
      u32 want = (x < 16 && y < 16) ? colour(swap34(index((u32)x, (u32)y))) : 0;
      ASSERT_EQ(px(x, y), want) << x << "," << y;
    }
  gs_regs_reset();
}

TEST_F(Raster, SpritesAndTheirTextureColumns) {
  GsDrawState d = state();
  // Corners (10.5, 0) and (20.5, 16): columns 11 to 20, rows 0 to 15.
  draw(GS_PRIM_SPRITE, d, vtx(10.5f, 0), vtx(20.5f, 16, 33));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(red(x, y), (x >= 11 && x <= 20 && y < 16) ? 33u : 0u) << x << "," << y;
  // Equal x draws nothing.
  memset(gs_mem, 0, GS_MEM_BYTES);
  draw(GS_PRIM_SPRITE, d, vtx(5, 0), vtx(5, 16));
  EXPECT_EQ(red(4, 4) | red(5, 4), 0u);
  // u from 0 to 16 over 16 pixels: pixel column k samples texel k; with the
  // corners exchanged in x the texture is mirrored.
  d.tme = 1, d.fst = 1, d.tfx = 1, d.tcc = 1, d.tbp0 = 0x100;
  for (u32 k = 0; k < 16; ++k)
    for (u32 r = 0; r < 16; ++r) gs_pixel_write(PSMCT32, 0x100, 1, k, r, 0x01000000 | r << 8 | (k + 1));
  for (int mirrored = 0; mirrored < 2; ++mirrored) {
    memset(gs_mem, 0, 0x100 * 256);  // the frame, not the texture
    GsVertex p = vtx(0, 20), q = vtx(16, 36);
    p.u = 0, p.v = 0, q.u = 16, q.v = 16;
    if (mirrored) std::swap(p.x, q.x);
    draw(GS_PRIM_SPRITE, d, p, q);
    for (int y = 20; y < 36; ++y)
      for (int x = 0; x < 16; ++x) {
        u32 k = mirrored ? (u32)(16 - x) & 15 : (u32)x;
        ASSERT_EQ(px(x, y), 0x01000000u | (u32)(y - 20) << 8 | (k + 1)) << x << "," << y << " m" << mirrored;
      }
  }
}

TEST_F(Raster, LinesStepAlongTheLongerAxis) {
  struct Row {
    f32 x0, y0, x1, y1;
    std::vector<std::pair<int, int>> pixels;  // (x, y) with the times drawn as red / 10
    std::vector<int> times;
  };
  const Row rows[] = {
      {0, 0, 10, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}, {}},
      {0.5f, 0.5f, 3.5f, 0.5f, {{0, 0}, {1, 0}, {2, 0}}, {}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}, {}},
      {3, 3, 3, 3, {{3, 3}}, {}},
      {0, 0, 2.5f, 0, {{0, 0}, {1, 0}}, {2, 1}},
      {20, 1, 20, 9, {{20, 1}, {20, 2}, {20, 3}, {20, 4}, {20, 5}, {20, 6}, {20, 7}, {20, 8}}, {}},
  };
  for (const Row &r : rows) {
    memset(gs_mem, 0, GS_MEM_BYTES);
    draw(GS_PRIM_LINE, additive(), vtx(r.x0, r.y0), vtx(r.x1, r.y1));
    u32 want[W][W] = {};
    for (size_t i = 0; i < r.pixels.size(); ++i)
      want[r.pixels[i].second][r.pixels[i].first] = 10u * (r.times.empty() ? 1 : r.times[i]);
    for (int y = 0; y < W; ++y)
      for (int x = 0; x < W; ++x) ASSERT_EQ(red(x, y), want[y][x]) << r.x1 << "," << r.y1 << " at " << x << "," << y;
  }
  // Flat shading takes the second vertex's colour; fog and depth are still
  // interpolated.
  memset(gs_mem, 0, GS_MEM_BYTES);
  GsDrawState d = state();
  d.fge = 1;
  d.fogcol = 0;
  d.zte = 1, d.ztst = 1, d.zbp = 0x100;
  GsVertex p = vtx(0, 5, 255, 0, 0, 0), q = vtx(4, 5, 100, 0, 0, 0);
  p.fog = 255, q.fog = 0, p.z = 0, q.z = 400;
  draw(GS_PRIM_LINE, d, p, q);
  for (int x = 0; x < 4; ++x) {
    const u32 f = (u32)(255.0f - 255.0f * (f32)x / 4);
    EXPECT_EQ(red(x, 5), 100 * f >> 8) << x;
    EXPECT_EQ(gs_pixel_read(PSMZ32, 0x100, 1, (u32)x, 5), (u32)(100 * x)) << x;
  }
}

TEST_F(Raster, PointsDrawTheirPixelInsideTheScissor) {
  GsDrawState d = state();
  draw(GS_PRIM_POINT, d, vtx(3.9f, 7.2f, 44));
  EXPECT_EQ(red(3, 7), 44u);
  d.scay1 = 6;
  draw(GS_PRIM_POINT, d, vtx(5, 7, 44));
  EXPECT_EQ(red(5, 7), 0u);
}

// Runs one draw as each of `workers` workers in turn; each must draw only
// rows (or column groups) of its own, and together the whole picture.
void split_check(int workers, int mode, int prim, const GsVertex &a, const GsVertex &b, const GsVertex &c,
                 bool (*mine)(int k, int workers, int x, int y)) {
  memset(gs_mem, 0, GS_MEM_BYTES);
  soft_band_count = 1, soft_band_id = 0, soft_own_mode = 0;
  draw(prim, state(), a, b, c);
  std::vector<u32> whole(W * W);
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) whole[y * W + x] = px(x, y);
  std::vector<u32> sum(W * W);
  for (int k = 0; k < workers; ++k) {
    memset(gs_mem, 0, GS_MEM_BYTES);
    soft_band_count = workers, soft_band_id = k, soft_own_mode = mode;
    draw(prim, state(), a, b, c);
    for (int y = 0; y < W; ++y)
      for (int x = 0; x < W; ++x) {
        u32 v = px(x, y);
        if (v) {
          ASSERT_TRUE(mine(k, workers, x, y)) << "worker " << k << " drew " << x << "," << y;
        }
        sum[y * W + x] |= v;
      }
  }
  soft_band_count = 1, soft_band_id = 0, soft_own_mode = 0;
  EXPECT_EQ(sum, whole);
}

TEST_F(Raster, BandsAndColumnGroupsSplitTheWork) {
  auto rows = [](int k, int n, int, int y) { return ((y >> 3) % n) == k; };
  auto cols = [](int k, int n, int x, int) { return ((x >> 3) % n) == k; };
  // A triangle over rows 0 to 40 with four workers.
  split_check(4, 0, GS_PRIM_TRIANGLE, vtx(1, 0), vtx(60, 20), vtx(10, 41), rows);
  // A sprite over rows 0 to 31 with two workers: 0-7 and 16-23 are worker 0's.
  split_check(2, 0, GS_PRIM_SPRITE, vtx(0, 0), vtx(50, 32), {}, rows);
  // Column-interleaved with four workers: worker 1 draws columns 8-15,
  // 40-47, in every row.
  split_check(4, 1, GS_PRIM_SPRITE, vtx(0, 0), vtx(64, 30), {}, cols);
  // A steep line crossing bands.
  split_check(3, 0, GS_PRIM_LINE, vtx(5, 0), vtx(9, 60), {}, rows);
  // One-row bands.
  gs_set_band_sh_for_tests(0);
  auto rows1 = [](int k, int n, int, int y) { return (y % n) == k; };
  split_check(4, 0, GS_PRIM_TRIANGLE, vtx(1, 0), vtx(60, 20), vtx(10, 41), rows1);
}

// A self-feedback sprite over a 64 x 64 CT32 frame reading, at each pixel,
// the texel offset by (du, dv) (clamped at the edges).
GsCommand feedback_sprite(int du, int dv) {
  GsCommand c{};
  c.kind = GS_CMD_DRAW_FEEDBACK;
  c.prim = GS_PRIM_SPRITE;
  c.state = state();
  GsDrawState &d = c.state;
  d.regs = d.ctx_regs;
  d.tme = 1, d.fst = 1, d.tfx = 1, d.tcc = 1;
  d.tbp0 = 0, d.tbw = 1, d.tpsm = PSMCT32;
  d.tw = d.th = 64, d.twf = d.thf = 64;
  d.wms = d.wmt = 1;
  c.v[0] = vtx(0, 0);
  c.v[1] = vtx(64, 64);
  c.v[0].u = (f32)du + 0.5f, c.v[0].v = (f32)dv + 0.5f;
  c.v[1].u = 64 + (f32)du + 0.5f, c.v[1].v = 64 + (f32)dv + 0.5f;
  return c;
}

TEST_F(Raster, SelfFeedbackAnalysisPicksBandsColumnsOrSerial) {
  struct Row {
    const char *name;
    int du, dv;
    int mode;
  };
  static const Row rows[] = {
      {"the pixel to its left", -1, 0, 0},
      {"the pixel below", 0, 1, 0},
      {"the pixel above", 0, -1, 1},
      {"the pixel above and to the left", -1, -1, 2},
      {"itself", 0, 0, 0},
  };
  for (const Row &r : rows) {
    GsCommand c = feedback_sprite(r.du, r.dv);
    EXPECT_EQ(soft_fbk_analyse(&c), r.mode) << r.name;
  }
  GsCommand t = feedback_sprite(0, 0);
  t.prim = GS_PRIM_TRIANGLE;
  EXPECT_EQ(soft_fbk_analyse(&t), 2) << "a triangle";
  GsCommand z = feedback_sprite(0, 0);
  cmd_set_payload64(&z, 0, 1);
  EXPECT_EQ(soft_fbk_analyse(&z), 2) << "texture over the Z buffer";
  GsCommand e = feedback_sprite(0, 0);
  e.v[1].x = 0;
  EXPECT_EQ(soft_fbk_analyse(&e), 0) << "empty";
  GsCommand o = feedback_sprite(0, 0);
  o.state.fpsm = PSMCT16;
  EXPECT_EQ(soft_fbk_analyse(&o), 2) << "16-bit frame";
}

TEST_F(Raster, SelfFeedbackBandedDrawMatchesTheSerialPicture) {
  // Each pixel copies the one to its left: drawn serially in row order the
  // first column's value runs along every row. Banded with a snapshot, each
  // worker's result for its rows must be the same.
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) gs_pixel_write(PSMCT32, 0, 1, (u32)x, (u32)y, 0x01000000u | (u32)(y * 64 + x + 1));
  std::vector<u8> start(gs_mem, gs_mem + 64 * 1024);
  GsCommand c = feedback_sprite(-1, 0);
  soft_own_mode = 2;
  soft_execute(&c);
  soft_own_mode = 0;
  std::vector<u8> serial(gs_mem, gs_mem + 64 * 1024);
  memcpy(gs_mem, start.data(), start.size());
  ASSERT_EQ(soft_fbk_analyse(&c), 0);
  for (int k = 0; k < 4; ++k) {
    soft_band_count = 4, soft_band_id = k, soft_fbk_on = 1;
    soft_execute(&c);
  }
  soft_band_count = 1, soft_band_id = 0, soft_fbk_on = 0;
  EXPECT_EQ(memcmp(gs_mem, serial.data(), serial.size()), 0);
  // The pixel below, banded, reads the rows below as they were.
  memcpy(gs_mem, start.data(), start.size());
  GsCommand below = feedback_sprite(0, 1);
  ASSERT_EQ(soft_fbk_analyse(&below), 0);
  for (int k = 3; k >= 0; --k) {  // the lower bands finish first
    soft_band_count = 4, soft_band_id = k, soft_fbk_on = 1;
    soft_execute(&below);
  }
  soft_band_count = 1, soft_band_id = 0, soft_fbk_on = 0;
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x)
      ASSERT_EQ(px(x, y), 0x01000000u | (u32)((y < 63 ? y + 1 : 63) * 64 + x + 1)) << x << "," << y;
}

// A buffer width of 0 still lays out one page per row: the banded
// self-feedback snapshot must hold those pages too.
TEST_F(Raster, SelfFeedbackSnapshotCoversAZeroWidthFrame) {
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) gs_pixel_write(PSMCT32, 0, 0, (u32)x, (u32)y, 0x01000000u | (u32)(y * 64 + x + 1));
  memset(gs_snap, 0, GS_MEM_BYTES);
  GsCommand below = feedback_sprite(0, 1);
  below.state.fbw = 0;
  below.state.tbw = 0;
  ASSERT_EQ(soft_fbk_analyse(&below), 0);
  for (int k = 3; k >= 0; --k) {  // the lower bands finish first
    soft_band_count = 4, soft_band_id = k, soft_fbk_on = 1;
    soft_execute(&below);
  }
  soft_band_count = 1, soft_band_id = 0, soft_fbk_on = 0;
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x)
      ASSERT_EQ(gs_pixel_read(PSMCT32, 0, 0, (u32)x, (u32)y), 0x01000000u | (u32)((y < 63 ? y + 1 : 63) * 64 + x + 1))
          << x << "," << y;
}

TEST_F(Raster, DisplayReadOutsFillTheirSlotAndPublishTheNewest) {
  static u32 buf[2][GS_READOUT_DIM * 8];
  gs_ro.ro_buf[0] = buf[0];
  gs_ro.ro_buf[1] = buf[1];
  gs_ro.ro_ready = -1;
  gs_ro.ro_fresh = 0;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 4; ++y) gs_pixel_write(PSMCT32, 0x40, 1, (u32)(2 + x), (u32)(3 + y), (u32)(x + y * 8));
  gs_pixel_write(PSMCT16, 0x80, 1, 0, 0, 0x1F);
  auto readout = [](int slot, u32 seq, u32 bp, u32 psm, u32 x, u32 y, u32 w, u32 h) {
    GsCommand c{};
    c.kind = GS_CMD_READOUT;
    c.prim = (s32)seq;
    cmd_set_payload64(&c, 0, (u64)bp << 8 | 1ull << 22 | (u64)psm << 28 | (u64)x << 34 | (u64)y << 45);
    cmd_set_payload64(&c, 1, (u64)w | (u64)h << 16);
    cmd_set_payload64(&c, 2, (u64)slot);
    gs_ro.ro_busy[slot] = 1;
    soft_execute(&c);
  };
  readout(1, 5, 0x40, PSMCT32, 2, 3, 8, 4);
  EXPECT_EQ(gs_ro.ro_ready, 1);
  EXPECT_EQ(gs_ro.ro_fresh, 1);
  EXPECT_EQ(gs_ro.ro_busy[1], 0);
  for (u32 i = 0; i < 32; ++i) ASSERT_EQ(buf[1][i], 0xFF000000u | i) << i;
  // A CT16 picture is widened; an older read-out finishing later is not shown.
  readout(0, 4, 0x80, PSMCT16, 0, 0, 1, 1);
  EXPECT_EQ(buf[0][0], 0xFF0000F8u);
  EXPECT_EQ(gs_ro.ro_ready, 1);
  EXPECT_EQ(gs_ro.ro_busy[0], 0);
  // Height 0 writes nothing and still publishes.
  buf[0][0] = 0x1234;
  readout(0, 6, 0x80, PSMCT16, 0, 0, 1, 0);
  EXPECT_EQ(buf[0][0], 0x1234u);
  EXPECT_EQ(gs_ro.ro_ready, 0);
  EXPECT_EQ(gs_ro.ro_ready_seq, 6u);
  gs_ro.ro_buf[0] = gs_ro.ro_buf[1] = nullptr;
  gs_ro.ro_ready = -1;
  gs_ro.ro_fresh = 0;
}

TEST_F(Raster, TexelColumnRuleOfTheFeedbackAnalysis) {
  int a, b;
  soft_fbk_cols(16, 0, 0, 3.7f, 0, 0, &a, &b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, -1);
  soft_fbk_cols(16, 0, 0, 4.0f, 0, 1, &a, &b);  // 3.5: columns 3 and 4
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  soft_fbk_cols(16, 0, 0, 4.5f, 0, 1, &a, &b);  // fraction 0: no second column
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, -1);
  soft_fbk_cols(16, 0, 0, 16.0f, 0, 1, &a, &b);  // wraps
  EXPECT_EQ(a, 15);
  EXPECT_EQ(b, 0);
}

}  // namespace
