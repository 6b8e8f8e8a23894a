// The resource arena's block table: best fit with 64-byte rounding and a
// split, merging on free, anonymous owners, the base index and its reset,
// a full table that keeps every byte described, borrowed ranges, and the
// read completion handed to a block's callback. Every case ends with the
// table's invariants checked.
#include "game2/field/resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/console_memory.h"

namespace {

constexpr u32 ARENA = 0x1000000;
// 65536 bytes are 1024 units of 64, far more than the table has records, so small blocks fill the
// table long before the arena runs out.
constexpr s32 SMALL = 0x10000;

// The reference names a slot of the live table, not a block: a split or a merge moves later blocks
// to other indices, so look a block up again after each change.
const GameResBlock &rec(s32 i) { return gameResBlockTable[i]; }

// Counts record 0, the arena itself, so an arena with one free block gives 2. The first zero
// address ends the count, and the result is also the index of the first unused record.
s32 in_use() {
  s32 n = 1;
  while (n < GAME_RES_BLOCKS && rec(n).address) ++n;
  return n;
}

// "" when the table describes the arena: in-use records contiguous from its
// base in address order, sizes on the 64-byte grid summing to its size,
// the records after them unused.
std::string invariants() {
  // Record 0 holds the arena's base and size and is left out of the sum; its owner field holds the
  // base index instead of an owner.
  const GameResBlock &arena = rec(0);
  u32 next = arena.address;
  s64 sum = 0;
  const s32 n = in_use();
  for (s32 i = 1; i < n; ++i) {
    const GameResBlock &b = rec(i);
    if (b.address != next) return "record " + std::to_string(i) + " is not where the one before ends";
    if (b.size <= 0 || b.size % 64) return "record " + std::to_string(i) + " has size " + std::to_string(b.size);
    // A free block inside the arena has owner 0 and still counts as in use here; -1 belongs only
    // to records that describe no memory.
    if (b.owner == GAME_RES_OWNER_UNUSED) return "record " + std::to_string(i) + " in use with owner -1";
    next += (u32)b.size;
    sum += b.size;
  }
  for (s32 i = n; i < GAME_RES_BLOCKS; ++i)
    if (rec(i).address || rec(i).size || rec(i).owner != GAME_RES_OWNER_UNUSED)
      return "record " + std::to_string(i) + " past the last in use is not unused";
  if (sum != arena.size) return "the sizes sum to " + std::to_string(sum) + ", the arena is " + std::to_string(arena.size);
  return "";
}

class GameResource : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::StderrCapture quiet;
    GameResourceInit(ARENA, SMALL);
  }
  // Runs after each test, so a test must leave a table that describes its arena, even one that set
  // up a bad arena on purpose.
  void TearDown() override { EXPECT_EQ(invariants(), ""); }
};

// Blocks of these sizes from the base, each its own owner (1, 2, ...).
void lay(std::initializer_list<s32> sizes) {
  // Owners start at 1 because 0 asks for an anonymous block. On a fresh arena record i then has
  // owner i, which the cases rely on when they free by index. A failed ASSERT here leaves only
  // this function, not the calling test.
  s32 owner = 1;
  for (s32 s : sizes) ASSERT_NE(GameResBlockAlloc(owner++, s), 0);
}

