// Draw batches on the GPU: sprites of one state form one batch, batches of
// equal fixed state are one draw call unless ZORV_PC_GL_NOMERGE is set,
// fetch draws go in calls of primitives that do not overlap, palette rows past their
// wrap; a recording through gif_replay on both renderers. One GL set-up a
// process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_regs.h"
#include "support/capture.h"
#include "support/frame_compare.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"
#include "support/ppm.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using zt::GsWrites;

void sprites(zt::GifPacket &p, int n, f32 y, f32 w = 10, f32 step = 12) {
  for (int i = 0; i < n; ++i)
    zt::add_writes(p, GsWrites()(zt::R_RGBAQ, zt::rgbaq_reg(20 * (u32)i, 0x80, 0x40, 0x80))(
                          zt::R_XYZ2, zt::xyz2_reg((f32)i * step, y, 0))(zt::R_XYZ2,
                                                                         zt::xyz2_reg((f32)i * step + w, y + 10, 0)));
}

zt::GifPacket frame_setup(u32 fbmsk = 0) {
  zt::GifPacket p;
  zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, 4, PSMCT32, fbmsk))(
                        zt::R_SCISSOR_1, zt::scissor_reg(0, 255, 0, 255))(zt::R_TEST_1, zt::test_reg(-1))(
                        zt::R_ALPHA_1, 0)(zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false)));
  return p;
}

struct Counts {
  u32 runs, batches, arrays, barriers;
};
Counts counts() { return {gl_draw_call_count(), gl_batch_count(), gl_array_draw_count(), gl_barrier_count()}; }

// The GPU's frame after the stream, and the counts it took.
std::vector<u32> gpu_frame(const zt::GifPacket &p, Counts *c) {
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  gif_transfer_now(3, p.data(), p.size());
  std::vector<u32> f = zt::frame_pixels(zt::gl_rig_mem(), 0, 4, PSMCT32, 0, 0, 256, 64);
  *c = counts();
  zt::gl_rig_renderer(false);
  return f;
}

class GlBatches : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("ZORV_PC_GL_SCALE", "1", 1);
    unsetenv("ZORV_PC_GL_NOMERGE");
    ASSERT_TRUE(zt::gl_rig_up()) << "no OpenGL 4.3 context on SDL's offscreen driver";
    if (gl_scale != 1) GTEST_SKIP() << "one GL set-up a process: run this test alone";
  }
  void TearDown() override { unsetenv("ZORV_PC_GL_NOMERGE"); }
};

