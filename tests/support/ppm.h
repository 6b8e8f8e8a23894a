// Binary PPM pictures the programs write (screenshots, read-backs, shots).
#pragma once
#include <cctype>
#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace zt {

struct Ppm {
  int w = 0, h = 0;
  std::string rgb;
  const unsigned char *at(int x, int y) const { return (const unsigned char *)rgb.data() + ((size_t)y * w + x) * 3; }
};

// A "P6 W H 255" file (any one whitespace between the fields) with all its
// pixels; false otherwise. The pixels begin right after the one whitespace
// byte that ends the head, whatever bytes they are.
inline bool read_ppm(const std::string &path, Ppm *p) {
  bool ok = false;
  const std::string s = read_file(path, &ok);
  int n = 0;
  if (!ok || sscanf(s.c_str(), "P6 %d %d 255%n", &p->w, &p->h, &n) != 2 || n == 0 || (size_t)n >= s.size() ||
      !isspace((unsigned char)s[(size_t)n]))
    return false;
  p->rgb = s.substr((size_t)n + 1);
  return p->rgb.size() == (size_t)p->w * p->h * 3;
}

}  // namespace zt
