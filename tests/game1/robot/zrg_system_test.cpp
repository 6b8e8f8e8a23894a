/*
 * Starts the robot system over console memory, checks what it sets up, then disposes it. The heaps
 * must lie end to end: 0x1000000 plus 0x100000 is 0x1100000, where the data heap begins. A
 * singleton entered before the start has to be gone after it, and one entered later has to be
 * disposed exactly once.
 */
#include "game1/robot/zrg_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game1/engine/studio.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "tests/support/console_memory.h"

namespace {

int g_disposed;
void count_dispose(void *) { ++g_disposed; }

TEST(ZrgSystem, StartLaysTheHeapsOverMainMemoryAndSetsTheLights) {
  ASSERT_TRUE(zt::console_windows());
  int token = 0;
  RgSingletonIDEntry(RG_SID_DEBUG_FLAGS, &token, count_dispose);
  rg_report_reset_for_tests();
  ZrgSystemInit();
  EXPECT_EQ(rg_report_count(), 0);
  EXPECT_EQ(RgSingletonIDGet(RG_SID_DEBUG_FLAGS), nullptr);
  RgHeap *n = InstanceOfRgHeap(), *d = InstanceOfRgHeapData();
  EXPECT_EQ((uintptr_t)n->top, 0x1000000u);
  EXPECT_EQ(n->size, 0x100000u);
  EXPECT_EQ((uintptr_t)d->top, 0x1100000u);
  EXPECT_EQ(d->size, 0xF00000u);
  void *p = RgHeapAlloc(d, 1 << 20, "t", 1);
  EXPECT_EQ(RgHeapIsInSelf(d, p), 1);
  const sLightSet *set = zglStudioGetLight2();
  // The light directions are normalised: components 1, 0.5 and 1 have the length sqrt(2.25) = 1.5.
  const f32 l = std::sqrt(2.25f);
  EXPECT_NEAR(set->light_matrix.m[0][0], 1 / l, 1e-6f);
  EXPECT_NEAR(set->light_matrix.m[2][1], 0.5f / l, 1e-6f);
  EXPECT_EQ(set->light_matrix.m[0][2], 0.0f);
  EXPECT_EQ(set->colour_matrix.m[1][0], 1.0f);
  EXPECT_NEAR(set->colour_matrix.m[1][1], 0.38f, 1e-6f);
  EXPECT_EQ(set->colour_matrix.m[3][3], 1.0f);

  g_disposed = 0;
  RgSingletonIDEntry(RG_SID_DEBUG_FLAGS, &token, count_dispose);
  // Left allocated on purpose: if disposal kept this block, the later request for all but 64 bytes
  // of the heap could not fit.
  void *q = RgHeapAlloc(n, 64, "t", 2);
  ASSERT_NE(q, nullptr);
  ZrgSystemDispose();
  EXPECT_EQ(g_disposed, 1);
  EXPECT_EQ(RgSingletonIDGet(RG_SID_DEBUG_FLAGS), nullptr);
  // The normal heap is whole again.
  EXPECT_NE(RgHeapAlloc(n, 0x100000 - 64, "t", 3), nullptr);
  EXPECT_EQ(rg_report_count(), 0);
}

}  // namespace
