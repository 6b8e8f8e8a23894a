// Build-time font tools: a TrueType face read whole for stb_truetype. The
// includer defines STB_TRUETYPE_IMPLEMENTATION before including this once.
#pragma once
#include <stb/stb_truetype.h>

#include <cstdio>
#include <vector>

struct TtfFace {
  std::vector<unsigned char> file;
  stbtt_fontinfo info;
};

inline bool ttf_load(TtfFace &f, const char *path) {
  FILE *in = fopen(path, "rb");
  if (!in) return false;
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) f.file.insert(f.file.end(), buf, buf + n);
  fclose(in);
  return !f.file.empty() && stbtt_InitFont(&f.info, f.file.data(), stbtt_GetFontOffsetForIndex(f.file.data(), 0));
}
