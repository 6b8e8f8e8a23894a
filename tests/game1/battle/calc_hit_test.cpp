// The battle's random draw: the shared generator's value modulo n + 1, and
// a draw even for a range below 0, which gives 0.
#include "game1/battle/calc.h"

#include <gtest/gtest.h>

#include "game1/engine/scalar.h"

namespace {

TEST(CalcHit, RndIsTheSharedDrawModuloTheRangeAndAlwaysDraws) {
  zglRandSeedInit();
  for (s32 n : {0, 1, 2, 6, 99, 32767, 40000, -1, -5}) {
    const u32 seed[2] = {iRandSeed[0], iRandSeed[1]};
    const u32 v = zglSRand();
    const u32 after[2] = {iRandSeed[0], iRandSeed[1]};
    iRandSeed[0] = seed[0];
    iRandSeed[1] = seed[1];
    EXPECT_EQ(rnd(n), n < 0 ? 0 : (s32)(v % (u32)(n + 1))) << n;
    EXPECT_EQ(iRandSeed[0], after[0]) << "one draw for " << n;
    EXPECT_EQ(iRandSeed[1], after[1]);
  }
}

}  // namespace