TEST_F(GlBatches, OneStateOneBatchMergedRunsOneCall) {
  // Twenty sprites of one state: one batch, one call.
  zt::GifPacket same = frame_setup();
  sprites(same, 20, 0);
  Counts c;
  gpu_frame(same, &c);
  EXPECT_EQ(c.batches, 1u);
  EXPECT_EQ(c.runs, 1u);
  EXPECT_EQ(c.arrays, 1u);

  // A state change between sprites (the alpha reference: the vector
  // differs, the fixed state does not): a batch each, merged into one call.
  zt::GifPacket split = frame_setup();
  for (int i = 0; i < 8; ++i) {
    zt::add_writes(split, GsWrites()(zt::R_TEST_1, zt::test_reg(-1, 0, 1, (u32)i)));
    sprites(split, 2, (f32)(i * 4) + 0.0f, 5);
  }
  const std::vector<u32> merged = gpu_frame(split, &c);
  EXPECT_EQ(c.batches, 8u);
  EXPECT_EQ(c.runs, 1u) << "equal fixed state is one draw call";
  setenv("ZORV_PC_GL_NOMERGE", "1", 1);
  const std::vector<u32> apart = gpu_frame(split, &c);
  EXPECT_EQ(c.batches, 8u);
  EXPECT_EQ(c.runs, 8u) << "ZORV_PC_GL_NOMERGE: a call a batch";
  unsetenv("ZORV_PC_GL_NOMERGE");
  EXPECT_TRUE(merged == apart) << "merging changed pixels";
  zt::GlRigRun both = zt::gl_rig_both(split.data(), split.size());
  zt::FrameDiff d = zt::frame_compare(zt::frame_pixels(both.soft, 0, 4, PSMCT32, 0, 0, 256, 64), merged, 256, 64, 0);
  EXPECT_EQ(d.off, 0u) << zt::frame_report(d);

  // A partial FBMSK byte reads the destination: a barrier and a call for
  // each group of primitives whose boxes share no 8 x 8 tile. Five sprites
  // 12 pixels apart touch their neighbours' tiles (and a sprite's two
  // triangles each other's): a call each of the ten triangles.
  zt::GifPacket fetch = frame_setup(0x0000FF0F);
  sprites(fetch, 5, 0);
  const std::vector<u32> close = gpu_frame(fetch, &c);
  EXPECT_EQ(c.batches, 1u);
  EXPECT_EQ(c.arrays, 10u) << "overlapping tiles: one primitive a call";
  zt::GlRigRun soft_close = zt::gl_rig_both(fetch.data(), fetch.size());
  d = zt::frame_compare(zt::frame_pixels(soft_close.soft, 0, 4, PSMCT32, 0, 0, 256, 64), close, 256, 64, 0);
  EXPECT_EQ(d.off, 0u) << zt::frame_report(d);

  // 32 pixels apart, and a batch each (the alpha reference changes, the
  // fixed state does not): one run, each sprite's second triangle in the
  // call of the next one's first.
  zt::GifPacket spread = frame_setup(0x0000FF0F);
  for (int i = 0; i < 5; ++i) {
    zt::add_writes(spread, GsWrites()(zt::R_TEST_1, zt::test_reg(-1, 0, 1, (u32)i)));
    zt::add_writes(spread, GsWrites()(zt::R_RGBAQ, zt::rgbaq_reg(20 * (u32)i, 0x80, 0x40, 0x80))(
                               zt::R_XYZ2, zt::xyz2_reg((f32)(i * 32), 0, 0))(
                               zt::R_XYZ2, zt::xyz2_reg((f32)(i * 32) + 10, 10, 0)));
  }
  const std::vector<u32> apart_fetch = gpu_frame(spread, &c);
  EXPECT_EQ(c.batches, 5u);
  EXPECT_EQ(c.runs, 1u);
  EXPECT_EQ(c.arrays, 6u) << "disjoint primitives share a call";
  EXPECT_EQ(c.barriers, 6u);
  zt::GlRigRun soft_apart = zt::gl_rig_both(spread.data(), spread.size());
  d = zt::frame_compare(zt::frame_pixels(soft_apart.soft, 0, 4, PSMCT32, 0, 0, 256, 64), apart_fetch, 256, 64, 0);
  EXPECT_EQ(d.off, 0u) << zt::frame_report(d);
}

TEST_F(GlBatches, SpriteVerticesInEveryZFormat) {
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  struct Case {
    u32 zpsm;
    u32 z[3];
    int prim;
  };
  const Case cases[] = {
      {PSMZ16, {0x10000, 0x10000, 0}, 6},    {PSMZ16, {0x10000, 0x10000, 0x10000}, 3},
      {PSMZ16, {0x10000, 0xFFFF, 0x10000}, 3}, {PSMZ16, {5, 6, 7}, 3},
      {PSMZ24, {0x1000000, 0x1000000, 0}, 6}, {PSMZ24, {0xFFFFFF, 0x1000000, 0}, 6},
      {PSMZ32, {0xFFFFFFFF, 0xFFFFFFFF, 0}, 6},
  };
  for (const Case &k : cases) {
    GsWrites w;
    w(zt::R_FRAME_1, zt::frame_reg(0, 4, PSMCT32))(zt::R_ZBUF_1, zt::zbuf_reg(100, k.zpsm))(
        zt::R_SCISSOR_1, zt::scissor_reg(0, 255, 0, 255))(zt::R_TEST_1, zt::test_reg(2))(
        zt::R_PRIM, zt::prim_reg((u32)k.prim, false, false, false, false, false));
    const int n = k.prim == 6 ? 2 : 3;
    const f32 xs[3] = {4, 40, 4}, ys[3] = {4, 30, 30};
    for (int i = 0; i < n; ++i)
      w(zt::R_RGBAQ, zt::rgbaq_reg(1, 2, 3, 4))(
          zt::R_XYZ2, (u64)((u32)(xs[i] * 16)) | (u64)((u32)(ys[i] * 16)) << 16 | (u64)k.z[i] << 32);
    zt::GifPacket p;
    zt::add_writes(p, w);
    gif_transfer_now(3, p.data(), p.size());
    const GlBatchKey *key = gl_open_key_for_tests();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->mode, 4u) << "psm " << std::hex << k.zpsm << " z " << k.z[0] << " " << k.z[1];
    gl_drain();
  }
  zt::gl_rig_renderer(false);
}

