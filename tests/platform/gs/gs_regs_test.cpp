// Register writes and primitive assembly: which draw commands come out, with
// which vertices and state, for each primitive type, and the state rules
// around them (palette loads, scissor, the debug and widescreen switches).
#include "platform/gs/gs_regs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/memory.h"
#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/soft/soft.h"
#include "support/gif_packet.h"
#include "support/gs_scene.h"
#include "support/second_program.h"

namespace {

// The register state the checks read and the set-ups write.
GsState &gs = gs_state_for_tests();

using zt::GifPacket;

// The test stands in for one worker and takes every published command.
class GsDraws : public ::testing::Test {
 protected:
  // The ring restarts at count 0 to match pos, so the first command of a test has sequence number
  // 1, which the wait checks count on. gif_threaded is cleared because the tests look for commands
  // as soon as gif_transfer returns. One worker is registered, and take() plays that worker under
  // id 0.
  void SetUp() override {
    gif_threaded = 0;
    gs_ring_reset(0);
    gs_set_workers_for_tests(1);
    pc_widescreen = 0;
    unsetenv("ZORV_PC_DEBUG_NOFADE");
    gs_soft_init();
    gs_regs_reset();
  }
  // Some tests leave pc_widescreen or ZORV_PC_DEBUG_NOFADE set when they end, so both are put back
  // here for whatever test runs next in the process.
  void TearDown() override {
    gs_set_workers_for_tests(0);
    pc_widescreen = 0;
    unsetenv("ZORV_PC_DEBUG_NOFADE");
    gs_soft_init();
    gs_regs_reset();
  }
  // Copies the commands from pos up to the written count, then publishes pos as worker 0 so the
  // producer may reuse those slots. The loop compares with != and masks only the index, so it also
  // holds when the 32-bit count wraps. A second call with nothing new returns an empty vector.
  std::vector<GsCommand> take() {
    std::vector<GsCommand> out;
    u32 w = gs_ring_written_for_tests();
    for (; pos != w; ++pos) out.push_back(gs_ring_for_tests()[pos & GS_RING_MASK]);
    gs_ring_publish(0, pos);
    return out;
  }
  // Sends the writes as one packet in the order given. Order matters to callers: a vertex write
  // takes the state set by the entries before it. The path matters to the widescreen checks, where
  // path 1 is treated differently.
  void regs(const std::vector<std::pair<u32, u64>> &writes, int path = 3) {
    GifPacket p;
    p.ad_writes(writes);
    gif_transfer(path, p.data(), p.size());
  }
  // Count of the next command to take, not a slot index. It must equal the value SetUp gives
  // gs_ring_reset, or take() would return stale slots.
  u32 pos = 0;
};

// Vertex i sits at x = 10 + i, y = 20 + 2i.
zt::Qword vertex(int i, bool adc) { return zt::packed_xyzf2((10 + i) * 16, (20 + 2 * i) * 16, 100 + i, 0, adc); }
// Inverts the x given by vertex(): x = 13 gives 3. This holds only with a zero XYOFFSET and no
// widescreen squeeze.
int vertex_index(const GsVertex &v) { return (int)v.x - 10; }

struct AssemblyCase {
  const char *name;
  u32 prim_type;
  int vertices;
  // Such a vertex still enters the queue. It can therefore belong to a later primitive of a strip
  // or fan, although the primitive it completes is not drawn.
  u32 adc_mask;  // bit i: vertex i comes with ADC (no drawing kick)
  struct Draw {
    // Class of the emitted command, not the PRIM type: 0 point, 1 line, 3 triangle, 6 sprite.
    // Strips and fans come out as plain lines and triangles, so types 3, 4 and 5 all expect 3.
    int cls;
    int v[3];
  };
  std::vector<Draw> draws;
};

TEST_F(GsDraws, EachPrimitiveTypeDrawsItsPrimitivesFromTheVertexQueue) {
  const AssemblyCase cases[] = {
      {"points", 0, 3, 0b010, {{0, {0}}, {0, {2}}}},
      {"lines", 1, 4, 0, {{1, {0, 1}}, {1, {2, 3}}}},
      {"lines, ADC closes one", 1, 4, 0b0010, {{1, {2, 3}}}},
      {"line strip", 2, 5, 0, {{1, {0, 1}}, {1, {1, 2}}, {1, {2, 3}}, {1, {3, 4}}}},
      {"line strip with ADC", 2, 5, 0b00100, {{1, {0, 1}}, {1, {2, 3}}, {1, {3, 4}}}},
      {"triangles", 3, 7, 0, {{3, {0, 1, 2}}, {3, {3, 4, 5}}}},
      {"triangle strip", 4, 6, 0, {{3, {0, 1, 2}}, {3, {1, 2, 3}}, {3, {2, 3, 4}}, {3, {3, 4, 5}}}},
      // Only the kick of the vertex that completes a triangle counts.
      {"triangle strip with ADC", 4, 6, 0b001011, {{3, {0, 1, 2}}, {3, {2, 3, 4}}, {3, {3, 4, 5}}}},
      {"triangle fan", 5, 5, 0, {{3, {0, 1, 2}}, {3, {0, 2, 3}}, {3, {0, 3, 4}}}},
      {"triangle fan, long", 5, 9, 0b000010000,
       {{3, {0, 1, 2}}, {3, {0, 2, 3}}, {3, {0, 4, 5}}, {3, {0, 5, 6}}, {3, {0, 6, 7}}, {3, {0, 7, 8}}}},
      {"sprites", 6, 4, 0, {{6, {0, 1}}, {6, {2, 3}}}},
      {"sprite closed without drawing", 6, 4, 0b0010, {{6, {2, 3}}}},
      {"type 7 draws nothing", 7, 4, 0, {}},
  };
  for (const auto &c : cases) {
    // Only the registers are reset between cases. The ring runs on, and pos follows it.
    gs_regs_reset();
    GifPacket p;
    // The tag carries PRIM itself, so no separate register write is needed. Its single descriptor,
    // 0x4, is XYZF2, and the loop count equals the number of vertices added below.
    p.tag((u32)c.vertices, true, zt::GIF_PACKED, 1, 0x4, true, c.prim_type);
    for (int i = 0; i < c.vertices; ++i) p.add(vertex(i, (c.adc_mask >> i) & 1));
    gif_transfer(3, p.data(), p.size());
    auto cmds = take();
    // A fatal check, since the loop below indexes c.draws by command number and would run past its
    // end if extra commands came out.
    ASSERT_EQ(cmds.size(), c.draws.size()) << c.name;
    for (size_t k = 0; k < cmds.size(); ++k) {
      EXPECT_EQ(cmds[k].kind, GS_CMD_DRAW) << c.name;
      EXPECT_EQ(cmds[k].prim, c.draws[k].cls) << c.name << " draw " << k;
      // A point has one vertex, a triangle three, a line or sprite two. Entries of v beyond that
      // are filler zeros in the table and are not compared.
      int nv = c.draws[k].cls == 0 ? 1 : c.draws[k].cls == 3 ? 3 : 2;
      for (int j = 0; j < nv; ++j) {
        EXPECT_EQ(vertex_index(cmds[k].v[j]), c.draws[k].v[j]) << c.name << " draw " << k << " vertex " << j;
        int i = c.draws[k].v[j];
        // y and z are derived from the expected index as well, so a command that mixed the x of
        // one vertex with the y or z of another would fail.
        EXPECT_EQ(cmds[k].v[j].y, 20.0f + 2 * i) << c.name;
        EXPECT_EQ(cmds[k].v[j].z, 100.0 + i) << c.name;
      }
    }
  }
}

TEST_F(GsDraws, SpriteSecondVertexThroughXyz3EmptiesTheQueueWithoutDrawing) {
  regs({{GS_REG_PRIM, 6},
        {GS_REG_XYZ2, 16 * 10 | (u64)(16 * 20) << 16},
        {GS_REG_XYZ3, 16 * 30 | (u64)(16 * 40) << 16},
        {GS_REG_XYZ2, 16 * 50 | (u64)(16 * 60) << 16}});
  EXPECT_TRUE(take().empty());
  // The XYZ3 write completes the first sprite and uses up both vertices, so (50, 60) is the first
  // vertex of a new one. Had XYZ3 been ignored, (50, 60) would have closed a sprite with (10, 20)
  // and a draw would have appeared.
  EXPECT_EQ(gs.vq_count, 1u);
}

TEST_F(GsDraws, VerticesCarryAttributesAndTheOffset) {
  // Coordinates and offset are fixed point with four fraction bits. The vertex below is 16 * 5 + 8
  // = 88 units right of the offset, and 88 / 16 = 5.5. UV uses the same scale: 32 gives 2.0 and 48
  // gives 3.0.
  const u32 ofx = 2048 * 16, ofy = 1024 * 16;
  regs({{GS_REG_XYOFFSET_1, ofx | (u64)ofy << 32},
        {GS_REG_PRIM, 0},
        {GS_REG_RGBAQ, 0x40302010 | (u64)0x3F000000 << 32},  // Q 0.5
        {GS_REG_UV, 32 | (u64)48 << 16},
        {GS_REG_XYZF2, (u64)(ofx + 16 * 5 + 8) | (u64)(ofy + 16 * 7) << 16 | (u64)1234 << 32 | (u64)0x9A << 56}});
  auto cmds = take();
  ASSERT_EQ(cmds.size(), 1u);
  const GsVertex &v = cmds[0].v[0];
  EXPECT_EQ(v.x, 5.5f);
  EXPECT_EQ(v.y, 7.0f);
  EXPECT_EQ(v.z, 1234.0);
  EXPECT_EQ(v.fog, (f32)0x9A);
  EXPECT_EQ(v.r, 16.0f);
  EXPECT_EQ(v.g, 32.0f);
  EXPECT_EQ(v.b, 48.0f);
  EXPECT_EQ(v.a, 64.0f);
  EXPECT_EQ(v.q, 0.5f);
  EXPECT_EQ(v.u, 2.0f);
  EXPECT_EQ(v.v, 3.0f);

  // PACKED RGBAQ takes the Q of the last PACKED ST.
  GifPacket p;
  // Descriptors are read from the lowest four bits up, which is why 0x412 lists them backwards.
  // The expected single draw relies on PRIM still being the point type written earlier in this
  // test.
  p.tag(1, true, zt::GIF_PACKED, 3, 0x412);  // ST, RGBAQ, XYZF2
  p.add({(u64)0x3F800000 | (u64)0x40000000 << 32, 0x40400000});  // S 1, T 2, Q 3
  // Packed RGBAQ spends a 32-bit word on each colour channel and has no room for Q. The register
  // write above left Q at 0.5, so reading 3.0 shows that it came from the ST just before.
  p.add({1 | (u64)2 << 32, 3 | (u64)4 << 32});
  p.add(zt::packed_xyzf2(ofx, ofy, 0, 0, false));
  gif_transfer(3, p.data(), p.size());
  cmds = take();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].v[0].s, 1.0f);
  EXPECT_EQ(cmds[0].v[0].t, 2.0f);
  EXPECT_EQ(cmds[0].v[0].q, 3.0f);
  EXPECT_EQ(cmds[0].v[0].r, 1.0f);
  EXPECT_EQ(cmds[0].v[0].a, 4.0f);
}

