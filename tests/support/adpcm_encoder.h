// SPU ADPCM test data, in plain C++ (no platform headers: 64-bit programs use
// it too). A line is 16 bytes: shift and filter, flags, 28 4-bit samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt {

struct AdpcmClip {
  std::vector<uint8_t> bytes;    // whole lines
  std::vector<int16_t> decoded;  // what a decoder gives for them, 28 a line
};

// Encodes pcm (padded with zeros to whole lines). Each line gets the filter
// and shift with the least error as a decoder will see it; flags[i] is line
// i's flag byte (0 beyond the list). With `plain` every line uses filter 0,
// so a line decodes the same after any other (for loops).
AdpcmClip adpcm_encode(const std::vector<int16_t> &pcm, const std::vector<uint8_t> &flags = {}, bool plain = false);

// One line from its parts: shift 0-15, filter 0-7, 28 nibbles 0-15.
std::vector<uint8_t> adpcm_line(unsigned shift, unsigned filter, uint8_t flags, const uint8_t nibbles[28]);
// A line of one value: every sample `nibble` (0-15) at `shift`, filter 0.
std::vector<uint8_t> adpcm_flat_line(unsigned shift, unsigned nibble, uint8_t flags);

// Reference decode of `count` whole lines, the history starting at zero.
std::vector<int16_t> adpcm_decode_reference(const uint8_t *lines, size_t count);

}  // namespace zt
