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

// Scales an RGB picture (sw x sh) to dw x dh and hands each finished row
// (dw x 3 bytes) to `put`: the backdrop's blur. Separable: each source row
// is scaled across once (values x 256) and kept while the rows below need it.
template <class Put>
void scale(const u8 *src, int sw, int sh, int dw, int dh, Put put) {
  static Axis ax, ay;
  static u16 across[2][CANVAS_W * 3];
  static u8 out[CANVAS_W * 3];
  ax.set(sw, dw);
  ay.set(sh, dh);
  int held[2] = {-1, -1};
  auto row = [&](int sy) -> const u16 * {
    for (int k = 0; k < 2; ++k)
      if (held[k] == sy) return across[k];
    // Replace the row that the next output rows no longer need.
    const int k = held[0] < held[1] ? 0 : 1;
    held[k] = sy;
    const u8 *r = src + (size_t)sy * sw * 3;
    u16 *d = across[k];
    for (int x = 0; x < dw; ++x) {
      const u8 *a = r + ax.i0[x] * 3, *b = r + ax.i1[x] * 3;
      const int f = ax.f[x], g = 256 - f;
      d[0] = (u16)(a[0] * g + b[0] * f);
      d[1] = (u16)(a[1] * g + b[1] * f);
      d[2] = (u16)(a[2] * g + b[2] * f);
      d += 3;
    }
    return across[k];
  };
  for (int y = 0; y < dh; ++y) {
    const u16 *top = row(ay.i0[y]);
    const u16 *bot = row(ay.i1[y]);
    const int f = ay.f[y], g = 256 - f;
    for (int i = 0; i < dw * 3; ++i) out[i] = (u8)((top[i] * g + bot[i] * f + 32768) >> 16);
    put(y, out);
  }
}

// How a scaled row lands in the canvas: each channel v becomes
// (v x mul >> 8) + add[channel] (mul 256 and no add leave it as it is).
// Brightness, and the backdrop's darkening toward its tint, are such a step.
struct Tone {
  u32 mul;
  u32 add[3];
};

// Scales an RGB picture (sw x sh) to dw x dh into the canvas at (x, y),
// toning each row by tone(row). Each source row is scaled across once into
// canvas layout (R, G, B, 0) and kept while the rows below need it; the
// rows are then blended down a pixel a word, two channels a multiply (7-bit
// weights; 8-bit tone), leaving the canvas's fourth bytes as they were.
// Faster under emulation than SSE2, whose instructions qemu-i386 runs
// through helpers.
template <class ToneFn>
void scale_into(Canvas &cv, const u8 *src, int sw, int sh, int x, int y, int dw, int dh, ToneFn tone) {
  static Axis ax, ay;
  alignas(4) static u8 across[2][CANVAS_W * 4];  // read as words
  ax.set(sw, dw);
  ay.set(sh, dh);
  const int x0 = std::max(0, -x), x1 = std::min(dw, CANVAS_W - x);
  if (x1 <= x0) return;
  int held[2] = {-1, -1};
  auto row = [&](int sy) -> const u8 * {
    for (int k = 0; k < 2; ++k)
      if (held[k] == sy) return across[k];
    const int k = held[0] < held[1] ? 0 : 1;  // the row the next rows no longer need
    held[k] = sy;
    const u8 *r = src + (size_t)sy * sw * 3;
    u8 *d = across[k];
    for (int i = 0; i < dw; ++i, d += 4) {
      const u8 *a = r + ax.i0[i] * 3, *b = r + ax.i1[i] * 3;
      const int f = ax.f[i], g = 256 - f;
      d[0] = (u8)((a[0] * g + b[0] * f + 128) >> 8);
      d[1] = (u8)((a[1] * g + b[1] * f + 128) >> 8);
      d[2] = (u8)((a[2] * g + b[2] * f + 128) >> 8);
      d[3] = 0;
    }
    return across[k];
  };
  for (int sy = 0; sy < dh; ++sy) {
    const int py = y + sy;
    if (py < 0 || py >= CANVAS_H) continue;
    const u32 *top = (const u32 *)row(ay.i0[sy]);
    const u32 *bot = (const u32 *)row(ay.i1[sy]);
    const u32 w = (u32)ay.f[sy] >> 1, v = 128 - w;
    const Tone t = tone(py);
    // Two channels a word: red and blue at bits 0 and 16, green at 8.
    const u32 m = t.mul;
    const u32 add_rb = t.add[0] | t.add[2] << 16, add_g = t.add[1] << 8;
    u32 *dst = (u32 *)cv.at(x + x0, py);
    for (int i = x0; i < x1; ++i, ++dst) {
      const u32 a = top[i], b = bot[i];
      u32 rb = ((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 7 & 0x00FF00FFu;
      u32 g = ((a & 0x0000FF00u) * v + (b & 0x0000FF00u) * w) >> 7 & 0x0000FF00u;
      rb = ((rb * m) >> 8 & 0x00FF00FFu) + add_rb;
      g = ((g * m) >> 8 & 0x0000FF00u) + add_g;
      *dst = (*dst & 0xFF000000u) | rb | g;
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
  const Tone t{(u32)std::clamp(brightness, 0, 256), {0, 0, 0}};
  scale_into(cv, pic, PREVIEW_W, PREVIEW_H, x, y, w, h, [&](int) { return t; });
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
    scale(small, bw, bh, PREVIEW_W, PREVIEW_H, [&](int y, const u8 *row) {
      memcpy(blurred + (size_t)y * PREVIEW_W * 3, row, PREVIEW_W * 3);
    });
    // Brightness and the row's darkening toward the tint in one step:
    // v x b / 256, mixed toward the tint at op.
    scale_into(cv, blurred, PREVIEW_W, PREVIEW_H, 0, 0, CANVAS_W, CANVAS_H, [&](int y) {
      const int op = tint(y);
      Tone t;
      t.mul = (u32)((kBackdropBrightness * (255 - op) + 127) / 255);
      const u8 tc[3] = {kBackdropTint.r, kBackdropTint.g, kBackdropTint.b};
      for (int c = 0; c < 3; ++c) t.add[c] = (u32)((op * tc[c] + 127) / 255);
      return t;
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
