// The finished browser picture and its presenters: the SDL present loop
// draws it letterboxed, the GL present thread takes it by callback. Both read
// it under ui_lock, and only copy it when it changed.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/env.h"
#include "platform/core/whole_file.h"
#include "platform/theatre/theatre_internal.h"

namespace pc_theatre {
namespace {

constexpr size_t kPictureBytes = (size_t)CANVAS_W * CANVAS_H * 4;

struct Shown {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;  // ui_lock
  std::vector<u8> pixels;                            // shown
  int on = 0;                                        // ui_on
  int dirty = 0;                                     // ui_dirty
  SDL_Texture *tex = nullptr;                        // ui_tex
  SDL_Renderer *tex_ren = nullptr;
  void (*tap)(SDL_Renderer *) = nullptr;
};
Shown sh;

struct Lock {
  Lock() { pthread_mutex_lock(&sh.lock); }
  ~Lock() { pthread_mutex_unlock(&sh.lock); }
};

// The canvas as a binary PPM, replaced whole (written aside and renamed).
void write_shot(const char *path, const u8 *canvas) {
  std::vector<u8> out;
  char head[32];
  const int hn = snprintf(head, sizeof head, "P6\n%d %d\n255\n", CANVAS_W, CANVAS_H);
  out.reserve((size_t)hn + (size_t)CANVAS_W * CANVAS_H * 3);
  out.insert(out.end(), head, head + hn);
  for (size_t i = 0; i < (size_t)CANVAS_W * CANVAS_H; ++i) out.insert(out.end(), canvas + i * 4, canvas + i * 4 + 3);
  pc_whole_write(path, out.data(), out.size());
}

}  // namespace

void publish(const u8 *canvas) {
  {
    Lock l;
    sh.pixels.assign(canvas, canvas + kPictureBytes);
    sh.on = 1;
    sh.dirty = 1;
  }
  if (const char *shot = pc_env_text("ZORV_PC_THEATRE_SHOT"); shot[0]) write_shot(shot, canvas);
}

void present_reset(void) {
  Lock l;
  sh.pixels.clear();
  sh.on = sh.dirty = 0;
}

void present_view(TheatreView *v) {
  Lock l;
  v->ui_on = sh.on;
  v->ui_dirty = sh.dirty;
}

}  // namespace pc_theatre

using namespace pc_theatre;

extern "C" {

void pc_theatre_ui_close(void) {
  Lock l;
  sh.on = 0;
}

int pc_theatre_ui_present(SDL_Renderer *ren) {
  if (!ren) return 0;
  {
    Lock l;
    if (!sh.on) return 0;
    if (sh.tex && sh.tex_ren != ren) sh.tex = nullptr;  // a texture of another renderer
    if (!sh.tex) {
      sh.tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, CANVAS_W, CANVAS_H);
      if (!sh.tex) return 0;
      // The fourth byte is no opacity: the picture is opaque.
      SDL_SetTextureBlendMode(sh.tex, SDL_BLENDMODE_NONE);
      sh.tex_ren = ren;
      sh.dirty = 1;
    }
    if (sh.dirty) {
      SDL_UpdateTexture(sh.tex, nullptr, sh.pixels.data(), CANVAS_W * 4);
      sh.dirty = 0;
    }
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(ren, &w, &h);
    if (w < 1 || h < 1) SDL_GetRendererOutputSize(ren, &w, &h);
    SDL_Rect dst;
    if (h < w * 9 / 16) {
      dst.w = h * 16 / 9;
      dst.h = h;
      dst.x = (w - dst.w) / 2;
      dst.y = 0;
    } else {
      dst.w = w;
      dst.h = w * 9 / 16;
      dst.x = 0;
      dst.y = (h - dst.h) / 2;
    }
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    SDL_RenderCopy(ren, sh.tex, nullptr, &dst);
  }
  if (sh.tap) sh.tap(ren);
  return 1;
}

int pc_theatre_ui_take(void (*upload)(const void *pixels, int width, int height), double *aspect) {
  Lock l;
  if (!sh.on) return 0;
  if (sh.dirty && upload) {
    upload(sh.pixels.data(), CANVAS_W, CANVAS_H);
    sh.dirty = 0;
  }
  if (aspect) *aspect = 16.0 / 9.0;
  return 1;
}

}  // extern "C"

void theatre_set_present_tap_for_tests(void (*tap)(SDL_Renderer *ren)) { sh.tap = tap; }
