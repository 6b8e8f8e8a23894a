/*
 * Turns GS register writes into drawing commands. gs_write_reg stores each value in front.gs; a
 * vertex register goes on to vertex_kick, which queues vertices until a primitive is complete and
 * hands it to submit_draw. That fills a ring slot with the decoded state, the vertices and the
 * clipped rows, then passes it to the GPU renderer, the workers or a direct call. Palette loads
 * take a similar route through submit_clut. Writes that can alter the decoded state only mark it
 * dirty, and the next draw decodes it once. Ring position and page records are shared through
 * front, so one thread must make all these calls.
 */
#include "platform/gs/gs_regs.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/program.h"
#include "platform/core/stats.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_gpu.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_prim.h"
#include "platform/gs/gs_trx.h"

using namespace pc_gs;


namespace {

// Bit fields of the GS registers.
inline u32 bits(u64 v, int lo, int width) { return (u32)(v >> lo) & ((1u << width) - 1); }

// PRIM and PRMODE attribute bits.
inline u32 attr_iip(u64 p) { return bits(p, 3, 1); }
inline u32 attr_tme(u64 p) { return bits(p, 4, 1); }
inline u32 attr_fge(u64 p) { return bits(p, 5, 1); }
inline u32 attr_abe(u64 p) { return bits(p, 6, 1); }
inline u32 attr_fst(u64 p) { return bits(p, 8, 1); }
inline u32 attr_ctxt(u64 p) { return bits(p, 9, 1); }

inline u32 tex0_psm(u64 t) { return bits(t, 20, 6); }
inline u32 tex0_cbp(u64 t) { return bits(t, 37, 14); }
inline u32 tex0_cld(u64 t) { return bits(t, 61, 3); }
// The bits TEX2 replaces in TEX0: PSM and the palette fields.
constexpr u64 TEX2_MASK = (0x3Full << 20) | (~0ull << 37);

constexpr u32 CSR_FINISH = 1u << 1;

// The CSR lives in the privileged window where the program mapped it; the
// replayer maps none, and its FINISH goes to a word of its own.
std::atomic<u32> csr_unmapped;

// The atomic or sets the bit without a separate read and write, between which another thread's
// change to the register could be lost.
void csr_or(u32 bit) {
  if (pc_window_mapped(GS_CSR, 4))
    std::atomic_ref<u32>(*reinterpret_cast<u32 *>((uintptr_t)GS_CSR)).fetch_or(bit);
  else
    csr_unmapped.fetch_or(bit);
}

int nofade = -1;  // ZORV_PC_DEBUG_NOFADE, read at the first draw
// Whether the previous draw was squeezed for widescreen; submit_draw uses it to give the first
// unsqueezed draw after it a new serial.
bool last_squeezed;

// PRIM when PRMODECONT.AC is 1, else PRMODE.
inline u64 prim_attrs(void) { return (front.gs.r_prmodecont & 1) ? front.gs.r_prim : front.gs.r_prmode; }

// Rebuilds front.gs.cached from the raw registers of the context that the current attributes
// select. The context's registers are copied along, so a command holding this state does not
// depend on later register writes.
void decode_state(void) {
  GsDrawState &d = front.gs.cached;
  u64 a = prim_attrs();
  d.ctxt = attr_ctxt(a);
  d.tme = attr_tme(a);
  d.fge = attr_fge(a);
  d.abe = attr_abe(a);
  d.fst = attr_fst(a);
  d.iip = attr_iip(a);
  memcpy(d.ctx_regs, front.gs.ctx[d.ctxt], sizeof d.ctx_regs);
  d.regs = d.ctx_regs;
  d.texa = front.gs.r_texa;
  d.fogcol = front.gs.r_fogcol;
  d.texclut = front.gs.r_texclut;
  d.colclamp = (u32)front.gs.r_colclamp & 1;
  d.pabe = (u32)front.gs.r_pabe & 1;
  const u64 *c = d.ctx_regs;
  u64 frame = c[GS_FRAME], zbuf = c[GS_ZBUF], test = c[GS_TEST], alpha = c[GS_ALPHA];
  u64 tex0 = c[GS_TEX0], clamp = c[GS_CLAMP], sc = c[GS_SCISSOR];
  // The register counts pages and the rest of the code counts blocks, 32 to a page: a field of 70
  // becomes block 2240. The depth base below is scaled the same way.
  d.fbp = bits(frame, 0, 9) * 32;
  d.fbw = bits(frame, 16, 6);
  d.fpsm = bits(frame, 24, 6);
  d.fbmsk = (u32)(frame >> 32);
  d.zbp = bits(zbuf, 0, 9) * 32;
  // ZBUF holds just the low four bits of the depth format; or-ing in 0x30 gives the full PSMZ
  // code, so 0 becomes 0x30 and 10 becomes 0x3A.
  d.zpsm = bits(zbuf, 24, 4) | 0x30;
  d.zmsk = bits(zbuf, 32, 1);
  d.ate = bits(test, 0, 1);
  d.atst = bits(test, 1, 3);
  d.aref = bits(test, 4, 8);
  d.afail = bits(test, 12, 2);
  d.date = bits(test, 14, 1);
  d.datm = bits(test, 15, 1);
  d.zte = bits(test, 16, 1);
  d.ztst = bits(test, 17, 2);
  d.alpha_a = bits(alpha, 0, 2);
  d.alpha_b = bits(alpha, 2, 2);
  d.alpha_c = bits(alpha, 4, 2);
  d.alpha_d = bits(alpha, 6, 2);
  d.alpha_fix = bits(alpha, 32, 8);
  d.tbp0 = bits(tex0, 0, 14);
  d.tbw = bits(tex0, 14, 6);
  d.tpsm = tex0_psm(tex0);
  // Sizes are stored as powers of two: a field of 8 means 256 texels.
  d.tw = 1u << bits(tex0, 26, 4);
  d.th = 1u << bits(tex0, 30, 4);
  d.tcc = bits(tex0, 34, 1);
  d.tfx = bits(tex0, 35, 2);
  d.csa = bits(tex0, 56, 5);
  d.ta0 = bits(front.gs.r_texa, 0, 8);
  d.aem = bits(front.gs.r_texa, 15, 1);
  d.ta1 = bits(front.gs.r_texa, 32, 8);
  d.wms = bits(clamp, 0, 2);
  d.wmt = bits(clamp, 2, 2);
  d.minu = bits(clamp, 4, 10);
  d.maxu = bits(clamp, 14, 10);
  d.minv = bits(clamp, 24, 10);
  d.maxv = bits(clamp, 34, 10);
  d.mmag = bits(c[GS_TEX1], 5, 1);
  d.twf = (f32)d.tw;
  d.thf = (f32)d.th;
  d.scax0 = (s32)bits(sc, 0, 11);
  d.scax1 = (s32)bits(sc, 16, 11);
  d.scay0 = (s32)bits(sc, 32, 11);
  d.scay1 = (s32)bits(sc, 48, 11);
  // A new serial marks each decode, so a changed serial tells that the state may differ. Clearing
  // the dirty flag lets further draws reuse the cache.
  front.gs.ds_serial++;
  front.gs.ds_dirty = 0;
}

// Both ranges include their last page, so 3..5 and 5..8 overlap.
inline bool overlaps(int f0, int l0, int f1, int l1) { return l1 >= f0 && l0 >= f1; }

// Fills wait_seq (and the self-feedback kind) of a draw in `slot`.
void draw_dependencies(GsCommand *c, u32 slot) {
  const GsDrawState &d = c->state;
  // Commands are numbered one past their slot position, which leaves the number equal to the count
  // of commands consumed once this one is done.
  u32 n = slot + 1, a = 0;
  int f0, f1, z0, z1;
  gs_page_rows(d.fbp, d.fbw, d.fpsm, c->y0, c->y1, &f0, &f1);
  gs_page_rows(d.zbp, d.fbw, d.zpsm, c->y0, c->y1, &z0, &z1);
  bool zwrite = d.zte && !d.zmsk;
  // The texture pages are looked up before the writes are recorded. dep_write stamps the pages
  // with this draw's own number, which seq_live rejects, so the earlier writer of a page both read
  // and written would be lost.
  if (d.tme) {
    int t0, t1;
    gs_tex_pages(&d, c->v, gs_prim_vertices(c->prim), &t0, &t1);
    // Payload 1 means the texture overlaps the depth buffer being written, 0 that it overlaps the
    // frame buffer. Depth is tested first and wins when both overlap.
    if (zwrite && overlaps(t0, t1, z0, z1)) {
      c->kind = GS_CMD_DRAW_FEEDBACK;
      cmd_set_payload64(c, 0, 1);
    } else if (overlaps(t0, t1, f0, f1)) {
      c->kind = GS_CMD_DRAW_FEEDBACK;
      cmd_set_payload64(c, 0, 0);
    }
    // Draws in a row often use one texture, so its page range and newest writer are kept. While
    // the range is unchanged and dep_write has not cleared rd_wmax_ok, no page needs visiting;
    // just the last reader's number moves on.
    if (t0 == front.rd_p0 && t1 == front.rd_p1 && front.rd_wmax_ok) {
      front.rd_last = n;
      if (seq_live(front.rd_wmax, slot)) a = front.rd_wmax;
    } else {
      // The kept range is about to be replaced, so its last reader is now written to the pages it
      // covers. Until then pg_r lags behind and dep_write consults rd_last instead. Pages with a
      // newer reader keep it.
      if ((t0 != front.rd_p0 || t1 != front.rd_p1) && front.rd_p0 >= 0 && front.rd_last) {
        for (int p = front.rd_p0; p <= front.rd_p1; ++p)
          if (front.pg_r[p] == 0 || (s32)(front.pg_r[p] - front.rd_last) < 0) front.pg_r[p] = front.rd_last;
      }
      front.rd_p0 = t0;
      front.rd_p1 = t1;
      front.rd_last = n;
      // Finds the newest live writer of the new range. Numbers are compared by signed difference,
      // which stays right when the 32-bit counter wraps.
      front.rd_wmax = 0;
      for (int p = t0; p <= t1; ++p)
        if (seq_live(front.pg_w[p], slot) && (front.rd_wmax == 0 || (s32)(front.pg_w[p] - front.rd_wmax) > 0))
          front.rd_wmax = front.pg_w[p];
      front.rd_wmax_ok = 1;
      a = front.rd_wmax;
    }
    if (a) pc_stat_flush[1].fetch_add(1, std::memory_order_relaxed);
  }
  // The wait number accumulates: the texture's writer goes in, and the result is the newest of
  // that and the users of the frame and depth pages. A page last written with the same layout key
  // adds no wait for that writer.
  a = dep_write(a, f0, f1, gs_layout_key(d.fbw, d.fbp, d.fpsm), slot);
  if (zwrite) a = dep_write(a, z0, z1, gs_layout_key(d.fbw, d.zbp, d.zpsm), slot);
  c->wait_seq = a;
}

void trace_draw(const GsCommand *c) {
  const GsDrawState &d = c->state;
  const GsVertex &v0 = c->v[0];
  f32 x1 = 0, y1 = 0;
  // A point fills only v[0]; v[1] would still hold an earlier command's vertex, so zeros are
  // logged.
  if (c->prim != GS_PRIM_POINT) {
    x1 = c->v[1].x;
    y1 = c->v[1].y;
  }
  pc_log("draw p%d t%d ctx%d fbp %u fbw %u psm %x msk %08x | z %d/%d zbp %u zmsk %d | tme %d tfx %d abe %d "
         "(%u%u%u%u fix %u) ate %d atst %d aref %d afail %d date %d/%d fba %d tcc %d | v0 (%.1f,%.1f z%.0f) "
         "rgba %.0f %.0f %.0f %.0f | v1 (%.1f,%.1f) | sc %d..%d,%d..%d tex0 %016llx",
         front.gs.cur_path, c->prim, (int)d.ctxt + 1, d.fbp, d.fbw, d.fpsm, d.fbmsk, (int)d.zte, (int)d.ztst, d.zbp,
         (int)d.zmsk, (int)d.tme, (int)d.tfx, (int)d.abe, d.alpha_a, d.alpha_b, d.alpha_c, d.alpha_d, d.alpha_fix,
         (int)d.ate, (int)d.atst, (int)d.aref, (int)d.afail, (int)d.date, (int)d.datm,
         (int)(d.ctx_regs[GS_FBA] & 1), (int)d.tcc, v0.x, v0.y, v0.z, v0.r, v0.g, v0.b, v0.a, x1, y1, d.scax0,
         d.scax1, d.scay0, d.scay1, (unsigned long long)d.ctx_regs[GS_TEX0]);
}

// Runs a filled command: published to the workers, or here without them.
void run_command(GsCommand *c) {
  // The direct path leaves ring_w where it is, so the next command reuses this slot.
  if (front.nworkers > 0)
    cmd_submit();
  else
    gs_execute(c);
}

}  // namespace

