// Render targets over GS pages at render scales 1, 2 and 3: reload and
// resolve keep memory as it was, a GPU clear resolves as the software
// sprite of that colour, eviction, growth, reload marks, the byte and size
// bounds, and the palette loads' rules. Then the second program's
// page-accurate forms at scale 3: dirty pages, writes by whole rows that
// wrap past the last page, pictures drawn in at a claim. One GL set-up a
// process: one test a scale, each a process of its own under ctest.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <xxhash.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/screens/screens.h"
#include "support/capture.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"
#include "support/second_program.h"
#include "support/temp_dir.h"

namespace {

// The renderer's targets and each page's owner, which the checks read.
const GlTarget *const tg = gl_targets_for_tests();
const s16 *const pg_owner = gl_page_owners_for_tests();

// Fills target t's texture with one colour on the GPU.
void fill_target(int t, u32 rgba) {
  gl_api::BindFramebuffer(GL_FRAMEBUFFER, gl_state::fbo_draw);
  gl_api::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tg[t].tex, 0);
  gl_api::DrawBuffer(GL_COLOR_ATTACHMENT0);
  gl_api::Disable(GL_SCISSOR_TEST);
  gl_api::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl_api::ClearColor((rgba & 255) / 255.0f, (rgba >> 8 & 255) / 255.0f, (rgba >> 16 & 255) / 255.0f,
                     (rgba >> 24) / 255.0f);
  gl_api::Clear(GL_COLOR_BUFFER_BIT);
}

// The 32-bit word of pixel (x, y) of a CT32 buffer in a memory image.
u32 gpu_word(const std::vector<u8> &m, u32 bp, u32 bw, u32 x, u32 y) {
  u32 v;
  memcpy(&v, &m[gs_addr32(bp, bw, x, y, false) * 4], 4);
  return v;
}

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

  void clear(int t, u32 rgba) { fill_target(t, rgba); }
  // The parts of the test, each on fresh memory and targets.
  void round_trip();
  void clear_as_sprite();
  void eviction_growth_and_marks();
  void bounds();
  void palette_loads();
  void target_log();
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

// ---- The second program's page-accurate write-backs: dirty pages, writes
// by whole rows that wrap past the last page, pictures drawn into a frame.

const u8 *const pg_dirty = gl_page_dirty_for_tests();

// Pages as inclusive ranges.
using Pages = std::vector<std::pair<int, int>>;
bool in_pages(const Pages &ps, int p) {
  for (const auto &r : ps)
    if (p >= r.first && p <= r.second) return true;
  return false;
}
std::string page_list(const u8 *flags) {
  std::string out;
  for (int p = 0; p < (int)GS_PAGES; ++p) {
    if (!flags[p] || (p > 0 && flags[p - 1])) continue;
    int q = p;
    while (q + 1 < (int)GS_PAGES && flags[q + 1]) ++q;
    out += (out.empty() ? "" : " ") + std::to_string(p) + (q > p ? "-" + std::to_string(q) : "");
  }
  return out;
}
std::string page_list(const Pages &ps) {
  u8 flags[GS_PAGES] = {};
  for (int p = 0; p < (int)GS_PAGES; ++p) flags[p] = in_pages(ps, p);
  return page_list(flags);
}

class GlPages : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("ZORV_PC_GL_SCALE", "3", 1);
    ASSERT_TRUE(zt::gl_rig_up()) << "no OpenGL 4.3 context on SDL's offscreen driver";
    if (gl_scale != 3) GTEST_SKIP() << "one GL set-up a process: run this test alone";
    gl_target_limits_for_tests(0, 0);
    fresh();
  }
  void TearDown() override { zt::gl_rig_renderer(false); }
  void fresh() {
    zt::gl_rig_reset();
    zt::gl_rig_renderer(true);
  }
  // A claimed CT32 target of one page column whose rows are pages p0..p1.
  static int column_target(int p0, int p1) {
    const int t = gl_target_get((u32)p0 * 32, 1, PSMCT32, (p1 - p0 + 1) * 32, 0);
    if (t >= 0) gl_target_claim(t);
    return t;
  }
};

