// What the OpenGL renderer writes back for its readers, counted: a
// primitive's texture pages, a display read-out's rows, the whole memory;
// the pages a primitive marks; a display read-out while an upload is still
// arriving. The second program takes only dirty pages, the first every
// owner holding drawing. One GL set-up a process: one test each.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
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

using zt::GsWrites;

const GlTarget *const tg = gl_targets_for_tests();
const u8 *const pg_dirty = gl_page_dirty_for_tests();

constexpr u32 FW = 256, FH = 224;
constexpr u64 PMODE = 1;
const u64 DISPFB = (u64)(FW / 64) << 9;  // page 0, PSMCT32

// The display of rows y..y + h - 1 of the frame at page 0 (MAGH 4).
u64 display(u32 h) { return (u64)3 << 23 | (u64)(FW * 4 - 1) << 32 | (u64)(h - 1) << 44; }
u64 dispfb_at(u32 y) { return DISPFB | (u64)y << 43; }

std::string page_list() {
  std::string out;
  for (int p = 0; p < (int)GS_PAGES; ++p) {
    if (!pg_dirty[p] || (p > 0 && pg_dirty[p - 1])) continue;
    int q = p;
    while (q + 1 < (int)GS_PAGES && pg_dirty[q + 1]) ++q;
    out += (out.empty() ? "" : " ") + std::to_string(p) + (q > p ? "-" + std::to_string(q) : "");
  }
  return out;
}

// An untextured opaque sprite into the frame at page fbp.
void flat_sprite(zt::GifPacket &p, u32 fbp, u32 fbw, f32 x0, f32 y0, f32 x1, f32 y1, u32 rgb,
                 u64 scissor = zt::scissor_reg(0, 2047, 0, 2047)) {
  zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(fbp, fbw, PSMCT32))(zt::R_SCISSOR_1, scissor)(
                        zt::R_TEST_1, zt::test_reg(-1))(zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false))(
                        zt::R_RGBAQ, zt::rgbaq_reg(rgb & 255, rgb >> 8 & 255, rgb >> 16 & 255, 0x80))(
                        zt::R_XYZ2, zt::xyz2_reg(x0, y0, 0))(zt::R_XYZ2, zt::xyz2_reg(x1, y1, 0)));
}

void play(const zt::GifPacket &p) { gif_transfer_now(3, p.data(), p.size()); }

u32 word_at(const std::vector<u8> &m, u32 x, u32 y) {
  u32 v;
  memcpy(&v, &m[gs_addr32(0, FW / 64, x, y, false) * 4], 4);
  return v;
}

class GlPageReaders : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("ZORV_PC_GL_SCALE", "1", 1);
    ASSERT_TRUE(zt::gl_rig_up()) << "no OpenGL 4.3 context on SDL's offscreen driver";
    if (gl_scale != 1) GTEST_SKIP() << "one GL set-up a process: run this test alone";
  }
  void TearDown() override {
    gif_threaded = 0;
    zt::gl_rig_renderer(false);
  }
  static void fresh() {
    zt::gl_rig_reset();
    zt::gl_rig_renderer(true);
  }
  // The read-out of the display now, collected.
  static std::vector<u32> read_out(u64 dispfb, u32 h) {
    gs_capture_now(PMODE, dispfb, display(h));
    gsgl_poll_readback(1);
    const u32 *px;
    int w, got_h;
    if (gs_capture_take(&px, &w, &got_h) != 1 || w != (int)FW || got_h != (int)h) return {};
    return std::vector<u32>(px, px + (size_t)FW * h);
  }
};

