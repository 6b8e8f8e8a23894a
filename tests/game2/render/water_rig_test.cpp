// The water on the whole road of a test: a model's water block registered,
// its drawing's frame packet walked through DMA and VIF1, VU1 running the
// test water microprogram (support/water_vu1.h) on the feed's strips, the
// GIF and the software rasteriser; the picture read back from GS memory
// and set against a reference worked out from the grid: the grid's colour
// over the block's square, the background around it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game2/engine/studio.h"
#include "game2/engine/water_feed.h"
#include "game2/motion/ti_water.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_model.h"
#include "platform/gs/gs_mem.h"
#include "support/frame_compare.h"
#include "support/live_gs.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/pxy_shadow_scene.h"
#include "support/vu1_rig.h"
#include "support/water_vu1.h"

namespace {

using namespace zt;

constexpr u32 MODEL_AT = 0x01000000;
constexpr u32 FRAME_PAGE = 0x46, COPY_PAGE = 0x100;
constexpr u32 W = 512, H = 448;
constexpr u32 BACKGROUND = 0x80C08040;  // A B G R

// Seen from straight above: a world point lands at pixel (256 + 64 x, 224 + 56 z).
void top_down_camera() {
  sCamera &cam = asStudioSource[0].camera[0];
  std::memset(&cam, 0, sizeof cam);
  cam.active = 1;
  pxy_rig_top_down(cam);
  cam.shootPlace = {0, 10, 0, 1};
}

class WaterRig : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    live_gs_start();
    pxy_model_reset_for_tests();
    ti_water_reset_for_tests();
    pxy_construct_state();
    pxyResetGlobals();
    vu1_rig_fresh();
    pxy_rig_vu1_fill();
    water_vu1_fill(zglWaterPacketEntries, sizeof zglWaterPacketEntries, zglWaterPacketQuadwords);
    sRender.sRenderDisplayBase = FRAME_PAGE;
    sRender.sRenderFrameBase = COPY_PAGE;
    zglStudioSetActiveIndex(0);
    top_down_camera();
  }
  void TearDown() override {
    water_vu1_clear(zglWaterPacketEntries, sizeof zglWaterPacketEntries, zglWaterPacketQuadwords);
    pxy_rig_vu1_clear();
    ti_water_reset_for_tests();
  }
};

TEST_F(WaterRig, TheGridIsDrawnInTheProgramsColourOverItsSquare) {
  // A 5 x 5 grid of cell 0.5 from (-1, 1): x -1 to 1, z 1 to -1.
  PxyWaterItemDesc item;
  item.columns = item.rows = 5;
  item.origin_x = -1;
  item.origin_z = 1;
  item.cell_size = 0.5f;
  PxyModelDesc d;
  d.water = {item};
  PxyModel *model = place_at<PxyModel>(MODEL_AT, pxy_model(d));
  pxy_rig_gs_environment(FRAME_PAGE, W, H, BACKGROUND);
  tiWaterObjectUpdate(model, 0);
  ASSERT_EQ(tiWaterSubCount, 1);
  tiWaterDrawAll(0);
  pxy_rig_run_frame_packet();
  std::vector<u32> got = pxy_rig_screen(FRAME_PAGE, W, H);

  std::vector<u32> want(W * H, BACKGROUND & 0xFFFFFF), background(W * H, BACKGROUND & 0xFFFFFF);
  for (u32 y = 168; y < 280; ++y)
    for (u32 x = 192; x < 320; ++x) want[y * W + x] = WATER_VU1_COLOUR & 0xFFFFFF;
  for (u32 &c : got) c &= 0xFFFFFF;
  const FrameDiff diff = frame_compare(want, got, W, H, 2, &background);
  EXPECT_GT(diff.covered, 120u * 100) << "the grid drawn";
  EXPECT_TRUE(diff.within(0.01)) << frame_report(diff);
  EXPECT_EQ(got[224 * W + 256], WATER_VU1_COLOUR & 0xFFFFFF);
  EXPECT_EQ(got[100 * W + 100], BACKGROUND & 0xFFFFFF);
}

}  // namespace