// Zeroing covers the vertex queue, GIF paths and widescreen fields too; what must not start at
// zero is set afterwards. The dirty flag is among these, as the cleared cache does not match the
// registers.
void gs_regs_reset(void) {
  memset(&front.gs, 0, sizeof front.gs);
  // Scissor 0..2047 in x and y.
  const u64 scissor = 2047ull << 16 | 2047ull << 48;
  front.gs.ctx[0][GS_SCISSOR] = front.gs.ctx[1][GS_SCISSOR] = scissor;
  front.gs.r_prmodecont = 1;
  front.gs.r_colclamp = 1;
  front.gs.cur_r = front.gs.cur_g = front.gs.cur_b = front.gs.cur_a = 128;
  front.gs.cur_q = 1.0f;
  front.gs.st_q = 1.0f;
  front.gs.ds_dirty = 1;
  nofade = -1;
  last_squeezed = false;
}

void gs_write_reg(u32 reg, u64 value) {
  // The registers handled here are vertex attributes, vertices and transfer data. They are no part
  // of the decoded state, so they return before the dirty flag is set; otherwise every vertex
  // would force a new decode.
  switch (reg) {
    case GS_REG_RGBAQ:
      front.gs.cur_r = bits(value, 0, 8);
      front.gs.cur_g = bits(value, 8, 8);
      front.gs.cur_b = bits(value, 16, 8);
      front.gs.cur_a = bits(value, 24, 8);
      {
        // The bits are copied, not converted: the upper word already is a float.
        u32 q = (u32)(value >> 32);
        memcpy(&front.gs.cur_q, &q, 4);
      }
      return;
    case GS_REG_ST:
      front.gs.cur_s = (u32)value;
      front.gs.cur_t = (u32)(value >> 32);
      return;
    case GS_REG_UV:
      front.gs.cur_u = bits(value, 0, 14);
      front.gs.cur_v = bits(value, 16, 14);
      return;
    // The XYZF forms carry 24 bits of depth and their own fog value; the XYZ forms carry 32 bits
    // of depth and take the fog from the FOG register. The forms ending in 3 queue the vertex
    // without drawing.
    case GS_REG_XYZF2:
    case GS_REG_XYZF3:
      vertex_kick(bits(value, 0, 16), bits(value, 16, 16), bits(value, 32, 24), bits(value, 56, 8),
                  reg == GS_REG_XYZF2);
      return;
    case GS_REG_XYZ2:
    case GS_REG_XYZ3:
      vertex_kick(bits(value, 0, 16), bits(value, 16, 16), (u32)(value >> 32), front.gs.cur_f, reg == GS_REG_XYZ2);
      return;
    case GS_REG_HWREG: trx_data(&value, 8); return;
    default: break;
  }
  front.gs.ds_dirty = 1;
  switch (reg) {
    case GS_REG_PRIM:
      front.gs.r_prim = value & 0x7FF;
      // Vertices left from the old primitive must go. With two queued for a triangle, a switch to
      // lines would raise the count to 3, past the test for 2, and later vertices would run off
      // the queue.
      front.gs.vq_count = 0;
      front.gs.strip_parity = 0;
      break;
    case GS_REG_TEX0_1:
    case GS_REG_TEX0_2:
      front.gs.ctx[reg - GS_REG_TEX0_1][GS_TEX0] = value;
      // The load is queued at the register write, not at the next draw, so it keeps its place
      // among the draws and uploads around it.
      submit_clut(value);
      break;
    case GS_REG_CLAMP_1:
    case GS_REG_CLAMP_2: front.gs.ctx[reg - GS_REG_CLAMP_1][GS_CLAMP] = value; break;
    case GS_REG_FOG: front.gs.cur_f = bits(value, 56, 8); break;
    case GS_REG_TEX1_1:
    case GS_REG_TEX1_2: front.gs.ctx[reg - GS_REG_TEX1_1][GS_TEX1] = value; break;
    case GS_REG_TEX2_1:
    case GS_REG_TEX2_2: {
      // TEX2 changes the format and palette fields only; the texture's address, width, size and
      // function stay. The merged value is passed on, as the written one lacks them.
      u64 &tex0 = front.gs.ctx[reg - GS_REG_TEX2_1][GS_TEX0];
      tex0 = (tex0 & ~TEX2_MASK) | (value & TEX2_MASK);
      submit_clut(tex0);
      break;
    }
    case GS_REG_XYOFFSET_1:
    case GS_REG_XYOFFSET_2: front.gs.ctx[reg - GS_REG_XYOFFSET_1][GS_XYOFFSET] = value; break;
    case GS_REG_PRMODECONT: front.gs.r_prmodecont = value & 1; break;
    // The mask drops the low three bits: the primitive type comes from PRIM even when the
    // attributes come from PRMODE.
    case GS_REG_PRMODE: front.gs.r_prmode = value & 0x7F8; break;
    case GS_REG_TEXCLUT: front.gs.r_texclut = value; break;
    case GS_REG_TEXA: front.gs.r_texa = value; break;
    case GS_REG_FOGCOL: front.gs.r_fogcol = value; break;
    case GS_REG_SCISSOR_1:
    case GS_REG_SCISSOR_2: front.gs.ctx[reg - GS_REG_SCISSOR_1][GS_SCISSOR] = value; break;
    case GS_REG_ALPHA_1:
    case GS_REG_ALPHA_2: front.gs.ctx[reg - GS_REG_ALPHA_1][GS_ALPHA] = value; break;
    case GS_REG_DTHE: front.gs.r_dthe = value; break;
    case GS_REG_COLCLAMP: front.gs.r_colclamp = value & 1; break;
    case GS_REG_TEST_1:
    case GS_REG_TEST_2: front.gs.ctx[reg - GS_REG_TEST_1][GS_TEST] = value; break;
    case GS_REG_PABE: front.gs.r_pabe = value & 1; break;
    case GS_REG_FBA_1:
    case GS_REG_FBA_2: front.gs.ctx[reg - GS_REG_FBA_1][GS_FBA] = value; break;
    case GS_REG_FRAME_1:
    case GS_REG_FRAME_2: {
      int c = (int)(reg - GS_REG_FRAME_1);
      // The window code reads context 1's buffer from its own thread.
      std::atomic_ref<u64>(front.gs.ctx[c][GS_FRAME]).store(value, std::memory_order_relaxed);
      if (gs_trace_draws.load(std::memory_order_relaxed) > 0)
        pc_log("FRAME_%d = fbp %u (path %d)", c + 1, bits(value, 0, 9) * 32, front.gs.cur_path);
      break;
    }
    case GS_REG_ZBUF_1:
    case GS_REG_ZBUF_2: front.gs.ctx[reg - GS_REG_ZBUF_1][GS_ZBUF] = value; break;
    case GS_REG_BITBLTBUF: front.gs.r_bitbltbuf = value; break;
    case GS_REG_TRXPOS: front.gs.r_trxpos = value; break;
    case GS_REG_TRXREG: front.gs.r_trxreg = value; break;
    case GS_REG_TRXDIR:
      front.gs.r_trxdir = value;
      trx_dir_write();
      break;
    case GS_REG_FINISH: csr_or(CSR_FINISH); break;
    case GS_REG_PRIVATE:
      // Values without the tag in the upper word are ignored. The low half is signed, so 0xFFF0 is
      // a shift of -16.
      if ((u32)(value >> 32) == GS_PRIVATE_REG_TAG) front.gs.ws_shift = (s16)(value & 0xFFFF);
      break;
    default: break;  // SCANMSK, MIPTBP1/2, TEXFLUSH, DIMX, SIGNAL, LABEL, ...
  }
}