// A 512 x 512 texture at page 100 spans pages 100-229; a sprite sampling
// its first 64 x 64 texels reaches pages 100-117. A target drawn at page
// 200 is written back for it only by the first program.
TEST_F(GlPageReaders, APrimitiveWritesBackOnlyTheOwnersOfThePagesItSamples) {
  zt::GifPacket target, textured;
  flat_sprite(target, 200, 1, 0, 0, 32, 32, 0x00FF00);
  zt::Tex0 t;
  t.tbp = 100 * 32, t.tbw = 8, t.psm = PSMCT32, t.tw = 9, t.th = 9, t.tfx = 1;
  zt::add_writes(textured, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, 4, PSMCT32))(
                               zt::R_SCISSOR_1, zt::scissor_reg(0, FW - 1, 0, FH - 1))(zt::R_TEX0_1, t.value())(
                               zt::R_TEX1_1, 0)(zt::R_CLAMP_1, 1 | 1 << 2)(
                               zt::R_PRIM, zt::prim_reg(6, false, true, false, false, true))(
                               zt::R_UV, zt::uv_reg(0, 0))(zt::R_XYZ2, zt::xyz2_reg(0, 0, 0))(
                               zt::R_UV, zt::uv_reg(64, 64))(zt::R_XYZ2, zt::xyz2_reg(64, 64, 0)));
  for (int program : {1, 2}) {
    SCOPED_TRACE("program " + std::to_string(program));
    std::optional<zt::SecondProgram> ph2;
    if (program == 2) ph2.emplace();
    fresh();
    play(target);
    gl_drain();
    const int b = gl_frame_target(200 * 32, 1, PSMCT32);
    ASSERT_GE(b, 0);
    ASSERT_EQ(tg[b].dirty, 1);
    const u32 before = gl_resolve_count();
    play(textured);
    gl_drain();
    EXPECT_EQ(gl_resolve_count() - before, program == 2 ? 0u : 1u);
    EXPECT_EQ(tg[b].dirty, program == 2 ? 1 : 0);
  }
}

// Each primitive marks its bounding box in the colour target, and in the
// depth target only while depth writes are on.
TEST_F(GlPageReaders, ADrawMarksItsBoxAndTheDepthTargetOnlyWhenItWritesDepth) {
  zt::SecondProgram ph2;
  struct Case {
    const char *what;
    bool zmsk;
    const char *pages;
  };
  const Case cases[] = {{"depth writes masked", true, "0"}, {"depth written", false, "0 100"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    zt::GifPacket p;
    zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, 4, PSMCT32))(
                          zt::R_ZBUF_1, zt::zbuf_reg(100, PSMZ24, c.zmsk))(
                          zt::R_SCISSOR_1, zt::scissor_reg(0, FW - 1, 0, FH - 1))(zt::R_TEST_1, zt::test_reg(2))(
                          zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false))(
                          zt::R_RGBAQ, zt::rgbaq_reg(10, 20, 30, 0x80))(zt::R_XYZ2, zt::xyz2_reg(2, 3, 0x1000))(
                          zt::R_XYZ2, zt::xyz2_reg(60, 30, 0x1000)));
    play(p);
    EXPECT_EQ(page_list(), c.pages);
  }
  // Clipped by the scissor: from its left edge, nothing right of it.
  fresh();
  zt::GifPacket p;
  flat_sprite(p, 0, 4, 40, 40, 250, 50, 0xFF, zt::scissor_reg(70, 100, 0, FH - 1));
  play(p);
  EXPECT_EQ(page_list(), "5");
}

// A display read-out of rows whose owner drew nothing there since its last
// write-back writes nothing back in the second program.
TEST_F(GlPageReaders, AReadOutOfRowsNotDrawnSinceTheLastWriteBackWritesNothingBack) {
  zt::GifPacket whole, top;
  flat_sprite(whole, 0, 4, 0, 0, FW, FH, 0x203040);
  flat_sprite(top, 0, 4, 0, 0, FW, 20, 0xA0B0C0);
  for (int program : {1, 2}) {
    SCOPED_TRACE("program " + std::to_string(program));
    std::optional<zt::SecondProgram> ph2;
    if (program == 2) ph2.emplace();
    fresh();
    gif_threaded = 1;
    gl_readback_reset();
    play(whole);
    const u32 start = gl_resolve_count();
    ASSERT_EQ(read_out(DISPFB, FH).size(), (size_t)FW * FH);
    EXPECT_EQ(gl_resolve_count() - start, 1u) << "the frame written back";
    play(top);  // the frame's target claimed again, its first page row drawn
    const u32 before = gl_resolve_count();
    const std::vector<u32> rows = read_out(dispfb_at(64), 64);
    ASSERT_EQ(rows.size(), (size_t)FW * 64);
    EXPECT_EQ(gl_resolve_count() - before, program == 2 ? 0u : 1u);
    EXPECT_EQ(rows[0] & 0xFFFFFF, 0x203040u) << "the rows as the first frame left them";
    EXPECT_EQ(rows[FW * 64 - 1] & 0xFFFFFF, 0x203040u);
    const std::vector<u32> drawn = read_out(DISPFB, 64);
    ASSERT_EQ(drawn.size(), (size_t)FW * 64);
    EXPECT_EQ(drawn[0] & 0xFFFFFF, 0xA0B0C0u) << "rows with drawing written back";
  }
}

