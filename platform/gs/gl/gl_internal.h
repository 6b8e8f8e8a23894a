// Shared by the files of the OpenGL renderer: its GL objects, the render
// targets over GS pages, and the calls between context, shaders, targets
// and transfers. Everything here runs on the GIF thread once gsgl_setup has
// run (the context is made on the device thread).
#pragma once
#include <SDL2/SDL.h>

#include <atomic>
#include <vector>

#include "platform/console/types.h"
#include "platform/gs/gl/gl_api.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_ring.h"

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
constexpr int GSGL_TARGETS = 48;
constexpr int GSGL_SLOTS = 62;  // words of a draw's state vector
constexpr int GSGL_HD_UNIT = 3;  // texture unit of a batch's HD replacement

// A render target: a frame or Z buffer of GS memory drawn on the GPU at
// gl_scale x gl_scale GL pixels per GS pixel.
struct GlTarget {
  int used;
  int depth;  // 0 colour (RGBA8), 1 depth (DEPTH_COMPONENT32F)
  int bp, bw, psm;
  int width, height;  // GS pixels: bw x 64 by a multiple of 64 up to 2,048
  GLuint tex;
  int needs_reload;   // the texture does not show gl_mem for its pages
  int dirty;          // drawn since the last resolve: its pages are newer than gl_mem
  int first_page, last_page;
  int amsb;           // alpha bit 7 of every pixel: -1 unknown, 0 or 1
  int lru;
  u32 bytes;          // of its texture
  u32 hd_mark;        // HD writes counted when its blocks were last marked drawn
  // The second program: the full-screen picture was drawn in at its last
  // reload, so its next claim marks every page dirty (0 or 1).
  s32 picture_drawn;
};

// The pending upload: a transfer's data collected for one dispatch.
struct GlPendingTrx {
  int pending;
  int picture;
  GsTrxCursor cur;
  u32 received;
  u32 expected;
};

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

