// The battle heap: first fit, cuts, merges, the probe and a random run that
// keeps the headers covering the area.
#include "game2/battle/heap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Runs the heap over a vector as large as the real area and judges it by return values and by the
// headers it writes there. A header lies 64 bytes before its payload, so ov01HeapBlockOf and
// ov01HeapNextBlock can check size, flags and neighbours after each call. The heap's area is
// global state: SetUp binds it afresh and TearDown unbinds it before the vector is freed. blocks()
// first has ov01_heap_check accept the headers, then gives their count.
struct Heap : testing::Test {
  std::vector<u8> area = std::vector<u8>(OV01_HEAP_BYTES);
  void SetUp() override { ov01_heap_init_for_tests(area.data(), OV01_HEAP_BYTES); }
  void TearDown() override { ov01_heap_init_for_tests(nullptr, 0); }
  u32 blocks() {
    u32 n = 0;
    EXPECT_TRUE(ov01_heap_check(&n));
    return n;
  }
};

TEST_F(Heap, StartsAsOneFreeBlockOfTheAreaLessAHeader) {
  Ov01HeapBlock *b = ov01HeapBlockOf(area.data() + OV01_HEAP_HEADER);
  EXPECT_EQ(b->flags, 0u);
  EXPECT_EQ(b->size, OV01_HEAP_BYTES - OV01_HEAP_HEADER);
  EXPECT_EQ(ov01HeapNextBlock(b), nullptr);
  EXPECT_EQ(blocks(), 1u);
}

TEST_F(Heap, RoundsRequestsToSixtyFourBytesAndMarksThemUsedAndKept) {
  static const struct {
    u32 ask, payload;
  } kCases[] = {{0, 0}, {1, 64}, {64, 64}, {65, 128}, {2048, 2048}};
  for (const auto &c : kCases) {
    // Each case needs an empty heap again, or the next request would not land at the start of the
    // area.
    SetUp();
    u8 *p = (u8 *)ov01HeapAlloc(c.ask);
    ASSERT_NE(p, nullptr) << c.ask;
    EXPECT_EQ(p, area.data() + OV01_HEAP_HEADER) << "first fit";
    EXPECT_EQ(ov01HeapBlockOf(p)->size, c.payload) << c.ask;
    EXPECT_EQ(ov01HeapBlockOf(p)->flags, OV01_HEAP_USED | OV01_HEAP_KEPT);
    Ov01HeapBlock *rest = ov01HeapNextBlock(ov01HeapBlockOf(p));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ((u8 *)rest, p + c.payload);
    // Two headers are gone by now, one for the cut block and one for the free rest.
    EXPECT_EQ(rest->size, OV01_HEAP_BYTES - 2 * OV01_HEAP_HEADER - c.payload);
    EXPECT_EQ(rest->flags, 0u);
  }
}

TEST_F(Heap, FreeingTheMiddleThenTheFirstLeavesOneBlockCoveringBoth) {
  // The payloads round up to 1,024, 3,008 and 512 bytes.
  void *a = ov01HeapAlloc(1000), *b = ov01HeapAlloc(3000), *c = ov01HeapAlloc(500);
  ASSERT_TRUE(a && b && c);
  ov01HeapFree(b);
  EXPECT_EQ(blocks(), 4u) << "a, free b, c, the rest";
  // The free block after a is joined to it, and the header between them becomes payload: 1,024 +
  // 64 + 3,008 = 4,096.
  ov01HeapFree(a);
  EXPECT_EQ(blocks(), 3u);
  Ov01HeapBlock *first = ov01HeapBlockOf(a);
  EXPECT_EQ(first->flags & OV01_HEAP_USED, 0u);
  EXPECT_EQ(first->size, 1024u + 3008u + OV01_HEAP_HEADER);
  EXPECT_EQ(ov01HeapNextBlock(first), ov01HeapBlockOf(c));
  // This free has a free block on both sides, so three blocks become one.
  ov01HeapFree(c);
  EXPECT_EQ(blocks(), 1u) << "every free run merges";
  EXPECT_EQ(first->size, OV01_HEAP_BYTES - OV01_HEAP_HEADER);
}

TEST_F(Heap, ARemainderOfExactlyAHeaderStaysInTheBlock) {
  void *a = ov01HeapAlloc(1024), *b = ov01HeapAlloc(2048);
  ASSERT_TRUE(a && b && ov01HeapAlloc(64));
  // The hole cannot grow, because b after it is still in use.
  ov01HeapFree(a);
  // 1,024 bytes free: 960 leaves 64, too little for a block of its own.
  u8 *p = (u8 *)ov01HeapAlloc(960);
  ASSERT_EQ(p, a);
  EXPECT_EQ(ov01HeapBlockOf(p)->size, 1024u);
  EXPECT_EQ(ov01HeapNextBlock(ov01HeapBlockOf(p)), ov01HeapBlockOf(b));
  ov01HeapFree(p);
  // 896 leaves 128: cut, a free block of 64 after it.
  p = (u8 *)ov01HeapAlloc(896);
  ASSERT_EQ(p, a);
  EXPECT_EQ(ov01HeapBlockOf(p)->size, 896u);
  Ov01HeapBlock *cut = ov01HeapNextBlock(ov01HeapBlockOf(p));
  ASSERT_NE(cut, nullptr);
  // 1,024 - 896 leaves 128, of which the new header takes 64.
  EXPECT_EQ(cut->size, 64u);
  EXPECT_EQ(cut->flags, 0u);
  EXPECT_EQ(ov01HeapNextBlock(cut), ov01HeapBlockOf(b));
}

