// Draw batches: each primitive from the front end joins the open batch
// while its key is unchanged; closed batches become GL draws only when
// somebody needs their results, runs of equal fixed state in one call.
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_prim.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_lookup.h"

using gl_state::pg_owner;
using gl_state::tg;

GLuint gl_rself;

namespace {

constexpr int MAX_BATCHES = 16384;
constexpr int KEEP_VECTORS = 4;  // the newest vectors a batch may share

struct Batch {
  GlBatchKey key;
  int first, count;
};

// The GL state the draws set, as last set; -2 is unknown.
struct GlStateCache {
  GLuint color_tex, depth_tex;
  int vw, vh;
  int sx, sy, sw, sh;
  int depth_test;
  s64 depth_func;
  int depth_mask;
  int blend;
  s64 eq, src, dst;
  s64 program;
  int apass, points;
  int cm[4];
  s64 hd_tex;  // on the HD replacement's unit
};

// The arrays live on the heap: in the 32-bit program's fixed layout a
// static 40 MiB would reach the console's memory windows.
struct BatchArrays {
  GlVertex v[GSGL_VERTICES];
  Batch b[MAX_BATCHES];
  GlFixedState fix[MAX_BATCHES];
  u8 aten[MAX_BATCHES];
  s32 sv[MAX_BATCHES][GSGL_SLOTS];
  int bsid[MAX_BATCHES];
};

struct BatchState {
  BatchArrays *a;
  GlVertex *v;
  int nv;
  Batch *b;
  int nb;
  // Draw-state analysis, once per ds_serial.
  int sc_valid;
  u32 sc_serial;
  GlBatchKey sc_key;
  u32 sc_ver;
  int sc_fetch, sc_need_z, sc_tp0, sc_tp1;
  // The open batch.
  int open;
  GlBatchKey bk;
  u32 bk_ver;
  int bstart;
  // Submission.
  GlFixedState *fix;
  u8 *aten;
  s32 (*sv)[GSGL_SLOTS];
  int nsv;
  int *bsid;
  GLuint sbuf;
  u32 sbuf_size;
  GlStateCache c;
  int state_valid;
  int nomerge = -1;
  u32 draw_calls, batches, array_draws, hd_batches, barriers;
};
BatchState bs;

// The same counts for the statistics line, read by another thread.
std::atomic<u32> stat_runs{0}, stat_arrays{0}, stat_barriers{0};

// Fetch draws in groups: primitives whose boxes share no tile of 8 x 8 GS
// pixels read no pixel another one writes, so a group is one call behind one
// barrier. A tile belongs to the current group while it holds its stamp.
constexpr int TILE_SH = 3, TILES = 2048 >> TILE_SH;
struct TileStamps {
  u32 stamp[TILES * TILES];
  u32 now;
};
TileStamps *tiles;

inline int tile_of(f32 v) {
  const f32 c = v < 0.0f ? 0.0f : v > 2047.0f ? 2047.0f : v;
  return (int)c >> TILE_SH;
}

// Claims the tiles of the n vertices from v for the current group; false
// (claiming nothing) when one of them is already taken. The box grows by a
// pixel on each side for rounding and for points and lines.
bool claim_tiles(const GlVertex *v, int n) {
  f32 x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = v[i].x < x0 ? v[i].x : x0;
    x1 = v[i].x > x1 ? v[i].x : x1;
    y0 = v[i].y < y0 ? v[i].y : y0;
    y1 = v[i].y > y1 ? v[i].y : y1;
  }
  if (!(x0 == x0 && x1 == x1 && y0 == y0 && y1 == y1)) return false;  // NaN: alone
  const int tx0 = tile_of(x0 - 1.0f), tx1 = tile_of(x1 + 1.0f), ty0 = tile_of(y0 - 1.0f), ty1 = tile_of(y1 + 1.0f);
  for (int y = ty0; y <= ty1; ++y)
    for (int x = tx0; x <= tx1; ++x)
      if (tiles->stamp[y * TILES + x] == tiles->now) return false;
  for (int y = ty0; y <= ty1; ++y)
    for (int x = tx0; x <= tx1; ++x) tiles->stamp[y * TILES + x] = tiles->now;
  return true;
}

