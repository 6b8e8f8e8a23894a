// Texture movies on the second game's disc: the demo disc's "ipum" movie
// played to its end, from a file loaded whole and streamed through a ring,
// each frame's macroblocks in their colours; files that are no movie
// refused; a ring half too large cut to the safe size.
#include "game2/engine/movie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/engine/cd_fixture.h"
#include "game2/engine/cd_read.h"
#include "support/capture.h"
#include "support/ipu.h"

namespace {

constexpr u32 WHOLE = 0x00300000, RING = 0x00340000, OUT_0 = 0x00400000, OUT_1 = 0x00410000;
constexpr u32 BIG_RING = 0x00500000;
u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }
constexpr int W = zt::GAME2_MOVIE_W, H = zt::GAME2_MOVIE_H, FRAMES = zt::GAME2_MOVIE_FRAMES;

class Game2Movie : public zt_cd2::Game2CdDisc {
 protected:
  void SetUp() override {
    Game2CdDisc::SetUp();
    zglCdReset();
    zglMovieInfoInit(&m);
    m.outBuf[0] = at(OUT_0);
    m.outBuf[1] = at(OUT_1);
    m.copyDest = at(OUT_1 + 0x10000);  // rows wider than the scratchpad allow
  }
  void TearDown() override {
    zglMovieClose(&m);
    zglCdReset();
    Game2CdDisc::TearDown();
  }
  // Frame f's macroblocks in the buffer it was written to.
  void expect_frame(int f, int buffer) {
    const u32 *px = (const u32 *)m.outBuf[buffer];
    for (int row = 0; row < H / 16; ++row)
      for (int col = 0; col < W / 16; ++col) {
        int want[3];
        zt::ipu_expected_rgb(zt::game2_movie_colour(1, f, col, row), want);
        const u32 p = px[(row * 16 + 8) * W + col * 16 + 8];
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR((int)(p >> 8 * i & 0xFF), want[i], 3) << "frame " << f << " block " << col << "," << row;
        EXPECT_EQ(p >> 24, 0x80u);
      }
  }
  ZglMovie m;
};

TEST_F(Game2Movie, TheDiscsMoviePlaysToItsEndThenSaysSo) {
  char name[] = "MOVIE/FLAT.IPU";
  const s32 size = zglCdGetFileSize(name);
  ASSERT_GT(size, 16);
  struct Case {
    const char *what;
    bool ringed;
  };
  for (const Case &c : {Case{"loaded whole", false}, Case{"through a ring", true}}) {
    SCOPED_TRACE(c.what);
    zglMovieInfoInit(&m);
    m.outBuf[0] = at(OUT_0);
    m.outBuf[1] = at(OUT_1);
    memset(at(OUT_0), 0, (size_t)W * H * 4);
    memset(at(OUT_1), 0, (size_t)W * H * 4);
    char path[] = "MOVIE/FLAT.IPU";
    if (c.ringed) {
      m.buffer = at(RING);
      m.half = 2048;
      ASSERT_EQ(zglMovieOpen(&m, path), 0);
      EXPECT_EQ(zglCdGetServicePending(), 3) << "the stream holds the drive";
    } else {
      ASSERT_EQ(zglCdReadFile(path, at(WHOLE), 0, nullptr), (s32)((size + 2047) & ~2047));
      m.buffer = at(WHOLE);
      m.half = size;
      ASSERT_EQ(zglMovieOpen(&m, nullptr), 0);
    }
    EXPECT_EQ(m.width, W);
    EXPECT_EQ(m.height, H);
    EXPECT_EQ(m.frameCount, FRAMES);
    EXPECT_EQ(m.rowQwc, W / 16 * 64);
    EXPECT_EQ(m.frameQwc, H / 16 * W / 16 * 64);
    for (int f = 0; f < FRAMES; ++f) {
      EXPECT_EQ(zglMoviePlay(&m), f + 1 < FRAMES ? 0 : 1) << "frame " << f;
      expect_frame(f, f & 1);  // the buffers take turns
    }
    EXPECT_EQ(zglMoviePlay(&m), 1);
    EXPECT_EQ(zglMoviePlay(&m), 1);
    EXPECT_EQ(m.frame, FRAMES);
    EXPECT_EQ(zglMovieClose(&m), 0);
    EXPECT_EQ(zglCdGetServicePending(), 0);
  }
}

TEST_F(Game2Movie, ALoopingMovieStartsAgain) {
  char path[] = "MOVIE/FLAT.IPU";
  m.buffer = at(RING);
  m.half = 2048;
  m.loop = 1;
  ASSERT_EQ(zglMovieOpen(&m, path), 0);
  for (int f = 0; f < FRAMES; ++f) EXPECT_EQ(zglMoviePlay(&m), f + 1 < FRAMES ? 0 : 1);
  EXPECT_EQ(m.frame, 0);
  const u8 next = m.outIndex;
  memset(m.outBuf[next], 0, (size_t)W * H * 4);
  EXPECT_EQ(zglMoviePlay(&m), 0);
  expect_frame(0, next);
}