TEST_F(GameResource, ArenaCases) {
  struct Case {
    const char *what;
    u32 base;
    std::function<void()> run;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"100 bytes allocate 128", ARENA, [] { EXPECT_EQ(GameResBlockAlloc(0x12345, 100), 1); },
       [] {
         EXPECT_EQ(rec(1).size, 128);
         EXPECT_EQ(rec(1).owner, 0x12345);
         EXPECT_EQ(rec(2).owner, 0);
         EXPECT_EQ(rec(2).size, SMALL - 128);
       }},
      {"best fit takes the 128 of {192, 128}", ARENA,
       [] {
         // The 64s in use keep the freed blocks apart; without them the frees would merge. 100
         // rounds up to 128 and fits record 3 exactly, so nothing is split.
         lay({192, 64, 128, 64});
         GameResBlockFree(1);
         GameResBlockFree(3);
         EXPECT_EQ(GameResBlockAlloc(7, 100), 3);
       },
       [] {
         EXPECT_EQ(rec(1).owner, 0) << "the 192 stays free and whole";
         EXPECT_EQ(rec(1).size, 192);
         EXPECT_EQ(rec(3).size, 128);
         EXPECT_EQ(rec(3).owner, 7);
       }},
      {"of {256, 192} the smaller one above the request is split", ARENA,
       [] {
         // 128 from the 192 leaves 64, which becomes a new record 4 and pushes the later records
         // up by one.
         lay({256, 64, 192, 64});
         GameResBlockFree(1);
         GameResBlockFree(3);
         EXPECT_EQ(GameResBlockAlloc(7, 128), 3);
       },
       [] {
         EXPECT_EQ(rec(3).size, 128);
         EXPECT_EQ(rec(4).owner, 0);
         EXPECT_EQ(rec(4).size, 64);
         EXPECT_EQ(rec(1).size, 256);
       }},
      {"two 192s: the lower is split into 128 + 64", ARENA,
       [] {
         // Equal sizes go to the lower address. The split adds record 2, so the upper 192, freed
         // as record 3, is checked as record 4.
         lay({192, 64, 192, 64});
         GameResBlockFree(1);
         GameResBlockFree(3);
         EXPECT_EQ(GameResBlockAlloc(5, 128), 1);
       },
       [] {
         EXPECT_EQ(rec(1).size, 128);
         EXPECT_EQ(rec(2).size, 64);
         EXPECT_EQ(rec(2).owner, 0);
         EXPECT_EQ(rec(4).size, 192) << "the upper one untouched";
         EXPECT_EQ(rec(4).owner, 0);
       }},
      {"freeing between two free blocks merges three, two records go", ARENA,
       [] {
         lay({128, 256, 64, 64});
         GameResBlockFree(1);
         GameResBlockFree(3);
         // The arena, the four blocks and the free rest make 6. Freeing record 2 joins 128 + 256 +
         // 64 = 448 in record 1, and the block of owner 4 moves from record 4 to 2.
         ASSERT_EQ(in_use(), 6);
         GameResBlockFree(2);
       },
       [] {
         EXPECT_EQ(in_use(), 4);
         EXPECT_EQ(rec(1).owner, 0);
         EXPECT_EQ(rec(1).size, 128 + 256 + 64);
         EXPECT_EQ(rec(2).owner, 4);
       }},
      {"freeing record 1 with record 2 in use only clears the owner", ARENA,
       [] {
         lay({128, 64});
         GameResBlockFree(1);
       },
       [] {
         EXPECT_EQ(rec(1).owner, 0);
         EXPECT_EQ(rec(1).size, 128);
         EXPECT_EQ(rec(2).owner, 2);
         EXPECT_EQ(in_use(), 4);
       }},
      {"an anonymous block at 0x1234500 is owned 0xF12345", 0x1234500,
       [] { EXPECT_EQ(GameResBlockAlloc(0, 64), 1); },
       [] {
         // The owner is the address without its low 8 bits, marked with 0xF00000: 0x1234500 gives
         // 0x12345. The next block, at 0x1234540, gives the same value, so an anonymous owner need
         // not be unique.
         EXPECT_EQ(rec(1).owner, 0xF12345);
         EXPECT_EQ(GameResBufferAlloc(64), 0x1234540u);
         EXPECT_EQ(rec(2).owner, 0xF12345);
       }},
      {"a reset after resSelectSlot(1) frees from the base and keeps the rest", ARENA,
       [] {
         // These take 128 + 64 + 256 = 448 bytes, so the free rest is record 4 and becomes the
         // base. Both later allocations land at or above it, and the reset joins them with the
         // rest into one block.
         lay({128, 64, 256});
         EXPECT_EQ(resSelectSlot(1), 4) << "the largest free block";
         GameResBlockAlloc(20, 64);
         GameResBlockAlloc(21, 640);
         GameResBlockFree(5);
         GameResourceReset();
       },
       [] {
         EXPECT_EQ(rec(0).owner, 4);
         EXPECT_EQ(rec(3).owner, 3);
         EXPECT_EQ(rec(3).size, 256);
         EXPECT_EQ(rec(4).owner, 0);
         EXPECT_EQ(rec(4).address, ARENA + 448);
         EXPECT_EQ(rec(4).size, SMALL - 448);
         EXPECT_EQ(in_use(), 5);
       }},
      {"a full table takes a whole block rather than split it", ARENA,
       [] {
         // Each allocation splits the rest and adds one record: from 2 records, 126 of them reach
         // 128. The rest is then record 127, with no slot left for another split.
         for (s32 i = 0; i < 126; ++i) ASSERT_NE(GameResBlockAlloc(100 + i, 64), 0);
         ASSERT_EQ(in_use(), GAME_RES_BLOCKS);
         zt::StderrCapture cap;
         EXPECT_EQ(GameResBlockAlloc(9, 64), 127);
         EXPECT_NE(cap.take().find("res: the block table is full: block 127 keeps all its"), std::string::npos);
       },
       [] {
         EXPECT_EQ(rec(127).size, SMALL - 126 * 64);
         EXPECT_EQ(rec(127).owner, 9);
         EXPECT_EQ(GameResBlockAlloc(10, 64), 0) << "nothing free";
       }},
      {"a merge with the table full leaves the last record unused", ARENA,
       [] {
         for (s32 i = 0; i < 126; ++i) ASSERT_NE(GameResBlockAlloc(100 + i, 64), 0);
         GameResBlockFree(126);
         // The free before this already merged 126 with the rest in 127, so this one names an
         // unused record and must change nothing.
         GameResBlockFree(127);
       },
       [] {
         EXPECT_EQ(in_use(), GAME_RES_BLOCKS - 1);
         EXPECT_EQ(rec(126).owner, 0);
         EXPECT_EQ(rec(126).size, SMALL - 125 * 64);
         EXPECT_EQ(rec(127).address, 0u);
         EXPECT_EQ(rec(127).size, 0);
         EXPECT_EQ(rec(127).owner, -1);
       }},
      {"freeing by owner and by buffer", ARENA,
       [] {
         lay({64, 128, 64});
         EXPECT_EQ(GameResBlockFreeByOwner(2), 2);
         EXPECT_EQ(GameResBlockFreeByOwner(2), 0);
         // Block 1 is freed by its address and merges with block 2, already free: 64 + 128 = 192.
         // Owner 3 moves down to record 2.
         GameResBlockFreeByBuffer(ARENA);
       },
       [] {
         EXPECT_EQ(rec(1).owner, 0);
         EXPECT_EQ(rec(1).size, 192);
         EXPECT_EQ(rec(2).owner, 3);
       }},
  };
  // Each case sets up its own arena, so none depends on the one before. The invariants are checked
  // inside the loop because TearDown sees only the last case's table.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    {
      zt::StderrCapture quiet;
      GameResourceInit(c.base, SMALL);
    }
    c.run();
    c.check();
    EXPECT_EQ(invariants(), "");
  }
}

