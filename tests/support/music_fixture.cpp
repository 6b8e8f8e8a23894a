/*
 * Makes two kinds of audio file through ffmpeg, and decodes a file to raw samples. The makers hand
 * back an empty string if ffmpeg fails; the decoder records a test failure and returns what it
 * got.
 */
#include "support/music_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/ffmpeg.h"

#include "support/ffmpeg_fixture.h"

namespace zt {

std::string tone_steps_ogg(int seconds) {
  const std::string path = fixtures_dir() + "/tone_steps_" + std::to_string(seconds) + ".ogg";
  // floor(t) holds the pitch for a whole second: at t = 2.5 it is 300 + 200 = 500 Hz.
  const std::string tone = "aevalsrc=0.5*sin(2*PI*(300+100*floor(t))*t):s=48000:d=" + std::to_string(seconds);
  if (!ffmpeg_fixture({"-f", "lavfi", "-i", tone, "-ac", "2", "-c:a", "libvorbis"}, "ogg", path)) return "";
  return path;
}

std::string silent_flac(int seconds) {
  const std::string path = fixtures_dir() + "/silence_" + std::to_string(seconds) + ".flac";
  if (!ffmpeg_fixture({"-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo", "-t", std::to_string(seconds), "-c:a",
                       "flac"},
                      "flac", path))
    return "";
  return path;
}

std::vector<int16_t> decode_s16(const std::string &path) {
  std::string bytes;
  PcFfChild child;
  if (!pc_ff_start("ffmpeg", {"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "s16le", "-ac", "2", "-ar", "48000", "-"},
                   false, &child)) {
    ADD_FAILURE() << "cannot run ffmpeg";
    return {};
  }
  char buf[65536];
  // Reads to the end of the stream before pc_ff_wait, since a child blocked on a full pipe would
  // not exit. A read interrupted by a signal is tried again.
  for (;;) {
    const ssize_t n = read(child.out_fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, (size_t)n);
  }
  if (pc_ff_wait(&child) != 0) ADD_FAILURE() << "ffmpeg could not decode " << path;
  // Two bytes make a sample; an odd last byte is dropped.
  std::vector<int16_t> out(bytes.size() / 2);
  memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

std::string pcm_bytes(const std::vector<int16_t> &samples) {
  return std::string((const char *)samples.data(), samples.size() * sizeof samples[0]);
}

}  // namespace zt
