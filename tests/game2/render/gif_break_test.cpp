// The break-shards transition: the 24 shards cut from three crack points
// (tiling the screen, roles with ties to the lower index), their start
// thresholds, the hold without the release, shards off screen not sent and
// a start at another intensity drawing the zeroed records; a frame of it
// drawn against the picture unbroken.
#include "game2/render/gif_break.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/render/gif_rig.h"
#include "game2/render/gif_state.h"
#include "game2/ui/ui_rig.h"
#include "support/live_gs.h"

namespace {

using namespace zt;

class GifBreak : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gif_rig_reset());
    memset(gifBreakShards, 0, sizeof gifBreakShards);
  }
  // Shard prisms sent in one frame.
  static size_t shards_sent(const u32 *mark) {
    size_t n = 0;
    for (const GifPrim &p : gif_rig_told(mark).prims) n += p.prim == 0x15B && p.nloop == 24;
    return n;
  }
};

f32 front_area(const GifBreakShard &s) {
  const f32 *a = s.source[0], *b = s.source[1], *c = s.source[2];
  return std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2.0f;
}

// Whether screen point (x, y) lies inside the shard's front face.
bool covers(const GifBreakShard &s, f32 x, f32 y) {
  f32 px[3], py[3];
  for (int i = 0; i < 3; ++i) px[i] = s.source[i][0] + s.centre[0], py[i] = s.source[i][1] + s.centre[1];
  f32 d[3];
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    d[i] = (px[j] - px[i]) * (y - py[i]) - (py[j] - py[i]) * (x - px[i]);
  }
  return (d[0] > 0 && d[1] > 0 && d[2] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0);
}

TEST_F(GifBreak, TheShardsTileTheScreenForEitherLowestPoint) {
  const s32 p1_lowest[3][3] = {{250, 100, 0}, {90, 340, 0}, {400, 300, 0}};
  const s32 p2_lowest[3][3] = {{300, 120, 0}, {100, 260, 0}, {420, 330, 0}};
  for (const auto *pts : {p1_lowest, p2_lowest}) {
    GifBreakShard shards[GIF_BREAK_SHARDS] = {};
    gifStateBuildBreakShards(shards, pts);
    f32 area = 0.0f;
    for (const GifBreakShard &s : shards) {
      area += front_area(s);
      for (u32 k = 0; k < 24; ++k) {
        const u32 corner = k;
        ASSERT_TRUE(s.source[corner][2] == 0.0f || s.source[corner][2] == -10.0f);
        ASSERT_EQ(s.source[corner][0], truncf(s.source[corner][0])) << "whole numbers";
      }
      EXPECT_EQ(s.source[3][2], -10.0f) << "triangle 1 is the back face";
      EXPECT_GE(s.threshold, 0.05f - 1e-6f);
      EXPECT_LE(s.threshold, 0.35f + 1e-6f);
      EXPECT_GE(std::fabs(s.rate[0]), 30.0f * 3.141592f / 180.0f - 1e-5f);
      EXPECT_LE(std::fabs(s.rate[1]), 49.0f * 3.141592f / 180.0f + 1e-5f);
    }
    // Whole-number corners, truncated toward each centre, lose a little
    // along the cuts; a wrong or missing fill triangle loses a tenth.
    EXPECT_NEAR(area, 511.0f * 447.0f, 511.0f * 447.0f * 0.025f);
    size_t holes = 0, overlaps = 0, points = 0;
    for (f32 y = 3.5f; y < 447; y += 7)
      for (f32 x = 3.5f; x < 511; x += 7, ++points) {
        int in = 0;
        for (const GifBreakShard &s : shards) in += covers(s, x, y);
        holes += in == 0;
        overlaps += in > 1;
      }
    // The cuts cross by a pixel here and there; a doubled triangle covers
    // hundreds of points twice.
    EXPECT_LT(overlaps, points / 200);
    EXPECT_LT(holes, points / 20);
  }
}

TEST_F(GifBreak, TheFirstShardsComeFromTheTopPointWithTiesToTheLowerIndex) {
  const s32 tie[3][3] = {{200, 100, 0}, {300, 100, 0}, {250, 300, 0}};
  GifBreakShard shards[GIF_BREAK_SHARDS] = {};
  gifStateBuildBreakShards(shards, tie);
  // [t, TL, TR]'s pieces centre on a third of the way to its centroid.
  const f32 gx = (200.0f + 0 + 511) / 3, gy = (100.0f + 0 + 0) / 3;
  EXPECT_NEAR(shards[0].centre[0], (gx + 200.0f + 0.0f) / 3, 1e-3f);
  EXPECT_NEAR(shards[0].centre[1], (gy + 100.0f + 0.0f) / 3, 1e-3f);
}