TEST_F(Game2Movie, WhatIsNoMovieIsRefusedAndAHalfTooLargeIsCut) {
  char plain[] = "SYSTEM.DAT";
  ASSERT_GT(zglCdReadFile(plain, at(WHOLE), 0, nullptr), 0);
  m.buffer = at(WHOLE);
  m.half = 600;
  EXPECT_EQ(zglMovieOpen(&m, nullptr), 1);
  EXPECT_EQ(zglMoviePlay(&m), 1) << "closed";
  char missing[] = "MOVIE/NONE.IPU";
  m.buffer = at(RING);
  m.half = 2048;
  EXPECT_EQ(zglMovieOpen(&m, missing), 1);
  EXPECT_EQ(zglCdGetServicePending(), 0);

  // A movie wider than 256 without copyDest: its rows do not fit the
  // scratchpad.
  const std::string wide = zt::ipu_flat_stream(288, 16, 1, [](int, int, int) { return zt::IpuColour{80, 128, 128}; });
  memcpy(at(WHOLE), wide.data(), wide.size());
  zglMovieInfoInit(&m);
  m.buffer = at(WHOLE);
  m.half = (s32)wide.size();
  zt::StderrCapture cap;
  EXPECT_EQ(zglMovieOpen(&m, nullptr), 1);
  EXPECT_NE(cap.take().find("wider than 256 needs copyDest"), std::string::npos);
  m.copyDest = at(OUT_1 + 0x10000);
  EXPECT_EQ(zglMovieOpen(&m, nullptr), 0);
  zglMovieClose(&m);

  char path[] = "MOVIE/FLAT.IPU";
  zglMovieInfoInit(&m);
  m.buffer = at(BIG_RING);
  m.half = 0x100000;
  zt::StdoutCapture out;
  ASSERT_EQ(zglMovieOpen(&m, path), 0);
  EXPECT_NE(out.take().find("ring buffer size too large.\n"), std::string::npos);
  EXPECT_EQ(m.half, 0xF0000);
  EXPECT_EQ(m.stream.ring[0].size, 2 * 0xF0000);
}

// A movie several ring halves long: the input passes from half to half,
// each half released as it is left and refilled by the stream, until the
// end is queued; every frame decodes.
constexpr int BIG_W = 512, BIG_H = 256, BIG_FRAMES = 24;  // about 2.2 KiB a frame
zt::IpuColour big_colour(int f, int c, int r) {
  return zt::IpuColour{(uint8_t)(40 + 20 * f), (uint8_t)(60 + 5 * c), (uint8_t)(200 - 10 * r)};
}

class Game2MovieRing : public Game2Movie {
 protected:
  const std::string &image_path() override {
    static const std::string image = [] {
      zt::GameDisc d = zt::game2_disc(1);
      d.extra = {{"MOVIE/BIG.IPU", zt::ipu_flat_stream(BIG_W, BIG_H, BIG_FRAMES, big_colour), ""}};
      return zt::game_disc_image(d);
    }();
    return image;
  }
};

TEST_F(Game2MovieRing, TheInputPassesFromHalfToHalfToItsEnd) {
  char path[] = "MOVIE\\BIG.IPU";
  const s32 size = zglCdGetFileSize(path);
  ASSERT_GT(size, 8 * 4096) << "spans many of the ring's halves";
  m.buffer = at(BIG_RING);
  m.half = 4096;
  m.outBuf[0] = at(OUT_0);
  m.outBuf[1] = at(OUT_0 + BIG_W * BIG_H * 4);
  ASSERT_EQ(zglMovieOpen(&m, path), 0);
  EXPECT_EQ(m.frameCount, BIG_FRAMES);
  std::string states;
  for (int f = 0; f < BIG_FRAMES; ++f) {
    const u8 buffer = m.outIndex;
    ASSERT_EQ(zglMoviePlay(&m), f + 1 < BIG_FRAMES ? 0 : 1) << "frame " << f;
    states += std::to_string(m.state) + " ";
    // The frame's blocks in their colours.
    const u32 *px = (const u32 *)m.outBuf[buffer];
    for (int row : {0, BIG_H / 16 - 1})
      for (int col : {0, BIG_W / 16 - 1}) {
        int want[3];
        zt::ipu_expected_rgb(big_colour(f, col, row), want);
        const u32 p = px[(row * 16 + 8) * BIG_W + col * 16 + 8];
        for (int i = 0; i < 3; ++i) EXPECT_NEAR((int)(p >> 8 * i & 0xFF), want[i], 3) << "frame " << f;
      }
    for (int i = 0; i < 3; ++i) zglCdControlThread();  // the stream refills between frames
  }
  EXPECT_NE(states.find("0 1 "), std::string::npos) << states;
  EXPECT_NE(states.find("1 0 "), std::string::npos) << states;
  EXPECT_GE(m.state, 2) << "the end queued: " << states;
  EXPECT_EQ(m.stream.ended, 1);
}

// Without the stream's turns the ring is not refilled: once the input has
// run past what was read the player says so and gives -1.
TEST_F(Game2MovieRing, ARingNotRefilledInTimeDropsTheFrame) {
  char path[] = "MOVIE\\BIG.IPU";
  m.buffer = at(BIG_RING);
  m.half = 4096;
  m.outBuf[0] = at(OUT_0);
  m.outBuf[1] = at(OUT_0 + BIG_W * BIG_H * 4);
  ASSERT_EQ(zglMovieOpen(&m, path), 0);
  zt::StdoutCapture out;
  s32 r = 0;
  int frames = 0;
  for (; frames < BIG_FRAMES && (r = zglMoviePlay(&m)) == 0; ++frames) {
  }
  EXPECT_EQ(r, -1);
  EXPECT_LT(frames, 4) << "the first half's frames only";
  EXPECT_NE(out.take().find("frame drop\n"), std::string::npos);
}

}  // namespace
