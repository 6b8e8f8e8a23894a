#include "support/theatre_fixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstring>

namespace zt {

namespace {
void append(void *ctx, void *data, int n) { ((std::string *)ctx)->append((const char *)data, (size_t)n); }

std::vector<uint8_t> pixels(int w, int h, PixelFn rgb) {
  std::vector<uint8_t> px((size_t)w * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgb(x, y, &px[((size_t)y * w + x) * 3]);
  return px;
}
}  // namespace

std::string jpeg_picture(int w, int h, PixelFn rgb, int quality) {
  const std::vector<uint8_t> px = pixels(w, h, rgb);
  std::string out;
  if (!stbi_write_jpg_to_func(append, &out, w, h, 3, px.data(), quality)) return "";
  return out;
}

std::string png_picture(int w, int h, PixelFn rgb) {
  const std::vector<uint8_t> px = pixels(w, h, rgb);
  std::string out;
  if (!stbi_write_png_to_func(append, &out, w, h, 3, px.data(), w * 3)) return "";
  return out;
}

void preview_pixel(int x, int y, uint8_t *rgb) {
  const bool cross = (x >= 184 && x < 200) || (y >= 100 && y < 116);
  rgb[0] = cross ? 250 : 200;
  rgb[1] = cross ? 250 : 60;
  rgb[2] = cross ? 250 : 30;
}

void pak_poke(std::string *pak, size_t at, uint32_t v) {
  if (pak->size() < at + 4) pak->resize(at + 4, '\0');
  for (int i = 0; i < 4; ++i) (*pak)[at + i] = (char)(v >> (8 * i) & 0xFF);
}

std::string theatre_pak(const std::vector<PakEntry> &entries) {
  std::string pak = "ZTPV";
  pak_poke(&pak, 4, (uint32_t)entries.size());
  pak.resize(8 + 24 * entries.size(), '\0');
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t e = 8 + 24 * i;
    memcpy(&pak[e], entries[i].key.data(), entries[i].key.size() < 16 ? entries[i].key.size() : 16);
    pak_poke(&pak, e + 16, (uint32_t)pak.size());
    pak_poke(&pak, e + 20, (uint32_t)entries[i].bytes.size());
    pak += entries[i].bytes;
  }
  return pak;
}

std::string save_record(uint32_t scene_id, uint64_t checksum) {
  std::string s(91056, '\0');
  memcpy(&s[8], &checksum, 8);
  memcpy(&s[66048], &scene_id, 4);
  return s;
}

}  // namespace zt
