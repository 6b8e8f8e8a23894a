// The launcher's PS-ADPCM decoder against the reference decoder of the
// shared encoder.
#include "launcher/adpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/adpcm_encoder.h"
#include "support/vds.h"

namespace {

std::vector<int16_t> decode(const std::vector<uint8_t> &lines, int step = 1, AdpcmState *st = nullptr) {
  AdpcmState own{};
  if (!st) st = &own;
  const int count = (int)(lines.size() / 16);
  std::vector<int16_t> out((size_t)count * 28 * step, 0x5555);
  const int n = adpcm_decode(st, lines.data(), count, out.data(), step);
  out.resize((size_t)n * step);
  return out;
}

// A chirp with loud and quiet parts, so the encoder picks several filters
// and shifts (the hand-made lines below take every one).
std::vector<int16_t> test_signal() {
  std::vector<int16_t> v;
  for (int i = 0; i < 28 * 400; ++i) {
    const double t = i / 48000.0, loud = (i / 1400) % 2 ? 30000 : 300;
    v.push_back((int16_t)std::lround(loud * std::sin(2 * M_PI * (100 + 4000 * t) * t)));
  }
  return v;
}

TEST(Adpcm, EncodedSignalDecodesLikeTheReference) {
  zt::AdpcmClip clip = zt::adpcm_encode(test_signal());
  std::vector<int> filters(5, 0), shifts(13, 0);
  for (size_t l = 0; l < clip.bytes.size(); l += 16) {
    ++filters[clip.bytes[l] >> 4];
    ++shifts[clip.bytes[l] & 15];
  }
  int used = 0;
  for (int f = 0; f < 5; ++f) used += filters[f] > 0;
  EXPECT_GE(used, 3);
  int shifts_used = 0;
  for (int n : shifts) shifts_used += n > 0;
  EXPECT_GE(shifts_used, 4);
  const std::vector<int16_t> ref = zt::adpcm_decode_reference(clip.bytes.data(), clip.bytes.size() / 16);
  EXPECT_EQ(decode(clip.bytes), ref);
  EXPECT_EQ(ref, clip.decoded);
}

TEST(Adpcm, HandMadeLinesDecodeLikeTheReference) {
  std::vector<uint8_t> lines;
  auto add = [&](const std::vector<uint8_t> &l) { lines.insert(lines.end(), l.begin(), l.end()); };
  uint8_t ramp[28];
  for (int i = 0; i < 28; ++i) ramp[i] = (uint8_t)(i & 15);
  for (unsigned shift : {0u, 4u, 12u, 13u, 15u})  // above 12 counts as 9
    for (unsigned filter = 0; filter < 5; ++filter) {
      add(zt::adpcm_line(shift, filter, 0, ramp));
      add(zt::adpcm_flat_line(shift, 7, 0));  // up to the top: clamped
      add(zt::adpcm_line(shift, filter, 0, ramp));
      add(zt::adpcm_flat_line(shift, 8, 0));  // down to the bottom
    }
  for (unsigned filter = 1; filter < 5; ++filter) {
    uint8_t sevens[28];
    for (uint8_t &n : sevens) n = 7;
    add(zt::adpcm_line(0, filter, 0, sevens));
  }
  const std::vector<int16_t> ref = zt::adpcm_decode_reference(lines.data(), lines.size() / 16);
  const std::vector<int16_t> got = decode(lines);
  EXPECT_EQ(got, ref);
  int clamped = 0;
  for (int16_t v : got) clamped += v == 32767 || v == -32768;
  EXPECT_GT(clamped, 28);
}

// A filter byte of 0x50 or more names no filter: the line decodes without
// prediction, as the same line with filter 0 does.
TEST(Adpcm, FilterBytesFrom0x50HaveNoPrediction) {
  zt::AdpcmClip clip = zt::adpcm_encode(zt::tone(28 * 6, 440, 20000));
  uint8_t nib[28];
  for (int i = 0; i < 28; ++i) nib[i] = (uint8_t)((i * 5) & 15);
  for (unsigned filter : {5u, 6u, 7u}) {
    std::vector<uint8_t> lines = clip.bytes;
    std::vector<uint8_t> odd = zt::adpcm_line(12, filter, 0, nib);
    lines.insert(lines.end(), odd.begin(), odd.end());
    lines.insert(lines.end(), clip.bytes.begin(), clip.bytes.begin() + 32);  // history carries on
    std::vector<uint8_t> as_plain = lines;
    as_plain[clip.bytes.size()] = 0x0C;
    EXPECT_EQ(lines[clip.bytes.size()], 0x0C | filter << 4);
    EXPECT_EQ(decode(lines), zt::adpcm_decode_reference(as_plain.data(), as_plain.size() / 16)) << filter;
  }
}

TEST(Adpcm, EndFlagAndStep) {
  zt::AdpcmClip a = zt::adpcm_channel(zt::tone(28 * 10, 300, 12000));
  std::vector<uint8_t> lines = a.bytes;
  lines.resize(lines.size() + 16 * 5, 0x11);  // beyond the end: never read
  AdpcmState st{};
  const std::vector<int16_t> got = decode(lines, 2, &st);
  ASSERT_EQ(got.size(), 2u * 28 * 10);
  EXPECT_EQ(st.ended, 1);
  for (size_t i = 0; i < 28 * 10; ++i) {
    EXPECT_EQ(got[2 * i], a.decoded[i]) << i;
    EXPECT_EQ(got[2 * i + 1], 0x5555) << i;  // every other sample is left alone
  }
  int16_t out[28];
  EXPECT_EQ(adpcm_decode(&st, lines.data(), 1, out, 1), 0);  // ended: nothing more
  // Flag bits other than bit 0 do not end it.
  std::vector<uint8_t> loop = zt::adpcm_flat_line(4, 3, 0x06);
  AdpcmState st2{};
  EXPECT_EQ(adpcm_decode(&st2, loop.data(), 1, out, 1), 28);
  EXPECT_EQ(st2.ended, 0);
}

}  // namespace