void next_group(void) {
  if (++tiles->now == 0) {
    memset(tiles->stamp, 0, sizeof tiles->stamp);
    tiles->now = 1;
  }
}

inline bool palette_psm(u32 psm) {
  return psm == PSMT8 || psm == PSMT4 || psm == PSMT8H || psm == PSMT4HL || psm == PSMT4HH;
}

void analyse(const GsDrawState &d) {
  bs.sc_fetch = gl_state::has_texture_barrier ? (d.date ? 1 : gl_needs_fetch(&d)) : 0;
  bs.sc_need_z = d.zte ? (d.ztst == 1 ? !d.zmsk : 1) : 0;
  if (d.tme) {
    gs_tex_whole_pages(&d, &bs.sc_tp0, &bs.sc_tp1);
  } else {
    bs.sc_tp0 = 1;
    bs.sc_tp1 = 0;
  }
  memset(&bs.sc_key, 0, sizeof bs.sc_key);
  bs.sc_key.ds = d;
  bs.sc_key.ds.regs = nullptr;
  bs.sc_ver++;
  bs.sc_serial = pc_gs::front.gs.ds_serial;
  bs.sc_valid = 1;
}

void gl_vert(f32 x, f32 y, const GsVertex &pos_z, const GsVertex &col, f32 s, f32 t, f32 u, f32 v) {
  GlVertex &o = bs.v[bs.nv++];
  o.x = x;
  o.y = y;
  const f64 z = pos_z.z;
  o.z = z <= 0.0 ? 0u : z >= 4294967295.0 ? 0xFFFFFFFFu : (u32)z;
  o.r = col.r;
  o.g = col.g;
  o.b = col.b;
  o.a = col.a;
  o.fog = col.fog;
  o.s = s;
  o.t = t;
  o.q = col.q;
  o.u = u;
  o.v = v;
  o.sid = 0;
}

void add_vertex(const GsVertex &p) { gl_vert(p.x, p.y, p, p, p.s, p.t, p.u, p.v); }

// Points and lines draw the software rasteriser's pixels: a point on the
// pixel its position falls in, a line as a point a step.
void add_point(const GsVertex &p) {
  s32 x, y;
  gs_point_pixel(&p, &x, &y);
  gl_vert((f32)x, (f32)y, p, p, p.s, p.t, p.u, p.v);
}

void add_line(const GsVertex &p, const GsVertex &q, int iip) {
  const int n = gs_line_count(&p, &q);
  for (int i = 0; i < n; ++i) {
    GsVertex v;
    s32 x, y;
    gs_line_step(&p, &q, iip, i, n, &v, &x, &y);
    gl_vert((f32)x, (f32)y, v, v, v.s, v.t, v.u, v.v);
  }
}

// One axis of a sprite: the two edges with their texture coordinates,
// moved to whole GS pixels at scale 2 and above.
struct SpriteAxis {
  f32 e[2], st[2], uv[2];
};
SpriteAxis sprite_axis(f32 p, f32 q, f32 ps, f32 qs, f32 pu, f32 qu) {
  SpriteAxis a{{p, q}, {ps, qs}, {pu, qu}};
  if (gl_scale < 2) return a;
  for (int i = 0; i < 2; ++i) {
    const f32 m = ceilf(a.e[i]) - 0.5f;
    const f32 w = q == p ? 0.0f : (m - p) / (q - p);
    a.e[i] = m;
    a.st[i] = ps + (qs - ps) * w;
    a.uv[i] = pu + (qu - pu) * w;
  }
  return a;
}

void add_sprite(const GsVertex &p, const GsVertex &q) {
  const SpriteAxis ax = sprite_axis(p.x, q.x, p.s, q.s, p.u, q.u);
  const SpriteAxis ay = sprite_axis(p.y, q.y, p.t, q.t, p.v, q.v);
  if (ax.e[0] == ax.e[1] || ay.e[0] == ay.e[1]) return;
  // Corners (i, j): x of vertex i, y of vertex j; two triangles, no culling.
  static const int order[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto &c : order)
    gl_vert(ax.e[c[0]], ay.e[c[1]], q, q, ax.st[c[0]], ay.st[c[1]], ax.uv[c[0]], ay.uv[c[1]]);
}

