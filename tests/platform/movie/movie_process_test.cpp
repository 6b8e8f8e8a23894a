// Whole programs playing movies: the probe with the device thread presenting
// and the IOP rendering and mixing, paced by the wall clock as the game is.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/movie_fixture.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace {

struct Ppm {
  int w = 0, h = 0;
  std::string rgb;
  const unsigned char *at(int x, int y) const { return (const unsigned char *)rgb.data() + ((size_t)y * w + x) * 3; }
};

bool read_ppm(const std::string &path, Ppm *p) {
  bool ok = false;
  const std::string s = zt::read_file(path, &ok);
  int n = 0;
  if (!ok || sscanf(s.c_str(), "P6\n%d %d\n255\n%n", &p->w, &p->h, &n) != 2 || n == 0) return false;
  p->rgb = s.substr((size_t)n);
  return p->rgb.size() == (size_t)p->w * p->h * 3;
}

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
         std::vector<std::string> extra = {}) {
  MovieRun run;
  run.shots = dir / "shots";
  run.dump = dir / "audio.raw";
  zt::write_file(run.shots + "/.keep", "");
  zt::RunOptions o;
  o.args = {"movie", "cdrom0:\\MOVIE\\OP.PSS;1", "0", "0"};
  o.args.insert(o.args.end(), extra.begin(), extra.end());
  o.env = {{"ZORV_PC_MODS_DIR", mods}, {"ZORV_PC_SHOT_DIR", run.shots}, {"ZORV_PC_AUDIO_DUMP", run.dump}};
  o.env.insert(o.env.end(), env.begin(), env.end());
  o.timeout_ms = 50000;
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

    const std::map<int, std::string> shots = movie_shots(run.shots);
    ASSERT_GE(shots.size(), 2u) << "one every 90 plays and the last picture";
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

    // The tone: 440 Hz on both sides for as long as the movie's sound.
    const std::vector<short> s = read_dump(run.dump);
    size_t first = SIZE_MAX, last = 0, crossings = 0;
    bool sides_equal = true;
    for (size_t i = 0; i < s.size() / 2; ++i) {
      sides_equal &= s[2 * i] == s[2 * i + 1];
      if (std::abs(s[2 * i]) > 200) {
        if (first == SIZE_MAX) first = i;
        last = i;
      }
    }
    ASSERT_NE(first, SIZE_MAX) << "no sound in the output";
    for (size_t i = first + 1; i <= last; ++i) crossings += (s[2 * i - 2] < 0) != (s[2 * i] < 0);
    const double seconds = (double)(last - first) / 48000;
    EXPECT_NEAR(crossings / 2.0 / seconds, 440, 5);
    EXPECT_NEAR(seconds, c.tone, 0.1);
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
  if (x.up()) modes.push_back({{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", x.display()}});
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

}  // namespace
