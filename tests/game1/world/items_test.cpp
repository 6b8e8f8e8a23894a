// Inventory counters: limits, refused kinds and indexes, money, names and
// the digit strings.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/world/items.h"
#include "support/capture.h"

namespace {

// The counters, the money and the event names are globals shared by the tests, so the fixture
// zeroes them both before and after each one; otherwise a count left by one case would change the
// next.
class Counters : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    // These five kinds are the ones with a table behind them. For kinds 4 and 5 dataBoxPtrGet
    // gives null, which memset would write through, so extend the list only with a kind that has a
    // table.
    for (s32 k : {0, 1, 2, 3, 10}) memset(dataBoxPtrGet(k), 0, ITEM_BOX_ENTRIES * sizeof(u16));
    memset(moneyBox, 0, sizeof moneyBox);
    memset(EvtItemTbl, 0, sizeof EvtItemTbl);
  }
};

TEST_F(Counters, EachKindCountsWithinItsLimits) {
  using Fn = s32 (*)(s32);
  struct Case {
    const char *what;
    s32 kind;
    Fn op;
    u16 before;
    s32 result;
    s32 after;  // what Chk then gives
  };
  const Case cases[] = {
      {"item inc at 99", 0, dataItmBoxInc, 99, 0, 99},
      {"item inc at 98", 0, dataItmBoxInc, 98, 1, 99},
      {"item dec at 1", 0, dataItmBoxDec, 1, 1, 0},
      {"weapon dec at 0", 1, dataWpnBoxDec, 0, 0, 0},
      {"weapon inc at 0", 1, dataWpnBoxInc, 0, 1, 1},
      {"bullet inc at 5", 2, dataBltBoxInc, 5, 1, 6},
      {"bullet dec at 5", 2, dataBltBoxDec, 5, 1, 4},
      {"accessory inc at 99", 3, dataAccBoxInc, 99, 0, 99},
      {"accessory dec at 2", 3, dataAccBoxDec, 2, 1, 1},
      {"event inc at 0", 10, dataEvtBoxInc, 0, 1, 1},
      {"event dec at 0", 10, dataEvtBoxDec, 0, 0, 0},
      {"a loaded 150 is full", 0, dataItmBoxInc, 150, 0, 99},
      {"a loaded 150 less one", 1, dataWpnBoxDec, 150, 1, 98},
  };
  // The array is indexed by the kind itself, hence eleven places with nulls at 4 to 9. A case for
  // a new kind needs its Chk entered here first, or the loop calls a null pointer.
  const Fn checks[11] = {dataItmBoxChk, dataWpnBoxChk, dataBltBoxChk, dataAccBoxChk, nullptr, nullptr,
                         nullptr,       nullptr,       nullptr,       nullptr,       dataEvtBoxChk};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    // Writing the table directly bypasses the limit, which is how a count of 150 gets in. Such a
    // count is treated as 99: an inc is refused and a dec leaves 98.
    dataBoxPtrGet(c.kind)[6] = c.before;  // index 7
    EXPECT_EQ(c.op(7), c.result);
    EXPECT_EQ(checks[c.kind](7), c.after);
    // The call that takes the kind must agree with the kind's own Chk.
    EXPECT_EQ(dataBoxChk(c.kind, 7), c.after);
    EXPECT_EQ(dataBoxPtrGet(c.kind)[5], 0) << "its neighbour is untouched";
  }
}

TEST_F(Counters, UnknownKindsAndIndexesAreRefusedWithoutChange) {
  EXPECT_EQ(dataBoxPtrGet(5), nullptr);
  EXPECT_EQ(dataBoxPtrGet(4), nullptr);
  EXPECT_EQ(dataBoxPtrGet(-1), nullptr);
  EXPECT_EQ(dataBoxInc(5, 3), 0);
  EXPECT_EQ(dataBoxDec(5, 3), 0);
  EXPECT_EQ(dataBoxChk(5, 3), 0);
  // Indexes run from 1 to 255 and index n lives in element n - 1, so 0 would land before the
  // table.
  for (s32 index : {0, 256, -1, 100000}) {
    EXPECT_EQ(dataBoxInc(0, index), 0) << index;
    EXPECT_EQ(dataItmBoxInc(index), 0) << index;
    EXPECT_EQ(dataBoxDec(0, index), 0) << index;
    EXPECT_EQ(dataBoxChk(10, index), 0) << index;
  }
  for (s32 k : {0, 1, 2, 3, 10})
    for (u32 i = 0; i < ITEM_BOX_ENTRIES; i++) ASSERT_EQ(dataBoxPtrGet(k)[i], 0) << k << " " << i;
  // Both ends are tried only after the scan for zeros, since these calls do change the table: 255
  // goes to element 254 and 1 to element 0.
  EXPECT_EQ(dataBoxInc(0, 255), 1) << "the last index counts";
  EXPECT_EQ(itmBox[254], 1);
  EXPECT_EQ(dataBoxInc(0, 1), 1);
  EXPECT_EQ(itmBox[0], 1);
}

