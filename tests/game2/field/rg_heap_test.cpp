// The heaps by id: the actor heap over its own buffer, the owner found by
// range on free, and the faults reported without touching the heap.
#include "game2/field/rg_heap.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"

namespace {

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
    EXPECT_EQ(((u8 *)s)[-64 + 16], RG_HEAP_ID_MATRIX) << "the id in the header";
  }
  zt::StdoutCapture out;
  for (auto &s : sets) RgHeapFree(s, "zorv_actor.cpp", 200);
  EXPECT_EQ(out.take(), "") << "no report for good frees";
  EXPECT_EQ(h->core.allocList, nullptr);
  ASSERT_NE(h->core.freeList, nullptr);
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
  RgHeapFree(p, "x.cpp", 2);
  EXPECT_EQ(b->core.allocList, nullptr) << "freed in the heap that holds it";
  zt::StdoutCapture out;
  EXPECT_EQ(InstanceOfRgHeapById(6), nullptr);
  EXPECT_EQ(InstanceOfRgHeapById(-1), nullptr);
  EXPECT_EQ(RgHeapAllocById(6, 16, "x.cpp", 3), nullptr);
  EXPECT_NE(out.take().find("ASSERTION <rg_heap.cpp"), std::string::npos);
}

TEST_F(ById, FaultsAreReportedAndChangeNothing) {
  RgHeapInstance *h = InstanceOfRgHeapById(RG_HEAP_ID_MATRIX);
  void *a = RgHeapAllocById(RG_HEAP_ID_MATRIX, 64, "owner.cpp", 7);
  void *keep = RgHeapAllocById(RG_HEAP_ID_MATRIX, 64, "owner.cpp", 8);
  RgHeapFree(a, "caller.cpp", 9);
  RgHeapBlock *freeTop = h->core.freeList, *allocTop = h->core.allocList;
  zt::StdoutCapture out;
  RgHeapFree(a, "caller.cpp", 10);
  EXPECT_EQ(h->core.freeList, freeTop);
  EXPECT_EQ(h->core.allocList, allocTop);
  // A block of no heap: reported, its "header" never read (the sanitized
  // build says so).
  auto *outside = new u8[8];
  RgHeapFree(outside, "caller.cpp", 11);
  delete[] outside;
  RgHeapFree(nullptr, "caller.cpp", 12);
  const std::string o = out.take();
  EXPECT_NE(o.find(" is already free at caller.cpp,10\n(MAYBE allocated at owner.cpp,7 !?)\n"), std::string::npos)
      << o;
  EXPECT_NE(o.find("is not in any HEAP memory area\nfree at caller.cpp 11\n"), std::string::npos) << o;
  EXPECT_NE(o.find("free NIL address at caller.cpp,12"), std::string::npos) << o;
  EXPECT_EQ(RgHeapIsInvalidMemory(h, keep), 0);
}

}  // namespace
