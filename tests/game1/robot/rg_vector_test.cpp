/*
 * Checks a fixed-capacity list of pointers and the registry of singletons. The list keeps order,
 * reports misuse with the place of its creation, and leaves its contents alone when it refuses a
 * call. The registry hands out one object per id and disposes them in the reverse order of entry.
 * The list tests lay the normal heap anew each time, while the registry tests have to clear the
 * shared registry themselves.
 */
#include "game1/robot/rg_vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"

namespace {

// The normal heap laid anew over a buffer of the test's own.
class RgVectorTest : public testing::Test {
 protected:
  void SetUp() override {
    InitRgHeap(InstanceOfRgHeap(), area_, sizeof area_);
  }
  // Copies the used part only, so a comparison checks size, order and contents at once.
  std::vector<void *> items(RgVector *v) {
    return std::vector<void *>(RgVectorGetArray(v), RgVectorGetArray(v) + RgVectorSize(v));
  }
  alignas(16) u8 area_[8192];
  int a_, b_, c_;
  // Only the addresses matter; the integers behind them are never read.
  void *a = &a_, *b = &b_, *c = &c_;
};

TEST_F(RgVectorTest, OperationsKeepOrderAndBounds) {
  RgVector *v = CreateRgVector(4, "robot/list.c", 12);
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v->m_szFile, "robot/list.c");
  EXPECT_EQ(RgVectorCapacity(v), 4u);
  // Push returns the index where the item went, or -1 when the list is full.
  EXPECT_EQ(RgVectorPush(v, a), 0);
  EXPECT_EQ(RgVectorPush(v, b), 1);
  EXPECT_EQ(RgVectorPush(v, a), 2);
  EXPECT_EQ(RgVectorPush(v, c), 3);
  EXPECT_EQ(rg_report_count(), 0);
  // Full: reported, nothing stored.
  EXPECT_EQ(RgVectorPush(v, b), -1);
  EXPECT_EQ(RgVectorSize(v), 4u);
  char want[96];
  // The message contains the list's address, so the expected text has to be built at run time.
  snprintf(want, sizeof want, "vec(%p) capa over (capa 4 size 4)", (void *)v);
  EXPECT_STREQ(rg_report_last(), want);
  // With a at 0 and 2, the lowest index is returned.
  EXPECT_EQ(RgVectorFind_sub(v, a, "t", 1), 0);
  EXPECT_EQ(RgVectorFind_sub(v, c, "t", 1), 3);
  EXPECT_EQ(RgVectorIndex(v, 1, "t", 1), b);
  // Remove takes out every copy and closes the gaps: a b a c becomes b c. The result says whether
  // anything was found, and is 1 here, not 2.
  EXPECT_EQ(RgVectorRemove(v, a, "t", 1), 1);
  EXPECT_EQ(items(v), (std::vector<void *>{b, c}));
  EXPECT_EQ(RgVectorRemove(v, a, "t", 1), 0);
  EXPECT_EQ(RgVectorFind_sub(v, a, "t", 1), -1);
  // Growing within the capacity fills the new places with null, not with the old pointers still
  // lying there.
  RgVectorResize(v, 4);
  EXPECT_EQ(items(v), (std::vector<void *>{b, c, nullptr, nullptr}));
  RgVectorAssign(v, 2, a);
  void *out[4] = {};
  RgVectorDup(v, out);
  EXPECT_EQ(std::vector<void *>(out, out + 4), (std::vector<void *>{b, c, a, nullptr}));
  RgVectorResize(v, 1);
  EXPECT_EQ(items(v), (std::vector<void *>{b}));
  RgVectorClear(v);
  EXPECT_EQ(RgVectorSize(v), 0u);
  DisposeRgVector(v, "t", 1);
  // The push onto the full list is the only call to have reported; finding or removing a missing
  // item is no error.
  EXPECT_EQ(rg_report_count(), 1);
}

