// The GS pixel pipeline on the GPU against the software rasteriser: every
// blend row, alpha test and fail action, texture function and format,
// palette loads, fog, FBA, FBMSK, DATE, PABE, colour clamp, CT16 frames and
// Z, each case a small flat or FST-nearest sprite over a known background,
// so the two frames must be equal byte for byte; a mixed scene with an
// upload that wraps past the last page through both programs' renderers.
// Cases are grouped in a few streams: llvmpipe builds code for every new
// fixed-function state.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_trx.h"
#include "support/frame_compare.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"
#include "support/second_program.h"

namespace {

// The renderer's targets, which the checks read.
const GlTarget *const tg = gl_targets_for_tests();

using zt::GsWrites;

constexpr u32 R_XYZF2 = 0x04, R_FBA_1 = 0x4A, R_COLCLAMP = 0x46, R_PABE = 0x49;

// The frame: 256 x 256 CT32 at page 0; Z at page 100 (256 x 256 too);
// textures from block 0x2000 on.
constexpr u32 FW = 256, FH = 256, ZBP = 100 * 32;

inline u64 xyzf2_reg(f32 x, f32 y, u32 z, u32 f) {
  return (u64)((u32)(x * 16) & 0xFFFF) | (u64)((u32)(y * 16) & 0xFFFF) << 16 | (u64)(z & 0xFFFFFF) << 32 |
         (u64)f << 56;
}

// A background of multiples of 8 with alpha alternating 0x60 / 0xE0 by
// pixel, so that halves and quarters of it are whole and DATE sees both.
std::vector<u8> background(u32 w, u32 h) {
  std::vector<u8> b(w * h * 4);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      u8 *p = &b[(y * w + x) * 4];
      p[0] = (u8)((x * 8) & 0xF8);
      p[1] = (u8)((y * 8) & 0xF8);
      p[2] = (u8)(((x + y) * 8) & 0xF8);
      p[3] = ((x ^ y) & 1) ? 0xE0 : 0x60;
    }
  return b;
}

// A 16 x 16 CT32 texture at block `tbp`: alpha counts 0..255 row by row.
std::vector<u8> texture32(u32 seed) {
  std::vector<u8> t(16 * 16 * 4);
  std::mt19937 rng(seed);
  for (u32 i = 0; i < 256; ++i) {
    t[i * 4 + 0] = (u8)rng();
    t[i * 4 + 1] = (u8)rng();
    t[i * 4 + 2] = (u8)rng();
    t[i * 4 + 3] = (u8)i;
  }
  return t;
}

zt::GifPacket start_stream() {
  zt::GifPacket p;
  zt::add_upload(p, 0, FW / 64, PSMCT32, 0, 0, FW, FH, background(FW, FH));
  zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, FW / 64, PSMCT32))(
                        zt::R_SCISSOR_1, zt::scissor_reg(0, FW - 1, 0, FH - 1))(zt::R_TEST_1, zt::test_reg(-1))(
                        zt::R_ALPHA_1, 0)(R_FBA_1, 0)(R_COLCLAMP, 1)(R_PABE, 0)(zt::R_TEX1_1, 0)(zt::R_CLAMP_1, 0));
  return p;
}

// A flat sprite from (x, y), w x h, colour c, FST texel (u, v) at its corner
// mapping one texel a pixel.
void sprite(zt::GifPacket &p, f32 x, f32 y, f32 w, f32 h, u32 r, u32 g, u32 b, u32 a, f32 u = 0, f32 v = 0,
            u32 z = 0, u32 fog = 0) {
  GsWrites s;
  s(zt::R_RGBAQ, zt::rgbaq_reg(r, g, b, a))(zt::R_UV, zt::uv_reg(u + 0.5f, v + 0.5f))(R_XYZF2, xyzf2_reg(x, y, z, fog));
  s(zt::R_UV, zt::uv_reg(u + w + 0.5f, v + h + 0.5f))(R_XYZF2, xyzf2_reg(x + w, y + h, z, fog));
  zt::add_writes(p, s);
}

struct Frames {
  std::vector<u32> soft, gpu;
};

Frames play(const zt::GifPacket &p, u32 bp = 0, u32 bw = FW / 64, u32 psm = PSMCT32, u32 w = FW, u32 h = FH) {
  zt::GlRigRun r = zt::gl_rig_both(p.data(), p.size());
  return {zt::frame_pixels(r.soft, bp, bw, psm, 0, 0, w, h), zt::frame_pixels(r.gpu, bp, bw, psm, 0, 0, w, h)};
}

void expect_equal(const Frames &f, const char *what, u32 w = FW, u32 h = FH) {
  zt::FrameDiff d = zt::frame_compare(f.soft, f.gpu, w, h, 0);
  EXPECT_EQ(d.off, 0u) << what << ": " << zt::frame_report(d);
}

class GlPipeline : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("ZORV_PC_GL_SCALE", "1", 1);
    ASSERT_TRUE(zt::gl_rig_up()) << "no OpenGL 4.3 context on SDL's offscreen driver";
    if (gl_scale != 1) GTEST_SKIP() << "one GL set-up a process: run this test alone";
  }
};