TEST_F(GameResource, RandomAllocationsAndFreesKeepTheTableWhole) {
  // The fixed seed makes a failing step repeatable.
  std::mt19937 rng(188);
  zt::StderrCapture quiet;  // a full table says so now and then
  // Sizes average about 35000 bytes, so some 120 blocks fill these 4 MiB: the run comes near both
  // a full arena and a full table.
  GameResourceInit(ARENA, 0x400000);
  for (int step = 0; step < 4000; ++step) {
    const s32 n = in_use();
    // With only one block there is nothing worth freeing, so the step allocates. Otherwise about
    // two steps in five free.
    if (n > 2 && rng() % 5 < 2) {
      // Picks from 1 to n - 1, never the arena's record 0. The block may be free already, so
      // freeing twice is tried as well.
      const s32 i = 1 + (s32)(rng() % (u32)(n - 1));
      const s32 before = rec(i).size;
      GameResBlockFree(i);
      (void)before;
    } else {
      const s32 size = 1 + (s32)(rng() % 70000);
      // A 0 means no free block was large enough, which is a valid outcome here.
      if (const s32 i = GameResBlockAlloc(1 + (s32)(rng() % 1000), size)) {
        ASSERT_GE(rec(i).size, size);
        ASSERT_EQ(rec(i).size % 64, 0);
      }
    }
    const std::string broken = invariants();
    ASSERT_EQ(broken, "") << "after step " << step;
    // No two free neighbours: every free has merged.
    for (s32 i = 2; i < in_use(); ++i)
      ASSERT_FALSE(rec(i).owner == 0 && rec(i - 1).owner == 0) << "records " << i - 1 << ", " << i << " at step "
                                                                  << step;
  }
}

