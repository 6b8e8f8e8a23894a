// Movie files made by ffmpeg for the movie player's tests: frame N is flat
// red 8N, green 4N (mod 256), blue 0, with an optional 440 Hz tone. Cached
// in the build folder's fixtures by their parameters, so every test process
// shares one file.
#pragma once
#include <string>

namespace zt {

struct MovieShape {
  int width = 640, height = 448;
  int frames = 60;
  const char *rate = "30000/1001";
  double tone_seconds = 0;  // length of the 440 Hz tone; 0: no sound stream
  const char *ext = "mp4";  // the container, by the file's extension
};

// Path of the movie; empty, with a test failure, when ffmpeg fails.
std::string movie_fixture(const MovieShape &m);

// The colour of frame n.
inline int movie_fixture_red(int n) { return (8 * n) & 255; }
inline int movie_fixture_green(int n) { return (4 * n) & 255; }

}  // namespace zt