// Every (A, B, D) with C = As, Ad and FIX: 81 sprites, one a state.
TEST_F(GlPipeline, EveryBlendRow) {
  zt::GifPacket p = start_stream();
  zt::add_writes(p, GsWrites()(zt::R_PRIM, zt::prim_reg(6, false, false, false, true, true)));
  int i = 0;
  for (u32 c = 0; c < 3; ++c)
    for (u32 a = 0; a < 3; ++a)
      for (u32 b = 0; b < 3; ++b)
        for (u32 d = 0; d < 3; ++d, ++i) {
          zt::add_writes(p, GsWrites()(zt::R_ALPHA_1, zt::alpha_reg(a, b, c, d, 0x20)));
          sprite(p, (f32)(i % 16 * 16), (f32)(i / 16 * 16), 12, 12, 0x78, 0x30, 0x58, 0x40);
        }
  // Cs x 2 over 255 and under 0 with COLCLAMP off wraps (fetch path).
  zt::add_writes(p, GsWrites()(R_COLCLAMP, 0)(zt::R_ALPHA_1, zt::alpha_reg(0, 2, 2, 0, 0xFF)));
  sprite(p, 0, 200, 40, 20, 0xF0, 0x10, 0x80, 0x40);
  zt::add_writes(p, GsWrites()(zt::R_ALPHA_1, zt::alpha_reg(2, 0, 2, 1, 0x80)));
  sprite(p, 48, 200, 40, 20, 0xF0, 0x10, 0x80, 0x40);
  // PABE: pixels of alpha below 0x80 are not blended (alpha from a texture).
  zt::add_upload(p, 0x2000, 1, PSMCT32, 0, 0, 16, 16, texture32(3));
  zt::Tex0 t;
  t.tbp = 0x2000, t.tbw = 1, t.psm = PSMCT32, t.tw = 4, t.th = 4, t.tcc = 1, t.tfx = 1;
  zt::add_writes(p, GsWrites()(R_COLCLAMP, 1)(R_PABE, 1)(zt::R_TEX0_1, t.value())(
                        zt::R_ALPHA_1, zt::alpha_reg(0, 1, 2, 1, 0x40))(
                        zt::R_PRIM, zt::prim_reg(6, false, true, false, true, true)));
  sprite(p, 100, 200, 16, 16, 0x80, 0x80, 0x80, 0x80);
  expect_equal(play(p), "blend rows");
}

// Alpha test x fail action on texel alphas 0..255 against 0x80, with Z24
// written: frame and Z. Two fail actions a process.
void alpha_tests(u32 afail0, u32 afail1) {
  zt::GifPacket p = start_stream();
  zt::add_upload(p, 0x2000, 1, PSMCT32, 0, 0, 16, 16, texture32(7));
  zt::Tex0 t;
  t.tbp = 0x2000, t.tbw = 1, t.psm = PSMCT32, t.tw = 4, t.th = 4, t.tcc = 1, t.tfx = 1;
  zt::add_writes(p, GsWrites()(zt::R_ZBUF_1, zt::zbuf_reg(ZBP / 32, PSMZ24))(zt::R_TEX0_1, t.value())(
                        zt::R_PRIM, zt::prim_reg(6, false, true, false, false, true)));
  for (u32 atst = 0; atst < 8; ++atst)
    for (u32 afail = afail0; afail <= afail1; ++afail) {
      const u32 i = atst * 4 + afail;
      zt::add_writes(p, GsWrites()(zt::R_TEST_1, zt::test_reg(1, 1, atst, 0x80, afail)));
      sprite(p, (f32)(i % 8 * 20), (f32)(i / 8 * 20), 16, 16, 0, 0, 0, 0, 0, 0, 0x123456 + i);
    }
  // The alpha test off, and on with ALWAYS: every pixel.
  zt::add_writes(p, GsWrites()(zt::R_TEST_1, zt::test_reg(1, 0, 0, 0x80, 0)));
  sprite(p, 180, 0, 16, 16, 0, 0, 0, 0, 0, 0, 0x777);
  zt::add_writes(p, GsWrites()(zt::R_TEST_1, zt::test_reg(1, 1, 1, 0x80, 0)));
  sprite(p, 200, 0, 16, 16, 0, 0, 0, 0, 0, 0, 0x778);
  zt::GlRigRun r = zt::gl_rig_both(p.data(), p.size());
  Frames f{zt::frame_pixels(r.soft, 0, 4, PSMCT32, 0, 0, FW, 100), zt::frame_pixels(r.gpu, 0, 4, PSMCT32, 0, 0, FW, 100)};
  expect_equal(f, "alpha test frame", FW, 100);
  zt::FrameDiff z = zt::depth_compare(zt::frame_pixels(r.soft, ZBP, 4, PSMZ24, 0, 0, FW, 100),
                                      zt::frame_pixels(r.gpu, ZBP, 4, PSMZ24, 0, 0, FW, 100), FW, 100, 24);
  EXPECT_EQ(z.off, 0u) << "alpha test Z: " << zt::frame_report(z);
}

TEST_F(GlPipeline, AlphaTestKeepAndFrameOnly) { alpha_tests(0, 1); }
TEST_F(GlPipeline, AlphaTestZOnlyAndRgbOnly) { alpha_tests(2, 3); }

