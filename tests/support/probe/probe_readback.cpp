// The window's picture as the renderer drew it, for the process tests.
#include <SDL2/SDL.h>

#include <cstdio>
#include <vector>

#include "support/probe/probe.h"

namespace probe {

bool read_back(SDL_Renderer *ren, const char *path) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(ren, &w, &h) != 0 || w < 1 || h < 1) return false;
  std::vector<unsigned char> px((size_t)w * h * 4);
  if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), w * 4) != 0) return false;
  FILE *f = fopen(path, "wb");
  if (!f) return false;
  fprintf(f, "P6\n%d %d\n255\n", w, h);
  for (size_t i = 0; i < (size_t)w * h; ++i) fwrite(&px[i * 4], 1, 3, f);
  return fclose(f) == 0;
}

}  // namespace probe
