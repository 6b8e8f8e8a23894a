// Render targets over GS pages at render scales 1, 2 and 3: reload and
// resolve keep memory as it was, a GPU clear resolves as the software
// sprite of that colour, eviction, growth, reload marks, the byte and size
// bounds, and the palette loads' rules. One GL set-up a process: one test
// a scale, each a process of its own under ctest.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_mem.h"
#include "support/capture.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"

namespace {

// The renderer's targets and each page's owner, which the checks read.
const GlTarget *const tg = gl_targets_for_tests();
const s16 *const pg_owner = gl_page_owners_for_tests();

class GlTargets : public ::testing::TestWithParam<int> {
 public:
  void SetUp() override {
    setenv("ZORV_PC_GL_SCALE", std::to_string(GetParam()).c_str(), 1);
    setenv("ZORV_PC_GL_LOG", "1", 1);
    ASSERT_TRUE(zt::gl_rig_up()) << "no OpenGL 4.3 context on SDL's offscreen driver";
    if (gl_scale != GetParam()) GTEST_SKIP() << "one GL set-up a process: run this scale alone";
    gl_target_limits_for_tests(0, 0);
  }
  void TearDown() override {
    gl_target_limits_for_tests(0, 0);
    gl_state::held = -1;
  }

  // Random GS memory on both sides; `z32`: every word a float's worth of
  // significant bits (24), as a 32-bit float depth holds it.
  std::vector<u8> random_mem(bool z32) {
    std::mt19937 rng(GetParam() * 100 + z32);
    std::vector<u8> m(GS_MEM_BYTES);
    for (size_t i = 0; i < m.size(); i += 4) {
      u32 v = rng();
      if (z32) v = (v >> 8) << (rng() % 9);
      if (i == 4096) v = 0xFFFFFFFF;  // the far end of 32-bit Z
      memcpy(&m[i], &v, 4);
    }
    zt::gl_rig_reset(m.data());
    zt::gl_rig_renderer(true);
    return m;
  }

  // Fills target t's texture with one colour on the GPU.
  void clear(int t, u32 rgba) {
    gl_api::BindFramebuffer(GL_FRAMEBUFFER, gl_state::fbo_draw);
    gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tg[t].tex, 0);
    gl_api::DrawBuffer(GL_COLOR_ATTACHMENT0);
    gl_api::Disable(GL_SCISSOR_TEST);
    gl_api::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_api::ClearColor((rgba & 255) / 255.0f, (rgba >> 8 & 255) / 255.0f, (rgba >> 16 & 255) / 255.0f,
                       (rgba >> 24) / 255.0f);
    gl_api::Clear(GL_COLOR_BUFFER_BIT);
  }
  // The parts of the test, each on fresh memory and targets.
  void round_trip();
  void clear_as_sprite();
  void eviction_growth_and_marks();
  void bounds();
  void palette_loads();
  void target_log();

  u32 gpu_word(const std::vector<u8> &m, u32 bp, u32 bw, u32 x, u32 y) {
    u32 v;
    memcpy(&v, &m[gs_addr32(bp, bw, x, y, false) * 4], 4);
    return v;
  }
};

size_t first_difference(const std::vector<u8> &a, const std::vector<u8> &b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return i;
  return a.size();
}

void GlTargets::round_trip() {
  struct Case {
    u32 psm;
    int depth;
  };
  const Case cases[] = {{PSMCT32, 0}, {PSMCT24, 0}, {PSMCT16, 0}, {PSMCT16S, 0},
                        {PSMZ32, 1},  {PSMZ24, 1},  {PSMZ16, 1},  {PSMZ16S, 1}};
  for (const Case &c : cases) {
    const std::vector<u8> before = random_mem(c.psm == PSMZ32);
    int t = gl_target_get(640, 2, c.psm, 128, c.depth);
    ASSERT_GE(t, 0);
    gl_target_claim(t);  // reloads from memory
    EXPECT_EQ(tg[t].needs_reload, 0);
    EXPECT_EQ(tg[t].dirty, 1);
    EXPECT_EQ(tg[t].first_page, 20);
    EXPECT_EQ(tg[t].last_page, gs_psm_bpp(c.psm) == 16 ? 23 : 27) << "64 or 32 rows a page";
    for (int p = 20; p <= tg[t].last_page; ++p) EXPECT_EQ(pg_owner[p], t) << p;
    gl_resolve(t);
    EXPECT_EQ(tg[t].dirty, 0);
    EXPECT_EQ(pg_owner[20], -1);
    size_t at = first_difference(before, zt::gl_rig_mem());
    EXPECT_EQ(at, before.size()) << "psm " << std::hex << c.psm << ": first difference at byte " << std::dec << at;
  }
}

