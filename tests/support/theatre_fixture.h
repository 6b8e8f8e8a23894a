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
// A PNG of w x h RGB pixels (rows top down).
std::string png_of_rgb(int w, int h, const uint8_t *rgb);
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

// First-game save records (91,056 bytes) as the game writes them. The
// checksum is computed here on its own, the plain way: the sum over every
// byte i of i x b + 1994, bytes 8-15 counted as zero.
constexpr size_t SAVE_RECORD_BYTES = 91056;
uint64_t save_checksum(const std::string &record);
// Stores the record's checksum at bytes 8-15.
void save_seal(std::string *record);
// A little-endian value of `bytes` bytes at `at`.
void save_put(std::string *record, size_t at, uint64_t value, int bytes);

struct SaveFields {
  uint32_t scene_id = 0;  // byte 66,048
  uint8_t chapter = 1;
  uint8_t skill_level = 1;  // each of the party's eight
  uint64_t money = 0;
};
// Kind 3, the fields, every mail-box slot empty, sealed.
std::string save_record(const SaveFields &fields);
// A record with the given checksum words (bytes 8-15) and scene id.
std::string save_record(uint32_t scene_id, uint64_t checksum);

}  // namespace zt