TEST_F(RgVectorTest, RefusedCallsReportAndTouchNothing) {
  RgVector *v = CreateRgVector(2, "a_creation_file_name_longer_than_31.c", 40);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v->m_szFile), std::string("a_creation_file_name_longer_than_31.c").substr(0, 31));
  RgVectorPush(v, a);
  // The limit for an index is the size, 1, and not the capacity, 2; the same goes for Assign
  // below.
  EXPECT_EQ(RgVectorIndex(v, 1, "t", 1), nullptr);
  RgVectorAssign(v, 1, b);
  RgVectorResize(v, 3);
  EXPECT_EQ(rg_report_count(), 3);
  char want[160];
  // The name printed is the stored one, already cut to 31 characters.
  snprintf(want, sizeof want, "vector(%p) error (%s)\ncreated at %s,%d", (void *)v,
           "0U <= uSize && uSize <= pVector->m_uCapa", v->m_szFile, 40);
  EXPECT_STREQ(rg_report_last(), want);
  EXPECT_EQ(items(v), (std::vector<void *>{a}));
  // A null list has no creation place to print, so its reports take the shorter form.
  EXPECT_EQ(RgVectorSize(nullptr), 0u);
  EXPECT_STREQ(rg_report_last(), "vector nil error (pVector != NIL)");
  EXPECT_EQ(CreateRgVector(0, "t", 1), nullptr);
  EXPECT_STREQ(rg_report_last(), "vector nil error (uCapa > 0)");
  DisposeRgVector(v, "t", 1);
}

std::vector<int> g_disposed;
struct Service {
  int id;
};
// The id is noted before the object is deleted, and the notes give the order of disposal.
void dispose_service(void *p) {
  g_disposed.push_back(static_cast<Service *>(p)->id);
  delete static_cast<Service *>(p);
}
// An accessor in the registry's pattern.
Service *instance_of(s32 id) {
  // Creating only on a miss is what makes later calls return the first object.
  if (void *p = RgSingletonIDGet(id)) return static_cast<Service *>(p);
  auto *s = new Service{id};
  RgSingletonIDEntry(id, s, dispose_service);
  return s;
}

TEST(RgSingletonID, DisposesNewestFirstAndStartsAfresh) {
  RgSingletonIDClear();
  rg_report_reset_for_tests();
  g_disposed.clear();
  Service *first = instance_of(RG_SID_MOTION_INFO_DB);
  instance_of(RG_SID_ROBOT_DB);
  instance_of(RG_SID_SHOT_DB);
  EXPECT_EQ(instance_of(RG_SID_MOTION_INFO_DB), first);
  EXPECT_EQ(rg_report_count(), 0);
  RgSingletonDispose();
  // The ids were entered as 12, 3, 1, so they are disposed as 1, 3, 12; an object can thus still
  // use those entered before it.
  EXPECT_EQ(g_disposed, (std::vector<int>{1, 3, 12}));
  for (s32 id = 0; id < RG_SID_MAX; ++id) EXPECT_EQ(RgSingletonIDGet(id), nullptr) << id;
  Service *fresh = instance_of(RG_SID_MOTION_INFO_DB);
  // The new object is checked through the registry and not against first, since the allocator may
  // well reuse the freed address.
  EXPECT_EQ(RgSingletonIDGet(RG_SID_MOTION_INFO_DB), fresh);
  EXPECT_EQ(fresh->id, 12);
  RgSingletonDispose();
}

TEST(RgSingletonID, RefusesBadEntries) {
  RgSingletonIDClear();
  rg_report_reset_for_tests();
  int x = 0, y = 0;
  static const struct {
    s32 id;
    void *obj;
    const char *report;
  } cases[] = {
      {RG_SID_MAX, &x, "0 <= eID && eID < RG_SID_MAX"},
      {-1, &x, "0 <= eID && eID < RG_SID_MAX"},
      {4, nullptr, "pPtr != NIL"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(RgSingletonIDEntry(c.id, c.obj, nullptr), 0);
    EXPECT_STREQ(rg_report_last(), c.report);
  }
  EXPECT_EQ(RgSingletonIDEntry(4, &x, nullptr), 1);
  // A second entry under a taken id still returns 1 but is reported, and the first object stays,
  // unlike the refusals above, which return 0.
  EXPECT_EQ(RgSingletonIDEntry(4, &y, nullptr), 1);
  EXPECT_STREQ(rg_report_last(), "pMgr->m_apPtrTbl[eID] == NIL");
  EXPECT_EQ(RgSingletonIDGet(4), &x);
  EXPECT_EQ(RgSingletonIDGet(15), nullptr);
  // The registry still points at a local variable here, so it is emptied before the test returns.
  RgSingletonIDClear();
  EXPECT_EQ(RgSingletonIDGet(4), nullptr);
}

}  // namespace
