// The heaps by id: the actor heap over its own buffer, the owner named by
// the block header on free, the allocation and merge rules on a fresh
// 2,048-byte arena, the dumps' texts, and the misuses reported without
// touching either list.
#include "game2/field/rg_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// Exercises the heaps by id through their public calls and by reading the raw block headers that
// sit 64 bytes below each returned pointer. Two fixtures reset all heap state before a test: one
// then gives the matrix heap a large static buffer, the other keeps heap 0 on its own 2,048-byte
// arena, small enough to work out block sizes by hand. Tests allocate, free or damage a header,
// then compare captured output and the heap's two lists with what they expect. A list walker
// gathers the free and allocated rings and fails the test if their blocks leave a gap or overlap.
// The last two tests use no fixture and cover which buffers a heap accepts.
std::string zt_ptr(const void *p) {
  char t[32];
  snprintf(t, sizeof t, "%p", p);
  return t;
}

// The buffer is static, so its bytes outlive a test; the reset and the new InitRgHeap in SetUp are
// what give each test an empty heap over it.
struct ById : testing::Test {
  alignas(16) static inline u8 matrixBuf[0x38000];
  void SetUp() override {
    rg_heap_reset_for_tests();
    InitRgHeap(InstanceOfRgHeapById(RG_HEAP_ID_MATRIX), matrixBuf, sizeof matrixBuf);
  }
};

TEST_F(ById, TheMatrixHeapTakesAndReturnsMatrixSets) {
  RgHeapInstance *h = InstanceOfRgHeapById(RG_HEAP_ID_MATRIX);
  EXPECT_EQ(h->mapStride, 256);
  void *sets[3];
  for (auto &s : sets) {
    s = RgHeapAllocById(RG_HEAP_ID_MATRIX, 64 * 60, "zorv_actor.cpp", 100);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(RgHeapIsInSelf(h, s), 1);
    EXPECT_EQ(RgHeapIsInvalidMemory(h, s), 0);
    EXPECT_EQ((uintptr_t)s & 15, 0u);
    // The header starts 64 bytes below the payload and holds the heap's id at byte 16. RgHeapFree
    // is given no heap, so this byte is how it finds the owner.
    EXPECT_EQ(((u8 *)s)[-64 + 16], RG_HEAP_ID_MATRIX) << "the id in the header";
  }
  zt::StdoutCapture out;
  for (auto &s : sets) RgHeapFree(s, "zorv_actor.cpp", 200);
  EXPECT_EQ(out.take(), "") << "no report for good frees";
  EXPECT_EQ(h->core.allocList, nullptr);
  ASSERT_NE(h->core.freeList, nullptr);
  // The free list's top is the very start of the buffer, so the three blocks have merged back with
  // the space behind them.
  EXPECT_EQ((u8 *)h->core.freeList, matrixBuf) << "one free block again";
  EXPECT_EQ(RgHeapIsInvalidMemory(h, sets[0]), 1);
}

TEST_F(ById, IdsHaveTheirOwnArenasAndOutOfRangeIsRefused) {
  RgHeapInstance *a = InstanceOfRgHeapById(0), *b = InstanceOfRgHeapById(3);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->core.size, 2048u);
  void *p = RgHeapAllocById(3, 100, "x.cpp", 1);
  EXPECT_EQ(RgHeapIsInSelf(b, p), 1);
  EXPECT_EQ(RgHeapIsInSelf(a, p), 0);
  // Only the pointer is passed; the check on heap 3's list below shows that the header's id led
  // the free there.
  RgHeapFree(p, "x.cpp", 2);
  EXPECT_EQ(b->core.allocList, nullptr) << "freed in the heap that holds it";
  zt::StdoutCapture out;
  EXPECT_EQ(InstanceOfRgHeapById(6), nullptr);
  EXPECT_EQ(InstanceOfRgHeapById(-1), nullptr);
  EXPECT_EQ(RgHeapAllocById(6, 16, "x.cpp", 3), nullptr);
  EXPECT_NE(out.take().find("ASSERTION <../test.euc"), std::string::npos);
}

