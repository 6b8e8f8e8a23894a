// A run of zorvanel1 headless on the synthetic game disc, and readers of
// its timed log: shared by the program's process tests.
#pragma once
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/movie_fixture.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace zorvanel1_rig {

// The vertical-blank count in the timing prefix of the `n`th line (from 0)
// that begins with `what`, or -1.
inline long vsync_of(const std::string &err, const std::string &what, int n = 0) {
  const std::regex line("\\[pc\\] @[0-9]+/([0-9]+) " + what);
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i)
    if (n-- == 0) return std::stol((*i)[1]);
  return -1;
}

// The shots named `prefix`NNNNN.ppm, in order.
inline std::vector<std::string> shots_in(const std::string &dir, const std::string &prefix) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (std::string(e->d_name).rfind(prefix, 0) == 0) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The presented frame the program last wrote beside its control file
// (every 30 frames), or -1.
inline long control_frame(const std::string &control) {
  bool ok = false;
  const std::string s = zt::read_file(control + ".frame", &ok);
  return ok && !s.empty() ? std::stol(s) : -1;
}

inline void append(const std::string &control, const std::string &line) {
  if (FILE *f = fopen(control.c_str(), "a")) {
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
  }
}

// A run of the game on the synthetic disc: its folders, the fixture movies
// as both logos, a control file, and the timing prefix on every line.
struct Game {
  zt::TempDir dir;
  std::string image, control;
  zt::RunOptions o;
  explicit Game(const zt::GameDisc &disc = zt::game1_disc(), bool movies = true, int logo_frames = 24) {
    image = zt::game_disc_image(disc);
    EXPECT_FALSE(image.empty());
    if (movies) {
      const std::string movie = zt::movie_fixture({512, 448, logo_frames, "30000/1001", 0, "mp4"});
      EXPECT_FALSE(movie.empty());
      for (const char *name : {"torva", "logo_vrx"})
        EXPECT_TRUE(zt::write_file(dir / ("mods/movies/" + std::string(name) + ".mp4"), zt::read_file(movie)));
    }
    EXPECT_EQ(mkdir((dir / "card").c_str(), 0755), 0);
    EXPECT_EQ(mkdir((dir / "shots").c_str(), 0755), 0);
    control = dir / "shots/control";
    EXPECT_TRUE(zt::write_file(control, ""));
    o.env = {{"ZORV_ISO", image},
             {"ZORV_SAVE_DIR", dir / "card"},  // never the user's own cards
             {"ZORV_PC_MODS_DIR", dir / "mods"},
             {"ZORV_PC_CONTROL", control},
             {"ZORV_PC_TIMING_LOG", "1"},
             {"ZORV_PC_SHOT_DIR", dir / "shots"},
             {"ZORV_PC_SHOT_EVERY", "1000000"}};
    o.timeout_ms = 240000;  // a hang guard: a loaded host starts the decoder and draws slowly
  }
  zt::RunResult run() {
    zt::RunResult r = zt::run(zt::program("zorvanel1"), o);
    EXPECT_FALSE(r.timed_out) << r.err;
    EXPECT_EQ(r.exit_code, 143) << r.err;
    return r;
  }
};

// The lines of `err` that begin (after the timing prefix) with `what`, each
// without the prefix.
inline std::vector<std::string> lines_of(const std::string &err, const std::string &what) {
  std::vector<std::string> out;
  const std::regex line("\\[pc\\] @[0-9]+/[0-9]+ (" + what + "[^\n]*)");
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i) out.push_back((*i)[1].str());
  return out;
}

}  // namespace zorvanel1_rig
