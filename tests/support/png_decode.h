// PNG files read back through ffmpeg as RGBA bytes, for tests that check
// what the program wrote.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console/types.h"

namespace zt {

// The w x h picture's RGBA bytes, or empty when it cannot be read as that.
inline std::vector<u8> decode_png(const std::string &path, int w, int h) {
  std::string cmd = "ffmpeg -nostdin -v error -i '" + path + "' -f rawvideo -pix_fmt rgba -";
  std::vector<u8> out((size_t)w * h * 4);
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return {};
  size_t got = fread(out.data(), 1, out.size(), p);
  pclose(p);
  if (got != out.size()) return {};
  return out;
}

}  // namespace zt
