// SPU ADPCM lines, the console sound chip's format: the one decoder of the
// tree. The game programs and the 64-bit launcher both include it, so it
// names no platform type. A line is 16 bytes: byte 0 shift (low 4 bits) and
// filter (high bits), byte 1 flags, then 28 4-bit samples, low nibble first.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t ADPCM_LINE_BYTES = 16;
constexpr uint32_t ADPCM_LINE_SAMPLES = 28;

// Flag byte of a line.
constexpr uint8_t ADPCM_LOOP_END = 0x01;
constexpr uint8_t ADPCM_REPEAT = 0x02;
constexpr uint8_t ADPCM_LOOP_START = 0x04;

inline uint32_t adpcm_line_shift(const uint8_t *line) {
  uint32_t s = line[0] & 0x0F;
  return s > 12 ? 9 : s;  // 13 to 15 behave as 9
}
// The filter as the first program's chip reads it: bits 4-6, above 4 as 4...
inline uint32_t adpcm_line_filter(const uint8_t *line) {
  uint32_t f = (line[0] >> 4) & 0x07;
  return f > 4 ? 4 : f;
}
// ... as the second program's reads it: the whole high nibble...
inline uint32_t adpcm_line_filter_nibble(const uint8_t *line) {
  uint32_t f = line[0] >> 4;
  return f > 4 ? 4 : f;
}
// ... and as the launcher's stream conversion reads it: a high nibble above
// 4 names no filter, so the line has no prediction.
inline uint32_t adpcm_line_filter_or_none(const uint8_t *line) {
  uint32_t f = line[0] >> 4;
  return f > 4 ? 0 : f;
}
inline uint8_t adpcm_line_flags(const uint8_t *line) { return line[1]; }

// The prediction filter pairs (f0, f1), by filter 0 to 4.
constexpr int32_t adpcm_filter[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

// Decodes one line with filter 0-4 into 28 samples at out[0], out[step],
// ...; h1 and h2 are the two previous decoded samples (newest first) and
// are carried on.
inline void adpcm_decode_line(const uint8_t *line, uint32_t filter, int16_t *out, int32_t &h1, int32_t &h2,
                              ptrdiff_t step = 1) {
  const uint32_t shift = adpcm_line_shift(line);
  const int32_t a = adpcm_filter[filter][0], b = adpcm_filter[filter][1];
  int32_t s1 = h1, s2 = h2;
  for (uint32_t i = 0; i < ADPCM_LINE_SAMPLES; ++i) {
    uint32_t nib = (line[2 + (i >> 1)] >> ((i & 1) * 4)) & 0x0F;
    int32_t s = ((int32_t)(int16_t)(uint16_t)(nib << 12) >> shift) + ((a * s1 + b * s2 + 32) >> 6);
    if (s > 32767) s = 32767;
    if (s < -32768) s = -32768;
    out[(ptrdiff_t)i * step] = (int16_t)s;
    s2 = s1;
    s1 = s;
  }
  h1 = s1;
  h2 = s2;
}
// The same with the line's own filter, read by bits 4-6.
inline void adpcm_decode_line(const uint8_t *line, int16_t *out, int32_t &h1, int32_t &h2) {
  adpcm_decode_line(line, adpcm_line_filter(line), out, h1, h2);
}