TEST_F(GsDraws, DrawStateIsDecodedFromTheContextOfThePrimitive) {
  // Context 2 gets all the values while context 1 keeps its reset state, so a decode from the
  // wrong context shows up in nearly every check below.
  const u64 frame = 5 | (u64)10 << 16 | (u64)0x02 << 24 | (u64)0xFF00FF00 << 32;
  const u64 zbuf = 40 | (u64)0x1 << 24 | (u64)1 << 32;
  const u64 test = 1 | 6 << 1 | 0x80 << 4 | 1 << 12 | 1 << 16 | 2 << 17;
  const u64 tex0 = 64 | (u64)4 << 14 | (u64)0x13 << 20 | (u64)8 << 26 | (u64)7 << 30 | (u64)1 << 34 | (u64)2 << 35;
  regs({{GS_REG_FRAME_2, frame},
        {GS_REG_ZBUF_2, zbuf},
        {GS_REG_TEST_2, test},
        {GS_REG_TEX0_2, tex0},
        {GS_REG_ALPHA_2, 1 | 2 << 2 | 0 << 4 | 1 << 6 | (u64)0x80 << 32},
        {GS_REG_SCISSOR_2, 10 | (u64)600 << 16 | (u64)5 << 32 | (u64)400 << 48},
        {GS_REG_PRIM, 6 | 1 << 4 | 1 << 6 | 1 << 9},  // sprite, TME, ABE, context 2
        {GS_REG_XYZ2, 16 * 20 | (u64)(16 * 20) << 16},
        {GS_REG_XYZ2, 16 * 40 | (u64)(16 * 50) << 16}});
  auto cmds = take();
  ASSERT_EQ(cmds.size(), 1u);
  const GsDrawState &d = cmds[0].state;
  EXPECT_EQ(d.ctxt, 1u);
  EXPECT_EQ(d.tme, 1u);
  EXPECT_EQ(d.abe, 1u);
  // FRAME counts in pages and the decoded base in blocks, 32 to a page: 5 * 32 = 160. ZBUF is
  // scaled likewise, 40 * 32 = 1280.
  EXPECT_EQ(d.fbp, 160u);
  EXPECT_EQ(d.fbw, 10u);
  EXPECT_EQ(d.fpsm, 2u);
  EXPECT_EQ(d.fbmsk, 0xFF00FF00u);
  EXPECT_EQ(d.zbp, 1280u);
  // The ZBUF field holds only the low bits of the format, here 1. The decoded value adds 0x30 to
  // give the full format number.
  EXPECT_EQ(d.zpsm, 0x31u);
  EXPECT_EQ(d.zmsk, 1u);
  EXPECT_EQ(d.ate, 1u);
  EXPECT_EQ(d.atst, 6u);
  EXPECT_EQ(d.aref, 0x80u);
  EXPECT_EQ(d.afail, 1u);
  EXPECT_EQ(d.zte, 1u);
  EXPECT_EQ(d.ztst, 2u);
  EXPECT_EQ(d.tbp0, 64u);
  EXPECT_EQ(d.tbw, 4u);
  EXPECT_EQ(d.tpsm, 0x13u);
  // TEX0 stores sizes as powers of two: 8 becomes 256 and 7 becomes 128.
  EXPECT_EQ(d.tw, 256u);
  EXPECT_EQ(d.th, 128u);
  EXPECT_EQ(d.tcc, 1u);
  EXPECT_EQ(d.tfx, 2u);
  EXPECT_EQ(d.alpha_a, 1u);
  EXPECT_EQ(d.alpha_b, 2u);
  EXPECT_EQ(d.alpha_d, 1u);
  EXPECT_EQ(d.alpha_fix, 0x80u);
  EXPECT_EQ(d.scax0, 10);
  EXPECT_EQ(d.scax1, 600);
  // The scissor rows 5 to 400 contain the sprite, so its own rows 20 and 50 stand unchanged.
  EXPECT_EQ(cmds[0].y0, 20);
  EXPECT_EQ(cmds[0].y1, 50);
  EXPECT_EQ(d.ctx_regs[GS_FRAME], frame);
  // Slot 0 is right because the ring started at 0 and this is the test's only command. The check
  // reads the ring's record, not the copy from take(), because the pointer refers to the slot.
  EXPECT_EQ(gs_ring_for_tests()[0].state.regs, gs_ring_for_tests()[0].state.ctx_regs);  // points into the record itself
  EXPECT_EQ(gs_draw_fbp(), 0u);                          // context 1's FRAME
}

