// The battle's 2D packets: the GIF words of each block kind, the projection
// and its ADC bit, the bound of the scratchpad, the send into the frame
// packet, the frame-buffer indexes and copies, the widened screen position.
#include "game1/battle/presentation/gr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "game1/engine/camera.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "platform/console/display.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"

namespace {

// Gives each test an empty packet in gp and a camera whose projection can be worked out by hand.
// The block functions append quadwords to gp; q() and words() read them back as raw words.
class Gr : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglStudioChange(0);
    zglStudioGetCamera(&cam_, 0);
    ASSERT_NE(cam_, nullptr);
    // The camera belongs to studio 0 and outlives the test, so TearDown puts this copy back.
    saved_ = *cam_;
    // Clip space straight through; the view window 512 x 448 about GS 2048.
    memset(&cam_->world_to_clip, 0, sizeof(ZglMatrix));
    // Steps of 5 through the 16 floats hit the diagonal, which gives the identity matrix.
    for (int i = 0; i < 4; ++i) (&cam_->world_to_clip.m[0][0])[i * 5] = 1.0f;
    // A point (1, 0, 0) lands at x = 2048 + 256 = 2304, y = 2048, z = 2000.
    cam_->screen_scale = {256, 224, -1000, 0};
    cam_->screen_offset = {2048, 2048, 2000, 0};
    grGpInit(&gp);
  }
  void TearDown() override {
    *cam_ = saved_;
    // The widescreen switch is global; a test that stops halfway must not leave it on for the
    // next.
    pc_widescreen = 0;
  }
  // Quadword i of the packet as four words.
  const u32 *q(u32 i) const { return (const u32 *)&gp.p[i]; }
  std::vector<u32> words() const { return std::vector<u32>((const u32 *)gp.p, (const u32 *)(gp.p + gp.n)); }
  sGrGp gp{};
  sCamera *cam_ = nullptr;
  sCamera saved_{};
};

// w is 1, so the division by w leaves the point as it is.
ZglVector at(f32 x, f32 y, f32 z = 0) { return {x, y, z, 1}; }