// Texture functions with TCC on and off (DECAL without TCC keeps the
// vertex alpha), and the texture formats with TEXA, palettes in both CSM
// modes and both palette formats.
TEST_F(GlPipeline, TextureFunctionsAndFormats) {
  zt::GifPacket p = start_stream();
  std::mt19937 rng(11);
  std::vector<u8> mem(0x40000);
  for (u8 &b : mem) b = (u8)rng();
  // Random texture data for every format in one 256 x 256 CT32 area.
  zt::add_upload(p, 0x2000, 4, PSMCT32, 0, 0, 256, 256, mem);
  zt::Tex0 t;
  t.tbp = 0x2000, t.tbw = 1, t.psm = PSMCT32, t.tw = 4, t.th = 4;
  zt::add_writes(p, GsWrites()(zt::R_PRIM, zt::prim_reg(6, false, true, false, false, true))(
                        zt::R_TEXA, 0x50 | 1ull << 15 | 0xC0ull << 32));
  int i = 0;
  for (u32 tfx = 0; tfx < 4; ++tfx)
    for (u32 tcc = 0; tcc < 2; ++tcc, ++i) {
      t.tfx = tfx, t.tcc = tcc;
      zt::add_writes(p, GsWrites()(zt::R_TEX0_1, t.value()));
      sprite(p, (f32)(i * 20), 0, 16, 16, 0x50, 0x90, 0x30, 0x60);
    }
  struct Format {
    u32 psm, cpsm, csm, csa;
    u32 aem;
  };
  const Format formats[] = {
      {PSMCT32, 0, 0, 0, 0},   {PSMCT24, 0, 0, 0, 0},    {PSMCT24, 0, 0, 0, 1},   {PSMCT16, 0, 0, 0, 0},
      {PSMCT16S, 0, 0, 0, 1},  {PSMT8, PSMCT32, 0, 0, 0}, {PSMT8, PSMCT16, 0, 0, 0}, {PSMT8, PSMCT32, 1, 0, 0},
      {PSMT4, PSMCT32, 0, 3, 0}, {PSMT4, PSMCT16, 0, 5, 0}, {PSMT4, PSMCT16S, 1, 2, 0}, {PSMT8H, PSMCT32, 0, 0, 0},
      {PSMT4HL, PSMCT32, 0, 1, 0}, {PSMT4HH, PSMCT16, 0, 7, 0}, {PSMZ32, 0, 0, 0, 0},  {PSMZ16, 0, 0, 0, 0},
  };
  i = 0;
  for (const Format &f : formats) {
    zt::Tex0 x;
    x.tbp = 0x2000 + 64 * (u32)i, x.tbw = 1, x.psm = f.psm, x.tw = 4, x.th = 4, x.tcc = 1, x.tfx = 1;
    x.cbp = 0x2300 + 8 * (u32)i, x.cpsm = f.cpsm, x.csm = f.csm, x.csa = f.csa, x.cld = 1;
    // CSM2 reads a row of a 64-wide buffer at COU 1, COV 3.
    zt::add_writes(p, GsWrites()(zt::R_TEXCLUT, 1 | 1 << 6 | 3 << 12)(
                          zt::R_TEXA, 0x50 | (u64)f.aem << 15 | 0xC0ull << 32)(zt::R_TEX0_1, x.value()));
    sprite(p, (f32)(i % 12 * 20), (f32)(20 + i / 12 * 20), 16, 16, 0x80, 0x80, 0x80, 0x80, 3, 5);
    ++i;
  }
  // Nearest sampling of a repeated texture.
  t.tfx = 0, t.tcc = 1;
  zt::add_writes(p, GsWrites()(zt::R_TEX0_1, t.value())(zt::R_CLAMP_1, 0));
  sprite(p, 0, 80, 40, 20, 0x80, 0x80, 0x80, 0x80, 0, 0);
  expect_equal(play(p), "texture functions and formats");
}

// Fog, FBA, FBMSK in whole and partial bytes, DATE both ways, and the
// alpha bit a full-target sprite makes known.
TEST_F(GlPipeline, FogFbaMasksDate) {
  zt::GifPacket p = start_stream();
  zt::add_writes(p, GsWrites()(zt::R_FOGCOL, 0x304050)(zt::R_PRIM, zt::prim_reg(6, false, false, true, false, false)));
  for (u32 f = 0; f < 4; ++f) sprite(p, (f32)(f * 20), 0, 16, 16, 0xC8, 0x64, 0x20, 0x40, 0, 0, 0, f * 0x55);
  zt::add_writes(p, GsWrites()(R_FBA_1, 1)(zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false)));
  sprite(p, 100, 0, 16, 16, 0x11, 0x22, 0x33, 0x10);
  zt::add_writes(p, GsWrites()(R_FBA_1, 0));
  const u32 masks[] = {0xFF000000, 0x0000FF0F, 0x00FF00FF, 0x12345678};
  int i = 0;
  for (u32 m : masks) {
    zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, 4, PSMCT32, m)));
    sprite(p, (f32)(i++ * 20), 20, 16, 16, 0xAB, 0xCD, 0xEF, 0x91);
  }
  for (u32 datm = 0; datm < 2; ++datm) {
    zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, 4, PSMCT32))(
                          zt::R_TEST_1, 1u << 14 | (u64)datm << 15));
    sprite(p, (f32)(datm * 20), 40, 16, 16, 0x99, 0x88, 0x77, 0x66);
  }
  zt::add_writes(p, GsWrites()(zt::R_TEST_1, 0));
  expect_equal(play(p), "fog, FBA, FBMSK, DATE");

  // A full-target sprite with alpha 0x80 makes bit 7 known; a later draw
  // with FBMSK 0x80000000 keeps it in every pixel.
  zt::GifPacket q;
  zt::add_writes(q, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, 4, PSMCT32))(
                        zt::R_SCISSOR_1, zt::scissor_reg(0, FW - 1, 0, FH - 1))(zt::R_TEST_1, 0)(zt::R_ALPHA_1, 0)(
                        zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false)));
  sprite(q, 0, 0, FW, FH, 0x10, 0x20, 0x30, 0x80);
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  gif_transfer_now(3, q.data(), q.size());
  int ct = -1;
  for (int t = 0; t < GSGL_TARGETS; ++t)
    if (tg[t].used && !tg[t].depth && tg[t].bp == 0) ct = t;
  ASSERT_GE(ct, 0);
  EXPECT_EQ(tg[ct].amsb, 1) << "alpha 0x80 over the whole target";
  zt::GifPacket r;
  zt::add_writes(r, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, 4, PSMCT32, 0x80000000)));
  sprite(r, 10, 10, 16, 16, 0x40, 0x40, 0x40, 0x05);
  gif_transfer_now(3, r.data(), r.size());
  const std::vector<u32> px = zt::frame_pixels(zt::gl_rig_mem(), 0, 4, PSMCT32, 10, 10, 16, 16);
  EXPECT_EQ(px[0], 0x85404040u) << "alpha bit 7 kept as known";
  zt::gl_rig_renderer(false);
}