TEST_F(Heap, AfterASuccessfulProbeTheProbedBytesAreStillThere) {
  ASSERT_EQ(ov01HeapProbeLargeAlloc(), 1);
  // This can succeed only if the probe gave back what it took.
  EXPECT_NE(ov01HeapAlloc(OV01_HEAP_PROBE_BYTES), nullptr);
  // A heap without that much room says so.
  ov01_heap_init_for_tests(area.data(), OV01_HEAP_PROBE_BYTES);
  EXPECT_EQ(ov01HeapProbeLargeAlloc(), 0);
  EXPECT_EQ(ov01HeapAlloc(OV01_HEAP_PROBE_BYTES), nullptr);
}

TEST_F(Heap, ASecondFreeAndAFreeOutsideTheAreaChangeNothing) {
  void *a = ov01HeapAlloc(100), *b = ov01HeapAlloc(100);
  ASSERT_TRUE(a && b);
  ov01HeapFree(a);
  // The first 4,096 bytes hold all three headers: each request takes 64 + 128 bytes, so the rest
  // starts at 384.
  const std::vector<u8> before(area.begin(), area.begin() + 4096);
  ov01HeapFree(a);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), area.begin()));
  std::vector<u8> outside(256);
  // 128 bytes in, so that a header read before the pointer would still lie inside this vector.
  ov01HeapFree(outside.data() + 128);
  ov01HeapFree(area.data());  // its header would lie before the area
  ov01HeapFree(nullptr);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), area.begin()));
  EXPECT_EQ(ov01HeapBlockOf(b)->flags, OV01_HEAP_USED | OV01_HEAP_KEPT);
}

TEST_F(Heap, FindFreeSkipsBlocksWithTheMaskedFlags) {
  void *a = ov01HeapAlloc(4096);
  ASSERT_TRUE(a && ov01HeapAlloc(64));
  ov01HeapBlockOf(a)->flags = OV01_HEAP_KEPT;  // free but kept
  EXPECT_EQ(ov01HeapFindFree(OV01_HEAP_USED, 4096), ov01HeapBlockOf(a));
  Ov01HeapBlock *f = ov01HeapFindFree(OV01_HEAP_USED | OV01_HEAP_KEPT, 4096);
  ASSERT_NE(f, nullptr);
  EXPECT_GT((u8 *)f, (u8 *)a) << "the kept block is passed over";
  // The kept block passes this mask but holds 4,096 bytes, 64 too few.
  EXPECT_EQ(ov01HeapFindFree(OV01_HEAP_USED, 4160), f) << "too small";
}

TEST_F(Heap, WithoutAnAreaEveryAllocationFails) {
  ov01_heap_init_for_tests(nullptr, 0);
  EXPECT_EQ(ov01HeapAlloc(0), nullptr);
  EXPECT_EQ(ov01HeapProbeLargeAlloc(), 0);
  ov01HeapFree(area.data() + 64);
  EXPECT_TRUE(ov01_heap_check(nullptr));
}

TEST_F(Heap, ARandomRunKeepsTheHeadersCoveringTheArea) {
  // The fixed seed makes each run repeat the same requests and frees.
  std::mt19937 gen(2011);
  std::vector<u8 *> held;
  for (int i = 0; i < 3000; ++i) {
    if (held.empty() || gen() % 3 != 0) {
      u8 *p = (u8 *)ov01HeapAlloc(gen() % 200000);
      if (p) {
        // Two payloads are apart when one ends no later than the other's header starts, 64 bytes
        // before its payload.
        for (u8 *q : held)
          ASSERT_TRUE(p + ov01HeapBlockOf(p)->size <= q - 64 || q + ov01HeapBlockOf(q)->size <= p - 64);
        held.push_back(p);
      }
    } else {
      const size_t k = gen() % held.size();
      ov01HeapFree(held[k]);
      held.erase(held.begin() + (long)k);
    }
    u32 n = 0;
    ASSERT_TRUE(ov01_heap_check(&n)) << i;
    // Each held pointer has a block of its own; free blocks only add to the count.
    ASSERT_GE(n, held.size());
  }
  for (u8 *p : held) ov01HeapFree(p);
  EXPECT_EQ(blocks(), 1u);
}

}  // namespace