TEST_F(GlPages, ReadsWriteBackOnlyOwnersOfDirtyPagesEachOnce) {
  zt::SecondProgram ph2;
  const int t = column_target(10, 20);
  ASSERT_GE(t, 0);
  ASSERT_EQ(tg[t].first_page, 10);
  ASSERT_EQ(tg[t].last_page, 20);
  EXPECT_EQ(page_list(pg_dirty), "") << "a claim alone draws nothing";
  fill_target(t, 0x80563412);
  gl_mark_dirty(t, 0, 63, 64, 127);
  EXPECT_EQ(page_list(pg_dirty), "12-13");
  const u32 before = gl_resolve_count();
  gl_mem_read(14, 20);
  gl_mem_read(0, 11);
  EXPECT_EQ(gl_resolve_count(), before) << "no dirty page read";
  EXPECT_EQ(tg[t].dirty, 1);
  EXPECT_NE(gpu_word(zt::gl_rig_raw_mem(), 320, 1, 0, 100), 0x80563412u) << "nothing written back";
  gl_mem_read(13, 13);
  EXPECT_EQ(gl_resolve_count(), before + 1);
  EXPECT_EQ(tg[t].dirty, 0);
  EXPECT_EQ(page_list(pg_dirty), "");
  for (int p = 10; p <= 20; ++p) EXPECT_EQ(pg_owner[p], -1) << p;
  const std::vector<u8> m = zt::gl_rig_raw_mem();
  EXPECT_EQ(gpu_word(m, 320, 1, 0, 0), 0x80563412u) << "the whole target written back, page 10";
  EXPECT_EQ(gpu_word(m, 320, 1, 63, 351), 0x80563412u) << "page 20";
  gl_mem_read(0, 511);
  EXPECT_EQ(gl_resolve_count(), before + 1) << "written back already";

  // A whole-memory read: of three targets holding drawing, the two with
  // dirty pages, each once however many of its pages are dirty.
  fresh();
  const int a = column_target(10, 20), b = column_target(100, 110), c = column_target(200, 205);
  ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0);
  gl_mark_dirty(a, 0, 63, 0, 351);
  gl_mark_dirty(c, 0, 63, 160, 191);
  EXPECT_EQ(page_list(pg_dirty), "10-20 205");
  const u32 whole = gl_resolve_count();
  gl_mem_read(-5, 600);
  EXPECT_EQ(gl_resolve_count(), whole + 2);
  EXPECT_EQ(tg[a].dirty, 0);
  EXPECT_EQ(tg[c].dirty, 0);
  EXPECT_EQ(tg[b].dirty, 1) << "claimed but not drawn: left alone";
  EXPECT_EQ(pg_owner[100], b);
}