void GlTargets::clear_as_sprite() {
  const u32 colour = 0x80C01F63;  // r 0x63, g 0x1F, b 0xC0, a 0x80
  for (u32 psm : {PSMCT32, PSMCT24, PSMCT16, PSMCT16S}) {
    // The software path: an untextured sprite over a 128 x 64 buffer.
    const std::vector<u8> background = random_mem(false);
    zt::gl_rig_renderer(false);
    zt::GifPacket p;
    zt::add_writes(p, zt::GsWrites()(zt::R_FRAME_1, zt::frame_reg(20, 2, psm))(zt::R_TEST_1, zt::test_reg(-1))(
                          zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false))(
                          zt::R_RGBAQ, zt::rgbaq_reg(0x63, 0x1F, 0xC0, 0x80))(zt::R_XYZ2, zt::xyz2_reg(0, 0, 0))(
                          zt::R_XYZ2, zt::xyz2_reg(128, 64, 0)));
    gif_transfer_now(3, p.data(), p.size());
    const std::vector<u8> soft(gs_mem, gs_mem + GS_MEM_BYTES);
    ASSERT_NE(soft, background) << "the sprite drew nothing";
    // The GPU: the target of that buffer, cleared and resolved.
    random_mem(false);
    int t = gl_target_get(640, 2, psm, 64, 0);
    ASSERT_GE(t, 0);
    gl_target_claim(t);
    clear(t, colour);
    gl_resolve(t);
    size_t at = first_difference(soft, zt::gl_rig_mem());
    EXPECT_EQ(at, soft.size()) << "psm " << std::hex << psm << ": first difference at byte " << std::dec << at;
  }
}

void GlTargets::eviction_growth_and_marks() {
  random_mem(false);
  // 48 targets fill the table; the 49th takes the least recently used
  // slot, whose drawing survives in memory.
  for (int i = 0; i < GSGL_TARGETS; ++i) ASSERT_EQ(gl_target_get(i * 32, 1, PSMCT32, 64, 0), i);
  EXPECT_EQ(gl_target_get(0, 1, PSMCT32, 64, 0), 0) << "found again, now the most recent";
  gl_target_claim(1);
  clear(1, 0x11223344);
  u32 evicted = gl_target_evictions();
  EXPECT_EQ(gl_target_get(48 * 32, 1, PSMCT32, 64, 0), 1);
  EXPECT_EQ(gl_target_evictions(), evicted + 1);
  EXPECT_EQ(tg[1].bp, 48 * 32);
  std::vector<u8> m = zt::gl_rig_mem();
  EXPECT_EQ(gpu_word(m, 32, 1, 0, 0), 0x11223344u);
  EXPECT_EQ(gpu_word(m, 32, 1, 63, 63), 0x11223344u);

  // A 64-row target drawn at row 200 is made again 256 rows high in its
  // slot, its drawing resolved first.
  random_mem(false);
  int t = gl_target_get(2048, 2, PSMCT32, 64, 0);
  gl_target_claim(t);
  clear(t, 0x55667788);
  EXPECT_EQ(gl_target_get(2048, 2, PSMCT32, 256, 0), t);
  EXPECT_EQ(tg[t].height, 256);
  EXPECT_EQ(tg[t].needs_reload, 1);
  EXPECT_EQ(tg[t].last_page, 64 + 15);
  m = zt::gl_rig_mem();
  EXPECT_EQ(gpu_word(m, 2048, 2, 127, 63), 0x55667788u);
  EXPECT_NE(gpu_word(m, 2048, 2, 127, 64), 0x55667788u);
  EXPECT_EQ(gl_target_get(2048, 2, PSMCT32, 128, 0), t) << "tall enough already";
  EXPECT_EQ(tg[t].height, 256);

  // A colour and a depth target over the same pages: claiming one marks
  // the other for reload; the other resolves the first before reloading.
  random_mem(false);
  int colour = gl_target_get(4096, 2, PSMCT32, 64, 0);
  int depth = gl_target_get(4096, 2, PSMZ24, 64, 1);
  gl_target_claim(depth);
  EXPECT_EQ(tg[depth].needs_reload, 0);
  gl_target_claim(colour);
  EXPECT_EQ(tg[depth].needs_reload, 1);
  EXPECT_EQ(tg[depth].dirty, 0) << "resolved when the colour target synced";
  EXPECT_EQ(pg_owner[128], colour);
  gl_target_claim(depth);
  EXPECT_EQ(tg[colour].dirty, 0);
  EXPECT_EQ(tg[depth].needs_reload, 0);
  EXPECT_EQ(pg_owner[128], depth);
  // Memory written by somebody else: dirty owners resolved, overlapping
  // targets reloaded before their next draw.
  gl_mem_write(129, 129);
  EXPECT_EQ(tg[depth].dirty, 0);
  EXPECT_EQ(tg[depth].needs_reload, 1);
  EXPECT_EQ(tg[colour].needs_reload, 1);
  EXPECT_EQ(pg_owner[128], -1);
}

