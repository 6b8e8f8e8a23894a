// The shared battle 2D writers in the second program: its frame packet, its
// render state's flip and display bases and its studio camera, as its
// start-up binds them.
#include <gtest/gtest.h>

#include <vector>

#include "common/battle/gr.h"
#include "game2/battle/gr_view.h"
#include "game2/battle/tables.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "platform/console/display.h"
#include "platform/console/vif1_packet.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"

namespace {

// A w of 1 makes this a point, so the fixture's pass-through matrix leaves nothing to divide out.
ZglVector at(f32 x, f32 y, f32 z = 0) { return {x, y, z, 1}; }

// The writers reach their program through bound functions and globals. SetUp saves what it
// changes, and TearDown restores it and empties the bindings so that no later test draws through
// this program.
class Gr2 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    // The packet is given a raw console address, so the console windows have to be in place first.
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    grPacketBind({ov01PacketSend, [] { return zglRenderFrameCount; }});
    grViewBind(grView);
    studio_ = pCurrentStudio;
    // Saved by value before the edits below; the reference taken next changes the global camera
    // itself.
    saved_ = asStudioSource[0].camera[0];
    sCamera &c = asStudioSource[0].camera[0];
    // Clip space straight through; the view window 512 x 448 about GS 2048.
    memset(&c.clipMatrix, 0, sizeof(ZglMatrix));
    // Seen as 16 floats in a row, every fifth one lies on the diagonal, so this turns the zeroed
    // matrix into the identity.
    for (int i = 0; i < 4; ++i) (&c.clipMatrix.m[0][0])[i * 5] = 1.0f;
    // Screen x is 2048 + 256 * clip x and y is 2048 + 224 * clip y, so clip 1 falls on the right
    // edge at 2304, and clip z 0 gives 2000.
    c.viewportScale = {256, 224, -1000, 0};
    c.viewportOffset = {2048, 2048, 2000, 0};
    zglStudioChange(0);
    flip_ = sRender.sRenderFlipBase, display_ = sRender.sRenderDisplayBase;
    grGpInit(&gp);
  }
  void TearDown() override {
    asStudioSource[0].camera[0] = saved_;
    pCurrentStudio = studio_;
    sRender.sRenderFlipBase = flip_, sRender.sRenderDisplayBase = display_;
    pc_widescreen = 0;
    grPacketBind({});
    grViewBind({});
  }
  const u32 *q(u32 i) const { return (const u32 *)&gp.p[i]; }
  // gp.n counts quadwords, so the result has four words for each.
  std::vector<u32> words() const { return std::vector<u32>((const u32 *)gp.p, (const u32 *)(gp.p + gp.n)); }
  const ZglMatrix *clip() const { return &asStudioSource[0].camera[0].clipMatrix; }

  sGrGp gp{};
  sStudio *studio_ = nullptr;
  sCamera saved_{};
  u16 flip_ = 0, display_ = 0;
};

TEST_F(Gr2, ABlockClosedWithNoPutKeepsNloop0) {
  const struct {
    const char *name;
    void (*open)(sGrGp *);
    void (*close)(sGrGp *);
    u32 tag_hi, regs;
  } kinds[] = {{"F2", grOpenF2, grCloseF2, GR_TAG_F2, 0x51},
               {"F4", grOpenF4, grCloseF4, GR_TAG_F4, 0x51},
               {"FT4", grOpenFT4, grCloseFT4, GR_TAG_FT4, 0x513},
               {"FT4STQ", grOpenFT4STQ, grCloseFT4STQ, GR_TAG_FT4STQ, 0x512},
               {"sprite", grOpenSpr, grCloseSpr, GR_TAG_SPR, 0x513}};
  for (const auto &k : kinds) {
    SCOPED_TRACE(k.name);
    // Starts the packet over, so that each kind's tag lands in quadword 0.
    grGpInit(&gp);
    k.open(&gp);
    k.close(&gp);
    ASSERT_EQ(gp.n, 1u);
    // In the tag's first word the low 15 bits are the loop count and bit 15 marks the end of the
    // packet, so 0x8000 is an ended block with no loops.
    EXPECT_EQ(std::vector<u32>(q(0), q(0) + 4), (std::vector<u32>{0x8000, k.tag_hi, k.regs, 0}));
  }
}

