// Whole programs playing movies: the probe with the device thread presenting
// and the IOP rendering and mixing, paced by the wall clock as the game is.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/io/disc.h"
#include "support/env_scope.h"
#include "support/iso.h"
#include "support/movie_fixture.h"
#include "support/ppm.h"
#include "support/process.h"
#include "support/pss.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace {

using zt::Ppm;
using zt::read_ppm;

// Frame colour within the codec's rounding; red wraps at 256.
bool frame_colour(const unsigned char *px, int frame) {
  const int dr = std::abs(px[0] - zt::movie_fixture_red(frame));
  return std::min(dr, 256 - dr) <= 3 && std::abs(px[1] - zt::movie_fixture_green(frame)) <= 3 && px[2] <= 3;
}

// The movie shots in a folder: frame number to file.
std::map<int, std::string> movie_shots(const std::string &dir) {
  std::map<int, std::string> shots;
  DIR *d = opendir(dir.c_str());
  if (!d) return shots;
  while (dirent *e = readdir(d)) {
    int n;
    if (sscanf(e->d_name, "movie_%05d.ppm", &n) == 1) shots[n] = dir + "/" + e->d_name;
  }
  closedir(d);
  return shots;
}

std::vector<short> read_dump(const std::string &path) {
  const std::string raw = zt::read_file(path);
  std::vector<short> s(raw.size() / 2);
  memcpy(s.data(), raw.data(), s.size() * 2);
  return s;
}

struct MovieRun {
  zt::RunResult r;
  std::string shots, dump;
};

MovieRun play(const zt::TempDir &dir, const std::string &mods, std::vector<std::pair<std::string, std::string>> env = {},
         std::vector<std::string> extra = {}, u32 sector = 0, u32 size = 0) {
  MovieRun run;
  run.shots = dir / "shots";
  run.dump = dir / "audio.raw";
  zt::write_file(run.shots + "/.keep", "");
  zt::RunOptions o;
  o.args = {"movie", "cdrom0:\\MOVIE\\OP.PSS;1", std::to_string(sector), std::to_string(size)};
  o.args.insert(o.args.end(), extra.begin(), extra.end());
  o.env = {{"ZORV_PC_MODS_DIR", mods}, {"ZORV_PC_SHOT_DIR", run.shots}, {"ZORV_PC_AUDIO_DUMP", run.dump}};
  o.env.insert(o.env.end(), env.begin(), env.end());
  o.timeout_ms = 200000;  // a hang guard: a loaded host starts ffmpeg and decodes slowly
  run.r = zt::run(zt::program("zorv_probe"), o);
  return run;
}