// A CT16 frame: flat, textured and blended sprites quantised as the GS
// stores them; Z16 and Z24 depth tests against a known Z.
TEST_F(GlPipeline, Ct16FramesAndDepth) {
  zt::GifPacket p;
  std::vector<u8> bg16(128 * 64 * 2);
  for (size_t i = 0; i < bg16.size(); ++i) bg16[i] = (u8)(i * 29 + (i >> 7));
  zt::add_upload(p, 300 * 32, 2, PSMCT16, 0, 0, 128, 64, bg16);
  zt::add_upload(p, 0x2000, 1, PSMCT32, 0, 0, 16, 16, texture32(5));
  zt::Tex0 t;
  t.tbp = 0x2000, t.tbw = 1, t.psm = PSMCT32, t.tw = 4, t.th = 4, t.tcc = 1, t.tfx = 0;
  zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(300, 2, PSMCT16))(
                        zt::R_SCISSOR_1, zt::scissor_reg(0, 127, 0, 63))(zt::R_TEST_1, 0)(zt::R_ALPHA_1, 0)(
                        R_COLCLAMP, 1)(zt::R_TEX0_1, t.value())(zt::R_TEX1_1, 0)(zt::R_CLAMP_1, 0)(
                        zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false)));
  sprite(p, 0, 0, 20, 20, 0x37, 0x9B, 0xF1, 0x81);
  zt::add_writes(p, GsWrites()(zt::R_PRIM, zt::prim_reg(6, false, true, false, false, true)));
  sprite(p, 24, 0, 16, 16, 0x80, 0x60, 0xA0, 0x80);
  zt::add_writes(p, GsWrites()(zt::R_ALPHA_1, zt::alpha_reg(0, 2, 2, 1, 0x40))(
                        zt::R_PRIM, zt::prim_reg(6, false, false, false, true, false)));
  sprite(p, 44, 0, 20, 20, 0x40, 0x80, 0x10, 0x80);
  expect_equal(play(p, 300 * 32, 2, PSMCT16, 128, 64), "CT16 frame", 128, 64);

  // Depth: a background Z, then sprites testing GEQUAL and GREATER.
  for (u32 zpsm : {PSMZ16, PSMZ24, PSMZ32}) {
    zt::GifPacket d = start_stream();
    std::vector<u8> z(FW * 64 * 4);
    for (u32 k = 0; k < FW * 64; ++k) {
      u32 v = (k % 7) * 0x1000 + (k / FW) * 0x100;
      memcpy(&z[k * 4], &v, 4);
    }
    const bool z16 = zpsm == PSMZ16;
    std::vector<u8> z2(FW * 64 * 2);
    for (u32 k = 0; k < FW * 64; ++k) {
      u16 v = (u16)((k % 7) * 0x1000 + (k / FW) * 0x100);
      memcpy(&z2[k * 2], &v, 2);
    }
    zt::add_upload(d, ZBP, 4, zpsm, 0, 0, FW, 64, z16 ? z2 : z);
    zt::add_writes(d, GsWrites()(zt::R_ZBUF_1, zt::zbuf_reg(ZBP / 32, zpsm))(
                          zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false)));
    const u32 depths[] = {0x3000, 0x4800, 0x6000};
    int i = 0;
    for (int ztst : {2, 3})
      for (u32 dz : depths) {
        zt::add_writes(d, GsWrites()(zt::R_TEST_1, zt::test_reg(ztst)));
        sprite(d, (f32)(i * 24), 0, 20, 40, 0x20 * (u32)i, 0xFF, 0x10, 0x80, 0, 0, dz);
        ++i;
      }
    zt::GlRigRun r = zt::gl_rig_both(d.data(), d.size());
    expect_equal({zt::frame_pixels(r.soft, 0, 4, PSMCT32, 0, 0, FW, 64),
                  zt::frame_pixels(r.gpu, 0, 4, PSMCT32, 0, 0, FW, 64)},
                 "depth-tested frame", FW, 64);
    zt::FrameDiff zd = zt::depth_compare(zt::frame_pixels(r.soft, ZBP, 4, zpsm, 0, 0, FW, 64),
                                         zt::frame_pixels(r.gpu, ZBP, 4, zpsm, 0, 0, FW, 64), FW, 64,
                                         gl_zbits(zpsm));
    EXPECT_EQ(zd.off, 0u) << "Z psm " << std::hex << zpsm << ": " << zt::frame_report(zd);
  }
}

// Z past the buffer's bits holds the format's largest value (the field's
// pause dims the picture with depth 0x40000000 and GREATER over 24-bit Z):
// drawn where the stored depth is below it, kept where it is the largest.
TEST_F(GlPipeline, DepthPastTheBufferBitsHoldsTheLargestValue) {
  for (u32 zpsm : {PSMZ16, PSMZ24}) {
    const bool z16 = zpsm == PSMZ16;
    const u32 top = z16 ? 0xFFFF : 0xFFFFFF;
    zt::GifPacket d = start_stream();
    // Stored depth: the largest in columns 0-15, a low one elsewhere (an
    // upload carries 2 or 3 bytes a pixel).
    const u32 bytes = z16 ? 2 : 3;
    std::vector<u8> z(FW * 64 * bytes);
    for (u32 k = 0; k < FW * 64; ++k) {
      const u32 v = k % FW < 16 ? top : 0x100 + k % 7;
      memcpy(&z[k * bytes], &v, bytes);
    }
    zt::add_upload(d, ZBP, 4, zpsm, 0, 0, FW, 64, z);
    GsWrites w;
    w(zt::R_ZBUF_1, zt::zbuf_reg(ZBP / 32, zpsm))(zt::R_TEST_1, zt::test_reg(3))(
        zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false))(zt::R_RGBAQ,
                                                                      zt::rgbaq_reg(0x11, 0x22, 0x33, 0x80));
    for (f32 x : {0.0f, 32.0f})
      w(zt::R_XYZ2, (u64)((u32)(x * 16)) | (u64)0 << 16 | (u64)0x40000000 << 32)(
          zt::R_XYZ2, (u64)((u32)((x + 24) * 16)) | (u64)(32 * 16) << 16 | (u64)0x40000000 << 32);
    zt::add_writes(d, w);
    zt::GlRigRun r = zt::gl_rig_both(d.data(), d.size());
    const std::vector<u32> soft = zt::frame_pixels(r.soft, 0, 4, PSMCT32, 0, 0, FW, 64);
    const std::vector<u8> back = background(FW, 64);
    u32 was = 0;
    memcpy(&was, &back[(10 * FW + 4) * 4], 4);
    EXPECT_EQ(soft[10 * FW + 4], was) << "psm " << std::hex << zpsm << ": the largest depth is not greater";
    EXPECT_EQ(soft[10 * FW + 20], 0x80332211u) << "psm " << std::hex << zpsm;
    EXPECT_EQ(soft[10 * FW + 40], 0x80332211u) << "psm " << std::hex << zpsm;
    const std::vector<u32> zs = zt::frame_pixels(r.soft, ZBP, 4, zpsm, 0, 0, FW, 64);
    EXPECT_EQ(zs[10 * FW + 40] & top, top) << "psm " << std::hex << zpsm << ": the largest depth is stored";
    expect_equal({soft, zt::frame_pixels(r.gpu, 0, 4, PSMCT32, 0, 0, FW, 64)}, "dimmed frame", FW, 64);
    zt::FrameDiff zd = zt::depth_compare(zs, zt::frame_pixels(r.gpu, ZBP, 4, zpsm, 0, 0, FW, 64), FW, 64,
                                         gl_zbits(zpsm));
    EXPECT_EQ(zd.off, 0u) << "Z psm " << std::hex << zpsm << ": " << zt::frame_report(zd);
  }
}

