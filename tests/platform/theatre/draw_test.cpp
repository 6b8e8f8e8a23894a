// The canvas drawing in fixed point against the plain formulas in floating
// point: bilinear scaling, the blurred backdrop; and the fourth byte of a
// canvas pixel, which no drawing writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/theatre/theatre_internal.h"

namespace {

namespace th = pc_theatre;
constexpr int W = th::CANVAS_W, H = th::CANVAS_H, PW = th::PREVIEW_W, PH = th::PREVIEW_H;

// Red rises from left to right and green from top to bottom, so a shifted or badly scaled picture
// shows as a wrong value. Blue alternates in 24-pixel squares between a flat 230 and noise below
// 60, which tests the weights at hard edges. The fixed seed gives the same bytes on every run.
std::vector<u8> picture() {
  std::vector<u8> p((size_t)PW * PH * 3);
  unsigned seed = 12345;
  for (int y = 0; y < PH; ++y)
    for (int x = 0; x < PW; ++x) {
      seed = seed * 1103515245u + 12345u;
      u8 *px = &p[((size_t)y * PW + x) * 3];
      px[0] = (u8)(x * 255 / (PW - 1));
      px[1] = (u8)(y * 255 / (PH - 1));
      px[2] = (u8)((x / 24 + y / 24) % 2 ? 230 : (seed >> 16) % 60);  // edges and noise
    }
  return p;
}

// Bilinear sample at source position (sx, sy), clamped to the picture.
double sample(const std::vector<double> &p, int w, int h, double sx, double sy, int c) {
  // Clamping comes first: the position is then never negative, so the cast to int rounds down, and
  // a position of -0.25 simply gives the edge pixel. In the last column or row the second
  // neighbour is the pixel itself.
  sx = std::clamp(sx, 0.0, (double)(w - 1));
  sy = std::clamp(sy, 0.0, (double)(h - 1));
  const int x0 = (int)sx, y0 = (int)sy, x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const double fx = sx - x0, fy = sy - y0;
  auto at = [&](int x, int y) { return p[((size_t)y * w + x) * 3 + c]; };
  return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

// Maps pixel centres, not corners. When doubling a width, target 0 falls on source -0.25 and is
// clamped to 0, while target 1 falls on 0.25 and takes three quarters of pixel 0 and one quarter
// of pixel 1. Results stay in floating point, so two passes in a row add no rounding.
std::vector<double> scaled(const std::vector<double> &p, int w, int h, int dw, int dh) {
  std::vector<double> out((size_t)dw * dh * 3);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x)
      for (int c = 0; c < 3; ++c)
        out[((size_t)y * dw + x) * 3 + c] =
            sample(p, w, h, (x + 0.5) * w / dw - 0.5, (y + 0.5) * h / dh - 0.5, c);
  return out;
}

// Black pixels with a marker in each fourth byte. The tests look for the marker afterwards to find
// any drawing that wrote there.
std::vector<u8> canvas(u8 fourth) {
  std::vector<u8> px((size_t)W * H * 4, 0);
  for (size_t i = 3; i < px.size(); i += 4) px[i] = fourth;
  return px;
}

TEST(TheatreDraw, BlitFollowsTheBilinearFormula) {
  const std::vector<u8> pic = picture();
  const std::vector<double> ref_src(pic.begin(), pic.end());
  struct Case {
    int x, y, w, h, brightness;
  };
  // An enlargement by 1.5, the whole canvas, and a target that hangs over the left and bottom
  // edges at reduced brightness. 256 is full brightness, so 180 turns a value of 200 into about
  // 141.
  for (const Case c : {Case{664, 112, 576, 324, 256}, Case{0, 0, 1280, 720, 256}, Case{-100, 600, 500, 300, 180}}) {
    std::vector<u8> px = canvas(0x5A);
    th::Canvas cv{px.data()};
    th::blit(cv, pic.data(), c.x, c.y, c.w, c.h, c.brightness);
    const std::vector<double> ref = scaled(ref_src, PW, PH, c.w, c.h);
    int worst = 0, outside = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const u8 *p = &px[((size_t)y * W + x) * 4];
        // Position inside the target, not on the canvas. For the target at x = -100, canvas column
        // 0 must show target column 100, so clipping may not shift or rescale the picture.
        const int sx = x - c.x, sy = y - c.y;
        if (sx < 0 || sy < 0 || sx >= c.w || sy >= c.h) {
          outside += p[0] || p[1] || p[2];
          continue;
        }
        for (int k = 0; k < 3; ++k) {
          const double want = std::min(255.0, ref[((size_t)sy * c.w + sx) * 3 + k] * c.brightness / 256);
          worst = std::max(worst, (int)std::lround(std::fabs(p[k] - want)));
        }
      }
    EXPECT_LE(worst, 3) << c.w << "x" << c.h;
    EXPECT_EQ(outside, 0) << "nothing outside the target";
    // ASSERT stops at the first changed byte; EXPECT could report one failure for each of the
    // 921600 pixels.
    for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 0x5A) << i;
  }
}