TEST_F(GlPages, MarkingClampsToTheBufferAndSkipsPagesPastTheLast) {
  struct Case {
    const char *what;
    u32 bp, bw, psm;
    int height, depth;
    int x0, x1, y0, y1;
    Pages want;
  };
  const int big = 0x7FFFFFFF;
  const Case cases[] = {
      {"x1 past the width: the last column", 0, 2, PSMCT32, 64, 0, 0, 1000, 0, 0, {{0, 1}}},
      {"x0 past the width: nothing", 0, 2, PSMCT32, 64, 0, 200, 300, 0, 0, {}},
      {"a 16-bit frame: 64-row pages", 50 * 32, 1, PSMCT16, 128, 0, 0, 63, 0, 100, {{50, 51}}},
      {"a 16-bit Z buffer: 64-row pages", 60 * 32, 1, PSMZ16S, 128, 1, 0, 63, 64, 127, {{61, 61}}},
      {"a 24-bit Z buffer: 32-row pages", 70 * 32, 1, PSMZ24, 128, 1, 0, 63, 64, 127, {{72, 73}}},
      {"two page columns, rows 32 to 95", 80 * 32, 2, PSMCT32, 128, 0, 10, 70, 32, 95, {{82, 85}}},
      {"pages past 511 are not wrapped", 500 * 32, 1, PSMCT32, 1024, 0, 0, 63, 0, 799, {{500, 511}}},
      {"the second row past 511", 510 * 32, 2, PSMCT32, 64, 0, 0, 127, 0, 63, {{510, 511}}},
      {"y0 below 0 counts from row 0", 30 * 32, 1, PSMCT32, 128, 0, 0, 10, -50, 10, {{30, 30}}},
      {"above the buffer: nothing", 30 * 32, 1, PSMCT32, 128, 0, 0, 10, -50, -1, {}},
      {"left of the buffer: nothing", 30 * 32, 1, PSMCT32, 128, 0, -20, -1, 0, 10, {}},
      {"rows upside down: nothing", 30 * 32, 1, PSMCT32, 128, 0, 0, 10, 40, 20, {}},
      {"rows far below the memory: nothing", 30 * 32, 1, PSMCT32, 128, 0, 0, 10, big - 1, big, {}},
      {"every row there is", 30 * 32, 1, PSMCT32, 128, 0, 0, 10, 0, big, {{30, 511}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const int t = gl_target_get(c.bp, c.bw, c.psm, c.height, c.depth);
    ASSERT_GE(t, 0);
    gl_mark_dirty(t, c.x0, c.x1, c.y0, c.y1);
    EXPECT_EQ(page_list(pg_dirty), page_list(c.want));
  }
  // No target, or a free slot: nothing, and nothing read out of bounds.
  fresh();
  for (int t : {-1, GSGL_TARGETS, 7}) gl_mark_dirty(t, 0, 63, 0, 63);
  EXPECT_EQ(page_list(pg_dirty), "");
}

// Single-page targets (claimed: each holds drawing) show which pages a
// write reached: those are written back and reloaded before their next
// draw, the others untouched.
const int probe_pages[] = {0, 1, 2, 7, 8, 9, 100, 250, 499, 500, 511};

class GlWrites : public GlPages {
 public:
  void probes() {
    fresh();
    for (int p : probe_pages) {
      const int t = column_target(p, p);
      ASSERT_GE(t, 0);
      probe_[p] = t;
      ASSERT_EQ(tg[t].needs_reload, 0);
    }
  }
  void expect_written(const Pages &want) {
    for (int p : probe_pages) {
      const GlTarget &t = tg[probe_[p]];
      const bool in = in_pages(want, p);
      EXPECT_EQ(t.needs_reload, in ? 1 : 0) << "page " << p;
      EXPECT_EQ(t.dirty, in ? 0 : 1) << "page " << p;
    }
  }
  int probe_[GS_PAGES] = {};
};

TEST_F(GlWrites, RowsRunningPastTheLastPageContinueAtPageZero) {
  struct Case {
    const char *what;
    u32 bp, bw, psm;
    int y0, y1;
    Pages want;
  };
  const Pages all = {{0, 511}};
  const Case cases[] = {
      {"from page 500, 20 pages", 500 * 32, 1, PSMCT32, 0, 639, {{500, 511}, {0, 7}}},
      {"a base inside page 500 reaches one page further", 500 * 32 + 5, 1, PSMCT32, 0, 639, {{500, 511}, {0, 8}}},
      {"rows past 2047", 100 * 32, 1, PSMCT32, 2000, 2100, all},
      {"rows over more than the memory", 100 * 32, 10, PSMCT32, 0, 2047, all},
      {"from the first page over more than the memory", 0, 20, PSMCT32, 0, 1000, all},
      {"rows inside the memory", 8 * 32, 1, PSMCT16, 64, 127, {{9, 9}}},
      {"whole rows, not the columns drawn", 0, 2, PSMCT32, 0, 31, {{0, 1}}},
  };
  zt::SecondProgram ph2;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    probes();
    gl_mem_write_rows(c.bp, c.bw, c.psm, c.y0, c.y1);
    expect_written(c.want);
  }
}

TEST_F(GlWrites, UploadsTakeWholeRowsInTheSecondProgramAndTheirRectangleInTheFirst) {
  struct Case {
    const char *what;
    u32 bp, bw, x, y, w, h;
    Pages second, first;
  };
  const Case cases[] = {
      {"the right half of two page columns", 0, 2, 64, 0, 64, 32, {{0, 1}}, {{1, 1}}},
      {"from page 500 past the last page", 500 * 32, 1, 0, 0, 64, 640, {{500, 511}, {0, 7}}, {{0, 511}}},
  };
  for (int program : {1, 2}) {
    std::optional<zt::SecondProgram> ph2;
    if (program == 2) ph2.emplace();
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", program " + std::to_string(program));
      probes();
      zt::GifPacket p;
      zt::add_upload(p, c.bp, c.bw, PSMCT32, c.x, c.y, c.w, c.h, std::vector<u8>((size_t)c.w * c.h * 4, 0x5A));
      gif_transfer_now(3, p.data(), p.size());
      gl_drain();
      expect_written(program == 2 ? c.second : c.first);
    }
    // No width: one pixel a row, its rows invalidated all the same.
    SCOPED_TRACE("no width, program " + std::to_string(program));
    probes();
    GsTrxCursor cur{};
    cur.dbp = 8 * 32;
    cur.dbw = 1;
    cur.dpsm = PSMCT32;
    cur.rrh = 40;
    const std::vector<u8> data(40 * 4, 0xA5);
    gl_trx_begin(&cur, (u32)data.size(), 0);
    gl_trx_data(data.data(), (u32)data.size());
    expect_written({{8, 9}});
  }
}

