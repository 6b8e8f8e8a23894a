// Audio files made by ffmpeg for the replacement-music tests, cached in the
// build folder's fixtures, and the tests' own decode of a file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// Ogg Vorbis, 48 kHz stereo, `seconds` long: second s is a sine of 300 +
// 100 s Hz. Empty, with a test failure, when ffmpeg fails.
std::string tone_steps_ogg(int seconds);
// FLAC of stereo silence, `seconds` long.
std::string silent_flac(int seconds);
// The file decoded by ffmpeg to 48 kHz stereo 16-bit samples (left, right).
std::vector<int16_t> decode_s16(const std::string &path);
// Frames as the raw bytes a copying stand-in decoder hands over.
std::string pcm_bytes(const std::vector<int16_t> &samples);

}  // namespace zt
