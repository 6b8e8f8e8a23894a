// Transfers on the GPU: uploads collected on the CPU and written into
// gl_mem by one compute dispatch each, local copies as gather and scatter,
// palette load decisions, and reading GS memory back.
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_clut.h"
#include "platform/gs/hd/hd_mirror.h"

namespace gl_state {
GlPendingTrx gtrx;
}  // namespace gl_state
using gl_state::gtrx;

namespace {

u32 cbp0, cbp1;  // the palette bases CLD 2 to 5 compare with
u32 clut_loads;

inline u32 field(u64 v, int at, int width) { return (u32)((v >> at) & ((1ull << width) - 1)); }

// Pixels an invocation of the upload program writes: one source word for
// PSMT8, PSMT4 and the 16-bit formats, else one pixel.
u32 upload_pixels_per_item(u32 psm) {
  switch (psm) {
    case PSMT8: return 4;
    case PSMT4: return 8;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return 2;
    default: return 1;
  }
}

// The upload program's pixels for the bytes received.
u32 pixels_in(u32 bytes, u32 psm) { return (u32)((u64)bytes * 8 / gs_psm_bpp(psm)); }

}  // namespace

void gl_trx_reset(void) {
  gl_clut_reset();
  gl_fbimg_reset();
  gtrx = GlPendingTrx{};
  cbp0 = cbp1 = 0;
  clut_loads = 0;
}

void gl_trx_begin(const GsTrxCursor *cur, u32 expected, int picture) {
  gl_trx_dispatch();
  if (hd_active()) hd_trx_start(cur, expected);
  gtrx.pending = 1;
  gtrx.picture = picture;
  gtrx.cur = *cur;
  gtrx.received = 0;
  gtrx.expected = expected < GSGL_TRX_MAX ? expected : GSGL_TRX_MAX;
}

void gl_trx_data(const void *bytes, u32 length) {
  if (hd_active()) hd_trx_data(bytes, length);
  if (!gtrx.pending) return;
  u32 room = gtrx.expected - gtrx.received;
  u32 n = length < room ? length : room;
  memcpy(gl_trx_buf + gtrx.received, bytes, n);
  gtrx.received += n;
  if (gtrx.received >= gtrx.expected) gl_trx_dispatch();
}

void gl_trx_dispatch(void) {
  if (!gtrx.pending) return;
  gtrx.pending = 0;
  if (gtrx.received == 0) return;
  gl_trx_upload(gtrx.cur, gtrx.received);
  if (gtrx.picture && gtrx.received >= gtrx.expected) gl_fbimg_hook();
}

void gl_trx_upload(const GsTrxCursor &c, u32 received) {
  u32 n = pixels_in(received, c.dpsm);
  u32 rows = c.rrh ? c.rrh : 1;
  u32 count;
  if (c.rrw) {
    u64 area = (u64)c.rrw * c.rrh;
    count = area < n ? (u32)area : n;
  } else {
    count = c.rrh < n ? c.rrh : n;
  }
  const int y0 = (int)c.dsay, y1 = (int)(c.dsay + rows - 1);
  if (pc_variant.gl_dirty_pages) {
    gl_mem_write_rows(c.dbp, c.dbw, c.dpsm, y0, y1);
  } else {
    int first, last;
    if (c.rrw)
      gs_page_rect(c.dbp, c.dbw, c.dpsm, (int)c.dsax, y0, (int)(c.dsax + c.rrw - 1), y1, &first, &last);
    else
      gs_page_rows(c.dbp, c.dbw, c.dpsm, y0, y1, &first, &last);
    gl_mem_write(first, last);
  }
  // A zero word after the data, so the last partial word uploads whole.
  memset(gl_trx_buf + received, 0, 4);
  u32 words = (received + 3) & ~3u;
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, gl_buf[GSGL_B_SRC]);
  gl_api::BufferSubData(GL_SHADER_STORAGE_BUFFER, 0, words, gl_trx_buf);
  // Bands of rows in stream order, pixels [first, end) each.
  const u32 w = c.rrw ? c.rrw : 1, per = upload_pixels_per_item(c.dpsm);
  for (u32 y = 0; (u64)y * w < count && y < rows;) {
    const u32 n = gl_rows_apart(c.dbw, c.dpsm, c.dsax, c.dsay, w, y, rows);
    const u32 first = y * w;
    const u32 end = (u64)(y + n) * w < count ? (y + n) * w : count;
    const u32 u[11] = {c.dbp, c.dbw, c.dpsm, c.dsax, c.dsay, c.rrw, c.rrh, received, count, first, end};
    gl_run(GSGL_UPLOAD, u, 11, (end + per - 1) / per - first / per);
    y += n;
  }
}

u32 gl_rows_apart(u32 bw, u32 psm, u32 x0, u32 y0, u32 w, u32 y, u32 h) {
  if (y >= h) return 0;
  const u32 pgw = gs_page_width(psm), ph = gs_page_height(psm), per_row = gs_pages_per_row(psm, bw);
  x0 &= 2047;
  // Page columns a row touches: all of them when it wraps at 2,048.
  const u32 span = x0 + w > 2048 ? 2048 / pgw : (x0 + w - 1) / pgw - x0 / pgw + 1;
  // Pages (r, c) and (r', c') of one band sit (r' - r) * per_row + (c' - c)
  // pages apart, which must stay between 1 and 511.
  const u32 page_rows = span > per_row ? 1 : (GS_PAGES - span) / per_row + 1;
  const u32 gy = (y0 + y) & 2047;
  u64 n = ((u64)gy / ph + page_rows) * ph - gy;
  if (n > 2048 - gy) n = 2048 - gy;  // rows after the wrap start again at page row 0
  if (n > h - y) n = h - y;
  return (u32)n;
}