// The pages the primitive draws hold GL drawing not yet written back: its
// bounding box inside the scissor, in the colour target and the depth
// target it writes (dt -1: none).
void mark_drawn(const GsCommand *c, int ct, int dt) {
  const int n = gs_prim_vertices(c->prim);
  f32 lo = c->v[0].x, hi = c->v[0].x;
  for (int i = 1; i < n; ++i) {
    lo = fminf(lo, c->v[i].x);
    hi = fmaxf(hi, c->v[i].x);
  }
  const f32 fx0 = floorf(lo), fx1 = ceilf(hi);
  const int x0 = fx0 > (f32)c->state.scax0 ? (int)fx0 : c->state.scax0;
  const int x1 = fx1 < (f32)c->state.scax1 ? (int)fx1 : c->state.scax1;
  gl_mark_dirty(ct, x0, x1, c->y0, c->y1);
  if (dt >= 0) gl_mark_dirty(dt, x0, x1, c->y0, c->y1);
}

// The alpha bit 7 every pixel of the target holds, when a draw sets it.
void track_amsb(const GsCommand *c, int ct) {
  const GsDrawState &d = c->state;
  if (d.fbmsk & 0x80000000u) return;
  GlTarget &t = tg[ct];
  bool whole = false;
  if (c->prim == GS_PRIM_SPRITE && !d.tme && (!d.ate || d.atst == 1 || d.afail == 1)) {
    const GsVertex &p = c->v[0], &q = c->v[1];
    whole = ceilf(fminf(p.x, q.x)) <= 0 && ceilf(fminf(p.y, q.y)) <= 0 && ceilf(fmaxf(p.x, q.x)) >= t.width &&
            ceilf(fmaxf(p.y, q.y)) >= t.height && d.scax0 == 0 && d.scay0 == 0 && d.scax1 >= t.width - 1 &&
            d.scay1 >= t.height - 1;
  }
  if (!whole) {
    t.amsb = -1;
    return;
  }
  t.amsb = ((d.ctx_regs[GS_FBA] & 1) || ((s32)c->v[1].a & 0x80)) ? 1 : 0;
}

void open_batch(int ct, int dt, int zwrite, int sf, const GsCommand *c) {
  gl_target_claim(ct);
  if (dt >= 0) {
    if (zwrite)
      gl_target_claim(dt);
    else
      gl_target_sync(dt);
  }
  if (sf) gl_rself_copy(ct, c, 1);
  bs.open = 1;
  bs.bk = bs.sc_key;
  bs.bk_ver = bs.sc_ver;
  bs.bstart = bs.nv;
}

// Whether the draw's key equals the open batch's.
bool same_key(void) {
  if (bs.bk_ver == bs.sc_ver)
    return memcmp(&bs.bk.mode, &bs.sc_key.mode, GSGL_KEY_EXTRA_BYTES) == 0;
  if (memcmp(&bs.bk, &bs.sc_key, sizeof bs.bk) != 0) return false;
  bs.bk_ver = bs.sc_ver;
  return true;
}

// ---- Submission through the state cache.

void cache_reset(void) {
  GlStateCache &c = bs.c;
  c.color_tex = c.depth_tex = (GLuint)-1;
  c.vw = c.vh = c.sx = c.sy = c.sw = c.sh = -2;
  c.depth_test = c.depth_mask = c.blend = c.apass = c.points = -2;
  c.depth_func = c.eq = c.src = c.dst = c.program = c.hd_tex = -2;
  for (int &m : c.cm) m = -2;
  gl_api::BindFramebuffer(GL_FRAMEBUFFER, gl_state::fbo_draw);
  gl_api::DrawBuffer(GL_COLOR_ATTACHMENT0);
  gl_api::BindVertexArray(gl_state::vao);
  gl_api::BindBufferBase(GL_SHADER_STORAGE_BUFFER, 6, bs.sbuf);
  gl_api::BindBufferBase(GL_SHADER_STORAGE_BUFFER, 7, gl_state::vbo);
  gl_api::Enable(GL_SCISSOR_TEST);
  bs.state_valid = 1;
}

void gl_set_cm(const u8 *m) {
  GlStateCache &c = bs.c;
  if (c.cm[0] == m[0] && c.cm[1] == m[1] && c.cm[2] == m[2] && c.cm[3] == m[3]) return;
  gl_api::ColorMask(m[0], m[1], m[2], m[3]);
  for (int i = 0; i < 4; ++i) c.cm[i] = m[i];
}

