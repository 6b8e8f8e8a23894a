// The menu background on the demo disc: each layer's actor is made only
// once both of its files are in, whatever order the layers' reads finish
// in; the middle and front layers wait for the hierarchies and motion;
// the camera set-up hides the field's actors and the release shows them.
#include "game2/menu/menu_bg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game2/engine/cd_read.h"
#include "game2/engine/cd_fixture.h"
#include "game2/engine/studio.h"
#include "game2/field/resource.h"
#include "game2/field/rg_heap.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/pxy_model.h"
#include "support/capture.h"

namespace {

constexpr u32 ARENA = 0x00900040;

class MenuBg : public zt_cd2::Game2CdDisc {
 protected:
  void SetUp() override {
    Game2CdDisc::SetUp();
    zglCdReset();
    zglCdPendingReadsClear();
    rg_heap_reset_for_tests();
    ZorvActorPoolInitDefault();
    pxy_model_reset_for_tests();
    bg_layer_reset_for_tests();
    GameResourceInit(ARENA, 0x300000);
    ASSERT_NE(zglCdArenaOpen(nullptr, 0), nullptr);
    zglStudioSetup();  // the camera the background takes over
  }
  void TearDown() override {
    zglCdReadCancel(0);
    zglCdArenaClose();
    GameResourceInit(0, 0);
    bg_layer_reset_for_tests();
    zorv_actor_reset_for_tests();
    rg_heap_reset_for_tests();
    zglCdReset();
    Game2CdDisc::TearDown();
  }
  // Serves the disc until one more counted load is in; false when none is.
  static bool next_read() {
    const s32 before = zglCdPendingReads;
    for (int n = 0; n < 100000 && zglCdPendingReads == before; ++n) zglCdServiceIfPending();
    return zglCdPendingReads < before;
  }
};

// Layers started in the case's order finish their reads in that order (the
// read ring serves them first come first): after each read a layer has its
// actor exactly when both of its reads are in.
TEST_F(MenuBg, EachLayersActorComesWithItsSecondFile) {
  const std::vector<std::vector<s32>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
  for (const auto &order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    bg_layer_reset_for_tests();
    ZorvActorReleaseAll();
    bgLayerLoad(BG_LAYER_MOTION);
    ASSERT_TRUE(bgLayerReady(BG_LAYER_MOTION));
    for (s32 layer : order) bgLayerLoad(layer);
    ASSERT_EQ(zglCdPendingReads, 6);
    int in[BG_LAYERS] = {};
    for (s32 layer : order)
      for (int file = 0; file < 2; ++file) {
        ASSERT_TRUE(next_read());
        ++in[layer];
        for (s32 l = 0; l < BG_LAYERS; ++l) {
          EXPECT_EQ(bgLayerObjects[l] != nullptr, in[l] == 2) << "layer " << l;
          EXPECT_EQ(bgLayerReady(l) != 0, in[l] == 2) << "layer " << l;
        }
      }
    EXPECT_NE(bgLayerObjects[0]->model, nullptr);
    EXPECT_EQ(bgLayerObjects[0]->hierarchy, nullptr) << "the back layer is a plain model";
    for (s32 l : {1, 2}) {
      EXPECT_NE(bgLayerObjects[l]->hierarchy, nullptr) << l;
      EXPECT_EQ(memcmp(bgLayerObjects[l]->animData, bgLayerReadBuffer, sizeof bgLayerReadBuffer), 0) << l;
    }
    EXPECT_EQ(bgLayerObjects[1]->mode, 1);
    EXPECT_EQ(bgLayerObjects[2]->mode, 0);
  }
}

// The front layer's reads end before the hierarchies are read: it waits at
// 3, and the next finished background read (the back layer's first) makes
// it. A second start of a layer reads nothing more.
TEST_F(MenuBg, TheFrontLayerWaitsForTheHierarchies) {
  bgLayerLoad(2);
  bgLayerLoad(2);
  EXPECT_EQ(zglCdPendingReads, 2);
  zglCdWaitIdle();
  EXPECT_EQ(bg_layer_counter(2), 3);
  EXPECT_EQ(bgLayerObjects[2], nullptr);
  bgLayerLoad(BG_LAYER_MOTION);
  EXPECT_EQ(bgLayerObjects[2], nullptr) << "made at a read, not by the hierarchies";
  bgLayerLoad(0);
  ASSERT_TRUE(next_read());
  EXPECT_NE(bgLayerObjects[2], nullptr);
  EXPECT_EQ(bgLayerObjects[0], nullptr);
  EXPECT_TRUE(bgLayerReady(2));
}

// Without an open arena no read starts and no layer ever shows.
TEST_F(MenuBg, WithoutAnArenaNoLayerIsRead) {
  zglCdArenaClose();
  bgLayerInit();
  bgLayerLoadAll();
  EXPECT_EQ(zglCdPendingReads, 0);
  for (s32 l = 0; l < BG_LAYERS; ++l) EXPECT_FALSE(bgLayerReady(l)) << l;
  ASSERT_NE(zglCdArenaOpen(nullptr, 0), nullptr);
}

// The field's actors are hidden while the menu shows (0x400 on every
// actor; the layers' own cleared every frame) and shown again after; before
// the camera is set up, clearing a layer's flags changes nothing.
TEST_F(MenuBg, TheFieldIsHiddenWhileTheMenuShowsAndBackAfter) {
  ZorvActor *field = ZorvActorAlloc();
  ASSERT_NE(field, nullptr);
  bgLayerInit();
  bgLayerLoadAll();
  zglCdWaitIdle();
  for (s32 l = 0; l < BG_LAYERS; ++l) ASSERT_NE(bgLayerObjects[l], nullptr) << l;
  bgLayerObjects[0]->drawFlags |= 0x402;
  bgLayerClearFlags(0);
  EXPECT_EQ(bgLayerObjects[0]->drawFlags & 0x402, 0x402u) << "no camera yet";
  bgLayerCameraSetup();
  ASSERT_NE(bgLayerCamera, nullptr);
  EXPECT_FLOAT_EQ(bgLayerCamera->shootPlace.z, 14.0f);
  EXPECT_FLOAT_EQ(bgLayerCamera->fov, 0.6981317f);
  EXPECT_EQ(field->drawFlags & 0x400, 0x400u);
  bgLayerClearAllFlags();
  for (s32 l = 0; l < BG_LAYERS; ++l) EXPECT_EQ(bgLayerObjects[l]->drawFlags & 0x402, 0u) << l;
  EXPECT_EQ(field->drawFlags & 0x400, 0x400u) << "the field stays hidden";
  bgLayerRelease();
  for (s32 l = 0; l < BG_LAYERS; ++l) EXPECT_EQ(bgLayerObjects[l], nullptr) << l;
  for (s32 i = 0; i < ZorvActorPoolCount; ++i) EXPECT_EQ(ZorvActorPool[i].drawFlags & 0x400, 0u) << i;
  bgLayerResetState();
  EXPECT_EQ(bgLayerCamera, nullptr);
  EXPECT_TRUE(bgLayerReady(BG_LAYER_MOTION)) << "the hierarchies stay";
  EXPECT_FALSE(bgLayerReady(0));
}

// A tag beyond the six files is said and changes nothing.
TEST_F(MenuBg, AnUnknownTagIsIgnoredWithALine) {
  zt::StderrCapture cap;
  for (s32 tag : {6, 255, -1}) bgLayerAdvance(tag);
  const std::string log = cap.take();
  EXPECT_NE(log.find("menu_bg: a read with tag 6 belongs to no layer: ignored"), std::string::npos) << log;
  for (s32 l = 0; l < 4; ++l) EXPECT_EQ(bg_layer_counter(l), 0) << l;
}

}  // namespace