TEST(TheatreDraw, BackdropIsTheDarkenedBlurWithItsGrid) {
  const std::vector<u8> pic = picture();
  // The blur: 8 x 8 block averages scaled back up, then over the canvas.
  std::vector<double> small(48 * 27 * 3, 0);
  for (int y = 0; y < PH; ++y)
    for (int x = 0; x < PW; ++x)
      for (int c = 0; c < 3; ++c) small[((size_t)(y / 8) * 48 + x / 8) * 3 + c] += pic[((size_t)y * PW + x) * 3 + c] / 64.0;
  // Two passes, as one direct enlargement from 48 x 27 to the canvas would give different values
  // between the block centres.
  const std::vector<double> blurred = scaled(small, 48, 27, PW, PH);
  const std::vector<double> full = scaled(blurred, PW, PH, W, H);
  const double tint[3] = {4, 12, 28};
  for (const bool with_picture : {true, false}) {
    std::vector<u8> px = canvas(0xA5);
    th::Canvas cv{px.data()};
    th::backdrop(cv, with_picture ? pic.data() : nullptr);
    int worst = 0, grid_lighter = 0;
    // Row 0 and column 0 are left out. The grid check below reads the pixel to the left, which
    // column 0 does not have.
    for (int y = 1; y < H; ++y)
      for (int x = 1; x < W; ++x) {
        const u8 *p = &px[((size_t)y * W + x) * 4];
        // The tint grows stronger down the canvas, from 150 at the top to 209 in the last row. For
        // a blurred blue of 200 at y = 360, the base is 78.1, the opacity 180, and the result 78.1
        // + 180 x (28 - 78.1) / 255, about 42.7.
        const int op = 150 + y / 12;
        const bool grid = x % 40 == 0 || y % 40 == 0;
        for (int k = 0; k < 3; ++k) {
          const double base = with_picture ? full[((size_t)y * W + x) * 3 + k] * 100 / 256 : 0;
          double want = base + op * (tint[k] - base) / 255;
          const double line = k == 0 ? 46 : k == 1 ? 96 : 150;
          // Columns, then rows: crossings are mixed twice.
          if (x % 40 == 0) want += 16 * (line - want) / 255;
          if (y % 40 == 0) want += 16 * (line - want) / 255;
          worst = std::max(worst, (int)std::lround(std::fabs(p[k] - want)));
        }
        // Crossings are skipped because their left neighbour lies on a grid row and is lightened
        // too. That leaves 31 columns of 702 rows each, so the bound of 600 a column allows some
        // pixels to round to the same value.
        if (grid && x % 40 == 0 && y % 40 != 0) grid_lighter += p[2] > px[((size_t)y * W + x - 1) * 4 + 2];
      }
    EXPECT_LE(worst, 3) << with_picture;  // 7- and 8-bit weights
    EXPECT_GT(grid_lighter, 31 * 600) << "grid columns are drawn";
    for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 0xA5) << i;
  }
}

TEST(TheatreDraw, MixAndShapesKeepTheFourthByte) {
  std::vector<u8> px = canvas(0x33);
  th::Canvas cv{px.data()};
  u8 one[4] = {100, 100, 100, 7};
  // Full opacity must give the new colour exactly; a fixed-point mix that ends one short would
  // fail here.
  th::mix(one, {200, 0, 255}, 255);
  EXPECT_EQ(one[0], 200);
  EXPECT_EQ(one[1], 0);
  EXPECT_EQ(one[2], 255);
  // 51 is a fifth of 255, so each channel moves a fifth of the way: 100 to 120 towards 200, 100 to
  // 80 towards 0, and 100 to 131 towards 255.
  u8 two[4] = {100, 100, 100, 7};
  th::mix(two, {200, 0, 255}, 51);  // old + 51 x (new - old) / 255
  EXPECT_EQ(two[0], 120);
  EXPECT_EQ(two[1], 80);
  EXPECT_EQ(two[2], 131);
  EXPECT_EQ(two[3], 7);
  // Each shape crosses an edge of the canvas. This one keeps only its lower right 20 x 20 pixels,
  // so (19, 19) is its last pixel and (20, 20) is already outside.
  th::rect(cv, -10, -10, 30, 30, {255, 255, 255}, 255);
  th::frame(cv, 1270, 710, 40, 40, {255, 255, 255}, 255);
  th::seg(cv, {255, 0, 0}, -5, 5, 1300, 700, 2.4f);
  th::ring(cv, {0, 255, 0}, 1279, 719, 7, 1.6f);
  th::text(cv, th::FONT_TITLE, 1250, 700, "DADUD", {255, 255, 255}, 255, 0);
  // The red line drawn later passes close by, but red on white leaves the red byte at 255. The
  // next check reads green, which the line cannot raise, so only a rectangle drawn too large would
  // show there.
  EXPECT_EQ(px[((size_t)19 * W + 19) * 4], 255) << "clipped, not skipped";
  EXPECT_EQ(px[((size_t)20 * W + 20) * 4 + 1], 0);
  EXPECT_EQ(px[((size_t)710 * W + 1279) * 4 + 1], 255) << "the frame's visible corner";
  for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 0x33) << i;
}

}  // namespace
