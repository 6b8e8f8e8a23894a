// The additive seal under both games' rules: weights, bias and the seal's
// hole, across the narrow runs.
#include "common/menu/save_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The sum written out byte by byte in 64 bits.
u64 plain_sum(const std::vector<u8> &r, const SaveSumRule &rule) {
  u64 s = 0;
  for (u32 k = 0; k < r.size(); ++k) {
    const bool hole = k >= rule.hole_at && k < rule.hole_at + rule.hole_bytes;
    s += ((u64)k + rule.weight_from) * (hole ? 0 : r[k]) + rule.bias;
  }
  return s;
}

TEST(SaveCheckSum, MatchesTheByteByByteSum) {
  struct Case {
    u32 bytes;
    SaveSumRule rule;
  };
  static const Case cases[] = {
      {91056, {0, 1994, 8, 8}},
      {20832, {1, 1939, 8, 8}},
      {2048, {1, 0, 0, 0}},
      {2049, {3, 7, 2040, 16}},
      {10, {0, 1, 8, 8}},  // a hole past the end
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes);
    std::vector<u8> r(c.bytes);
    u32 x = 12345;
    for (u8 &b : r) b = (u8)((x = x * 1103515245u + 12345u) >> 24);
    const std::vector<u8> before = r;
    EXPECT_EQ(save_check_sum(r.data(), c.bytes, c.rule), plain_sum(r, c.rule));
    EXPECT_EQ(r, before);
    std::fill(r.begin(), r.end(), 0xFF);
    EXPECT_EQ(save_check_sum(r.data(), c.bytes, c.rule), plain_sum(r, c.rule));
  }
}

}  // namespace