// ---- Scenes: triangles, lines and points, where GL computes in floats.

// Colour within 1 a lane but 0.5 % of the covered pixels; `what` names it.
void expect_near(const std::vector<u32> &soft, const std::vector<u32> &gpu, u32 w, u32 h, const char *what,
                 const std::vector<u32> *background = nullptr) {
  zt::FrameDiff d = zt::frame_compare(soft, gpu, w, h, 1, background);
  EXPECT_GT(d.covered, (size_t)w * h / 20) << what << ": the scene drew little";
  EXPECT_TRUE(d.within(0.005)) << what << ": " << zt::frame_report(d);
}

// The rasteriser's own cases in one stream: a flat triangle in its third
// vertex's colour, edges on pixel centres, a mesh of adjacent triangles
// (additive: a pixel drawn twice or never shows), a Gouraud triangle with
// fog and Z, an FST-textured PSMT8 quad. Integer inputs throughout but the
// Gouraud weights: the frames are equal.
TEST_F(GlPipeline, RasteriserFixtures) {
  zt::GifPacket p;
  zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, 4, PSMCT32))(
                        zt::R_SCISSOR_1, zt::scissor_reg(0, FW - 1, 0, FH - 1))(zt::R_TEST_1, zt::test_reg(-1))(
                        zt::R_ALPHA_1, 0)(R_COLCLAMP, 1)(zt::R_TEX1_1, 0)(zt::R_CLAMP_1, 0)(
                        zt::R_PRIM, zt::prim_reg(3, false, false, false, false, false)));
  auto vertex = [](GsWrites &w, f32 x, f32 y, u32 r, u32 g, u32 b, u32 a, u32 z = 0) {
    w(zt::R_RGBAQ, zt::rgbaq_reg(r, g, b, a))(zt::R_XYZ2, zt::xyz2_reg(x, y, z));
  };
  GsWrites w;
  vertex(w, 2.25f, 1, 200, 1, 1, 1);
  vertex(w, 40.5f, 9.75f, 1, 200, 1, 1);
  vertex(w, 9, 37.5f, 7, 8, 9, 10);
  vertex(w, 50, 2, 10, 0, 0, 0);
  vertex(w, 58, 2, 10, 0, 0, 0);
  vertex(w, 50, 10, 10, 0, 0, 0);
  zt::add_writes(p, w);
  // The mesh over [64, 112) x [0, 48): inner vertices on and between centres.
  zt::add_writes(p, GsWrites()(zt::R_ALPHA_1, zt::alpha_reg(0, 2, 2, 1, 0x80))(
                        zt::R_PRIM, zt::prim_reg(3, false, false, false, true, false)));
  const int N = 4;
  f32 gx[N + 1][N + 1], gy[N + 1][N + 1];
  zt::Lcg r(7);
  for (int j = 0; j <= N; ++j)
    for (int i = 0; i <= N; ++i) {
      gx[j][i] = (f32)(64 + i * 12);
      gy[j][i] = (f32)(j * 12);
      if (i > 0 && i < N) gx[j][i] += (r.next() & 1) ? (f32)(r.next() % 7) - 3 : (f32)(r.next() % 97) / 16 - 3;
      if (j > 0 && j < N) gy[j][i] += (r.next() & 1) ? (f32)(r.next() % 7) - 3 : (f32)(r.next() % 97) / 16 - 3;
    }
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      GsWrites m;
      const int order[2][6][2] = {{{1, 0}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}},
                                  {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {0, 1}, {1, 1}}};
      for (const auto &c : order[(i + j) & 1]) vertex(m, gx[j + c[1]][i + c[0]], gy[j + c[1]][i + c[0]], 10, 20, 30, 0);
      zt::add_writes(p, m);
    }
  // Gouraud colour, fog and Z (written, ALWAYS).
  zt::add_writes(p, GsWrites()(zt::R_ZBUF_1, zt::zbuf_reg(ZBP / 32, PSMZ32))(zt::R_TEST_1, zt::test_reg(1))(
                        zt::R_FOGCOL, 0x405060)(zt::R_PRIM, zt::prim_reg(3, true, false, true, false, false)));
  GsWrites g;
  g(0x0A, 255ull << 56);
  vertex(g, 124, 4, 255, 0, 0, 128, 1000);
  g(0x0A, 100ull << 56);
  vertex(g, 180, 4, 0, 255, 0, 64, 5000);
  g(0x0A, 0);
  vertex(g, 124, 60, 0, 0, 255, 0, 9000);
  zt::add_writes(p, g);
  // An FST PSMT8 quad, texel (x, y) at pixel (x, y).
  zt::add_upload(p, 0x2000, 1, PSMT8, 0, 0, 64, 64, zt::t8_pattern(64, 64));
  zt::add_upload(p, 0x2100, 1, PSMCT32, 0, 0, 16, 16, zt::ct32_palette());
  zt::Tex0 t;
  t.tbp = 0x2000, t.tbw = 1, t.psm = PSMT8, t.tw = 6, t.th = 6, t.tcc = 1, t.tfx = 1, t.cbp = 0x2100, t.cld = 1;
  zt::add_writes(p, GsWrites()(zt::R_TEST_1, 0)(zt::R_TEX0_1, t.value())(
                        zt::R_PRIM, zt::prim_reg(3, false, true, false, false, true)));
  GsWrites q;
  const f32 corner[6][2] = {{0, 0}, {40, 0}, {0, 40}, {40, 0}, {40, 40}, {0, 40}};
  for (auto &c : corner)
    q(zt::R_UV, zt::uv_reg(c[0] + 0.5f, c[1] + 0.5f))(zt::R_XYZ2, zt::xyz2_reg(c[0] + 190, c[1] + 70, 0));
  zt::add_writes(p, q);
  zt::GlRigRun run = zt::gl_rig_both(p.data(), p.size());
  const std::vector<u32> soft = zt::frame_pixels(run.soft, 0, 4, PSMCT32, 0, 0, FW, 128);
  const std::vector<u32> gpu = zt::frame_pixels(run.gpu, 0, 4, PSMCT32, 0, 0, FW, 128);
  // Flat colours, the mesh and the texture: equal; the Gouraud triangle
  // (columns 120 to 189) within 1.
  int off = 0, near = 0;
  for (u32 y = 0; y < 128; ++y)
    for (u32 x = 0; x < FW; ++x) {
      const u32 a = soft[y * FW + x], b = gpu[y * FW + x];
      if (x < 120 || x >= 190) {
        off += a != b;
        continue;
      }
      for (int k = 0; k < 32; k += 8) near += abs((int)((a >> k) & 255) - (int)((b >> k) & 255)) > 1;
    }
  EXPECT_EQ(off, 0) << "flat triangles, mesh and texture";
  EXPECT_EQ(near, 0) << "Gouraud triangle";
  // The mesh: every pixel drawn exactly once.
  for (u32 y = 0; y < 48; ++y)
    for (u32 x = 64; x < 112; ++x) ASSERT_EQ(gpu[y * FW + x], 0x001E140Au) << x << "," << y;
  zt::FrameDiff z = zt::depth_compare(zt::frame_pixels(run.soft, ZBP, 4, PSMZ32, 0, 0, FW, 64),
                                      zt::frame_pixels(run.gpu, ZBP, 4, PSMZ32, 0, 0, FW, 64), FW, 64, 32);
  EXPECT_EQ(z.off, 0u) << "Gouraud Z: " << zt::frame_report(z);
}