// The renderer's state; namespace gl_state keeps its short names off the
// program's global symbols (the renderer's files name what they use with
// using-declarations of their own).
namespace gl_state {
extern GlTarget tg[GSGL_TARGETS];
extern s16 pg_owner[GS_PAGES];  // the target whose texture holds the page's newest content, or -1
// The second program: 1 while the page holds GL drawing not yet written
// back (set by gl_mark_dirty and picture claims, cleared by resolves).
extern u8 pg_dirty[GS_PAGES];
extern int gl_lru;
// A target the current draw holds while it looks up its other one (-1
// none): never evicted to make room.
extern int held;
extern GlPendingTrx gtrx;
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
// The compute programs' buffers, uniform words `u` and invocation index
// gid(); the GLSL shared by the compute programs and the reload shaders.
extern const char gl_glsl_compute[];
extern const char gl_glsl_addressing[];
// The slot macros, GSCALE, YSIGN and ZMAP; GS memory and palette rows as
// fragment shaders read them (gl_draw.cpp).
const char *gl_glsl_defs(void);
extern const char gl_glsl_fragment_buffers[];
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

// ---- Draw batches (gl_batch.cpp).
// One GL vertex: the layout of the vertex buffer.
struct GlVertex {
  f32 x, y;  // GS pixels
  u32 z;
  f32 r, g, b, a, fog;  // 0 to 255
  f32 s, t, q;
  f32 u, v;  // texels
  u32 sid;   // the batch's state vector, filled at submission
};
static_assert(sizeof(GlVertex) == GSGL_VERTEX_BYTES);

// A batch's key: its draw state (regs 0) and what the renderer adds.
struct GlBatchKey {
  GsDrawState ds;
  u32 mode;  // GL primitive: 0 points, 1 lines, 4 triangles
  s32 color_target, depth_target;
  u32 amsb_mode, self_feedback, clut_row, clut16, hd_entry;
  // The blend's coefficient may pass 128 at some pixel: drawn by
  // destination fetch, as fixed-function weights stop at 1.
  u32 blend_fetch;
};
constexpr int GSGL_KEY_EXTRA_BYTES = 36;
static_assert(sizeof(GlBatchKey) == sizeof(GsDrawState) + GSGL_KEY_EXTRA_BYTES);

// The fixed-function state of a batch, compared byte for byte to merge runs.
struct GlFixedState {
  s32 color_target, depth_target;
  s32 sx, sy, sw, sh;  // scissor, GS pixels
  u32 depth_func;
  u32 blend, blend_eq, blend_src, blend_dst;
  u32 program;  // GSGL_DRAW_DEPTH and GSGL_DRAW_PLAIN bits
  u32 fetch;    // texture barriers, the target bound as dtex
  u32 mode, self_feedback;
  u32 pass1, pass2, apass1;
  u32 zwrite1, zwrite2;
  u8 cm1[4], cm2[4];
  // The HD replacement bound for the batch (0 none): without bindless
  // handles it is fixed state, so runs with different ones never merge.
  u32 hd_tex;
};
static_assert(sizeof(GlFixedState) == 23 * 4);

// Closes the open batch (taking a pending self-feedback snapshot).
void gl_flush(void);
// Turns every closed batch into GL draws.
void gl_submit(void);
// Closes the open draw batch, runs queued palette loads and submits the
// batches, so that GPU work stays in stream order.
void gl_drain(void);
// The GL state the draws set is unknown after others changed it.
void gl_state_invalidate(void);
// Compute dispatches change the current program.
void gl_state_forget_program(void);
// One primitive from the front end (GIF thread).
void gsgl_draw(const GsCommand *c);
void gl_batches_reset(void);
// Runs of batches drawn, batches submitted and glDrawArrays calls made
// since the last reset; the open batch's key (null when none).
u32 gl_draw_call_count(void);
u32 gl_batch_count(void);
u32 gl_array_draw_count(void);
// Texture barriers since the last reset (one a group of fetch draws).
u32 gl_barrier_count(void);
// Batches submitted with an HD replacement bound.
u32 gl_hd_batch_count(void);
const GlBatchKey *gl_open_key_for_tests(void);

// ---- The pixel pipeline (gl_pipeline.cpp).
// Builds the draw programs (definitions, vertex and fragment shaders); the
// palette program is built at the first palette dispatch.
void gl_build_draw_programs(void);
// By GlFixedState::program: bit 0 fragment depth, bit 1 the plain form
// for untextured draws without destination fetch (a software GL runs
// every branch of the full shader for every fragment).
constexpr int GSGL_DRAW_PROGRAMS = 4;
constexpr u32 GSGL_DRAW_DEPTH = 1, GSGL_DRAW_PLAIN = 2;
extern GLuint gl_draw_prog[GSGL_DRAW_PROGRAMS];
extern GLint gl_draw_apass[GSGL_DRAW_PROGRAMS];
extern GLint gl_draw_points[GSGL_DRAW_PROGRAMS];  // the run draws points
// Whether a draw needs to read its destination (texture barrier present).
int gl_needs_fetch(const GsDrawState *d);
// Whether a blend's coefficient (source alpha or FIX) may pass 128 for a
// primitive whose vertex alphas reach `vertex_alpha`; the texture's alpha
// is bounded by its format (TEXA for 24- and 16-bit texels and palettes).
int gl_blend_over(const GsDrawState *d, int vertex_alpha, int clut16);
// Batches drawn with destination alpha as 128 (no destination fetch).
u32 gl_blend_cad_count(void);
// The fixed-state record and the state vector of a key.
void gl_fixed_state(const GlBatchKey &k, GlFixedState *f, s32 *sv);
// Palette rows: the newest row and whether it holds 16-bit entries.
int gl_clut_row_now(void);
int gl_clut16_now(void);
// Queues the load of a palette into a new row (its pages resolved).
void gl_clut_queue(u64 tex0, u64 texclut);
// Runs the queued palette loads.
void gl_clut_dispatch(void);
// Rows handed out since the batches were last submitted.
void gl_clut_submitted(void);
void gl_clut_reset(void);

// ---- Self-feedback (gl_target.cpp).
// The texels a self-feedback draw may read: 0 when none.
int gl_rself_box(int t, const GsCommand *c, int box[4]);
void gl_rself_copy(int t, const GsCommand *c, int start);
// Whether the draw may join the open self-feedback batch without a snapshot.
int gl_rself_join(int t, const GsCommand *c);
// The pending snapshot, copied into gl_rself before the batch's draws.
void gl_rself_take(void);
void gl_rself_reset(void);
extern GLuint gl_rself;

// ---- Render targets (gl_target.cpp).
// The target of that buffer, made or grown to `height` rows; -1 when it
// cannot be made (too large, out of memory; said once), then the draw is
// dropped.
int gl_target_get(u32 bp, u32 bw, u32 psm, int height, int depth);
void gl_target_claim(int t);
void gl_target_sync(int t);
void gl_target_free(int t);
void gl_resolve(int t);
// Resolves every dirty owner of pages p0..p1 (up to 511).
void gl_resolve_pages(int p0, int p1);
// gl_mem is about to be written at these pages by somebody other than a target.
void gl_mem_write(int p0, int p1);
// The second program's page-accurate forms. gl_mark_dirty: target t drew
// pixels x0..x1, y0..y1 (inclusive; clamped to its buffer width, pages
// past 511 left alone). gl_mem_read: pages p0..p1 are about to be read,
// so owners holding drawing on a dirty one of them are resolved, each
// once. gl_mem_write_rows: rows y0..y1 of a buffer are about to be
// written over its whole width, pages past 511 continuing at page 0.
void gl_mark_dirty(int t, int x0, int x1, int y0, int y1);
// Pages p0..p1 are about to be read: gl_mem_read where the program keeps
// dirty pages (pc_variant.gl_dirty_pages), else gl_resolve_pages.
void gl_read_pages(int p0, int p1);
void gl_mem_read(int p0, int p1);
void gl_mem_write_rows(u32 bp, u32 bw, u32 psm, int y0, int y1);
void gl_targets_reset(void);
// Z bits of a depth format: 16, 24 or 32.
inline int gl_zbits(u32 psm) { return (psm & ~8u) == PSMZ16 ? 16 : psm == PSMZ32 ? 32 : 24; }
// The byte bound of all targets' textures, and the largest texture side
// (tests make them small).
void gl_target_limits_for_tests(u32 bytes, int max_side);
// For tests: the targets (GSGL_TARGETS of them) and each page's owner.
const GlTarget *gl_targets_for_tests(void);
const s16 *gl_page_owners_for_tests(void);
// For tests: each page's dirty flag (GS_PAGES of them).
const u8 *gl_page_dirty_for_tests(void);
u32 gl_target_evictions(void);
// Targets written back since the last reset.
u32 gl_resolve_count(void);

// ---- Transfers (gl_trx.cpp).
void gl_trx_begin(const GsTrxCursor *cur, u32 expected, int picture);
void gl_trx_data(const void *bytes, u32 length);
void gl_trx_dispatch(void);
// Writes `received` bytes of gl_trx_buf at the cursor's rectangle.
void gl_trx_upload(const GsTrxCursor &c, u32 received);
void gl_local_copy(u64 bitbltbuf, u64 trxpos, u64 trxreg);
// Rows from row y of a w-wide transfer rectangle at (x0, y0), h rows tall,
// that one dispatch may write: no two of their pixels meet in memory, as
// the GPU runs a dispatch's items in no order and the later pixel of the
// stream must win (0 when y >= h).
u32 gl_rows_apart(u32 bw, u32 psm, u32 x0, u32 y0, u32 w, u32 y, u32 h);
// A palette load request under CLD's rules with the renderer's CBP0 and
// CBP1; 1 when it loads (its pages resolved first).
int gl_clut_request(u64 tex0, u64 texclut);
u32 gl_clut_load_count(void);
void gl_trx_reset(void);

// ---- Full-screen pictures (gl_fbimg.cpp).
// A finished upload marked as a picture (in gtrx and gl_trx_buf): replaced
// (1, the overlay set) or, in widescreen mode, squeezed.
int gl_fbimg_hook(void);
// gl_mem written at pages p0..p1: an overlay over them is dropped.
void gl_fbimg_forget_pages(int p0, int p1);
// A colour target just reloaded: the pending picture drawn over it (1
// when it was).
int gl_fbimg_overlay(const GlTarget &t);
int gl_fbimg_pending(void);
void gl_fbimg_reset(void);
// The one-triangle vertex shader of the reload and picture programs.
extern const char gl_reload_vs[];

// ---- Read-outs and GPU screenshots (gl_readback.cpp).
// The asynchronous read-out of a displayed rectangle into read-out slot
// `slot`; collected by gsgl_poll_readback.
void gsgl_read_async(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h, int slot, u32 seq);
int gsgl_poll_readback(int wait);
void gl_debug_shot(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h);
// The RGB bytes of a rectangle (GS pixels) of target t at the render
// scale, row by row; the rectangle lies inside the target.
void gl_target_rgb(int t, u32 x, u32 y, u32 w, u32 h, std::vector<u8> *rgb);
// Read-outs that went through the CPU; read-backs pending now.
u32 gl_readback_count(void);
int gl_readback_pending(void);
// Fences are waited on through `wait` instead of glClientWaitSync (null:
// the GL's).
void gl_readback_wait_for_tests(GLenum (*wait)(GLsync, GLbitfield, GLuint64));
void gl_readback_reset(void);

// ---- Present thread (gl_present.cpp), GIF-thread side.
// The GL is a software rasterizer (llvmpipe, softpipe).
extern int gl_soft_gl;
// The current colour target of a displayed buffer: same bp and bw, same
// format or both PSMCT32/PSMCT24; -1 when none.
int gl_frame_target(u32 bp, u32 bw, u32 psm);
int gsgl_present_running(void);
int gsgl_present_snap_wanted(void);
// Copies the read-out's rectangle of a current colour target into a
// present texture; 1 when published, 0 when the frame goes through the CPU.
int gsgl_present_publish(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h);
// Which present texture the next publish takes, from the published and
// the shown ones (-1: none or a CPU frame).
int gsgl_present_pick(int ready, int inuse);

// ---- HD texture packs (gl_hdtex.cpp).
// HD set-up at the end of gsgl_setup; the GLSL lines it gives the draw
// shaders (null while HD is off); a replacement texture's level 0 read
// back as R, G, B, A bytes.
void gl_hd_setup(void);
const char *gl_hd_prefix(void);
bool gl_hd_read_texture(u32 tex, int width, int height, std::vector<u8> *out);

// Logs once per flag.
void gl_log_once(int *flag, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