void GlTargets::bounds() {
  random_mem(false);
  const int s = GetParam();
  const u32 one = 128 * 64 * 4 * s * s;  // a 128 x 64 colour target at this scale
  gl_target_limits_for_tests(3 * one, 0);
  int a = gl_target_get(0, 2, PSMCT32, 64, 0), b = gl_target_get(64, 2, PSMCT32, 64, 0);
  int c = gl_target_get(128, 2, PSMCT32, 64, 0);
  ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0);
  gl_target_claim(a);
  clear(a, 0x0A0B0C0D);
  u32 evicted = gl_target_evictions();
  EXPECT_EQ(gl_target_get(0, 2, PSMCT32, 64, 0), a) << "a is now the most recent";
  int d = gl_target_get(192, 2, PSMCT32, 64, 0);
  EXPECT_GE(d, 0);
  EXPECT_EQ(gl_target_evictions(), evicted + 1) << "room made with free slots left";
  EXPECT_EQ(tg[b].used == 0 || tg[b].bp != 64, true) << "b was the least recent";
  EXPECT_EQ(tg[a].bp, 0) << "a stays";
  // The target a draw holds is never evicted for its other one.
  gl_state::held = d;
  zt::StderrCapture cap;
  int big = gl_target_get(256, 2, PSMCT32, 192, 0);  // three targets' worth: only d's room is missing
  EXPECT_EQ(big, -1);
  EXPECT_EQ(tg[d].used, 1);
  EXPECT_EQ(tg[d].bp, 192);
  gl_state::held = -1;
  EXPECT_EQ(gl_target_get(1024, 4, PSMCT32, 128, 0), -1) << "four targets' worth";
  gl_target_limits_for_tests(0, 100);
  EXPECT_EQ(gl_target_get(2048, 2, PSMCT32, 64, 0), -1) << "128 pixels wide, textures of 100";
  EXPECT_EQ(gl_target_get(3000, 2, PSMCT32, 64, 0), -1);
  EXPECT_EQ(gl_target_get(0, 0, PSMCT32, 64, 0), -1) << "no width";
  std::string err = cap.take();
  auto count = [&](const std::string &what) {
    size_t n = 0;
    for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("[pc] gsgl: a 128x192 target at scale " + std::to_string(s) + " does not fit beside the target"), 1u)
      << err;
  EXPECT_EQ(count("[pc] gsgl: a 256x128 target at scale " + std::to_string(s) + " needs "), 1u) << err;
  EXPECT_EQ(count("larger than this GL's 100-pixel textures: its draws are dropped\n"), 1u) << "said once\n" << err;
  // The first draw of a surviving target after eviction reloads it: what
  // was evicted is in memory.
  std::vector<u8> m = zt::gl_rig_mem();
  EXPECT_EQ(gpu_word(m, 0, 2, 5, 5), 0x0A0B0C0Du) << "a, resolved before the eviction of b left it alone";
}