void set_depth_mask(int on) {
  if (bs.c.depth_mask == on) return;
  gl_api::DepthMask(on ? GL_TRUE : GL_FALSE);
  bs.c.depth_mask = on;
}

void set_apass(const GlFixedState &f, int apass) {
  if (bs.c.apass == apass) return;
  gl_api::Uniform1i(gl_draw_apass[f.program], apass);
  bs.c.apass = apass;
}

void apply(const GlFixedState &f) {
  GlStateCache &c = bs.c;
  const GlTarget &ct = tg[f.color_target];
  const GLuint dtex = f.depth_target >= 0 ? tg[f.depth_target].tex : 0;
  if (c.color_tex != ct.tex) {
    gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ct.tex, 0);
    c.color_tex = ct.tex;
  }
  if (c.depth_tex != dtex) {
    gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, dtex, 0);
    c.depth_tex = dtex;
  }
  const int vw = ct.width * gl_scale, vh = ct.height * gl_scale;
  if (c.vw != vw || c.vh != vh) {
    gl_api::Viewport(0, 0, vw, vh);
    c.vw = vw;
    c.vh = vh;
  }
  const int sx = f.sx * gl_scale, sy = f.sy * gl_scale, sw = f.sw * gl_scale, sh = f.sh * gl_scale;
  if (c.sx != sx || c.sy != sy || c.sw != sw || c.sh != sh) {
    gl_api::Scissor(sx, sy, sw > 0 ? sw : 0, sh > 0 ? sh : 0);
    c.sx = sx;
    c.sy = sy;
    c.sw = sw;
    c.sh = sh;
  }
  const int dt = f.depth_target >= 0;
  if (c.depth_test != dt) {
    if (dt)
      gl_api::Enable(GL_DEPTH_TEST);
    else
      gl_api::Disable(GL_DEPTH_TEST);
    c.depth_test = dt;
  }
  if (dt && c.depth_func != (s64)f.depth_func) {
    gl_api::DepthFunc(f.depth_func);
    c.depth_func = f.depth_func;
  }
  if (c.blend != (int)f.blend) {
    if (f.blend)
      gl_api::Enable(GL_BLEND);
    else
      gl_api::Disable(GL_BLEND);
    c.blend = (int)f.blend;
  }
  if (f.blend && c.eq != (s64)f.blend_eq) {
    gl_api::BlendEquationSeparate(f.blend_eq, GL_FUNC_ADD);
    c.eq = f.blend_eq;
  }
  if (f.blend && (c.src != (s64)f.blend_src || c.dst != (s64)f.blend_dst)) {
    gl_api::BlendFuncSeparate(f.blend_src, f.blend_dst, GL_ONE, GL_ZERO);
    c.src = f.blend_src;
    c.dst = f.blend_dst;
  }
  if (c.program != (s64)gl_draw_prog[f.program]) {
    gl_api::UseProgram(gl_draw_prog[f.program]);
    c.program = gl_draw_prog[f.program];
    c.apass = c.points = -2;
  }
  const int points = f.mode == 0;
  if (c.points != points) {
    gl_api::Uniform1i(gl_draw_points[f.program], points);
    c.points = points;
  }
  if (f.fetch) {
    gl_api::ActiveTexture(GL_TEXTURE1);
    gl_api::BindTexture(GL_TEXTURE_2D, ct.tex);
  }
  if (f.hd_tex && c.hd_tex != (s64)f.hd_tex) {
    gl_api::ActiveTexture(GL_TEXTURE0 + GSGL_HD_UNIT);
    gl_api::BindTexture(GL_TEXTURE_2D, f.hd_tex);
    gl_api::ActiveTexture(GL_TEXTURE0);  // binds elsewhere must not land on the unit
    c.hd_tex = f.hd_tex;
  }
  if (f.self_feedback && gl_rself) {
    gl_api::ActiveTexture(GL_TEXTURE2);
    gl_api::BindTexture(GL_TEXTURE_2D, gl_rself);
  }
}

const GLenum gl_modes[5] = {GL_POINTS, GL_LINES, GL_LINES, GL_TRIANGLES, GL_TRIANGLES};