// A local copy in the second program: the source rows are read through
// their dirty pages only (the claimed probes there keep their drawing),
// the destination's whole rows written, past page 511 from page 0 on.
TEST_F(GlWrites, ALocalCopyWritesWholeDestinationRowsWrappingToTheFirstPages) {
  struct Case {
    const char *what;
    u32 sbp, dbp, dy, h;
    Pages want;
  };
  const Case cases[] = {
      {"from page 500, 20 pages", 250 * 32, 500 * 32, 0, 640, {{500, 511}, {0, 7}}},
      {"rows inside the memory", 250 * 32, 8 * 32, 32, 32, {{9, 9}}},
  };
  zt::SecondProgram ph2;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    probes();
    zt::GifPacket p;
    zt::add_copy(p, c.sbp, 1, PSMCT32, 0, 0, c.dbp, 1, PSMCT32, 0, c.dy, 64, c.h);
    gif_transfer_now(3, p.data(), p.size());
    gl_drain();
    expect_written(c.want);
  }
  // None, or more than the GPU copies: left alone, said once.
  zt::StderrCapture err;
  for (u32 w : {0u, 2048u}) {
    probes();
    zt::GifPacket p;
    zt::add_copy(p, 0, 1, PSMCT32, 0, 0, 500 * 32, 32, PSMCT32, 0, 0, w, w ? 1024 : 10);
    gif_transfer_now(3, p.data(), p.size());
    expect_written({});
  }
  const std::string said = err.take();
  EXPECT_NE(said.find("[pc] gsgl: a local copy of 0x10 pixels is left out (none, or more than 1048576)\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("2048x1024"), std::string::npos) << "said once";
}

// A full-screen picture drawn into the frame at its reload: in the second
// program the claim marks the whole frame dirty, so a read of a page the
// next primitive does not touch writes the picture back.
TEST_F(GlPages, APictureDrawnAtTheClaimMakesTheWholeFrameDirty) {
  constexpr u32 FW = 256, FH = 224;
  zt::TempDir dir;
  static std::string screens;
  screens = dir.path();
  pc_screens_init([](void (*take)(const char *)) { take(screens.c_str()); });
  pc_screens_reset();
  // The game's picture and a replacement three times its size in columns
  // of red and blue.
  std::vector<u32> pic((size_t)FW * FH), hd((size_t)FW * 3 * FH * 3);
  for (u32 y = 0; y < FH; ++y)
    for (u32 x = 0; x < FW; ++x) pic[y * FW + x] = ((x * 5 + y * 3) & 0xFF) | (y & 0xFF) << 8 | 0x80u << 24;
  for (size_t i = 0; i < hd.size(); ++i) hd[i] = i % 2 ? 0xFFFF0000u : 0xFF0000FFu;
  char name[64];
  snprintf(name, sizeof name, "/%016llx.png", (unsigned long long)XXH3_64bits(pic.data(), pic.size() * 4));
  ASSERT_EQ(pc_fbimg_save_png((dir.path() + name).c_str(), hd.data(), (int)FW * 3, (int)FH * 3), 1);
  zt::GifPacket upload;
  std::vector<u8> bytes(pic.size() * 4);
  memcpy(bytes.data(), pic.data(), bytes.size());
  zt::add_upload(upload, 0, FW / 64, PSMCT32, 0, 0, FW, FH, bytes);
  // Sampled at the middle of each GS pixel's 3 x 3: column 3x + 1, blue
  // for x even; the written alpha is the picture's.
  const u32 hd_blue = 0x80FF0000u;

  for (int program : {1, 2}) {
    SCOPED_TRACE("program " + std::to_string(program));
    std::optional<zt::SecondProgram> ph2;
    if (program == 2) ph2.emplace();
    pc_screens_reset();
    fresh();
    gs_ws_note_display(0, FW / 64, FH);
    gif_transfer_now(3, upload.data(), upload.size());
    ASSERT_EQ(gl_fbimg_pending(), 1) << "the picture was not replaced";
    const int t = gl_target_get(0, FW / 64, PSMCT32, 256, 0);
    ASSERT_GE(t, 0);
    gl_target_claim(t);
    EXPECT_EQ(gl_fbimg_pending(), 0) << "drawn in at the reload";
    EXPECT_EQ(tg[t].picture_drawn, 0) << "taken by the claim";
    EXPECT_EQ(page_list(pg_dirty), program == 2 ? "0-31" : "");
    gl_mark_dirty(t, 200, 210, 200, 210);  // the primitive, on page 27
    const u32 low = gpu_word(zt::gl_rig_raw_mem(), 0, FW / 64, 0, 0);
    EXPECT_NE(low, hd_blue) << "memory holds the low-resolution replacement";
    const u32 before = gl_resolve_count();
    gl_mem_read(0, 0);
    const std::vector<u8> m = zt::gl_rig_raw_mem();
    if (program == 2) {
      EXPECT_EQ(gl_resolve_count(), before + 1);
      EXPECT_EQ(gpu_word(m, 0, FW / 64, 0, 0), hd_blue) << "the picture written back";
      EXPECT_EQ(gpu_word(m, 0, FW / 64, 1, 0), 0x800000FFu);
      EXPECT_EQ(page_list(pg_dirty), "");
    } else {
      EXPECT_EQ(gl_resolve_count(), before) << "the first program marks no page";
      EXPECT_EQ(gpu_word(m, 0, FW / 64, 0, 0), low);
      EXPECT_EQ(gpu_word(zt::gl_rig_mem(), 0, FW / 64, 0, 0), hd_blue) << "its own readers write everything back";
    }
  }
  gs_ws_note_display(0, 0, 0);
  pc_screens_init(nullptr);
  pc_screens_reset();
}

}  // namespace
