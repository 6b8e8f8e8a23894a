/*
 * Asks a throwaway OpenGL context for its renderer name once and keeps the answer in p for later
 * calls.
 */
#include "launcher/gl_probe.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

struct Probe {
  bool asked;
  int software;
  char renderer[128];
};
Probe p = {false, -1, ""};

const unsigned gl_renderer_name = 0x1F01;  // GL_RENDERER

void ask() {
  // Set before the work, so a failed attempt is not repeated: SDL's video has to be up before the
  // first call.
  p.asked = true;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // The context the game asks for: where it cannot be had, OpenGL does not start there.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window *w = SDL_CreateWindow("gl probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
  using GetString = const unsigned char *(*)(unsigned);
  GetString get = c ? (GetString)SDL_GL_GetProcAddress("glGetString") : nullptr;
  const unsigned char *name = get ? get(gl_renderer_name) : nullptr;
  if (name) {
    // The string belongs to the context, so it is copied before the context is deleted.
    snprintf(p.renderer, sizeof p.renderer, "%s", (const char *)name);
    p.software = gl_renderer_is_software(p.renderer) ? 1 : 0;
  }
  if (c) SDL_GL_DeleteContext(c);
  if (w) SDL_DestroyWindow(w);
  // Without the reset, OpenGL windows created later in this process would ask for the 4.3 core
  // context too.
  SDL_GL_ResetAttributes();
}

}  // namespace

bool gl_renderer_is_software(const char *renderer) {
  return renderer && (strstr(renderer, "llvmpipe") || strstr(renderer, "softpipe"));
}

int gl_probe_software() {
  if (!p.asked) ask();
  return p.software;
}

const char *gl_probe_renderer() { return p.renderer; }

void gl_probe_set_for_tests(int software, const char *renderer) {
  p.asked = true;
  p.software = software;
  snprintf(p.renderer, sizeof p.renderer, "%s", renderer ? renderer : "");
}
