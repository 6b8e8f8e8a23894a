#include "game1/engine/scalar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/console/vu0.h"
#include "support/console_memory.h"

namespace {

constexpr u32 A = 0x41C64E6D, C = 0x3039;

TEST(Random, LongUsesTheLowWordOnlyAndClearsTheHighWord) {
  zglRandSeedInit();
  u32 u = 0x12345678u * A + C, v = u * A + C;
  EXPECT_EQ(zglLRand(), (u << 16) + (v >> 16));
  EXPECT_EQ(iRandSeed[0], v);
  EXPECT_EQ(iRandSeed[1], 0u);
  EXPECT_EQ(zglSRand(), (u32)((((u64)v * A + C) >> 16) & 0x7FFF));

  // With a high word set, the long form still starts from the low word.
  iRandSeed[0] = 7;
  iRandSeed[1] = 0xDEADBEEF;
  u = 7u * A + C;
  v = u * A + C;
  EXPECT_EQ(zglLRand(), (u << 16) + (v >> 16));
  EXPECT_EQ(iRandSeed[1], 0u);
}

TEST(Trigonometry, SineAndCosineRunTheVu0Microprograms) {
  static const f32 angles[] = {0.0f, 0.5f, -0.5f, 1.0f, 3.1415927f, -1.5707964f, 2.5f, -3.0f, 10.0f, -100.0f};
  for (f32 x : angles) {
    f32 s = zglSin(x);
    EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_START], 32u / 8);
    EXPECT_EQ(pc_vu0.vf[4][0], x);
    EXPECT_NEAR(s, std::sin(x), 2e-5) << x;
    EXPECT_EQ(zglSin(-x), -s) << "odd: " << x;
    f32 c = zglCos(x);
    EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_START], 232u / 8);
    EXPECT_NEAR(c, std::cos(x), 2e-5) << x;
  }
  EXPECT_EQ(zglSin(0.0f), 0.0f);
  EXPECT_NEAR(zglSin(3.1415927f), 0.0f, 1e-6);
  EXPECT_NEAR(zglSin(-1.5707964f), -1.0f, 1e-6);  // k = -1: reduced by -pi, sign flipped
  EXPECT_NEAR(zglCos(0.0f), 1.0f, 1e-6);
}

typedef void (*copy_fn)(void *, const void *, s32);

TEST(Copies, UpwardsAndDownwardsInEachUnit) {
  struct Case {
    copy_fn up, down;
    size_t unit;
  };
  static const Case cases[] = {
      {zglMemCopy64, zglMemCopy64b, 64}, {zglMemCopy16, zglMemCopy16b, 16}, {zglMemCopy8, zglMemCopy8b, 8},
      {zglMemCopy4, zglMemCopy4b, 4},    {zglMemCopy2, zglMemCopy2b, 2},
  };
  for (const Case &c : cases) {
    alignas(16) u8 src[256], dst[256 + 64];
    for (int i = 0; i < 256; ++i) src[i] = (u8)(i * 7 + 1);
    // Three units up.
    memset(dst, 0xEE, sizeof dst);
    c.up(dst, src, 3);
    EXPECT_EQ(memcmp(dst, src, 3 * c.unit), 0) << c.unit;
    EXPECT_EQ(dst[3 * c.unit], 0xEE) << c.unit;
    // Three units down from the last: the 64-byte form starts at the last quarter.
    memset(dst, 0xEE, sizeof dst);
    size_t last = c.unit == 64 ? 2 * 64 + 48 : 2 * c.unit;
    c.down(dst + last, src + last, 3);
    EXPECT_EQ(memcmp(dst, src, 3 * c.unit), 0) << c.unit;
    EXPECT_EQ(dst[3 * c.unit], 0xEE) << c.unit;
    // A count of 0 still copies one unit, except in the 16-byte form, where
    // a 0 from a caller copies nothing.
    memset(dst, 0xEE, sizeof dst);
    c.up(dst, src, 0);
    if (c.up == zglMemCopy16) {
      EXPECT_EQ(dst[0], 0xEE);
      EXPECT_EQ(dst[c.unit - 1], 0xEE);
      continue;
    }
    EXPECT_EQ(memcmp(dst, src, c.unit), 0) << c.unit;
    EXPECT_EQ(dst[c.unit], 0xEE) << c.unit;
  }
}

TEST(Copies, DownwardCopiesMoveOverlapsTowardsHigherAddresses) {
  alignas(16) u8 buf[128], want[128];
  // 32 bytes from 0 to 8: the unit at 16 first, then the one at 0.
  for (int i = 0; i < 128; ++i) buf[i] = (u8)i;
  memcpy(want, buf, 128);
  memmove(want + 8, want, 32);
  zglMemCopy16b(buf + 8 + 16, buf + 16, 2);
  EXPECT_EQ(memcmp(buf, want, 128), 0);
  // A 64-byte block 16 bytes up: its quarters from the top one down.
  for (int i = 0; i < 128; ++i) buf[i] = (u8)i;
  memcpy(want, buf, 128);
  memmove(want + 16, want, 64);
  zglMemCopy64b(buf + 16 + 48, buf + 48, 1);
  EXPECT_EQ(memcmp(buf, want, 128), 0);
  // Two-byte units one unit up.
  for (int i = 0; i < 128; ++i) buf[i] = (u8)i;
  memcpy(want, buf, 128);
  memmove(want + 2, want, 20);
  zglMemCopy2b(buf + 2 + 18, buf + 18, 10);
  EXPECT_EQ(memcmp(buf, want, 128), 0);
}

TEST(Geometry, InitSetsVu0SeedsAndSendsTheMicroprogramChain) {
  ASSERT_TRUE(zt::console_windows());
  u32 *vif0 = zt::words_at(0x10008000);
  vif0[0] = 0;  // idle
  memset(pc_vu0.vf[0], 0x55, sizeof pc_vu0.vf[0]);
  memset(pc_vu0.vf[1], 0x55, sizeof pc_vu0.vf[1]);
  pc_vu0.ctrl[VU0_CTRL_R] = 0;
  iRandSeed[0] = iRandSeed[1] = 99;
  zglGeometryInit();
  const f32 vf1[4] = {0.1f, 0, 0, 0}, vf0[4] = {0, 0, 0, 1};
  EXPECT_EQ(memcmp(pc_vu0.vf[1], vf1, 16), 0);
  EXPECT_EQ(memcmp(pc_vu0.vf[0], vf0, 16), 0);
  EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_R], 0x3FCCCCCDu);
  EXPECT_EQ(iRandSeed[0], 0x12345678u);
  EXPECT_EQ(iRandSeed[1], 0u);
  EXPECT_EQ(vif0[0], 0x145u) << "source chain, tag transfer, started";
  EXPECT_EQ(vif0[0x30 / 4], (u32)(uintptr_t)D_004ADE80);
  EXPECT_EQ(vif0[0x20 / 4], 0u);
  EXPECT_EQ((uintptr_t)D_004ADE80 % 16, 0u);
  vif0[0] = 0;
}

}  // namespace
