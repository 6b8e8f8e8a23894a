// The one JPEG codec as the second game's save and load screens use it: an
// 88 x 77 thumbnail of the screen encoded at mode 0, its header and its
// quality tables, and decoded back into the load screen's buffer, whose
// room is the clip box the request carries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/formats/jpeg.h"
#include "support/console_memory.h"
#include "support/jpeg_fixture.h"
#include "support/live_gs.h"

namespace {

constexpr u32 FILE_AT = 0x00800000;
constexpr u32 PIXELS = 0x00900000;
constexpr u32 BLOCK = 220 * 32;  // the frame buffer the thumbnail is taken from
constexpr int W = 88, H = 77;
constexpr u8 FILL = 0xA5;

class Game2Jpeg : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    source = zt::test_picture_rgb(W, H);
    zt::live_gs_upload_rgb(BLOCK, 8, source, W, H, 100, 60);
  }
  // The save screen's thumbnail of the screen at (100, 60).
  std::string thumbnail(u8 quality) {
    sJpegInfo info{};
    info.dst = (u8 *)zt::words_at(FILE_AT);
    info.gs_base = BLOCK;
    info.gs_width = 8;
    info.x = 100;
    info.y = 60;
    info.width = W;
    info.height = H;
    info.lum_quality = info.chr_quality = quality;
    info.mode = ZGL_JPEG_444;
    zglJpegEncode(&info);
    return std::string((const char *)info.dst, info.result);
  }
  // Decoded into a box of box_w x box_h 32-bit pixels, a guard after it.
  struct Out {
    s32 rc;
    sJpegInfo info;
    u8 *px;
  };
  Out decode(const std::string &file, u16 box_w, u16 box_h) {
    memcpy(zt::words_at(FILE_AT), file.data(), file.size());
    u8 *px = (u8 *)zt::words_at(PIXELS);
    memset(px, FILL, (size_t)W * 96 * 4 + 4096);
    Out o{};
    o.info.src = (const u8 *)zt::words_at(FILE_AT);
    o.info.result = (u32)file.size();
    o.info.dst = px;
    o.info.width = box_w;
    o.info.height = box_h;
    o.rc = zglJpegDecode(&o.info);
    o.px = px;
    return o;
  }
  // Whether row y of a box w wide was written.
  static bool row_written(const u8 *px, int w, int y) {
    for (int x = 0; x < w * 4; ++x)
      if (px[(size_t)y * w * 4 + x] != FILL) return true;
    return false;
  }
  std::vector<u8> source;
};

TEST_F(Game2Jpeg, TheThumbnailsHeaderAndQualityTables) {
  static const struct {
    u8 quality;
    u8 dc, last;  // the luminance table's first entry and its last (zig-zag)
  } cases[] = {{75, 8, 50}, {100, 1, 1}, {0, 255, 255}, {50, 16, 99}};
  for (const auto &c : cases) {
    const std::string f = thumbnail(c.quality);
    ASSERT_GT(f.size(), ZGL_JPEG_HEADER + 2);
    const u8 *b = (const u8 *)f.data();
    EXPECT_EQ(b[25], c.dc) << (int)c.quality;
    EXPECT_EQ(b[25 + 63], c.last) << (int)c.quality;
    EXPECT_EQ(b[14] << 8 | b[15], 44800 / 77) << "X density 581";
    EXPECT_EQ(b[16] << 8 | b[17], 64000 / 88) << "Y density 727";
    EXPECT_EQ(b[163] << 8 | b[164], 77);
    EXPECT_EQ(b[165] << 8 | b[166], 88);
    EXPECT_EQ(b[169], 0x11);
  }
  // The save screen keeps thumbnails of at most 4,096 bytes: one quality
  // that fits is there to retry with.
  EXPECT_LE(thumbnail(40).size(), 4096u);
}

TEST_F(Game2Jpeg, DecodedIntoTheLoadScreensBox) {
  const std::string f = thumbnail(90);
  // 11 x 10 MCUs of 8 x 8: an 80-row box gets every MCU row whole, a 77-row
  // box its 77 rows and not one more.
  static const struct {
    u16 box_h;
    int rows;
  } cases[] = {{80, 80}, {77, 77}};
  for (const auto &c : cases) {
    const Out o = decode(f, W, c.box_h);
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.info.width, W);
    EXPECT_EQ(o.info.height, H);
    EXPECT_EQ(o.info.result, f.size()) << "the whole file read";
    for (int y = 0; y < c.rows; ++y) ASSERT_TRUE(row_written(o.px, W, y)) << c.box_h << " row " << y;
    for (int y = c.rows; y < c.rows + 8; ++y) EXPECT_FALSE(row_written(o.px, W, y)) << c.box_h << " row " << y;
  }
  // And close to the screen it was taken from.
  const Out o = decode(f, W, H);
  std::vector<u8> rgb((size_t)W * H * 3);
  for (int i = 0; i < W * H; ++i)
    for (int k = 0; k < 3; ++k) rgb[(size_t)i * 3 + k] = o.px[(size_t)i * 4 + k];
  EXPECT_GT(zt::psnr(rgb, source), 32.0);
}

TEST_F(Game2Jpeg, AClipBoxLeavesTheRestUntouched) {
  const std::string f = thumbnail(90);
  const Out o = decode(f, 64, 64);
  ASSERT_EQ(o.rc, 0);
  EXPECT_EQ(o.info.result, f.size()) << "the stream still read to its end";
  for (int y = 0; y < 64; ++y) ASSERT_TRUE(row_written(o.px, 64, y)) << y;
  for (size_t i = (size_t)64 * 64 * 4; i < (size_t)W * 96 * 4; ++i)
    ASSERT_EQ(o.px[i], FILL) << "past the 64 x 64 box at byte " << i;
}

}  // namespace
