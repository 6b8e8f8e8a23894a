// What an SPU2 voice must play, worked out plainly from decoded samples: the
// reference both chips' tests compare their output with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/console/types.h"

namespace zt {

// The settings the SPU2 tests play voices at.
constexpr u16 FIXED_ADSR1 = 0x7C00;  // linear attack at the slowest rate: +7 once, then 2^20 samples
constexpr u16 FIXED_ADSR2 = 0x1FC0;  // sustain as slow
constexpr s32 UNITY = 0x7FFE;        // gain of a register value 0x3FFF

inline s32 clamp16(s32 x) { return x > 32767 ? 32767 : x < -32768 ? -32768 : x; }
// A core's output of a sum at a master gain.
inline s32 master_out(s32 sum, s32 gain = UNITY) {
  s32 x = (clamp16(sum) * gain) >> 15;
  return x > 32767 ? 32767 : x;
}
// A voice output through a volume gain and a master gain, as one side of a
// frame.
inline s32 through(s32 out, s32 gain = UNITY, s32 master = UNITY) { return master_out((out * gain) >> 15, master); }
// The level of a voice keyed on at a fixed level with FIXED_ADSR1: `level`
// for the first sample, level + 7 from then on (the slow attack's one step).
inline std::function<s32(s32)> fixed_level(s32 level) {
  return [level](s32 t) { return t == 0 ? level : level + 7; };
}

// A voice's outputs over n samples from decoded samples `ref` with these
// steps and levels: the interpolation between the previous and the current
// sample, the pitch counter's 12-bit fraction, and samples taken as the
// counter passes 0xFFF. `stop_at`: index of a sample whose taking ends the
// voice (a line with a loop end and no repeat).
std::vector<s32> model_voice(const std::vector<s16> &ref, s32 n, const std::function<u32(s32)> &step,
                             const std::function<s32(s32)> &level, size_t stop_at = SIZE_MAX);

// n samples of a sine of this amplitude and period (in samples).
std::vector<s16> sine(size_t n, double amplitude, double period);

// Renders the scene that `scene` sets up, `total` frames in pieces of each
// size in turn through render(n) (n stereo frames), `between` called once
// after the first `at` frames. Every size must give the frames of the first,
// which must hold more than `loud` non-zero samples (gtest failures).
void expect_same_in_any_piece_size(const std::vector<s32> &sizes, s32 at, s32 total,
                                   const std::function<void()> &scene,
                                   const std::function<std::vector<s16>(s32)> &render,
                                   const std::function<void()> &between, s32 loud);

}  // namespace zt