// Builds a vertex from the current attributes and adds it to the queue. With kick 0 the queue
// advances just the same, but the primitive it completes is not drawn.
void pc_gs::vertex_kick(u32 x, u32 y, u32 z, u32 f, int kick) {
  u32 ctxt = attr_ctxt(prim_attrs());
  u64 off = front.gs.ctx[ctxt][GS_XYOFFSET];
  GsVertex v;
  // Coordinates have four fraction bits. The subtraction is signed so a vertex left of the offset
  // comes out negative: 0x7FF0 less 0x8000 is -16, or -1.0 pixel.
  v.x = (f32)((s32)x - (s32)bits(off, 0, 16)) / 16.0f;
  v.y = (f32)((s32)y - (s32)bits(off, 32, 16)) / 16.0f;
  v.z = (f64)z;
  v.r = (f32)front.gs.cur_r;
  v.g = (f32)front.gs.cur_g;
  v.b = (f32)front.gs.cur_b;
  v.a = (f32)front.gs.cur_a;
  v.fog = (f32)f;
  memcpy(&v.s, &front.gs.cur_s, 4);
  memcpy(&v.t, &front.gs.cur_t, 4);
  v.q = front.gs.cur_q;
  v.u = (f32)front.gs.cur_u / 16.0f;
  v.v = (f32)front.gs.cur_v / 16.0f;
  // A plain load and store avoids a locked add; it is exact only while one thread counts.
  gs_stat_kicks.store(gs_stat_kicks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);

  GsVertex *q = front.gs.vq;
  switch (front.gs.r_prim & 7) {
    case 0:
      if (kick) submit_draw(GS_PRIM_POINT, &v, nullptr, nullptr);
      break;
    case 1:
    case 6:
      q[front.gs.vq_count++] = v;
      if (front.gs.vq_count == 2) {
        if (kick) submit_draw((front.gs.r_prim & 7) == 1 ? GS_PRIM_LINE : GS_PRIM_SPRITE, &q[0], &q[1], nullptr);
        front.gs.vq_count = 0;
      }
      break;
    case 2:
      q[front.gs.vq_count++] = v;
      if (front.gs.vq_count == 2) {
        if (kick) submit_draw(GS_PRIM_LINE, &q[0], &q[1], nullptr);
        // The last point starts the next segment: A, B, C give AB and BC.
        q[0] = q[1];
        front.gs.vq_count = 1;
      }
      break;
    case 3:
      q[front.gs.vq_count++] = v;
      if (front.gs.vq_count == 3) {
        if (kick) submit_draw(GS_PRIM_TRIANGLE, &q[0], &q[1], &q[2]);
        front.gs.vq_count = 0;
      }
      break;
    case 4:
      q[front.gs.vq_count++] = v;
      if (front.gs.vq_count == 3) {
        if (kick) submit_draw(GS_PRIM_TRIANGLE, &q[0], &q[1], &q[2]);
        // A strip keeps its last two vertices: A, B, C, D give ABC and BCD.
        q[0] = q[1];
        q[1] = q[2];
        front.gs.vq_count = 2;
      }
      break;
    case 5:
      q[front.gs.vq_count++] = v;
      if (front.gs.vq_count == 3) {
        if (kick) submit_draw(GS_PRIM_TRIANGLE, &q[0], &q[1], &q[2]);
        // A fan keeps its first vertex and the latest one: A, B, C, D give ABC and ACD.
        q[1] = q[2];
        front.gs.vq_count = 2;
      }
      break;
    default: front.gs.vq_count = 0; break;
  }
}

