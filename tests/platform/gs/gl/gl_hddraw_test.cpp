// HD replacements drawn by the OpenGL renderer: textures uploaded and drawn
// as sprites through the front end, pack files named by hashes the test
// computes, and the frames read back at the render scale. One GL set-up a
// process: each test runs alone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_lookup.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"
#include "support/hd_pack.h"
#include "support/png_decode.h"
#include "support/second_program.h"
#include "support/temp_dir.h"

namespace {

using zt::GsWrites;

constexpr u32 FMT64 = 6 << 6 | 6 << 10;  // CT32 64 x 64

// A 64 x 64 CT32 texture at `bp`: texel (x, y) = (4x, 4y, seed, 0x80).
std::vector<u8> gs_texture(u32 seed) {
  std::vector<u8> d(64 * 64 * 4);
  for (u32 y = 0; y < 64; ++y)
    for (u32 x = 0; x < 64; ++x) {
      u8 *p = &d[(y * 64 + x) * 4];
      p[0] = (u8)(x * 4), p[1] = (u8)(y * 4), p[2] = (u8)seed, p[3] = 0x80;
    }
  return d;
}

zt::GifPacket frame_setup() {
  zt::GifPacket p;
  zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, 4, PSMCT32))(
                        zt::R_SCISSOR_1, zt::scissor_reg(0, 255, 0, 255))(zt::R_TEST_1, zt::test_reg(-1))(
                        zt::R_ALPHA_1, 0)(zt::R_TEX1_1, 0)(zt::R_CLAMP_1, 1 | 1 << 2));
  return p;
}

// A DECAL sprite of the texture at bp (64 x 64 CT32 unless told) over
// [x, x + w) x [y, y + h), texels 0..size.
void sprite(zt::GifPacket &p, u32 bp, f32 x, f32 y, f32 w, f32 h, u32 tw = 6, bool blend = false) {
  zt::Tex0 t;
  t.tbp = bp, t.tbw = 1, t.psm = PSMCT32, t.tw = tw, t.th = tw, t.tcc = 1, t.tfx = 1;
  const f32 size = (f32)(1u << tw);
  zt::add_writes(p, GsWrites()(zt::R_TEX0_1, t.value())(zt::R_PRIM, zt::prim_reg(6, false, true, false, blend, true))(
                        zt::R_RGBAQ, zt::rgbaq_reg(0x80, 0x80, 0x80, 0x80))(zt::R_UV, zt::uv_reg(0, 0))(
                        zt::R_XYZ2, zt::xyz2_reg(x, y, 0))(zt::R_UV, zt::uv_reg(size, size))(
                        zt::R_XYZ2, zt::xyz2_reg(x + w, y + h, 0)));
}

void flat(zt::GifPacket &p, f32 x, f32 y, f32 w, f32 h, u32 r, u32 g, u32 b) {
  zt::add_writes(p, GsWrites()(zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false))(
                        zt::R_RGBAQ, zt::rgbaq_reg(r, g, b, 0x80))(zt::R_XYZ2, zt::xyz2_reg(x, y, 0))(
                        zt::R_XYZ2, zt::xyz2_reg(x + w, y + h, 0)));
}

void play(const zt::GifPacket &p) { gif_transfer_now(3, p.data(), p.size()); }

// The frame's rectangle at the render scale, as RGB bytes, everything drawn.
std::vector<u8> shown(u32 x, u32 y, u32 w, u32 h) {
  gl_trx_dispatch();
  gl_drain();
  const int t = gl_frame_target(0, 4, PSMCT32);
  if (t < 0) return {};
  std::vector<u8> rgb;
  gl_target_rgb(t, x, y, w, h, &rgb);
  return rgb;
}

// The per-frame step once the loader took everything.
void next_frame() {
  ASSERT_TRUE(hd_load_idle_wait(60));
  gsgl_hdtex_frame(0, 4, PSMCT32, 0, 0, 64, 64);
}