void gl_draw_range(u32 mode, int first, int count, int barrier) {
  const GLenum m = gl_modes[mode];
  if (!barrier) {
    gl_api::DrawArrays(m, first, count);
    ++bs.array_draws;
    stat_arrays.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  const int n = mode == 4 ? 3 : mode == 1 ? 2 : 1;
  if (!tiles) tiles = new (std::nothrow) TileStamps();
  for (int k = 0; k + n <= count;) {
    int end = k + n;  // the first primitive always starts a group
    if (tiles) {
      next_group();
      if (claim_tiles(&bs.v[first + k], n))  // else (NaN) it goes alone
        while (end + n <= count && claim_tiles(&bs.v[first + end], n)) end += n;
    }
    gl_api::TextureBarrier();
    gl_api::DrawArrays(m, first + k, end - k);
    ++bs.array_draws;
    ++bs.barriers;
    stat_arrays.fetch_add(1, std::memory_order_relaxed);
    stat_barriers.fetch_add(1, std::memory_order_relaxed);
    k = end;
  }
}

// Whether two batches draw the same positions and depths.
bool same_geometry(const Batch &a, const Batch &b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    const GlVertex &p = bs.v[a.first + i], &q = bs.v[b.first + i];
    if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
  }
  return true;
}

}  // namespace

void gl_state_invalidate(void) { bs.state_valid = 0; }

void gl_state_forget_program(void) { bs.c.program = -2; }

// At the first draw: a process that never draws does not hold them.
bool gl_batch_arrays(void) {
  static int said;
  if (bs.a) return true;
  bs.a = new (std::nothrow) BatchArrays;
  if (!bs.a) {
    gl_log_once(&said, "gsgl: no memory for the draw batches (%u MiB): draws are dropped",
                (unsigned)(sizeof(BatchArrays) >> 20));
    return false;
  }
  bs.v = bs.a->v;
  bs.b = bs.a->b;
  bs.fix = bs.a->fix;
  bs.aten = bs.a->aten;
  bs.sv = bs.a->sv;
  bs.bsid = bs.a->bsid;
  return true;
}

void gl_batches_reset(void) {
  bs.nv = bs.nb = bs.bstart = 0;
  bs.open = 0;
  bs.sc_valid = 0;
  bs.state_valid = 0;
  bs.draw_calls = bs.batches = bs.array_draws = bs.hd_batches = bs.barriers = 0;
  bs.nomerge = -1;  // read again at the next submission
}

u32 gl_draw_call_count(void) { return bs.draw_calls; }
u32 gl_batch_count(void) { return bs.batches; }
u32 gl_array_draw_count(void) { return bs.array_draws; }
u32 gl_barrier_count(void) { return bs.barriers; }

void gsgl_stats_report(void) {
  const u32 runs = stat_runs.exchange(0), arrays = stat_arrays.exchange(0), barriers = stat_barriers.exchange(0);
  if (runs || arrays) pc_log("  gsgl: draw runs %u, glDrawArrays %u, texture barriers %u", runs, arrays, barriers);
}
u32 gl_hd_batch_count(void) { return bs.hd_batches; }
const GlBatchKey *gl_open_key_for_tests(void) { return bs.open ? &bs.bk : nullptr; }

