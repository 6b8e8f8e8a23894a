// Reading the launcher's pictures in tests: a saved shot (BMP) or the
// renderer's output, looked at through the 1280 x 720 virtual canvas.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace lt {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream &operator<<(std::ostream &os, const Rgb &c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Rgb rgb_of(uint32_t abgr) { return Rgb{(int)(abgr & 0xFF), (int)((abgr >> 8) & 0xFF), (int)((abgr >> 16) & 0xFF)}; }

// A colour word of the launcher drawn with its alpha over `under`.
inline Rgb over(uint32_t abgr, Rgb under) {
  const int a = (int)(abgr >> 24);
  Rgb c = rgb_of(abgr);
  auto mix = [a](int s, int d) { return (s * a + d * (255 - a)) / 255; };
  return Rgb{mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b)};
}

inline bool near(Rgb a, Rgb b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class Picture {
 public:
  Picture() = default;
  static Picture from_bmp(const std::string &path) {
    Picture p;
    SDL_Surface *raw = SDL_LoadBMP(path.c_str());
    if (!raw) {
      ADD_FAILURE() << "cannot read " << path << ": " << SDL_GetError();
      return p;
    }
    SDL_Surface *s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    p.take(s);
    return p;
  }
  // Pixels 0xRRGGBB, rows top to bottom.
  static Picture from_pixels(int w, int h, const std::vector<uint32_t> &px) {
    Picture p;
    p.w_ = w;
    p.h_ = h;
    p.px_ = px;
    p.map();
    return p;
  }
  static Picture from_renderer(SDL_Renderer *r) {
    Picture p;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    p.w_ = w;
    p.h_ = h;
    p.px_.resize((size_t)w * h);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, p.px_.data(), w * 4);
    p.map();
    return p;
  }
  bool empty() const { return px_.empty(); }
  int width() const { return w_; }
  int height() const { return h_; }
  float ui() const { return ui_; }
  float ox() const { return ox_; }
  float oy() const { return oy_; }

  // Output pixel.
  Rgb at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return Rgb{-1, -1, -1};
    uint32_t v = px_[(size_t)y * w_ + x];
    return Rgb{(int)((v >> 16) & 0xFF), (int)((v >> 8) & 0xFF), (int)(v & 0xFF)};
  }
  // The pixel under a point of the virtual canvas.
  Rgb v(float x, float y) const { return at((int)(ui_ * x + ox_), (int)(ui_ * y + oy_)); }
  // Pixels within `tol` of `c` in the virtual rectangle.
  int count(Rgb c, float x, float y, float w, float h, int tol = 24) const {
    int n = 0;
    for (int py = (int)(ui_ * y + oy_); py < (int)(ui_ * (y + h) + oy_); ++py)
      for (int px = (int)(ui_ * x + ox_); px < (int)(ui_ * (x + w) + ox_); ++px) n += near(at(px, py), c, tol);
    return n;
  }
  // The background's band colour at an output row.
  Rgb band(int y) const {
    int i = 0;
    for (int k = 0; k < 32; ++k)
      if (k * h_ / 32 <= y) i = k;
    const float t = i / 31.0f;
    return Rgb{(int)(10 + 10 * t), (int)(14 + 14 * t), (int)(28 + 30 * t)};
  }
  Rgb vband(float y) const { return band((int)(ui_ * y + oy_)); }

 private:
  void take(SDL_Surface *s) {
    if (!s) return;
    w_ = s->w;
    h_ = s->h;
    px_.resize((size_t)w_ * h_);
    for (int y = 0; y < h_; ++y) memcpy(&px_[(size_t)y * w_], (char *)s->pixels + (size_t)y * s->pitch, (size_t)w_ * 4);
    SDL_FreeSurface(s);
    map();
  }
  void map() {
    ui_ = std::min(h_ / 720.0f, w_ / 1280.0f);
    ox_ = (w_ - 1280 * ui_) / 2;
    oy_ = (h_ - 720 * ui_) / 2;
  }
  int w_ = 0, h_ = 0;
  float ui_ = 1, ox_ = 0, oy_ = 0;
  std::vector<uint32_t> px_;
};

// The shots a run left, in order.
inline std::vector<Picture> shots_in(const std::string &dir) {
  std::vector<Picture> v;
  for (int i = 0;; ++i) {
    char name[32];
    snprintf(name, sizeof name, "/launcher-%04d.bmp", i);
    if (!zt::path_exists(dir + name)) break;
    v.push_back(Picture::from_bmp(dir + name));
  }
  return v;
}

}  // namespace lt