TEST_F(Counters, MoneyIsCappedAndNeverNegative) {
  struct Case {
    const char *what;
    u32 low, high;
    bool inc;
    s32 amount;
    s32 result;
    u32 after;
  };
  // A refused inc may still move the sum: 999999600 + 500 passes the limit, so the result is 0 but
  // the money stands at 999999999. A refused dec leaves it alone, as with 99 less 100. A loaded
  // sum is capped before use: 2000000000 counts as 999999999, and less 1 gives 999999998.
  const Case cases[] = {
      {"inc at the limit", 999999999, 0, true, 1, 0, 999999999},
      {"inc past the limit", 999999600, 0, true, 500, 0, 999999999},
      {"inc to the limit", 999999000, 0, true, 999, 1, 999999999},
      {"inc 500", 0, 0, true, 500, 1, 500},
      {"dec 100 of 99", 99, 0, false, 100, 0, 99},
      {"dec 100 of 100", 100, 0, false, 100, 1, 0},
      {"inc negative", 1000, 0, true, -300, 0, 1000},
      {"dec negative", 1000, 0, false, -300, 0, 1000},
      {"a loaded sum above the limit", 2000000000u, 0, false, 1, 1, 999999998},
      {"a loaded high word", 5, 1, true, 0, 1, 999999999},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    moneyBox[0] = c.low;
    moneyBox[1] = c.high;
    EXPECT_EQ(c.inc ? dataMoneyBoxInc(c.amount) : dataMoneyBoxDec(c.amount), c.result);
    EXPECT_EQ((u32)dataMoneyBoxChk(), c.after);
  }
}

TEST_F(Counters, NamesByKind) {
  // Nine bytes are the eight characters and the terminator. Row 2 belongs to id 3, as ids start at
  // 1.
  memcpy(EvtItemTbl[2], "Key Card", 9);
  EXPECT_STREQ(GetItemName(10, 3), "Key Card");
  // The casts make this a comparison of addresses: the getter hands out the table row itself.
  EXPECT_EQ((const char *)dataEvtItmNameGet(3), (const char *)EvtItemTbl[2]);
  EXPECT_EQ(dataEvtItmNameGet(0), nullptr);
  EXPECT_EQ(dataEvtItmNameGet(256), nullptr);
  EXPECT_STREQ(GetItemName(10, 0), "NULL");
  EXPECT_STREQ(GetItemName(0, 0), "NULL");
  EXPECT_STREQ(GetItemName(10, 300), "NULL");
  for (s32 k : {0, 1, 2, 3}) EXPECT_NE(GetItemName(k, 1), nullptr) << k;
  zt::StdoutCapture out;
  EXPECT_EQ(GetItemName(5, 3), nullptr);
  // The message may still sit in the stdio buffer, so it is flushed before the capture is read.
  fflush(stdout);
  EXPECT_NE(out.take().find("Illegal grp 5\n"), std::string::npos);
}

TEST_F(Counters, HexToStrAppendsTheDigits) {
  struct Case {
    s32 n;
    const char *text;
    s32 digits;
  };
  // The digits are decimal, and the result is how many there are. A negative number appends
  // nothing yet still answers 1.
  const Case cases[] = {{0, "x0", 1}, {4096, "x4096", 4}, {7, "x7", 1}, {99, "x99", 2}, {-5, "x", 1}};
  for (const Case &c : cases) {
    char t[16] = "x";
    EXPECT_EQ(HexToStr(c.n, t), c.digits) << c.n;
    EXPECT_STREQ(t, c.text);
  }
  EXPECT_STREQ(strno[0], "0");
  EXPECT_STREQ(strno[9], "9");
}

}  // namespace