// Textured (PSMT8, STQ), Gouraud, blended triangles depth-tested GEQUAL in
// Z32, Z24 and Z16: the blend's source alpha passes 128 (the palette's
// alphas reach 0xBF), which fixed-function weights cannot carry.
TEST_F(GlPipeline, TriangleFieldInEveryZFormat) {
  const std::vector<u32> black(FW * 224, 0);
  for (u32 zpsm : {PSMZ32, PSMZ24, PSMZ16}) {
    zt::GifPacket p;
    zt::add_triangle_field(p, 300, FW, 224, 11, true, zpsm, zpsm == PSMZ16 ? 0x10000 : 0x100000);
    zt::GlRigRun r = zt::gl_rig_both(p.data(), p.size());
    const std::string what = "triangles over Z psm " + std::to_string(zpsm);
    expect_near(zt::frame_pixels(r.soft, 0, 4, PSMCT32, 0, 0, FW, 224),
                zt::frame_pixels(r.gpu, 0, 4, PSMCT32, 0, 0, FW, 224), FW, 224, what.c_str(), &black);
    zt::FrameDiff z = zt::depth_compare(zt::frame_pixels(r.soft, 160 * 32, 4, zpsm, 0, 0, FW, 224),
                                        zt::frame_pixels(r.gpu, 160 * 32, 4, zpsm, 0, 0, FW, 224), FW, 224,
                                        gl_zbits(zpsm));
    EXPECT_EQ(z.off, 0u) << what << ": " << zt::frame_report(z);
  }
}

// The mixed scene but the sprites that read their own frame while drawing
// it (scale 1 reads the frame as it was before the batch): T8 and T4
// textures, bilinear sprites with an alpha test and RGB_ONLY, fogged
// Gouraud lines, points, a local copy, blended triangles into CT16.
TEST_F(GlPipeline, MixedScene) {
  zt::GifPacket p;
  zt::add_mixed_scene(p, false);
  zt::GlRigRun r = zt::gl_rig_both(p.data(), p.size());
  const std::vector<u32> black(FW * 224, 0), black16(128 * 100, 0);
  expect_near(zt::frame_pixels(r.soft, 0, 4, PSMCT32, 0, 0, FW, 224),
              zt::frame_pixels(r.gpu, 0, 4, PSMCT32, 0, 0, FW, 224), FW, 224, "mixed scene", &black);
  expect_near(zt::frame_pixels(r.soft, 300 * 32, 2, PSMCT16, 0, 0, 128, 100),
              zt::frame_pixels(r.gpu, 300 * 32, 2, PSMCT16, 0, 0, 128, 100), 128, 100, "mixed scene, CT16",
              &black16);
  zt::FrameDiff z = zt::depth_compare(zt::frame_pixels(r.soft, 160 * 32, 4, PSMZ32, 0, 0, FW, 224),
                                      zt::frame_pixels(r.gpu, 160 * 32, 4, PSMZ32, 0, 0, FW, 224), FW, 224, 32);
  EXPECT_TRUE(z.within(0.005)) << "mixed scene Z: " << zt::frame_report(z);
}

