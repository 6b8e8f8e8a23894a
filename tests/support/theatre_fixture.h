// Fixtures of the Dadud Ezuzuro: JPEG pictures, preview packs (theatre.pak)
// and first-game save records as the card folders hold them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// A baseline JPEG of w x h; pixel (x, y) gets rgb(x, y).
using PixelFn = void (*)(int x, int y, uint8_t *rgb);
std::string jpeg_picture(int w, int h, PixelFn rgb, int quality = 95);
// The same as a PNG.
std::string png_picture(int w, int h, PixelFn rgb);
// The fixture preview of a scene: flat colour with a bright cross.
void preview_pixel(int x, int y, uint8_t *rgb);

struct PakEntry {
  std::string key;    // up to 16 bytes, zero-padded
  std::string bytes;  // the picture
};
// "ZTPV", the count, the entries and the pictures after them.
std::string theatre_pak(const std::vector<PakEntry> &entries);
// Little-endian words at `at` of a pack (count at 4; entry i's offset at
// 8 + 24 i + 16, its size at + 20).
void pak_poke(std::string *pak, size_t at, uint32_t value);

// A save record of 91,056 bytes with its checksum words (bytes 8-15) and the
// scene id it was saved in (byte 66,048).
std::string save_record(uint32_t scene_id, uint64_t checksum);

}  // namespace zt