// 8,300 palette loads, each followed by a 4-bit sprite, nothing read in
// between: every batch keeps its own palette row although the rows wrap.
TEST_F(GlBatches, PaletteRowsWrapWithoutLosingABatchsPalette) {
  std::mt19937 rng(8300);
  std::vector<u8> mem(GS_MEM_BYTES);
  for (u8 &b : mem) b = (u8)rng();
  zt::GifPacket p = frame_setup();
  zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, 10, PSMCT32))(
                        zt::R_SCISSOR_1, zt::scissor_reg(0, 639, 0, 447))(zt::R_TEX1_1, 0)(zt::R_CLAMP_1, 0)(
                        zt::R_PRIM, zt::prim_reg(6, false, true, false, false, true)));
  for (u32 i = 0; i < 8300; ++i) {
    zt::Tex0 t;
    t.tbp = 0x3000 + (i % 64) * 4, t.tbw = 1, t.psm = PSMT4, t.tw = 3, t.th = 2, t.tcc = 1, t.tfx = 1;
    t.cbp = 0x2000 + (i * 7) % 0x1000, t.cpsm = PSMCT32, t.csa = i % 16, t.cld = 1;
    const f32 x = (f32)(i % 80 * 8), y = (f32)(i / 80 * 4);
    zt::add_writes(p, GsWrites()(zt::R_TEX0_1, t.value())(zt::R_UV, zt::uv_reg(0.5f, 0.5f))(
                          zt::R_XYZ2, zt::xyz2_reg(x, y, 0))(zt::R_UV, zt::uv_reg(8.5f, 4.5f))(
                          zt::R_XYZ2, zt::xyz2_reg(x + 8, y + 4, 0)));
  }
  zt::GlRigRun r = zt::gl_rig_both(p.data(), p.size(), mem.data());
  zt::FrameDiff d = zt::frame_compare(zt::frame_pixels(r.soft, 0, 10, PSMCT32, 0, 0, 640, 420),
                                      zt::frame_pixels(r.gpu, 0, 10, PSMCT32, 0, 0, 640, 420), 640, 420, 0);
  EXPECT_EQ(d.off, 0u) << zt::frame_report(d);
  EXPECT_GE(gl_batch_count(), 8300u);
}

// A recording replayed through both renderers gives frames within the
// tolerance of each other.
TEST_F(GlBatches, GifReplayThroughTheGlRenderer) {
  zt::TempDir tmp;
  const std::string rec = tmp / "scene.gif", soft = tmp / "soft", gpu = tmp / "gl";
  ASSERT_TRUE(zt::write_file(soft + "/.keep", ""));
  ASSERT_TRUE(zt::write_file(gpu + "/.keep", ""));
  zt::gl_rig_reset();
  zt::GifPacket p = frame_setup();
  for (int row = 0; row < 20; ++row) sprites(p, 20, (f32)(row * 12));
  gs_record_start(rec.c_str(), 2);
  gs_record_frame(1);
  ASSERT_TRUE(gs_recording());
  gif_transfer(3, p.data(), p.size());  // inline here, seen by the recorder
  gs_record_frame(2);
  gs_record_frame(3);
  ASSERT_FALSE(gs_recording());
  for (int gl = 0; gl < 2; ++gl) {
    zt::RunOptions o;
    o.args = {rec, gl ? gpu : soft};
    if (gl) o.env = {{"ZORV_PC_RENDERER", "gl"}, {"SDL_VIDEODRIVER", "offscreen"}};
    o.timeout_ms = 100000;
    auto run = zt::run(zt::program("gif_replay"), o);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("gif_replay: 2 frames from frame 1"), std::string::npos) << run.out;
  }
  zt::Ppm pa, pb;
  ASSERT_TRUE(zt::read_ppm(soft + "/frame_00002.ppm", &pa));
  ASSERT_TRUE(zt::read_ppm(gpu + "/frame_00002.ppm", &pb));
  ASSERT_EQ(pa.w, pb.w);
  ASSERT_EQ(pa.h, pb.h);
  const int w = pa.w, h = pa.h;
  auto pixels = [](const zt::Ppm &p) {
    std::vector<u32> v((size_t)p.w * p.h);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const unsigned char *c = p.at(x, y);
        v[(size_t)y * p.w + x] = (u32)c[0] | (u32)c[1] << 8 | (u32)c[2] << 16;
      }
    return v;
  };
  const std::vector<u32> a = pixels(pa), b = pixels(pb), black(a.size(), 0);
  zt::FrameDiff d = zt::frame_compare(a, b, (u32)w, (u32)h, 1, &black);
  EXPECT_GT(d.covered, (size_t)20 * 20 * 100);
  EXPECT_TRUE(d.within(0.005)) << zt::frame_report(d);
}

