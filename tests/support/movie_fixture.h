// Movie files made by ffmpeg for the movie player's tests: frame N is flat
// red 8N, green 4N (mod 256), blue 0, with an optional 440 Hz tone. Cached
// in the build folder's fixtures by their parameters, so every test process
// shares one file.
#pragma once
#include <string>
#include <vector>

namespace zt {

struct MovieSpec {
  int width = 640, height = 448;
  int frames = 60;
  const char *rate = "30000/1001";
  double tone_seconds = 0;  // length of the 440 Hz tone; 0: no sound stream
  const char *ext = "mp4";  // the container, by the file's extension
};

// Path of the movie; empty, with a test failure, when ffmpeg fails.
std::string movie_fixture(const MovieSpec &spec);

// Runs ffmpeg with `args` (without the program name) writing `out` through
// a temporary name, so a half-made file is never seen; cached: an existing
// `out` is kept. False, with a test failure and ffmpeg's errors, when it fails.
bool ffmpeg_fixture(const std::vector<std::string> &args, const std::string &out);

// The colour of frame n.
inline int movie_fixture_red(int n) { return (8 * n) & 255; }
inline int movie_fixture_green(int n) { return (4 * n) & 255; }

// The fixtures folder in the build tree.
std::string fixtures_dir();

}  // namespace zt