TEST_F(Gr2, TheSendGoesIntoThisProgramsFramePacketAndAnEmptyOneAddsNothing) {
  // Taken before anything is sent; the empty send leaves the position alone, so the chain can be
  // read from here later.
  const u32 *from = pCurrentPacket->pk.pos;
  grPacketSend(&gp);
  EXPECT_EQ(pCurrentPacket->pk.pos, from) << "an empty packet adds nothing";
  grGsRegSet(&gp, 0x4E, 0x131000000ull);
  sGrSprt s{{at(10, 20), at(30, 40)}, 1, 2, 3, 4, {0, 8}, {0, 8}};
  grOpenSpr(&gp);
  grPutSpr(&gp, &s, 0);
  grCloseSpr(&gp);
  grPacketSend(&gp);
  // Ends the chain before it is walked, so the comparison covers exactly what the second send put
  // in.
  sceVif1PkEnd(&pCurrentPacket->pk, 0);
  EXPECT_EQ(zt::vif_chain_direct(from, pCurrentPacket->pk.pos), words());
}

TEST_F(Gr2, AVertexOutsideTheViewKeepsItsPlaceWithTheKickSuppressed) {
  // Through this program's camera: the second vertex lies past the right edge.
  ASSERT_EQ(grWorldMatGet(), clip());
  // The second corner's x of 2 projects to 2048 + 512 = 2560, past the edge at 2304; the other
  // three lie inside.
  sGrPolyF4 quad{{at(0, 0), at(2, 0), at(0, 0.5f), at(0.5f, 0.5f)}, 1, 1, 1, 1};
  grOpenF4(&gp);
  grPutF4(&gp, &quad, grWorldMatGet());
  grCloseF4(&gp);
  // One tag and two quadwords for each of four vertices make 9, with the positions in quadwords 2,
  // 4, 6 and 8.
  ASSERT_EQ(gp.n, 9u) << "every vertex keeps its quadwords";
  EXPECT_EQ(q(0)[0], 0x8004u);
  // Positions have four fraction bits, hence the factor 16 on x and y; z goes in unscaled.
  EXPECT_EQ(std::vector<u32>(q(2), q(2) + 4), (std::vector<u32>{2048 * 16, 2048 * 16, 2000, 0}));
  // Quadword 4 is the corner outside. The two after it lie inside but are suppressed as well,
  // while their coordinates are still written.
  for (u32 i : {4u, 6u, 8u}) EXPECT_EQ(q(i)[3], GR_ADC) << "quadword " << i;
  EXPECT_EQ(std::vector<u32>(q(8), q(8) + 3), (std::vector<u32>{(2048 + 128) * 16, (2048 + 112) * 16, 2000}))
      << "projected as usual";
  // No studio chosen yet: nothing is projected, every vertex is suppressed.
  pCurrentStudio = nullptr;
  EXPECT_EQ(grWorldMatGet(), nullptr);
  sGrPolyF2 line{{at(0, 0), at(0, 0)}, 1, 1, 1, 1};
  grGpInit(&gp);
  grOpenF2(&gp);
  // Passes a valid matrix on purpose, so the suppression must come from the missing studio and not
  // from a null matrix.
  grPutF2(&gp, &line, clip());
  EXPECT_EQ(q(2)[3], GR_ADC);
  EXPECT_EQ(q(4)[3], GR_ADC);
}