TEST_F(GsDraws, RowsOutsideTheScissorAreDropped) {
  regs({{GS_REG_SCISSOR_1, 0 | (u64)639 << 16 | (u64)100 << 32 | (u64)200 << 48},
        {GS_REG_PRIM, 6},
        {GS_REG_XYZ2, 0 | (u64)(16 * 10) << 16},
        {GS_REG_XYZ2, 16 * 50 | (u64)(16 * 90) << 16},     // entirely above row 100
        {GS_REG_XYZ2, 0 | (u64)(16 * 150) << 16},
        {GS_REG_XYZ2, 16 * 50 | (u64)(16 * 300) << 16}});  // clipped to 150..200
  auto cmds = take();
  ASSERT_EQ(cmds.size(), 1u);
  // The sprite starts below the scissor's first row, so y0 is untouched. y1 becomes the last row
  // the scissor admits, 200, which is inclusive.
  EXPECT_EQ(cmds[0].y0, 150);
  EXPECT_EQ(cmds[0].y1, 200);
}

TEST_F(GsDraws, Tex2ReplacesOnlyTheFormatAndPaletteFields) {
  const u64 tex0 = 0x1234 | (u64)5 << 14 | (u64)0x00 << 20 | (u64)9 << 26 | (u64)8 << 30 | (u64)1 << 34 | (u64)3 << 35;
  const u64 tex2 = (u64)0x14 << 20 | (u64)0x2AA << 37 | (u64)0xA << 51 | (u64)1 << 55 | (u64)0x15 << 56;
  // The extra bits fill the address and size fields with ones. TEX2 must ignore them, so any leak
  // into TEX0 would break the comparison with keep.
  regs({{GS_REG_TEX0_1, tex0}, {GS_REG_TEX2_1, tex2 | 0x3FFF | (u64)0x3F << 26}});
  // Bits 0 to 19 hold the base and width, bits 26 to 36 the sizes, TCC and TFX. Everything else,
  // the format at 20 to 25 and the palette fields from 37 up, must come from TEX2.
  const u64 keep = 0xFFFFFull | (0x7FFull << 26);
  EXPECT_EQ(gs.ctx[0][GS_TEX0] & keep, tex0 & keep);
  EXPECT_EQ(gs.ctx[0][GS_TEX0] & ~keep, tex2);
  EXPECT_TRUE(take().empty());  // CLD 0: no palette load
}