// After a frame that drew one target (the other only claimed, by a
// primitive the scissor leaves nothing of), the whole-memory read writes
// back that one in the second program.
TEST_F(GlPageReaders, AWholeMemoryReadAfterAFrameWithOneDrawnTargetWritesBackOne) {
  zt::GifPacket both, one;
  flat_sprite(both, 0, 4, 0, 0, 64, 64, 0x112233);
  flat_sprite(both, 200, 1, 0, 0, 32, 32, 0x445566);
  flat_sprite(one, 0, 4, 10, 10, 40, 40, 0x778899);
  flat_sprite(one, 200, 1, 0, 0, 32, 32, 0xFFFFFF, zt::scissor_reg(20, 10, 0, 63));
  for (int program : {1, 2}) {
    SCOPED_TRACE("program " + std::to_string(program));
    std::optional<zt::SecondProgram> ph2;
    if (program == 2) ph2.emplace();
    fresh();
    play(both);
    const u32 start = gl_resolve_count();
    zt::gl_rig_mem();
    EXPECT_EQ(gl_resolve_count() - start, 2u);
    play(one);
    const u32 before = gl_resolve_count();
    const std::vector<u8> m = zt::gl_rig_mem();
    EXPECT_EQ(gl_resolve_count() - before, program == 2 ? 1u : 2u);
    EXPECT_EQ(word_at(m, 20, 20) & 0xFFFFFF, 0x778899u);
    u32 b;
    memcpy(&b, &m[gs_addr32(200 * 32, 1, 5, 5, false) * 4], 4);
    EXPECT_EQ(b & 0xFFFFFF, 0x445566u) << "the clipped primitive drew nothing";
  }
}

// A display read-out while a 256 x 224 upload is half received: the second
// program leaves it pending and uploads none of it, so the read-out shows
// memory without it; the rest completes it whole. The first program writes
// what has come.
TEST_F(GlPageReaders, AReadOutLeavesAnUploadStillArrivingPending) {
  zt::GifPacket scene, upload;
  flat_sprite(scene, 0, 4, 0, 0, FW, FH, 0x304050);
  const std::vector<u8> white((size_t)FW * FH * 4, 0xFF);
  zt::add_upload(upload, 0, FW / 64, PSMCT32, 0, 0, FW, FH, white);
  // The transfer registers (a tag and four writes), the image tag, then half
  // of the data.
  const u32 half = 5 + 1 + (u32)(white.size() / 16 / 2);
  ASSERT_LT(half, upload.size());
  for (int program : {1, 2}) {
    SCOPED_TRACE("program " + std::to_string(program));
    std::optional<zt::SecondProgram> ph2;
    if (program == 2) ph2.emplace();
    fresh();
    gif_threaded = 1;
    gl_readback_reset();
    play(scene);
    gif_transfer_now(3, upload.data(), half);
    ASSERT_EQ(gl_state::gtrx.pending, 1);
    ASSERT_EQ(gl_state::gtrx.received, (u32)white.size() / 2);
    const std::vector<u32> shown = read_out(DISPFB, FH);
    ASSERT_EQ(shown.size(), (size_t)FW * FH);
    if (program == 2) {
      EXPECT_EQ(gl_state::gtrx.pending, 1) << "still arriving";
      EXPECT_EQ(shown[0] & 0xFFFFFF, 0x304050u) << "none of it uploaded";
      EXPECT_EQ(word_at(zt::gl_rig_raw_mem(), 0, 0) & 0xFFFFFF, 0x304050u);
      gif_transfer_now(3, &upload.q[half], upload.size() - half);
      EXPECT_EQ(gl_state::gtrx.pending, 0);
      const std::vector<u8> m = zt::gl_rig_raw_mem();
      EXPECT_EQ(word_at(m, 0, 0), 0xFFFFFFFFu) << "the whole upload";
      EXPECT_EQ(word_at(m, FW - 1, FH - 1), 0xFFFFFFFFu);
    } else {
      EXPECT_EQ(gl_state::gtrx.pending, 0) << "written as far as it came";
      EXPECT_EQ(shown[0], 0xFFFFFFFFu);
      gif_transfer_now(3, &upload.q[half], upload.size() - half);
    }
  }
}

}  // namespace
