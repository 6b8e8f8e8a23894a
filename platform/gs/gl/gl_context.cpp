// The GS OpenGL context: made on the device thread by the window set-up,
// handed to the GIF thread through gl_ctx_tried, where gsgl_setup builds
// the renderer once.
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/sdl_init.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gl/gl_scale.h"
#include "platform/gs/gs_gpu.h"

// Brings up SDL video, a 4.3 core context and the GL state the other GS files share, and registers
// the renderer's entry points. The order is gsgl_context and then gsgl_release on the device
// thread, while the GIF thread polls in gif_start and goes on to gsgl_setup. A context can be
// current on one thread at a time, so the device thread lets go of it before it sets the flag.
// Each stage reports failure by returning 0 and logs the reason. A separate part keeps track of
// one-time log notes so that they can be made to print again.
SDL_Window *gl_win;
SDL_GLContext gl_ctx;
// Three stages: gl_ctx_ready says a usable context exists, gl_ctx_tried says the device thread is
// done with it whether it worked or not, and gl_ready says the renderer is built.
std::atomic<int> gl_ctx_ready{0}, gl_ctx_tried{0}, gl_windowed{0}, gl_ready{0};
int gl_scale = 1;
// Stays at this value if the driver's own limit cannot be read in gsgl_setup.
int gl_max_tex = 16384;
int gl_soft_gl;
GLuint gl_buf[6];
u8 *gl_trx_buf;