TEST_F(GsDraws, PaletteLoadsOnlyForIndexedFormatsWithCld) {
  struct Case {
    u32 psm, cld;
    bool load;
  };
  static const Case cases[] = {
      {PSMT8, 1, true}, {PSMT4, 4, true}, {PSMT8H, 2, true}, {PSMT4HL, 1, true}, {PSMT4HH, 1, true},
      {PSMT8, 0, false}, {PSMCT32, 1, false}, {PSMCT16, 1, false},
  };
  for (const auto &c : cases) {
    u64 tex0 = (u64)c.psm << 20 | (u64)96 << 37 | (u64)c.cld << 61;
    // TEXCLUT goes first because the load is issued by the TEX0 write and carries the TEXCLUT
    // value current at that moment.
    regs({{GS_REG_TEXCLUT, 0x123}, {GS_REG_TEX0_1, tex0}});
    auto cmds = take();
    ASSERT_EQ(cmds.size(), c.load ? 1u : 0u) << "psm " << c.psm << " cld " << c.cld;
    if (c.load) {
      EXPECT_EQ(cmds[0].kind, GS_CMD_CLUT);
      EXPECT_EQ(cmds[0].tex0, tex0);
      EXPECT_EQ(cmds[0].state.texclut, 0x123u);
      // A palette load has no rows of its own, so it carries the whole range of 2048 rows.
      EXPECT_EQ(cmds[0].y0, 0);
      EXPECT_EQ(cmds[0].y1, 2047);
    }
  }
}

