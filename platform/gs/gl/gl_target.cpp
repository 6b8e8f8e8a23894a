// Render targets over GS pages: which target holds each page's newest
// content, resolving targets back into gl_mem before anybody else reads or
// writes those pages, reloading them when memory changed under them.
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_mirror.h"

namespace gl_state {
GlTarget tg[GSGL_TARGETS];
s16 pg_owner[GS_PAGES];
int gl_lru;
int held = -1;
}  // namespace gl_state

using namespace gl_state;

namespace {

// All targets' textures together stay below this: llvmpipe keeps textures
// in the 32-bit process's own address space, next to the console's memory
// windows, the GIF queue and the GS buffers. 512 MiB holds about 22 colour
// and depth pairs of a 640 x 448 frame at scale 3 (1080-line desktops), or
// 5 at scale 6; beyond that the least recently used target goes first.
constexpr u32 TARGET_BYTES_MAX = 512u << 20;

u32 byte_bound = TARGET_BYTES_MAX;
int side_override;  // tests: a smaller texture limit than the GL's
u64 total_bytes;
u32 evictions;
int log_targets = -1;
int said_side, said_big, said_bound, said_memory, said_incomplete;

inline int last_tracked(const GlTarget &t) { return t.last_page < (int)GS_PAGES - 1 ? t.last_page : GS_PAGES - 1; }
inline bool spans_meet(int f0, int l0, int f1, int l1) { return f0 <= l1 && f1 <= l0; }

int max_side(void) { return side_override ? side_override : gl_max_tex; }

// The used target with the smallest lru (the first on ties), but the one
// the current draw holds.
int least_recent(void) {
  int best = -1;
  for (int i = 0; i < GSGL_TARGETS; ++i)
    if (tg[i].used && i != held && (best < 0 || tg[i].lru < tg[best].lru)) best = i;
  return best;
}

// ZORV_PC_GL_LOG, read at the first target.
bool logging(void) {
  if (log_targets < 0) log_targets = pc_env_flag("ZORV_PC_GL_LOG") ? 1 : 0;
  return log_targets;
}

void evict(int t) {
  ++evictions;
  if (logging()) pc_log("gsgl: target %d evicted", t);
  gl_target_free(t);
}

// The target's texture, checked: a size the GL takes, memory for it, and a
// framebuffer it completes. 0 when one fails (said once each).
GLuint make_texture(const GlTarget &t, u32 w, u32 h) {
  while (gl_api::GetError() != GL_NO_ERROR) {
  }
  GLuint tex = 0;
  gl_api::GenTextures(1, &tex);
  gl_api::ActiveTexture(GL_TEXTURE0);
  gl_api::BindTexture(GL_TEXTURE_2D, tex);
  gl_api::TexStorage2D(GL_TEXTURE_2D, 1, t.depth ? GL_DEPTH_COMPONENT32F : GL_RGBA8, (GLsizei)w, (GLsizei)h);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  GLenum err = gl_api::GetError();
  if (err != GL_NO_ERROR) {
    gl_api::DeleteTextures(1, &tex);
    gl_log_once(&said_memory, "gsgl: no GPU memory for a %ux%u %s target (GL error 0x%04x): its draws are dropped",
                w, h, t.depth ? "depth" : "colour", err);
    return 0;
  }
  gl_api::BindFramebuffer(GL_FRAMEBUFFER, fbo_reload);
  gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, t.depth ? GL_COLOR_ATTACHMENT0 : GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0,
                               0);
  gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, t.depth ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               tex, 0);
  gl_api::DrawBuffer(t.depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
  GLenum status = gl_api::CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, t.depth ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                 0, 0);
    gl_api::DeleteTextures(1, &tex);
    gl_log_once(&said_incomplete, "gsgl: a %ux%u %s target's framebuffer is incomplete (0x%04x): its draws are dropped",
                w, h, t.depth ? "depth" : "colour", status);
    return 0;
  }
  return tex;
}

// Makes the target in slot `slot` (free now); -1 when it cannot be made.
int create(int slot, u32 bp, u32 bw, u32 psm, int height, int depth) {
  GlTarget t{};
  t.depth = depth;
  t.bp = (int)bp;
  t.bw = (int)bw;
  t.psm = (int)psm;
  t.width = (int)bw * 64;
  t.height = height;
  const u64 w = (u64)t.width * gl_scale, h = (u64)height * gl_scale;
  if (w > (u64)max_side() || h > (u64)max_side()) {
    gl_log_once(&said_side, "gsgl: a %dx%d target at scale %d is larger than this GL's %d-pixel textures: its draws "
                "are dropped", t.width, height, gl_scale, max_side());
    return -1;
  }
  const u64 bytes = w * h * 4;
  if (bytes > byte_bound) {
    gl_log_once(&said_big, "gsgl: a %dx%d target at scale %d needs %llu MiB, more than the %u MiB all targets may "
                "take: its draws are dropped", t.width, height, gl_scale, (unsigned long long)(bytes >> 20),
                byte_bound >> 20);
    return -1;
  }
  while (total_bytes + bytes > byte_bound) {
    int old = least_recent();
    if (old < 0) {
      gl_log_once(&said_bound, "gsgl: a %dx%d target at scale %d does not fit beside the target its draw holds in "
                  "the %u MiB all targets may take: its draws are dropped", t.width, height, gl_scale,
                  byte_bound >> 20);
      return -1;
    }
    evict(old);
  }
  t.tex = make_texture(t, (u32)w, (u32)h);
  if (!t.tex) return -1;
  t.used = 1;
  t.lru = ++gl_lru;
  t.needs_reload = 1;
  t.dirty = 0;
  t.amsb = -1;
  t.bytes = (u32)bytes;
  gs_page_rows(bp, bw, psm, 0, height - 1, &t.first_page, &t.last_page);
  tg[slot] = t;
  total_bytes += bytes;
  if (logging())
    pc_log("gsgl: target %d: %s bp %u bw %u psm %02x %dx%d pages %u-%u", slot, depth ? "depth" : "colour", bp, bw,
           psm, t.width, height, (unsigned)t.first_page, (unsigned)t.last_page);
  return slot;
}

}  // namespace

