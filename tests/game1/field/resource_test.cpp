// Resource pools: blocks carved from one area, released by owner and reused.
#include "game1/field/resource.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/capture.h"

namespace {

// A 1,024-byte pool with four table entries. The area starts as 0xEE so that zeroes in a block can
// only come from the allocation. The pool points into its own object, so a copy would still use
// the first one's area and table.
struct Pool {
  alignas(16) u8 area[1024];
  sRsrcBlock table[4];
  sRsrcPool pool;
  Pool() {
    memset(area, 0xEE, sizeof area);
    memset(table, 0, sizeof table);
    pool = {area, area, (u32)sizeof area, table, 0, 4};
  }
};

// Owners are told apart by address; the numbers held here play no part.
const int A = 1, B = 2, C = 3;

TEST(RsrcPool, BlocksAreZeroedMultiplesOf16FromTheBumpPointer) {
  Pool p;
  // 40 rounds up to 48, so the next block starts at offset 48.
  u8 *a = (u8 *)RSRC_alloc(&p.pool, 40, &A);
  u8 *b = (u8 *)RSRC_alloc(&p.pool, 16, &B);
  ASSERT_EQ(a, p.area);
  EXPECT_EQ(b, p.area + 48);
  EXPECT_EQ(p.table[0].length, 48u);
  EXPECT_EQ(p.table[0].kind, RSRC_KIND_USED);
  EXPECT_EQ(p.table[0].owner, &A);
  EXPECT_EQ(p.pool.used, 2);
  for (int i = 0; i < 48; ++i) ASSERT_EQ(a[i], 0) << i;
}

TEST(RsrcPool, ReleasedBlocksAreReusedFirstFitWithTheirLength) {
  Pool p;
  u8 *a = (u8 *)RSRC_alloc(&p.pool, 64, &A);
  u8 *b = (u8 *)RSRC_alloc(&p.pool, 128, &B);
  RSRC_alloc(&p.pool, 32, &A);
  RSRC_inactiveSource(&p.pool, &A);
  EXPECT_EQ(p.table[0].owner, nullptr);
  EXPECT_TRUE(p.table[0].flags & RSRC_RELEASED);
  EXPECT_TRUE(p.table[2].flags & RSRC_RELEASED);
  EXPECT_FALSE(p.table[1].flags & RSRC_RELEASED);
  // Dirt in the released block, to show that reuse clears it again.
  a[5] = 7;
  // 48 bytes: the first released block large enough is entry 0 (64 bytes).
  EXPECT_EQ(RSRC_alloc(&p.pool, 48, &C), a);
  EXPECT_EQ(p.table[0].length, 64u);
  EXPECT_EQ(a[5], 0);
  EXPECT_EQ(p.pool.used, 3);
  rsrc_release(&p.pool, b);
  EXPECT_TRUE(p.table[1].flags & RSRC_RELEASED);
}

TEST(RsrcPool, AFullTableGivesTheSmallestReleasedEntryNewSpace) {
  Pool p;
  // Blocks of 16, 32, 48 and 64 bytes fill the table and leave the bump pointer at offset 160.
  // Neither released block holds 100 bytes, so entry 0, the smaller, is pointed at 112 new bytes.
  for (int i = 0; i < 4; ++i) RSRC_alloc(&p.pool, 16u * (u32)(i + 1), i < 2 ? &A : &B);
  RSRC_inactiveSource(&p.pool, &A);  // entries 0 (16) and 1 (32)
  u8 *bump = p.pool.bump;
  EXPECT_EQ(RSRC_alloc(&p.pool, 100, &C), bump);
  EXPECT_EQ(p.table[0].addr, bump);
  EXPECT_EQ(p.table[0].length, 112u);
  EXPECT_EQ(p.table[0].owner, &C);
  EXPECT_EQ(p.pool.used, 4);
}

TEST(RsrcPool, NoRoomGivesNoBlockAndNothingPastTheArea) {
  Pool p;
  zt::StderrCapture err;
  // 1000 rounds up to 1008 and leaves 16 bytes, too few for the next request.
  EXPECT_NE(RSRC_alloc(&p.pool, 1000, &A), nullptr);
  EXPECT_EQ(RSRC_alloc(&p.pool, 100, &B), nullptr);
  // Rounding this size up to a multiple of 16 in 32 bits would wrap to 0, which would seem to fit.
  EXPECT_EQ(RSRC_alloc(&p.pool, 0xFFFFFFF8u, &B), nullptr);
  EXPECT_NE(err.take().find("rsrc: no room"), std::string::npos);
  EXPECT_EQ(p.pool.used, 1);
  EXPECT_LE(p.pool.bump, p.area + sizeof p.area);
  // Takes exactly the last 16 bytes. The two requests of 0 bytes after it use up the remaining
  // table entries.
  EXPECT_NE(RSRC_alloc(&p.pool, 16, &B), nullptr);
  for (int i = 0; i < 2; ++i) RSRC_alloc(&p.pool, 0, &C);
  EXPECT_EQ(RSRC_alloc(&p.pool, 0, &C), nullptr) << "a full table without released entries";
}

}  // namespace
