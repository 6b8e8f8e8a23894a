// The second program's choices of the platform: its overlay slots, its
// OpenGL renderer's page-accurate write-backs.
#include "platform/ph2/ph2.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/program.h"
#include "platform/kernel/sif.h"
#include "platform/ph2/disc.h"
#include "support/capture.h"

namespace {

// Variables of overlay 2 (the tests' overlay 1 and 12 variables are in
// tests/platform/core/program_test.cpp).
PC_OVL_DATA(02) int ov2_logo_step = 7;
PC_OVL_DATA(02) char ov2_title[8] = "title";
PC_OVL_BSS(02) int ov2_frames;

// The first program's choices back after each test.
class Ph2 : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = pc_variant; }
  void TearDown() override {
    pc_variant = saved_;
    pc_ovl_snapshot();
  }
  PcVariant saved_{};
};

TEST_F(Ph2, OverlaysOneAndTwoHaveSnapshotsTheOthersNone) {
  pc_ph2_init();
  EXPECT_TRUE(pc_variant.ee_ram_mirror);
  pc_ovl_snapshot();
  static const s32 numbers[] = {1, 2, 10, 11, 12};
  for (int i = 0; i < PC_OVL_COUNT; ++i) EXPECT_EQ(pc_ovl[i].number, numbers[i]);
  ASSERT_NE(pc_ovl[0].saved, nullptr);
  ASSERT_NE(pc_ovl[1].saved, nullptr);
  EXPECT_LE(pc_ovl[1].data_start, (u8 *)&ov2_logo_step);
  EXPECT_GE(pc_ovl[1].data_end, (u8 *)(&ov2_logo_step + 1));
  // Slots 10 to 12 keep empty ranges, even where this program has sections
  // of those numbers (the tests' overlay 12).
  for (int i = 2; i < PC_OVL_COUNT; ++i) {
    EXPECT_EQ(pc_ovl[i].saved, nullptr) << i;
    EXPECT_EQ(pc_ovl[i].data_start, pc_ovl[i].data_end) << i;
    EXPECT_EQ(pc_ovl[i].bss_start, pc_ovl[i].bss_end) << i;
  }
}

TEST_F(Ph2, TheOpenGlRendererWritesBackByDirtyPages) {
  EXPECT_FALSE(pc_variant.gl_dirty_pages) << "the first program's renderer writes back whole owners";
  EXPECT_FALSE(pc_variant.tex_page_box) << "the first program takes a texture's whole pages";
  EXPECT_FALSE(pc_variant.readout_keeps_upload);
  pc_ph2_init();
  EXPECT_TRUE(pc_variant.gl_dirty_pages);
  EXPECT_TRUE(pc_variant.tex_page_box);
  EXPECT_TRUE(pc_variant.readout_keeps_upload);
}

TEST_F(Ph2, TwoDiscsWithTheNamesOfTheirFiles) {
  EXPECT_FALSE(pc_variant.two_discs) << "the first program has one image";
  EXPECT_EQ(pc_variant.disc_name, nullptr);
  pc_ph2_init();
  EXPECT_TRUE(pc_variant.two_discs);
  EXPECT_EQ(pc_variant.disc_name, &pc_ph2_disc_name);
}

TEST_F(Ph2, LoadingOverlayTwoRestoresItsDataAndClearsItsZeroData) {
  pc_ph2_init();
  pc_ovl_snapshot();
  ov2_logo_step = 99;
  strcpy(ov2_title, "xyz");
  ov2_frames = 1234;
  const s32 current = pc_ovl_current;
  zt::StderrCapture cap;
  EXPECT_EQ(sceSifLoadElf("cdrom0:\\OV02.OVL;1", nullptr), 0);
  EXPECT_EQ(cap.take(), "[pc] overlay OV02\n");
  EXPECT_EQ(ov2_logo_step, 7);
  EXPECT_STREQ(ov2_title, "title");
  EXPECT_EQ(ov2_frames, 0);
  pc_ovl_current = current;
}

}  // namespace
