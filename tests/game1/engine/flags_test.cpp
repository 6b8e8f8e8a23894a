/*
 * Checks reads and writes of bit fields at arbitrary offsets and widths in the flag area of
 * SaveData, comparing what the accessors return with the raw bytes underneath. Bits are numbered
 * from the lowest bit of byte 0, so bit n is bit n % 8 of byte n / 8. The area is global state,
 * and the fixture clears it before each test.
 */
#include "game1/engine/flags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/world/save_data.h"
#include "support/capture.h"

namespace {

class Flags : public ::testing::Test {
 protected:
  void SetUp() override { zglFlagsInitial(); }
  u8 *area() { return SaveData.flags; }
};

TEST_F(Flags, AFieldAcrossTwoBytesTakesTheirBitsAndReturnsTheOldValue) {
  area()[1] = 0x20;  // bit 13
  area()[2] = 0xFE;
  // Bits 13-16 are the top three bits of byte 1 and the lowest bit of byte 2. Of these just bit 13
  // was set, so the old value is 1.
  EXPECT_EQ(zglFlagsSet(13, 4, 0xF), 1u);
  EXPECT_EQ(area()[1], 0xE0);
  EXPECT_EQ(area()[2], 0xFF) << "bits 1-7 of byte 2 stay";
  EXPECT_EQ(zglFlagsGet(13, 4), 15u);
  EXPECT_EQ(zglFlagsGet(0, 0), 0u);
  EXPECT_EQ(((const u8 *)&SaveData)[0], 0) << "the area begins at byte 116 of the record";
  EXPECT_EQ((const u8 *)&SaveData + 116, area());
}

TEST_F(Flags, AWidth32FieldOffAByteSpansFiveBytesAndRoundTrips) {
  memset(area() + 100, 0xFF, 5);
  // 803 is 100 * 8 + 3, so the value lies shifted left by 3: five bits in byte 100, all of 101-103
  // and three bits in 104.
  EXPECT_EQ(zglFlagsSet32(803, 0x12345678), 0xFFFFFFFFu);
  EXPECT_EQ(zglFlagsGet32(803), 0x12345678u);
  EXPECT_EQ(area()[100], (u8)(0x07 | (0x78 << 3)));
  EXPECT_EQ(area()[104], (u8)(0xF8 | (0x12 >> 5))) << "the top bits of the fifth byte stay";
  EXPECT_EQ(area()[101], 0xB3);
  EXPECT_EQ(area()[102], 0xA2);
  EXPECT_EQ(area()[103], 0x91);
}

TEST_F(Flags, ValuesAreMaskedToTheWidth) {
  static const struct {
    u32 bit, width, value, stored;
  } cases[] = {
      {0, 1, 3, 1}, {5, 2, 0xFF, 3}, {9, 4, 0x1F, 0xF}, {16, 8, 0x1FF, 0xFF}, {30, 16, 0x12345, 0x2345},
  };
  for (const auto &c : cases) {
    // Cleared for each case because the fields lie close together: the bits 9-12 of the third case
    // would fail the fourth's check below bit 16.
    zglFlagsInitial();
    zglFlagsSet(c.bit, c.width, c.value);
    EXPECT_EQ(zglFlagsGet(c.bit, c.width), c.stored) << c.bit;
    EXPECT_EQ(zglFlagsGet(c.bit + c.width, 8), 0u) << "nothing above the field";
    if (c.bit) {
      EXPECT_EQ(zglFlagsGet(0, c.bit > 32 ? 32 : c.bit), 0u) << "nothing below it";
    }
  }
  EXPECT_EQ(zglFlagsSet1(7, 1), 0u);
  EXPECT_EQ(zglFlagsGet1(7), 1u);
  // The last case still fills bits 30-45, but bits 10 and 11 of 0x2345 are clear, so the old value
  // here is 0.
  EXPECT_EQ(zglFlagsSet2(40, 2), 0u);
  EXPECT_EQ(zglFlagsGet2(40), 2u);
  EXPECT_EQ(zglFlagsSet4(50, 9), 0u);
  EXPECT_EQ(zglFlagsGet4(50), 9u);
  EXPECT_EQ(zglFlagsSet8(60, 200), 0u);
  EXPECT_EQ(zglFlagsGet8(60), 200u);
  EXPECT_EQ(zglFlagsSet16(70, 60000), 0u);
  EXPECT_EQ(zglFlagsGet16(70), 60000u);
  EXPECT_EQ(zglFlagsSet64(200, 1, 2), 0u);
  EXPECT_EQ(zglFlagsGet64(200), 1u | 2ull << 32);
  EXPECT_EQ(zglFlagsSet64(200, 3, 4), 1u | 2ull << 32);
}

TEST_F(Flags, FieldsPastTheAreaOrWiderThan32ReadZeroAndWriteNothing) {
  memset(area() + 65530, 0xFF, 6);
  zt::StderrCapture cap;
  EXPECT_EQ(zglFlagsGet(524287, 1), 1u) << "the last bit";
  EXPECT_EQ(zglFlagsGet(524287, 2), 0u);
  EXPECT_EQ(zglFlagsSet(524280, 16, 0), 0u);
  EXPECT_EQ(zglFlagsGet(524280, 8), 0xFFu) << "not written";
  // Start plus width wraps to 16 in 32 bits, so a range check on that sum alone would let this
  // field through.
  EXPECT_EQ(zglFlagsGet(0xFFFFFFF0u, 32), 0u);
  EXPECT_EQ(zglFlagsSet(0, 33, 0xFFFFFFFF), 0u);
  EXPECT_EQ(area()[0], 0);
  const std::string err = cap.take();
  EXPECT_NE(err.find("flags: a field of 2 bits at bit 524287 lies outside the 524288 flag bits"), std::string::npos)
      << err;
  EXPECT_NE(err.find("flags: a field of 33 bits at bit 0"), std::string::npos) << err;
  EXPECT_EQ(zglFlagsGet32(524256), 0xFFFFFFFFu) << "a field ending at the last bit";
}

TEST_F(Flags, InitialClearsTheWholeArea) {
  memset(area(), 0x5A, SAVE_FLAG_BYTES);
  SaveData.unused65652[0] = 7;
  zglFlagsInitial();
  for (u32 i = 0; i < SAVE_FLAG_BYTES; ++i) ASSERT_EQ(area()[i], 0) << i;
  EXPECT_EQ(SaveData.unused65652[0], 7) << "the record past the area stays";
}

}  // namespace
