// Texture movies: the cache of twelve streams, kept and streamed entries,
// restarts, early ends, eviction, the memory budget and failures, with a
// stand-in decoder that writes numbered frames and logs its starts; and the
// installed ffmpeg decoding a flat-colour IPU stream.
#include "platform/console/movie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/movie/movie_internal.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/ffmpeg_standin.h"
#include "support/ipu.h"
#include "support/temp_dir.h"

using pc_movie::IpumView;
using pc_movie::ipum_view_for_tests;

namespace {

constexpr int ENTRIES = 12;

// Decoder starts: the stand-in logs its arguments, then where fd 3 leads.
int starts(const std::string &bin) { return (int)zt::standin_runs(bin).size() / 2; }

int entry_of(const void *data) {
  for (int i = 0; i < ENTRIES; ++i)
    if (ipum_view_for_tests(i).data == data) return i;
  return -1;
}

// The frame number a stand-in frame carries (every byte of frame k is k).
int number_of(const void *pixels) { return pixels ? *(const unsigned char *)pixels : -1; }

class TextureMovie : public ::testing::Test {
 protected:
  void SetUp() override { bin_ = zt::ffmpeg_standin(dir_ / "bin", zt::standin_ipu_decoder); }
  void TearDown() override { pc_movie::ipum_reset(); }

  const void *frame(const std::string &s, int w, int h, int frames, int index) {
    return pc_ipum_frame(s.data(), (s32)s.size(), w, h, frames, index);
  }

