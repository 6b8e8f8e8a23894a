/*
 * Encodes and decodes 16-byte ADPCM lines. For each line the encoder runs try_line over the
 * allowed filters and shifts and keeps the trial whose decoded samples stray least from the input.
 * Trials and the reference decoder share decode_one, so a clip's decoded samples are what
 * adpcm_decode_reference gives for its bytes. The last two output samples carry over from line to
 * line, so lines are handled in order.
 */
#include "support/adpcm_encoder.h"

#include <cstdint>

namespace zt {

namespace {

constexpr int kLine = 28;
// Weights of the last two samples in 64ths, by filter: filter 1 predicts 60/64 of the last one,
// filter 0 uses no history.
const int kF0[5] = {0, 60, 115, 98, 122};
const int kF1[5] = {0, 0, -52, -55, -60};

int clamp16(int x) { return x > 32767 ? 32767 : x < -32768 ? -32768 : x; }

// The sample a decoder makes of nibble n (-8..7) with this shift, filter and
// history.
int decode_one(int n, int shift, int filter, int s1, int s2) {
  // The nibble goes to the top of a 16-bit word so that its sign bit becomes the word's: 15 at
  // shift 12 is 0xF000, -4096, and then -1.
  int base = (int)(int16_t)(uint16_t)((unsigned)(n & 15) << 12) >> shift;
  return clamp16(base + ((kF0[filter] * s1 + kF1[filter] * s2 + 32) >> 6));
}

// A negative error means that nothing has been tried yet; s1 and s2 are the history after the
// line.
struct Trial {
  long long error = -1;
  int shift = 0, filter = 0;
  int nib[kLine];
  int out[kLine];
  int s1 = 0, s2 = 0;
};

// The history is made of decoded samples, not of the input, so rounding errors feed into later
// predictions as they do in a decoder. The shift must be 0-12, or the step below has no value.
void try_line(const int16_t *x, int shift, int filter, int s1, int s2, Trial &t) {
  t.shift = shift;
  t.filter = filter;
  t.error = 0;
  const int step = 1 << (12 - shift);  // value of one nibble step
  for (int i = 0; i < kLine; ++i) {
    int pred = (kF0[filter] * s1 + kF1[filter] * s2 + 32) >> 6;
    int r = x[i] - pred;
    // Division truncates towards zero, so each sign is rounded on its magnitude: with step 16, -24
    // gives -((24 + 8) / 16) = -2.
    int n = r >= 0 ? (r + step / 2) / step : -((-r + step / 2) / step);
    if (n > 7) n = 7;
    if (n < -8) n = -8;
    // The nearest of n and its neighbours as the decoder rounds them.
    int best = n, best_err = -1;
    for (int d = -1; d <= 1; ++d) {
      int m = n + d;
      if (m < -8 || m > 7) continue;
      int y = decode_one(m, shift, filter, s1, s2);
      int e = y - x[i] < 0 ? x[i] - y : y - x[i];
      if (best_err < 0 || e < best_err) {
        best_err = e;
        best = m;
      }
    }
    int y = decode_one(best, shift, filter, s1, s2);
    t.nib[i] = best & 15;
    t.out[i] = y;
    t.error += (long long)(y - x[i]) * (y - x[i]);
    s2 = s1;
    s1 = y;
  }
  t.s1 = s1;
  t.s2 = s2;
}

}  // namespace

std::vector<uint8_t> adpcm_line(unsigned shift, unsigned filter, uint8_t flags, const uint8_t nibbles[28]) {
  std::vector<uint8_t> line(16, 0);
  line[0] = (uint8_t)((shift & 15) | ((filter & 7) << 4));
  line[1] = flags;
  // The even sample takes the low half: nibbles 1 and 2 make the byte 0x21.
  for (int i = 0; i < kLine; ++i) line[2 + i / 2] |= (uint8_t)((nibbles[i] & 15) << ((i & 1) * 4));
  return line;
}

std::vector<uint8_t> adpcm_flat_line(unsigned shift, unsigned nibble, uint8_t flags) {
  uint8_t nib[kLine];
  for (uint8_t &n : nib) n = (uint8_t)nibble;
  return adpcm_line(shift, 0, flags, nib);
}

AdpcmClip adpcm_encode(const std::vector<int16_t> &pcm, const std::vector<uint8_t> &flags, bool plain) {
  AdpcmClip clip;
  size_t lines = (pcm.size() + kLine - 1) / kLine;
  // Empty input still gives one line, of silence.
  if (lines == 0) lines = 1;
  std::vector<int16_t> x(pcm);
  x.resize(lines * kLine, 0);
  int s1 = 0, s2 = 0;
  for (size_t l = 0; l < lines; ++l) {
    Trial best, t;
    for (int filter = 0; filter < (plain ? 1 : 5); ++filter)
      for (int shift = 0; shift <= 12; ++shift) {
        try_line(&x[l * kLine], shift, filter, s1, s2, t);
        // A tie keeps the earlier trial, so a line of zeros gets filter 0 and shift 0.
        if (best.error < 0 || t.error < best.error) best = t;
      }
    uint8_t nib[kLine];
    for (int i = 0; i < kLine; ++i) {
      nib[i] = (uint8_t)best.nib[i];
      clip.decoded.push_back((int16_t)best.out[i]);
    }
    std::vector<uint8_t> line = adpcm_line((unsigned)best.shift, (unsigned)best.filter, l < flags.size() ? flags[l] : 0, nib);
    clip.bytes.insert(clip.bytes.end(), line.begin(), line.end());
    s1 = best.s1;
    s2 = best.s2;
  }
  return clip;
}

std::vector<int16_t> adpcm_decode_reference(const uint8_t *lines, size_t count) {
  std::vector<int16_t> out;
  int s1 = 0, s2 = 0;
  for (size_t l = 0; l < count; ++l) {
    const uint8_t *p = lines + l * 16;
    int shift = p[0] & 15;
    // Shifts 13-15 decode as 9, and filters 5-7 below as 4.
    if (shift > 12) shift = 9;
    int filter = (p[0] >> 4) & 7;
    if (filter > 4) filter = 4;
    for (int i = 0; i < kLine; ++i) {
      int n = (p[2 + i / 2] >> ((i & 1) * 4)) & 15;
      int y = decode_one(n, shift, filter, s1, s2);
      out.push_back((int16_t)y);
      s2 = s1;
      s1 = y;
    }
  }
  return out;
}

}  // namespace zt