class GlHdDraw : public ::testing::Test {
 protected:
  // The pack: 64 x 64 textures at blocks 0x2000 and 0x2040 and a 32 x 32
  // one at 0x2080 (soft-shadow), named by their block hashes.
  void write_pack(bool soft = true) {
    // The hashes of the bytes as GS memory holds them.
    memset(gs_mem, 0, GS_MEM_BYTES);
    const std::vector<u8> ta = gs_texture(0x10), tb = gs_texture(0x20), ts(32 * 32 * 4, 0x33);
    auto place = [](u32 bp, u32 n, const std::vector<u8> &d) {
      for (u32 y = 0; y < n; ++y)
        for (u32 x = 0; x < n; ++x) {
          u32 v;
          memcpy(&v, &d[(y * n + x) * 4], 4);
          gs_pixel_write(PSMCT32, bp, 1, x, y, v);
        }
    };
    place(0x2000, 64, ta);
    place(0x2040, 64, tb);
    place(0x2080, 32, ts);
    zt::GifPacket p;
    zt::add_upload(p, 0x2000, 1, PSMCT32, 0, 0, 64, 64, ta);
    zt::add_upload(p, 0x2040, 1, PSMCT32, 0, 0, 64, 64, tb);
    zt::add_upload(p, 0x2080, 1, PSMCT32, 0, 0, 32, 32, ts);
    uploads = p;
    // A: 128 x 128, red 2x and green 2y of its own texels.
    std::vector<u32> a(128 * 128);
    for (u32 y = 0; y < 128; ++y)
      for (u32 x = 0; x < 128; ++x) a[y * 128 + x] = (x * 2) | (y * 2) << 8 | 0x40u << 16 | 0x80u << 24;
    ASSERT_TRUE(zt::write_file(dir / zt::hd_file_name(zt::hd_blocks_hash(PSMCT32, 0x2000, 1, 64, 64), 0, 0, 0, FMT64),
                               zt::hd_rgba_dds(128, 128, a)));
    // B: flat blue.
    ASSERT_TRUE(zt::write_file(dir / zt::hd_file_name(zt::hd_blocks_hash(PSMCT32, 0x2040, 1, 64, 64), 0, 0, 0, FMT64),
                               zt::hd_bc1_dds(128, 128, 0x001F)));
    if (soft) {
      // S: white at half coverage (alpha 0x40 of 0x80).
      ASSERT_TRUE(zt::write_file(
          dir / ("soft-shadow/" + zt::hd_file_name(zt::hd_blocks_hash(PSMCT32, 0x2080, 1, 32, 32), 0, 0, 0,
                                                   5 << 6 | 5 << 10)),
          zt::hd_rgba_dds(64, 64, std::vector<u32>(64 * 64, 0x40FFFFFFu))));
    }
  }
  // The renderer up over the pack, the textures uploaded on the GPU.
  void up() {
    ASSERT_TRUE(zt::gl_rig_up()) << "no OpenGL 4.3 context on SDL's offscreen driver";
    zt::gl_rig_reset();
    zt::gl_rig_renderer(true);
    play(uploads);
  }
  zt::TempDir dir;
  zt::GifPacket uploads;
};

inline int px(const std::vector<u8> &rgb, u32 w, u32 x, u32 y, int c) { return rgb[(y * w + x) * 3 + c]; }

