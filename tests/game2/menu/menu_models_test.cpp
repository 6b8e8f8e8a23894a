// The menu's models and destination images: the tallies of the eleven
// models' two files (an unknown tag said and ignored), and the eight
// destination JPEGs decoded one after another on their tags, an oversized
// one left blank.
#include "game2/menu/menu_models.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/engine/cd_read.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/jpeg_fixture.h"

namespace {

constexpr u32 ARENA = 0x00A00000;

struct MenuModels : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());  // the arena is console memory
    ASSERT_NE(zglCdArenaOpen((void *)(uintptr_t)ARENA, 0x200000), nullptr);
    zglCdBufferAlloc(0x140000);
    menuSkillModelReset();
  }
  void TearDown() override {
    menuSkillModelReset();
    zglCdBufferClear();
    zglCdArenaClose();
  }
};

TEST_F(MenuModels, TheModelsAreReadyOnceModelsTwoToTenHaveBothFiles) {
  menuSkillModelBuffersAlloc();
  for (s32 i = 0; i < MENU_MODELS; ++i) {
    ASSERT_NE(menuSkillModelPxyBuffers[i], nullptr) << i;
    menuSkillModelLoadTally[i] = 1;  // started
  }
  for (s32 i = 0; i < MENU_MODELS; ++i) {
    menuSkillModelReadDone(2 * i);
    EXPECT_EQ(menuSkillModelLoadTally[i], 2) << i;
    EXPECT_FALSE(menuSkillModelsReady) << i;
  }
  for (s32 i = MENU_MODELS - 1; i >= 2; --i) {
    EXPECT_FALSE(menuSkillModelsReady) << i;
    menuSkillModelReadDone(2 * i + 1);
  }
  EXPECT_TRUE(menuSkillModelsReady) << "models 0 and 1 are not needed for the ring";
  // A third file for a model counts no more.
  menuSkillModelReadDone(4);
  EXPECT_EQ(menuSkillModelLoadTally[2], MENU_MODEL_READ);
  zt::StderrCapture cap;
  menuSkillModelReadDone(22);
  menuSkillModelReadDone(-3);
  const std::string log = cap.take();
  EXPECT_NE(log.find("menu_models: a read with tag 22 belongs to no model: ignored"), std::string::npos) << log;
  EXPECT_NE(log.find("tag -3 belongs to no model"), std::string::npos) << log;
  // The tail reset forgets the models in the disc read buffer only.
  menuSkillModelTailReset();
  EXPECT_FALSE(menuSkillModelsReady);
  EXPECT_NE(menuSkillModelPxyBuffers[3], nullptr);
  EXPECT_EQ(menuSkillModelPxyBuffers[4], nullptr);
  EXPECT_EQ(menuSkillModelLoadTally[2], MENU_MODEL_READ);
  EXPECT_EQ(menuSkillModelLoadTally[4], 0);
}

// The images' reads are made by the engine; here the source buffer is
// filled by hand before each image's tag comes in, as a finished read
// leaves it.
TEST_F(MenuModels, EightImagesDecodeOnTheirTagsAndAnOversizedOneStaysBlank) {
  menuOxaImageLoad(MENU_IMAGES);
  ASSERT_EQ(menuOxaImageCount, MENU_IMAGES);
  ASSERT_NE(menuOxaImageSourceBuffer, nullptr);
  struct Case {
    int w, h;
    bool shown;
  };
  const Case cases[MENU_IMAGES] = {{448, 32, true}, {448, 32, true}, {64, 16, true},  {464, 32, false},
                                   {448, 48, false}, {448, 32, true}, {16, 32, true}, {448, 32, true}};
  for (s32 i = 0; i < MENU_IMAGES; ++i) {
    SCOPED_TRACE(i);
    zt::FlatJpeg j;
    j.width = cases[i].w;
    j.height = cases[i].h;
    const int grey = 16 * (i + 1);
    const std::string file = zt::flat_jpeg(j, [grey](int) { return grey; });
    ASSERT_LE(file.size(), (size_t)MENU_IMAGE_BYTES);
    memset(menuOxaImageSourceBuffer, 0, MENU_IMAGE_BYTES);
    memcpy(menuOxaImageSourceBuffer, file.data(), file.size());
    zt::StderrCapture cap;
    menuOxaImageDecode(i);
    const std::string log = cap.take();
    EXPECT_EQ(menuOxaImageIndex, i + 1);
    EXPECT_EQ(menu_image_shown(i), cases[i].shown) << log;
    const u8 *px = menuOxaImageBuffers[i];
    ASSERT_NE(px, nullptr);
    if (!cases[i].shown) {
      EXPECT_NE(log.find("more than 448 x 32: left blank"), std::string::npos) << log;
      for (u32 k = 0; k < MENU_IMAGE_BYTES; ++k) ASSERT_EQ(px[k], 0) << "byte " << k;
      continue;
    }
    // The picture's pixels in its corner of the 448-wide image, nothing
    // right of it.
    const int last = 4 * ((cases[i].h - 1) * MENU_IMAGE_W + cases[i].w - 1);
    EXPECT_NEAR(px[0], grey, 2);
    EXPECT_NEAR(px[last], grey, 2);
    if (cases[i].w < MENU_IMAGE_W) EXPECT_EQ(px[last + 4], 0);
  }
  // Every image in: a late or repeated tag is said and ignored.
  zt::StderrCapture cap;
  menuOxaImageDecode(3);
  menuOxaImageDecode(MENU_IMAGES);
  const std::string log = cap.take();
  EXPECT_NE(log.find("tag 3 is no destination image awaited"), std::string::npos) << log;
  EXPECT_NE(log.find("tag 8 is no destination image awaited"), std::string::npos) << log;
}

TEST_F(MenuModels, NoDestinationsLoadNoImage) {
  for (s32 n : {0, -1, 9}) {
    menuOxaImageLoad(n);
    EXPECT_EQ(menuOxaImageCount, 0) << n;
    EXPECT_EQ(menuOxaImageSourceBuffer, nullptr) << n;
  }
}

}  // namespace