// The mixed scene, blended sprites over its frame, an upload whose rows
// run from page 500 past the last page into the frame's first eight pages,
// then the sprites again: the frame's target must be written back before
// the upload and take it in before they draw. Through the first and the
// second program's renderer: each within the tolerance of the software
// frame, and the two memories alike.
TEST_F(GlPipeline, MixedSceneWithAWrappingUploadInBothPrograms) {
  zt::GifPacket p;
  zt::add_mixed_scene(p, false);
  zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, 4, PSMCT32))(zt::R_TEST_1, 0)(
                        zt::R_ALPHA_1, zt::alpha_reg(0, 1, 2, 1, 0x40))(
                        zt::R_PRIM, zt::prim_reg(6, false, false, false, true, false)));
  auto sprites = [&p] {
    for (int i = 0; i < 6; ++i) sprite(p, (f32)(i * 40), (f32)(i * 12), 48, 40, 200, 40 * i, 90, 0x80);
  };
  sprites();
  std::vector<u8> rows(64 * 640 * 4);
  zt::Lcg r(87);
  for (u8 &b : rows) b = (u8)r.next();
  zt::add_upload(p, 500 * 32, 1, PSMCT32, 0, 0, 64, 640, rows);
  sprites();
  const std::vector<u32> black(FW * 224, 0);
  zt::GlRigRun first = zt::gl_rig_both(p.data(), p.size()), second;
  {
    zt::SecondProgram ph2;
    second = zt::gl_rig_both(p.data(), p.size());
  }
  for (const zt::GlRigRun *run : {&first, &second}) {
    const char *what = run == &first ? "first program" : "second program";
    expect_near(zt::frame_pixels(run->soft, 0, 4, PSMCT32, 0, 0, FW, 224),
                zt::frame_pixels(run->gpu, 0, 4, PSMCT32, 0, 0, FW, 224), FW, 224, what, &black);
    const zt::FrameDiff top = zt::frame_compare(zt::frame_pixels(run->soft, 0, 4, PSMCT32, 0, 0, FW, 64),
                                                zt::frame_pixels(run->gpu, 0, 4, PSMCT32, 0, 0, FW, 64), FW, 64, 1);
    EXPECT_TRUE(top.within(0.005)) << what << ", the wrapped pages: " << zt::frame_report(top);
  }
  EXPECT_EQ(first.soft, second.soft);
  EXPECT_TRUE(first.gpu == second.gpu) << "the two programs' renderers drew the scene apart";
}

// The second program's readers take only dirty pages: the mixed scene
// (textured sprites, a palette load, a local copy), a read-back of the
// frame between draws, then sprites that sample small boxes of the drawn
// frame, a palette loaded from its pages and a copy out of it. Every
// frame within the tolerance of the software frames.
TEST_F(GlPipeline, SecondProgramReadersTakeWhatTheyReadWithinTheTolerance) {
  zt::SecondProgram ph2;
  zt::GifPacket first, second;
  zt::add_mixed_scene(first, false);
  zt::Tex0 fb;
  fb.tbp = 0, fb.tbw = 4, fb.psm = PSMCT32, fb.tw = 8, fb.th = 8, fb.tcc = 1, fb.tfx = 1;
  zt::add_writes(second, GsWrites()(zt::R_FRAME_1, zt::frame_reg(400, 4, PSMCT32))(
                             zt::R_SCISSOR_1, zt::scissor_reg(0, FW - 1, 0, 223))(zt::R_TEST_1, zt::test_reg(-1))(
                             zt::R_TEX0_1, fb.value())(zt::R_TEX1_1, 0)(zt::R_CLAMP_1, 1 | 1 << 2)(
                             zt::R_PRIM, zt::prim_reg(6, false, true, false, false, true)));
  for (int i = 0; i < 8; ++i)
    sprite(second, (f32)(i * 32), 0, 32, 64, 128, 128, 128, 128, (f32)(i * 24), (f32)(20 + i * 20));
  // A 64 x 64 PSMT8 texture whose palette is a block of the drawn frame.
  zt::add_upload(second, 480 * 32, 2, PSMT8, 0, 0, 64, 64, zt::t8_pattern(64, 64));
  zt::Tex0 t8;
  t8.tbp = 480 * 32, t8.tbw = 2, t8.psm = PSMT8, t8.tw = 6, t8.th = 6, t8.tcc = 1, t8.tfx = 1;
  t8.cbp = 64, t8.cpsm = PSMCT32, t8.cld = 1;
  zt::add_writes(second, GsWrites()(zt::R_TEX0_1, t8.value()));
  for (int i = 0; i < 4; ++i) sprite(second, (f32)(i * 64), 100, 64, 64, 128, 128, 128, 128);
  zt::add_copy(second, 0, 4, PSMCT32, 0, 150, 460 * 32, 4, PSMCT32, 0, 0, FW, 32);

  struct Run {
    std::vector<u8> mem;
    std::vector<u32> between;
  };
  auto run = [&](bool gpu) {
    Run r;
    zt::gl_rig_reset();
    zt::gl_rig_renderer(gpu);
    gif_transfer_now(3, first.data(), first.size());
    r.between.resize((size_t)FW * 64);
    if (gpu) {
      gsgl_read_rect32(0, 4, PSMCT32, 0, 100, FW, 64, r.between.data());
    } else {
      gs_sync_local_mem();
      gs_read_rect32(0, 4, PSMCT32, 0, 100, FW, 64, r.between.data());
    }
    gif_transfer_now(3, second.data(), second.size());
    if (gpu) {
      r.mem = zt::gl_rig_mem();
    } else {
      r.mem.assign(gs_mem, gs_mem + GS_MEM_BYTES);
    }
    zt::gl_rig_renderer(false);
    return r;
  };
  const Run soft = run(false), gpu = run(true);
  const std::vector<u32> black(FW * 224, 0);
  expect_near(soft.between, gpu.between, FW, 64, "read back between the draws");
  expect_near(zt::frame_pixels(soft.mem, 0, 4, PSMCT32, 0, 0, FW, 224),
              zt::frame_pixels(gpu.mem, 0, 4, PSMCT32, 0, 0, FW, 224), FW, 224, "the scene's frame", &black);
  expect_near(zt::frame_pixels(soft.mem, 400 * 32, 4, PSMCT32, 0, 0, FW, 64),
              zt::frame_pixels(gpu.mem, 400 * 32, 4, PSMCT32, 0, 0, FW, 64), FW, 64, "sprites of the frame");
  expect_near(zt::frame_pixels(soft.mem, 400 * 32, 4, PSMCT32, 0, 100, FW, 64),
              zt::frame_pixels(gpu.mem, 400 * 32, 4, PSMCT32, 0, 100, FW, 64), FW, 64, "its block as a palette");
  expect_near(zt::frame_pixels(soft.mem, 460 * 32, 4, PSMCT32, 0, 0, FW, 32),
              zt::frame_pixels(gpu.mem, 460 * 32, 4, PSMCT32, 0, 0, FW, 32), FW, 32, "copied out of it");
}

