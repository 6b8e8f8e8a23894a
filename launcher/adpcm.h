// PS-ADPCM, the console sound chip's format: 16-byte frames of 28 4-bit
// samples behind a filter/shift byte and a flag byte. The launcher's one
// decoder of it (it shares no code with the games).
#pragma once
#include <cstdint>

constexpr int adpcm_frame_bytes = 16;
constexpr int adpcm_frame_samples = 28;

struct AdpcmState {
  int32_t prev1, prev2;  // the last two output samples
  int32_t ended;         // a frame with flag bit 0 was decoded
};

// Decodes up to `count` frames into out[0], out[step], ...; stops after a
// frame that ends the channel. Returns the samples written (28 a frame).
int adpcm_decode(AdpcmState *state, const uint8_t *frames, int count, int16_t *out, int step);
