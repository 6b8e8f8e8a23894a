// GS memory on the GPU: uploads, local copies and read-outs through the
// OpenGL renderer give what the software path gives, byte for byte; the
// compute dispatch sizes (a counting program in the palette program's
// slot for a while) and the picture squeeze. One GL set-up: one
// test.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_trx.h"
#include "support/gif_packet.h"
#include "support/gs_scene.h"
#include "support/gl_rig.h"
#include "support/sanitize.h"

namespace {

constexpr u32 R_HWREG = 0x54;

const u32 all_formats[] = {PSMCT32, PSMCT24, PSMCT16, PSMCT16S, PSMT8, PSMT4,  PSMT8H,
                           PSMT4HL, PSMT4HH, PSMZ32,  PSMZ24,   PSMZ16, PSMZ16S};

// A host-to-local transfer of `send` random bytes (all of the rectangle's
// when 0), as IMAGE data or as HWREG writes of 8 bytes.
struct Upload {
  u32 bp, bw, psm, x, y, w, h;
  u32 send = 0;
  bool hwreg = false;
};

void add_upload(zt::GifPacket &p, const Upload &u, std::mt19937 &rng) {
  u64 bytes = ((u64)u.w * u.h * gs_psm_bpp(u.psm) + 7) / 8;
  std::vector<u8> data(u.send ? u.send : bytes);
  for (u8 &b : data) b = (u8)rng();
  if (!u.hwreg) {
    zt::add_upload(p, u.bp, u.bw, u.psm, u.x, u.y, u.w, u.h, data);
    return;
  }
  zt::GsWrites w;
  w(zt::R_BITBLTBUF, (u64)u.bp << 32 | (u64)u.bw << 48 | (u64)u.psm << 56)(zt::R_TRXPOS, (u64)u.x << 32 | (u64)u.y << 48)(
      zt::R_TRXREG, (u64)u.w | (u64)u.h << 32)(zt::R_TRXDIR, 0);
  for (size_t i = 0; i < data.size(); i += 8) {
    u64 v = 0;
    memcpy(&v, &data[i], data.size() - i < 8 ? data.size() - i : 8);
    w(R_HWREG, v);
  }
  zt::add_writes(p, w);
}

struct Copy {
  u32 sbp, sbw, spsm, sx, sy, dbp, dbw, dpsm, dx, dy, w, h;
};

// The whole stream: random memory, uploads in every format, the awkward
// ones, then local copies.
zt::GifPacket transfer_stream() {
  std::mt19937 rng(45);
  zt::GifPacket p;
  add_upload(p, {0, 16, PSMCT32, 0, 0, 1024, 1024}, rng);  // every page, in IMAGE packets of 512 KiB
  add_upload(p, {0, 63, PSMCT32, 0, 0, 640, 288}, rng);    // 567 pages: the last ones meet the first again
  u32 bp = 0;
  for (u32 psm : all_formats) {
    add_upload(p, {bp, 3, psm, 5, 3, 37, 13}, rng);               // odd sizes
    add_upload(p, {bp + 1000, 2, psm, 2030, 2040, 29, 17}, rng);  // across 2,048 in x and y
    bp += 500;
  }
  add_upload(p, {9000, 1, PSMCT24, 1, 1, 3, 1, 8, true}, rng);  // 8 of 9 bytes: its last pixel is not written
  add_upload(p, {9100, 1, PSMT4, 0, 0, 8, 2, 8, true}, rng);    // 16 nibbles, low nibble first
  add_upload(p, {9200, 1, PSMCT16, 0, 0, 64, 64, 2000}, rng);   // cut by the next TRXDIR
  add_upload(p, {9300, 4, PSMT4, 100, 7, 3000, 2}, rng);        // wider than 2,048: the later pixel stays
  add_upload(p, {9500, 2, PSMCT32, 0, 3, 2100, 3}, rng);
  add_upload(p, {9700, 1, PSMT8, 4, 10, 3, 2100}, rng);         // taller than 2,048
  add_upload(p, {9900, 2, PSMZ24, 0, 0, 5, 5}, rng);
  // Wider than their buffers: a row's right pages are a later row's left ones.
  add_upload(p, {13000, 1, PSMCT32, 0, 0, 128, 64}, rng);
  add_upload(p, {14000, 2, PSMT8, 0, 0, 256, 128}, rng);
  add_upload(p, {15000, 1, PSMCT16, 0, 0, 128, 128}, rng);
  const Copy copies[] = {
      {0, 16, PSMCT32, 10, 20, 0, 16, PSMCT32, 13, 25, 100, 50},      // overlapping, same buffer
      {3000, 4, PSMT8, 7, 9, 5000, 2, PSMT8, 1, 2, 50, 40},
      {3500, 2, PSMT4, 2040, 5, 6000, 3, PSMT4, 10, 2045, 33, 17},    // wrapping on both sides
      {1000, 3, PSMCT16, 0, 0, 7000, 5, PSMCT16S, 3, 3, 64, 20},
      {2000, 4, PSMCT24, 0, 0, 7500, 4, PSMCT32, 0, 0, 40, 40},
      {4000, 2, PSMZ16, 1, 1, 8000, 2, PSMCT16, 0, 0, 30, 30},
      {4200, 2, PSMT8H, 0, 0, 8200, 2, PSMT4HH, 0, 0, 31, 9},
      {4400, 2, PSMZ32, 3, 0, 8400, 2, PSMZ24, 0, 3, 17, 23},
      {0, 16, PSMCT32, 0, 0, 10000, 4, PSMCT32, 0, 0, 2100, 2},      // wider than 2,048
      {0, 16, PSMCT32, 0, 0, 12000, 16, PSMCT32, 0, 0, 2048, 1024},  // more than 1,048,576 pixels: nothing
      {0, 16, PSMCT32, 0, 0, 12000, 16, PSMCT32, 0, 0, 0, 30},       // no columns: nothing
      {0, 16, PSMCT32, 0, 0, 16000, 1, PSMCT32, 0, 0, 128, 64},      // wider than its destination buffer
  };
  for (const Copy &c : copies)
    zt::add_copy(p, c.sbp, c.sbw, c.spsm, c.sx, c.sy, c.dbp, c.dbw, c.dpsm, c.dx, c.dy, c.w, c.h);
  add_upload(p, {11000, 1, PSMT4HL, 0, 0, 8, 4, 8, true}, rng);  // half of it, still pending: the read-back writes it
  return p;
}

size_t first_difference(const std::vector<u8> &a, const u8 *b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return i;
  return a.size();
}

// A pixel's place in memory in its format's own units (nibbles, bytes,
// halves or words), so that two pixels meet exactly when the places match.
u32 place(u32 psm, u32 bw, u32 x, u32 y) {
  switch (psm) {
    case PSMT4: return gs_addr4(0, bw, x, y);
    case PSMT8: return gs_addr8(0, bw, x, y);
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return gs_addr16(psm, 0, bw, x, y);
    default: return gs_addr32(0, bw, x, y, psm == PSMZ32 || psm == PSMZ24);
  }
}

TEST(GlGpuMemory, TransferBandsNeverWriteOnePlaceTwice) {
  struct Case {
    u32 psm, bw, x, y, w, h;
    std::vector<u32> bands;  // rows of each dispatch, in order
  };
  const Case cases[] = {
      {PSMCT32, 10, 0, 0, 640, 448, {448}},                 // a frame: one dispatch
      {PSMCT32, 16, 0, 0, 1024, 1024, {1024}},              // every page once
      {PSMCT32, 16, 0, 0, 1024, 1100, {1024, 76}},          // rows 1,024 on meet rows 0 on
      {PSMCT32, 63, 0, 0, 640, 288, {256, 32}},             // 567 pages
      {PSMCT32, 1, 0, 0, 128, 64, {32, 32}},                // wider than the buffer
      {PSMCT32, 1, 0, 5, 128, 64, {27, 32, 5}},             // ... from the middle of a page row
      {PSMT8, 2, 0, 0, 256, 128, {64, 64}},
      {PSMT4, 4, 100, 7, 3000, 2, {2}},                     // one row meets itself only past 2,048
      {PSMCT16, 1, 0, 0, 128, 128, {64, 64}},
      {PSMZ16S, 8, 0, 0, 512, 512, {512}},
      {PSMT8, 1, 4, 10, 3, 2100, {2038, 62}},               // starts again at row 0 after 2,048
      {PSMCT32, 2, 2030, 2040, 29, 17, {8, 9}},             // wraps in x and y
      {PSMCT32, 4, 0, 0, 1, 5000, {2048, 2048, 904}},       // a column of pages
  };
  for (const Case &c : cases) {
    std::vector<u32> got;
    for (u32 y = 0; y < c.h;) {
      const u32 n = gl_rows_apart(c.bw, c.psm, c.x, c.y, c.w, y, c.h);
      ASSERT_GT(n, 0u);
      got.push_back(n);
      // Within one band no place is written twice (but where the
      // rectangle itself wraps at 2,048 columns, which the programs skip).
      std::vector<u8> seen(GS_MEM_BYTES * 2, 0);
      for (u32 r = y; r < y + n; ++r)
        for (u32 i = 0; i < c.w && i < 2048; ++i) {
          const u32 at = place(c.psm, c.bw, (c.x + i) & 2047, (c.y + r) & 2047);
          ASSERT_FALSE(seen[at]) << "psm " << std::hex << c.psm << std::dec << " " << c.w << "x" << c.h << " row " << r
                                 << " column " << i << " meets an earlier pixel of its band";
          seen[at] = 1;
        }
      y += n;
    }
    EXPECT_EQ(got, c.bands) << "psm " << std::hex << c.psm << std::dec << " bw " << c.bw << " " << c.w << "x" << c.h;
  }
  EXPECT_EQ(gl_rows_apart(16, PSMCT32, 0, 0, 64, 3, 3), 0u) << "no rows left";
}

TEST(GlGpuMemory, TransfersReadOutsAndDispatches) {
  ZT_SKIP_UNDER_SANITIZERS("Mesa's llvmpipe, with the sanitizer's shadow and redzones, runs out of the address "
                           "space of a 32-bit process");
  ASSERT_TRUE(zt::gl_rig_up()) << "no OpenGL 4.3 context on SDL's offscreen driver";
  const zt::GifPacket stream = transfer_stream();

  // The software path on this thread.
  zt::gl_rig_reset();
  gif_transfer_now(3, stream.data(), stream.size());
  const std::vector<u8> soft(gs_mem, gs_mem + GS_MEM_BYTES);

  // The same stream through the GPU: the CPU copy stays untouched.
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  gif_transfer_now(3, stream.data(), stream.size());
  const std::vector<u8> zero(GS_MEM_BYTES, 0);
  EXPECT_EQ(first_difference(zero, gs_mem), zero.size()) << "the CPU wrote GS memory in GL mode";
  const std::vector<u8> gpu = zt::gl_rig_mem();
  size_t at = first_difference(soft, gpu.data());
  EXPECT_EQ(at, soft.size()) << "first difference at byte " << at << " (word " << at / 4 << ")";

  // Read-outs of every format against the CPU's reader of the same memory.
  memcpy(gs_mem, soft.data(), GS_MEM_BYTES);
  struct Rect {
    u32 psm, bp, bw, x, y, w, h;
  };
  std::vector<Rect> rects = {{PSMCT32, 0, 10, 0, 0, 640, 448},
                             {PSMCT32, 0, 16, 0, 0, 1024, 1100}};  // taller than the decode buffer holds at once
  for (u32 psm : all_formats) {
    rects.push_back({psm, 500, 3, 5, 3, 37, 13});
    rects.push_back({psm, 1500, 2, 2000, 2030, 60, 40});
    rects.push_back({psm, 64, 4, 0, 0, 256, 112});
  }
  std::vector<u32> want(1024 * 1100), got(1024 * 1100);
  for (const Rect &r : rects) {
    std::fill(got.begin(), got.end(), 0);
    gs_read_rect32(r.bp, r.bw, r.psm, r.x, r.y, r.w, r.h, want.data());
    gsgl_read_rect32(r.bp, r.bw, r.psm, r.x, r.y, r.w, r.h, got.data());
    size_t n = (size_t)r.w * r.h, i = 0;
    while (i < n && want[i] == got[i]) ++i;
    EXPECT_EQ(i, n) << "psm " << std::hex << r.psm << std::dec << " " << r.w << "x" << r.h << ": pixel " << i % r.w
                    << "," << i / r.w << " is " << std::hex << got[i] << ", not " << want[i];
  }

  // Dispatch sizes: 64 items a group, rows of up to 65,535 groups.
  struct Groups {
    u32 n, gx, gy;
  };
  const Groups groups[] = {{0, 0, 0}, {1, 1, 1}, {64, 1, 1}, {65, 2, 1}, {64 * 65535, 65535, 1},
                           {64 * 65535 + 1, 65535, 2}, {64u * 65535 * 3, 65535, 3}};
  for (const Groups &g : groups) {
    u32 gx = 9, gy = 9;
    gl_groups(g.n, &gx, &gy);
    EXPECT_EQ(gx, g.gx) << g.n;
    EXPECT_EQ(gy, g.gy) << g.n;
  }
  // A real dispatch past one row of groups: every one of 64 x 65,535 + 1
  // items runs once, the last in the second row; n = 0 dispatches nothing.
  const char *counter[] = {"#version 430\n", gl_glsl_compute, R"(
void main() {
  uint i = gid();
  if (i >= u[0]) return;
  atomicAdd(tmp[0], 1u);
  if (i == u[0] - 1u) tmp[1] = 1u;
}
)"};
  const GLuint clut_prog = gl_prog[GSGL_CLUT];
  const GLint clut_u = gl_uloc[GSGL_CLUT];
  gl_prog[GSGL_CLUT] = gl_link(gl_shader(GL_COMPUTE_SHADER, 3, counter, "counter"), 0, "counter");
  gl_uloc[GSGL_CLUT] = gl_api::GetUniformLocation(gl_prog[GSGL_CLUT], "u");
  const u32 zero2[2] = {0, 0};
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, gl_buf[GSGL_B_TMP]);
  gl_api::BufferSubData(GL_SHADER_STORAGE_BUFFER, 0, 8, zero2);
  const u32 n = 64 * 65535 + 1;
  u32 before = gl_dispatch_count();
  gl_run(GSGL_CLUT, &n, 1, 0);
  EXPECT_EQ(gl_dispatch_count(), before) << "n = 0 dispatched";
  gl_run(GSGL_CLUT, &n, 1, n);
  EXPECT_EQ(gl_dispatch_count(), before + 1);
  u32 gx = 0, gy = 0;
  gl_last_groups(&gx, &gy);
  EXPECT_EQ(gx, 65535u);
  EXPECT_EQ(gy, 2u);
  u32 ran[2] = {0, 0};
  gl_api::GetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, 8, ran);
  EXPECT_EQ(ran[0], n) << "items run";
  EXPECT_EQ(ran[1], 1u) << "the last item ran";
  gl_prog[GSGL_CLUT] = clut_prog;
  gl_uloc[GSGL_CLUT] = clut_u;

  // Squeeze: a row of 640 columns to three quarters of its width about the
  // centre, the sides transparent black.
  zt::gl_rig_reset();
  std::vector<u32> row(640 * 2);
  for (u32 i = 0; i < row.size(); ++i) row[i] = 0x01010101u * ((i % 640) & 0x7F) | 0x80000000u;
  for (u32 y = 0; y < 2; ++y)
    for (u32 x = 0; x < 640; ++x) gs_pixel_write(PSMCT32, 0, 10, x, y, row[y * 640 + x]);
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, gl_buf[GSGL_B_MEM]);
  gl_api::BufferSubData(GL_SHADER_STORAGE_BUFFER, 0, GS_MEM_BYTES, gs_mem);
  std::vector<float> sx(640);
  for (u32 i = 0; i < 640; ++i) sx[i] = ((float)i + 0.5f - 640 * 0.5f) / 0.75f + 640 * 0.5f - 0.5f;
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, gl_buf[GSGL_B_SRC]);
  gl_api::BufferSubData(GL_SHADER_STORAGE_BUFFER, 0, 640 * 4, sx.data());
  const u32 su[7] = {0, 10, PSMCT32, 0, 0, 640, 2};
  gl_run(GSGL_GATHER, su, 7, 640 * 2);
  gl_run(GSGL_SQUEEZE, su, 7, 640 * 2);
  const std::vector<u8> sq = zt::gl_rig_mem();
  auto at_px = [&](u32 x, u32 y) {
    u32 v;
    memcpy(&v, &sq[gs_addr32(0, 10, x, y, false) * 4], 4);
    return v;
  };
  for (u32 x : {0u, 40u, 79u, 560u, 600u, 639u}) EXPECT_EQ(at_px(x, 1), 0u) << x;
  // Column 320 comes from source column 320.17.
  EXPECT_EQ(at_px(320, 0), row[320]) << "centre column";
  EXPECT_NE(at_px(80, 1), 0u);
  EXPECT_NE(at_px(559, 1), 0u);
}

}  // namespace
