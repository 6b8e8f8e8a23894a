// The battle's full-screen fades as objects: their levels frame by frame
// with the delay held, the level each draw pass multiplies the frame by,
// the end flag; and the snapshot object that keeps the picture shown.
#include "game1/battle/encount.h"

#include <gtest/gtest.h>

#include <vector>

#include "game1/battle/presentation/gr.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "support/console_memory.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"

namespace {

class Fades : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    objInit();
  }
  // One frame: the objects' logic, then their draw pass; the ALPHA_1
  // values drawn.
  std::vector<u64> frame() {
    objExec();
    const u32 *from = zglPacketGetCurrent()->pk.pos;
    objExec2();
    return zt::gif_writes(zt::gif_told(zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos)), 0x42);
  }
  static u64 level(u64 alpha) { return alpha >> 32; }
};

TEST_F(Fades, TheEntryFadeInHeldWhileLoadingThenTwoBlackFramesThenTheFullPictureThenTheEnd) {
  sTask *f = fadeIn(128, 3);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fadeEndChk(), 0);
  // Held at delay 2 while loading: black.
  for (int i = 0; i < 5; ++i) {
    fade_work(f)->delay = 2;
    const std::vector<u64> a = frame();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0] & 0xFFFFFFFFu, 0xA9u) << "the frame times FIX";
    EXPECT_EQ(level(a[0]), 0u) << "black while loading";
  }
  // The last held frame left the delay at 1: it runs out in that frame and
  // the next, still black; then the full picture.
  EXPECT_EQ(level(frame()[0]), 0u);
  EXPECT_EQ(level(frame()[0]), 128u) << "then the full picture";
  EXPECT_EQ(fadeEndChk(), 0);
  EXPECT_TRUE(frame().empty()) << "and the end";
  EXPECT_EQ(fadeEndChk(), 1);
}

TEST_F(Fades, AFadeOutOfStepFourTakes32StepsAfterItsDelayThenSetsTheFlag) {
  ASSERT_NE(fadeOut(4, 2), nullptr);
  std::vector<u64> levels;
  for (int i = 0; i < 40 && !fadeEndChk(); ++i) {
    const std::vector<u64> a = frame();
    if (!a.empty()) levels.push_back(level(a[0]));
  }
  ASSERT_EQ(fadeEndChk(), 1);
  ASSERT_EQ(levels.size(), 2u + 32u) << "two frames of delay, 32 steps; the last drawn at 0";
  EXPECT_EQ(levels[0], 128u);
  EXPECT_EQ(levels[1], 128u);
  EXPECT_EQ(levels[2], 124u);
  EXPECT_EQ(levels.back(), 0u);
  EXPECT_TRUE(frame().empty());
}

TEST_F(Fades, EachFadeClearsTheFlagAndItsEndSetsIt) {
  fadeIn(64, 0);
  sTask *slow = fadeIn(16, 0);
  ASSERT_NE(slow, nullptr);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(fadeEndChk(), 1) << "set by the end of the first, the other still running";
  sTask *again = fadeOut(64, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(fadeEndChk(), 0) << "a new fade clears it";
}

TEST_F(Fades, TheSnapshotCopiesTheFrameShownIntoTheSpareBufferOnce) {
  sRender.draw_page = fb[1];
  sRender.disp_page = fb[0];
  cfSnap();
  objExec();
  const u32 *from = zglPacketGetCurrent()->pk.pos;
  objExec2();
  const zt::GifTold t = zt::gif_told(zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos));
  const std::vector<u64> blt = zt::gif_writes(t, 0x50);
  ASSERT_EQ(blt.size(), 1u);
  EXPECT_EQ(blt[0] & 0x3FFF, grFrameBaseTable[0]) << "from the buffer shown";
  EXPECT_EQ((blt[0] >> 32) & 0x3FFF, grFrameBaseTable[2]) << "into the spare one";
  from = zglPacketGetCurrent()->pk.pos;
  objExec();
  objExec2();
  EXPECT_EQ(zglPacketGetCurrent()->pk.pos, from) << "once";
}

}  // namespace