void GlTargets::palette_loads() {
  random_mem(false);
  gl_trx_reset();
  struct Step {
    u32 cld, cbp;
    int loads;
  };
  // CLD 1 always; 2 and 3 always, noting CBP0 and CBP1; 4 and 5 when the
  // base differs from the one noted; 0, 6 and 7 never.
  const Step steps[] = {{1, 100, 1}, {1, 100, 1}, {2, 200, 1}, {4, 200, 0}, {4, 300, 1}, {4, 300, 0},
                        {3, 400, 1}, {5, 400, 0}, {5, 200, 1}, {6, 900, 0}, {7, 900, 0}, {0, 900, 0}};
  for (const Step &st : steps) {
    zt::Tex0 t;
    t.psm = PSMT8;
    t.cbp = st.cbp;
    t.cld = st.cld;
    EXPECT_EQ(gl_clut_request(t.value(), 0), st.loads) << "CLD " << st.cld << " CBP " << st.cbp;
  }
  EXPECT_EQ(gl_clut_load_count(), 6u);
  // A dirty target over the palette's pages is resolved by a load only.
  int t = gl_target_get(64 * 32, 1, PSMCT32, 64, 0);
  gl_target_claim(t);
  zt::Tex0 keep;
  keep.psm = PSMT4;
  keep.cbp = 200;
  keep.cld = 5;  // CBP1 is 200 already: no load
  gl_clut_request(keep.value(), 0);
  EXPECT_EQ(tg[t].dirty, 1);
  zt::Tex0 load = keep;
  load.cbp = 64 * 32 + 8;
  load.cld = 1;
  gl_clut_request(load.value(), 0);
  EXPECT_EQ(tg[t].dirty, 0);
  // Through the front end: TEX0 with CLD 0 asks nothing.
  u32 before = gl_clut_load_count();
  zt::GifPacket p;
  keep.cld = 0;
  zt::add_writes(p, zt::GsWrites()(zt::R_TEX0_1, keep.value())(zt::R_TEX0_1, load.value()));
  gif_transfer_now(3, p.data(), p.size());
  EXPECT_EQ(gl_clut_load_count(), before + 1);
}

void GlTargets::target_log() {
  random_mem(false);
  zt::StderrCapture cap;
  int t = gl_target_get(640, 2, PSMZ16, 128, 1);
  std::string err = cap.take();
  EXPECT_NE(err.find("[pc] gsgl: target " + std::to_string(t) + ": depth bp 640 bw 2 psm 32 128x128 pages 20-23\n"),
            std::string::npos)
      << err;
}

TEST_P(GlTargets, KeepMemoryEvictResolveAndStayBounded) {
  const struct {
    const char *what;
    void (GlTargets::*part)();
  } parts[] = {
      {"reload then resolve keeps memory in every format", &GlTargets::round_trip},
      {"a cleared target resolves as the software sprite of its colour", &GlTargets::clear_as_sprite},
      {"eviction, growth and reload marks", &GlTargets::eviction_growth_and_marks},
      {"bytes and sides are bounded", &GlTargets::bounds},
      {"palette loads follow the load rules and resolve their pages", &GlTargets::palette_loads},
      {"targets are logged when asked", &GlTargets::target_log},
  };
  for (const auto &p : parts) {
    SCOPED_TRACE(p.what);
    gl_target_limits_for_tests(0, 0);
    (this->*p.part)();
  }
}

INSTANTIATE_TEST_SUITE_P(Scale, GlTargets, ::testing::Values(1, 2, 3));

}  // namespace