TEST_F(GameResource, ABorrowSpansBlocksInPlaceAndOneTooLargeIsRefused) {
  lay({1024, 2048, 512});
  GameResBlockFree(2);
  // Largest free is the rest from 3584 (record 4); 0x10000 - 3584 = 61952.
  const s32 rest = SMALL - 3584;
  EXPECT_EQ(GameResourceWorkAlloc(rest), ARENA + 3584);
  EXPECT_EQ(gameResArenaStart, ARENA + 3584);
  // The end mark is the address of the last block in the range, not the byte after it, so a range
  // of one block has equal marks.
  EXPECT_EQ(gameResArenaEnd, ARENA + 3584);
  // The base is 1: a second, larger borrow grows downwards over the blocks.
  EXPECT_EQ(GameResourceWorkAlloc(rest + 500), ARENA + 3072);
  // 61952 + 500 = 62452 bytes need block 3's 512 as well, 62464 in all, so the range starts at
  // 3072 although block 3 is in use. The first range is still held, so this one goes into the
  // second pair of marks.
  EXPECT_EQ(gameResWorkStart, ARENA + 3072);
  EXPECT_EQ(gameResWorkEnd, ARENA + 3584);
  EXPECT_EQ(GameResBlockFindByOwner(3), 3) << "outside the first range";
  GameResourceReset();
  lay({1024, 2048, 512});
  // Block 2 is in use this time, and the base moves to record 4, which bars a borrow from growing
  // down into block 3.
  ASSERT_EQ(resSelectSlot(1), 4);
  // Above the base only the rest can grow: upwards there is nothing.
  zt::StderrCapture cap;
  EXPECT_EQ(GameResourceWorkAlloc(rest + 64), 0u);
  EXPECT_NE(cap.take().find("res: a borrow of 62016 bytes passes the arena's end"), std::string::npos);
  EXPECT_EQ(gameResArenaStart, 0u) << "nothing marked";
  // Held ranges hide their blocks from the finders.
  gameResBlockTable[0].owner = 1;
  // With the base back at 1 the borrow may grow down again: 61952 + 512 is exactly blocks 4 and 3.
  EXPECT_EQ(GameResourceWorkAlloc(rest + 512), ARENA + 3072);
  EXPECT_EQ(GameResBlockFindByOwner(3), 0);
  GameResArenaRelease();
  EXPECT_EQ(gameResArenaStart, 0u);
  EXPECT_EQ(GameResBlockFindByOwner(3), 3);
}

TEST_F(GameResource, FreeAddressIsTheLargestFreeBlockOrTheArena) {
  lay({1024, 64, 4096});
  GameResBlockFree(1);
  s32 size = 0;
  // The freed 1024 is the smaller free block; the rest starts at 1024 + 64 + 4096 = 5184.
  EXPECT_EQ(GameResourceGetFreeAddr(&size), ARENA + 5184);
  EXPECT_EQ(size, SMALL - 5184);
  ASSERT_NE(GameResBlockAlloc(9, SMALL - 5184), 0);
  GameResBlockFree(1);
  ASSERT_NE(GameResBlockAlloc(8, 1024), 0);
  // With every block taken the result is the whole arena, so this address and size do not show
  // that anything is free.
  EXPECT_EQ(GameResourceGetFreeAddr(&size), ARENA) << "nothing free";
  EXPECT_EQ(size, SMALL);
}

TEST_F(GameResource, AnArenaOutsideMainMemoryHoldsNoBlocks) {
  zt::StderrCapture cap;
  // This arena would end at 0x2100000, past main memory.
  GameResourceInit(0x1F00000, 0x200000);
  EXPECT_NE(cap.take().find("does not fit main memory"), std::string::npos);
  EXPECT_EQ(GameResBlockAlloc(1, 64), 0);
  EXPECT_EQ(GameResourceWorkAlloc(64), 0u);
  // TearDown still checks the table, so a valid arena is set up again.
  GameResourceInit(ARENA, SMALL);
}

TEST_F(GameResource, AReadsEndIsHandedToItsBlocksCallback) {
  struct Call {
    s32 index;
    u32 address;
    s32 state, value;
  };
  // Static so that the callback, a lambda without captures, can reach it; it outlives the test
  // body and so is cleared first.
  static std::vector<Call> calls;
  calls.clear();
  lay({128, 256});
  gameResBlockTable[2].callback = [](s32 i, u32 a, s32 s, s32 v) { calls.push_back({i, a, s, v}); };
  gameResBlockTable[2].callbackValue = 77;
  // Event 1 stores the size for the block and event 2 calls nothing; only event 4, the end of the
  // read, runs the callback with the stored size.
  gameResReadEvent(1, 2048, 2);
  gameResReadEvent(2, 100, 2);
  EXPECT_TRUE(calls.empty());
  gameResReadEvent(4, 0, 2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].index, 2);
  EXPECT_EQ(calls[0].address, ARENA + 128);
  EXPECT_EQ(calls[0].state, 2048) << "the size event 1 gave";
  EXPECT_EQ(calls[0].value, 77);
  gameResReadEvent(4, 0, 1);  // no callback there
  zt::StderrCapture cap;
  // Index 500 lies past the table's 128 records and must reach no callback.
  gameResReadEvent(4, 0, 500);
  EXPECT_EQ(calls.size(), 1u);
  gameResSetReadValue(5);
  EXPECT_EQ(game_res_read_value(), 5);
  // The read value is not part of the block table, so it is put back by hand.
  gameResSetReadValue(0);
}

}  // namespace
