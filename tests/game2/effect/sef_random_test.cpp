// The effects' noise table and generators.
#include "game2/effect/sef_random.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game2/render/mmath.h"

namespace {

TEST(EffectRandom, TheFirstDrawFromTheStartSeedAndEveryDrawBelowOne) {
  sefRandSeed = SEF_RAND_SEED_START;
  // A draw is bits 16 to 30 of the new state over 32768. The state 1939125898 shifted right by 16
  // is 29588, and 29588 / 32768 is 0.9029541015625.
  EXPECT_EQ(sefRandf(), 0.9029541015625f);
  EXPECT_EQ(sefRandSeed, 1939125898u);
  // Zero is a working seed, since the step adds 12347. That first state has nothing above bit 15,
  // so the first draw is exactly 0, the lowest value.
  sefRandSeed = 0;
  for (s32 i = 0; i < 5000; ++i) {
    const f32 r = sefRandf();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
  // The state stepping to bits 16-30 all set draws the largest value.
  sefRandSeed = (u32)(((0x7FFFull << 16) - 12347u) * 0x05E417A5ull);  // times 63,533's inverse mod 2^32
  // The seed above undoes the step: multiplied by 63533 and raised by 12347 it becomes 0x7FFF0000,
  // whose draw is 32767 / 32768, still below one.
  EXPECT_EQ(sefRandf(), 32767.0f / 32768.0f);
  const u32 before = 0x12345678;
  sefRandSeed = before;
  const u32 next = before * 63533u + 12347u;
  EXPECT_EQ(sefRandfUpperQuarter(), 0.75f + 0.25f * (f32)((next >> 16) & 0x7FFF) / 32768.0f);
  EXPECT_EQ(sefRandSeed, next);
  // The seed is put back so that the angle is made from the same draw as the value above, scaled
  // to a full turn in radians.
  sefRandSeed = before;
  EXPECT_FLOAT_EQ(sefRandAngle(), (f32)((next >> 16) & 0x7FFF) / 32768.0f * 6.28318530718f);
}

// The lanes give the raw 15-bit numbers from 0 to 32767, not fractions, so a caller has to scale
// them.
TEST(EffectRandom, TheVectorLanesStepThreeStatesAndKeepTheFourth) {
  const u32 start[4] = {380909, 1674683, 969071, 1};
  memcpy(sefRandVectorSeeds, start, sizeof start);
  f32 v[4];
  sefRandVector(v);
  for (s32 i = 0; i < 3; ++i) {
    const u32 s = start[i] * 63533u + 12347u;
    EXPECT_EQ(sefRandVectorSeeds[i], s) << i;
    EXPECT_EQ(v[i], (f32)((s >> 16) & 0x7FFF)) << i;
  }
  EXPECT_EQ(sefRandVectorSeeds[3], 1u);
  EXPECT_EQ(v[3], 0.0f);
  // 0x30000 shifted right by 16 is 3, and its lowest bit is 1. The earlier seed of 1 shifts down
  // to 0.
  sefRandVectorSeeds[3] = 0x30000;
  sefRandVector(v);
  EXPECT_EQ(v[3], 1.0f) << "the fourth lane keeps one bit";
}

TEST(EffectRandom, TheNoiseTableIsBuiltOnceAndItsCursorWraps) {
  // The flag guards the build, so it is lowered to force one even if an earlier test has already
  // filled the table.
  sefNoiseReady = 0;
  sefNoiseInit();
  ASSERT_EQ(sefNoiseReady, 1);
  EXPECT_EQ(sefNoiseTable.cursor, 0);
  for (f32 v : sefNoiseTable.values) {
    ASSERT_GE(v, -0.5f);
    ASSERT_LE(v, 0.5f);
  }
  // Built from the math library's generator reseeded the way seed 0 says.
  const u32 last = MMathRandomLastSeed;
  // Seeding again with the recorded seed replays the sequence, so the table's values are
  // successive draws less 0.5. Nothing may reseed the generator between the build and reading that
  // seed.
  MMathRandomSeed(last);
  EXPECT_EQ(sefNoiseTable.values[0], MMathMakeRandom() - 0.5f);
  EXPECT_EQ(sefNoiseTable.values[1], MMathMakeRandom() - 0.5f);

  SefNoiseTable before;
  // A cursor of 17 would go back to 0 in a rebuild, so the comparison catches one.
  sefNoiseTable.cursor = 17;
  memcpy(&before, &sefNoiseTable, sizeof before);
  sefNoiseInit();
  EXPECT_EQ(memcmp(&before, &sefNoiseTable, sizeof before), 0) << "a second build changes nothing";

  sefNoiseTable.cursor = 0;
  EXPECT_EQ(sefNoiseNext(), sefNoiseTable.values[0]);
  EXPECT_EQ(sefNoiseNext(), sefNoiseTable.values[1]);
  f32 v[4] = {};
  s32 cursor = 0;
  // Each vector uses three values: 2 + 342 * 3 is 1028, and less 1024 that leaves the cursor at 4
  // after one wrap.
  for (s32 i = 0; i < 342; ++i) {
    const s32 at = sefNoiseTable.cursor;
    cursor = sefNoiseNextVector(v);
    ASSERT_EQ(v[0], sefNoiseTable.values[at]);
    ASSERT_EQ(v[2], sefNoiseTable.values[at + 2]);
    ASSERT_EQ(v[3], 1.0f);
  }
  EXPECT_EQ(cursor, 4);
  EXPECT_EQ(sefNoiseTable.cursor, 4);
  // Reads at the cursor's last places use the three values past its range.
  sefNoiseTable.cursor = 1023;
  // The read takes values 1023, 1024 and 1025 without wrapping in the middle; only the cursor
  // wraps, from 1026 to 2.
  sefNoiseNextVector(v);
  EXPECT_EQ(v[2], sefNoiseTable.values[1025]);
  EXPECT_EQ(sefNoiseTable.cursor, 2);
  sefNoiseTable.cursor = 1023;
  sefNoiseNext();
  EXPECT_EQ(sefNoiseTable.cursor, 0);
}

}  // namespace
