/*
 * Checks two lookups by name: a database of heap records that has fixed room and owns what is
 * entered, and a keyed table of text parameters ended by a marker. The database test runs on a
 * small heap laid over the fixture's own buffer, so that its last check can demand an empty
 * allocation list. The table test needs no heap, but it changes the global overlay selection and
 * has to put it back.
 */
#include "game1/robot/rg_simple_db.h"

#include <gtest/gtest.h>

#include "game1/console_game1.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_text_info.h"
#include "platform/console/program.h"
#include "platform/core/program.h"

namespace {

class RgSimpleDBTest : public testing::Test {
 protected:
  void SetUp() override {
    InitRgHeap(InstanceOfRgHeap(), area_, sizeof area_);
  }
  // A record must come from this heap, since the database frees its records there when cleared.
  void *block() { return RgHeapAlloc(InstanceOfRgHeap(), 16, "t", 1); }
  alignas(16) u8 area_[8192];
};

TEST_F(RgSimpleDBTest, EntersFindsAndOwnsItsRecords) {
  // Room for three records, with names of 8 bytes including the terminator, hence the 7 characters
  // kept.
  RgSimpleDB *db = CreateRgSimpleDB(3, 8);
  ASSERT_NE(db, nullptr);
  void *a = block(), *b = block(), *c = block();
  RgSimpleDBEntry(db, a, "vx01");
  RgSimpleDBEntry(db, b, "weapon-long");  // kept as its first 7 characters
  EXPECT_EQ(RgSimpleDBFind(db, "vx01"), 0);
  // Find compares the whole name asked for and does not shorten it, so a long name misses its own
  // record.
  EXPECT_EQ(RgSimpleDBFind(db, "weapon-long"), -1);
  EXPECT_EQ(RgSimpleDBFind(db, "weapon-"), 1);
  EXPECT_EQ(rg_report_count(), 0);
  // The same name again: reported, entered all the same.
  RgSimpleDBEntry(db, c, "vx01");
  EXPECT_STREQ(rg_report_last(), "already entried name");
  EXPECT_EQ(RgSimpleDBSize(db), 3);
  // Of two records with one name the first entered is found; the second, at index 2, can be
  // reached by index only.
  EXPECT_EQ(RgSimpleDBFind(db, "vx01"), 0);
  EXPECT_STREQ(RgSimpleDBGetName(db, 2), "vx01");
  // Full, and an index outside: refused.
  void *d = block();
  RgSimpleDBEntry(db, d, "ag05");
  EXPECT_STREQ(rg_report_last(), "pDB->m_nNumOfData < pDB->m_nDataCapa");
  EXPECT_EQ(RgSimpleDBGet(db, 3), nullptr);
  EXPECT_STREQ(rg_report_last(), "0 <= nDataID && nDataID < pDB->m_nNumOfData");
  EXPECT_EQ(RgSimpleDBGet(db, 1), b);
  RgSimpleDBClear(db);
  EXPECT_EQ(RgSimpleDBSize(db), 0);
  EXPECT_EQ(RgHeapIsInvalidMemory(InstanceOfRgHeap(), a), 1);
  // The refused record was not taken over, so the test still owns it and must free it for the heap
  // to end empty.
  RgHeapFree(InstanceOfRgHeap(), d, "t", 2);
  DisposeRgSimpleDB(db);
  // Everything went back: the heap is one free block again.
  EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr);
}

TEST(RgTextInfo, FindEntryByExactKeyAlsoThroughTheMainProgram) {
  int record = 0;
  RgTextInfoPara table[] = {
      {RG_PARA_FLOAT, "speed", 0, 0},
      {RG_PARA_INT_AT, "arm", (u32)(uintptr_t)&record, 0},
      {RG_PARA_INT, "arm", 4, 0},
      {RG_PARA_END, "hidden", 0, 0},
  };
  EXPECT_EQ(_FindEntry(table, "arm"), &table[1]);
  EXPECT_EQ(_FindEntry(table, "Arm"), nullptr);
  // The end marker is recognised by its type, before its key is compared, so a key on it can't be
  // found.
  EXPECT_EQ(_FindEntry(table, "hidden"), nullptr);
  rg_report_reset_for_tests();
  EXPECT_EQ(_FindEntry(nullptr, "arm"), nullptr);
  EXPECT_STREQ(rg_report_last(), "pParaList != NIL");
  const s32 saved = pc_ovl_current;
  pc_ovl_set_entries(nullptr, _FindEntry);
  // With 12 selected, func_A22668 passes its arguments on to the registered _FindEntry and returns
  // the same entry.
  pc_ovl_current = 12;
  EXPECT_EQ(func_A22668(table, "speed"), &table[0]);
  pc_ovl_current = saved;
  pc_ovl_set_entries(nullptr, nullptr);
}

}  // namespace
