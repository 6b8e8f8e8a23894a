/*
 * Checks the block heap by allocating and freeing in small buffers, then reading block headers and
 * the free list straight from memory. HeapRig lays a new heap over its own area and clears the
 * report log first, so message and count checks see only what the current case caused. Caller
 * errors are read back from that log; a bad heap size ends the process instead and therefore runs
 * as a death test. One case leaves the rig and uses the two shared instances, laid out afresh.
 */
#include "game1/robot/rg_heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/robot/rg_error.h"

namespace {

// A heap over a buffer of its own, with the reports counted from zero.
struct HeapRig {
  alignas(16) u8 area[4096];
  RgHeap heap{};
  explicit HeapRig(u32 size = 1024) {
    rg_report_reset_for_tests();
    InitRgHeap(&heap, area, size);
  }
  void *alloc(s32 n) { return RgHeapAlloc(&heap, n, "test.c", 7); }
  void free(void *p) { RgHeapFree(&heap, p, "test.c", 9); }
  // Block size of a caller pointer (header included).
  static u32 block_size(void *p) {
    u32 s;
    // The header ends where the caller's pointer begins, and the size sits 8 bytes into the
    // header.
    memcpy(&s, (u8 *)p - HEAD_SIZE + 8, 4);
    return s;
  }
  // (offset from the area, size) of each free block from the head.
  std::vector<std::pair<u32, u32>> free_map() {
    std::vector<std::pair<u32, u32>> out;
    auto *head = (u8 *)heap.freeList;
    if (!head) return out;
    u8 *b = head;
    // The free list is circular, so the walk ends on returning to the head. The cap of 100 entries
    // keeps a broken list from looping forever.
    do {
      u32 s;
      memcpy(&s, b + 8, 4);
      out.emplace_back((u32)(b - area), s);
      memcpy(&b, b + 4, sizeof b);
    } while (b != head && out.size() < 100);
    return out;
  }
};

TEST(RgHeap, BlockSizesRoundUpPlusHeader) {
  // Requests round up to 16 bytes and gain a 64-byte header: 17 becomes 32 + 64 = 96.
  static const struct {
    s32 request;
    u32 block;
  } cases[] = {{1, 80}, {16, 80}, {17, 96}, {64, 128}};
  for (const auto &c : cases) {
    HeapRig r;
    void *p = r.alloc(c.request);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(HeapRig::block_size(p), c.block) << c.request;
    EXPECT_EQ(((uintptr_t)p) & 0xf, 0u);
    EXPECT_EQ((u8 *)p - r.area, (long)HEAD_SIZE);
    EXPECT_EQ(r.free_map(), (std::vector<std::pair<u32, u32>>{{c.block, 1024 - c.block}}));
  }
}

TEST(RgHeap, SplitsOnlyAboveSixtyFourSpareBytes) {
  {
    HeapRig r(80 + 64);  // exactly 64 too large: handed out whole
    void *p = r.alloc(1);
    // 144 - 80 leaves 64 spare bytes, which is not above the limit, so no free block remains and
    // the next request finds an empty list.
    EXPECT_EQ(HeapRig::block_size(p), 144u);
    EXPECT_EQ(r.heap.freeList, nullptr);
    EXPECT_EQ(r.alloc(1), nullptr);
    EXPECT_STREQ(rg_report_last(), "there is no heap for allocation at test.c,7");
  }
  {
    HeapRig r(80 + 80);  // 80 too large: split
    void *p = r.alloc(1);
    EXPECT_EQ(HeapRig::block_size(p), 80u);
    EXPECT_EQ(r.free_map(), (std::vector<std::pair<u32, u32>>{{80, 80}}));
  }
}

TEST(RgHeap, BestFitSmallestThenLowestAddress) {
  HeapRig r(2048);
  // Free holes of 160, 96, 96 and 224 bytes between kept blocks.
  void *a = r.alloc(96), *k1 = r.alloc(1), *b = r.alloc(32), *k2 = r.alloc(1), *c = r.alloc(32), *k3 = r.alloc(1),
       *d = r.alloc(160), *k4 = r.alloc(1);
  ASSERT_TRUE(a && k1 && b && k2 && c && k3 && d && k4);
  // The kept blocks k1 to k4 separate the holes, so these frees cannot merge them.
  r.free(a);
  r.free(b);
  r.free(c);
  r.free(d);
  EXPECT_EQ(rg_report_count(), 0);
  void *p = r.alloc(20);  // needs 96: the first 96-byte hole
  EXPECT_EQ(p, b);
  void *q = r.alloc(20);
  EXPECT_EQ(q, c);
  // Only 160 - 144 = 16 bytes are spare, too few to split off. The 224-byte hole would fit as well
  // but is larger.
  void *s = r.alloc(80);  // needs 144: the 160-byte hole, whole
  EXPECT_EQ(s, a);
  EXPECT_EQ(HeapRig::block_size(s), 160u);
}

TEST(RgHeap, FreeingEverythingInAnyOrderLeavesOneBlock) {
  // The orders make a freed block meet free space before it, behind it and on both sides. In the
  // third, block 1 closes the gap between 0 and 2.
  static const int orders[][5] = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}, {1, 3, 0, 2, 4}};
  for (const auto &order : orders) {
    HeapRig r;
    void *p[5];
    for (int i = 0; i < 5; ++i) p[i] = r.alloc(16 * (i + 1));
    for (int i : order) r.free(p[i]);
    EXPECT_EQ(r.free_map(), (std::vector<std::pair<u32, u32>>{{0, 1024}}));
    EXPECT_EQ(r.heap.allocList, nullptr);
    EXPECT_EQ(rg_report_count(), 0);
  }
}