namespace {

constexpr int CONTEXT_WAIT_NOTE = 20000;  // 1 ms checks before "still waiting"

void APIENTRY gl_debug_cb(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar *message,
                          const void *) {
  if (severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
  pc_log("gsgl: GL %s: %s", type == GL_DEBUG_TYPE_ERROR ? "error" : "debug", message);
}

// Can be called again after a failure: a window or context that was already made is kept in gl_win
// and gl_ctx and used again.
int context_try(void) {
  if (gl_ctx_ready.load()) return 1;
  if (!pc_sdl_display_named()) {
    pc_log("gsgl: no display for an OpenGL context (DISPLAY and WAYLAND_DISPLAY are not set; SDL_VIDEODRIVER=offscreen "
           "makes one without a display)");
    return 0;
  }
  PcSdlInitScope sdl_init;  // the IOP thread may be starting SDL audio
  const char *driver = pc_env_text("SDL_VIDEODRIVER");
  // The hint is set only when the environment names no driver, so a user's choice such as
  // offscreen wins.
  if (!driver[0]) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    pc_log("gsgl: SDL video: %s", SDL_GetError());
    return 0;
  }
  // SDL reads these attributes when the window and context are created, so they must be set before
  // both. They are reset on success and failure alike, so that later GL windows do not inherit
  // them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  if (pc_env_flag("ZORV_PC_GL_DEBUG")) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
  if (!gl_win) gl_win = SDL_CreateWindow("gsgl", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (gl_win && !gl_ctx) gl_ctx = SDL_GL_CreateContext(gl_win);
  if (!gl_win || !gl_ctx) {
    pc_log("gsgl: no OpenGL 4.3 core context: %s", SDL_GetError());
    SDL_GL_ResetAttributes();
    return 0;
  }
  SDL_GL_ResetAttributes();
  // Needs the context current, which SDL_GL_CreateContext has just made it on this thread.
  if (const char *missing = gl_load_entry_points()) {
    pc_log("gsgl: missing %s", missing);
    return 0;
  }
  const char *renderer = (const char *)gl_api::GetString(GL_RENDERER);
  const char *version = (const char *)gl_api::GetString(GL_VERSION);
  renderer = renderer ? renderer : "?";
  pc_log("gsgl: %s / %s", renderer, version ? version : "?");
  gl_soft_gl = strstr(renderer, "llvmpipe") || strstr(renderer, "softpipe") ? 1 : 0;
  if (gl_soft_gl)
    pc_log("gsgl: warning: this is a software OpenGL rasterizer, not the GPU (32-bit GL driver missing for this "
           "display?)");
  gl_ctx_ready.store(1);
  return 1;
}

// Waits for the device thread to be done with the context, then builds the
// renderer (GIF thread, before its first queue entry).
int gif_start(void) {
  // Waits without a time limit; the note comes once, after at least 20 seconds (20000 sleeps of 1
  // ms). The acquire load pairs with the release store of gl_ctx_tried, so gl_win and gl_ctx are
  // seen complete here.
  for (int checks = 0; !gl_ctx_tried.load(std::memory_order_acquire); ++checks) {
    if (checks == CONTEXT_WAIT_NOTE) pc_log("gsgl: still waiting for the device thread's GL context");
    usleep(1000);
  }
  return gsgl_setup();
}

void clut(u64 tex0, u64 texclut) {
  if (gl_clut_request(tex0, texclut)) gl_clut_queue(tex0, texclut);
}

// The desktop's height in lines, or 0 when it cannot be read.
int desktop_lines(void) {
  SDL_DisplayMode m;
  return SDL_GetDesktopDisplayMode(0, &m) == 0 ? m.h : 0;
}

// An unset variable and "auto" both count as not given, and value then stays 0. The desktop height
// is asked for only in a window with no given scale; otherwise gl_scale_from gets 0 lines.
void choose_scale(void) {
  const char *text = pc_env_text("ZORV_PC_GL_SCALE");
  bool given = text[0] && strcmp(text, "auto") != 0;
  int windowed = gl_windowed.load();
  long value = 0;
  if (given) pc_env_number("ZORV_PC_GL_SCALE", 1, 6, &value);
  gl_scale = gl_scale_from(given, value, windowed,
                           windowed && !given ? desktop_lines() : 0);
  pc_log("gsgl: drawing at %dx (ZORV_PC_GL_SCALE=%s)", gl_scale, text[0] ? text : "auto");
}

// The GS memory buffers, bound once to their bindings.
bool make_buffers(void) {
  // Drains errors left by earlier GL calls, so that the check at the end sees only those raised
  // while making these buffers.
  while (gl_api::GetError() != GL_NO_ERROR) {
  }
  gl_buf[GSGL_B_MEM] = gl_buffer(GS_MEM_BYTES, gs_mem);
  gl_buf[GSGL_B_SRC] = gl_buffer(GSGL_SRC_BYTES, nullptr);
  gl_buf[GSGL_B_TMP] = gl_buffer(GSGL_TMP_WORDS * 4, nullptr);
  void *zero = calloc(1, GSGL_CLUT_BYTES);
  gl_buf[GSGL_B_CLUT] = gl_buffer(GSGL_CLUT_BYTES, zero);
  free(zero);
  gl_buf[GSGL_B_OUT] = gl_buffer(GSGL_TMP_WORDS * 4, nullptr);
  gl_buf[GSGL_B_CQ] = gl_buffer(GSGL_CQ_BYTES, nullptr);
  // The index in gl_buf is also the shader storage binding: the fragment shaders declare mem at
  // binding 0 and cl at binding 3. Renumbering a buffer means changing the shader text too.
  for (int b = 0; b < 6; ++b) gl_api::BindBufferBase(GL_SHADER_STORAGE_BUFFER, (GLuint)b, gl_buf[b]);
  if (!gl_trx_buf) gl_trx_buf = (u8 *)malloc(GSGL_TRX_MAX + 4);
  bool ok = zero && gl_trx_buf;
  for (GLenum e; (e = gl_api::GetError()) != GL_NO_ERROR;) ok = false;
  if (!ok) pc_log("gsgl: cannot allocate the GS memory buffers (%u MiB)", (GS_MEM_BYTES * 3 + GSGL_SRC_BYTES * 2 + GSGL_CLUT_BYTES) >> 20);
  return ok;
}

}  // namespace

int gsgl_wanted(void) {
  return !pc_env_flag("ZORV_PC_NO_GIF_THREAD") && strcmp(pc_env_text("ZORV_PC_RENDERER"), "gl") == 0;
}

// Must come before gsgl_setup to affect the scale, since choose_scale reads it there and a
// finished set-up is not repeated.
void gsgl_set_windowed(int windowed) { gl_windowed.store(windowed ? 1 : 0); }

int gsgl_context(void) {
  if (context_try()) return 1;
  pc_log("gsgl: no OpenGL context for the GPU GS");
  // Set on failure as well, or gif_start would wait forever; gsgl_setup then finds gl_ctx_ready at
  // 0 and returns 0.
  gl_ctx_tried.store(1, std::memory_order_release);
  return 0;
}

void gsgl_release(void) {
  // Detaching must come before the store: once the flag is seen, the GIF thread may make the
  // context current at once.
  if (gl_ctx) SDL_GL_MakeCurrent(gl_win, nullptr);
  gl_ctx_tried.store(1, std::memory_order_release);
}

int gsgl_setup(void) {
  if (gl_ready.load()) return 1;
  // Without a context the device thread has said why already.
  if (!gl_ctx_ready.load()) return 0;
  if (SDL_GL_MakeCurrent(gl_win, gl_ctx) != 0) {
    const char *why = SDL_GetError();
    pc_log("gsgl: cannot make the context current: %s", why[0] ? why : "SDL gave no reason");
    return 0;
  }
  // The callback entry point is optional, hence the null test. Synchronous output runs gl_debug_cb
  // inside the GL call that caused the message.
  if (pc_env_flag("ZORV_PC_GL_DEBUG") && gl_api::DebugMessageCallback) {
    gl_api::Enable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    gl_api::DebugMessageCallback(gl_debug_cb, nullptr);
  }
  // Comes before the shaders and gl_draw_init, which write gl_scale into the GSCALE define and set
  // point size and line width from it.
  choose_scale();
  GLint max_tex = 0;
  gl_api::GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_tex);
  if (max_tex > 0) gl_max_tex = max_tex;
  gl_build_programs();
  if (!make_buffers()) return 0;
  gl_draw_init();
  gl_hd_setup();
  gl_ready.store(1);
  return 1;
}