TEST_F(ById, FaultsAreReportedAndChangeNothing) {
  RgHeapInstance *h = InstanceOfRgHeapById(RG_HEAP_ID_MATRIX);
  void *a = RgHeapAllocById(RG_HEAP_ID_MATRIX, 64, "owner.cpp", 7);
  void *keep = RgHeapAllocById(RG_HEAP_ID_MATRIX, 64, "owner.cpp", 8);
  // This first free is a good one. The list tops are saved after it, so the faulty frees below are
  // measured against a heap in which a is already free.
  RgHeapFree(a, "caller.cpp", 9);
  RgHeapBlock *freeTop = h->core.freeList, *allocTop = h->core.allocList;
  zt::StdoutCapture out;
  RgHeapFree(a, "caller.cpp", 10);
  EXPECT_EQ(h->core.freeList, freeTop);
  EXPECT_EQ(h->core.allocList, allocTop);
  // A block outside the program's memory: reported, its "header" never read
  // (the sanitized build says so).
  auto *outside = new u8[8];
  RgHeapFree(outside, "caller.cpp", 11);
  delete[] outside;
  RgHeapFree(nullptr, "caller.cpp", 12);
  const std::string o = out.take();
  // The report joins the place of the second free with the allocation place still held in the
  // freed block's header. The next report's first words are part of the searched text, which
  // proves that no newline comes between them.
  EXPECT_NE(o.find(" is already free at caller.cpp,10\n(MAYBE allocated at owner.cpp,7 !?)heap block"),
            std::string::npos)
      << "no newline after the report: " << o;
  EXPECT_NE(o.find("heap block is destroyed or not in heap " + zt_ptr(outside) + " free at caller.cpp,11"),
            std::string::npos)
      << o;
  EXPECT_NE(o.find("free NIL address at caller.cpp,12"), std::string::npos) << o;
  EXPECT_EQ(RgHeapIsInvalidMemory(h, keep), 0);
}

// ---- The rules on a fresh 2,048-byte arena (heap 0's own).

u8 *head_of(void *p) { return (u8 *)p - RG_HEAP_HEAD_SIZE; }
// The stored size counts the header too: a request for 100 bytes reads back as 176.
u32 size_of(void *p) {
  u32 v;
  memcpy(&v, head_of(p) + RG_HEAP_AT_SIZE, 4);
  return v;
}

// A block as the walk sees it: at is the header's address, not the payload's, and size includes
// the header.
struct Block {
  const u8 *at;
  u32 size;
};

// Walks both lists, checking every link both ways, the free list's address
// order from its top and that the blocks tile the buffer; the free blocks.
std::vector<Block> walk(const RgHeapInstance *h) {
  std::vector<Block> all, free;
  auto list = [&](const RgHeapBlock *top, bool isFree) {
    if (!top) return;
    const u8 *b = (const u8 *)top;
    // The smallest block is 80 bytes, so a 2,048-byte arena holds at most 25. The limit of 64 is
    // never reached by a sound ring and stops a broken one from looping forever.
    for (int n = 0; n < 64; ++n) {
      const u8 *next, *pre;
      memcpy(&next, b + RG_HEAP_AT_NEXT, sizeof next);
      // In a ring of one block, next is the block itself, so this check holds there too.
      memcpy(&pre, next + RG_HEAP_AT_PRE, sizeof pre);
      EXPECT_EQ(pre, b) << "the next block links back";
      u32 size;
      memcpy(&size, b + RG_HEAP_AT_SIZE, 4);
      u16 mark;
      memcpy(&mark, b + RG_HEAP_AT_MARK, 2);
      EXPECT_EQ(mark, isFree ? 0 : 1);
      // A block must be larger than its 64-byte header, so the smallest legal size is 80.
      EXPECT_TRUE(size > 64 && size % 16 == 0) << size;
      all.push_back({b, size});
      if (isFree) {
        if (!free.empty()) {
          EXPECT_GT(b, free.back().at) << "free blocks in address order";
        }
        free.push_back({b, size});
      }
      b = next;
      if (b == (const u8 *)top) return;
    }
    ADD_FAILURE() << "a list does not come back to its top";
  };
  list(h->core.freeList, true);
  list(h->core.allocList, false);
  // Neither list alone covers the arena, so the blocks of both are put in address order before the
  // tiling check.
  std::sort(all.begin(), all.end(), [](const Block &a, const Block &b) { return a.at < b.at; });
  const u8 *at = h->core.top;
  for (const Block &b : all) {
    // Each block must start where the one before it ended; a gap, an overlap or a block on both
    // lists fails here.
    EXPECT_EQ(b.at, at) << "the blocks tile the buffer";
    at = b.at + b.size;
  }
  EXPECT_EQ(at, h->core.top + h->core.size);
  return free;
}

