// A channel of PS-ADPCM lines as the stream conversion decodes it, on the
// tree's one line decoder (platform/core/adpcm.h).
#pragma once
#include <cstdint>

#include "platform/core/adpcm.h"

struct AdpcmState {
  int32_t prev1, prev2;  // the last two output samples
  int32_t ended;         // a line with the loop-end flag was decoded
};

// Decodes up to `count` lines into out[0], out[step], ...; stops after a
// line that ends the channel. Returns the samples written (28 a line).
int adpcm_decode(AdpcmState *state, const uint8_t *frames, int count, int16_t *out, int step);