TEST_F(GifBreak, ThresholdsRiseFromTheSidesToTheMiddle) {
  const s32 pts[3][3] = {{250, 100, 0}, {90, 340, 0}, {400, 300, 0}};
  gifStateBuildBreakShards(gifBreakShards, pts);
  for (const GifBreakShard &s : gifBreakShards) {
    const f32 d = s.centre[0] < 256 ? s.centre[0] : 512 - s.centre[0];
    EXPECT_NEAR(s.threshold, (d / 256 * 30 + 5) / 100, 1e-5f);
  }
}

TEST_F(GifBreak, WithoutTheReleaseTheTransitionHoldsAndWithItEndsAndRemovesItself) {
  gifStateEnableEffect();
  for (int f = 0; f < 120; ++f) {
    pxy_rig_reset();
    gifStateDrawBreakShards(zglPacketGetCurrent());
  }
  EXPECT_LT(gifStatus.intensity, 0.5f);
  EXPECT_GT(gifStatus.intensity, 0.49f) << "held at its first value below 0.5";
  EXPECT_EQ(gifStateEffectReady(), 1);
  nmlModelEnableSubWindow0();
  int frames = 0;
  while (gifStateEffectHook && frames < 100) {
    pxy_rig_reset();
    gifStateDrawBreakShards(zglPacketGetCurrent());
    ++frames;
  }
  EXPECT_EQ(gifStateEffectHook, nullptr);
  EXPECT_GE(frames, 36);
  EXPECT_LE(frames, 39);
  for (const GifBreakShard &s : gifBreakShards) EXPECT_EQ(s.count, 0) << "slid back into place";
}

// Only the first frame builds: from any other intensity the zeroed records
// stay, start at once (threshold 0) and fly off the left edge unsent.
TEST_F(GifBreak, AStartAtAnotherIntensityKeepsTheZeroedRecordsAndSendsNone) {
  gifStateEnableEffect();
  gifStatus.intensity = 0.9f;
  const u32 *mark = pxy_rig_mark();
  gifStateDrawBreakShards(zglPacketGetCurrent());
  EXPECT_EQ(shards_sent(mark), 0u);
  for (const GifBreakShard &s : gifBreakShards) {
    EXPECT_EQ(s.centre[0], 0.0f);
    EXPECT_EQ(s.source[0][0], 0.0f);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.screen[5][0], -2.0f) << "the origin less 2 n^2";
  }
  const auto frames = gif_writes(gif_rig_told(mark), zgs::FRAME_1);
  EXPECT_EQ(frames.front(), RIG_DISPLAY | 0x80000ull) << "the backdrop is drawn all the same";
}

TEST_F(GifBreak, AShardWhollyOffScreenIsNotSentAndAPartlyVisibleOneIsSentWhole) {
  gifStateEnableEffect();
  pxy_rig_reset();
  gifStateDrawBreakShards(zglPacketGetCurrent());  // the build
  gifBreakShards[0].centre[0] = -400.0f;
  gifBreakShards[1].centre[0] = 900.0f;
  gifBreakShards[2].centre[0] = 2.0f;
  pxy_rig_reset();
  const u32 *mark = pxy_rig_mark();
  gifStateDrawBreakShards(zglPacketGetCurrent());
  EXPECT_EQ(shards_sent(mark), 22u);
}

// ---- Drawn by the frame step through DMA, VIF1 and the software GS ----

// A checker of 8-texel squares, dark enough that the glow added on top
// stays below white.
std::vector<u8> checker() {
  std::vector<u8> rgb(512 * 448 * 3);
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 512; ++x) {
      u8 *p = &rgb[3 * ((size_t)y * 512 + x)];
      const bool light = ((x >> 3) ^ (y >> 3)) & 1;
      p[0] = light ? 40 : 4, p[1] = (u8)(y / 16), p[2] = light ? 8 : 30;
    }
  return rgb;
}