// A blend whose coefficient passes 128 (C = As with alphas above 0x80, or
// FIX above 0x80) needs weights above 1: drawn by destination fetch, a call
// a primitive; at 0x80 and below the sprites stay one fixed-function call.
TEST_F(GlBatches, BlendCoefficientsAbove128ReadTheDestination) {
  struct Case {
    u32 c, fix, alpha, arrays;
  };
  const Case cases[] = {{0, 0, 0x80, 1}, {0, 0, 0xC0, 10}, {2, 0x80, 0xC0, 1}, {2, 0xA0, 0x40, 10}};
  for (const Case &k : cases) {
    zt::GifPacket p = frame_setup();
    zt::add_upload(p, 0, 4, PSMCT32, 0, 0, 64, 16, std::vector<u8>(64 * 16 * 4, 0x90));
    zt::add_writes(p, GsWrites()(zt::R_ALPHA_1, zt::alpha_reg(0, 1, k.c, 1, k.fix))(
                          zt::R_PRIM, zt::prim_reg(6, false, false, false, true, false)));
    for (int i = 0; i < 5; ++i)
      zt::add_writes(p, GsWrites()(zt::R_RGBAQ, zt::rgbaq_reg(0xF0, 0x20 * (u32)i, 0x10, k.alpha))(
                            zt::R_XYZ2, zt::xyz2_reg((f32)(i * 12), 0, 0))(zt::R_XYZ2,
                                                                           zt::xyz2_reg((f32)(i * 12) + 10, 10, 0)));
    Counts c;
    const std::vector<u32> gpu = gpu_frame(p, &c);
    EXPECT_EQ(c.arrays, k.arrays) << "C " << k.c << " fix " << k.fix << " alpha " << k.alpha;
    zt::GlRigRun both = zt::gl_rig_both(p.data(), p.size());
    zt::FrameDiff d = zt::frame_compare(zt::frame_pixels(both.soft, 0, 4, PSMCT32, 0, 0, 256, 64), gpu, 256, 64, 0);
    EXPECT_EQ(d.off, 0u) << "C " << k.c << " alpha " << k.alpha << ": " << zt::frame_report(d);
  }
}

// Without a texture barrier (ZORV_PC_GL_NOFETCH, read at the set-up: this
// test runs in a process of its own): partial FBMSK bytes are drawn as if
// unmasked, and a blend by destination alpha is drawn with 128 and counted.
class GlNoFetch : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("ZORV_PC_GL_SCALE", "1", 1);
    setenv("ZORV_PC_GL_NOFETCH", "1", 1);
    ASSERT_TRUE(zt::gl_rig_up()) << "no OpenGL 4.3 context on SDL's offscreen driver";
    unsetenv("ZORV_PC_GL_NOFETCH");
    if (gl_state::has_texture_barrier) GTEST_SKIP() << "set up with a texture barrier: run this test alone";
  }
};

TEST_F(GlNoFetch, PartialMasksUnmaskedAndDestinationAlphaCounted) {
  zt::GifPacket masked = frame_setup(0x0000FF0F), unmasked = frame_setup(0x0000FF00);
  sprites(masked, 5, 0);
  sprites(unmasked, 5, 0);
  Counts c;
  const std::vector<u32> gpu = gpu_frame(masked, &c);
  EXPECT_EQ(c.arrays, 1u) << "no fetch: one call";
  zt::GlRigRun both = zt::gl_rig_both(unmasked.data(), unmasked.size());
  zt::FrameDiff d = zt::frame_compare(zt::frame_pixels(both.soft, 0, 4, PSMCT32, 0, 0, 256, 64), gpu, 256, 64, 0);
  EXPECT_EQ(d.off, 0u) << "0x0F drawn as 0x00: " << zt::frame_report(d);

  zt::GifPacket cad = frame_setup();
  zt::add_writes(cad, GsWrites()(zt::R_ALPHA_1, zt::alpha_reg(0, 1, 1, 1, 0))(
                          zt::R_PRIM, zt::prim_reg(6, false, false, false, true, false)));
  sprites(cad, 3, 20);
  const u32 before = gl_blend_cad_count();
  zt::StderrCapture err;
  gpu_frame(cad, &c);
  const std::string log = err.take();
  EXPECT_EQ(gl_blend_cad_count(), before + 1) << "one batch";
  if (before == 0) {
    EXPECT_NE(log.find("gsgl: blend C=Ad without destination fetch, drawn as 128: 1 batches"), std::string::npos)
        << log;
  }
}

}  // namespace
