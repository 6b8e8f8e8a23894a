// The disc's sound streams for tests: VDS (stereo: blocks of 2048 bytes, the
// left channel's 64 PS-ADPCM lines, then the right's) and VDM (mono: blocks
// of 1024 bytes). Plain C++, shared by the launcher's native tests and the
// sound tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/adpcm_encoder.h"

namespace zt {

// PCM encoded as one channel of a stream: the flag byte of the last line
// ends the channel.
AdpcmClip adpcm_channel(const std::vector<int16_t> &pcm);

// The channels' lines laid out in blocks; a channel that ends first is
// filled with silent lines to the other's length, and both to whole blocks.
std::string vds_stream(const std::vector<uint8_t> &left, const std::vector<uint8_t> &right);
std::string vdm_stream(const std::vector<uint8_t> &lines);

// A tone for fixtures: `n` samples of a sine of `hz` at 48 kHz.
std::vector<int16_t> tone(size_t n, double hz, double amplitude);

}  // namespace zt
