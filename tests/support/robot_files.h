// Robot-game files for tests: NLNK link packs and the game disc's files
// under "data\pelorant\".
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "support/archive.h"

namespace zt {

// A link pack of `entries` (name, bytes) in table order: the 28-byte header,
// the name table, the n + 1 offsets, then the data, each entry starting at
// a multiple of `align` (the padding counts to the entry before).
std::string nlnk_pack(const std::vector<std::pair<std::string, std::string>> &entries, int version = 2,
                      unsigned time = 0x20011015, size_t align = 1);

// One picture of a .bxx pack: its name, pixel depth and texel rectangle.
struct BxxPicture {
  std::string name;
  int bpp = 8;
  int left = 0, top = 0, right = 16, bottom = 16;
};

// A .bxx picture pack: a link pack of the picture table (48-byte header,
// 96-byte records) and a texture entry holding `ztx`.
std::string bxx_pack(const std::vector<BxxPicture> &pictures, const std::string &ztx = "ZTX");

// Files on the disc's archive as the robot game names them: "data\pelorant\" + name.
ArcFile robot_file(const std::string &name, const std::string &data);

}  // namespace zt
