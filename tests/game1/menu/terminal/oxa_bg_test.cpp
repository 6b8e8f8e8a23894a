// The terminal's opening dissolve: its alphas frame by frame, its restart,
// and what it sends the GS; the cube task's turn.
#include "game1/menu/terminal/oxa_bg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "game1/engine/font.h"
#include "game1/engine/render.h"
#include "platform/console/gs_lib.h"
#include "platform/console/vif1_packet.h"
#include "platform/device/gs_lib.h"
#include "support/console_memory.h"
#include "support/game1_render.h"
#include "support/live_gs.h"
#include "tests/game1/menu/print_fixture.h"
#include "tests/game1/menu/terminal/terminal_fixture.h"

namespace {

using zt_terminal::TerminalTest;

// Drives the dissolve without a picture: its tests read the alphas in the record and watch the
// print list, and the cube test shares the teardown.
class Dissolve : public TerminalTest {
 protected:
  void TearDown() override {
    // The global still points into a test's static buffer, so it is dropped before the next test
    // can run on that old record.
    OxaInterface2 = nullptr;
    TerminalTest::TearDown();
  }
  // One frame of the dissolve: whether it queued its drawing.
  static bool step() {
    // The list's write pointer is the only evidence of drawing here: equal before and after means
    // that nothing was queued.
    const u8 *before = FS.write;
    endPrintInit();
    OxaInterface2Main();
    return FS.write != before;
  }
};

TEST_F(Dissolve, TheCentreClearsAfter16FramesAndTheEdgesAfter64) {
  alignas(16) static u8 work[32];
  // The odd address makes the init round up: work + 1 becomes work + 16, and the returned end
  // counts from there.
  u8 *end = OxaInterface2Init(work + 1);
  ASSERT_EQ(OxaInterface2, (sOxaInterface2 *)(work + 16));
  EXPECT_EQ(end, work + 16 + sizeof(sOxaInterface2));
  EXPECT_EQ(OxaInterface2->depth, 0xFFFFFEu);
  int drawn = 0;
  // Both alphas start at 128. The centre loses 8 a frame (8 left after 15, 0 after 16), the edges
  // 2 (2 left after 63, 0 after 64). Frame 64 steps before it decides to draw, so 63 frames are
  // drawn.
  for (int f = 1; f <= 70; ++f) {
    zglFontSetFlags(ZGL_FONT_PRINT);
    if (step()) ++drawn;
    if (f == 15) {
      EXPECT_EQ(OxaInterface2->centre[3], 8);
    }
    if (f == 16) {
      EXPECT_EQ(OxaInterface2->centre[3], 0);
    }
    if (f == 63) {
      EXPECT_EQ(OxaInterface2->edge[3], 2);
    }
  }
  EXPECT_EQ(OxaInterface2->edge[3], 0);
  EXPECT_EQ(drawn, 63) << "drawn while either alpha is above zero after the step";
  // Initialised again without a work pointer: the same record starts over.
  EXPECT_EQ(OxaInterface2Init(nullptr), nullptr);
  // A null work pointer restarts the record in place; the global must not move.
  EXPECT_EQ(OxaInterface2, (sOxaInterface2 *)(work + 16));
  EXPECT_EQ(OxaInterface2->centre[3], 128);
  EXPECT_EQ(OxaInterface2->edge[3], 128);
  EXPECT_TRUE(step());
  EXPECT_EQ(OxaInterface2->centre[3], 120);
}

TEST_F(Dissolve, TheCubeTurnsAThousandthARadianAFrameAndEndsWithTheTerminal) {
  alignas(16) static u8 work[256];
  OxaBgCubeLex = OxaBgCubeXtx = nullptr;  // nothing to draw
  u8 *end = OxaBgCubeInit(work + 4);
  EXPECT_EQ(end, work + 16 + sizeof(sOxaBgCubeWork));
  // A reference into the live work, so later reads see each turn; r0 below is a copy for that
  // reason.
  const sOxaBgCubeWork &w = *(const sOxaBgCubeWork *)(work + 16);
  zglTaskExecute(task_xmx);
  ASSERT_NE(task_xmx->first, nullptr);
  const sOxaBgCube &c = *(const sOxaBgCube *)task_xmx->first->work;
  EXPECT_EQ(c.state, OXA_CUBE_RUNNING);
  EXPECT_EQ(w.scale.x, 7.5f);
  const f32 r0 = w.rotation[0];
  // The first run already turns the cube once, so the angle is at least 1 + 0.001. The exact start
  // is left open and the next step is measured from r0.
  EXPECT_GE(r0, 1.001f);
  zglTaskExecute(task_xmx);
  EXPECT_FLOAT_EQ(w.rotation[0], r0 + 0.001f);
  // The task notices the section change itself: one more run of the list and it is gone.
  OxaWork.type = OXA_LEAVE;
  zglTaskExecute(task_xmx);
  EXPECT_EQ(task_xmx->first, nullptr);
}

// ---- Drawn over a frame on the live GS.

class DissolveLive : public zt_menu::PrintListTest {
 protected:
  static constexpr u32 CLEAR = 0x80102030, BACKDROP = 0x8040C080;
  static constexpr u32 IMAGE = 0x00500000, UPLOAD = 0x004F0000;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    PrintListTest::SetUp();
    zt::game1_render_start(CLEAR);
    // The captured field picture in the third buffer.
    u32 *img = zt::words_at(IMAGE);
    // One half of 512 by 224 pixels is filled and sent twice, at rows 0 and 224, to cover all 448
    // rows.
    for (u32 i = 0; i < 512 * 224; ++i) img[i] = BACKDROP;
    GsLoadImage *lp = (GsLoadImage *)zt::words_at(UPLOAD);
    for (u32 half = 0; half < 2; ++half) {
      // Pages are turned into the transfer's block units, 32 to a page; width 8 means 8 * 64 = 512
      // pixels.
      ASSERT_EQ(sceGsSetDefLoadImage(lp, sRender.spare_page * 32u, 8, 0, 0, half * 224, 512, 224), 6);
      sceGsExecLoadImage(lp, img);
    }
    // The upload must be over before frame() reads back into the same memory at IMAGE.
    sceGsSyncPath(0, 0);
  }
  void TearDown() override {
    zt::game1_render_stop();
    OxaInterface2 = nullptr;
    PrintListTest::TearDown();
  }
  // One frame: the pixels at the centre and near a corner (RGB).
  std::pair<u32, u32> frame() {
    // Queue first, then render: the step draws what the dissolve has just put in the list.
    OxaInterface2Main();
    zt::game1_render_step();
    GsStoreImage sp;
    sceGsSetDefStoreImage(&sp, (int)sRender.draw_page * 32, 8, 0, 0, 0, 512, 448);
    u32 *out = zt::words_at(IMAGE);
    EXPECT_EQ(sceGsExecStoreImage(&sp, out), 0);
    return {out[224 * 512 + 256] & 0xFFFFFF, out[2 * 512 + 2] & 0xFFFFFF};
  }
  static int distance(u32 a, u32 b) {
    int d = 0;
    // The largest difference in one channel. Clear against backdrop gives 80, 160 and 48, so 160.
    for (int k = 0; k < 24; k += 8) d = std::max(d, std::abs((int)((a >> k) & 255) - (int)((b >> k) & 255)));
    return d;
  }
};