void gsgl_init(void) {
  // Static, so the table stays valid after this function returns. No GL call is made here;
  // gif_start does the waiting and building later.
  static const GsGpuRenderer gpu = {gif_start,       gsgl_draw,     clut,          gl_trx_begin,
                                    gl_trx_data,     gl_trx_dispatch, gl_local_copy, gsgl_read_mem,
                                    gsgl_read_rect32, gsgl_read_async, gsgl_poll_readback};
  gs_set_gpu(&gpu);
}

namespace {

// The flags of the notes said so far, for the reset between tests.
constexpr int NOTE_FLAGS = 64;
std::atomic<int *> note_flags[NOTE_FLAGS];
std::atomic<int> note_flag_count{0};

}  // namespace

void gsgl_notes_reset(void) {
  // The count can exceed NOTE_FLAGS because gl_log_once keeps adding to it, so the loop has its
  // own bound. Swapping each slot to null means a flag is taken once.
  const int n = note_flag_count.exchange(0);
  for (int i = 0; i < n && i < NOTE_FLAGS; ++i)
    if (int *flag = note_flags[i].exchange(nullptr)) *flag = 0;
}

void gl_log_once(int *flag, const char *fmt, ...) {
  // The exchange lets one caller through even when threads race on the same flag. With 64 slots, a
  // 65th note still prints, but its flag is not stored and a reset leaves it set.
  if (__atomic_exchange_n(flag, 1, __ATOMIC_RELAXED)) return;
  const int at = note_flag_count.fetch_add(1);
  if (at < NOTE_FLAGS) note_flags[at].store(flag);
  va_list ap;
  va_start(ap, fmt);
  pc_vlog(fmt, ap);
  va_end(ap);
}
