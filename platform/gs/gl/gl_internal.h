// Shared by the files of the OpenGL renderer: its GL objects and the calls
// between context and shaders. Everything here runs on the GIF thread once
// gsgl_setup has run (the context is made on the device thread).
#pragma once
#include <SDL2/SDL.h>

#include <atomic>

#include "platform/core/types.h"
#include "platform/gs/gl/gl_api.h"
#include "platform/gs/gs_mem.h"

// Compute programs, by index.
enum : int {
  GSGL_UPLOAD = 0,
  GSGL_GATHER = 1,
  GSGL_SCATTER = 2,
  GSGL_SQUEEZE = 3,
  GSGL_CLUT = 4,
  GSGL_DECODE = 5,
  GSGL_RESOLVE = 6,
  GSGL_PROGRAMS = 7,
};

// Storage-buffer bindings.
enum : int { GSGL_B_MEM = 0, GSGL_B_SRC = 1, GSGL_B_TMP = 2, GSGL_B_CLUT = 3, GSGL_B_OUT = 4, GSGL_B_CQ = 5 };

constexpr u32 GSGL_SRC_BYTES = 16u << 20;
constexpr u32 GSGL_TMP_WORDS = 1u << 20;  // gl_tmp and gl_out hold 4 MiB each
constexpr u32 GSGL_CLUT_BYTES = 16u << 20;
constexpr u32 GSGL_CQ_BYTES = 360448;
constexpr u32 GSGL_TRX_MAX = 16u << 20;  // an upload's bytes, at most
constexpr u32 GSGL_VERTEX_BYTES = 56;
constexpr u32 GSGL_VERTICES = 524288;
constexpr int GSGL_SLOTS = 63;  // words of a draw's state vector

// The context and set-up (device thread until gl_ctx_tried, then the GIF thread).
extern SDL_Window *gl_win;
extern SDL_GLContext gl_ctx;
extern std::atomic<int> gl_ctx_ready, gl_ctx_tried, gl_windowed, gl_ready;
extern int gl_scale;
extern int gl_max_tex;  // GL_MAX_TEXTURE_SIZE
extern GLuint gl_prog[GSGL_PROGRAMS];
extern GLint gl_uloc[GSGL_PROGRAMS];
extern GLuint gl_buf[6];  // by binding: gl_mem, gl_src, gl_tmp, gl_clut, gl_out, gl_cqbuf
extern u8 *gl_trx_buf;    // 16 MiB + 4 bytes of upload data

// The drawing side's objects; namespace gl_state keeps them off the
// program's global symbols.
namespace gl_state {
// Reload programs (colour, depth) and their uniform `r`; the vertex array;
// the drawing and reload framebuffers; the vertex buffer.
extern GLuint reload_prog[2];
extern GLint reload_r[2];
extern GLuint vao, vbo, fbo_draw, fbo_reload;
extern int has_clip_control, has_texture_barrier;
}  // namespace gl_state

// ---- Shaders (gl_shader.cpp).
// The swizzle tables as GLSL arrays with their values, from the same tables
// as gs_mem: uniforms when the GL has room for them (GSGL_TABLE_WORDS),
// else constants. Built once, at the first set-up.
constexpr int GSGL_TABLE_WORDS = 6 * 32 + 64 + 128 + 256 + 512;
const char *gl_glsl_tables(void);
// The GLSL shared by the compute programs and the reload shaders.
extern const char gl_glsl_addressing[];
// Compiles; ends the program (exit code 1) with the info log on failure.
GLuint gl_shader(GLenum type, int count, const char *const *strings, const char *name);
// Links one or two shaders (b may be 0); ends the program on failure.
GLuint gl_link(GLuint a, GLuint b, const char *name);
GLuint gl_buffer(u32 size, const void *data);
// Builds the compute programs at gl_scale.
void gl_build_programs(void);
// Work groups of 64 for n items: up to 65,535 in x, then rows in y.
void gl_groups(u32 n, u32 *gx, u32 *gy);
// Runs compute program `index` over n items with the first `count` words of u.
void gl_run(int index, const u32 *u, int count, u32 n);
// Dispatches made so far, and the work groups of the last one.
u32 gl_dispatch_count(void);
void gl_last_groups(u32 *gx, u32 *gy);
// Set-up of the drawing side: definitions, optional GL calls, reload
// programs, vertex array and buffer, framebuffers (gl_draw.cpp).
void gl_draw_init(void);

// Logs once per flag.
void gl_log_once(int *flag, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
