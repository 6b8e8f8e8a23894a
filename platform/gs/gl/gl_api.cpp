/*
 * Expands the header's two name lists into pointer definitions and then into SDL lookups, so a
 * name added to a list needs no code here.
 */
#include "platform/gs/gl/gl_api.h"

#include <SDL2/SDL.h>

namespace gl_api {
#define GSGL_DEFINE(name) decltype(&::gl##name) name;
GSGL_REQUIRED_ENTRY_POINTS(GSGL_DEFINE)
GSGL_OPTIONAL_ENTRY_POINTS(GSGL_DEFINE)
#undef GSGL_DEFINE
}  // namespace gl_api

const char *gl_load_entry_points(void) {
// The return is part of the expansion, so the first null lookup ends the function with every later
// pointer, optional ones included, not looked up.
#define GSGL_LOAD_REQUIRED(name)                                                            \
  gl_api::name = reinterpret_cast<decltype(&::gl##name)>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!gl_api::name) return "gl" #name;
  GSGL_REQUIRED_ENTRY_POINTS(GSGL_LOAD_REQUIRED)
#undef GSGL_LOAD_REQUIRED
#define GSGL_LOAD_OPTIONAL(name) \
  gl_api::name = reinterpret_cast<decltype(&::gl##name)>(SDL_GL_GetProcAddress("gl" #name));
  GSGL_OPTIONAL_ENTRY_POINTS(GSGL_LOAD_OPTIONAL)
#undef GSGL_LOAD_OPTIONAL
  return nullptr;
}
