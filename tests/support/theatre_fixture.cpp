/*
 * Builds pictures, packs and save records in memory as byte strings. Pictures are drawn pixel by
 * pixel into an RGB buffer, then encoded by stb, whose output is collected in a string; a failed
 * encoding gives "". Packs and records are filled by little-endian writes at fixed offsets, and a
 * record's checksum has to be stored after its other fields.
 */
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
// stb may hand over its output in several parts; ctx is the string that gathers them.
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

std::string png_picture(int w, int h, PixelFn rgb) { return png_of_rgb(w, h, pixels(w, h, rgb).data()); }

std::string png_of_rgb(int w, int h, const uint8_t *rgb) {
  std::string out;
  if (!stbi_write_png_to_func(append, &out, w, h, 3, rgb, w * 3)) return "";
  return out;
}

void preview_pixel(int x, int y, uint8_t *rgb) {
  // The arms are 16 pixels wide: columns 184-199 and rows 100-115.
  const bool cross = (x >= 184 && x < 200) || (y >= 100 && y < 116);
  rgb[0] = cross ? 250 : 200;
  rgb[1] = cross ? 250 : 60;
  rgb[2] = cross ? 250 : 30;
}

void pak_poke(std::string *pak, size_t at, uint32_t v) {
  // Grows the pack when needed: a write at 4 into the bare "ZTPV" makes it 8 bytes long.
  if (pak->size() < at + 4) pak->resize(at + 4, '\0');
  for (int i = 0; i < 4; ++i) (*pak)[at + i] = (char)(v >> (8 * i) & 0xFF);
}

std::string theatre_pak(const std::vector<PakEntry> &entries) {
  std::string pak = "ZTPV";
  pak_poke(&pak, 4, (uint32_t)entries.size());
  // The whole table is reserved before any picture is appended, so the pack's size is the next
  // picture's offset: with two entries the first lies at 8 + 48 = 56.
  pak.resize(8 + 24 * entries.size(), '\0');
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t e = 8 + 24 * i;
    // A key of 16 bytes fills its field and has no zero after it.
    memcpy(&pak[e], entries[i].key.data(), entries[i].key.size() < 16 ? entries[i].key.size() : 16);
    pak_poke(&pak, e + 16, (uint32_t)pak.size());
    pak_poke(&pak, e + 20, (uint32_t)entries[i].bytes.size());
    pak += entries[i].bytes;
  }
  return pak;
}

uint64_t save_checksum(const std::string &record) {
  uint64_t sum = 0;
  // Bytes 8-15 add only their 1994, so storing the sum there does not change it. An all-zero
  // record gives 91,056 x 1994 = 181,565,664.
  for (size_t i = 0; i < record.size(); ++i) sum += (i >= 8 && i < 16 ? 0 : i * (uint8_t)record[i]) + 1994;
  return sum;
}

void save_seal(std::string *record) { save_put(record, 8, save_checksum(*record), 8); }

void save_put(std::string *record, size_t at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) (*record)[at + i] = (char)(value >> (8 * i));
}

std::string save_record(const SaveFields &f) {
  std::string s(SAVE_RECORD_BYTES, '\0');
  save_put(&s, 0, 3, 4);
  save_put(&s, 66048, f.scene_id, 4);
  save_put(&s, 66130, f.chapter, 1);
  for (int i = 0; i < 8; ++i) save_put(&s, 65656 + 320 + i, f.skill_level, 1);
  memset(&s[66140], 0xFF, 128);
  save_put(&s, 86152, f.money, 8);
  // Sealed last: a field written later would leave the checksum stale.
  save_seal(&s);
  return s;
}

// Stores the checksum as given, without computing it, so a test can choose one that does not
// match; the other bytes stay 0.
std::string save_record(uint32_t scene_id, uint64_t checksum) {
  std::string s(SAVE_RECORD_BYTES, '\0');
  memcpy(&s[8], &checksum, 8);
  memcpy(&s[66048], &scene_id, 4);
  return s;
}

}  // namespace zt