void gsgl_draw(const GsCommand *c) {
  if (!gl_ready.load()) return;
  // Built at the first draw: a process that only moves memory (or reads
  // it out) does not wait for llvmpipe to compile them.
  if (!gl_batch_arrays()) return;
  if (!gl_draw_prog[0]) gl_build_draw_programs();
  const GsDrawState &d = c->state;
  if (d.fbw == 0 || (d.zte && d.ztst == 0)) return;
  if (!bs.sc_valid || pc_gs::front.gs.ds_serial != bs.sc_serial) analyse(d);
  const int n = gs_prim_vertices(c->prim);
  int h = (c->y1 + 64) / 64 * 64;
  if (h > 2048) h = 2048;
  if (h < 64) h = 64;
  const int sf = gl_scale >= 2 && d.tme && d.tbp0 == d.fbp && d.tbw == d.fbw && d.tpsm <= 1 && d.fpsm <= 1;
  // The pages the primitive samples: the state's whole texture, or its own
  // texel box's.
  int tp0 = bs.sc_tp0, tp1 = bs.sc_tp1;
  if (d.tme && pc_variant.tex_page_box) pc_gs::tex_pages(&d, c->v, n, &tp0, &tp1);
  int ct;
  if (sf) {
    ct = gl_target_get(d.fbp, d.fbw, d.fpsm, h, 0);
    if (ct < 0) return;
    for (int p = tp0; p <= tp1; ++p)
      if (pg_owner[p] >= 0 && pg_owner[p] != ct && tg[pg_owner[p]].dirty) gl_resolve(pg_owner[p]);
  } else {
    if (d.tme) gl_read_pages(tp0, tp1);
    ct = gl_target_get(d.fbp, d.fbw, d.fpsm, h, 0);
    if (ct < 0) return;
  }
  int dt = -1;
  if (bs.sc_need_z) {
    gl_state::held = ct;
    dt = gl_target_get(d.zbp, d.fbw, d.zpsm, h, 1);
    gl_state::held = -1;
    if (dt < 0) return;
  }
  GlBatchKey &k = bs.sc_key;
  k.mode = c->prim == GS_PRIM_POINT || c->prim == GS_PRIM_LINE ? 0 : 4;
  k.color_target = ct;
  k.depth_target = dt;

  k.self_feedback = (u32)sf;
  const bool pal = d.tme && palette_psm(d.tpsm);
  k.clut_row = pal ? (u32)gl_clut_row_now() : 0;
  k.clut16 = pal ? (u32)gl_clut16_now() : 0;
  // A replacement picture for the texture, unless it is the draw's own frame.
  k.hd_entry = !sf && d.tme && hd_active() ? hd_lookup(&d, pc_gs::front.gs.ds_serial, k.clut_row) : 0;
  k.blend_fetch = 0;
  if (gl_state::has_texture_barrier && !bs.sc_fetch && d.abe) {
    float amax = 0;
    for (int i = 0; i < n; ++i) amax = c->v[i].a > amax ? c->v[i].a : amax;
    k.blend_fetch = (u32)gl_blend_over(&d, (int)amax, (int)k.clut16);
  }
  const bool fetch = bs.sc_fetch || k.blend_fetch;
  k.amsb_mode = (d.fbmsk & 0x80000000u) && !fetch ? (tg[ct].amsb < 0 ? 2 : (u32)tg[ct].amsb + 1) : 0;
  const int need = c->prim == GS_PRIM_LINE ? gs_line_count(&c->v[0], &c->v[1]) : 6;
  if (bs.nv > (int)GSGL_VERTICES - need || bs.nb > MAX_BATCHES - 2) gl_drain();
  const int zwrite = dt >= 0 && !d.zmsk;
  if (!bs.open) {
    open_batch(ct, dt, zwrite, sf, c);
  } else if (sf) {
    if (bs.bk.self_feedback && bs.bk.color_target == ct && gl_rself_join(ct, c) && same_key()) {
      gl_rself_copy(ct, c, 0);
    } else {
      gl_flush();
      open_batch(ct, dt, zwrite, sf, c);
    }
  } else if (!same_key()) {
    gl_flush();
    open_batch(ct, dt, zwrite, sf, c);
  }
  if (pc_variant.gl_dirty_pages) mark_drawn(c, ct, zwrite ? dt : -1);
  switch (c->prim) {
    case GS_PRIM_SPRITE: add_sprite(c->v[0], c->v[1]); break;
    case GS_PRIM_POINT: add_point(c->v[0]); break;
    case GS_PRIM_LINE: add_line(c->v[0], c->v[1], (int)d.iip); break;
    default:
      for (int i = 0; i < n; ++i) add_vertex(c->v[i]);
      break;
  }
  track_amsb(c, ct);
}

void gl_flush(void) {
  gl_rself_take();
  bs.open = 0;
  if (bs.nv > bs.bstart) {
    Batch &b = bs.b[bs.nb++];
    b.key = bs.bk;
    b.first = bs.bstart;
    b.count = bs.nv - bs.bstart;
    bs.bstart = bs.nv;
  }
}

void gl_drain(void) {
  gl_flush();
  gl_clut_dispatch();
  if (bs.nb) gl_submit();
  gl_clut_submitted();
}