TEST_F(GlHdDraw, SpritesReplacedAtScaleTwo) {
  zt::EnvScope scale("ZORV_PC_GL_SCALE", "2");
  zt::EnvScope pack("ZORV_PC_TEXTURE_DIR", dir.path());
  zt::EnvScope shot("ZORV_PC_TEXTURE_SHOT", dir / "shots");
  zt::EnvScope every("ZORV_PC_TEXTURE_SHOT_EVERY", "0");
  zt::EnvScope stats("ZORV_PC_TEXTURE_STATS", "1");
  ASSERT_TRUE(zt::write_file(dir / "shots/.keep", ""));
  // The hashes need the software GS, before the renderer is up.
  write_pack();
  up();
  if (gl_scale != 2 || !zt::gl_rig_fresh()) GTEST_SKIP() << "one GL set-up a process: run this test alone";
  ASSERT_TRUE(hd_active());

  // First frame: the GS texture, two GL pixels a texel.
  zt::GifPacket a = frame_setup();
  sprite(a, 0x2000, 0, 0, 64, 64);
  play(a);
  std::vector<u8> f = shown(0, 0, 64, 64);
  ASSERT_EQ(f.size(), 128u * 128 * 3);
  for (u32 x = 0; x < 128; ++x) ASSERT_EQ(px(f, 128, x, 20, 0), (int)(x / 2) * 4) << x;
  EXPECT_EQ(px(f, 128, 5, 5, 2), 0x10);
  next_frame();
  // Resident: the replacement's own texels, a value a GL pixel.
  play(a);
  f = shown(0, 0, 64, 64);
  for (u32 x = 2; x < 126; ++x) {
    const int r = px(f, 128, x, 40, 0);
    // GL pixel x samples the centre of the replacement's texel x - 1.
    ASSERT_NEAR(r, (int)x * 2 - 2, 1) << x;
    ASSERT_NEAR(px(f, 128, 40, x, 1), (int)x * 2 - 2, 1) << x;
  }
  EXPECT_NE(px(f, 128, 40, 40, 0), px(f, 128, 41, 40, 0)) << "finer than the GS texture";
  EXPECT_NEAR(px(f, 128, 40, 40, 2), 0x40, 1);

  // Two sprites with different replacements: two batches, two calls; two
  // of one replacement in different places merge.
  zt::GifPacket two = frame_setup();
  sprite(two, 0x2000, 0, 0, 64, 64);
  sprite(two, 0x2040, 64, 0, 64, 64);
  play(two);
  const u32 runs0 = gl_draw_call_count(), batches0 = gl_batch_count();
  f = shown(0, 0, 128, 64);
  next_frame();  // B was queued by its first draw
  play(two);
  const u32 runs1 = gl_draw_call_count(), batches1 = gl_batch_count();
  f = shown(0, 0, 128, 64);
  EXPECT_EQ(gl_batch_count() - batches1, 2u);
  EXPECT_EQ(gl_draw_call_count() - runs1, 2u) << "the replacement is fixed state";
  (void)runs0, (void)batches0;
  EXPECT_NEAR(px(f, 256, 200, 60, 2), 0xFF, 8) << "B's blue";
  EXPECT_NEAR(px(f, 256, 200, 60, 0), 0, 8);
  EXPECT_NEAR(px(f, 256, 60, 60, 0), 118, 1) << "A's gradient";

  // Soft shadow: white at coverage 0x40 / 128 over red.
  zt::GifPacket s = frame_setup();
  flat(s, 0, 64, 32, 32, 0xFF, 0, 0);
  sprite(s, 0x2080, 0, 64, 32, 32, 5);
  play(s);
  shown(0, 64, 32, 32);
  next_frame();
  play(s);
  f = shown(0, 64, 32, 32);
  EXPECT_NEAR(px(f, 64, 30, 30, 0), 255, 2);
  EXPECT_NEAR(px(f, 64, 30, 30, 1), 128, 3) << "half of white over red";
  EXPECT_NEAR(px(f, 64, 30, 30, 2), 128, 3);

  // Evicted while a batch that uses it waits: the batch is drawn first,
  // with the replacement, and later draws show the GS texture.
  zt::GifPacket clear = frame_setup();
  flat(clear, 0, 0, 64, 64, 0, 0, 0);
  play(clear);
  shown(0, 0, 64, 64);
  play(a);  // pending, over two frame steps: A may go at the third
  gsgl_hdtex_frame(0, 4, PSMCT32, 0, 0, 64, 64);
  gsgl_hdtex_frame(0, 4, PSMCT32, 0, 0, 64, 64);
  const int slot_a = hd_slot_index_of(hd_entry_at((int)gl_open_key_for_tests()->hd_entry - 1).record);
  ASSERT_GE(slot_a, 0);
  hd_set_budget(1);
  gsgl_hdtex_frame(0, 4, PSMCT32, 0, 0, 64, 64);
  EXPECT_EQ(hd_slot_get(slot_a).state, HD_FREE) << "A evicted";
  f = shown(0, 0, 64, 64);
  for (u32 x = 2; x < 126; x += 7) ASSERT_NEAR(px(f, 128, x, 40, 0), (int)x * 2 - 2, 1) << x;
  play(a);
  f = shown(0, 0, 64, 64);
  for (u32 x = 0; x < 128; x += 5) ASSERT_EQ(px(f, 128, x, 20, 0), (int)(x / 2) * 4) << x;
  hd_set_budget(1024u << 20);

  // Texture shots of the displayed rectangle at the render scale, and the
  // statistics line, at frame 300.
  play(a);
  {
    zt::StderrCapture before_300;
    while (hd_frame_now() < 299) gsgl_hdtex_frame(0, 4, PSMCT32, 0, 0, 64, 64);
    EXPECT_EQ(before_300.take().find("hdtex: lookups "), std::string::npos);
  }
  EXPECT_FALSE(zt::path_exists(dir / "shots/hd_000300.ppm"));
  zt::StderrCapture err;
  gsgl_hdtex_frame(0, 4, PSMCT32, 0, 0, 64, 64);
  ASSERT_EQ(hd_frame_now(), 300u);
  const std::string log = err.take();
  EXPECT_NE(log.find("hdtex: lookups "), std::string::npos) << log;
  EXPECT_NE(log.find(" MB resident"), std::string::npos) << log;
  bool ok = false;
  const std::string ppm = zt::read_file(dir / "shots/hd_000300.ppm", &ok);
  ASSERT_TRUE(ok);
  const std::string head = "P6\n128 128\n255\n";
  ASSERT_EQ(ppm.size(), head.size() + 128 * 128 * 3);
  EXPECT_EQ(ppm.substr(0, head.size()), head);
  EXPECT_EQ((u8)ppm[head.size() + (40 * 128 + 8) * 3 + 1], (u8)(20 * 4)) << "the GS texture, drawn last";
}

