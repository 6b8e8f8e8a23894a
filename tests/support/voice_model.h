// What an SPU2 voice must play, worked out plainly from decoded samples: the
// reference both chips' tests compare their output with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/types.h"

namespace zt {

// A voice's outputs over n samples from decoded samples `ref` with these
// steps and levels: the interpolation between the previous and the current
// sample, the pitch counter's 12-bit fraction, and samples taken as the
// counter passes 0xFFF. `stop_at`: index of a sample whose taking ends the
// voice (a line with a loop end and no repeat).
std::vector<s32> model_voice(const std::vector<s16> &ref, s32 n, const std::function<u32(s32)> &step,
                             const std::function<s32(s32)> &level, size_t stop_at = SIZE_MAX);

// n samples of a sine of this amplitude and period (in samples).
std::vector<s16> sine(size_t n, double amplitude, double period);

}  // namespace zt
