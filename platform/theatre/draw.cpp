// Drawing into the browser's canvas: mixes, rectangles, anti-aliased lines
// and rings, text in the built-in fonts, and the preview scaled in fixed
// point (bilinear with 8-bit weights; float per pixel is far too slow under
// emulation).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/theatre/theatre_internal.h"

namespace pc_theatre {
namespace {

constexpr int kMaxCut = 250;  // longest prefix kept before an ellipsis
constexpr Rgb kBackdropTint = {4, 12, 28};
constexpr Rgb kGridColour = {46, 96, 150};  // C_LINE
constexpr int kBackdropBrightness = 100;
constexpr int kBlurBlock = 8;

int record_of(u8 ch) {
  if (ch == 1) return GLYPH_ELLIPSIS;
  if (ch == 0xB7) return 0;  // the heading's middle dot, drawn as a space
  if (ch >= 32 && ch <= 126) return ch - 32;
  return GLYPH_QUESTION;
}

int advance16(const Font &f, const char *s) {
  int a = 0;
  for (; *s; ++s) a += f.glyphs[record_of((u8)*s)][5];
  return a;
}

void glyph(Canvas &cv, const Font &f, int rec, int x, int y, Rgb c, int op) {
  const s16 *g = f.glyphs[rec];
  const int gw = g[2], gh = g[3];
  if (gw <= 0 || gh <= 0) return;
  const int left = x + g[4];
  const int x0 = std::max(0, left), x1 = std::min(CANVAS_W, left + gw);
  const int y0 = std::max(0, y), y1 = std::min(CANVAS_H, y + gh);
  for (int py = y0; py < y1; ++py) {
    const u8 *cov = f.atlas + (size_t)(g[1] + py - y) * FONT_ATLAS_W + g[0] + (x0 - left);
    u8 *p = cv.at(x0, py);
    for (int px = x0; px < x1; ++px, ++cov, p += 4)
      if (*cov) mix(p, c, op * *cov / 255);
  }
}

// Source positions and weights of one axis: (d + 0.5) x src / dst - 0.5,
// clamped to the picture, in 1/256.
struct Axis {
  int i0[CANVAS_W], i1[CANVAS_W], f[CANVAS_W];
  void set(int src, int dst) {
    for (int d = 0; d < dst; ++d) {
      const long long num = (long long)(2 * d + 1) * src * 256 - (long long)dst * 256;
      long long p = num / (2 * dst);
      if (num < 0 && p * 2 * dst != num) --p;
      if (p < 0) p = 0;
      int i = (int)(p >> 8), w = (int)(p & 255);
      if (i >= src - 1) {
        i = src - 1;
        w = 0;
      }
      i0[d] = i;
      i1[d] = std::min(i + 1, src - 1);
      f[d] = w;
    }
  }
};

// 0..255 from four neighbours and their weights (8 bits each axis).
inline int bilerp(const u8 *a, const u8 *b, const u8 *c, const u8 *d, int fx, int fy) {
  const int top = *a * (256 - fx) + *b * fx;
  const int bot = *c * (256 - fx) + *d * fx;
  return (top * (256 - fy) + bot * fy + 32768) >> 16;
}

// Scales an RGB picture (sw x sh) to dw x dh and hands each pixel's three
// channels, times brightness / 256, to `put`.
template <class Put>
void scale(const u8 *src, int sw, int sh, int dw, int dh, int brightness, Put put) {
  static Axis ax, ay;
  ax.set(sw, dw);
  ay.set(sh, dh);
  const int stride = sw * 3;
  for (int y = 0; y < dh; ++y) {
    const u8 *r0 = src + (size_t)ay.i0[y] * stride, *r1 = src + (size_t)ay.i1[y] * stride;
    const int fy = ay.f[y];
    for (int x = 0; x < dw; ++x) {
      const int a = ax.i0[x] * 3, b = ax.i1[x] * 3, fx = ax.f[x];
      int v[3];
      for (int k = 0; k < 3; ++k) {
        const int s = bilerp(r0 + a + k, r0 + b + k, r1 + a + k, r1 + b + k, fx, fy);
        v[k] = std::min(255, s * brightness >> 8);
      }
      put(x, y, v);
    }
  }
}

}  // namespace

void mix(u8 *p, Rgb c, int op) {
  if (op <= 0) return;
  if (op >= 255) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    return;
  }
  p[0] = (u8)(p[0] + op * (c.r - p[0]) / 255);
  p[1] = (u8)(p[1] + op * (c.g - p[1]) / 255);
  p[2] = (u8)(p[2] + op * (c.b - p[2]) / 255);
}