TEST_F(GlHdDraw, TintScalesGreenAndBlue) {
  zt::EnvScope scale("ZORV_PC_GL_SCALE", "1");
  zt::EnvScope pack("ZORV_PC_TEXTURE_DIR", dir.path());
  zt::EnvScope tint("ZORV_PC_TEXTURE_TINT", "1");
  write_pack(false);
  // B replaced by flat grey for this test.
  ASSERT_TRUE(zt::write_file(dir / zt::hd_file_name(zt::hd_blocks_hash(PSMCT32, 0x2040, 1, 64, 64), 0, 0, 0, FMT64),
                             zt::hd_rgba_dds(64, 64, std::vector<u32>(64 * 64, 0x80C8C8C8u))));
  up();
  if (gl_scale != 1 || !zt::gl_rig_fresh()) GTEST_SKIP() << "one GL set-up a process: run this test alone";
  ASSERT_NE(gl_hd_prefix(), nullptr);
  EXPECT_NE(std::string(gl_hd_prefix()).find("#define HDTINT 1\n"), std::string::npos);
  zt::GifPacket b = frame_setup();
  sprite(b, 0x2040, 0, 0, 64, 64);
  play(b);
  shown(0, 0, 64, 64);
  next_frame();
  play(b);
  const std::vector<u8> f = shown(0, 0, 64, 64);
  // Every texel, where the replacement is sampled at its texels' edges.
  for (u32 y = 0; y < 64; y += 3)
    for (u32 x = 0; x < 64; ++x) ASSERT_EQ(px(f, 64, x, y, 0), 200) << x << "," << y;
  EXPECT_NEAR(px(f, 64, 30, 30, 0), 200, 1);
  EXPECT_NEAR(px(f, 64, 30, 30, 1), 80, 1);
  EXPECT_NEAR(px(f, 64, 30, 30, 2), 80, 1);
}

TEST_F(GlHdDraw, NoTexturesNeverReplaces) {
  zt::EnvScope scale("ZORV_PC_GL_SCALE", "1");
  zt::EnvScope pack("ZORV_PC_TEXTURE_DIR", dir.path());
  zt::EnvScope none("ZORV_PC_NO_TEXTURES", "1");
  write_pack(false);
  up();
  if (gl_scale != 1 || !zt::gl_rig_fresh()) GTEST_SKIP() << "one GL set-up a process: run this test alone";
  EXPECT_FALSE(hd_active());
  EXPECT_EQ(gl_hd_prefix(), nullptr);
  zt::GifPacket a = frame_setup();
  sprite(a, 0x2000, 0, 0, 64, 64);
  for (int i = 0; i < 3; ++i) {
    play(a);
    const std::vector<u8> f = shown(0, 0, 64, 64);
    for (u32 x = 0; x < 64; x += 3) ASSERT_EQ(px(f, 64, x, 20, 0), (int)x * 4) << x;
    next_frame();
  }
}

