// Effect cell memory: the shared cell pool at both games' cell sizes, and
// the second game's arena and small-heap entries over it.
#include "game2/effect/cell_memory.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/capture.h"

namespace {

// Each cell's {magic, size} from the first, and whether links and sizes
// tile the pool.
struct Cells {
  // In pool order, so an index in a test is a cell's place counted from the start of the pool.
  std::vector<std::pair<u32, u32>> list;
  bool sound = true;
};
// Walks the pool by its next links. A cell takes size + 1 units, one of them its header: at 16
// bytes a unit, a cell of size 32 must be followed by the next one 33 * 16 = 528 bytes on. Links
// back, distances and the sum of units must all agree for `sound` to stay true.
Cells cells(const CellPool &p) {
  Cells b;
  u32 units = 0;
  for (CellHead *c = p.first, *prev = nullptr; c; prev = c, c = c->next) {
    b.list.push_back({c->magic, c->size});
    units += c->size + 1;
    b.sound = b.sound && c->prev == prev && (!c->next || (u8 *)c->next == (u8 *)c + (c->size + 1) * p.unit_bytes);
    // A cell takes at least one unit, so more cells than units means the links run in a circle;
    // this ends the walk instead of hanging the test.
    if (b.list.size() > p.units) return Cells{{}, false};
  }
  b.sound = b.sound && units == p.units;
  return b;
}

constexpr u32 F = CELL_POOL_FREE, U = CELL_POOL_USED;

class CellPoolUnits : public ::testing::TestWithParam<u32> {
 protected:
  // The pool has 400 units at either cell size, so the tests count in units and hold for both.
  void SetUp() override { zgl_cell_pool_init(pool, block.data(), (s32)(GetParam() * 400), GetParam()); }
  u8 *take(u32 units) { return zgl_cell_payload(pool, zgl_cell_pool_alloc(pool, units, false)); }
  // Large enough for 400 units of the larger size; with 16-byte units the pool covers only the
  // first quarter.
  std::vector<u8> block = std::vector<u8>(64 * 400 + 64);
  CellPool pool{};
};

TEST_P(CellPoolUnits, FreeCellsOfEqualBestSizeGiveTheFirstAndAnExactFitIsKeptWhole) {
  // The one-unit blocks stay in use, so the three freed blocks cannot merge. With the free rest
  // that makes seven cells, with a, b and c at places 0, 2 and 4.
  u8 *a = take(40);
  take(1);
  u8 *b = take(33);
  take(1);
  u8 *c = take(33);
  take(1);
  ASSERT_TRUE(a && b && c);
  for (u8 *p : {a, b, c}) ASSERT_TRUE(zgl_cell_pool_free(pool, p));
  ASSERT_EQ(cells(pool).list.size(), 7u) << "neighbours in use keep the free cells apart";
  // The cells of 33 fit 32 more closely than those of 40 and the rest, and b comes before c.
  CellHead *found = zgl_cell_pool_alloc(pool, 32, true);
  EXPECT_EQ((u8 *)found, b - GetParam()) << "find-only gives the header";
  EXPECT_EQ(found->magic, F) << "find-only changes nothing";
  EXPECT_EQ(take(32), b);
  const Cells split = cells(pool);
  EXPECT_TRUE(split.sound);
  EXPECT_EQ(split.list[2], std::make_pair(U, 32u));
  // b's cell spans 34 units with its header. The new block takes 33 of them, and the one left over
  // is a header with nothing behind it, which pushes c from place 4 to 5.
  EXPECT_EQ(split.list[3], std::make_pair(F, 0u)) << "the rest of 33 less 32 less a header";
  EXPECT_EQ(take(33), c) << "an exact fit is taken at once";
  const Cells exact = cells(pool);
  EXPECT_TRUE(exact.sound);
  EXPECT_EQ(exact.list.size(), split.list.size()) << "an exact fit is not split";
  EXPECT_EQ(exact.list[5], std::make_pair(U, 33u));
}

TEST_P(CellPoolUnits, AFreeBetweenTwoFreeCellsLeavesOneOfTheSumAndTwoHeaders) {
  u8 *a = take(5), *b = take(7), *c = take(9);
  ASSERT_TRUE(zgl_cell_pool_free(pool, a));
  // Read before c is freed, while the last cell is still the untouched remainder: 400 units less
  // 6, 8 and 10 for the blocks and 1 for its own header give 375.
  const u32 rest = cells(pool).list.back().second;
  ASSERT_TRUE(zgl_cell_pool_free(pool, c));
  ASSERT_EQ(cells(pool).list.size(), 3u) << "the freed last block merges with the rest";
  ASSERT_TRUE(zgl_cell_pool_free(pool, b));
  const Cells one = cells(pool);
  EXPECT_TRUE(one.sound);
  ASSERT_EQ(one.list.size(), 1u);
  // Three headers turn into usable units as four cells become one: 5 + 7 + 9 + 375 + 3 = 399.
  EXPECT_EQ(one.list[0], std::make_pair(F, 5 + 7 + 9 + rest + 3));
  EXPECT_EQ(one.list[0].second, pool.units - 1);
}

TEST_P(CellPoolUnits, AnAddressThatIsNoBlockInUseChangesNothingAndIsLogged) {
  u8 *a = take(3), *b = take(3);
  ASSERT_TRUE(zgl_cell_pool_free(pool, b));
  const Cells before = cells(pool);
  // In turn: a block already freed, an address off the unit grid, one inside a's own payload, a's
  // header instead of its payload, and one beyond the pool.
  for (u8 *bad : {b, a + 1, a + GetParam(), a - GetParam(), block.data() + 64 * 400 + 64}) {
    zt::StderrCapture err;
    EXPECT_FALSE(zgl_cell_pool_free(pool, bad));
    EXPECT_NE(err.take().find("is no block of effect memory in use: not freed"), std::string::npos);
    EXPECT_EQ(cells(pool).list, before.list);
  }
  // Null counts as freed and returns true, unlike the addresses above, and changes nothing either.
  EXPECT_TRUE(zgl_cell_pool_free(pool, nullptr));
  EXPECT_EQ(cells(pool).list, before.list);
}

TEST_P(CellPoolUnits, NothingAskedOrTooMuchGivesNoCell) {
  EXPECT_EQ(zgl_cell_pool_alloc(pool, 0, false), nullptr);
  // One unit always goes to a header, so 400 units hold at most 399.
  EXPECT_EQ(zgl_cell_pool_alloc(pool, pool.units, false), nullptr) << "no cell is as large as the pool";
  EXPECT_EQ(zgl_cell_pool_alloc(pool, pool.units - 1, false), pool.first) << "the whole first cell";
  EXPECT_EQ(zgl_cell_pool_alloc(pool, 1, false), nullptr);
  EXPECT_EQ(zgl_cell_pool_walk(pool.first), nullptr);
  // Links a forged header into the first cell's payload. The walk gave null for the intact pool
  // and now has to hand back the cell with the wrong magic.
  pool.first->next = (CellHead *)((u8 *)pool.first + GetParam());
  *pool.first->next = CellHead{0xBAD, 0, pool.first, nullptr};
  EXPECT_EQ(zgl_cell_pool_walk(pool.first), pool.first->next);
}

INSTANTIATE_TEST_SUITE_P(BothCellSizes, CellPoolUnits, ::testing::Values(16u, 64u));

// Describes the arena in the form cells() reads. It is built again on each call, so it follows
// smPool after a new set-up.
CellPool arena() { return CellPool{smPool.first, smPool.units, SM_UNIT}; }

TEST(CellMemory, TheArenaTakesWhole2048ByteStepsOf64ByteCells) {
  smInitilize(sefDefaultMemoryBlock, (s32)SEF_ARENA_BYTES);
  EXPECT_EQ((u8 *)smPool.first, sefDefaultMemoryBlock);
  EXPECT_EQ(smPool.units, SEF_ARENA_BYTES / 64);
  ASSERT_EQ(cells(arena()).list, (std::vector<std::pair<u32, u32>>{{F, 21663}}));
  CellHead *would = smFindFree(1);
  EXPECT_EQ((u8 *)would, sefDefaultMemoryBlock);
  EXPECT_EQ(cells(arena()).list.size(), 1u);
  // One byte is rounded up to 2048, which is 32 cells. With the header 33 units go, and 21663 - 33
  // = 21630 stay free.
  u8 *p = (u8 *)smAlloc(1);
  EXPECT_EQ(p, sefDefaultMemoryBlock + 64);
  EXPECT_EQ(cells(arena()).list, (std::vector<std::pair<u32, u32>>{{U, 32}, {F, 21630}}));
  EXPECT_EQ(smAlloc(0), nullptr);
  EXPECT_EQ(smAlloc(-1), nullptr);
  // The whole arena is 21664 units, one more than its single free cell holds.
  EXPECT_EQ(smAlloc((s32)SEF_ARENA_BYTES), nullptr);
  // One byte over a step takes a second step, 64 cells. The block starts after p's 32 cells and a
  // header of its own.
  u8 *q = (u8 *)smAlloc(2049);
  EXPECT_EQ(q, p + 32 * 64 + 64);
  EXPECT_EQ(cells(arena()).list[1], std::make_pair(U, 64u));
  smFree(nullptr);
  smFreeHandle(nullptr);
  EXPECT_EQ(cells(arena()).list.size(), 3u);
  smFree(q);
  smFreeHandle(p);
  EXPECT_EQ(cells(arena()).list, (std::vector<std::pair<u32, u32>>{{F, 21663}}));
  EXPECT_EQ(smPrintInfo(), nullptr);
}

TEST(CellMemory, TheSmallHeapTakesWholeCellsAndIsFreedApartFromTheArena) {
  smInitilize(sefDefaultMemoryBlock, (s32)SEF_ARENA_BYTES);
  smInitilizeSmall(sefSmallHeap, (s32)SEF_SMALL_HEAP_BYTES);
  const CellPool small{smPoolSmall.first, smPoolSmall.units, SM_UNIT};
  ASSERT_EQ(cells(small).list, (std::vector<std::pair<u32, u32>>{{F, 2047}}));
  // This heap rounds to single cells and not to 2048 bytes: 65 bytes take two cells and 64 take
  // one.
  u8 *a = (u8 *)smAllocSmall(65), *b = (u8 *)smAllocSmall(64);
  EXPECT_EQ(a, sefSmallHeap + 64);
  EXPECT_EQ(b, a + 2 * 64 + 64);
  u8 *big = (u8 *)smAlloc(100);
  // The same call that freed an arena block above frees small-heap blocks here, so the heap has to
  // be told from the address.
  smFreeHandle(a);
  smFreeHandle(b);
  EXPECT_EQ(cells(small).list, (std::vector<std::pair<u32, u32>>{{F, 2047}}));
  EXPECT_EQ(cells(arena()).list[0], std::make_pair(U, 32u)) << "the arena's block is untouched";
  smFree(big);
  EXPECT_EQ(smPrintInfoSmall(), nullptr);
  // With `big` freed the arena is one free cell again, so the header at its start is the one
  // found.
  EXPECT_EQ(smAllocFromPool(2048, smPool.first, smPool.units, 1), smPool.first);
}

}  // namespace