void rect(Canvas &cv, int x, int y, int w, int h, Rgb c, int op) {
  const int x0 = std::max(0, x), x1 = std::min(CANVAS_W, x + w);
  const int y0 = std::max(0, y), y1 = std::min(CANVAS_H, y + h);
  for (int py = y0; py < y1; ++py)
    for (int px = x0; px < x1; ++px) mix(cv.at(px, py), c, op);
}

void frame(Canvas &cv, int x, int y, int w, int h, Rgb c, int op) {
  if (w <= 0 || h <= 0) return;
  rect(cv, x, y, w, 1, c, op);
  if (h > 1) rect(cv, x, y + h - 1, w, 1, c, op);
  if (h > 2) {
    rect(cv, x, y + 1, 1, h - 2, c, op);
    if (w > 1) rect(cv, x + w - 1, y + 1, 1, h - 2, c, op);
  }
}

void seg(Canvas &cv, Rgb c, float x0, float y0, float x1, float y1, float width) {
  const int bx0 = std::max(0, (int)std::floor(std::min(x0, x1) - width));
  const int bx1 = std::min(CANVAS_W - 1, (int)std::ceil(std::max(x0, x1) + width));
  const int by0 = std::max(0, (int)std::floor(std::min(y0, y1) - width));
  const int by1 = std::min(CANVAS_H - 1, (int)std::ceil(std::max(y0, y1) + width));
  const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int py = by0; py <= by1; ++py)
    for (int px = bx0; px <= bx1; ++px) {
      float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
      t = std::clamp(t, 0.0f, 1.0f);
      const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
      const float cov = std::min(1.0f, width / 2 + 0.5f - std::sqrt(ex * ex + ey * ey));
      if (cov > 0) mix(cv.at(px, py), c, (int)(cov * 255));
    }
}

void ring(Canvas &cv, Rgb c, float cx, float cy, float radius, float half_width) {
  const int reach = (int)std::ceil(radius + half_width + 1);
  for (int py = std::max(0, (int)cy - reach); py <= std::min(CANVAS_H - 1, (int)cy + reach); ++py)
    for (int px = std::max(0, (int)cx - reach); px <= std::min(CANVAS_W - 1, (int)cx + reach); ++px) {
      const float d = std::fabs(std::hypot(px - cx, py - cy) - radius);
      const float cov = std::min(1.0f, half_width + 0.5f - d);
      if (cov > 0) mix(cv.at(px, py), c, (int)(cov * 255));
    }
}

int text_width(FontId f, const char *s) { return (advance16(fonts[f], s) + 15) / 16; }