TEST_F(GlHdDraw, DumpedTextureMadeIntoAPackFileReplacesIt) {
  zt::EnvScope scale("ZORV_PC_GL_SCALE", "1");
  zt::EnvScope pack("ZORV_PC_TEXTURE_DIR", dir.path());
  zt::EnvScope dump("ZORV_PC_TEXTURE_DUMP", dir / "dump");
  write_pack(false);  // A and B in the pack: HD on
  zt::GifPacket c;
  zt::add_upload(c, 0x2100, 1, PSMCT32, 0, 0, 64, 64, gs_texture(0x30));
  up();
  if (gl_scale != 1 || !zt::gl_rig_fresh()) GTEST_SKIP() << "one GL set-up a process: run this test alone";
  play(c);
  zt::StderrCapture err;
  zt::GifPacket s = frame_setup();
  sprite(s, 0x2100, 0, 0, 64, 64);
  play(s);
  shown(0, 0, 64, 64);
  const std::string log = err.take();
  const size_t at = log.find("hdtex: dumped " + dir.path() + "/dump/");
  ASSERT_NE(at, std::string::npos) << log;
  const size_t name_at = at + std::string("hdtex: dumped ").size();
  const std::string png = log.substr(name_at, log.find(' ', name_at) - name_at);
  ASSERT_EQ(png.substr(png.size() - 13), "-00001980.png") << png;
  const std::vector<u8> rgba = zt::decode_png(png, 64, 64);
  ASSERT_EQ(rgba.size(), 64u * 64 * 4);
  EXPECT_EQ(rgba, gs_texture(0x30));
  std::vector<u32> words(64 * 64);
  memcpy(words.data(), rgba.data(), rgba.size());
  const std::string base = png.substr(png.rfind('/') + 1);
  ASSERT_TRUE(zt::write_file(dir / ("made/" + base.substr(0, base.size() - 4) + ".dds"),
                             zt::hd_rgba_dds(64, 64, words)));
  // The pack read again, with the new file.
  hd_reset();
  gl_hd_setup();
  ASSERT_TRUE(hd_active());
  play(c);
  play(s);
  shown(0, 0, 64, 64);
  next_frame();
  play(s);
  const GlBatchKey *k = gl_open_key_for_tests();
  ASSERT_NE(k, nullptr);
  HdBind b;
  ASSERT_TRUE(hd_entry_bind(k->hd_entry, &b)) << "the made file replaces the texture";
  EXPECT_EQ(b.width, 64);
}

// The second program's texture shots through the renderer's own read: the
// displayed target's pixels on every second frame, and no shot of a
// rectangle past the target or of a buffer without one.
TEST_F(GlHdDraw, SecondProgramShotsAreTheTargetsPixels) {
  zt::EnvScope scale("ZORV_PC_GL_SCALE", "1");
  zt::EnvScope pack("ZORV_PC_TEXTURE_DIR", dir / "no-pack");
  zt::EnvScope shot("ZORV_PC_TEXTURE_SHOT", dir.path());
  zt::EnvScope every("ZORV_PC_TEXTURE_SHOT_EVERY", "2");
  zt::SecondProgram second;
  up();
  if (gl_scale != 1 || !zt::gl_rig_fresh()) GTEST_SKIP() << "one GL set-up a process: run this test alone";
  hd_reset();  // the shot settings read again, from frame 1
  zt::GifPacket p = frame_setup();
  flat(p, 0, 0, 32, 32, 0xFF, 0, 0);
  flat(p, 32, 0, 32, 32, 0, 0xFF, 0);
  flat(p, 0, 32, 64, 32, 0x10, 0x20, 0xC0);
  play(p);
  const std::vector<u8> want = shown(0, 0, 64, 64);
  ASSERT_EQ(want.size(), 64u * 64 * 3);
  gsgl_hdtex_frame(0, 4, PSMCT32, 0, 0, 64, 64);  // frame 2
  gsgl_hdtex_frame(0, 4, PSMCT32, 0, 0, 64, 64);
  gsgl_hdtex_frame(0, 4, PSMCT32, 0, 0, 64, 4096);  // frame 4: past the target
  gsgl_hdtex_frame(0, 4, PSMCT32, 0, 0, 64, 64);
  gsgl_hdtex_frame(0x3000, 4, PSMCT32, 0, 0, 64, 64);  // frame 6: no target
  ASSERT_EQ(hd_frame_now(), 6u);
  EXPECT_FALSE(zt::path_exists(dir / "hd_000003.ppm"));
  EXPECT_FALSE(zt::path_exists(dir / "hd_000004.ppm"));
  EXPECT_FALSE(zt::path_exists(dir / "hd_000006.ppm"));
  bool ok = false;
  const std::string ppm = zt::read_file(dir / "hd_000002.ppm", &ok);
  ASSERT_TRUE(ok);
  const std::string head = "P6\n64 64\n255\n";
  ASSERT_EQ(ppm.size(), head.size() + want.size());
  EXPECT_EQ(ppm.substr(0, head.size()), head);
  EXPECT_EQ(ppm.substr(head.size()), std::string(want.begin(), want.end()));
  EXPECT_EQ(px(want, 64, 40, 10, 1), 0xFF) << "the green square";
  EXPECT_EQ(px(want, 64, 10, 50, 2), 0xC0);
}

}  // namespace
