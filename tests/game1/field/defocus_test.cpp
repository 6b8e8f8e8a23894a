// The screen post-effect layers: the render hook, the presets, refusals and
// the handlers' state.
#include "game1/field/defocus.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// Exercises the table of screen effect layers: GameDefocusSet fills one slot, GameDefocusQuickSet
// fills a group of four from a preset, and DefocusMain runs the layers once a frame. DefocusMain
// sits in the render callback only while some layer has a type. The table is global, so it is
// cleared both before and after each test, with layer -1 standing for all of them. Group g starts
// at slot 4 * g.
class Defocus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    GameDefocusSet(-1, 0, nullptr);
  }
  void TearDown() override { GameDefocusSet(-1, 0, nullptr); }
  void frame() { DefocusMain(zglPacketGetCurrent()); }
};

TEST_F(Defocus, TheHookComesAndGoesWithTheLayers) {
  EXPECT_EQ(sRender.callback[1], nullptr);
  const s32 words[16] = {0, 1, 100, 0x40808080};
  GameDefocusSet(9, 1, words);
  EXPECT_EQ(sRender.callback[1], &DefocusMain);
  EXPECT_EQ(GameDefocusParam[9].p[2], 100);
  EXPECT_EQ(GameDefocusParam[9].index, 9);
  GameDefocusQuickSet(1, 6, 50, 0);
  GameDefocusSet(9, 0, nullptr);
  EXPECT_EQ(sRender.callback[1], &DefocusMain) << "layer 4 still has a type";
  // The group is cleared before the preset is looked up, so 99 leaves it empty; it held the last
  // active layer, and the hook goes with it.
  GameDefocusQuickSet(1, 99, 0, 0);
  EXPECT_EQ(sRender.callback[1], nullptr) << "an unknown preset only clears";
}

TEST_F(Defocus, OutOfRangeLayersAndGroupsAreRefusedAndChangeNothing) {
  // Group 3 is filled first so that a refused call writing into the table would change something
  // the comparison can see.
  GameDefocusQuickSet(3, 6, 50, 0);
  sDefocusLayer before[DEFOCUS_SLOTS];
  memcpy(before, GameDefocusParam, sizeof before);
  zt::StderrCapture err;
  const s32 words[16] = {1, 2, 3};
  // 16 is one past the last slot, and group 4 one past the last group.
  GameDefocusSet(16, 1, words);
  GameDefocusQuickSet(4, 1, 0, 0);
  const std::string log = err.take();
  EXPECT_EQ(memcmp(before, GameDefocusParam, sizeof before), 0);
  EXPECT_NE(log.find("GameDefocusSet: layer 16 is out of range"), std::string::npos) << log;
  EXPECT_NE(log.find("GameDefocusQuickSet: group 4 is out of range"), std::string::npos) << log;
}

TEST_F(Defocus, PresetsFillTheirGroup) {
  // Group 2 is slots 8 to 11: one layer of type 2 and three of type 3, whose offsets come from the
  // last argument.
  GameDefocusQuickSet(2, 2, 1234, 5);
  const sDefocusLayer *l = GameDefocusParam + 8;
  EXPECT_EQ(l[0].type, 2);
  EXPECT_EQ(l[0].p[1], 1234);
  const s32 offsets[3][2] = {{5, 0}, {5, 5}, {0, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l[1 + i].type, 3) << i;
    EXPECT_EQ(l[1 + i].p[0], 1) << i;
    EXPECT_EQ(l[1 + i].p[1], 0x40808080) << i;
    EXPECT_EQ(l[1 + i].p[2], offsets[i][0]) << i;
    EXPECT_EQ(l[1 + i].p[3], offsets[i][1]) << i;
  }
  GameDefocusQuickSet(0, 5, 77, 7);
  EXPECT_EQ(GameDefocusParam[0].type, 5);
  EXPECT_EQ(GameDefocusParam[0].p[4], 512);
  EXPECT_EQ(GameDefocusParam[0].p[5], 448);
  EXPECT_EQ(GameDefocusParam[0].p[6], 7);
  EXPECT_EQ(GameDefocusParam[0].p[7], 7);
  GameDefocusQuickSet(0, 4, 77, 0x30);
  EXPECT_EQ(GameDefocusParam[0].p[0], 1);
  // The argument becomes the top byte over a fixed 0x808080, so 0x30 gives 0x30808080.
  EXPECT_EQ((u32)GameDefocusParam[0].p[3], 0x30808080u);
}

TEST_F(Defocus, AnAfterimageEndsItselfOnceItsAlphaRunsDown) {
  GameDefocusQuickSet(0, 10, 0, 0x20);
  ASSERT_EQ(GameDefocusParam[0].type, 10);
  frame();
  frame();
  EXPECT_EQ(GameDefocusParam[0].type, 10);
  EXPECT_EQ((u32)GameDefocusParam[0].p[5] >> 24, 0x40u);
  // After two frames the top byte of p[5] is down to 0x40; the third ends the layer. As the last
  // one it also takes the hook out, from inside the hook's own run.
  frame();
  EXPECT_EQ(GameDefocusParam[0].type, 0);
  EXPECT_EQ(sRender.callback[1], nullptr);
}

TEST_F(Defocus, FinalizingTheInterlaceBlendPutsTheScanLineSettingBack) {
  // A known setting to return to: the effect raises it to 2 while it runs and has to restore 1,
  // not simply 0.
  ScanLineInterpolate = 1;
  DispEnv.lib.smode2 &= ~1ull;
  GameDefocusQuickSet(1, 9, 0, 0);
  frame();
  EXPECT_EQ(ScanLineInterpolate, 2);
  frame();
  // Preset 9 was placed in group 1, whose first slot is 4, so clearing that slot finalizes it.
  GameDefocusSet(4, 0, nullptr);
  EXPECT_EQ(ScanLineInterpolate, 1);
  EXPECT_EQ(DispEnv.lib.smode2 & 1, 0u);
  EXPECT_EQ(DispEnv.lib.pmode & 1, 0u) << "the blend circuit off";
}

TEST_F(Defocus, RainKeepsItsRipplesInsideTheLayer) {
  s32 words[16] = {100, 0, 20, 30, 10, 1000, 0};
  GameDefocusSet(3, 8, words);
  // The next slot is filled with a pattern after rain is set up, so a ripple stored beyond rain's
  // own sixteen words would show there.
  memset(&GameDefocusParam[4], 0x5A, sizeof GameDefocusParam[4]);
  for (int i = 0; i < 5; ++i) frame();
  for (int k = 0; k < 16; ++k) EXPECT_EQ((u32)GameDefocusParam[4].p[k], 0x5A5A5A5Au) << k;
  const ZglPacket *p = zglPacketGetCurrent();
  EXPECT_GT(p->pk.pos, p->pk.start) << "streaks and ripples were drawn";
}

}  // namespace
