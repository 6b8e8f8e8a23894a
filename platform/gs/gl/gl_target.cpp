// Render targets over GS pages: which target holds each page's newest
// content, resolving targets back into gl_mem before anybody else reads or
// writes those pages, reloading them when memory changed under them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_prim.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_mirror.h"

namespace gl_state {
// The slot number is a target's identity: pg_owner stores it, and the functions below take and
// return it. A target goes through gl_target_get, which finds or makes it, then gl_target_claim,
// which brings its texture up to date and records it as the newest content of its pages, and at
// last gl_resolve, which writes it back to gl_mem. An entry with `used` 0 is a free slot.
GlTarget tg[GSGL_TARGETS];
// The slot whose texture is newest for each page, or -1 when gl_mem is. gl_targets_reset has to
// fill in the -1, because the initial 0 would name slot 0.
s16 pg_owner[GS_PAGES];
// 1 where the page's owner has really drawn. A claim takes all the pages of a target, but a page
// without this mark still has the same content in gl_mem, so gl_mem_read can leave it alone.
u8 pg_dirty[GS_PAGES];
// Clock for the lru stamps. Each use of a target takes the next value, so the smallest stamp is
// the oldest use.
int gl_lru;
// Slot that must survive while another target is made, or -1. Without it, making the second target
// of a draw could evict the first.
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
// Sum of `bytes` over the used targets. create adds to it and gl_target_free subtracts the same
// amount.
u64 total_bytes;
u32 evictions;
u32 resolves;
// -1 means the setting has not been read yet. After that it is 0 or 1.
int log_targets = -1;
// One flag for each kind of failure, so that a message is not repeated for every draw.
// gl_target_limits_for_tests clears them, but gl_targets_reset does not.
int said_side, said_big, said_bound, said_memory, said_incomplete;

// Keeps loops over a target's pages inside pg_owner and pg_dirty.
inline int last_tracked(const GlTarget &t) { return t.last_page < (int)GS_PAGES - 1 ? t.last_page : GS_PAGES - 1; }
// Both ends are inclusive: pages 0-9 meet 9-12 but not 10-12.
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

// ZORV_PC_GL_LOG, read at the first target (the first since a reset).
bool logging(void) {
  if (log_targets < 0) log_targets = pc_env_flag("ZORV_PC_GL_LOG") ? 1 : 0;
  return log_targets;
}

// gl_target_free resolves a dirty target first, so the drawing survives in gl_mem. Only the detail
// finer than a GS pixel is lost, since resolving keeps one sample for each.
void evict(int t) {
  ++evictions;
  if (logging()) pc_log("gsgl: target %d evicted", t);
  gl_target_free(t);
}

// The target's texture, checked: a size the GL takes, memory for it, and a
// framebuffer it completes. 0 when one fails (said once each).
GLuint make_texture(const GlTarget &t, u32 w, u32 h) {
  // Clears errors left by earlier calls, so that the check below reports only on this texture.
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
  gl_state_invalidate();
  gl_api::BindFramebuffer(GL_FRAMEBUFFER, fbo_reload);
  // fbo_reload serves both colour and depth targets. An attachment left from the other kind would
  // count in the completeness check, so it is removed first.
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
  // The target is put together in a local and copied to tg[slot] only after every check has
  // passed, so a failure leaves the slot free.
  GlTarget t{};
  t.depth = depth;
  t.bp = (int)bp;
  t.bw = (int)bw;
  t.psm = (int)psm;
  t.width = (int)bw * 64;
  t.height = height;
  // Worked out in 64 bits so that the products cannot wrap before they are compared. A 640 x 448
  // target at scale 2 is 1280 x 896 and takes 4,587,520 bytes.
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
  // Each eviction lowers total_bytes, so the loop ends either with enough room or with nothing
  // left to evict but the held target.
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
  // The new texture's contents are undefined, so the first sync has to fill it from gl_mem.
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

// Drops all targets without resolving them, so drawing that has not reached gl_mem is lost.
// Afterwards gl_mem counts as newest for every page.
void gl_targets_reset(void) {
  gl_batches_reset();
  gl_rself_reset();
  for (GlTarget &t : tg) {
    if (t.used && t.tex) gl_api::DeleteTextures(1, &t.tex);
    t = GlTarget{};
  }
  for (s16 &o : pg_owner) o = -1;
  memset(pg_dirty, 0, sizeof pg_dirty);
  gl_lru = 0;
  held = -1;
  total_bytes = 0;
  evictions = 0;
  resolves = 0;
  log_targets = -1;  // read again at the next first target
}

// Returns the slot of a target with the same base, width, format and kind that is at least
// `height` rows tall, or -1. A 448-row target also serves a request for 224, while a request for
// 512 replaces it. The content need not be current until gl_target_sync or gl_target_claim has
// run.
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

// Makes t the newest content of its pages and is meant to come before drawing. The sync must run
// first: it finds other targets' unsaved content through pg_owner, which the loop below
// overwrites.
void gl_target_claim(int t) {
  GlTarget &c = tg[t];
  gl_target_sync(t);
  // The coming draws change pages that these targets also cover, so their textures will be out of
  // date.
  for (int i = 0; i < GSGL_TARGETS; ++i)
    if (i != t && tg[i].used && spans_meet(tg[i].first_page, tg[i].last_page, c.first_page, c.last_page))
      tg[i].needs_reload = 1;
  // A picture drawn in at the sync covers the whole frame, not only what
  // the next draws mark.
  for (int p = c.first_page; p <= last_tracked(c); ++p) {
    pg_owner[p] = (s16)t;
    if (c.picture_drawn) pg_dirty[p] = 1;
  }
  c.picture_drawn = 0;
  c.dirty = 1;
  if (hd_active()) hd_target_mark(c.first_page, c.last_page, &c.hd_mark);
}

// Brings the texture up to date in two steps whose order matters: other targets' newer content
// goes to gl_mem, then the texture is redrawn from gl_mem. In the other order it would pick up old
// pixels.
void gl_target_sync(int t) {
  GlTarget &c = tg[t];
  for (int p = c.first_page; p <= last_tracked(c); ++p) {
    int o = pg_owner[p];
    if (o >= 0 && o != t && tg[o].dirty) gl_resolve(o);
  }
  // Whatever changes these pages, a claim by another target or gl_mem_write, sets the flag, so
  // without it the texture is still current.
  if (!c.needs_reload) return;
  gl_drain();
  gl_state_invalidate();
  gl_api::BindFramebuffer(GL_FRAMEBUFFER, fbo_reload);
  gl_api::Viewport(0, 0, c.width * gl_scale, c.height * gl_scale);
  gl_api::Disable(GL_SCISSOR_TEST);
  gl_api::Disable(GL_BLEND);
  gl_api::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (c.depth) {
    gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, c.tex, 0);
    gl_api::DrawBuffer(GL_NONE);
    // GL writes depth only while the depth test is enabled, so the test is turned on and made to
    // pass always.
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
  if (!c.depth && gl_fbimg_overlay(c) && pc_variant.gl_dirty_pages) c.picture_drawn = 1;
  c.needs_reload = 0;
}

// Writes the whole target back, not just the page that was asked for. This overwrites nothing
// newer: a claim takes all the target's pages, and a later claim by an overlapping target resolves
// this one first. The texture stays valid, so no reload is needed after it.
void gl_resolve(int t) {
  GlTarget &c = tg[t];
  gl_drain();
  gl_api::ActiveTexture(GL_TEXTURE0);
  gl_api::BindTexture(GL_TEXTURE_2D, c.tex);
  // The order is the one resolve_main reads: u[3] and u[4] are the size in GS pixels, u[5] selects
  // depth and u[6] is the number of Z bits.
  const u32 u[7] = {(u32)c.bp, (u32)c.bw, (u32)c.psm, (u32)c.width, (u32)c.height, (u32)c.depth,
                    (u32)gl_zbits((u32)c.psm)};
  gl_run(GSGL_RESOLVE, u, 7, (u32)c.width * (u32)c.height);
  ++resolves;
  for (int p = c.first_page; p <= last_tracked(c); ++p)
    if (pg_owner[p] == t) {
      pg_owner[p] = -1;
      pg_dirty[p] = 0;
    }
  c.dirty = 0;
}

// Marks the pages under a rectangle whose ends are inclusive. With bp 0, bw 10 and a 32-bit
// format, x 60-130 and y 30-40 cover columns 0-2 of page rows 0 and 1, so pages 0, 1, 2, 10, 11
// and 12 are marked.
void gl_mark_dirty(int t, int x0, int x1, int y0, int y1) {
  if (t < 0 || t >= GSGL_TARGETS || !tg[t].used) return;
  const GlTarget &c = tg[t];
  // Pages are 64 pixels wide and 32 rows tall, or 64 rows in the 16-bit formats. Clearing bit 3
  // folds 0x0A onto 0x02 and 0x3A onto 0x32, so one comparison covers both variants.
  const int h = ((u32)c.psm & ~8u) == PSMCT16 || ((u32)c.psm & ~8u) == PSMZ16 ? 64 : 32;
  const int bw = c.bw;
  if (bw <= 0) return;
  if (x0 < 0) x0 = 0;
  // A column past the buffer's width would otherwise mark pages of the next page row.
  if (x1 > bw * 64 - 1) x1 = bw * 64 - 1;
  if (y0 < 0) y0 = 0;
  if (x0 > x1 || y0 > y1) return;
  // Rows only climb: the first row past page 511 ends the walk (in 64 bits,
  // as the rows come from the game's coordinates).
  const s64 base = c.bp / 32;
  for (s64 r = y0 / h; r <= y1 / h && base + r * bw <= (s64)GS_PAGES - 1; ++r)
    for (int col = x0 / 64; col <= x1 / 64; ++col) {
      const s64 p = base + r * bw + col;
      if (p >= 0 && p <= (s64)GS_PAGES - 1) pg_dirty[p] = 1;
    }
}

// For reads only. Resolving a target clears the ownership of all its pages, so the later pages of
// the loop do not resolve it again.
void gl_mem_read(int p0, int p1) {
  if (p0 < 0) p0 = 0;
  if (p1 > (int)GS_PAGES - 1) p1 = GS_PAGES - 1;
  for (int p = p0; p <= p1; ++p) {
    const int o = pg_owner[p];
    if (o >= 0 && pg_dirty[p] && tg[o].dirty) gl_resolve(o);
  }
}

void gl_read_pages(int p0, int p1) {
  if (pc_variant.gl_dirty_pages)
    gl_mem_read(p0, p1);
  else
    gl_resolve_pages(p0, p1);
}

// Unlike gl_mem_read, resolves the owner even where it has not drawn in the page.
void gl_resolve_pages(int p0, int p1) {
  if (p0 < 0) p0 = 0;
  if (p1 > (int)GS_PAGES - 1) p1 = GS_PAGES - 1;
  for (int p = p0; p <= p1; ++p) {
    int o = pg_owner[p];
    if (o >= 0 && tg[o].dirty) gl_resolve(o);
  }
}

// Call this before changing gl_mem. If the resolve came after the change, it would put old pixels
// over the new data.
void gl_mem_write(int p0, int p1) {
  gl_drain();
  // The marks in pg_dirty cannot be relied on here. The targets are about to be flagged for a
  // reload, which replaces the whole texture, so drawing in their other pages must be saved too.
  gl_resolve_pages(p0, p1);
  gl_fbimg_forget_pages(p0, p1);
  for (GlTarget &t : tg)
    if (t.used && spans_meet(t.first_page, t.last_page, p0, p1)) t.needs_reload = 1;
}

void gl_mem_write_rows(u32 bp, u32 bw, u32 psm, int y0, int y1) {
  int first, last;
  gs_page_rows(bp, bw, psm, y0, y1, &first, &last);
  // The whole memory may only mean that the rows run past page 511: the
  // same rows from the base's first page show where they wrap to page 0.
  if (first == 0 && last == (int)GS_PAGES - 1 && bp >= 32 && y1 <= 2047) {
    // Measuring from the base's first page shows the true length. For a 32-bit buffer at page 500
    // with bw 10, rows 0-63 measure as pages 0-19, which become 500-519, so 500-511 and 0-7 are
    // written instead of all 512.
    int f, l;
    gs_page_rows(bp % 32, bw, psm, y0, y1, &f, &l);
    f += (int)(bp / 32);
    l += (int)(bp / 32);
    // The last condition keeps the two parts from overlapping. If the rows reach round to their
    // own start, the whole memory is taken instead.
    if (f <= (int)GS_PAGES - 1 && l > (int)GS_PAGES - 1 && l - (int)GS_PAGES < f) {
      gl_mem_write(f, GS_PAGES - 1);
      gl_mem_write(0, l - (int)GS_PAGES);
      return;
    }
  }
  gl_mem_write(first, last);
}

// Resolving needs the texture, so it comes before the deletion. Any page still naming this slot is
// then released, or it would point at whatever target takes the slot next.
void gl_target_free(int t) {
  GlTarget &c = tg[t];
  gl_drain();
  if (c.dirty) gl_resolve(t);
  if (c.tex) gl_api::DeleteTextures(1, &c.tex);
  gl_state_invalidate();
  total_bytes -= c.bytes;
  for (s16 &o : pg_owner)
    if (o == t) o = -1;
  c = GlTarget{};
}

// 0 restores the normal limit in either argument. Targets that already exist stay until create
// next needs room.
void gl_target_limits_for_tests(u32 bytes, int side) {
  byte_bound = bytes ? bytes : TARGET_BYTES_MAX;
  side_override = side;
  said_side = said_big = said_bound = said_memory = said_incomplete = 0;
}

const GlTarget *gl_targets_for_tests(void) { return tg; }
const s16 *gl_page_owners_for_tests(void) { return pg_owner; }
const u8 *gl_page_dirty_for_tests(void) { return pg_dirty; }

u32 gl_target_evictions(void) { return evictions; }
u32 gl_resolve_count(void) { return resolves; }

// ---- Self-feedback: at scale 2 and above a draw that reads its own target
// samples a snapshot taken before its batch.

namespace {

constexpr int RS_RECTS = 64;
constexpr int RS_TRIS = 256;  // also the mark of an unusable list

// What the primitives of the current batch read and write in their own target. gl_rself_copy with
// `start` opens a batch, gl_rself_join tells whether another primitive can use the same snapshot,
// gl_rself_copy without `start` adds it, and gl_rself_take makes the copy.
struct SelfFeedback {
  int w, h;  // gl_rself's size
  int ct;    // target of the pending snapshot, or -1
  // Union of the areas read, as left, top, right and bottom in GS pixels, with right and bottom
  // exclusive.
  int box[4];
  s16 rect[RS_RECTS][4];
  int nw;
  f32 tri[RS_TRIS][6];
  int nt;
};
SelfFeedback rs = {0, 0, -1, {0, 0, 0, 0}, {}, 0, {}, 0};

// Texel position of vertex i; false when q is not positive.
bool texel_at(const GsCommand *c, int i, f32 *x, f32 *y) {
  const GsDrawState &d = c->state;
  const GsVertex &v = c->v[i];
  if (d.fst) {
    *x = v.u;
    *y = v.v;
    return true;
  }
  const f32 q = v.q == 0.0f ? 1e-30f : v.q;
  *x = v.s / q * (f32)d.tw;
  *y = v.t / q * (f32)d.th;
  return q > 0.0f;
}

// The primitive's triangles (none when it is not a triangle or sprite).
int prim_triangles(const GsCommand *c, f32 out[2][6]) {
  const GsVertex *v = c->v;
  if (c->prim == GS_PRIM_TRIANGLE) {
    const f32 t[6] = {v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y};
    memcpy(out[0], t, sizeof t);
    return 1;
  }
  if (c->prim != GS_PRIM_SPRITE) return 0;
  const f32 x0 = v[0].x, y0 = v[0].y, x1 = v[1].x, y1 = v[1].y;
  // The rectangle is cut along a diagonal: corners (0,0) and (4,2) give (0,0) (4,0) (0,2) and
  // (4,0) (4,2) (0,2).
  const f32 a[6] = {x0, y0, x1, y0, x0, y1}, b[6] = {x1, y0, x1, y1, x0, y1};
  memcpy(out[0], a, sizeof a);
  memcpy(out[1], b, sizeof b);
  return 2;
}

// Separating-axis test of two triangles.
bool separate(const f32 *a, const f32 *b) {
  const f32 *tris[2] = {a, b};
  for (const f32 *t : tris)
    for (int e = 0; e < 3; ++e) {
      const f32 dx = t[(e + 1) % 3 * 2] - t[e * 2], dy = t[(e + 1) % 3 * 2 + 1] - t[e * 2 + 1];
      // An edge of no length has no direction. All the points would project to 0, and the
      // triangles would be taken for separate.
      if (dx == 0 && dy == 0) continue;
      f32 min[2] = {INFINITY, INFINITY}, max[2] = {-INFINITY, -INFINITY};
      for (int k = 0; k < 2; ++k)
        for (int p = 0; p < 3; ++p) {
          const f32 s = -dy * tris[k][p * 2] + dx * tris[k][p * 2 + 1];
          min[k] = fminf(min[k], s);
          max[k] = fmaxf(max[k], s);
        }
      // The small tolerance lets triangles that only share an edge count as separate.
      if (max[0] <= min[1] + 0.001f || max[1] <= min[0] + 0.001f) return true;
    }
  return false;
}

// True when each vertex reads a texel just inside its own pixel: a vertex at (100, 50) may read
// (100.5, 50.5) but not (101, 50.5). An equal q at all vertices keeps the mapping linear between
// them, so the primitive reads just the area it covers.
bool one_to_one(const GsCommand *c) {
  if ((c->prim != GS_PRIM_SPRITE && c->prim != GS_PRIM_TRIANGLE) || c->state.mmag) return false;
  for (int i = 0; i < gs_prim_vertices(c->prim); ++i) {
    if (!c->state.fst && (c->v[i].q <= 0.0f || c->v[i].q != c->v[0].q)) return false;
    f32 x, y;
    texel_at(c, i, &x, &y);
    const f32 dx = x - c->v[i].x, dy = y - c->v[i].y;
    // Written as a negated test so that a NaN is refused too.
    if (!(dx >= 0.05f && dx <= 0.95f && dy >= 0.05f && dy <= 0.95f)) return false;
  }
  return true;
}

// The snapshot texture, at least the target at scale and 1024 x 512 GS pixels.
void rself_fit(int t) {
  const int w = std::max(tg[t].width, 1024) * gl_scale, h = std::max(tg[t].height, 512) * gl_scale;
  if (gl_rself && rs.w >= tg[t].width * gl_scale && rs.h >= tg[t].height * gl_scale) return;
  // TexStorage2D makes storage that cannot be resized, so a larger snapshot needs a new texture.
  if (gl_rself) gl_api::DeleteTextures(1, &gl_rself);
  gl_api::GenTextures(1, &gl_rself);
  gl_api::ActiveTexture(GL_TEXTURE2);
  gl_api::BindTexture(GL_TEXTURE_2D, gl_rself);
  gl_api::TexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl_api::ActiveTexture(GL_TEXTURE0);
  rs.w = w;
  rs.h = h;
}

}  // namespace

// Finds the part of target t that the primitive can read, in GS pixels with the right and bottom
// exclusive. It falls back to the whole target when the range cannot be bounded, and returns 0
// when nothing of the box lies inside the target.
int gl_rself_box(int t, const GsCommand *c, int box[4]) {
  const GsDrawState &d = c->state;
  const int W = tg[t].width, H = tg[t].height;
  f32 mn[2] = {INFINITY, INFINITY}, mx[2] = {-INFINITY, -INFINITY};
  bool whole = false;
  for (int i = 0; i < gs_prim_vertices(c->prim); ++i) {
    f32 p[2];
    if (!texel_at(c, i, &p[0], &p[1])) whole = true;
    for (int a = 0; a < 2; ++a) {
      mn[a] = fminf(mn[a], p[a]);
      mx[a] = fmaxf(mx[a], p[a]);
    }
  }
  const u32 wrap[2] = {d.wms, d.wmt}, size[2] = {d.tw, d.th}, rmin[2] = {d.minu, d.minv}, rmax[2] = {d.maxu, d.maxv};
  const int lim[2] = {W, H};
  for (int a = 0; a < 2 && !whole; ++a) {
    if (wrap[a] == 1) {
      mn[a] = fmaxf(mn[a], 0.0f);
      mx[a] = fminf(mx[a], (f32)size[a] - 1);
    } else if (wrap[a] == 2) {
      mn[a] = fmaxf(mn[a], (f32)rmin[a]);
      mx[a] = fminf(mx[a], (f32)rmax[a]);
    } else {
      // In the other wrap modes coordinates may land anywhere in the texture, so the vertices do
      // not bound the area.
      whole = true;
    }
    if (!(mn[a] <= mx[a]) || ceilf(mx[a]) - floorf(mn[a]) > 4096) whole = true;
  }
  for (int a = 0; a < 2; ++a) {
    // A margin is added on both sides: texels 10.5 to 20.5 give 9 up to, but not including, 23.
    int lo = whole ? 0 : (int)floorf(mn[a]) - 1, hi = whole ? lim[a] : (int)ceilf(mx[a]) + 2;
    box[a] = lo < 0 ? 0 : lo;
    box[a + 2] = hi > lim[a] ? lim[a] : hi;
  }
  return box[0] < box[2] && box[1] < box[3];
}

// Copies no pixels. It only records what this primitive reads and writes, and gl_rself_take makes
// the copy later.
void gl_rself_copy(int t, const GsCommand *c, int start) {
  if (start) {
    gl_drain();
    rs.nw = rs.nt = 0;
    rs.ct = -1;
    rself_fit(t);
  }
  int box[4];
  if (gl_rself_box(t, c, box)) {
    if (rs.ct < 0) {
      rs.ct = t;
      memcpy(rs.box, box, sizeof box);
    } else {
      rs.box[0] = std::min(rs.box[0], box[0]);
      rs.box[1] = std::min(rs.box[1], box[1]);
      rs.box[2] = std::max(rs.box[2], box[2]);
      rs.box[3] = std::max(rs.box[3], box[3]);
    }
  }
  // The rectangle the primitive writes.
  f32 mn[2] = {INFINITY, INFINITY}, mx[2] = {-INFINITY, -INFINITY};
  for (int i = 0; i < gs_prim_vertices(c->prim); ++i) {
    mn[0] = fminf(mn[0], c->v[i].x);
    mn[1] = fminf(mn[1], c->v[i].y);
    mx[0] = fmaxf(mx[0], c->v[i].x);
    mx[1] = fmaxf(mx[1], c->v[i].y);
  }
  const int lim[2] = {tg[t].width, tg[t].height};
  // A rectangle beyond the 64th is not stored. That is harmless, because gl_rself_join refuses
  // everything once the list is full.
  if (rs.nw < RS_RECTS) {
    s16 *r = rs.rect[rs.nw++];
    for (int a = 0; a < 2; ++a) {
      const int lo = mn[a] < 0 ? 0 : std::max((int)floorf(mn[a]) - 1, 0);
      const int hi = mx[a] < (f32)lim[a] ? (int)ceilf(mx[a]) + 2 : lim[a];
      r[a] = (s16)lo;
      r[a + 2] = (s16)std::min(hi, 32767);
    }
  }
  f32 tris[2][6];
  const int n = prim_triangles(c, tris);
  if (n == 0 || rs.nt + n > RS_TRIS) {
    // Marks the triangle list as unusable, so gl_rself_join falls back to comparing rectangles.
    rs.nt = RS_TRIS;
  } else {
    for (int i = 0; i < n; ++i) memcpy(rs.tri[rs.nt++], tris[i], sizeof tris[i]);
  }
}

// Returns 1 when the primitive reads nothing that the batch has written, so the snapshot is still
// right for it. It records nothing, so a primitive that joins must still go through gl_rself_copy.
int gl_rself_join(int t, const GsCommand *c) {
  int box[4];
  if (rs.nw >= RS_RECTS || !gl_rself_box(t, c, box)) return 0;
  // This primitive reads only where it draws, so the exact triangle test can replace the coarser
  // rectangles. The limit leaves room for the two triangles of a sprite.
  if (one_to_one(c) && rs.nt < RS_TRIS - 1) {
    f32 tris[2][6];
    const int n = prim_triangles(c, tris);
    for (int i = 0; i < rs.nt; ++i)
      for (int k = 0; k < n; ++k)
        if (!separate(rs.tri[i], tris[k])) return 0;
    return 1;
  }
  for (int i = 0; i < rs.nw; ++i) {
    const s16 *r = rs.rect[i];
    if (box[0] < r[2] && r[0] < box[2] && box[1] < r[3] && r[1] < box[3]) return 0;
  }
  return 1;
}

void gl_rself_take(void) {
  if (rs.ct < 0) return;
  const GlTarget &t = tg[rs.ct];
  // Cleared before the copy, so a second call does nothing until another box is recorded.
  rs.ct = -1;
  if (!t.used || !gl_rself) return;
  const int s = gl_scale;
  // The area keeps its position in the snapshot. At scale 3 the box (9, 4) to (23, 20) copies 42 x
  // 48 texels at (27, 12).
  gl_api::CopyImageSubData(t.tex, GL_TEXTURE_2D, 0, rs.box[0] * s, rs.box[1] * s, 0, gl_rself, GL_TEXTURE_2D, 0,
                           rs.box[0] * s, rs.box[1] * s, 0, (rs.box[2] - rs.box[0]) * s, (rs.box[3] - rs.box[1]) * s,
                           1);
}

// Forgets the pending batch but keeps the snapshot texture and its size for reuse.
void gl_rself_reset(void) {
  rs.ct = -1;
  rs.nw = rs.nt = 0;
}
