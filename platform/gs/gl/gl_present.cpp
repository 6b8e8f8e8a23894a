// The present thread: with a window, the GIF thread copies each displayed
// rectangle of a frame-buffer target into one of three present textures,
// and this thread, on a second context sharing objects with the GS one,
// draws the newest into the window at the display's aspect and swaps.
// Frames that exist only on the CPU and movie frames go the same way.
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/thread.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"

using gl_state::pg_owner;
using gl_state::tg;

namespace {

// One texture can be on screen and another the newest finished one, so a third is needed for the
// GIF thread to write without waiting for a swap.
constexpr int GP_TEXTURES = 3;
constexpr long GP_WAKE_NS = 100000000;  // a frame at least every 100 ms

// A slot belongs to the GIF thread unless gp_ready or gp_inuse names it. publish is the fence
// after the copy into tex, which the present thread waits on; read is the fence after the last
// draw from tex, which the next copy waits on. tw and th can exceed uw and uh, as a texture is
// reused for smaller frames.
struct GpTexture {
  GLuint tex;
  int tw, th;  // texture size
  int uw, uh;  // the frame's size in it
  GLsync publish, read;
};

struct Present {
  GpTexture gp[GP_TEXTURES];
  // Slot indices, or -1 for none. gp_ready is the newest published slot and gp_inuse the one the
  // present thread last took; both may name the same slot.
  int gp_ready = -1, gp_inuse = -1;  // under gp_lock
  // CPU frame, kick and aspect: under gp_mlock.
  std::vector<u32> gp_snap;
  // gp_snap only grows, so the frame's size is kept apart from the vector's. gp_snap_new asks the
  // present thread for one upload.
  int gp_snap_w, gp_snap_h, gp_snap_new;
  // Counts draw requests and is compared only for equality, so wrapping does no harm.
  u32 gp_kick;
  double gp_aspect = 4.0 / 3.0;
  int last_rect[4];
  // Present thread only.
  GLuint gp_stex;
  int gp_sw, gp_sh;
  GLuint gp_mtex;
  int gp_mw, gp_mh;
  SDL_Window *gp_win;
  SDL_GLContext gp_ctx;
  GLuint gp_prog, gp_vao;
  GLint gp_uloc;
  int gp_snap_wanted;
};

// Static storage, so members without an initializer start at zero: no textures, no fences, and a
// kick count equal to the thread's first seen value.
Present p;
std::atomic<int> gp_on{0};
pthread_mutex_t gp_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t gp_mlock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t gp_mcond = PTHREAD_COND_INITIALIZER;
std::atomic<GsglMovieTake> movie_take{nullptr};
std::atomic<void (*)(int, int)> drawn_hook{nullptr};

const char present_vs[] = R"(#version 430
uniform vec4 r;
out vec2 uv;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  uv = vec2(p.x * r.z, p.y * r.w);
  gl_Position = vec4(2.0 * p.x - 1.0, 1.0 - 2.0 * p.y, 0.0, 1.0);
}
)";

const char present_fs[] = R"(#version 430
uniform sampler2D t;
in vec2 uv;
out vec4 o;
void main() { o = vec4(texture(t, uv).rgb, 1.0); }
)";