void gl_submit(void) {
  if (bs.nb == 0) {
    bs.nv = bs.bstart = 0;
    return;
  }
  bs.nsv = 0;
  for (int i = 0; i < bs.nb; ++i) {
    const Batch &b = bs.b[i];
    GlFixedState &f = bs.fix[i];
    s32 vec[GSGL_SLOTS];
    gl_fixed_state(b.key, &f, vec);
    if (f.hd_tex) ++bs.hd_batches;
    bs.aten[i] = vec[54] != 0;
    // The depth of repeated geometry is already there: writing it again
    // lets the passes merge.
    if (i > 0 && f.depth_target >= 0 && !f.zwrite1 && !f.pass2) {
      const GlFixedState &p = bs.fix[i - 1];
      if (p.depth_target == f.depth_target && p.depth_func == f.depth_func && p.program == f.program &&
          p.mode == f.mode && p.zwrite1 && !bs.aten[i - 1] && !p.pass2 && !p.fetch && same_geometry(bs.b[i - 1], b))
        f.zwrite1 = 1;
    }
    int id = -1;
    for (int j = bs.nsv - 1; j >= 0 && j >= bs.nsv - KEEP_VECTORS; --j)
      if (memcmp(bs.sv[j], vec, sizeof vec) == 0) {
        id = j;
        break;
      }
    if (id < 0) {
      id = bs.nsv++;
      memcpy(bs.sv[id], vec, sizeof vec);
    }
    bs.bsid[i] = id;
    for (int v = b.first; v < b.first + b.count; ++v) bs.v[v].sid = (u32)id;
  }
  if (!bs.sbuf) {
    bs.sbuf_size = MAX_BATCHES * GSGL_SLOTS * 4;
    gl_api::GenBuffers(1, &bs.sbuf);
    gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, bs.sbuf);
    gl_api::BufferData(GL_SHADER_STORAGE_BUFFER, bs.sbuf_size, nullptr, GL_STREAM_DRAW);
    bs.state_valid = 0;
  }
  if (!bs.state_valid) cache_reset();
  bs.c.hd_tex = -2;  // textures may have come and gone since the last submission
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, bs.sbuf);
  gl_api::BufferSubData(GL_SHADER_STORAGE_BUFFER, 0, (GLsizeiptr)bs.nsv * GSGL_SLOTS * 4, bs.sv[0]);
  gl_api::BindBuffer(GL_ARRAY_BUFFER, gl_state::vbo);
  gl_api::BufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)bs.nv * sizeof(GlVertex), bs.v);
  if (bs.nomerge < 0) bs.nomerge = pc_env_flag("ZORV_PC_GL_NOMERGE") ? 1 : 0;
  for (int i = 0; i < bs.nb;) {
    const GlFixedState &f = bs.fix[i];
    int j = i + 1;
    // One pass only: two passes of a run would reorder one batch's second
    // pass after the next batch's first. Fetch runs are drawn in groups of
    // primitives that do not overlap.
    const bool one_pass = f.pass1 && !f.pass2;
    if (one_pass && !bs.nomerge)
      while (j < bs.nb && memcmp(&bs.fix[j], &f, sizeof f) == 0) ++j;
    const int first = bs.b[i].first, count = bs.b[j - 1].first + bs.b[j - 1].count - first;
    bs.batches += (u32)(j - i);
    i = j;
    if (!f.pass1 && !f.pass2) continue;
    apply(f);
    const bool depth = f.depth_target >= 0;
    if (f.pass1) {
      set_apass(f, 0);
      gl_set_cm(f.cm1);
      if (depth) set_depth_mask((int)f.zwrite1);
      gl_draw_range(f.mode, first, count, (int)f.fetch);
    }
    if (f.pass2) {
      set_apass(f, 2);
      gl_set_cm(f.cm2);
      if (depth) set_depth_mask((int)f.zwrite2);
      gl_draw_range(f.mode, first, count, (int)f.fetch);
    }
    if (f.fetch) {
      gl_api::ActiveTexture(GL_TEXTURE1);
      gl_api::BindTexture(GL_TEXTURE_2D, 0);
    }
    ++bs.draw_calls;
    stat_runs.fetch_add(1, std::memory_order_relaxed);
  }
  bs.nb = bs.nv = bs.bstart = 0;
  hd_lookup_submitted();
}
