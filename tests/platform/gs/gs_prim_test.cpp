// Point and line pixels as both renderers draw them.
#include "platform/gs/gs_prim.h"

#include <gtest/gtest.h>

namespace {

// Fields not set here stay 0. Red is the only colour channel these tests follow, and q is 1 so
// that the vertex has a usable divisor.
GsVertex at(f32 x, f32 y, f32 r = 0) {
  GsVertex v{};
  v.x = x;
  v.y = y;
  v.r = r;
  v.q = 1;
  return v;
}

TEST(GsPrim, PointsTakeThePixelTheirPositionFallsIn) {
  // Positions round down, not towards zero: -0.0625 falls in pixel -1. Huge values are limited to
  // plus or minus 2^30 before they become integers, since converting 1e30 straight to s32 is
  // undefined.
  const f32 cases[][4] = {{3, 4, 3, 4}, {3.9375f, 4.5f, 3, 4}, {-0.0625f, 0, -1, 0}, {1e30f, -1e30f, 1073741824, -1073741824}};
  for (const auto &c : cases) {
    GsVertex v = at(c[0], c[1]);
    s32 x, y;
    gs_point_pixel(&v, &x, &y);
    EXPECT_EQ(x, (s32)c[2]) << c[0];
    EXPECT_EQ(y, (s32)c[3]) << c[1];
  }
}

TEST(GsPrim, LinesStepAlongTheLongerAxisWithoutTheirEnd) {
  GsVertex p = at(2, 1, 0), q = at(10.5f, 3, 90);
  const int n = gs_line_count(&p, &q);
  EXPECT_EQ(n, 9);  // 8.5 pixels across: 9 steps
  GsVertex v;
  s32 x, y;
  gs_line_step(&p, &q, 1, 0, n, &v, &x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(v.r, 0.0f);
  // Step i lies at i / n of the way, so the last step is at 8/9 and the end point (10.5, 3) is
  // never reached. There y is 1 + 2 x 8 / 9 = 2.78, which falls in row 2, and red is 90 x 8 / 9 =
  // 80.
  gs_line_step(&p, &q, 1, n - 1, n, &v, &x, &y);
  EXPECT_EQ(x, 9);  // 2 + 8.5 x 8 / 9
  EXPECT_EQ(y, 2);
  EXPECT_EQ(v.r, 80.0f);
  // The third argument switches colour interpolation. With 1, step 3 of 9 would give red 30.
  gs_line_step(&p, &q, 0, 3, n, &v, &x, &y);
  EXPECT_EQ(v.r, 90.0f) << "flat: the second vertex's colour";
  GsVertex same = p;
  EXPECT_EQ(gs_line_count(&p, &same), 1) << "a zero-length line draws its one pixel";
  GsVertex far = at(1e30f, 0);
  // The step count is capped, so a line with an enormous coordinate still ends after a bounded
  // number of pixels.
  EXPECT_EQ(gs_line_count(&p, &far), 65536);
}

}  // namespace

// ---- The pages a textured primitive may sample.

struct TexCase {
  const char *what;
  // tw and th are sizes in texels, not exponents; tbp0 counts blocks, 32 to a page, so 640 is page
  // 20.
  u32 tbp0, tbw, psm, tw, th;
  // Wrap modes are 0 repeat, 1 clamp, 2 region clamp and 3 region repeat. The min and max fields
  // are bounds in mode 2, but an AND mask and an OR value in mode 3: 63 and 64 confine U to
  // 64..127, which is page column 1 whatever the coordinate.
  u32 wms, wmt, minu, maxu, minv, maxv;
  bool fst;
  int n;
  f32 a[3], b[3];  // per vertex: U, V (FST) or S, T, Q
  // Both ends are inclusive page numbers.
  int first, last;
};

GsDrawState tex_state(const TexCase &c) {
  GsDrawState d{};
  d.tme = 1;
  d.fst = c.fst;
  d.tbp0 = c.tbp0;
  d.tbw = c.tbw;
  d.tpsm = c.psm;
  d.tw = c.tw;
  d.th = c.th;
  d.wms = c.wms;
  d.wmt = c.wmt;
  d.minu = c.minu;
  d.maxu = c.maxu;
  d.minv = c.minv;
  d.maxv = c.maxv;
  return d;
}

// At 32 bits a page is 64 x 32 texels and width 8 puts 8 pages in a row, so texel (u, v) is on
// page 20 + v / 32 x 8 + u / 64, with whole divisions. The 64 x 64 sprite counts its end
// coordinate 64 as well, reaching row 2 and column 1: 20 + 16 + 1 = 37.
TEST(GsPrim, TexturePagesFollowTheTexelBoxWithinTheWholeTexture) {
  // Coordinates that give no usable box fall back to the whole texture, unless region repeat
  // bounds both axes by itself, as in the row that has NaN in both S and T and still expects page
  // 21 alone.
  const f32 nan = __builtin_nanf(""), inf = __builtin_inff();
  // Page 20, 512 x 512, 32 bits, buffer width 8: pages 20 to 149 whole.
  const TexCase cases[] = {
      {"a 64 x 64 sprite, clamp", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, true, 2, {0, 0}, {64, 64}, 20, 37},
      {"the same through S, T and Q", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, false, 2,
       {0, 0, 2}, {0.25f, 0.25f, 2}, 20, 37},
      {"Q at 0", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, false, 2, {0, 0, 0}, {0.25f, 0.25f, 2}, 20, 149},
      {"Q below 0", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, false, 2, {0, 0, 1}, {0.2f, 0.2f, -1}, 20, 149},
      {"S over a tiny Q", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, false, 2, {1, 1, 1e-30f}, {0, 0, 1}, 20, 149},
      {"a texel at 4096", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, true, 2, {0, 0}, {4096, 10}, 20, 149},
      {"a texel at -4096", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, true, 2, {0, -4096}, {10, 10}, 20, 149},
      {"a NaN coordinate", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, false, 2, {nan, 0, 1}, {0, 0, 1}, 20, 149},
      {"an infinite coordinate", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, false, 2, {0, inf, 1}, {0, 0, 1}, 20, 149},
      {"wider than its buffer", 640, 8, 0x00, 1024, 512, 1, 1, 0, 0, 0, 0, true, 2, {0, 0}, {64, 64}, 20, 277},
      {"no buffer width", 640, 0, 0x00, 64, 64, 1, 1, 0, 0, 0, 0, true, 2, {0, 0}, {8, 8}, 20, 23},
      {"region repeat both ways, Q at 0", 640, 8, 0x00, 512, 512, 3, 3, 63, 64, 31, 0, false, 2,
       {0, 0, 0}, {nan, nan, 0}, 21, 21},
      {"region repeat across only, Q at 0", 640, 8, 0x00, 512, 512, 3, 1, 63, 64, 0, 0, false, 2,
       {0, 0, 0}, {1, 1, 0}, 20, 149},
      {"region repeat down only: full rows", 640, 8, 0x00, 512, 512, 1, 3, 0, 0, 31, 0, false, 2,
       {0, 0, 0}, {1, 1, 0}, 20, 27},
      {"region clamp", 640, 8, 0x00, 512, 512, 2, 2, 100, 200, 10, 20, true, 2, {0, 0}, {512, 512}, 21, 23},
      {"clamp left of the texture", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, true, 2, {-50, 0}, {-10, 10}, 20, 20},
      {"clamp over the whole width", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, true, 2, {-5, 0}, {600, 10}, 20, 27},
      {"repeat inside the texture", 640, 8, 0x00, 512, 512, 0, 0, 0, 0, 0, 0, true, 2, {0, 0}, {64, 64}, 20, 37},
      {"repeat, rows past TH", 640, 8, 0x00, 512, 512, 0, 0, 0, 0, 0, 0, true, 2, {0, 0}, {64, 600}, 20, 149},
      {"repeat, rows above -1", 640, 8, 0x00, 512, 512, 0, 0, 0, 0, 0, 0, true, 2, {0, -10}, {64, 64}, 20, 149},
      {"repeat, columns out: full rows", 640, 8, 0x00, 512, 512, 0, 0, 0, 0, 0, 0, true, 2, {-100, 0}, {50, 64},
       20, 43},
      {"a base inside a page", 650, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, true, 2, {0, 0}, {64, 64}, 20, 38},
      {"near the end of memory: capped", 16000, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, true, 2, {0, 0}, {64, 64},
       500, 511},
      {"16 bits: 64 x 64 pages", 640, 8, 0x02, 512, 512, 1, 1, 0, 0, 0, 0, true, 2, {0, 0}, {64, 64}, 20, 29},
      {"PSMT8, even width", 640, 4, 0x13, 256, 256, 1, 1, 0, 0, 0, 0, true, 2, {0, 0}, {16, 16}, 20, 20},
      {"PSMT8, odd width: full rows", 640, 5, 0x13, 256, 256, 1, 1, 0, 0, 0, 0, true, 2, {0, 0}, {16, 16}, 20, 21},
      {"PSMT4, odd width: full rows", 640, 5, 0x14, 256, 256, 1, 1, 0, 0, 0, 0, true, 2, {0, 0}, {16, 16}, 20, 21},
      {"PSMT4, even width", 640, 4, 0x14, 256, 256, 1, 1, 0, 0, 0, 0, true, 2, {200, 0}, {250, 16}, 21, 21},
      {"a triangle's box", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, true, 3, {70, 40, 0}, {100, 5, 0}, 20, 45},
      {"a point", 640, 8, 0x00, 512, 512, 1, 1, 0, 0, 0, 0, true, 1, {300, 300}, {0, 0}, 96, 96},
  };
  for (const TexCase &c : cases) {
    SCOPED_TRACE(c.what);
    const GsDrawState d = tex_state(c);
    GsVertex v[3] = {};
    for (int i = 0; i < 3; ++i) {
      // For points and sprites, a fills vertex 0 and b fills vertex 1, while vertex 2 stays zero.
      // The point case also loads a zero vertex 1 but passes n = 1; if that vertex counted, its
      // range would start at page 20 instead of 96.
      const f32 *src = i == 0 ? c.a : i == 1 ? c.b : nullptr;
      // The triangle row gives the vertices (70, 100), (40, 5) and (0, 0). Its box spans page
      // columns 0 to 1 and rows 0 to 3, hence 20 + 24 + 1 = 45 as the last page.
      if (c.n == 3) {
        // A triangle's three vertices: U from a, V from b.
        v[i].u = c.a[i];
        v[i].v = c.b[i];
        continue;
      }
      if (!src) continue;
      if (c.fst) {
        v[i].u = src[0];
        v[i].v = src[1];
      } else {
        v[i].s = src[0];
        v[i].t = src[1];
        v[i].q = src[2];
      }
    }
    int wf, wl;
    gs_tex_whole_pages(&d, &wf, &wl);
    // The range goes in preset to the whole texture, so a call that leaves it untouched reports
    // that full range.
    int first = wf, last = wl;
    pc_gs::tex_pages(&d, v, c.n, &first, &last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_GE(first, wf) << "never wider than the whole texture";
    EXPECT_LE(last, wl);
  }
}

TEST(GsPrim, TexturePagesStayInsideGsMemoryForAnyRegisters) {
  // Every format, wrap mode and size with coordinates from all over: the
  // range is a range of pages 0..511 inside the whole texture's.
  u32 seed = 1;
  // The fixed seed makes the sequence repeatable, so the index i printed on failure identifies the
  // same case on the next run. The u32 arithmetic wraps by definition.
  auto rnd = [&seed]() { return seed = seed * 1103515245u + 12345u; };
  const u32 psms[] = {0x00, 0x01, 0x02, 0x0A, 0x13, 0x14, 0x1B, 0x24, 0x2C, 0x30, 0x31, 0x32, 0x3A};
  for (int i = 0; i < 20000; ++i) {
    GsDrawState d{};
    d.tme = 1;
    d.fst = rnd() & 1;
    // 16384 blocks of 256 bytes are the whole 4 MiB, so textures also start close enough to the
    // end to run past it.
    d.tbp0 = rnd() % 16384;
    d.tbw = rnd() % 64;
    d.tpsm = psms[rnd() % (sizeof psms / sizeof psms[0])];
    // Powers of two from 1 to 1024.
    d.tw = 1u << (rnd() % 11);
    d.th = 1u << (rnd() % 11);
    d.wms = rnd() % 4;
    d.wmt = rnd() % 4;
    d.minu = rnd() % 1024;
    d.maxu = rnd() % 1024;
    d.minv = rnd() % 1024;
    d.maxv = rnd() % 1024;
    GsVertex v[3] = {};
    for (GsVertex &p : v) {
      // The cast to s32 comes before the subtraction, since an unsigned result below zero would
      // wrap to a huge number. The range -5000 to 4999 goes past the 4096 limit in both
      // directions.
      p.u = (f32)((s32)(rnd() % 10000) - 5000);
      p.v = (f32)((s32)(rnd() % 10000) - 5000);
      p.s = (f32)((s32)(rnd() % 2000) - 1000) / 100.0f;
      p.t = (f32)((s32)(rnd() % 2000) - 1000) / 100.0f;
      // Q runs from -1.00 to 2.99, so zero and negative divisors turn up as well.
      p.q = (f32)((s32)(rnd() % 400) - 100) / 100.0f;
    }
    int wf, wl;
    gs_tex_whole_pages(&d, &wf, &wl);
    int f = wf, l = wl;
    pc_gs::tex_pages(&d, v, 1 + (int)(rnd() % 3), &f, &l);
    // Besides staying inside the whole texture's range, the result must not be empty or reversed,
    // because f and l are both pages that count.
    ASSERT_TRUE(f >= wf && l <= wl && f <= l && f >= 0 && l <= 511) << i << ": " << f << ".." << l;
  }
}
