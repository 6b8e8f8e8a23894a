// Save thumbnails: the quality table's rows against plain qualities, and a
// JPEG of the 128 x 112 picture that the decoder reads back.
#include "game1/field/snapshot.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/formats/jpeg.h"
#include "game1/engine/packet.h"
#include "support/console_memory.h"
#include "support/game1_render.h"
#include "support/live_gs.h"

namespace {

// Renders a step, encodes it through GameSnapShotSaveThumbnail and checks the bytes, first against
// each other and then through the JPEG decoder. SetUp draws before a test calls take(), so there
// is a picture to encode. Comparing whole byte vectors works because the same picture at the same
// quality encodes to the same bytes.
class Thumbnails : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    zglPacketInit();
    zt::game1_render_start(0x80336699);
    zt::game1_render_step();
    snapshot_thumbnail_real_for_tests();
  }
  void TearDown() override { zt::game1_render_stop(); }
  static std::vector<u8> take(s32 quality) {
    std::vector<u8> out(GAME_THUMBNAIL_BUFFER_BYTES);
    const s32 n = GameSnapShotSaveThumbnail(quality, out.data());
    // A count of zero or less becomes an empty vector, which is how a refused row shows.
    out.resize(n > 0 ? (size_t)n : 0);
    return out;
  }
};

TEST_F(Thumbnails, QualityThirtyEqualsRowFive) {
  const std::vector<u8> a = take(30), b = take(-5);
  ASSERT_GT(a.size(), 100u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(take(100), take(-1));
  EXPECT_NE(take(100), a) << "another quality, another encoding";
  EXPECT_TRUE(take(-6).empty()) << "no such row";
}

TEST_F(Thumbnails, TheThumbnailDecodesToThePictureShrunk) {
  const std::vector<u8> j = take(-1);
  ASSERT_GT(j.size(), 2u);
  EXPECT_EQ(j[0], 0xFF);
  EXPECT_EQ(j[1], 0xD8);
  std::vector<u32> px(128 * 112);
  sJpegInfo info{};
  info.src = j.data();
  info.dst = (u8 *)px.data();
  info.result = (u32)j.size();
  info.width = 128;
  info.height = 112;
  ASSERT_EQ(zglJpegDecode(&info), 0);
  EXPECT_EQ(info.width, 128);
  EXPECT_EQ(info.height, 112);
  // Row 56, column 64 is the middle of the picture. Red is in the low byte, so 0x80336699 comes
  // back as 0x99, 0x66, 0x33, within 8 for JPEG loss.
  const u32 c = px[56 * 128 + 64];
  EXPECT_NEAR((int)(c & 0xFF), 0x99, 8) << std::hex << c;
  EXPECT_NEAR((int)((c >> 8) & 0xFF), 0x66, 8) << std::hex << c;
  EXPECT_NEAR((int)((c >> 16) & 0xFF), 0x33, 8) << std::hex << c;
}

}  // namespace