std::string fit_text(FontId f, const char *s, int max_w) {
  const Font &font = fonts[f];
  if (max_w <= 0 || advance16(font, s) <= max_w * 16) return s;
  const int room = max_w * 16 - font.glyphs[GLYPH_ELLIPSIS][5];
  std::string out;
  int used = 0;
  for (int i = 0; s[i] && i < kMaxCut; ++i) {
    const int a = font.glyphs[record_of((u8)s[i])][5];
    if (used + a > room) break;
    used += a;
    out += s[i];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += '\x01';
  return out;
}

int text(Canvas &cv, FontId f, int x, int y, const char *s, Rgb c, int op, int max_w) {
  const std::string shown = fit_text(f, s, max_w);
  const Font &font = fonts[f];
  int pen = 0;
  for (const char ch : shown) {
    const int rec = record_of((u8)ch);
    glyph(cv, font, rec, x + (pen + 8) / 16, y, c, op);
    pen += font.glyphs[rec][5];
  }
  return (pen + 15) / 16;
}

int text_spaced(Canvas &cv, FontId f, int x, int y, const char *s, Rgb c, int op, int extra) {
  const Font &font = fonts[f];
  int pen = 0;
  for (; *s; ++s) {
    const int rec = record_of((u8)*s);
    glyph(cv, font, rec, x + (pen + 8) / 16, y, c, op);
    pen += font.glyphs[rec][5] + extra * 16;
  }
  return (pen + 15) / 16;
}

void blit(Canvas &cv, const u8 *pic, int x, int y, int w, int h, int brightness) {
  if (w <= 0 || h <= 0 || w > CANVAS_W || h > CANVAS_W) return;
  scale(pic, PREVIEW_W, PREVIEW_H, w, h, brightness, [&](int sx, int sy, const int *v) {
    const int px = x + sx, py = y + sy;
    if (px < 0 || py < 0 || px >= CANVAS_W || py >= CANVAS_H) return;
    u8 *p = cv.at(px, py);
    p[0] = (u8)v[0];
    p[1] = (u8)v[1];
    p[2] = (u8)v[2];
  });
}

void backdrop(Canvas &cv, const u8 *pic) {
  // Each row's darkening toward the tint, at 150 + y / 12.
  auto tint = [](int y) { return 150 + y / 12; };
  if (pic) {
    // The picture averaged over 8 x 8 blocks, scaled back up: a blur.
    constexpr int bw = PREVIEW_W / kBlurBlock, bh = PREVIEW_H / kBlurBlock;
    static u8 small[bw * bh * 3];
    static u8 blurred[PREVIEW_W * PREVIEW_H * 3];
    for (int by = 0; by < bh; ++by)
      for (int bx = 0; bx < bw; ++bx) {
        int sum[3] = {0, 0, 0};
        for (int y = 0; y < kBlurBlock; ++y) {
          const u8 *s = pic + ((size_t)(by * kBlurBlock + y) * PREVIEW_W + bx * kBlurBlock) * 3;
          for (int x = 0; x < kBlurBlock * 3; x += 3) {
            sum[0] += s[x];
            sum[1] += s[x + 1];
            sum[2] += s[x + 2];
          }
        }
        for (int k = 0; k < 3; ++k) small[(by * bw + bx) * 3 + k] = (u8)((sum[k] + 32) / 64);
      }
    scale(small, bw, bh, PREVIEW_W, PREVIEW_H, 256, [&](int x, int y, const int *v) {
      u8 *d = blurred + ((size_t)y * PREVIEW_W + x) * 3;
      d[0] = (u8)v[0];
      d[1] = (u8)v[1];
      d[2] = (u8)v[2];
    });
    int row = -1, op = 0;
    scale(blurred, PREVIEW_W, PREVIEW_H, CANVAS_W, CANVAS_H, kBackdropBrightness, [&](int x, int y, const int *v) {
      if (y != row) {
        row = y;
        op = tint(y);
      }
      u8 *p = cv.at(x, y);
      p[0] = (u8)(v[0] + op * (kBackdropTint.r - v[0]) / 255);
      p[1] = (u8)(v[1] + op * (kBackdropTint.g - v[1]) / 255);
      p[2] = (u8)(v[2] + op * (kBackdropTint.b - v[2]) / 255);
    });
  } else {
    for (int y = 0; y < CANVAS_H; ++y) {
      const int op = tint(y);
      const u8 c[3] = {(u8)(op * kBackdropTint.r / 255), (u8)(op * kBackdropTint.g / 255),
                       (u8)(op * kBackdropTint.b / 255)};
      u8 *p = cv.at(0, y);
      for (int x = 0; x < CANVAS_W; ++x, p += 4) memcpy(p, c, 3);
    }
  }
  for (int x = 0; x < CANVAS_W; x += 40) rect(cv, x, 0, 1, CANVAS_H, kGridColour, 16);
  for (int y = 0; y < CANVAS_H; y += 40) rect(cv, 0, y, CANVAS_W, 1, kGridColour, 16);
}

}  // namespace pc_theatre