// Plays a replacement to its end in real time: every shot shows its
// frame, the last shot is the last frame, the tone is in the output.
TEST(MovieProcess, PlaysAReplacementToTheEnd) {
  struct Case {
    double tone;  // seconds of sound beside 60 frames (2 s)
  };
  static const Case cases[] = {{2.0}, {0.7}};  // the second: the sound ends first
  for (const Case &c : cases) {
    zt::TempDir dir;
    const std::string movie = zt::movie_fixture({640, 448, 60, "30000/1001", c.tone, "mp4"});
    ASSERT_FALSE(movie.empty());
    ASSERT_TRUE(zt::write_file(dir / "mods/Replacements/movies/OP.mp4", zt::read_file(movie)));
    MovieRun run = play(dir, dir / "mods");
    const std::string &err = run.r.err;
    ASSERT_EQ(run.r.exit_code, 0) << err;
    EXPECT_NE(run.r.out.find("open=0\n"), std::string::npos) << run.r.out;
    EXPECT_NE(err.find("[pc] movie: OP from " + dir / "mods/Replacements/movies/OP.mp4" +
                       ": 640x448, 29.970 fps, aspect 1.333, with sound\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("[pc] movie: closed after 60 frames\n"), std::string::npos) << c.tone << ": " << err;

    // A shot every 90 plays and one of the last picture, each named by its
    // frame; a loaded host may play a 2 s movie in fewer than 90 vertical
    // blanks, or be so late with its blanks that the 90th already shows the
    // last frame (one file then).
    const std::map<int, std::string> shots = movie_shots(run.shots);
    const size_t at = run.r.out.find("plays=");
    ASSERT_NE(at, std::string::npos) << run.r.out;
    const int plays = atoi(run.r.out.c_str() + at + 6);
    ASSERT_GE(shots.size(), 1u) << plays << " plays: one every 90 plays and the last picture";
    EXPECT_EQ(shots.rbegin()->first, 59);
    for (const auto &[frame, path] : shots) {
      Ppm p;
      ASSERT_TRUE(read_ppm(path, &p)) << path;
      EXPECT_EQ(p.w, 640);
      EXPECT_EQ(p.h, 448);
      for (const auto &xy : {std::pair{0, 0}, {320, 224}, {639, 447}})
        EXPECT_TRUE(frame_colour(p.at(xy.first, xy.second), frame))
            << path << " at " << xy.first << "," << xy.second << ": " << (int)p.at(xy.first, xy.second)[0] << " "
            << (int)p.at(xy.first, xy.second)[1];
    }

    // The tone: 440 Hz on both sides for as long as the movie's sound. A
    // loaded host may leave stretches of silence where the decoder fell
    // behind, so the sound is judged by its cycles, not by the span they
    // lie in: each rise from below -200 to above 200 starts one; their
    // count gives the length, the usual distance between two the pitch.
    const std::vector<short> s = read_dump(run.dump);
    bool sides_equal = true, low = false;
    std::vector<size_t> rises;
    for (size_t i = 0; i < s.size() / 2; ++i) {
      sides_equal &= s[2 * i] == s[2 * i + 1];
      if (s[2 * i] < -200) low = true;
      if (low && s[2 * i] > 200) {
        rises.push_back(i);
        low = false;
      }
    }
    ASSERT_GT(rises.size(), 10u) << "no sound in the output";
    std::vector<size_t> periods;
    for (size_t k = 1; k < rises.size(); ++k) periods.push_back(rises[k] - rises[k - 1]);
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    EXPECT_NEAR(48000.0 / periods[periods.size() / 2], 440, 5);
    EXPECT_NEAR(rises.size() / 440.0, c.tone, 0.1);
    EXPECT_TRUE(sides_equal);
  }
}

// Through SDL's renderer (the dummy video driver, and X under Xvfb when it
// is there): the window's picture read back after the movie was drawn is
// the 16:9 frame letterboxed in 640 x 480.
TEST(MovieProcess, WindowShowsTheMovieLetterboxed) {
  const std::string movie = zt::movie_fixture({1280, 720, 60, "30000/1001", 0, "mkv"});
  ASSERT_FALSE(movie.empty());
  zt::Xvfb x;
  std::vector<std::vector<std::pair<std::string, std::string>>> modes = {{{"SDL_VIDEODRIVER", "dummy"}}};
  if (zt::Xvfb::installed()) {
    ASSERT_TRUE(x.up());
    modes.push_back({{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", x.display()}});
  }
  for (auto &mode : modes) {
    zt::TempDir dir;
    ASSERT_TRUE(zt::write_file(dir / "mods/Replacements/movies/OP.MKV", zt::read_file(movie)));
    mode.insert(mode.end(), {{"ZORV_PC_HEADLESS", "0"}, {"ZORV_PC_SCALE", "1"}});
    const std::string driver = mode[0].second;
    MovieRun run = play(dir, dir / "mods", mode, {dir / "readback.ppm"});
    ASSERT_EQ(run.r.exit_code, 0) << driver << ": " << run.r.err;
    EXPECT_EQ(run.r.err.find("running headless"), std::string::npos) << driver << ": " << run.r.err;
    EXPECT_NE(run.r.err.find(": 1280x720, 29.970 fps, aspect 1.778, silent\n"), std::string::npos) << run.r.err;
    EXPECT_NE(run.r.err.find("[pc] movie: closed after 60 frames\n"), std::string::npos) << run.r.err;
    Ppm p;
    ASSERT_TRUE(read_ppm(dir / "readback.ppm", &p)) << driver;
    ASSERT_EQ(p.w, 640);
    ASSERT_EQ(p.h, 480);
    // Which frame was up is a matter of timing; the picture is one of them,
    // flat, between two black bands of 60 rows.
    const unsigned char *mid = p.at(320, 240);
    int frame = -1;
    for (int f = 0; f < 60 && frame < 0; ++f)
      if (frame_colour(mid, f)) frame = f;
    ASSERT_GE(frame, 0) << driver << ": " << (int)mid[0] << " " << (int)mid[1] << " " << (int)mid[2];
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; x += 7) {
        const unsigned char *px = p.at(x, y);
        const bool band = y < 60 || y >= 420;
        const bool ok = band ? px[0] == 0 && px[1] == 0 && px[2] == 0 : frame_colour(px, frame);
        if (!ok && ++wrong <= 3)
          ADD_FAILURE() << driver << ": " << x << "," << y << ": " << (int)px[0] << " " << (int)px[1] << " "
                        << (int)px[2];
      }
    EXPECT_EQ(wrong, 0) << driver;
  }
}

// Where a file lies on an image, as the game's CD search finds it.
bool find_on_image(const std::string &image, const char *path, u32 *sector, u32 *size) {
  bool found;
  {
    zt::EnvScope iso("ZORV_ISO", image);
    pc_iso_reset();
    found = iso_find(0, path, sector, size, nullptr) == 1;
  }
  pc_iso_reset();
  return found;
}

// The output without its stretches of silence (before, after, and while
// the movie was not being played).
std::vector<short> without_silence(const std::vector<short> &s) {
  std::vector<short> out;
  size_t i = 0;
  const size_t frames = s.size() / 2;
  while (i < frames) {
    size_t j = i;
    while (j < frames && s[2 * j] == 0 && s[2 * j + 1] == 0) ++j;
    if (j - i < 32)
      for (size_t k = i; k < j; ++k) out.insert(out.end(), {s[2 * k], s[2 * k + 1]});
    if (j == i) {
      out.insert(out.end(), {s[2 * i], s[2 * i + 1]});
      ++j;
    }
    i = j;
  }
  return out;
}

// A disc movie: ffmpeg decodes the picture and finds no sound; the console
// ADPCM sound is decoded here into the output, sample for sample.
TEST(MovieProcess, DiscMovieWithConsoleSound) {
  const std::string video = zt::mpeg2_program_stream(25, 640, 448);
  ASSERT_FALSE(video.empty());
  struct Case {
    const char *name;
    u32 channels, interleave, rate;
    bool heard;
  };
  static const Case cases[] = {
      {"stereo", 2, 512, 48000, true},
      {"mono", 1, 512, 48000, true},
      {"44100 Hz", 2, 256, 44100, true},
      {"interleave 24", 2, 24, 48000, false},
  };
  for (const Case &c : cases) {
    zt::TempDir dir;
    std::vector<int16_t> frames;
    const std::string sound = zt::ads_tones(c.channels, c.interleave, c.rate, 24000 / (c.interleave / 16 * 28 + 1), &frames);
    const std::vector<short> want(frames.begin(), frames.end());
    const std::string image = zt::iso_image({{"MOVIE/OP.PSS", zt::pss_movie(video, sound)}});
    ASSERT_FALSE(image.empty());
    u32 sector = 0, size = 0;
    ASSERT_TRUE(find_on_image(image, "\\MOVIE\\OP.PSS;1", &sector, &size));
    MovieRun run = play(dir, dir / "mods", {{"ZORV_ISO", image}, {"ZORV_PC_MOVIE_LOG", "1"}}, {}, sector, size);
    const std::string &err = run.r.err;
    ASSERT_EQ(run.r.exit_code, 0) << c.name << ": " << err;
    char range[128];
    snprintf(range, sizeof range, "[pc] movie: input subfile,,start,%llu,end,%llu,,:file:",
             (unsigned long long)sector * 2048, (unsigned long long)sector * 2048 + size);
    EXPECT_NE(err.find(range), std::string::npos) << err;
    EXPECT_NE(err.find("[pc] movie: OP from the disc: 640x448, 25.000 fps, aspect 1.333, PS2 sound\n"),
              std::string::npos)
        << c.name << ": " << err;
    EXPECT_NE(err.find("[pc] movie: closed after 25 frames\n"), std::string::npos) << c.name << ": " << err;
    size_t rate_lines = 0;
    for (size_t at = err.find("movie: PSS sound at"); at != std::string::npos; at = err.find("movie: PSS sound at", at + 1))
      ++rate_lines;
    EXPECT_EQ(rate_lines, c.rate == 48000 ? 0u : 1u) << err;
    if (c.rate != 48000) {
      EXPECT_NE(err.find("[pc] movie: PSS sound at 44100 Hz played as 48000 Hz\n"), std::string::npos);
    }

    const std::vector<short> heard = without_silence(read_dump(run.dump));
    if (!c.heard) {
      EXPECT_TRUE(heard.empty()) << c.name << ": " << heard.size() / 2 << " frames heard";
      continue;
    }
    ASSERT_EQ(heard.size(), want.size()) << c.name;
    EXPECT_TRUE(heard == want) << c.name << ": the reference decoder's samples";
  }
}

}  // namespace
