// The additive seal under both games' rules: weights, bias and the seal's
// hole, across the narrow runs.
#include "common/menu/save_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/capture.h"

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

// The range walker: each width read little-endian with its sign, every
// value of a row and of its repeated blocks held to the row's range, the
// first one outside said with its byte, a field past the record refused.
TEST(SaveRanges, TheFirstFieldOutsideItsRangeIsSaid) {
  std::vector<u8> r(64, 0);
  const SaveRangeRow rows[] = {
      {"flag", 0, SAVE_U8, 4, 0, 0, 1, 0, 0},
      {"offset", 8, SAVE_S16, 2, 4, -20, 20, 0, 0},
      {"count", 16, SAVE_U16, 2, 0, 0, 99, 3, 8},  // 16, 18, 24, 26, 32, 34
      {"scene", 40, SAVE_S32, 1, 0, -1, 9999, 0, 0},
      {"signed byte", 44, SAVE_S8, 1, 0, -3, 3, 0, 0},
  };
  struct Case {
    u32 at, width;
    s64 value;
    const char *line;  // null: the record passes
  };
  static const Case cases[] = {
      {0, 1, 1, nullptr},
      {3, 1, 2, "save: flag 2 at byte 3 is outside 0-1\n"},
      {12, 2, -21, "save: offset -21 at byte 12 is outside -20-20\n"},
      {10, 2, -21, nullptr},  // between the row's two values
      {12, 2, 20, nullptr},
      {34, 2, 100, "save: count 100 at byte 34 is outside 0-99\n"},
      {36, 2, 100, nullptr},  // past the third block
      {40, 4, -1, nullptr},
      {40, 4, 10000, "save: scene 10000 at byte 40 is outside -1-9999\n"},
      {40, 4, 0x80000000ll, "save: scene -2147483648 at byte 40 is outside -1-9999\n"},
      {44, 1, 0xFD, nullptr},  // -3
      {44, 1, 0x80, "save: signed byte -128 at byte 44 is outside -3-3\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.at);
    std::vector<u8> bad = r;
    memcpy(&bad[c.at], &c.value, c.width);
    zt::StderrCapture cap;
    EXPECT_EQ(save_ranges_ok(bad.data(), (u32)bad.size(), rows, 5), c.line == nullptr);
    const std::string err = cap.take();
    if (c.line) EXPECT_EQ(err, std::string("[pc] ") + c.line);
    else EXPECT_EQ(err, "");
  }
  // A row reaching past the record is refused, not read.
  zt::StderrCapture cap;
  EXPECT_FALSE(save_ranges_ok(r.data(), 35, rows, 5));
  EXPECT_NE(cap.take().find("save: count at byte 34 lies past the record's 35 bytes"), std::string::npos);
}

}  // namespace
