/*
 * Decodes ADPCM lines into a strided output, carrying the last two samples and the end mark in the
 * state from one call to the next.
 */
#include "launcher/adpcm.h"

int adpcm_decode(AdpcmState *st, const uint8_t *frames, int count, int16_t *out, int step) {
  int written = 0;
  for (int f = 0; f < count && !st->ended; ++f) {
    const uint8_t *line = frames + f * ADPCM_LINE_BYTES;
    adpcm_decode_line(line, adpcm_line_filter_or_none(line), out + (ptrdiff_t)written * step, st->prev1, st->prev2,
                      step);
    written += ADPCM_LINE_SAMPLES;
    if (adpcm_line_flags(line) & ADPCM_LOOP_END) st->ended = 1;
  }
  return written;
}