TEST_F(Gr2, TheSpareFrameBufferFollowsTheFlipAndDisplayBases) {
  // Bases 112, 224 and 336 are buffers 0, 1 and 2, and the spare is the one neither base names:
  // 112 and 336 leave 1. When both name buffer 1, the answer is 0.
  const struct {
    u16 flip, display;
    s32 spare, first, second;
  } cases[] = {{112, 336, 1, 0, 2}, {224, 112, 2, 1, 0}, {336, 224, 0, 2, 1}, {224, 224, 0, 1, 1}};
  for (const auto &c : cases) {
    sRender.sRenderFlipBase = c.flip, sRender.sRenderDisplayBase = c.display;
    EXPECT_EQ(grBBIdxGet(), c.spare) << c.flip << " " << c.display;
    // No buffer has index -7, so a value left unwritten is easy to tell.
    s32 f = -7, d = -7;
    EXPECT_EQ(grDBIdxGet(&f, &d), 1);
    EXPECT_EQ(f, c.first) << "the flip base first";
    EXPECT_EQ(d, c.second);
  }
  sRender.sRenderFlipBase = 5, sRender.sRenderDisplayBase = 999;
  s32 f = -7, d = -7;
  EXPECT_EQ(grBBIdxGet(), 0);
  grDBIdxGet(&f, &d);
  EXPECT_EQ(f, -7) << "a base outside the table leaves the output";
  EXPECT_EQ(d, -7);
}

TEST_F(Gr2, AnObjectsScreenPointWidensAboutColumn256) {
  GrTransform o{};
  o.scale = {1, 1, 1, 1};
  // Widescreen stretches the distance from column 256 by 4/3 and drops the fraction towards zero:
  // x = -1 gives 256 - 341.33 = -85.33, so -85, and x = 0.5 gives 256 + 170.67 = 426.67, so 426.
  const struct {
    f32 x;
    s32 narrow, wide;
  } cases[] = {{0, 256, 256}, {-1, 0, -85}, {1, 512, 597}, {0.5f, 384, 426}};
  for (const auto &c : cases) {
    // The position is short by the 0.25 that the offset adds back, so x sums to the row's value
    // and y to 0.5. Leaving out either part would move the point.
    o.pos = {c.x - 0.25f, 0.25f, 0, 1};
    o.posOfs = {0.25f, 0.25f, 0, 0};
    for (int w = 0; w < 2; ++w) {
      pc_widescreen = w;
      s32 x = -1, y = -1;
      EXPECT_EQ(grBBCalc(&o, &x, &y), 1);
      EXPECT_EQ(x, w ? c.wide : c.narrow) << c.x << " widescreen " << w;
      EXPECT_EQ(y, 224 + 112) << "position and offset both count";
    }
  }
  pc_widescreen = 0;
  o.pos = {0, 3, 0, 1};
  s32 x = -1, y = -1;
  EXPECT_EQ(grBBCalc(&o, &x, &y), 0);
  EXPECT_EQ(x, -1) << "outside the view: untouched";
  EXPECT_EQ(grBBCalc(nullptr, &x, &y), 0);
}

TEST_F(Gr2, ElevenHundredSpritesNeverPassTheScratchpadAndAreToldOnce) {
  sGrSprt s{{at(0, 0), at(8, 8)}, 1, 1, 1, 1, {0, 8}, {0, 8}};
  ++zglRenderFrameCount;  // a new frame: the bound may tell again
  // The count of dropped sprites runs on across tests, so only the difference from here is
  // compared.
  const u32 dropped = gr_dropped_for_tests();
  zt::StderrCapture err;
  grOpenSpr(&gp);
  for (int i = 0; i < 1100; ++i) {
    grPutSpr(&gp, &s, 0);
    // Checked after every put, so a write past the scratchpad's end stops the test at once.
    ASSERT_LE(gp.n, GR_GP_QWC);
  }
  grCloseSpr(&gp);
  // A sprite takes 6 quadwords: 170 of them and the tag make 1021, and one more would need 1027 of
  // the 1024.
  EXPECT_EQ(gp.n, 1u + 170 * 6);
  // Two vertices for each of the 170 sprites kept give 340 loops. The tag must count those and not
  // the 1100 offered, or the reader would run past the data.
  EXPECT_EQ(q(0)[0] & 0x7FFF, 340u);
  const zt::GifTold t = zt::gif_told(words());
  ASSERT_EQ(t.prims.size(), 1u);
  EXPECT_EQ(t.prims[0].v.size(), 340u);
  const std::string said = err.take();
  EXPECT_EQ(gr_dropped_for_tests() - dropped, 1100u - 170);
  EXPECT_EQ(zt::occurrences(said, "battle: 2D packet full at 1021 of 1024 quadwords"), 1u) << said;
}

}  // namespace