TEST_F(GsDraws, DrawsWaitForWhatTheyMustAndBecomeSelfFeedback) {
  auto frame = [](u32 fbp, u32 psm) { return fbp | (u64)10 << 16 | (u64)psm << 24; };
  // 64 by 32 pixels is exactly one CT32 page, so each draw touches a single page at the start of
  // its frame buffer.
  auto sprite = [&](u64 prim) {
    regs({{GS_REG_PRIM, prim}, {GS_REG_XYZ2, 0}, {GS_REG_XYZ2, 16 * 64 | (u64)(16 * 32) << 16}});
  };
  // Two draws into the same CT32 buffer: no wait. The same pages in CT16:
  // a wait for the first.
  regs({{GS_REG_FRAME_1, frame(0, PSMCT32)}});
  sprite(6);
  sprite(6);
  regs({{GS_REG_FRAME_1, frame(0, PSMCT16)}});
  sprite(6);
  auto cmds = take();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[1].wait_seq, 0u);
  // Sequence numbers start at 1, so 2 names the second CT32 draw, the latest writer of the page.
  // Workers take commands in order, so waiting for it covers draw 1 too.
  EXPECT_EQ(cmds[2].wait_seq, 2u);

  // A draw into buffer A, then a draw textured from A into buffer B waits
  // for it; a draw whose texture is its own frame is self-feedback.
  const u64 tex_a = 0 | (u64)10 << 14 | (u64)6 << 26 | (u64)5 << 30;  // 64 x 32 at block 0
  regs({{GS_REG_FRAME_1, frame(0, PSMCT32)}});
  sprite(6);
  // Page 100 is far from the texture at block 0, so this draw only reads A. That makes it an
  // ordinary wait, not feedback.
  regs({{GS_REG_FRAME_1, frame(100, PSMCT32)}, {GS_REG_TEX0_1, tex_a}});
  sprite(6 | 1 << 4);
  regs({{GS_REG_FRAME_1, frame(0, PSMCT32)}});
  sprite(6 | 1 << 4);
  // Texture overlapping only the Z buffer, Z tested and written.
  regs({{GS_REG_FRAME_1, frame(100, PSMCT32)}, {GS_REG_ZBUF_1, 0}, {GS_REG_TEST_1, 1 << 16 | 2 << 17}});
  sprite(6 | 1 << 4);
  cmds = take();
  ASSERT_EQ(cmds.size(), 4u);
  // The first batch used numbers 1 to 3 and take() does not restart the count.
  u32 first = 4;  // sequence of the draw into A
  EXPECT_EQ(cmds[1].kind, GS_CMD_DRAW);
  EXPECT_EQ(cmds[1].wait_seq, first);
  EXPECT_EQ(cmds[2].kind, GS_CMD_DRAW_FEEDBACK);
  // The payload tells the two kinds of feedback apart: 0 when the texture overlaps the frame, 1
  // when it overlaps only the Z buffer.
  EXPECT_EQ(cmd_payload64(&cmds[2], 0), 0u);
  EXPECT_EQ(cmds[3].kind, GS_CMD_DRAW_FEEDBACK);
  EXPECT_EQ(cmd_payload64(&cmds[3], 0), 1u);
}

TEST_F(GsDraws, NofadeDropsOnlyUntexturedBlendedFullScreenSprites) {
  setenv("ZORV_PC_DEBUG_NOFADE", "1", 1);
  auto big = [&](u64 prim) {
    regs({{GS_REG_PRIM, prim}, {GS_REG_XYZ2, 0}, {GS_REG_XYZ2, 16 * 640 | (u64)(16 * 448) << 16}});
  };
  big(6 | 1 << 6);           // blended, untextured: dropped
  EXPECT_TRUE(take().empty());
  big(6 | 1 << 6 | 1 << 4);  // textured: drawn
  big(6);                    // opaque: drawn
  // Both survivors cover the same 640 by 448 area as the dropped sprite, so size alone must not
  // cause a drop.
  EXPECT_EQ(take().size(), 2u);
}