TEST_F(DissolveLive, ThePictureFadesFromTheCentreThenTheEdgesAndIsGoneAfter64Frames) {
  alignas(16) static u8 work[32];
  OxaInterface2Init(work);
  const u32 clear = CLEAR & 0xFFFFFF, backdrop = BACKDROP & 0xFFFFFF;
  std::pair<u32, u32> px = frame();
  // After one step the centre alpha is 120 of 128, so green is off by about 160 * 8 / 128 = 10; at
  // the edges, with 126, by about 2.5. The two limits leave little room above that.
  EXPECT_LE(distance(px.first, backdrop), 12) << std::hex << px.first;
  EXPECT_LE(distance(px.second, backdrop), 4) << std::hex << px.second;
  for (int f = 2; f <= 16; ++f) px = frame();
  EXPECT_LE(distance(px.first, clear), 2) << "the centre is clear: " << std::hex << px.first;
  // The edge alpha is 96 by now, so about 160 * 96 / 128 = 120 of the difference remains.
  EXPECT_GT(distance(px.second, clear), 40) << "the edges still show it: " << std::hex << px.second;
  for (int f = 17; f <= 64; ++f) px = frame();
  // Nothing is drawn in frame 64, so the clear colour must come back exactly, with no tolerance.
  EXPECT_EQ(px.first, clear);
  EXPECT_EQ(px.second, clear);
}

}  // namespace