class GifBreakLive : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ui_rig::live_start(0x000000);
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    memset(&gifStatus, 0, sizeof gifStatus);
    gifStateEffectHook = nullptr;
    memset(gifBreakShards, 0, sizeof gifBreakShards);
  }
  void TearDown() override { gifStateEffectHook = nullptr; }
  // One frame step with the picture in the work page the shards read and
  // black in the flip base the trail reads (the trail halves what lies
  // under it); the page drawn, as RGB.
  static std::vector<u32> frame() {
    static const std::vector<u8> picture = checker();
    // In bands the transfer area holds.
    constexpr int BAND = 112;
    for (int y = 0; y < 448; y += BAND)
      zt::live_gs_upload_rgb(sRender.sRenderFrameBase * 32u, 8,
                             std::vector<u8>(picture.begin() + 3 * 512 * y, picture.begin() + 3 * 512 * (y + BAND)),
                             512, BAND, 0, y);
    zt::live_gs_fill(sRender.sRenderFlipBase, 512, 448, 0x80000000u);
    const u32 drawn = sRender.sRenderDisplayBase;
    zglRenderMove();
    sceGsSyncPath(0, 0);
    const std::vector<u8> rgb = zt::live_gs_read_rgb(drawn * 32u, 8, 512, 448, 0, 0);
    std::vector<u32> pic(512 * 448);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = rgb[3 * i] | rgb[3 * i + 1] << 8 | rgb[3 * i + 2] << 16;
    return pic;
  }
  // The same effect over the whole picture unbroken: two flat triangles of
  // the screen in place of the shards (their other faces of no size), the
  // others off screen, at the first frame's intensity but for a hair.
  static std::vector<u32> unbroken_frame() {
    gifStateEnableEffect();
    zglRenderClearDepth();
    memset(gifBreakShards, 0, sizeof gifBreakShards);
    const f32 halves[2][3][2] = {{{0, 0}, {511, 0}, {0, 447}}, {{511, 0}, {511, 447}, {0, 447}}};
    for (u32 n = 0; n < GIF_BREAK_SHARDS; ++n) {
      GifBreakShard &s = gifBreakShards[n];
      s.threshold = 1.0f;
      for (auto &v : s.source) v[3] = 1.0f;
      if (n >= 2) {
        s.centre[0] = -10000.0f;
        continue;
      }
      s.centre[0] = 256.0f, s.centre[1] = 224.0f;
      for (u32 k = 0; k < 3; ++k) s.source[k][0] = halves[n][k][0] - 256.0f, s.source[k][1] = halves[n][k][1] - 224.0f;
    }
    gifStatus.intensity = 0.9999f;
    return frame();
  }
  // Pixels whose lanes lie within `tolerance` of the other picture's.
  static size_t alike(const std::vector<u32> &a, const std::vector<u32> &b, int tolerance) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      bool near = true;
      for (int l = 0; l < 24; l += 8)
        near = near && std::abs((int)(a[i] >> l & 255) - (int)(b[i] >> l & 255)) <= tolerance;
      n += near;
    }
    return n;
  }
  // Inside the checker's squares (a texel from each edge), pixels redder
  // than the same place in the square beside them where the picture's
  // square is the light one, less red where it is the dark one.
  static size_t squares_in_place(const std::vector<u32> &a) {
    size_t n = 0;
    for (u32 y = 0; y < 448; ++y)
      for (u32 x = 0; x + 8 < 512; ++x) {
        if (x % 8 < 2 || x % 8 > 5 || y % 8 < 2 || y % 8 > 5) continue;
        const int here = (int)(a[y * 512 + x] & 255), beside = (int)(a[y * 512 + x + 8] & 255);
        const bool light = ((x >> 3) ^ (y >> 3)) & 1;
        n += light ? here > beside + 4 : here + 4 < beside;
      }
    return n;
  }
  static constexpr size_t SQUARE_SAMPLES = 448 / 8 * 4 * (512 / 8 - 1) * 4;
  // Pixels of the backdrop where no shard lies: its blue under the glow
  // and the trail is lighter than any of the dark picture's pixels.
  static size_t backdrop(const std::vector<u32> &a) {
    size_t n = 0;
    for (u32 p : a) n += std::min({p & 255, p >> 8 & 255, p >> 16 & 255}) >= 90;
    return n;
  }
};

// The first frame of the transition is the unbroken picture with its glow
// and trail but for the cracks between the shards; frames later the shards
// have flown apart over the blue backdrop.
TEST_F(GifBreakLive, TheFirstFrameIsThePictureCrackedAndLaterFramesShowTheBackdrop) {
  const std::vector<u32> reference = unbroken_frame();
  EXPECT_EQ(backdrop(reference), 0u) << "the unbroken picture hides the backdrop";
  gifStateEnableEffect();
  const std::vector<u32> first = frame();
  const size_t total = 512 * 448;
  EXPECT_GT(alike(first, reference, 6), total * 90 / 100) << "the shards tile the picture where it was";
  EXPECT_LT(alike(first, reference, 6), total) << "the cracks show";
  // The picture's squares are where they were, in both.
  EXPECT_GT(squares_in_place(reference), SQUARE_SAMPLES * 98 / 100);
  EXPECT_GT(squares_in_place(first), SQUARE_SAMPLES * 90 / 100);
  std::vector<u32> later;
  for (int f = 0; f < 20; ++f) later = frame();
  EXPECT_LT(alike(later, reference, 6), total * 70 / 100) << "the shards moved";
  EXPECT_GT(backdrop(later), total / 5) << "the backdrop between them";
}

}  // namespace