struct SqueezeCase {
  const char *name;
  f32 x0, y0, x1, y1;
  u64 prim;
  // The squeeze is x * 0.75 + 80, which keeps the centre of a 640-wide picture at 320. For the
  // small rectangle 0 gives 80 and 32 gives 24 + 80 = 104.
  f32 want_x0, want_x1;  // after the squeeze (equal to the input when left alone)
};

TEST_F(GsDraws, WidescreenSqueezesTwoDimensionalDrawsIntoTheDisplayedBuffer) {
  static const SqueezeCase cases[] = {
      {"small rectangle", 0, 0, 32, 32, 6, 80, 104},
      {"full-screen opaque", 0, 0, 640, 448, 6, 0, 640},
      {"wide, short, inside", 0, 100, 640, 200, 6, 80, 560},
      {"wide, short, touching the top", 0, 0, 640, 200, 6, 0, 640},
  };
  pc_widescreen = 1;
  // The width is in units of 64 pixels, so 10 means 640. The two pages name the displayed buffers,
  // and only frames at page 7 or 9 qualify for the squeeze.
  gs.ws_fbw = 10;
  gs.ws_fbh = 448;
  gs.ws_fb_page[0] = 7;
  gs.ws_fb_page[1] = 9;
  for (const auto &c : cases) {
    regs({{GS_REG_FRAME_1, 7 | (u64)10 << 16},
          {GS_REG_PRIM, c.prim},
          {GS_REG_XYZ2, (u64)(c.x0 * 16) | (u64)(c.y0 * 16) << 16},
          {GS_REG_XYZ2, (u64)(c.x1 * 16) | (u64)(c.y1 * 16) << 16}});
    auto cmds = take();
    ASSERT_EQ(cmds.size(), 1u) << c.name;
    EXPECT_EQ(cmds[0].v[0].x, c.want_x0) << c.name;
    EXPECT_EQ(cmds[0].v[1].x, c.want_x1) << c.name;
  }
  // Not on a displayed page, or from path 1: left alone.
  regs({{GS_REG_FRAME_1, 8 | (u64)10 << 16}, {GS_REG_PRIM, 6}, {GS_REG_XYZ2, 0}, {GS_REG_XYZ2, 32 * 16}});
  // Page 7 is displayed, so the path is the one thing that keeps this sprite from being squeezed.
  regs({{GS_REG_FRAME_1, 7 | (u64)10 << 16}, {GS_REG_PRIM, 6}, {GS_REG_XYZ2, 0}, {GS_REG_XYZ2, 32 * 16}}, 1);
  auto cmds = take();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].v[1].x, 32.0f);
  EXPECT_EQ(cmds[1].v[1].x, 32.0f);
  // The scissor narrows with the picture, and the private register shifts it.
  regs({{GS_REG_PRIVATE, 64 | (u64)0x12345678 << 32}});
  // The shift sits in the low word and counts only when the high word equals GS_PRIVATE_REG_TAG.
  // With another value there the write leaves ws_shift alone.
  EXPECT_EQ(gs.ws_shift, 0);
  regs({{GS_REG_PRIVATE, 64 | (u64)GS_PRIVATE_REG_TAG << 32},
        {GS_REG_SCISSOR_1, 0 | (u64)639 << 16 | (u64)447 << 48},
        {GS_REG_FRAME_1, 7 | (u64)10 << 16},
        {GS_REG_PRIM, 6},
        {GS_REG_XYZ2, 0},
        {GS_REG_XYZ2, 32 * 16 | (u64)(32 * 16) << 16}});
  EXPECT_EQ(gs.ws_shift, 64);
  cmds = take();
  ASSERT_EQ(cmds.size(), 1u);
  // The shift is added after the squeeze: 0 * 0.75 + 80 + 64 = 144.
  EXPECT_EQ(cmds[0].v[0].x, 144.0f);
  EXPECT_EQ(cmds[0].state.scax0, 144);
  EXPECT_EQ(cmds[0].state.scax1, 623);  // 559 + 64
}