// Storage is immutable here, so a larger frame needs a new texture. The result stays bound to
// GL_TEXTURE_2D, and the caller has to unbind it.
GLuint make_texture(int w, int h) {
  GLuint t = 0;
  gl_api::GenTextures(1, &t);
  gl_api::BindTexture(GL_TEXTURE_2D, t);
  gl_api::TexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// A mutable texture of exactly the frame's size, its pixels given with it.
void gp_upload(GLuint *tex, int *tw, int *th, const void *pixels, int w, int h) {
  if (!*tex) gl_api::GenTextures(1, tex);
  gl_api::BindTexture(GL_TEXTURE_2D, *tex);
  gl_api::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  *tw = w;
  *th = h;
}

// Handed to the movie callback, which must call it on the present thread before returning, since
// it uses that thread's context and unlocked fields. An empty frame leaves the previous texture in
// place.
void gp_movie_upload(const void *pixels, int w, int h) {
  if (w > 0 && h > 0) gp_upload(&p.gp_mtex, &p.gp_mw, &p.gp_mh, pixels, w, h);
}

// The picture's place in a W x H drawable: as wide as fits at the aspect,
// centred.
void fit(int W, int H, double aspect, int rect[4]) {
  const int l = (int)lround(W / aspect);
  if (l > H) {
    const int pw = (int)lround(H * aspect);
    rect[0] = (W - pw) / 2;
    rect[1] = 0;
    rect[2] = pw;
    rect[3] = H;
  } else {
    rect[0] = 0;
    rect[1] = (H - l) / 2;
    rect[2] = W;
    rect[3] = l;
  }
}

void *gp_thread(void *) {
  const bool vsync = !pc_env_flag("ZORV_PC_NO_VSYNC");
  if (SDL_GL_MakeCurrent(p.gp_win, p.gp_ctx) != 0) {
    pc_log("gsgl: present thread: %s", SDL_GetError());
    return nullptr;
  }
  const int interval = vsync ? 1 : 0;
  if (SDL_GL_SetSwapInterval(interval) != 0)
    pc_log("gsgl: swap interval %d refused (%s): the picture may tear", interval, SDL_GetError());
  pc_log("gsgl: presenting %s vsync", vsync ? "with" : "without");
  u32 seen = 0;
  for (;;) {
    double aspect;
    pthread_mutex_lock(&gp_mlock);
    if (p.gp_kick == seen) {
      // The condition variable uses its default clock, CLOCK_REALTIME, and takes an absolute
      // deadline. Nanoseconds must stay below one second: 950,000,000 plus the wake period is
      // 1,050,000,000, carried to 50,000,000 in the next second.
      timespec until;
      clock_gettime(CLOCK_REALTIME, &until);
      until.tv_nsec += GP_WAKE_NS;
      if (until.tv_nsec >= 1000000000) {
        until.tv_nsec -= 1000000000;
        ++until.tv_sec;
      }
      // Retesting the count absorbs spurious wake-ups. On a timeout the loop goes on and draws the
      // current picture again.
      while (p.gp_kick == seen && pthread_cond_timedwait(&gp_mcond, &gp_mlock, &until) != ETIMEDOUT) {
      }
    }
    // Several kicks since the last pass collapse into one draw.
    seen = p.gp_kick;
    aspect = p.gp_aspect;
    // Uploaded under the lock because gsgl_present_snapshot may resize or overwrite gp_snap.
    // TexImage2D has consumed the pixels when it returns.
    if (p.gp_snap_new) {
      gp_upload(&p.gp_stex, &p.gp_sw, &p.gp_sh, p.gp_snap.data(), p.gp_snap_w, p.gp_snap_h);
      p.gp_snap_new = 0;
    }
    pthread_mutex_unlock(&gp_mlock);

    // Movie and CPU textures are exactly frame-sized, so the full 0..1 range is the default; only
    // GPU slots shrink it.
    float r[4] = {0, 0, 1, 1};
    GLuint tex = 0;
    int gpu = -1;
    double movie_aspect = 0;
    GsglMovieTake take = movie_take.load(std::memory_order_acquire);
    // A movie frame takes precedence over both other sources. gp_inuse is then left alone, so the
    // slot taken last stays reserved.
    if (take && take(gp_movie_upload, &movie_aspect) && p.gp_mtex) {
      tex = p.gp_mtex;
      if (movie_aspect > 0) aspect = movie_aspect;
    } else {
      pthread_mutex_lock(&gp_lock);
      // Taking the new slot also gives back the old one. That is why the old slot's read fence has
      // to be set before this point, in the pass that drew it.
      p.gp_inuse = p.gp_ready;
      gpu = p.gp_inuse;
      pthread_mutex_unlock(&gp_lock);
      if (gpu < 0) {
        tex = p.gp_stex;
      } else {
        GpTexture &g = p.gp[gpu];
        // Makes the GPU wait for the copy, not this thread. The bind further down has to follow it
        // for this context to see the new contents.
        if (g.publish) gl_api::WaitSync(g.publish, 0, GL_TIMEOUT_IGNORED);
        tex = g.tex;
        // A 1280 x 896 frame in a 2048 x 1024 texture gives 0.625 and 0.875.
        r[2] = (float)g.uw / (float)g.tw;
        r[3] = (float)g.uh / (float)g.th;
      }
    }
    int W = 0, H = 0;
    SDL_GL_GetDrawableSize(p.gp_win, &W, &H);
    gl_api::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_api::Disable(GL_SCISSOR_TEST);
    gl_api::Disable(GL_DEPTH_TEST);
    gl_api::Disable(GL_BLEND);
    gl_api::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_api::Viewport(0, 0, W, H);
    gl_api::ClearColor(0, 0, 0, 1);
    // Clears the whole window, so the bars around the picture are black; with no texture yet, the
    // black frame is still swapped.
    gl_api::Clear(GL_COLOR_BUFFER_BIT);
    if (tex && W > 0 && H > 0) {
      int rect[4];
      fit(W, H, aspect, rect);
      // GL's window origin is the bottom left.
      gl_api::Viewport(rect[0], H - rect[1] - rect[3], rect[2], rect[3]);
      gl_api::UseProgram(p.gp_prog);
      gl_api::Uniform4fv(p.gp_uloc, 1, r);
      gl_api::ActiveTexture(GL_TEXTURE0);
      gl_api::BindTexture(GL_TEXTURE_2D, tex);
      gl_api::BindVertexArray(p.gp_vao);
      gl_api::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      if (gpu >= 0) {
        GpTexture &g = p.gp[gpu];
        // Replaces the fence of an earlier draw of the same slot, as a repeated frame draws it
        // again. The swap flushes the new fence before the slot can be given back.
        if (g.read) gl_api::DeleteSync(g.read);
        g.read = gl_api::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
      }
      pthread_mutex_lock(&gp_mlock);
      memcpy(p.last_rect, rect, sizeof rect);
      pthread_mutex_unlock(&gp_mlock);
    }
    // Runs with the context current and the finished picture still in the back buffer, before the
    // swap, and with neither mutex held.
    if (void (*hook)(int, int) = drawn_hook.load(std::memory_order_acquire)) hook(W, H);
    SDL_GL_SwapWindow(p.gp_win);
  }
  return nullptr;
}

// Withdraws the GPU frame so that the present thread falls back to the snapshot texture. Returns 0
// so gsgl_present_publish can pass it straight on.
int cpu_frame(void) {
  pthread_mutex_lock(&gp_lock);
  p.gp_ready = -1;
  pthread_mutex_unlock(&gp_lock);
  return 0;
}

}  // namespace

