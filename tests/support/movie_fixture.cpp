/*
 * Makes a test movie with ffmpeg and returns its path. The shape's fields go both into the file
 * name and into ffmpeg's filters and options.
 */
#include "support/movie_fixture.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "support/ffmpeg_fixture.h"

namespace zt {

std::string movie_fixture(const MovieShape &m) {
  // The slash of a rate such as 30000/1001 would read as a folder in the path, so the name gets
  // 30000_1001.
  std::string rate = m.rate;
  for (char &c : rate)
    if (c == '/') c = '_';
  char name[160];
  snprintf(name, sizeof name, "/movie-v1-%dx%d-%d-%s-tone%.2f.%s", m.width, m.height, m.frames, rate.c_str(),
           m.tone_seconds, m.ext);
  const std::string path = fixtures_dir() + name;
  char video[256];
  // The backslashes keep mod's commas from ending the geq filter.
  snprintf(video, sizeof video,
           "nullsrc=s=%dx%d:r=%s,format=gbrp,geq=r='mod(8*N\\,256)':g='mod(4*N\\,256)':b=0", m.width, m.height,
           m.rate);
  std::vector<std::string> args = {"-f", "lavfi", "-i", video};
  if (m.tone_seconds > 0) {
    char tone[96];
    snprintf(tone, sizeof tone, "sine=frequency=440:sample_rate=48000:duration=%.3f", m.tone_seconds);
    args.insert(args.end(), {"-f", "lavfi", "-i", tone, "-c:a", "aac", "-b:a", "128k"});
  }
  args.insert(args.end(), {"-frames:v", std::to_string(m.frames), "-c:v", "mpeg4", "-q:v", "1", "-pix_fmt", "yuv420p"});
  // ffmpeg's name for the mkv container is matroska.
  const std::string ext = m.ext;
  if (!ffmpeg_fixture(args, ext == "mkv" ? "matroska" : ext, path)) return "";
  return path;
}

}  // namespace zt
