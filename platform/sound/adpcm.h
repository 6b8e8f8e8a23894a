// SPU ADPCM lines: the one decoder of the platform. A line is 16 bytes:
// byte 0 shift (low 4 bits) and filter (bits 4-6), byte 1 flags, then 28
// 4-bit samples, low nibble first.
#pragma once
#include "platform/console/types.h"

constexpr u32 ADPCM_LINE_BYTES = 16;
constexpr u32 ADPCM_LINE_SAMPLES = 28;

// Flag byte of a line.
constexpr u8 ADPCM_LOOP_END = 0x01;
constexpr u8 ADPCM_REPEAT = 0x02;
constexpr u8 ADPCM_LOOP_START = 0x04;

inline u32 adpcm_line_shift(const u8 *line) {
  u32 s = line[0] & 0x0F;
  return s > 12 ? 9 : s;  // 13 to 15 behave as 9
}
// The filter as the first program's chip reads it: bits 4-6, above 4 as 4...
inline u32 adpcm_line_filter(const u8 *line) {
  u32 f = (line[0] >> 4) & 0x07;
  return f > 4 ? 4 : f;
}
// ... and as the second program's reads it: the whole high nibble.
inline u32 adpcm_line_filter_nibble(const u8 *line) {
  u32 f = line[0] >> 4;
  return f > 4 ? 4 : f;
}
inline u8 adpcm_line_flags(const u8 *line) { return line[1]; }

// The prediction filter pairs (f0, f1), by filter 0 to 4.
constexpr s32 adpcm_filter[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

// Decodes one line with filter 0-4 into 28 samples; h1 and h2 are the two
// previous decoded samples (newest first) and are carried on.
inline void adpcm_decode_line(const u8 *line, u32 filter, s16 *out, s32 &h1, s32 &h2) {
  const u32 shift = adpcm_line_shift(line);
  const s32 a = adpcm_filter[filter][0], b = adpcm_filter[filter][1];
  s32 s1 = h1, s2 = h2;
  for (u32 i = 0; i < ADPCM_LINE_SAMPLES; ++i) {
    u32 nib = (line[2 + (i >> 1)] >> ((i & 1) * 4)) & 0x0F;
    s32 s = ((s32)(s16)(u16)(nib << 12) >> shift) + ((a * s1 + b * s2 + 32) >> 6);
    if (s > 32767) s = 32767;
    if (s < -32768) s = -32768;
    out[i] = (s16)s;
    s2 = s1;
    s1 = s;
  }
  h1 = s1;
  h2 = s2;
}
// The same with the line's own filter, read by bits 4-6.
inline void adpcm_decode_line(const u8 *line, s16 *out, s32 &h1, s32 &h2) {
  adpcm_decode_line(line, adpcm_line_filter(line), out, h1, h2);
}