// Tests also call SetUp themselves to get an empty arena between cases, which refreshes h and
// start as well.
struct Fresh : testing::Test {
  RgHeapInstance *h = nullptr;
  u8 *start = nullptr;
  void SetUp() override {
    rg_heap_reset_for_tests();
    h = InstanceOfRgHeapById(0);
    start = h->core.top;
  }
  void *take(s32 size, int line = 1) { return RgHeapAllocById(0, size, "t.cpp", line); }
};

TEST_F(Fresh, AllocationRules) {
  struct Case {
    const char *what;
    std::function<void(Fresh &)> run;
  };
  const Case cases[] = {
      {"100 bytes take 176 at the start, 1,872 stay free",
       [](Fresh &f) {
         void *p = f.take(100);
         EXPECT_EQ((u8 *)p, f.start + 64);
         // 100 rounds up to 112, and 64 for the header makes 176; 2,048 - 176 leaves 1,872.
         EXPECT_EQ(size_of(p), 176u);
         const auto free = walk(f.h);
         ASSERT_EQ(free.size(), 1u);
         EXPECT_EQ(free[0].at, f.start + 176);
         EXPECT_EQ(free[0].size, 1872u);
       }},
      {"1,984 bytes take all; the next asks in vain; the free gives all back",
       [](Fresh &f) {
         void *p = f.take(1984);
         // 1,984 + 64 is exactly 2,048, so nothing is left to split off and the free list becomes
         // empty.
         EXPECT_EQ(size_of(p), 2048u);
         EXPECT_EQ(f.h->core.freeList, nullptr);
         zt::StdoutCapture out;
         EXPECT_EQ(f.take(16, 2), nullptr);
         EXPECT_EQ(out.take(), "there is no heap for allocation at t.cpp,2");
         RgHeapFree(p, "t.cpp", 3);
         const auto free = walk(f.h);
         ASSERT_EQ(free.size(), 1u);
         EXPECT_EQ(free[0].size, 2048u);
       }},
      {"a spare of 64 is taken whole, one of 80 is split off",
       [](Fresh &f) {
         void *whole = f.take(1920);
         // 1,920 + 64 = 1,984 leaves 64 bytes, room for a header but no payload, so the block
         // keeps them.
         EXPECT_EQ(size_of(whole), 2048u) << "the payload gains the 64 spare bytes";
         RgHeapFree(whole, "t.cpp", 2);
         void *split = f.take(1904);
         // 1,904 + 64 = 1,968 leaves 80 bytes, a header and 16 bytes of payload, the least that
         // can stand as a free block.
         EXPECT_EQ(size_of(split), 1968u);
         const auto free = walk(f.h);
         ASSERT_EQ(free.size(), 1u);
         EXPECT_EQ(free[0].size, 80u);
       }},
      {"the lower of two equal fits wins over a larger one",
       [](Fresh &f) {
         // The 16-byte guards stay allocated so that a and c cannot merge with each other or with
         // the tail. That leaves two free blocks of 256 bytes and a tail of 1,376.
         void *a = f.take(192), *g1 = f.take(16), *c = f.take(192), *g2 = f.take(16);
         // The higher block is freed first, so a list kept in order of freeing would not pass for
         // one kept in address order.
         RgHeapFree(c, "t.cpp", 2);
         RgHeapFree(a, "t.cpp", 3);
         EXPECT_EQ(f.take(192), a);
         EXPECT_EQ(f.take(192), c);
         (void)g1, (void)g2;
         walk(f.h);
       }},
      {"too big: the dump and the message, nothing changes",
       [](Fresh &f) {
         void *p = f.take(100);
         zt::StdoutCapture out;
         EXPECT_EQ(f.take(4000, 7), nullptr);
         const std::string o = out.take();
         EXPECT_NE(o.find("(comment no heap 0\n)"), std::string::npos) << o;
         EXPECT_TRUE(o.ends_with("too big size (4000) of allocation\nat t.cpp,7\nfrom data heap")) << o;
         EXPECT_EQ(walk(f.h).size(), 1u);
         EXPECT_EQ(RgHeapIsInvalidMemory(f.h, p), 0);
       }},
      {"a zero size is reported and still gets a live block; a negative one none",
       [](Fresh &f) {
         zt::StdoutCapture out;
         void *z = f.take(0, 5);
         void *n = f.take(-4, 6);
         // Both reports are compared as one text because neither ends with a newline.
         EXPECT_EQ(out.take(), "size <= 0 error allocated at t.cpp,5size <= 0 error allocated at t.cpp,6");
         ASSERT_NE(z, nullptr);
         EXPECT_EQ(n, nullptr);
         // Size 0 gets the smallest block, a 64-byte header and 16 bytes of payload.
         EXPECT_EQ(size_of(z), 80u);
         EXPECT_EQ(RgHeapIsInvalidMemory(f.h, z), 0);
         RgHeapFree(z, "t.cpp", 7);
         EXPECT_EQ(walk(f.h)[0].size, 2048u);
       }},
      {"a 31-character name is kept as 30, ended at 47",
       [](Fresh &) {
         void *p = RgHeapAllocById(0, 16, "abcdefghijklmnopqrstuvwxyz01234", 9);
         const u8 *head = head_of(p);
         EXPECT_EQ((s8)head[RG_HEAP_AT_ID], 0);
         EXPECT_EQ(std::string((const char *)head + RG_HEAP_AT_NAME), "abcdefghijklmnopqrstuvwxyz0123");
         EXPECT_EQ(head[47], 0);
         u16 line;
         memcpy(&line, head + RG_HEAP_AT_LINE, 2);
         EXPECT_EQ(line, 9);
         void *q = RgHeapAllocById(0, 16, nullptr, 9);
         EXPECT_EQ(head_of(q)[RG_HEAP_AT_NAME], 0);
         memcpy(&line, head_of(q) + RG_HEAP_AT_LINE, 2);
         EXPECT_EQ(line, 0) << "no name, no line";
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own empty arena, since several leave blocks allocated. A failed ASSERT
    // inside a case returns from that lambda only, so the later cases still run.
    SetUp();
    c.run(*this);
  }
}

TEST_F(Fresh, ThreeTouchingFreesMergeInAnyOrder) {
  int order[3] = {0, 1, 2};
  // Runs all six orders of freeing, so a block gets merged with a free neighbour below it, above
  // it and on both sides.
  do {
    SetUp();
    void *b[3] = {take(100), take(100), take(100)};
    // Without this block the three would also merge with the tail, and their joint size of 528
    // could not be seen on its own.
    void *guard = take(16);
    for (int i : order) RgHeapFree(b[i], "t.cpp", 2);
    const auto free = walk(h);
    ASSERT_EQ(free.size(), 2u) << order[0] << order[1] << order[2];
    EXPECT_EQ(free[0].at, start);
    EXPECT_EQ(free[0].size, 3 * 176u) << "one block over all three";
    // The guard's block is 80 bytes, so the tail starts at 528 + 80 = 608.
    EXPECT_EQ(free[1].at, head_of(guard) + 80);
  } while (std::next_permutation(order, order + 3));
}

TEST_F(Fresh, MisusesAreReportedAndLeaveBothListsWhole) {
  void *a = take(100, 1), *b = take(100, 2);
  struct Case {
    const char *what;
    std::function<void()> spoil, mend;
    std::string said;
  };
  u8 *head = head_of(a);
  const std::string pa = zt_ptr(a);
  // Flipping the same bits twice restores them, so the marker's mend repeats its spoil. The second
  // case has both a broken marker and a free mark and expects "not allocated", so the mark decides
  // the report there.
  const Case cases[] = {
      {"a broken marker", [&] { head[RG_HEAP_AT_MAGIC + 3] ^= 0xFF; }, [&] { head[RG_HEAP_AT_MAGIC + 3] ^= 0xFF; },
       "heap block is destroyed or not in heap " + pa + " free at c.cpp,9"},
      {"a broken marker on a free mark", [&] { head[RG_HEAP_AT_MAGIC] ^= 1, head[RG_HEAP_AT_MARK] = 0; },
       [&] { head[RG_HEAP_AT_MAGIC] ^= 1, head[RG_HEAP_AT_MARK] = 1; }, "not allocated " + pa + " free at c.cpp,9"},
      {"an id outside 0-5", [&] { head[RG_HEAP_AT_ID] = 6; }, [&] { head[RG_HEAP_AT_ID] = 0; },
       "heap block is destroyed or not in heap " + pa + " free at c.cpp,9"},
      {"a negative id", [&] { head[RG_HEAP_AT_ID] = 0xFF; }, [&] { head[RG_HEAP_AT_ID] = 0; },
       "heap block is destroyed or not in heap " + pa + " free at c.cpp,9"},
      {"the id of another heap", [&] { head[RG_HEAP_AT_ID] = 3; }, [&] { head[RG_HEAP_AT_ID] = 0; },
       "c.cpp is not in " + zt_ptr(&heapInstances[3]) + " HEAP memory area\nfree at c.cpp 9"},
  };
  InstanceOfRgHeapById(3);
  const std::vector<Block> before = walk(h);
  RgHeapBlock *freeTop = h->core.freeList, *allocTop = h->core.allocList;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    zt::StdoutCapture out;
    RgHeapFree(a, "c.cpp", 9);
    EXPECT_EQ(out.take(), c.said);
    // The header is mended before the walk, which reads the mark itself and would fail on a
    // spoiled one.
    c.mend();
    EXPECT_EQ(h->core.freeList, freeTop);
    EXPECT_EQ(h->core.allocList, allocTop);
    const std::vector<Block> now = walk(h);
    ASSERT_EQ(now.size(), before.size());
    EXPECT_EQ(now[0].at, before[0].at);
    EXPECT_EQ(now[0].size, before[0].size);
  }
  EXPECT_EQ(RgHeapIsInvalidMemory(h, nullptr), 1);
  EXPECT_EQ(RgHeapIsInvalidMemory(h, a), 0);
  head[RG_HEAP_AT_MAGIC] ^= 1;
  EXPECT_EQ(RgHeapIsInvalidMemory(h, a), 1) << "a broken marker";
  head[RG_HEAP_AT_MAGIC] ^= 1;
  EXPECT_EQ(RgHeapIsInvalidMemory(InstanceOfRgHeapById(3), a), 1) << "a live block of another heap";
  RgHeapFree(a, "c.cpp", 10);
  RgHeapFree(b, "c.cpp", 11);
  EXPECT_EQ(walk(h)[0].size, 2048u) << "the mended blocks still free as they should";
}

TEST_F(Fresh, DumpsPrintTheHeapsTexts) {
  void *p = take(100, 4);
  auto hex = [](const void *q) { return zt_ptr(q); };
  zt::StdoutCapture out;
  RgHeapDumpById(6);
  RgHeapDumpById(-1);
  EXPECT_EQ(out.take(), "") << "no heap 6";
  zt::StdoutCapture dump;
  RgHeapDumpById(0);
  const std::string d = dump.take();
  // The free line shows the whole block in hex and decimal, 0x750 = 1,872. The allocated line's
  // hex is the payload instead: 0x70 = 112, which is 176 less the header.
  EXPECT_TRUE(zt::in_order(
      d, {"\n\n---------------------------------\n", "HEAD DUMP " + hex(h) + " from ../test.euc ",
          "***** FREE MAP top " + hex(start + 176) + " (comment heapId 0)\n",
          hex(start + 176) + " : size = 750(1872) next:" + hex(start + 176) + "\n",
          "***** ALLOC MAP top " + hex(start) + " (comment heapId 0)\n",
          hex(start) + " : size = 70(176) next:" + hex(start) + " allocated at t.cpp,4\n"}))
      << d;
  zt::StdoutCapture one;
  RgHeapDumpBlock(h, p);
  // The array is 80 bytes and the pointer passed lies 64 in, so the place where a header would be
  // is still inside it.
  u8 elsewhere[80] = {};
  RgHeapDumpBlock(h, elsewhere + 64);
  // p is the only allocated block, so its pre and next both name its own header.
  EXPECT_EQ(one.take(), "------------ dump " + hex(p) + "\npre " + hex(start) + " next " + hex(start) +
                            "\nsize 176 mark 1\nmodule 't.cpp' line 4\n------------ dump " + hex(elsewhere + 64) +
                            "\n  this block is not in heap " + hex(h) + "\n");
  RgHeapFree(p, "t.cpp", 5);
  zt::StdoutCapture empty;
  RgHeapDump_sub(h, "c", "f.cpp", 3);
  const std::string e = empty.take();
  EXPECT_TRUE(e.ends_with("***** ALLOC MAP top " + hex(nullptr) + " (comment c)\n")) << "an empty list: its heading alone";
}

TEST(RgHeapRange, OnlyMemoryTheProgramHoldsIsTaken) {
  ASSERT_TRUE(zt::console_windows());
  rg_heap_reset_for_tests();
  RgHeapInstance *sys = InstanceOfRgHeapById(RG_HEAP_ID_SYSTEM);
  // The first arena's address is the witness: a refused InitRgHeap must leave top as it was.
  u8 *const arena = sys->core.top;
  zt::StderrCapture log;
  // 0x1000000 + 0x1200000 = 0x2200000, beyond main memory's end at 0x2000000.
  InitRgHeap(sys, (void *)(uintptr_t)0x1000000, 0x1200000);
  EXPECT_NE(log.take().find("lies outside the program's memory"), std::string::npos);
  EXPECT_EQ(sys->core.top, arena) << "past main memory's end: refused";
  std::vector<u8> host(4096 + 16);
  // Moves up to the next multiple of 16: a remainder of 8 adds 8, and the outer % 16 turns 16 into
  // 0 for an address already aligned. The 16 extra bytes cover the shift, so alignment cannot be
  // the cause of the refusal.
  InitRgHeap(sys, host.data() + (16 - ((uintptr_t)host.data() & 15)) % 16, 4096);
  EXPECT_EQ(sys->core.top, arena) << "memory of the host's own heap: refused";
  InitRgHeap(sys, (void *)(uintptr_t)0x1F00000, 0x100010);
  EXPECT_EQ(sys->core.top, arena) << "16 bytes past main memory's end: refused";
  InitRgHeap(sys, (void *)(uintptr_t)0x1F00000, 0x100000);
  EXPECT_EQ(sys->core.top, (u8 *)(uintptr_t)0x1F00000) << "up to main memory's end: taken";
  EXPECT_EQ(sys->core.size, 0x100000u);
  EXPECT_EQ(RgHeapAllocById(RG_HEAP_ID_SYSTEM, 0x80000, "olib.cpp", 1), (void *)(uintptr_t)(0x1F00000 + 64));
  // Leaves no heap pointing into console memory for the tests that follow.
  rg_heap_reset_for_tests();
}

TEST(RgHeapDeathTest, AMisfitBufferStopsTheProgram) {
  // The buffer is aligned and longer than the 100 bytes passed, so only that size, not a multiple
  // of 16, is out of order.
  alignas(16) static u8 area[112];
  rg_heap_reset_for_tests();
  // EXPECT_EXIT runs the call in a child process, so the exit with code 3 does not end the test
  // run; the text is matched against the child's stderr.
  EXPECT_EXIT(InitRgHeap(InstanceOfRgHeapById(1), area, 100), testing::ExitedWithCode(3), "heap: heap fault init-2");
}

}  // namespace
