// Shared by the files of the OpenGL renderer. Everything here runs on the
// GIF thread once gsgl_setup has run (the context is made on the device
// thread).
#pragma once
#include <SDL2/SDL.h>

#include <atomic>

#include "platform/core/types.h"
#include "platform/gs/gl/gl_api.h"
#include "platform/gs/gs_mem.h"

// The context and set-up (device thread until gl_ctx_tried, then the GIF thread).
extern SDL_Window *gl_win;
extern SDL_GLContext gl_ctx;
extern std::atomic<int> gl_ctx_ready, gl_ctx_tried, gl_windowed, gl_ready;
extern int gl_scale;
extern int gl_max_tex;  // GL_MAX_TEXTURE_SIZE

// Logs once per flag.
void gl_log_once(int *flag, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