// ---- Scale 2: a blur of the frame by itself.

class GlPipelineScale2 : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("ZORV_PC_GL_SCALE", "2", 1);
    ASSERT_TRUE(zt::gl_rig_up()) << "no OpenGL 4.3 context on SDL's offscreen driver";
    if (gl_scale != 2) GTEST_SKIP() << "one GL set-up a process: run this test alone";
  }
};

// Sprites that sample the frame they draw into: each pixel mixed with its
// right neighbour, then with the one below (reading the first pass), then
// modulated by itself one to one; the snapshot holds the frame as it was
// before each pass, which is what the GS reads ahead of its writes.
TEST_F(GlPipelineScale2, SelfFeedbackBlur) {
  zt::GifPacket p = start_stream();
  zt::Tex0 t;
  t.tbp = 0, t.tbw = FW / 64, t.psm = PSMCT32, t.tw = 8, t.th = 8, t.tcc = 1, t.tfx = 1;
  zt::add_writes(p, GsWrites()(zt::R_TEX0_1, t.value())(zt::R_CLAMP_1, 1 | 1 << 2)(
                        zt::R_ALPHA_1, zt::alpha_reg(0, 1, 2, 1, 0x40))(
                        zt::R_PRIM, zt::prim_reg(6, false, true, false, true, true)));
  auto pass = [&p](f32 du, f32 dv, f32 y0) {
    for (int k = 0; k < 4; ++k) {
      const f32 x = (f32)(k * 60), y = y0;
      GsWrites w;
      w(zt::R_RGBAQ, zt::rgbaq_reg(0x80, 0x80, 0x80, 0x80));
      w(zt::R_UV, zt::uv_reg(x + du + 0.5f, y + dv + 0.5f))(zt::R_XYZ2, zt::xyz2_reg(x, y, 0));
      w(zt::R_UV, zt::uv_reg(x + 56 + du + 0.5f, y + 100 + dv + 0.5f))(zt::R_XYZ2, zt::xyz2_reg(x + 56, y + 100, 0));
      zt::add_writes(p, w);
    }
  };
  pass(1, 0, 10);
  pass(0, 1, 20);
  zt::add_writes(p, GsWrites()(zt::R_ALPHA_1, 0)(zt::R_TEX0_1, (t.tfx = 0, t.value()))(
                        zt::R_PRIM, zt::prim_reg(6, false, true, false, false, true)));
  pass(0, 0, 30);
  const u32 draws = gl_draw_call_count();
  expect_equal(play(p, 0, FW / 64, PSMCT32, FW, 160), "self-feedback blur at scale 2", FW, 160);
  EXPECT_GE(gl_draw_call_count() - draws, 3u) << "a snapshot a pass that reads what the one before wrote";
}

// Untextured draws without destination fetch take the plain program, the
// others the full one; 16- and 24-bit Z adds fragment depth to either.
TEST_F(GlPipeline, TheDrawProgramByTextureFetchAndDepth) {
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  const int ct = gl_target_get(0, FW / 64, PSMCT32, FH, 0), zt_ = gl_target_get(ZBP, FW / 64, PSMZ24, FH, 1);
  ASSERT_GE(ct, 0);
  ASSERT_GE(zt_, 0);
  static const struct {
    u32 tme, date, abe;
    bool z;
    u32 zpsm, expected;
  } cases[] = {
      {0, 0, 0, false, PSMZ24, GSGL_DRAW_PLAIN},
      {0, 0, 1, false, PSMZ24, GSGL_DRAW_PLAIN},
      {0, 0, 1, true, PSMZ24, GSGL_DRAW_PLAIN | GSGL_DRAW_DEPTH},
      {0, 0, 0, true, PSMZ32, GSGL_DRAW_PLAIN},
      {1, 0, 0, false, PSMZ24, 0},
      {1, 0, 1, true, PSMZ16, GSGL_DRAW_DEPTH},
      {0, 1, 0, false, PSMZ24, 0},  // DATE reads the destination
  };
  for (const auto &c : cases) {
    GlBatchKey k{};
    k.ds.tme = c.tme;
    k.ds.date = c.date;
    k.ds.abe = c.abe;
    k.ds.alpha_b = k.ds.alpha_d = 1;  // (Cs - Cd) x FIX + Cd
    k.ds.alpha_c = 2;
    k.ds.colclamp = 1;
    k.ds.zpsm = c.zpsm;
    k.ds.ztst = 1;
    k.ds.fpsm = PSMCT32;
    k.ds.scax1 = FW - 1;
    k.ds.scay1 = FH - 1;
    k.ds.tw = k.ds.th = 16;
    k.mode = 4;
    k.color_target = ct;
    k.depth_target = c.z ? zt_ : -1;
    GlFixedState f;
    s32 sv[GSGL_SLOTS];
    gl_fixed_state(k, &f, sv);
    if (c.date && !gl_state::has_texture_barrier) continue;  // no fetch without barriers
    EXPECT_EQ(f.program, c.expected) << "tme " << c.tme << " date " << c.date << " abe " << c.abe << " z " << c.z
                                     << " zpsm " << c.zpsm;
  }
  zt::gl_rig_renderer(false);
}

}  // namespace