// Finds the first colour target with this base and width whose contents need no reload, or -1.
// PSMCT32 and PSMCT24 match each other; other formats must be equal.
int gl_frame_target(u32 bp, u32 bw, u32 psm) {
  const bool ct = psm == PSMCT32 || psm == PSMCT24;
  for (int i = 0; i < GSGL_TARGETS; ++i) {
    const GlTarget &t = tg[i];
    if (!t.used || t.depth || t.needs_reload || (u32)t.bp != bp || (u32)t.bw != bw) continue;
    const bool tct = t.psm == (int)PSMCT32 || t.psm == (int)PSMCT24;
    if ((u32)t.psm == psm || (ct && tct)) return i;
  }
  return -1;
}

// Returns a slot that is neither r (ready) nor i (in use): 0 and 1 give 2, 1 and 0 give 2, 2 and 0
// give 1, and -1 and -1 give 0. The result stays free after gp_lock is dropped, because the
// present thread can only move to the ready slot.
int gsgl_present_pick(int r, int i) {
  if (r == 0 && i == 1) return 2;
  if (r == 0) return 1;
  if (i != 0) return 0;
  if (r == 1) return 2;
  return 1;
}

// Must run with the GS context current, since the new context shares with whichever is current.
// Returns 1 once the thread is started, or 0 when frames have to go through the CPU; the failures
// after context creation make the GS context current again.
int gsgl_present_init(SDL_Window *window, int snap_wanted) {
  if (!gl_ctx_ready.load()) return 0;
  if (gl_soft_gl) {
    // llvmpipe (32-bit, under the i386 emulator) crashes drawing on a second
    // context beside the GS one.
    pc_log("gsgl: a software OpenGL rasterizer runs no present thread: frames go through the CPU");
    return 0;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  SDL_GLContext ctx = SDL_GL_CreateContext(window);
  SDL_GL_ResetAttributes();
  if (!ctx) {
    pc_log("gsgl: no window context sharing the GS's (%s): frames go through the CPU", SDL_GetError());
    SDL_GL_MakeCurrent(gl_win, gl_ctx);
    return 0;
  }
  SDL_GL_MakeCurrent(window, ctx);
  const char *vs[] = {present_vs}, *fs[] = {present_fs};
  p.gp_prog = gl_link(gl_shader(GL_VERTEX_SHADER, 1, vs, "present vs"), gl_shader(GL_FRAGMENT_SHADER, 1, fs, "present fs"),
                      "present");
  p.gp_uloc = gl_api::GetUniformLocation(p.gp_prog, "r");
  // Vertex arrays are not shared between contexts, so this one must be made while the window
  // context is current.
  gl_api::GenVertexArrays(1, &p.gp_vao);
  p.gp_win = window;
  p.gp_ctx = ctx;
  p.gp_snap_wanted = snap_wanted ? 1 : 0;
  // A context can be current on one thread only, so it is let go here for gp_thread to take.
  SDL_GL_MakeCurrent(window, nullptr);
  // On before the thread starts: its first frame already takes turns.
  gp_on.store(1);
  if (!pc_thread_start_detached(gp_thread, nullptr)) {
    gp_on.store(0);
    pc_log("gsgl: cannot start the present thread");
    SDL_GL_MakeCurrent(gl_win, gl_ctx);
    return 0;
  }
  gl_ctx_tried.store(1, std::memory_order_release);
  pc_log("gsgl: the window shows the GPU's frames");
  return 1;
}

// Takes width * height tightly packed pixels and copies them, so the caller keeps its buffer. This
// does not wake the thread; gsgl_present_draw does.
void gsgl_present_snapshot(const u32 *pixels, int width, int height) {
  if (!gp_on.load() || width <= 0 || height <= 0) return;
  pthread_mutex_lock(&gp_mlock);
  const size_t n = (size_t)width * height;
  if (p.gp_snap.size() < n) p.gp_snap.resize(n);
  memcpy(p.gp_snap.data(), pixels, n * 4);
  p.gp_snap_w = width;
  p.gp_snap_h = height;
  p.gp_snap_new = 1;
  pthread_mutex_unlock(&gp_mlock);
}

void gsgl_present_draw(double aspect) {
  if (!gp_on.load()) return;
  pthread_mutex_lock(&gp_mlock);
  ++p.gp_kick;
  p.gp_aspect = aspect;
  pthread_cond_signal(&gp_mcond);
  pthread_mutex_unlock(&gp_mlock);
}

void gsgl_present_set_movie(GsglMovieTake take) { movie_take.store(take, std::memory_order_release); }

void gsgl_present_set_drawn_hook(void (*hook)(int, int)) { drawn_hook.store(hook, std::memory_order_release); }

// In drawable pixels with y from the top; all zero until a picture has been drawn.
void gsgl_present_last_rect(int rect[4]) {
  pthread_mutex_lock(&gp_mlock);
  memcpy(rect, p.last_rect, sizeof p.last_rect);
  pthread_mutex_unlock(&gp_mlock);
}

int gsgl_present_running(void) { return gp_on.load(); }

int gsgl_present_snap_wanted(void) { return p.gp_snap_wanted; }

// Returns 1 when the frame was copied on the GPU, or 0 after turning the present thread to the CPU
// picture. Calls must come from one thread with the GS context current, as the chosen slot is
// filled outside gp_lock.
int gsgl_present_publish(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h) {
  const int t = gl_frame_target(bp, bw, psm);
  const GlTarget *c = t >= 0 ? &tg[t] : nullptr;
  if (!c || x >= (u32)c->width || y >= (u32)c->height) return cpu_frame();
  // Clips without overflow: with height 448, y 400 and h 64, 48 lines remain.
  const u32 hh = h < (u32)c->height - y ? h : (u32)c->height - y;
  int first, last;
  gs_page_rows(bp, bw, psm, (int)y, (int)(y + hh - 1), &first, &last);
  if (last > (int)GS_PAGES - 1) last = GS_PAGES - 1;
  // If another target owns a page under the rectangle, this target's texture does not hold the
  // whole picture, so the CPU path is used.
  for (int pg = first < 0 ? 0 : first; pg <= last; ++pg)
    if (pg_owner[pg] != t && pg_owner[pg] != -1) return cpu_frame();
  pthread_mutex_lock(&gp_lock);
  const int k = gsgl_present_pick(p.gp_ready, p.gp_inuse);
  pthread_mutex_unlock(&gp_lock);
  GpTexture &g = p.gp[k];
  // The copy must not overtake a draw still sampling this texture; the wait is on the GPU, not on
  // this thread.
  if (g.read) {
    gl_api::WaitSync(g.read, 0, GL_TIMEOUT_IGNORED);
    gl_api::DeleteSync(g.read);
    g.read = nullptr;
  }
  if (g.publish) gl_api::DeleteSync(g.publish);
  g.publish = nullptr;
  const int ww = (int)((w < (u32)c->width - x ? w : (u32)c->width - x) * gl_scale), hs = (int)hh * gl_scale;
  // The 1024 x 512 minimum, times the scale, lets frames of differing sizes share one allocation.
  // At scale 2 a 640 x 448 frame uses 1280 x 896 of 2048 x 1024.
  if (!g.tex || g.tw < ww || g.th < hs) {
    if (g.tex) gl_api::DeleteTextures(1, &g.tex);
    g.tw = ww > 1024 * gl_scale ? ww : 1024 * gl_scale;
    g.th = hs > 512 * gl_scale ? hs : 512 * gl_scale;
    g.tex = make_texture(g.tw, g.th);
    gl_api::BindTexture(GL_TEXTURE_2D, 0);
  }
  gl_api::CopyImageSubData(c->tex, GL_TEXTURE_2D, 0, (GLint)(x * gl_scale), (GLint)(y * gl_scale), 0, g.tex,
                           GL_TEXTURE_2D, 0, 0, 0, 0, ww, hs, 1);
  g.uw = ww;
  g.uh = hs;
  // The flush has to follow the fence: without it the other context could wait on a fence that
  // never reached the GPU.
  g.publish = gl_api::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  gl_api::Flush();
  pthread_mutex_lock(&gp_lock);
  // Set last, so that the lock hands over the size, texture and fence already complete.
  p.gp_ready = k;
  pthread_mutex_unlock(&gp_lock);
  return 1;
}
