// ADX files for the second program's players: made by ffmpeg's ADX encoder
// (cached in the build's fixtures), given a header of our own where a test
// needs loop points, another version or a flag ffmpeg does not write, and
// decoded by ffmpeg for a reference.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// A tone of `seconds` (440 Hz on the left, 660 Hz at half level on the
// right for stereo) as an ADX file: its bytes, empty with a test failure.
std::string adx_tone(int channels, int rate, double seconds);

// ffmpeg's decode of ADX `bytes`: interleaved 16-bit samples.
std::vector<int16_t> adx_reference_decode(const std::string &bytes);

struct AdxHeader {
  int version = 3;
  uint32_t header_offset = 60;  // the data follows 4 bytes later
  bool loop = false;
  uint32_t loop_start = 0, loop_end = 0;
  uint8_t flags = 0;
  int64_t total_samples = -1;  // -1: the file's own
};
// `adx` (an ADX file) with a new header: the fields above, the rest (rate,
// channels, cutoff, sample count) and the data as they were.
std::string adx_reheader(const std::string &adx, const AdxHeader &h);

// The sample count in an ADX header (0 when it is too short).
uint32_t adx_total_samples(const std::string &adx);

}  // namespace zt