void gl_local_copy(u64 bitbltbuf, u64 trxpos, u64 trxreg) {
  gl_trx_dispatch();
  if (hd_active()) hd_copy(bitbltbuf, trxpos, trxreg);
  gl_drain();
  const u32 w = field(trxreg, 0, 12), h = field(trxreg, 32, 12);
  if (w == 0 || h == 0 || (u64)w * h > GSGL_TMP_WORDS) {
    static int said;
    gl_log_once(&said, "gsgl: a local copy of %ux%u pixels is left out (none, or more than %u)", w, h,
                GSGL_TMP_WORDS);
    return;
  }
  const u32 sbp = field(bitbltbuf, 0, 14), sbw = field(bitbltbuf, 16, 6), spsm = field(bitbltbuf, 24, 6);
  const u32 dbp = field(bitbltbuf, 32, 14), dbw = field(bitbltbuf, 48, 6), dpsm = field(bitbltbuf, 56, 6);
  const u32 ssax = field(trxpos, 0, 11), ssay = field(trxpos, 16, 11);
  const u32 dsax = field(trxpos, 32, 11), dsay = field(trxpos, 48, 11);
  int first, last;
  if (pc_variant.gl_dirty_pages) {
    // Whole rows both sides; the destination's past page 511 wrap to page 0.
    gs_page_rows(sbp, sbw, spsm, (int)ssay, (int)(ssay + h - 1), &first, &last);
    gl_mem_read(first, last);
    gl_mem_write_rows(dbp, dbw, dpsm, (int)dsay, (int)(dsay + h - 1));
  } else {
    gs_page_rect(sbp, sbw, spsm, (int)ssax, (int)ssay, (int)(ssax + w - 1), (int)(ssay + h - 1), &first, &last);
    gl_resolve_pages(first, last);
    gs_page_rect(dbp, dbw, dpsm, (int)dsax, (int)dsay, (int)(dsax + w - 1), (int)(dsay + h - 1), &first, &last);
    gl_mem_write(first, last);
  }
  const u32 src[7] = {sbp, sbw, spsm, ssax, ssay, w, h};
  gl_run(GSGL_GATHER, src, 7, w * h);
  for (u32 y = 0; y < h;) {
    const u32 n = gl_rows_apart(dbw, dpsm, dsax, dsay, w, y, h);
    const u32 dst[9] = {dbp, dbw, dpsm, dsax, dsay, w, h, y * w, (y + n) * w};
    gl_run(GSGL_SCATTER, dst, 9, n * w);
    y += n;
  }
}

int gl_clut_request(u64 tex0, u64 texclut) {
  const u32 cld = field(tex0, 61, 3), cbp = field(tex0, 37, 14);
  bool load = false;
  switch (cld) {
    case 1: load = true; break;
    case 2: load = true; cbp0 = cbp; break;
    case 3: load = true; cbp1 = cbp; break;
    case 4:
      load = cbp != cbp0;
      cbp0 = cbp;
      break;
    case 5:
      load = cbp != cbp1;
      cbp1 = cbp;
      break;
    default: break;
  }
  if (!load) return 0;
  gl_trx_dispatch();
  if (hd_active()) hd_clut_load(tex0, texclut);
  // The pages the palette is read from: its row of a CSM2 buffer, or the
  // blocks of a CSM1 table.
  int first, last;
  if (field(tex0, 55, 1)) {
    const u32 cov = field(texclut, 12, 10);
    gs_page_rows(cbp, field(texclut, 0, 6), field(tex0, 51, 4), (int)cov, (int)cov, &first, &last);
  } else {
    first = (int)(cbp / 32);
    last = (int)((cbp + 4) / 32 + 1);
  }
  gl_read_pages(first, last);
  ++clut_loads;
  return 1;
}

u32 gl_clut_load_count(void) { return clut_loads; }

void gsgl_read_mem(u8 *dest) {
  if (hd_active()) hd_msync();  // the mirror thread may still write into gs_mem
  gl_trx_dispatch();
  gl_drain();
  gl_read_pages(0, GS_PAGES - 1);
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, gl_buf[GSGL_B_MEM]);
  gl_api::GetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, GS_MEM_BYTES, dest);
}

void gsgl_read_rect32(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h, u32 *out) {
  gl_trx_dispatch();
  gl_drain();
  if (w == 0 || h == 0) return;
  int first, last;
  gs_page_rows(bp, bw, psm, (int)y, (int)(y + h - 1), &first, &last);
  gl_read_pages(first, last);
  // gl_out holds 1,048,576 pixels: taller rectangles go in bands of rows.
  const u32 band = GSGL_TMP_WORDS / w ? GSGL_TMP_WORDS / w : 1;
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, gl_buf[GSGL_B_OUT]);
  for (u32 row = 0; row < h; row += band) {
    u32 rows = h - row < band ? h - row : band;
    const u32 u[7] = {bp, bw, psm, x, y + row, w, rows};
    gl_run(GSGL_DECODE, u, 7, w * rows);
    gl_api::GetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, (GLsizeiptr)w * rows * 4, out + (size_t)row * w);
  }
}