// One primitive of the second game's widescreen cases and what comes out,
// in each program where the two differ.
struct PrimSqueezeCase {
  const char *name;
  bool widescreen;
  int path;
  u32 type;  // PRIM type
  bool tme, abe, fst;
  u32 tw, th, tfx;
  int ztst;  // -1: no depth test
  u32 rgba;  // A << 24 | B << 16 | G << 8 | R at every vertex
  int nv;
  // Positions are in pixels before the XYOFFSET of 1024 is added, and u and v are in texels. Only
  // the first nv entries are used.
  f32 x[3], y[3], u[3], v[3];
  u32 z;
  s32 shift;
  // Bounds of the region clamp are inclusive texels: u running from 0 to 64 gives 0 to 63.
  struct Want {
    f32 x[3];
    s32 scax0 = 0, scax1 = 0;
    bool region = false;  // region clamp to [minu, maxu] x [minv, maxv], MMAG on
    u32 minu = 0, maxu = 0, minv = 0, maxv = 0;
  } second;
  // When true, both programs must give the result in second, and first stays empty and unread.
  bool first_same;
  Want first;  // when first_same is false
};

// The top byte is alpha: 128 in GREY and BLACK_HALF, 64 in GREY_LOW. The last serves the case of a
// blended bar with alpha below 128.
constexpr u32 GREY = 0x80808080u, BLACK_HALF = 0x80000000u, GREY_LOW = 0x40808080u;

