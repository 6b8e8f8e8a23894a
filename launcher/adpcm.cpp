#include "launcher/adpcm.h"

namespace {

const int32_t filter_table[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

}  // namespace

int adpcm_decode(AdpcmState *st, const uint8_t *frames, int count, int16_t *out, int step) {
  int written = 0;
  for (int f = 0; f < count && !st->ended; ++f) {
    const uint8_t *fr = frames + f * adpcm_frame_bytes;
    const int filter = fr[0] >> 4;
    int shift = fr[0] & 0x0F;
    if (shift > 12) shift = 9;
    // Filter bytes of 0x50 and above name no filter: plain samples.
    const int32_t c1 = fr[0] >= 0x50 ? 0 : filter_table[filter][0];
    const int32_t c2 = fr[0] >= 0x50 ? 0 : filter_table[filter][1];
    int32_t p1 = st->prev1, p2 = st->prev2;
    for (int i = 0; i < adpcm_frame_samples; ++i) {
      const int nibble = (fr[2 + i / 2] >> ((i & 1) * 4)) & 0x0F;
      int32_t v = (int32_t)(int16_t)(uint16_t)(nibble << 12) >> shift;
      v += (c1 * p1 + c2 * p2 + 32) >> 6;
      v = v < -32768 ? -32768 : v > 32767 ? 32767 : v;
      out[written * step] = (int16_t)v;
      ++written;
      p2 = p1;
      p1 = v;
    }
    st->prev1 = p1;
    st->prev2 = p2;
    if (fr[1] & 1) st->ended = 1;
  }
  return written;
}