TEST_F(Gr, EachBlockKindWritesItsTagAndVertexWords) {
  const ZglMatrix *unit = &cam_->world_to_clip;
  sGrPolyF2 line{{at(10.7f, 20.2f, 5), at(30, 40, 5)}, 1, 2, 3, 4};
  sGrPolyF4 quad{{at(0, 0), at(1, 0), at(0, 1), at(1, 1)}, 9, 8, 7, 6};
  sGrPolyFT4 tq{{at(10.5f, 20.25f), at(11, 20), at(10, 21), at(11, 21)}, 128, 128, 128, 128, {1.5f, 2, 3, 4}, {0.25f, 6, 7, 8}};
  sGrPolyFT4 stq{{at(0, 0, 0), at(0.5f, 0), at(0, 0.5f), at(0.5f, 0.5f)}, 1, 1, 1, 1, {2, 2, 2, 2}, {4, 4, 4, 4}};
  sGrSprt spr{{at(10, 20), at(30, 40)}, 0x80, 0x80, 0x80, 0x80, {3, 39}, {5, 55}};
  sGrSprt raw{{at(0x7123, 0x7456, 9), at(0x7200, 0x7500, 9)}, 1, 2, 3, 4, {0, 1}, {0, 1}};
  struct Case {
    const char *name;
    void (*open)(sGrGp *);
    std::function<void()> put;
    void (*close)(sGrGp *);
    u32 tag_hi, regs, qwc;
    std::vector<std::pair<u32, std::vector<u32>>> want;  // quadword index, its words
  };
  // regs lists a vertex's registers from the low nibble up: 0x513 is UV, colour, position, and
  // 0x512 has ST in place of UV. The size is the tag plus one quadword per register: 1 + 4 * 3 =
  // 13 for FT4. F2 drops the fraction, so 10.7 gives (10 + 1792) * 16, while FT4 keeps it: 10.5
  // gives 0x7000 + 168. STQ words are floats, 0x40000000 being 2.0. The raw sprite's positions go
  // in unchanged.
  const Case cases[] = {
      {"F2 2D", grOpenF2, [&] { grPutF2(&gp, &line, nullptr); }, grCloseF2, GR_TAG_F2, 0x51, 5,
       {{1, {1, 2, 3, 4}}, {2, {(10 + 1792) * 16, (20 + 1824) * 16, 5, 0}}, {4, {(30 + 1792) * 16, (40 + 1824) * 16, 5, 0}}}},
      {"F4 3D", grOpenF4, [&] { grPutF4(&gp, &quad, unit); }, grCloseF4, GR_TAG_F4, 0x51, 9,
       {{1, {9, 8, 7, 6}}, {2, {2048 * 16, 2048 * 16, 2000, 0}}, {4, {2304 * 16, 2048 * 16, 2000, 0}}}},
      {"FT4 2D", grOpenFT4, [&] { grPutFT4(&gp, &tq, nullptr); }, grCloseFT4, GR_TAG_FT4, 0x513, 13,
       {{1, {24, 4, 0, 0}}, {2, {128, 128, 128, 128}}, {3, {0x7000 + 168, 0x7200 + 324, 0, 0}}}},
      {"FT4STQ", grOpenFT4STQ, [&] { grPutFT4STQ(&gp, &stq, unit); }, grCloseFT4STQ, GR_TAG_FT4STQ, 0x512, 13,
       {{1, {0x40000000, 0x40800000, 0x3F800000, 0}}, {2, {1, 1, 1, 1}}, {3, {2048 * 16, 2048 * 16, 2000, 0}}}},
      {"sprite 2D", grOpenSpr, [&] { grPutSpr(&gp, &spr, 0); }, grCloseSpr, GR_TAG_SPR, 0x513, 7,
       {{1, {48, 80, 0, 0}}, {3, {28832, 29504, 0, 0}}, {4, {39 << 4, 55 << 4, 0, 0}}, {6, {(30 + 1792) * 16, (40 + 1824) * 16, 0, 0}}}},
      {"sprite raw", grOpenSpr, [&] { grPutSpr(&gp, &raw, 1); }, grCloseSpr, GR_TAG_SPR, 0x513, 7,
       {{2, {1, 2, 3, 4}}, {3, {0x7123, 0x7456, 9, 0}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The expected quadword indexes count from the start of the packet, so each case needs it
    // empty.
    grGpInit(&gp);
    c.open(&gp);
    EXPECT_EQ(q(0)[0], 0x8000u) << "NLOOP 0 until close";
    c.put();
    c.close(&gp);
    ASSERT_EQ(gp.n, c.qwc);
    // Three registers a vertex when regs has three nibbles, else two. A sprite gives (7 - 1) / 3 =
    // 2, and the tag must then read 0x8002: the end-of-packet bit plus the vertex count.
    const u32 verts = c.regs > 0xFF ? (c.qwc - 1) / 3 : (c.qwc - 1) / 2;
    EXPECT_EQ(q(0)[0], 0x8000u + verts);
    EXPECT_EQ(q(0)[1], c.tag_hi);
    EXPECT_EQ(q(0)[2], c.regs);
    EXPECT_EQ(q(0)[3], 0u);
    for (const auto &w : c.want)
      EXPECT_EQ(std::vector<u32>(q(w.first), q(w.first) + 4), w.second) << "quadword " << w.first;
  }
}

TEST_F(Gr, AVertexLeavingTheViewCarriesAdcOnAndAfterIt) {
  // The second vertex, x = 2, projects to 2048 + 512 = 2560, past the window's right edge at 2304.
  // The third and fourth lie inside the view and still carry the bit.
  sGrPolyF4 quad{{at(0, 0), at(2, 0), at(0, 0.5f), at(0.5f, 0.5f)}, 1, 1, 1, 1};
  grOpenF4(&gp);
  grPutF4(&gp, &quad, &cam_->world_to_clip);
  grCloseF4(&gp);
  const u32 adc[4] = {q(2)[3], q(4)[3], q(6)[3], q(8)[3]};
  EXPECT_EQ(adc[0], 0u);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(adc[i], GR_ADC) << "vertex " << i + 1;
  // The next put starts clean.
  sGrPolyF4 inside{{at(0, 0), at(0, 0), at(0, 0), at(0, 0)}, 1, 1, 1, 1};
  grOpenF4(&gp);
  grPutF4(&gp, &inside, &cam_->world_to_clip);
  // The first block fills quadwords 0 to 8, so the second has its tag at 9, its colour at 10 and
  // its first position at 11.
  EXPECT_EQ(q(11)[3], 0u);
}

TEST_F(Gr, ThreeSpritesInOneBlockGiveNloop6AndRegisterWritesFollow) {
  sGrSprt s{{at(0, 0), at(8, 8)}, 1, 1, 1, 1, {0, 8}, {0, 8}};
  grOpenSpr(&gp);
  // Three puts share one tag, which makes 1 + 3 * 6 = 19 quadwords; the register writes start at
  // q(19).
  for (int i = 0; i < 3; ++i) grPutSpr(&gp, &s, 0);
  grCloseSpr(&gp);
  EXPECT_EQ(q(0)[0] & 0x7FFF, 6u);
  grGsRegSet(&gp, 0x42, 0x44);
  // Adds a single quadword with no tag of its own, unlike grGsRegSet just above, which adds a tag
  // and a data quadword.
  GS_REG_SET(&gp, 0x14, 96);
  // The row with register -1 ends the list and is not written: q(22) is the tag, q(23) and q(24)
  // the two rows.
  const sGrGsReg list[] = {{0x47, 0x3000D}, {0x06, 0x1234}, {(u64)-1, 0}};
  grGsRegListSet(&gp, list);
  const zt::GifTold t = zt::gif_told(words());
  ASSERT_EQ(t.prims.size(), 1u);
  EXPECT_EQ(t.prims[0].v.size(), 6u);
  // One loop of one register, 0xE, which is address and data: the value goes in the low words of
  // the next quadword and the register number in its third.
  EXPECT_EQ(std::vector<u32>(q(19), q(19) + 4), (std::vector<u32>{0x8001, 0x10000000, 0xE, 0}));
  EXPECT_EQ(std::vector<u32>(q(20), q(20) + 4), (std::vector<u32>{0x44, 0, 0x42, 0}));
  EXPECT_EQ(std::vector<u32>(q(21), q(21) + 4), (std::vector<u32>{96, 0, 0x14, 0})) << "GS_REG_SET: no tag";
  EXPECT_EQ(q(22)[0], 0x8002u) << "the list's row count";
  EXPECT_EQ(q(24)[0], 0x1234u);
  EXPECT_EQ(gp.n, 25u);
}

TEST_F(Gr, TwoThousandSpritesStayInsideTheScratchpadAndAreToldOnce) {
  sGrSprt s{{at(0, 0), at(8, 8)}, 1, 1, 1, 1, {0, 8}, {0, 8}};
  ++FrameCount;  // a new frame: the bound may tell again
  const u32 dropped = gr_dropped_for_tests();
  zt::StderrCapture err;
  grOpenSpr(&gp);
  for (int i = 0; i < 2000; ++i) grPutSpr(&gp, &s, 0);
  grCloseSpr(&gp);
  // After 170 sprites 1021 quadwords are used. The next would need 6 and only 3 are left, so it is
  // dropped whole rather than cut.
  EXPECT_EQ(gp.n, 1u + 170 * 6);
  EXPECT_EQ(q(0)[0] & 0x7FFF, 340u) << "only what was written";
  // Three quadwords left: a register write and an open fit, a line does not.
  grGsRegSet(&gp, 0x42, 0x44);
  grOpenF2(&gp);
  sGrPolyF2 l{{at(0, 0), at(1, 1)}, 1, 1, 1, 1};
  grPutF2(&gp, &l, nullptr);
  grCloseF2(&gp);
  EXPECT_EQ(gp.n, GR_GP_QWC);
  EXPECT_EQ(q(GR_GP_QWC - 1)[0], 0x8000u) << "the line's block stays empty";
  // An open without room takes nothing, and its close patches nothing.
  sGrPolyFT4 t{};
  grOpenFT4(&gp);
  grPutFT4(&gp, &t, nullptr);
  // The last quadword is still the line's tag. A close that wrote its count regardless of the
  // failed open could damage it, which the check on that quadword below would show.
  grCloseFT4(&gp);
  EXPECT_EQ(gp.n, GR_GP_QWC);
  EXPECT_EQ(q(GR_GP_QWC - 1)[0], 0x8000u);
  const std::string text = err.take();
  // 1830 sprites, the line and the FT4 open are counted; the put after that open is not.
  EXPECT_EQ(gr_dropped_for_tests() - dropped, 2000u - 170 + 2) << "the put into a dropped block is refused, not counted";
  EXPECT_EQ(zt::occurrences(text, "2D packet full"), 1u) << text;
}

TEST_F(Gr, TheSendWrapsThePacketInCntFlushAndDirectHl) {
  zglPacketInit();
  ZglPacket *p = zglPacketGetCurrent();
  // Taken before the send, so the range from here to the new write position holds just what the
  // send added.
  const u32 *from = p->pk.pos;
  grGsRegSet(&gp, 0x42, 0x44);
  grGsRegSet(&gp, 0x47, 0x3000D);
  grPacketSend(&gp);
  const std::vector<zt::VifEvent> ev = zt::vif_chain_events(from, p->pk.pos);
  std::vector<u32> codes;
  // Code 0 is a VIF no-op used as padding, so it is left out of the comparison.
  for (const auto &e : ev)
    if (e.kind == zt::VifEvent::CODE && e.code) codes.push_back(e.code);
  // FLUSH, then DIRECTHL with a length of 4 quadwords: two register writes of two each.
  EXPECT_EQ(codes, (std::vector<u32>{0x11000000, 0x51000004}));
  EXPECT_EQ(from[0] >> 28 & 7, 1u) << "a CNT tag";
  EXPECT_EQ(zt::vif_chain_direct(from, p->pk.pos), words());
}

TEST_F(Gr, FrameBufferIndexesAndCopies) {
  const u16 draw = sRender.draw_page, disp = sRender.disp_page;
  // Pages 112, 224 and 336 are buffers 0, 1 and 2. back is a buffer neither drawn nor shown:
  // drawing 0 and showing 2 leaves 1. When both are buffer 2, it is 0.
  const struct {
    u16 draw, disp;
    s32 back, other, cur;
  } cases[] = {{112, 336, 1, 2, 0}, {224, 112, 2, 0, 1}, {112, 224, 2, 1, 0}, {336, 336, 0, 2, 2}};
  for (const auto &c : cases) {
    sRender.draw_page = c.draw, sRender.disp_page = c.disp;
    EXPECT_EQ(grBBIdxGet(), c.back) << c.draw << " " << c.disp;
    // -7 is no valid index, so an output left unwritten shows up.
    s32 o = -7, d = -7;
    EXPECT_EQ(grDBIdxGet(&o, &d), 1);
    EXPECT_EQ(o, c.other);
    EXPECT_EQ(d, c.cur);
  }
  sRender.draw_page = 999, sRender.disp_page = 5;
  s32 o = -7, d = -7;
  grDBIdxGet(&o, &d);
  EXPECT_EQ(o, -7) << "a frame outside the table leaves the output";
  EXPECT_EQ(d, -7);
  // The real pages go back before anything else here uses the renderer.
  sRender.draw_page = draw, sRender.disp_page = disp;
  EXPECT_EQ(grFBAdrGet(2), 336u);

  zglPacketInit();
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = p->pk.pos;
  zt::StdoutCapture out;
  // Indexes outside 0 to 2 are refused, and so is a copy of a buffer onto itself.
  const s32 bad[][2] = {{3, 0}, {1, 1}, {-1, 2}, {0, 5}};
  for (const auto &b : bad) grVramCopyFBtoFB(b[0], b[1]);
  EXPECT_EQ(out.take(),
            "** grVramCopyFBtoFB: err 3 0\n** grVramCopyFBtoFB: err 1 1\n** grVramCopyFBtoFB: err -1 2\n"
            "** grVramCopyFBtoFB: err 0 5\n");
  EXPECT_EQ(p->pk.pos, from) << "nothing copied";
  grVramCopyFBtoFB(2, 0);
  const zt::GifTold t = zt::gif_told(zt::vif_chain_direct(from, p->pk.pos));
  // The base addresses are the page times 32: 336 * 32 = 10752 for the source and 112 * 32 = 3584
  // for the target. Both are 8 units of 64 pixels wide, the area is 512 by 448, and direction 2
  // copies within GS memory.
  const std::vector<std::pair<u32, u64>> want = {
      {0x50, 10752ull | 8ull << 16 | 3584ull << 32 | 8ull << 48}, {0x51, 0}, {0x52, 512ull | 448ull << 32}, {0x53, 2}};
  EXPECT_EQ(t.ad, want);
}

TEST_F(Gr, AnObjectsScreenPointWidensAboutColumn256) {
  sObjWork o{};
  o.scale = {1, 1, 1, 1};
  const struct {
    f32 x;
    s32 narrow, wide;
  } cases[] = {{0, 256, 256}, {-1, 0, -85}, {1, 512, 597}};
  // Widescreen stretches the distance from column 256 by 4/3: column 512 becomes 256 + 341 = 597
  // and column 0 becomes -85. The row stays the same in both modes.
  for (const auto &c : cases) {
    o.pos = {c.x, 0.5f, 0, 1};
    for (int w = 0; w < 2; ++w) {
      pc_widescreen = w;
      s32 x = -1, y = -1;
      EXPECT_EQ(grBBCalc(&o, &x, &y), 1);
      EXPECT_EQ(x, w ? c.wide : c.narrow) << c.x << " widescreen " << w;
      EXPECT_EQ(y, 224 + 112);
    }
  }
  pc_widescreen = 0;
  // y = 3 projects to row 224 + 3 * 224 = 896, below the 448 rows of the view.
  o.pos = {0, 3, 0, 1};
  s32 x = -1, y = -1;
  EXPECT_EQ(grBBCalc(&o, &x, &y), 0);
  EXPECT_EQ(x, -1) << "outside the view: untouched";
}

}  // namespace