TEST_F(GsDraws, SecondGameSqueezeByItsOwnRules) {
  // Most squeezed cases follow x * 0.75 + 80 plus the shift, so 200 gives 230, or 294 with a shift
  // of 64. The 800-wide background instead shrinks by 0.95 about x = 320: -80 gives 320 - 380 =
  // -60, and its scissor stays whole.
  static const PrimSqueezeCase cases[] = {
      {"widescreen off", false, 3, 6, false, false, false, 0, 0, 0, -1, GREY, 2,
       {0, 200}, {100, 300}, {}, {}, 0, 0, {{0, 200}, 0, 639}, true, {}},
      {"full-screen black fade at depth 0", true, 3, 6, false, true, false, 0, 0, 0, -1, BLACK_HALF, 2,
       {0, 640}, {0, 448}, {}, {}, 0, 0, {{0, 640}, 0, 639}, true, {}},
      {"200-wide window at the left edge", true, 3, 6, false, false, false, 0, 0, 0, -1, GREY, 2,
       {0, 200}, {100, 300}, {}, {}, 0, 0, {{80, 230}, 80, 559}, true, {}},
      {"the window shifted", true, 3, 6, false, false, false, 0, 0, 0, -1, GREY, 2,
       {0, 200}, {100, 300}, {}, {}, 0, 64, {{144, 294}, 144, 623}, true, {}},
      {"800-wide blended background", true, 3, 6, true, true, false, 8, 8, 0, -1, GREY, 2,
       {-80, 720}, {0, 448}, {}, {}, 0, 0, {{-60, 700}, 0, 639}, true, {}},
      {"wide opaque bar inside", true, 3, 6, false, false, false, 0, 0, 0, -1, GREY, 2,
       {0, 640}, {100, 200}, {}, {}, 0, 0, {{80, 560}, 80, 559}, true, {}},
      {"wide bar reaching the bottom", true, 3, 6, false, false, false, 0, 0, 0, -1, GREY, 2,
       {0, 640}, {300, 447}, {}, {}, 0, 0, {{0, 640}, 0, 639}, true, {}},
      {"wide blended bar, alpha below 128", true, 3, 6, false, true, false, 0, 0, 0, -1, GREY_LOW, 2,
       {0, 640}, {0, 200}, {}, {}, 0, 0, {{80, 560}, 80, 559}, true, {}},
      {"3D triangle", true, 3, 3, false, false, false, 0, 0, 0, -1, GREY, 3,
       {10, 100, 50}, {10, 10, 90}, {}, {}, 1000, 0, {{10, 100, 50}, 0, 639}, true, {}},
      {"sprite at pixel centres with texels", true, 3, 6, true, false, true, 6, 6, 1, 2, GREY, 2,
       {100.5f, 164.5f}, {50.5f, 82.5f}, {0, 64}, {0, 32}, 100, 0,
       {{155.375f, 203.375f}, 80, 559, true, 0, 63, 0, 31}, true, {}},
      {"sprite a sixteenth left of the centres", true, 3, 6, true, false, true, 6, 6, 1, 2, GREY, 2,
       {100.4375f, 164.4375f}, {50.5f, 82.5f}, {0, 64}, {0, 32}, 100, 0, {{100.4375f, 164.4375f}, 0, 639}, false,
       {{155.328125f, 203.328125f}, 80, 559, true, 0, 63, 0, 31}},
      {"sprite of one texel column", true, 3, 6, true, false, true, 6, 6, 1, 2, GREY, 2,
       {100.5f, 164.5f}, {50.5f, 82.5f}, {5, 5}, {0, 32}, 100, 0, {{155.375f, 203.375f}, 80, 559}, false,
       {{155.375f, 203.375f}, 80, 559, true, 5, 5, 0, 31}},
      {"path 1", true, 1, 6, false, false, false, 0, 0, 0, -1, GREY, 2,
       {0, 200}, {100, 300}, {}, {}, 0, 0, {{0, 200}, 0, 639}, true, {}},
  };
  gs.ws_fbw = 10;
  gs.ws_fbh = 448;
  gs.ws_fb_page[0] = 7;
  gs.ws_fb_page[1] = 9;
  for (int program = 2; program >= 1; --program) {
    for (const PrimSqueezeCase &c : cases) {
      // The second program is in force while this object lives. It is made anew for each case and
      // destroyed at the end of the iteration, so the later pass for program 1 runs without it.
      std::unique_ptr<zt::SecondProgram> second;
      if (program == 2) second.reset(new zt::SecondProgram);
      const PrimSqueezeCase::Want &want = program == 2 || c.first_same ? c.second : c.first;
      const std::string name = std::string(c.name) + (program == 2 ? " (second)" : " (first)");
      pc_widescreen = c.widescreen;
      gs.ws_shift = c.shift;
      zt::Tex0 t;
      // Block 8192 is page 256, well past the frame that starts at page 7, so sampling the texture
      // cannot turn the draw into feedback.
      t.tbp = 8192, t.tbw = 4, t.tw = c.tw, t.th = c.th, t.tfx = c.tfx;
      std::vector<std::pair<u32, u64>> w = {
          {GS_REG_XYOFFSET_1, 1024 * 16 | (u64)(1024 * 16) << 32},
          {GS_REG_FRAME_1, zt::frame_reg(7, 10, 0)},
          {GS_REG_SCISSOR_1, zt::scissor_reg(0, 639, 0, 447)},
          {GS_REG_TEST_1, zt::test_reg(c.ztst)},
          {GS_REG_TEX0_1, t.value()},
          {GS_REG_CLAMP_1, 0},
          {GS_REG_TEX1_1, 0},
          {GS_REG_PRIM, zt::prim_reg(c.type, false, c.tme, false, c.abe, c.fst)},
          {GS_REG_RGBAQ, zt::rgbaq_reg(c.rgba & 255, c.rgba >> 8 & 255, c.rgba >> 16 & 255, c.rgba >> 24)}};
      for (int i = 0; i < c.nv; ++i) {
        // UV must precede XYZ2, since the position write is what captures the current attributes
        // into a vertex.
        w.push_back({GS_REG_UV, zt::uv_reg(c.u[i], c.v[i])});
        // The offset of 1024 keeps the unsigned coordinate positive for vertices left of the
        // screen: -80 is sent as 944.
        w.push_back({GS_REG_XYZ2, zt::xyz2_reg(c.x[i] + 1024, c.y[i] + 1024, c.z)});
      }
      regs(w, c.path);
      auto cmds = take();
      ASSERT_EQ(cmds.size(), 1u) << name;
      const GsCommand &cmd = cmds[0];
      for (int i = 0; i < c.nv; ++i) EXPECT_FLOAT_EQ(cmd.v[i].x, want.x[i]) << name << " vertex " << i;
      EXPECT_EQ(cmd.state.scax0, want.scax0) << name;
      EXPECT_EQ(cmd.state.scax1, want.scax1) << name;
      // Mode 2 on both axes is the region clamp. The check compares in both directions, so a clamp
      // that appears where none is wanted fails as well.
      EXPECT_EQ(cmd.state.wms == 2 && cmd.state.wmt == 2, want.region) << name;
      EXPECT_EQ(cmd.state.mmag == 1, want.region) << name;
      if (want.region) {
        EXPECT_EQ(cmd.state.minu, want.minu) << name;
        EXPECT_EQ(cmd.state.maxu, want.maxu) << name;
        EXPECT_EQ(cmd.state.minv, want.minv) << name;
        EXPECT_EQ(cmd.state.maxv, want.maxv) << name;
      }
    }
  }
}

TEST_F(GsDraws, FinishSetsItsCsrBitAndKeepsTheOthers) {
  // Static, so the window is mapped once per process even if the test is repeated.
  static bool mapped = pc_map_windows(&pc_windows[3], 1) == 1;
  if (!mapped) GTEST_SKIP() << "the GS register window cannot be mapped here";
  volatile u64 *csr = reinterpret_cast<volatile u64 *>((uintptr_t)GS_CSR);
  *csr = 0x8000000000000009ull;
  regs({{GS_REG_FINISH, 0}});
  // FINISH is bit 1: 9 | 2 = 0xB. Bits 0, 3 and 63 were set beforehand to show that the write
  // merges its bit and does not replace the register.
  EXPECT_EQ(*csr, 0x800000000000000Bull);
}

}  // namespace
