// The terminal's opening dissolve: its alphas frame by frame, its restart,
// and what it sends the GS; the cube task's turn.
#include "game1/menu/terminal/oxa_bg.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game1/engine/font.h"
#include "tests/game1/menu/terminal/terminal_fixture.h"

namespace {

using zt_terminal::TerminalTest;

class Dissolve : public TerminalTest {
 protected:
  void TearDown() override {
    OxaInterface2 = nullptr;
    TerminalTest::TearDown();
  }
  // One frame of the dissolve: whether it queued its drawing.
  static bool step() {
    const u8 *before = FS.write;
    endPrintInit();
    OxaInterface2Main();
    return FS.write != before;
  }
};

TEST_F(Dissolve, TheCentreClearsAfter16FramesAndTheEdgesAfter64) {
  alignas(16) static u8 work[32];
  u8 *end = OxaInterface2Init(work + 1);
  ASSERT_EQ(OxaInterface2, (sOxaInterface2 *)(work + 16));
  EXPECT_EQ(end, work + 16 + sizeof(sOxaInterface2));
  EXPECT_EQ(OxaInterface2->depth, 0xFFFFFEu);
  int drawn = 0;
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
  const sOxaBgCubeWork &w = *(const sOxaBgCubeWork *)(work + 16);
  zglTaskExecute(task_xmx);
  ASSERT_NE(task_xmx->first, nullptr);
  const sOxaBgCube &c = *(const sOxaBgCube *)task_xmx->first->work;
  EXPECT_EQ(c.state, OXA_CUBE_RUNNING);
  EXPECT_EQ(w.scale.x, 7.5f);
  const f32 r0 = w.rotation[0];
  EXPECT_GE(r0, 1.001f);
  zglTaskExecute(task_xmx);
  EXPECT_FLOAT_EQ(w.rotation[0], r0 + 0.001f);
  OxaWork.type = OXA_LEAVE;
  zglTaskExecute(task_xmx);
  EXPECT_EQ(task_xmx->first, nullptr);
}

}  // namespace