TEST(RgHeap, DoubleFreeIsReportedAndChangesNothing) {
  HeapRig r;
  void *a = r.alloc(8), *b = r.alloc(8);
  r.free(a);
  const auto before = r.free_map();
  RgHeapBlock *alloc = r.heap.allocList;
  r.free(a);
  EXPECT_EQ(rg_report_count(), 1);
  const std::string want = "0x" + [&] {
    char t[32];
    snprintf(t, sizeof t, "%p", a);
    return std::string(t).substr(2);
  }() + " is already free at test.c,9\n(MAYBE allocated at test.c,7 !?)";
  EXPECT_EQ(rg_report_last(), want);
  EXPECT_EQ(r.free_map(), before);
  EXPECT_EQ(r.heap.allocList, alloc);
  EXPECT_EQ(RgHeapIsInvalidMemory(&r.heap, a), 1);
  EXPECT_EQ(RgHeapIsInvalidMemory(&r.heap, b), 0);
}

TEST(RgHeap, CallerErrorsAreReportedAndYieldNone) {
  HeapRig r;
  EXPECT_EQ(r.alloc(0), nullptr);
  EXPECT_STREQ(rg_report_last(), "size <= 0 error allocated at test.c,7");
  EXPECT_EQ(r.free_map(), (std::vector<std::pair<u32, u32>>{{0, 1024}}));
  EXPECT_EQ(r.alloc(2000), nullptr);
  // The rig's heap is neither shared instance, so the report calls it unknown.
  EXPECT_STREQ(rg_report_last(), "too big size (2000) of allocation\nat test.c,7\nfrom unknown heap");
  r.free(nullptr);
  EXPECT_STREQ(rg_report_last(), "free NIL address at test.c,9");
  EXPECT_EQ(rg_report_count(), 3);
  EXPECT_EQ(RgHeapIsInvalidMemory(&r.heap, nullptr), 1);
}

TEST(RgHeap, ForeignPointerIsNotRead) {
  HeapRig r;
  // Only 8 bytes: reading a header in front of it would leave the object
  // (the sanitized build says so).
  auto *outside = new u8[8];
  r.free(outside);
  EXPECT_NE(std::string(rg_report_last()).find("HEAP memory area\nfree at test.c 9"), std::string::npos);
  EXPECT_EQ(RgHeapIsInvalidMemory(&r.heap, outside), 1);
  // A pointer whose header would straddle the area's start.
  EXPECT_EQ(RgHeapIsInvalidMemory(&r.heap, r.area + 16), 1);
  delete[] outside;
  EXPECT_EQ(RgHeapIsInSelf(&r.heap, r.area), 1);
  EXPECT_EQ(RgHeapIsInSelf(&r.heap, r.area + 1023), 1);
  // The range is half open and follows the size given at init, 1024, not the 4096 bytes of the
  // array.
  EXPECT_EQ(RgHeapIsInSelf(&r.heap, r.area + 1024), 0);
}

TEST(RgHeap, InstancesStartOverTheirOwnBuffers) {
  rg_heap_reset_for_tests();  // other tests lay them over buffers of their own
  RgHeap *n = InstanceOfRgHeap(), *d = InstanceOfRgHeapData();
  EXPECT_NE(n, d);
  EXPECT_EQ(n, InstanceOfRgHeap());
  rg_report_reset_for_tests();
  void *p = RgHeapAlloc(d, 4000, "x", 1);
  EXPECT_EQ(p, nullptr);
  EXPECT_STREQ(rg_report_last(), "too big size (4000) of allocation\nat x,1\nfrom data heap");
  void *q = RgHeapAlloc(n, 16, nullptr, 5);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(RgHeapIsInSelf(n, q), 1);
  RgHeapFree(n, q, nullptr, 0);
}

TEST(RgHeapDeathTest, UnalignedSizeIsAHeapFault) {
  alignas(16) static u8 area[256];
  static RgHeap heap;
  // 100 is not a multiple of 16. The call runs in a child process, so its exit does not end the
  // test run.
  EXPECT_EXIT(InitRgHeap(&heap, area, 100), testing::ExitedWithCode(3), "robot: heap fault init-2");
}

}  // namespace