void gl_targets_reset(void) {
  for (GlTarget &t : tg) {
    if (t.used && t.tex) gl_api::DeleteTextures(1, &t.tex);
    t = GlTarget{};
  }
  for (s16 &o : pg_owner) o = -1;
  gl_lru = 0;
  held = -1;
  total_bytes = 0;
  evictions = 0;
}

int gl_target_get(u32 bp, u32 bw, u32 psm, int height, int depth) {
  if (bw == 0 || height <= 0) return -1;
  int slot = -1;
  for (int i = 0; i < GSGL_TARGETS && slot < 0; ++i) {
    GlTarget &t = tg[i];
    if (!t.used || t.bp != (int)bp || t.bw != (int)bw || t.psm != (int)psm || t.depth != depth) continue;
    t.lru = ++gl_lru;
    if (t.height >= height) return i;
    gl_target_free(i);  // grown in its own slot, its content resolved first
    slot = i;
  }
  for (int i = 0; i < GSGL_TARGETS && slot < 0; ++i)
    if (!tg[i].used) slot = i;
  if (slot < 0) {
    slot = least_recent();
    evict(slot);
  }
  return create(slot, bp, bw, psm, height, depth);
}

void gl_target_claim(int t) {
  GlTarget &c = tg[t];
  gl_target_sync(t);
  for (int i = 0; i < GSGL_TARGETS; ++i)
    if (i != t && tg[i].used && spans_meet(tg[i].first_page, tg[i].last_page, c.first_page, c.last_page))
      tg[i].needs_reload = 1;
  for (int p = c.first_page; p <= last_tracked(c); ++p) pg_owner[p] = (s16)t;
  c.dirty = 1;
  if (hd_active()) hd_target_mark(c.first_page, c.last_page, &c.hd_mark);
}

void gl_target_sync(int t) {
  GlTarget &c = tg[t];
  for (int p = c.first_page; p <= last_tracked(c); ++p) {
    int o = pg_owner[p];
    if (o >= 0 && o != t && tg[o].dirty) gl_resolve(o);
  }
  if (!c.needs_reload) return;
  gl_drain();
  gl_api::BindFramebuffer(GL_FRAMEBUFFER, fbo_reload);
  gl_api::Viewport(0, 0, c.width * gl_scale, c.height * gl_scale);
  gl_api::Disable(GL_SCISSOR_TEST);
  gl_api::Disable(GL_BLEND);
  gl_api::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (c.depth) {
    gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, c.tex, 0);
    gl_api::DrawBuffer(GL_NONE);
    gl_api::Enable(GL_DEPTH_TEST);
    gl_api::DepthFunc(GL_ALWAYS);
    gl_api::DepthMask(GL_TRUE);
  } else {
    gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.tex, 0);
    gl_api::DrawBuffer(GL_COLOR_ATTACHMENT0);
    gl_api::Disable(GL_DEPTH_TEST);
  }
  const u32 r[4] = {(u32)c.bp, (u32)c.bw, (u32)c.psm, (u32)gl_zbits((u32)c.psm)};
  gl_api::UseProgram(reload_prog[c.depth]);
  gl_api::Uniform1uiv(reload_r[c.depth], 4, r);
  gl_api::BindVertexArray(vao);
  gl_api::DrawArrays(GL_TRIANGLES, 0, 3);
  c.needs_reload = 0;
}

void gl_resolve(int t) {
  GlTarget &c = tg[t];
  gl_drain();
  gl_api::ActiveTexture(GL_TEXTURE0);
  gl_api::BindTexture(GL_TEXTURE_2D, c.tex);
  const u32 u[7] = {(u32)c.bp, (u32)c.bw, (u32)c.psm, (u32)c.width, (u32)c.height, (u32)c.depth,
                    (u32)gl_zbits((u32)c.psm)};
  gl_run(GSGL_RESOLVE, u, 7, (u32)c.width * (u32)c.height);
  for (int p = c.first_page; p <= last_tracked(c); ++p)
    if (pg_owner[p] == t) pg_owner[p] = -1;
  c.dirty = 0;
}

void gl_resolve_pages(int p0, int p1) {
  if (p0 < 0) p0 = 0;
  if (p1 > (int)GS_PAGES - 1) p1 = GS_PAGES - 1;
  for (int p = p0; p <= p1; ++p) {
    int o = pg_owner[p];
    if (o >= 0 && tg[o].dirty) gl_resolve(o);
  }
}

void gl_mem_write(int p0, int p1) {
  gl_drain();
  gl_resolve_pages(p0, p1);
  for (GlTarget &t : tg)
    if (t.used && spans_meet(t.first_page, t.last_page, p0, p1)) t.needs_reload = 1;
}

void gl_target_free(int t) {
  GlTarget &c = tg[t];
  gl_drain();
  if (c.dirty) gl_resolve(t);
  if (c.tex) gl_api::DeleteTextures(1, &c.tex);
  total_bytes -= c.bytes;
  for (s16 &o : pg_owner)
    if (o == t) o = -1;
  c = GlTarget{};
}

void gl_target_limits_for_tests(u32 bytes, int side) {
  byte_bound = bytes ? bytes : TARGET_BYTES_MAX;
  side_override = side;
  said_side = said_big = said_bound = said_memory = said_incomplete = 0;
}

u32 gl_target_evictions(void) { return evictions; }