// Fills the slot at ring_w. Until run_command nothing is published, so the early returns simply
// leave the slot for the next command. v1 and v2 are read only for primitives with that many
// vertices and may otherwise be null.
void pc_gs::submit_draw(int prim, const GsVertex *v0, const GsVertex *v1, const GsVertex *v2) {
  GsCommand *c = cmd_alloc();
  u32 slot = front.ring_w.load(std::memory_order_relaxed);
  int n = gs_prim_vertices(prim);
  if (nofade < 0) nofade = pc_env_flag("ZORV_PC_DEBUG_NOFADE") ? 1 : 0;
  // With the debug flag set, untextured blended sprites of at least 500 by 440 pixels are dropped,
  // before they are counted.
  if (nofade && prim == GS_PRIM_SPRITE) {
    u64 a = prim_attrs();
    if (!attr_tme(a) && attr_abe(a) && fabsf(v1->x - v0->x) >= 500 && fabsf(v1->y - v0->y) >= 440) return;
  }
  gs_stat_prims.store(gs_stat_prims.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  c->kind = GS_CMD_DRAW;
  c->prim = prim;
  c->wait_seq = 0;
  if (front.gs.ds_dirty) decode_state();
  c->state = front.gs.cached;
  // The copied pointer still aims at the registers inside the cache, which the next decode
  // overwrites; it must aim at this command's own copy.
  c->state.regs = c->state.ctx_regs;
  c->v[0] = *v0;
  if (n > 1) c->v[1] = *v1;
  if (n > 2) c->v[2] = *v2;
  if (pc_widescreen) {
    bool squeezed = pc_variant.ws_prim_rules ? ws_squeeze_prim(c, n) : ws_squeeze(c, n);
    // The serial moves when this draw or the one before was squeezed. For plain, squeezed,
    // squeezed, plain, plain it moves at the second, third and fourth draws.
    if (squeezed || last_squeezed) front.gs.ds_serial++;
    last_squeezed = squeezed;
  }
  // fminf, fmaxf, floorf and ceilf are calls on i386; the same results
  // inline (a NaN loses the comparison, huge values take the calls).
  // From the vertices given unless squeezed: the copies just stored into
  // the ring would be read back at once.
  const GsVertex *src[3] = {v0, v1, v2};
  if (pc_widescreen) src[0] = &c->v[0], src[1] = &c->v[1], src[2] = &c->v[2];
  f32 miny = src[0]->y, maxy = src[0]->y;
  for (int i = 1; i < n; ++i) {
    const f32 y = src[i]->y;
    if (y < miny || miny != miny) miny = y;
    if (y > maxy || maxy != maxy) maxy = y;
  }
  const f32 big = 1073741824.0f;
  // Rounds outwards to whole rows: 3.75 to 10.25 becomes 3 to 11. A NaN fails the size test and
  // also takes the library call.
  s32 y0 = fabsf(miny) < big ? gs_floor(miny) : (s32)floorf(miny);
  s32 y1 = fabsf(maxy) < big ? -gs_floor(-maxy) : (s32)ceilf(maxy);
  if (y0 < c->state.scay0) y0 = c->state.scay0;
  if (y1 > c->state.scay1) y1 = c->state.scay1;
  // Nothing is left inside the scissor: rows 480 to 500 against a last row of 447 give 480 > 447.
  // Such a draw has already been counted.
  if (y0 > y1) return;
  c->y0 = y0;
  c->y1 = y1;
  if (gs_trace_draws.load(std::memory_order_relaxed) > 0) {
    gs_trace_draws.fetch_sub(1, std::memory_order_relaxed);
    trace_draw(c);
  }
  if (gs_gl.load(std::memory_order_relaxed)) {
    // The GPU takes the filled command; the slot is not published.
    if (const GsGpuRenderer *g = gs_gpu(); g && g->draw) g->draw(c);
    return;
  }
  // Needs the clipped rows, and must come before publishing, since a worker may start on the
  // command at once.
  draw_dependencies(c, slot);
  run_command(c);
}

// Queues a palette load if TEX0 asks for one and the texture format is an indexed one; otherwise
// it does nothing.
void pc_gs::submit_clut(u64 tex0) {
  if (tex0_cld(tex0) == 0) return;
  switch (tex0_psm(tex0)) {
    case PSMT8:
    case PSMT4:
    case PSMT8H:
    case PSMT4HL:
    case PSMT4HH: break;
    default: return;
  }
  if (gs_gl.load(std::memory_order_relaxed)) {
    gs_gpu()->clut(tex0, front.gs.r_texclut);
    return;
  }
  u32 cbp = tex0_cbp(tex0);
  // Converts the palette's block address to an inclusive page range, with a page to spare. For
  // block 16383 this gives 511 to 513, and the clamp keeps it within the 512 tracked pages.
  int first = (int)(cbp / 32), last = (int)((cbp + 4) / 32 + 1);
  if (last > 511) last = 511;
  u32 slot = front.ring_w.load(std::memory_order_relaxed);
  GsCommand *c = cmd_alloc_all_rows(GS_CMD_CLUT, 0);
  c->tex0 = tex0;
  clut_snapshot(c, slot);
  // Only these two state fields are filled; the others keep whatever the slot's previous command
  // left.
  c->state.texclut = front.gs.r_texclut;
  c->state.regs = c->state.ctx_regs;
  // Returns the newest live writer of the palette's pages and records this load as their reader,
  // so a later write to them waits for it.
  c->wait_seq = dep_read(first, last, slot);
  if (c->wait_seq) pc_stat_flush[2].fetch_add(1, std::memory_order_relaxed);
  run_command(c);
}

// A test that changes registers through this reference must also set ds_dirty, or the next draw
// uses the old decoded state.
GsState &gs_state_for_tests(void) { return front.gs; }