  zt::TempDir dir_;
  std::string bin_;
  zt::EnvScope path_{"PATH", dir_ / "bin"};
};

TEST_F(TextureMovie, RefusesBadArguments) {
  const std::string s = zt::standin_ipu_stream(16, 16, 4);
  struct Case {
    const void *data;
    s32 size, width, height, frames, index;
  } const cases[] = {
      {nullptr, 64, 16, 16, 4, 0}, {s.data(), 16, 16, 16, 4, 0}, {s.data(), 64, 0, 16, 4, 0},
      {s.data(), 64, 16, 0, 4, 0}, {s.data(), 64, 16, 16, 0, 0}, {s.data(), 64, 16, 16, 4, -1},
  };
  zt::StderrCapture err;
  for (const Case &c : cases)
    EXPECT_EQ(pc_ipum_frame(c.data, c.size, c.width, c.height, c.frames, c.index), nullptr) << c.size << " " << c.index;
  EXPECT_EQ(err.take(), "");
  EXPECT_EQ(entry_of(s.data()), -1);
  EXPECT_EQ(starts(bin_), 0);
}

// A loop back to frame 0 of a kept movie comes from memory; the decoder got
// the stream as an in-memory file named "ipum" and the movie's own arguments.
TEST_F(TextureMovie, KeptLoopComesFromMemory) {
  const std::string s = zt::standin_ipu_stream(16, 16, 10);
  zt::StderrCapture err;
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(number_of(frame(s, 16, 16, 10, k)), k);
  const void *first = frame(s, 16, 16, 10, 0);
  EXPECT_EQ(number_of(first), 0);
  EXPECT_EQ(starts(bin_), 1);
  const IpumView v = ipum_view_for_tests(entry_of(s.data()));
  EXPECT_EQ(v.kept, 1);
  EXPECT_EQ(v.decoded, 6);
  EXPECT_GT(v.pid, 0) << "still running: frames 6 to 9 are to come";
  EXPECT_EQ(number_of(frame(s, 16, 16, 10, 9)), 9);
  EXPECT_EQ(ipum_view_for_tests(entry_of(s.data())).pid, 0) << "all frames kept: the decoder is stopped";
  EXPECT_EQ(ipum_view_for_tests(entry_of(s.data())).fd, -1);
  EXPECT_EQ(frame(s, 16, 16, 10, 0), first) << "the kept frame stays where it was";
  EXPECT_EQ(number_of(frame(s, 16, 16, 10, 25)), 9) << "an index past the end gives the last frame";
  EXPECT_EQ(starts(bin_), 1);
  EXPECT_NE(err.take().find("movie: texture movie 16x16, 10 frames (kept)"), std::string::npos);

  const std::vector<std::vector<std::string>> runs = zt::standin_runs(bin_);
  ASSERT_EQ(runs.size(), 2u);
  const std::vector<std::string> args = {"-nostdin", "-v",  "error",    "-f",       "ipu",  "-i",    "/dev/fd/3",
                                         "-f",       "rawvideo", "-pix_fmt", "rgba", "pipe:1"};
  EXPECT_EQ(runs[0], args);
  ASSERT_EQ(runs[1].size(), 2u);
  EXPECT_EQ(runs[1][0], "fd3");
  EXPECT_EQ(runs[1][1].rfind("/memfd:ipum", 0), 0u) << runs[1][1];
}

// More than 48 MiB of frames: one frame at a time, and going back restarts.
TEST_F(TextureMovie, StreamedRestartsWhenGoingBack) {
  const std::string s = zt::standin_ipu_stream(256, 256, 8);
  const int announced = 200;  // 200 frames of 256 KiB: 50 MiB
  zt::StderrCapture err;
  const void *buffer = frame(s, 256, 256, announced, 0);
  EXPECT_EQ(number_of(buffer), 0);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(frame(s, 256, 256, announced, k), buffer);
  EXPECT_EQ(number_of(buffer), 5);
  EXPECT_EQ(frame(s, 256, 256, announced, 5), buffer) << "the frame held is given again";
  EXPECT_EQ(starts(bin_), 1);
  EXPECT_EQ(number_of(frame(s, 256, 256, announced, 0)), 0);
  EXPECT_EQ(starts(bin_), 2) << "back to frame 0: decoded again from the start";
  EXPECT_EQ(number_of(frame(s, 256, 256, announced, 3)), 3);
  EXPECT_EQ(starts(bin_), 2);
  const IpumView v = ipum_view_for_tests(entry_of(s.data()));
  EXPECT_EQ(v.kept, 0);
  EXPECT_EQ(v.decoded, 4);
  EXPECT_NE(err.take().find("movie: texture movie 256x256, 200 frames (streamed)"), std::string::npos);
}

// A stream that claims 100 frames but holds 60 ends there, kept or streamed;
// later calls get the last frame without another decoder.
TEST_F(TextureMovie, EarlyEndLowersTheFrameCount) {
  struct Case {
    int width, height;
    const char *how;
  } const cases[] = {{16, 16, "kept"}, {512, 256, "streamed"}};  // 100 x 512 KiB: 50 MiB
  for (const Case &c : cases) {
    pc_movie::ipum_reset();
    const std::string s = zt::standin_ipu_stream(c.width, c.height, 60);
    const int before = starts(bin_);
    zt::StderrCapture err;
    EXPECT_EQ(number_of(frame(s, c.width, c.height, 100, 99)), 59) << c.how;
    const std::string log = err.take();
    EXPECT_NE(log.find("movie: texture movie " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                       " ended at frame 60 of 100"),
              std::string::npos)
        << log;
    const IpumView v = ipum_view_for_tests(entry_of(s.data()));
    EXPECT_EQ(v.frames, 60) << c.how;
    EXPECT_EQ(v.pid, 0) << c.how;
    EXPECT_EQ(number_of(frame(s, c.width, c.height, 100, 80)), 59) << c.how;
    EXPECT_EQ(number_of(frame(s, c.width, c.height, 100, 1000)), 59) << c.how;
    EXPECT_EQ(starts(bin_), before + 1) << c.how;
  }
}

TEST_F(TextureMovie, ThirteenthEvictsTheLeastRecentlyUsed) {
  std::vector<std::string> streams;
  for (int i = 0; i < ENTRIES + 2; ++i) streams.push_back(zt::standin_ipu_stream(16, 16, 2 + i));
  zt::StderrCapture quiet;
  for (int i = 0; i < ENTRIES; ++i) ASSERT_EQ(number_of(frame(streams[i], 16, 16, 2 + i, 1)), 1);
  EXPECT_EQ(number_of(frame(streams[0], 16, 16, 2, 0)), 0);  // stream 0 is now the newest
  EXPECT_EQ(starts(bin_), ENTRIES);
  EXPECT_EQ(number_of(frame(streams[ENTRIES], 16, 16, 2 + ENTRIES, 0)), 0);
  EXPECT_EQ(entry_of(streams[1].data()), -1) << "the oldest went";
  EXPECT_NE(entry_of(streams[0].data()), -1);
  EXPECT_NE(entry_of(streams[2].data()), -1);
  EXPECT_EQ(number_of(frame(streams[1], 16, 16, 3, 0)), 0) << "decoded afresh";
  EXPECT_EQ(entry_of(streams[2].data()), -1);
  EXPECT_EQ(starts(bin_), ENTRIES + 2);
}

// The key is the pointer, size, frame size and a hash of the start: new
// bytes at the same place are another movie.
TEST_F(TextureMovie, NewBytesAtTheSamePlaceAreAnotherMovie) {
  std::string s = zt::standin_ipu_stream(16, 16, 3);
  zt::StderrCapture quiet;
  EXPECT_EQ(number_of(frame(s, 16, 16, 3, 2)), 2);
  s[s.size() - 1] = '#';
  EXPECT_EQ(number_of(frame(s, 16, 16, 3, 2)), 2);
  EXPECT_EQ(starts(bin_), 2);
  std::vector<u32> keys;
  for (int i = 0; i < ENTRIES; ++i)
    if (ipum_view_for_tests(i).data == s.data()) keys.push_back(ipum_view_for_tests(i).key);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_NE(keys[0], keys[1]);
  EXPECT_EQ(number_of(frame(s, 32, 16, 3, 0)), 0) << "another frame size";
  EXPECT_EQ(starts(bin_), 3);
}

// Kept frames of all entries stay within 96 MiB: the third 40 MiB movie is
// streamed, and an eviction gives the room back.
TEST_F(TextureMovie, KeptFramesHaveABudget) {
  std::vector<std::string> streams;
  for (int i = 0; i < 3; ++i) streams.push_back(zt::standin_ipu_stream(1024, 1024, 1, 64 + i));
  zt::StderrCapture err;
  for (const std::string &s : streams) EXPECT_EQ(number_of(frame(s, 1024, 1024, 10, 0)), 0);
  EXPECT_EQ(ipum_view_for_tests(entry_of(streams[0].data())).kept, 1);
  EXPECT_EQ(ipum_view_for_tests(entry_of(streams[1].data())).kept, 1);
  EXPECT_EQ(ipum_view_for_tests(entry_of(streams[2].data())).kept, 0);
  EXPECT_EQ(pc_movie::ipum_kept_bytes_for_tests(), 2 * (40ull << 20));
  EXPECT_NE(err.take().find("movie: texture movie 1024x1024, 10 frames (streamed)"), std::string::npos);
  pc_movie::ipum_reset();
  EXPECT_EQ(pc_movie::ipum_kept_bytes_for_tests(), 0u);
}

TEST_F(TextureMovie, FailuresGiveNullUntilEvicted) {
  struct Case {
    const char *what;
    std::string path;  // PATH for the decoder
    std::string body;  // of the stand-in, when there is one
    const char *line;
  } const cases[] = {
      {"no ffmpeg", dir_ / "empty", "", "movie: cannot run ffmpeg for a texture movie (is ffmpeg installed?)"},
      {"no frame", dir_ / "bin", "exit 1\n", "movie: texture movie 16x16 ended at frame 0 of 4"},
  };
  for (const Case &c : cases) {
    pc_movie::ipum_reset();
    zt::ffmpeg_standin(dir_ / "bin", c.body);
    zt::EnvScope path("PATH", c.path);
    const std::string s = zt::standin_ipu_stream(16, 16, 4);
    zt::StderrCapture err;
    EXPECT_EQ(frame(s, 16, 16, 4, 0), nullptr) << c.what;
    EXPECT_NE(err.take().find(c.line), std::string::npos) << c.what;
    const IpumView v = ipum_view_for_tests(entry_of(s.data()));
    EXPECT_EQ(v.failed, 1) << c.what;
    EXPECT_EQ(v.pid, 0) << c.what;
    const int runs = (int)zt::standin_runs(bin_).size();
    EXPECT_EQ(frame(s, 16, 16, 4, 1), nullptr) << c.what;
    EXPECT_EQ((int)zt::standin_runs(bin_).size(), runs) << c.what << ": not tried again";
  }
}

// The installed ffmpeg reads an IPU stream of flat macroblocks.
TEST(TextureMovieFfmpeg, DecodesFlatColours) {
  const int w = 32, h = 32, frames = 3;
  auto colour = [](int f, int col, int row) {
    return zt::IpuColour{(uint8_t)(60 + 40 * f + 20 * col + 10 * row), (uint8_t)(100 + 10 * col),
                         (uint8_t)(150 - 10 * row)};
  };
  const std::string s = zt::ipu_flat_stream(w, h, frames, colour);
  zt::StderrCapture quiet;
  for (int f = 0; f < frames; ++f) {
    const u8 *px = (const u8 *)pc_ipum_frame(s.data(), (s32)s.size(), w, h, frames, f);
    ASSERT_NE(px, nullptr) << "frame " << f << ": " << quiet.take();
    for (int row = 0; row < h / 16; ++row)
      for (int col = 0; col < w / 16; ++col) {
        int want[3];
        zt::ipu_expected_rgb(colour(f, col, row), want);
        const u8 *p = px + ((size_t)(row * 16 + 8) * w + col * 16 + 8) * 4;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], want[i], 3) << "frame " << f << " mb " << col << "," << row;
        EXPECT_EQ(p[3], 255);
      }
  }
  pc_movie::ipum_reset();
}

}  // namespace
